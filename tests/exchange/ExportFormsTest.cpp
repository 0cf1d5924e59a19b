/*
 * Drives the export wizard and the report dialog through their own controls and checks the files,
 * labels and results they leave behind. Each test starts from a data file with six events and a
 * fresh copy of the report template, which two of the tests delete to make an export fail. Modal
 * windows and running exports block the caller, so the click or answer is queued before the call
 * that needs it. That order matters: queued afterwards, it would come too late and the test would
 * hang or miss the case.
 */
#include "ExportFixture.h"

#include "AppInfo.h"
#include "ExportForm.h"
#include "HtmlPrintSystem.h"
#include "ReportBuilderForm.h"
#include "qxForms.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace ExportTest;

class ExportForms : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        const auto event = [](const QString& AName, int ADay) {
            auto e = TDomainObject::Create<TEvent>();
            e->SetName(AName);
            e->SetStartTime(EncodeDateTime(2024, 6, ADay, 9, 0, 0, 0));
            e->SetEndTime(EncodeDateTime(2024, 6, ADay, 10, 0, 0, 0));
            // Day 3 gets a script address and the other five days a web address with a quote in
            // it; the report test expects one plain text and five links from them.
            e->SetPlace(ADay == 3 ? QStringLiteral("javascript:alert(1)") : QStringLiteral("https://example.org/\"x"));
            e->Save();
        };
        // Days 3 to 8 make six events, the number that the wizard's total and its success message
        // are checked against.
        for (int day = 3; day <= 8; ++day)
            event(QStringLiteral("event %1").arg(day), day);
        // The installation's report template.
        QDir().mkpath(TAppInfo::ReportPath());
        // QFile::copy does not overwrite, so a template left from an earlier test has to go first.
        QFile::remove(TAppInfo::ReportTemplateFile());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVIN_SOURCE_DIR "/resources/report/ReportTemplate.htm"),
                                TAppInfo::ReportTemplateFile()));
    }
    static int Events() { return TypeOf(TEvent::ClassType()); }
    std::unique_ptr<TExportForm> NewWizard()
    {
        // Every event of the file: no current folder, view or selection.
        return std::make_unique<TExportForm>(Events(), QString(), TqxUtils::InvalidID, nullptr, nullptr, QList<int>{},
                                             nullptr);
    }
};

TEST_F(ExportForms, TheWizardExportsTheRangeInTwoSteps)
{
    auto form = NewWizard();
    EXPECT_EQ(form->windowTitle(), "Export " + AsInfoClass(TEvent::ClassType())->InfoTypePluralName());
    EXPECT_TRUE(form->rbAllInfo->isChecked());
    EXPECT_FALSE(form->actBack->isEnabled());
    EXPECT_FALSE(form->actExport->isEnabled());

    // No file name and the save dialog cancelled: the wizard stays on the general step.
    TestSupport::OnNextModal([](QWidget* AWindow) { AWindow->close(); });
    // The handler armed above closes the save dialog that Next opens for the empty name; the
    // wizard gives up the step by throwing EAbort.
    EXPECT_THROW(form->Next(), EAbort);
    EXPECT_EQ(form->CurrStep(), esGeneral);

    // Choosing the other file type forgets the typed name; the comment choice belongs to HTML.
    form->edtFileName->setText(PathOf("events.csv"));
    form->rbHtmlFile->click();
    EXPECT_TRUE(form->edtFileName->text().isEmpty());
    EXPECT_FALSE(form->cbIncludeComment->isHidden());
    form->rbCSVFile->click();
    EXPECT_TRUE(form->cbIncludeComment->isHidden());

    // Typed again, because switching the file type has emptied the box.
    form->edtFileName->setText(PathOf("events.csv"));
    form->Next();
    EXPECT_EQ(form->CurrStep(), esExporting);
    EXPECT_EQ(form->lblExportTo->text(), "events.csv");
    EXPECT_EQ(form->lblExportRange->text(), "All events");
    EXPECT_EQ(form->lblTotal->text(), "6");
    EXPECT_TRUE(form->actExport->isEnabled());
    EXPECT_TRUE(form->actBack->isEnabled());

    form->Export();
    EXPECT_FALSE(form->Exporting());
    EXPECT_EQ(form->lblPrompt->text(), "Export was successful! 6 records have been exported.");
    // ReadCSV keys its rows by the first column, so a size of 6 also means six different values
    // there.
    EXPECT_EQ(ReadCSV(PathOf("events.csv")).size(), 6);
    EXPECT_EQ(form->btnCancel->text(), "&Close");
    // The click waits in the event queue until ShowModal runs its own loop; made directly, it
    // would come before the window is shown modally.
    QTimer::singleShot(0, form.get(), [&] { form->btnCancel->click(); });
    EXPECT_EQ(form->ShowModal(), mrOk) << "the finished wizard closes with OK";
}

TEST_F(ExportForms, AnErrorLeavesTheWizardUsableAndCancelStopsTheExport)
{
    auto form = NewWizard();
    form->rbHtmlFile->click();
    form->edtFileName->setText(PathOf("events.htm"));
    form->Next();
    // Removed only after Next, so that the failure happens inside Export and not on the way to it.
    QFile::remove(TAppInfo::ReportTemplateFile());
    EXPECT_ANY_THROW(form->Export()) << "the template is missing";
    EXPECT_FALSE(form->Exporting());
    EXPECT_TRUE(form->actExport->isEnabled());
    EXPECT_TRUE(form->actBack->isEnabled());
    EXPECT_TRUE(form->cbViewTargetFile->isEnabled());
    EXPECT_FALSE(QFile::exists(PathOf("events.htm")));

    // Cancel while exporting, confirmed: nothing is written and the wizard closes with Cancel.
    TestSupport::WriteFile(PathOf("events.htm"), "old");
    form->rbCSVFile->click();
    // The CSV export deliberately aims at the .htm name, as that is the file holding the old
    // content. Changing the type cleared the name, so it is set after the click.
    form->edtFileName->setText(PathOf("events.htm"));
    // Delivered while Export is running. It leads to a question box, which the handler armed next
    // answers with Yes.
    QTimer::singleShot(0, form.get(), [&] { form->btnCancel->click(); });
    TestSupport::OnNextModal([](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_TRUE(box);
        box->button(QMessageBox::Yes)->click();
    });
    form->Export();
    EXPECT_EQ(TestSupport::ReadFile(PathOf("events.htm")), "old");
    EXPECT_EQ(form->result(), mrCancel);
}

TEST_F(ExportForms, TheReportIsBuiltEscapedAndLoadedIntoThePrintSystem)
{
    QWidget owner;
    auto* printSystem = new THtmlPrintSystem(&owner);
    TReportBuilderForm form(printSystem, Events(), QStringLiteral("<b>June</b>"), TqxUtils::InvalidID, nullptr, nullptr,
                            QList<int>{}, nullptr);
    EXPECT_EQ(form.windowTitle(), AsInfoClass(TEvent::ClassType())->InfoTypeName() + " Report");
    QTimer::singleShot(0, &form, [&] { form.btnOK->click(); });
    ASSERT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(printSystem->Ready());
    // The print system may hold a file URL or a plain path, so both sides are reduced to canonical
    // paths, which also resolves symbolic links.
    EXPECT_EQ(
        QFileInfo(printSystem->URL().startsWith("file:") ? QUrl(printSystem->URL()).toLocalFile() : printSystem->URL())
            .canonicalFilePath(),
        QFileInfo(form.HtmlFile()).canonicalFilePath());
    // The tags are visible in the plain text only if the title was escaped; as real markup they
    // would vanish and leave just June.
    const QString text = printSystem->Document().toPlainText();
    EXPECT_TRUE(text.contains("<b>June</b>")) << "the title shows as text";
    EXPECT_TRUE(text.contains("event 8"));

    // The location is a link only where it is a web address, its quote kept inside the attribute.
    const QString page = QString::fromUtf8(TestSupport::ReadFile(form.HtmlFile()));
    EXPECT_TRUE(page.contains("<td>javascript:alert(1)</td>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<a href=\"https://example.org/&quot;x\" target=\"_blank\">")) << page.toStdString();
    // A real HTML parser reads the links back and decodes &quot;, which shows that the quote did
    // not end the attribute early. Five addresses are expected, for days 4 to 8; utf-8-sig accepts
    // the page with or without a byte order mark.
    QProcess python;
    python.start("python3", {"-c",
                             "import sys\nfrom html.parser import HTMLParser\n"
                             "class P(HTMLParser):\n"
                             "    def handle_starttag(self, tag, attrs):\n"
                             "        for k, v in attrs:\n"
                             "            if k == 'href': print(v)\n"
                             "P().feed(open(sys.argv[1], encoding='utf-8-sig').read())\n",
                             form.HtmlFile()});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              QStringList(5, "https://example.org/\"x"));
}

TEST_F(ExportForms, CancelStopsTheReportAndAnErrorLeavesTheDialogUsable)
{
    QWidget owner;
    auto* printSystem = new THtmlPrintSystem(&owner);
    TReportBuilderForm form(printSystem, Events(), QString(), TqxUtils::InvalidID, nullptr, nullptr, QList<int>{},
                            nullptr);
    // A report left from an earlier run would make the check for a missing file fail.
    QFile::remove(form.HtmlFile());
    // The outer timer fires inside ShowModal. It arms the Yes answer, queues the Cancel click and
    // starts the report; the click cannot run before OkClicked handles events, so it arrives in
    // the middle of building.
    QTimer::singleShot(0, &form, [&] {
        TestSupport::OnNextModal(
            [](QWidget* AWindow) { qobject_cast<QMessageBox*>(AWindow)->button(QMessageBox::Yes)->click(); });
        QTimer::singleShot(0, &form, [&] { form.btnCancel->click(); });
        form.OkClicked();
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(QFile::exists(form.HtmlFile())) << "the export stopped before writing";
    EXPECT_FALSE(printSystem->Ready());

    TReportBuilderForm again(printSystem, Events(), QString(), TqxUtils::InvalidID, nullptr, nullptr, QList<int>{},
                             nullptr);
    QFile::remove(TAppInfo::ReportTemplateFile());
    // Called directly and not through the button, so that the exception reaches the check without
    // passing through Qt's event handling.
    EXPECT_ANY_THROW(again.OkClicked());
    EXPECT_FALSE(again.BuildingReport());
    EXPECT_TRUE(again.btnOK->isEnabled());
    EXPECT_TRUE(again.rbAllInfo->isEnabled());
}

}  // namespace
