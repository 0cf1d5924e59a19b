// A picture of the controls of a record form together, taken on a real X server: panels, the lunar date edit with
// its drop-down open, the label colour combo box and the attachment list, all bound to one record row.

#include "CalendarTestSupport.h"
#include "TestSupport.h"
#include "qxDBAttachmentsEdit.h"
#include "qxDBColorImageComboBox.h"
#include "qxDBDateEdit.h"
#include "qxDataSet.h"
#include "qxEditControls.h"
#include "qxPanels.h"

#include <QDir>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace CalendarTest;

namespace {

// RecurrenceFixture loads both calendar rows and hands out the address of Options, so setting the
// spare calendar here takes effect without registering the getter again. It has to follow the base
// SetUp, and it comes before the test creates a control that asks for the options.
class ControlsTogether : public RecurrenceFixture {
protected:
    void SetUp() override
    {
        RecurrenceFixture::SetUp();
        Options.Spare = LunarCalendarGUID;
    }
};

TEST_F(ControlsTogether, Screenshot)
{
    // The skip returns from the test before a widget exists, so on other platforms such as
    // offscreen nothing is drawn or saved.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "taken under Xvfb by its own test (ControlsScreenshotUnderXvfb)";
    // The icons a desktop shows for files, as its theme gives them.
    if (QDir("/usr/share/icons/Adwaita").exists())
        QIcon::setThemeName("Adwaita");

    QTemporaryDir dir;
    const QString folder = TestSupport::NewTempDir(dir);
    // Each file holds its own name as text. The fourth attachment, agenda.pdf, gets no file here,
    // so the list also has to cope with a bare name.
    for (const char* name : {"minutes.txt", "budget.ods", "floor plan.png"})
        TestSupport::WriteFile(folder + '/' + name, name);
    TqxDataSet row;
    // The fields are defined before Open, and the row is posted before the controls are bound to
    // it, so they start from finished values.
    row.AddField("C_StartDate", ftDate);
    row.AddField("C_CalendarID", ftInteger);
    row.AddField("C_LabelID", ftInteger);
    row.AddField("C_Attachments", ftMemo);
    row.Open();
    row.Append();
    row.FieldByName("C_StartDate").SetValue(VarFromDateTime(D(2024, 2, 10)));
    // Calendar 2 is the lunar row that the fixture loaded. It is what makes the date edit offer
    // its drop-down editor, which is asserted further down.
    row.FieldByName("C_CalendarID").SetValue(LunarID);
    row.FieldByName("C_LabelID").SetValue(2);
    // The memo holds one entry per CRLF line, so the blank in "floor plan.png" splits nothing. The
    // last line, starting with ?Keys=, is no attachment: five lines give the four items expected
    // below.
    row.FieldByName("C_Attachments")
        .SetAsString("agenda.pdf\r\n" + folder + "/minutes.txt\r\n" + folder + "/budget.ods\r\n" + folder +
                     "/floor plan.png\r\n?Keys=12,-1,0,0\r\n");
    row.Post();

    // The date edit comes last, so its drop-down opens below the form and hides none of the other controls.
    QWidget window;
    window.setWindowTitle("Event");
    window.resize(440, 300);
    // The window is declared after the data set and so is destroyed first, taking its child
    // controls with it while the row they are bound to still exists.
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 8);
    auto* caption = new TQxPanel(&window);
    caption->SetOffice2003CaptionStyle(true);
    caption->SetCaption("Lantern Festival dinner");
    caption->setFixedHeight(30);
    layout->addWidget(caption);

    auto* label = new TqxDBColorImageComboBox(&window);
    label->Properties()->AddItem("None", clNone, 0, 0);
    label->Properties()->AddItem("Important", clRed, 1, 0);
    label->Properties()->AddItem("Business", clBlue, 2, 0);
    label->Properties()->AddItem("Personal", clGreen, 3, 0);
    label->SetDataSource(&row);
    label->SetDataField("C_LabelID");
    label->setFixedWidth(160);
    auto* date = new TqxDBDateEdit(&window);
    date->SetAllowSelectCalendar(true);
    date->SetDataSourceOfDate(&row);
    date->SetDataFieldOfDate("C_StartDate");
    date->SetDataSourceOfCalendar(&row);
    date->SetDataFieldOfCalendar("C_CalendarID");
    date->setFixedSize(260, 26);
    // Inside the lambda, row is a layout and hides the data set of that name. The layout has no
    // parent until addLayout takes it over, and the stretch keeps the fixed-width control at the
    // left.
    const auto field = [&window](const char* ACaption, QWidget* AControl) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(10, 4, 10, 4);
        auto* title = new QLabel(ACaption, &window);
        title->setBuddy(AControl);
        title->setFixedWidth(60);
        row->addWidget(title);
        row->addWidget(AControl);
        row->addStretch();
        return row;
    };
    layout->addLayout(field("&Label:", label));

    auto* section = new TQxPanel(&window);
    section->SetOffice2003SectionStyle(true);
    section->SetCaption("Attachments");
    section->setFixedHeight(22);
    layout->addWidget(section);
    auto* attachments = new TqxDBAttachmentsEdit(&window);
    // No field is named for this control, unlike the other two, yet its count must match the
    // entries of C_Attachments.
    attachments->SetDataSource(&row);
    layout->addWidget(attachments, 1);
    layout->addLayout(field("&Date:", date));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(attachments->count(), 4);
    ASSERT_NE(date->PopupEdit(), nullptr) << "the lunar calendar shows its drop-down editor";
    // The key goes to the inner line edit, as a user's would, and the popup window is fetched
    // after it.
    QTest::keyClick(date->PopupEdit()->Edit(), Qt::Key_F4);
    QWidget* popup = date->PopupEdit()->PopupWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // An exposed window need not have finished painting, so the events run a little longer before
    // the picture is taken.
    QTest::qWait(200);

    // The drop-down is a window of its own, so a grab of the form alone would miss it.
    const QImage image = TestSupport::GrabWithPopup(window, *popup);
    ASSERT_TRUE(image.save(TestSupport::ArtifactsDir() + QStringLiteral("/controls-together.png")));
    date->PopupEdit()->CloseUp();
}

}  // namespace
