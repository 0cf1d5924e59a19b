// The foundation's date editor over the calendar manager: dates entered and shown in the lunar calendar.
#include "CalendarTestSupport.h"
#include "TestSupport.h"
#include "qxCalendarStore.h"
#include "qxDateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace CalendarTest;

namespace {

class LunarDateEdit : public RecurrenceFixture {
protected:
    void SetUp() override
    {
        RecurrenceFixture::SetUp();
        Options.Spare = LunarCalendarGUID;
        SetNowProvider([] { return EncodeDateTime(2024, 3, 15, 10, 30, 0, 0); });
    }
    void TearDown() override
    {
        SetNowProvider(nullptr);
        RecurrenceFixture::TearDown();
    }
    IqxCalendarStore& Store() { return *GetCalendarStore(); }
    // Drops the lunar edit down and answers its drop-down.
    TqxDateEditPopupControl* DropDown(TqxDateEdit& edit)
    {
        EXPECT_NE(edit.PopupEdit(), nullptr);
        QTest::keyClick(edit.PopupEdit()->Edit(), Qt::Key_F4);
        EXPECT_TRUE(edit.PopupEdit()->DroppedDown());
        return edit.PopupControl();
    }
};

TEST_F(LunarDateEdit, ALunarCalendarShowsItsShortDateAndAnUnknownOneIsGregorian)
{
    TqxDateEdit edit;
    edit.SetDate(D(2024, 2, 10));
    QSignalSpy calendarChanges(&edit, &TqxDateEditBase::CalendarChanged);
    edit.SetCalendarID(LunarID);
    EXPECT_EQ(edit.DateEdit(), nullptr);
    ASSERT_NE(edit.PopupEdit(), nullptr);
    EXPECT_EQ(edit.PopupEdit()->Text(), Store().GetShortDateName(LunarID, D(2024, 2, 10)));
    EXPECT_FALSE(edit.PopupEdit()->Text().isEmpty());
    EXPECT_FALSE(edit.PopupEdit()->Edit()->isReadOnly()) << "a Gregorian date may be typed in another calendar";
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.PopupEdit()->Edit()->isReadOnly());
    edit.SetReadOnly(false);
    EXPECT_EQ(calendarChanges.count(), 1);

    edit.SetCalendarID(99);
    EXPECT_EQ(edit.CalendarID(), GregorianID);
    ASSERT_NE(edit.DateEdit(), nullptr);
    EXPECT_EQ(edit.PopupEdit(), nullptr);
    EXPECT_EQ(edit.Date(), D(2024, 2, 10));
    EXPECT_EQ(Iso(edit.DateEdit()->Value()), "2024-02-10");
}

TEST_F(LunarDateEdit, ALunarDateEnteredByKeysIsReadBackInGregorian)
{
    TqxDateEdit edit;
    edit.SetCalendarID(LunarID);
    edit.SetDate(D(2023, 3, 22));  // lunar 2023, leap second month, day 1
    edit.show();
    TqxDateEditPopupControl* popup = DropDown(edit);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->YearList()->currentText(), "2023");
    EXPECT_EQ(popup->MonthList()->currentData().toInt(), 65538);
    EXPECT_EQ(popup->MonthList()->count(), 13);
    EXPECT_EQ(popup->CorrespondingGregorianDate()->text(), "2023-03-22");

    // 2024 has no leap second month: the plain second month takes its place.
    QTest::keyClick(popup->YearList(), Qt::Key_Down);
    EXPECT_EQ(popup->YearList()->currentText(), "2024");
    EXPECT_EQ(popup->YearUpDown()->Position(), 2024);
    EXPECT_EQ(popup->MonthList()->count(), 12);
    EXPECT_EQ(popup->MonthList()->currentData().toInt(), 2);
    QTest::keyClick(popup->MonthList(), Qt::Key_Down);  // third month
    QTest::keyClick(popup->DayList(), Qt::Key_Down);    // second day
    const TDateTime chosen = Store().ToGregorian(LunarID, 2024, 3, 2);
    EXPECT_EQ(popup->CorrespondingGregorianDate()->text(), DateToStr(chosen));

    QSignalSpy changes(&edit, &TqxDateEditBase::DateChanged);
    QTest::mouseClick(popup->OKButton(), Qt::LeftButton);
    EXPECT_FALSE(edit.PopupEdit()->DroppedDown());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(Iso(edit.Date()), "2024-04-10");
    EXPECT_EQ(edit.Date(), chosen);
    EXPECT_EQ(edit.PopupEdit()->Text(), Store().GetShortDateName(LunarID, chosen));

    // The up-down steps the year back and keeps month and day; beyond the last year it does not move.
    DropDown(edit);
    popup->YearUpDown()->Step(-1);
    EXPECT_EQ(popup->YearList()->currentText(), "2023");
    EXPECT_EQ(popup->MonthList()->currentData().toInt(), 3);
    EXPECT_EQ(popup->DayList()->currentData().toInt(), 2);
    popup->YearUpDown()->SetPosition(popup->YearUpDown()->Max());
    EXPECT_FALSE(popup->YearUpDown()->Step(1));
}

// A date typed into the lunar box is the Gregorian date it names, shown by its lunar name; text that names no date in
// range gets the Gregorian box's message and stays to be mended; the lunar name shown is no typing.
TEST_F(LunarDateEdit, ATypedDateIsTheGregorianDateItNamesAndBadTextStaysToBeMended)
{
    struct Case {
        const char* Text;
        TDateTime Expected;  // the date after Enter
        int Changes;
    };
    const TDateTime start = D(2024, 2, 10);
    const Case cases[] = {
        {"2027-09-15", D(2027, 9, 15), 1},
        {"September 15, 2027", D(2027, 9, 15), 1},                       // the long form
        {"2023-02-29", start, 0},                                        // no such day
        {"\xE5\x85\xAB\xE6\x9C\x88\xE5\x8D\x81\xE4\xBA\x94", start, 0},  // a lunar day's name is not read
        {"2070-01-01", start, 0},                                        // after the lunar calendar's last date
        {"", EditorNullDate, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TqxDateEdit edit;
        edit.SetCalendarID(LunarID);
        edit.SetDate(start);
        edit.show();
        QSignalSpy changes(&edit, &TqxDateEditBase::DateChanged);
        QStringList messages;
        {
            TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
                if (auto* box = qobject_cast<QMessageBox*>(AWindow))
                    messages << box->text();
                AWindow->close();
            });
            QLineEdit* text = edit.PopupEdit()->Edit();
            text->selectAll();
            text->insert(QString::fromUtf8(c.Text));  // as typed (keys of Chinese text are no ASCII keys)
            QTest::keyClick(text, Qt::Key_Return);
        }
        EXPECT_EQ(edit.Date(), c.Expected) << Iso(edit.Date());
        EXPECT_EQ(changes.count(), c.Changes);
        if (c.Changes > 0) {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(edit.PopupEdit()->Text(),
                      c.Expected == EditorNullDate ? QString() : Store().GetShortDateName(LunarID, c.Expected));
        } else {
            EXPECT_EQ(messages, QStringList{QStringLiteral("Invalid date")});
            EXPECT_EQ(edit.PopupEdit()->Text(), QString::fromUtf8(c.Text));
        }
    }
    // Enter on the lunar name as shown reads nothing.
    TqxDateEdit edit;
    edit.SetCalendarID(LunarID);
    edit.SetDate(start);
    edit.show();
    QSignalSpy changes(&edit, &TqxDateEditBase::DateChanged);
    QTest::keyClick(edit.PopupEdit()->Edit(), Qt::Key_Return);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(edit.Date(), start);
}

TEST_F(LunarDateEdit, TodayOutsideTheCalendarIsHiddenAndClearEmptiesTheDate)
{
    struct Case {
        const char* Name;
        TDateTime Today;
        TqxDateButtons Buttons;
        bool TodayShown;
        bool ClearShown;
    };
    const Case cases[] = {
        {"both, today supported", D(2024, 3, 15), AllDateButtons, true, true},
        {"both, today after the last lunar date", D(2060, 1, 1), AllDateButtons, false, true},
        {"clear only", D(2024, 3, 15), DateButtonBit(dbClear), false, true},
        {"today only", D(2024, 3, 15), DateButtonBit(dbToday), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDateTime today = c.Today;
        SetNowProvider([today] { return today; });
        TqxDateEdit edit;
        edit.SetCalendarID(LunarID);
        edit.SetDateButtons(c.Buttons);
        edit.SetDate(D(2024, 6, 1));
        edit.show();
        TqxDateEditPopupControl* popup = DropDown(edit);
        EXPECT_EQ(popup->TodayButton()->isVisible(), c.TodayShown);
        EXPECT_EQ(popup->ClearButton()->isVisible(), c.ClearShown);
        if (c.ClearShown) {
            QTest::mouseClick(popup->ClearButton(), Qt::LeftButton);
            EXPECT_TRUE(edit.DateIsNull());
            EXPECT_EQ(edit.PopupEdit()->Text(), "");
            // An empty date drops down on today's date, within what the calendar supports.
            DropDown(edit);
            EXPECT_EQ(Iso(popup->SelectedDate()), Iso(std::min(today, Store().GetMaxDate(LunarID))));
        }
    }
}

TEST_F(LunarDateEdit, TheCalendarListSwitchesCalendars)
{
    TqxDateEdit edit;
    edit.resize(200, 24);
    edit.SetAllowSelectCalendar(true);
    ASSERT_NE(edit.CalendarList(), nullptr);
    EXPECT_EQ(edit.CalendarList()->count(), 2);
    EXPECT_EQ(edit.CalendarList()->geometry(), QRect(140, 0, 60, 24));
    EXPECT_EQ(edit.DateEdit()->geometry(), QRect(0, 0, 140, 24));
    EXPECT_EQ(edit.CalendarList()->currentData().toInt(), GregorianID) << "a box whose calendar was never set";
    edit.SetCalendarID(GregorianID);
    EXPECT_EQ(edit.CalendarList()->currentData().toInt(), GregorianID);

    QSignalSpy calendarChanges(&edit, &TqxDateEditBase::CalendarChanged);
    QTest::keyClick(edit.CalendarList(), Qt::Key_Down);
    EXPECT_EQ(edit.CalendarID(), LunarID);
    EXPECT_EQ(calendarChanges.count(), 1);
    ASSERT_NE(edit.PopupEdit(), nullptr);
    EXPECT_EQ(edit.PopupEdit()->geometry(), QRect(0, 0, 140, 24));

    // Without a spare calendar there is nothing to choose from.
    Options.Spare = QUuid();
    edit.SetAllowSelectCalendar(true);
    EXPECT_EQ(edit.CalendarList(), nullptr);
    EXPECT_EQ(edit.PopupEdit()->geometry(), QRect(0, 0, 200, 24));
}

// A picture of the lunar date edit with its drop-down open, for a person to look at.
TEST_F(LunarDateEdit, Screenshot)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Date"));
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TqxDateEdit(&window);
    edit->setFixedSize(220, 26);
    layout->addWidget(edit);
    layout->addStretch();
    window.resize(320, 40);
    edit->SetAllowSelectCalendar(true);
    edit->SetCalendarID(LunarID);
    edit->SetDate(D(2023, 3, 22));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DropDown(*edit);
    QWidget* popup = edit->PopupEdit()->PopupWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));

    const QImage image = TestSupport::GrabWithPopup(window, *popup);
    const QString file = TestSupport::ArtifactsDir() + QStringLiteral("/lunar-date-edit.png");
    ASSERT_TRUE(image.save(file));
}

}  // namespace
