// The shell's small services: help topics per page from the help-topic file, the tips of the day and their
// window, the About box with the reseller block, and the HTML print system's one waiting command, printed to PDF
// and turned into a picture. Damaged files never keep a window from opening.

#include "ShellFixture.h"

#include "AboutForm.h"
#include "Contact.h"
#include "HelpManager.h"
#include "HtmlPrintSystem.h"
#include "KdDxPS.h"
#include "KdTips.h"
#include "Task.h"
#include "TipOfTheDayForm.h"
#include "qxGraphics.h"
#include "qxScheduler.h"
#include "qxShellUtils.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>

namespace {

// Bytes no ini file holds: NULs and control characters among broken UTF-8.
const char DamagedBytes[] = "\x00\x01[Gen\xff\xfe\x02=\x00\x1b[Tips]\x00x=\x01\x7f\xc3";
// The length is passed because a plain C string would end at its first NUL. Subtracting one drops
// the terminator that belongs to the literal.
const QByteArray Damaged(DamagedBytes, sizeof(DamagedBytes) - 1);

// Writes small input files, asks the shell's services about them and compares the answers; windows
// and prints are driven directly. The damaged bytes are fed to help topics, tips and the reseller
// file in turn, and must give empty answers while the windows still open. The tip window is not
// modal and a print finishes later, so those tests wait by flushing deferred deletes or by
// watching signals. Printed output goes to PDF files, which outside tools then turn into a picture
// or into measured words.
class HelpTipsPrintTest : public ShellTest {
protected:
    // The program folder is joined without a separator, so it has to end in a slash. The result
    // ends in one too, and callers append the bare file name.
    QString LanguageFolder() const { return FProgram + QStringLiteral("Language/English/"); }
};

// ---- help topics

TEST_F(HelpTipsPrintTest, HelpTopicsComeFromTheTopicFileAndADamagedOneGivesNone)
{
    QDir().mkpath(LanguageFolder());
    TestSupport::WriteFile(LanguageFolder() + QStringLiteral("HelpInfo.ini"),
                           "[General]\r\nDefault=welcome.html\r\nContactView=contacts.html\r\nTaskView=tasks.html\r\n"
                           "CalendarView=calendar.html\r\nRecycleBin=bin.html\r\nConnectToServer=server.html\r\n");
    // The type ids are asked of the record classes, so the cases hold whatever numbers the types
    // have.
    const int contact = AsInfoClass(TContact::ClassType())->InfoTypeID();
    const int task = AsInfoClass(TTask::ClassType())->InfoTypeID();
    struct TCase {
        const char* Name;
        TWorkPageKind Kind;
        int InfoTypeID;
        QString Topic;
    };
    // The record type picks the key only for wpkInfo; the calendar case passes the contact type
    // and still gets the calendar's topic. A page without a key and the unknown type 99 both give
    // empty text, not the default topic.
    const std::vector<TCase> cases = {
        {"contacts' list", TWorkPageKind::wpkInfo, contact, "contacts.html"},
        {"tasks' list", TWorkPageKind::wpkInfo, task, "tasks.html"},
        {"the type counts only for lists", TWorkPageKind::wpkCalendar, contact, "calendar.html"},
        {"recycle bin", TWorkPageKind::wpkRecycleBin, 0, "bin.html"},
        {"a page without a key", TWorkPageKind::wpkToday, 0, ""},
        {"no such record type", TWorkPageKind::wpkInfo, 99, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(THelpManager::GetHelpTopic(c.Kind, c.InfoTypeID), c.Topic);
    }
    EXPECT_EQ(THelpManager::GetDefaultHelpTopic(), "welcome.html");
    EXPECT_EQ(THelpManager::GetConnectToServerHelpTopic(), "server.html");

    // The topic opens its page of the help's folder in the browser.
    QList<QUrl> opened;
    // Replaces the call that would start a browser. Returning true reports the page as opened.
    TShellUtils::SetDesktopOpener([&opened](const QUrl& AUrl) {
        opened << AUrl;
        return true;
    });
    // The opener is shared by the whole process and holds a reference to a local list, so it is
    // put back on any way out of the test, a failed ASSERT included.
    const auto restore = qScopeGuard([] { TShellUtils::SetDesktopOpener({}); });
    const QString help = THelpManager::HelpFolder();
    QDir().mkpath(help);
    TestSupport::WriteFile(help + QStringLiteral("/index.html"), "<p>Help</p>");
    // Both pages exist, so the URL expected below shows that the topic's own page is preferred to
    // index.html.
    TestSupport::WriteFile(help + QStringLiteral("/contacts.html"), "<p>Contacts</p>");
    THelpManager::ShowHelp(THelpManager::GetHelpTopic(TWorkPageKind::wpkInfo, contact));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(help + QStringLiteral("/contacts.html"))});

    // Overwrites the file after it has been read successfully. The empty answers below therefore
    // also show that topics are not kept from the earlier read.
    TestSupport::WriteFile(LanguageFolder() + QStringLiteral("HelpInfo.ini"), Damaged);
    EXPECT_EQ(THelpManager::GetHelpTopic(TWorkPageKind::wpkInfo, contact), "");
    EXPECT_EQ(THelpManager::GetDefaultHelpTopic(), "");
}

// ---- tips

TEST_F(HelpTipsPrintTest, TipsAreTheFilteredLinesInTheirOrder)
{
    struct TCase {
        const char* Name;
        QByteArray Content;
        QStringList Tips;
    };
    // In the first case the filter names b, A and ghost. A matches the key a whatever the case,
    // ghost has no line and c is not named, leaving a and b in the order of the Tips section, not
    // of the filter. The byte order mark is skipped, {CrLf} becomes a line break and the text is
    // read as UTF-8.
    const std::vector<TCase> cases = {
        {"filtered, case-blind, in the order of Tips",
         "\xef\xbb\xbf[Filter]\r\nCalendar=b,A,ghost\r\n[Tips]\r\na=First \xc3\xa9{CrLf}line\r\nb=Second\r\nc=Never\r\n",
         {"First \u00e9\r\nline", "Second"}},
        {"no filter", "[Tips]\r\na=First\r\n", {}},
        {"damaged", Damaged, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = FRoot + QStringLiteral("/tips.tip");
        TestSupport::WriteFile(file, c.Content);
        EXPECT_EQ(TKdTips::GetTips(file), c.Tips);
    }
    EXPECT_EQ(TKdTips::GetTips(FRoot + QStringLiteral("/missing.tip")), QStringList());
}

// Keeps the options in public members, so a test can set the starting tip and see at once what the
// window stored. The window writes to this object after Execute has returned, so it must outlive
// the window.
class TFakeTipsOptions : public ITipsOptions {
public:
    int CurrTipIndex() const override { return Index; }
    void SetCurrTipIndex(int AValue) override { Index = AValue; }
    bool ShowTipsAtStartup() const override { return Show; }
    void SetShowTipsAtStartup(bool AValue) override { Show = AValue; }
    int Index = 0;
    bool Show = true;
};

void CloseAndWait(TTipOfTheDayForm* AForm)
{
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    const QPointer<TTipOfTheDayForm> form(AForm);
    AForm->btnClose->click();
    // The window frees itself on the event loop; the test runs outside one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(TTipOfTheDayForm::Current(), nullptr);
}

TEST_F(HelpTipsPrintTest, TheTipWindowClampsWrapsAndAdvancesOnClose)
{
    TFakeTipsOptions options;
    // Beyond the last of five tips: 7 is clamped to index 4, which is "five".
    options.Index = 7;
    const QStringList tips = {"one", "two", "three", "four", "five"};
    TTipOfTheDayForm::Execute(options, nullptr, [&tips] { return tips; });
    TTipOfTheDayForm* form = TTipOfTheDayForm::Current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lblTip->text(), "five");
    EXPECT_EQ(options.Index, 4) << "the clamped index is stored";
    // Stepping wraps at both ends: from index 4 on to 0, and from 0 back to 4.
    form->btnNextTip->click();
    EXPECT_EQ(form->lblTip->text(), "one");
    EXPECT_EQ(options.Index, 0);
    form->btnPreviousTip->click();
    EXPECT_EQ(form->lblTip->text(), "five");
    // The option changes with the click itself, not when the window closes.
    form->cbShowTipsAtStartup->click();
    EXPECT_FALSE(options.Show);
    // Called while the window is open, this keeps the window and its tips. The empty list is not
    // taken over, or closing could not advance through five tips below.
    TTipOfTheDayForm::Execute(options, nullptr, [] { return QStringList(); });
    EXPECT_EQ(TTipOfTheDayForm::Current(), form) << "one window";
    ASSERT_TRUE(form->grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/tip-of-the-day.png")));
    CloseAndWait(form);
    // Closing moves one tip on: the window stood at index 4, so the stored index wraps to 0.
    EXPECT_EQ(options.Index, 0) << "the next start shows the following tip";

    // A damaged tips file: the window opens with nothing to step through.
    const QString file = FRoot + QStringLiteral("/damaged.tip");
    TestSupport::WriteFile(file, Damaged);
    TTipOfTheDayForm::Execute(options, nullptr, [&file] { return TKdTips::GetTips(file); });
    form = TTipOfTheDayForm::Current();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->lblTip->text(), "");
    EXPECT_FALSE(form->btnNextTip->isEnabled());
    EXPECT_FALSE(form->btnPreviousTip->isEnabled());
    // With no tips the index becomes -1, and closing leaves it there because there is nothing to
    // advance to.
    EXPECT_EQ(options.Index, -1);
    CloseAndWait(form);
    EXPECT_EQ(options.Index, -1);
}

// ---- About box

TEST_F(HelpTipsPrintTest, TheResellerBlockNeedsAllFiveValues)
{
    // The complete file. The second case cuts out its Phone line but leaves PhoneTitle, so four of
    // the five values remain.
    const QByteArray all =
        "[General]\r\nCompanyName=Northwind Resale\r\nWebsite=https://northwind.example\r\nEmail=sales@northwind.example\r\n"
        "PhoneTitle=Phone:\r\nPhone=+1 555 0100\r\n";
    struct TCase {
        const char* Name;
        QByteArray Content;  // empty: no file
        bool Shown;
    };
    const std::vector<TCase> cases = {
        {"all five", all, true},
        {"phone missing", QByteArray(all).replace("Phone=+1 555 0100\r\n", ""), false},
        {"no file", {}, false},
        {"damaged", Damaged, false},
    };
    // Filled across the passes and compared after the loop: the window must be taller with the
    // block than without it.
    int heightWithout = 0;
    int heightWith = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears the file of the pass before; otherwise the "no file" case would still read old
        // values.
        QFile::remove(TAgentInfo::FileName());
        if (!c.Content.isEmpty())
            TestSupport::WriteFile(TAgentInfo::FileName(), c.Content);
        EXPECT_EQ(TAgentInfo::Complete(), c.Shown);
        TAboutForm form(nullptr);
        form.show();
        // The height is only meaningful once the window has been shown and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.pnlAgent->isVisible(), c.Shown);
        EXPECT_TRUE(form.lblVersion->text().startsWith("Version ")) << form.lblVersion->text().toStdString();
        (c.Shown ? heightWith : heightWithout) = form.height();
        if (c.Shown) {
            EXPECT_EQ(form.lblAgentCompanyName->text(), "Northwind Resale");
            EXPECT_EQ(form.lblAgentPhone->text(), "+1 555 0100");
            ASSERT_TRUE(form.grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/about-reseller.png")));
        }
    }
    EXPECT_GT(heightWith, heightWithout);

    bool mobileShown = false;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        mobileShown = qobject_cast<TMobileVersionForm*>(AWindow) != nullptr;
        AWindow->close();
    });
    TAboutForm form(nullptr);
    // The click opens a modal window, so its answer had to be queued first. The About box itself
    // need not be visible for click to work.
    form.btnMobileVersion->click();
    EXPECT_TRUE(mobileShown);
}

// ---- printing

class TRecordedCommands {
public:
    // Runs a print or a preview onto a PDF file of the test.
    THtmlPrintSystem::TCommandRunner Runner(const QString& APdf)
    {
        // The runner keeps a pointer to this recorder, which must therefore be alive whenever the
        // print system runs a command. The path is copied.
        return [this, APdf](THtmlPrintSystem& ASender, THtmlPrintSystem::TCommand ACommand) {
            Commands << ACommand;
            // The first line of the document's text serves as its title. It shows which document
            // was loaded when the command ran, not just that one ran.
            Titles << ASender.Document().toPlainText().section(QLatin1Char('\n'), 0, 0);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(APdf);
            ASender.PrintTo(printer);
        };
    }
    QList<THtmlPrintSystem::TCommand> Commands;
    QStringList Titles;
};

TEST_F(HelpTipsPrintTest, APrintWaitsForItsDocumentAndComesOutAsPdf)
{
    const QString report = FRoot + QStringLiteral("/report.html");
    const QString other = FRoot + QStringLiteral("/other.html");
    TestSupport::WriteFile(
        report, "<html><body><h1>Tasks due this week</h1><script>document.write('ran')</script>"
                "<table border=1><tr><th>Task</th><th>Due</th></tr><tr><td>Report</td><td>2024-06-07</td></tr>"
                "</table></body></html>");
    TestSupport::WriteFile(other, "<h1>Contacts</h1>");
    QWidget owner;
    THtmlPrintSystem printing(&owner);
    const QString pdf = FRoot + QStringLiteral("/report.pdf");
    TRecordedCommands recorded;
    // Set before the first Print, so that no command reaches the print system's own way of
    // printing.
    printing.SetCommandRunner(recorded.Runner(pdf));
    QSignalSpy ready(&printing, &THtmlPrintSystem::ReadyChanged);
    QSignalSpy progress(&printing, &THtmlPrintSystem::ProgressChanged);

    // Two prints in a row: the first one's command is dropped, the second waits for its own document.
    printing.Print(other);
    printing.Print(report);
    // Loading goes on after Print returns: the system is not ready and the print is still waiting
    // as its one command.
    EXPECT_FALSE(printing.Ready());
    EXPECT_EQ(printing.TodoCmd(), THtmlPrintSystem::cmdPrint);
    ASSERT_TRUE(ready.wait(60000));
    // Two calls to Print but one signal, one command and one title: the first load is given up
    // without announcing itself or printing.
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(recorded.Commands, QList<THtmlPrintSystem::TCommand>{THtmlPrintSystem::cmdPrint});
    EXPECT_EQ(recorded.Titles, QStringList{"Tasks due this week"});
    EXPECT_FALSE(printing.Document().toPlainText().contains("ran")) << "no script runs in a report";
    EXPECT_EQ(printing.URL(), "about:blank") << "a print leaves the empty page behind";
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](const QList<QVariant>& AArgs) {
        return AArgs.at(1).toInt() == 100;
    })) << "the load's progress reaches its maximum";

    // A preview of the document already loaded runs at once.
    printing.Navigate(report);
    // Navigate carries no command, so this wait only ends the loading. Nothing waits between
    // PrintPreview and the check that follows, hence the command must run inside the call.
    ASSERT_TRUE(ready.wait(60000));
    printing.PrintPreview();
    EXPECT_EQ(recorded.Commands.last(), THtmlPrintSystem::cmdPrintPreview);

    // The PDF as a picture, kept as an artifact.
    ASSERT_GT(QFileInfo(pdf).size(), 0);
    const QString png = TestSupport::ArtifactsDir() + QStringLiteral("/html-report");
    QProcess pdftoppm;
    // With -singlefile the tool writes one page and adds just ".png" to the given name; otherwise
    // it would add a page number too and the check below would miss the file.
    pdftoppm.start(QStringLiteral("pdftoppm"), {"-png", "-r", "60", "-singlefile", pdf, png});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000)) << "pdftoppm (poppler-utils) did not run";
    EXPECT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
    EXPECT_GT(QFileInfo(png + QStringLiteral(".png")).size(), 0);
}

TEST_F(HelpTipsPrintTest, ASchedulerPrintsInTheCalendarFontAndOtherControlsInTheListFont)
{
    TFont calendar;
    calendar.Font = QFont(QStringLiteral("DejaVu Serif"), 13);
    TFont list;
    list.Font = QFont(QStringLiteral("DejaVu Sans"), 9);
    TOptions::Sole().SetCalendarFont(calendar);
    TOptions::Sole().SetRecordListFont(list);
    TScheduler scheduler;
    QTreeView tree;
    // The kind of control decides: a scheduler gets the calendar font, another widget such as a
    // tree the list font. The sizes 13 and 9 tell them apart.
    EXPECT_EQ(TKdDxPS::LinkFont(&scheduler).Font.pointSize(), 13);
    EXPECT_EQ(TKdDxPS::LinkFont(&tree).Font.pointSize(), 9);

    // Taken before printing, since the print uses another font than the control shows and must not
    // leave it behind.
    const QFont shown = tree.font();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FRoot + QStringLiteral("/list.pdf"));
    TKdDxPS::PrintTo(&tree, printer);
    EXPECT_GT(QFileInfo(FRoot + QStringLiteral("/list.pdf")).size(), 0);
    EXPECT_EQ(tree.font(), shown) << "the control keeps its own font";
    // There is no control to print here; the test only asks that the call returns.
    TKdDxPS::Print(nullptr);

    // The week view's page: its words as tall as the calendar font, whatever the printer's resolution.
    scheduler.resize(900, 600);
    // January 6, 2027 is a Wednesday, so its whole week lies in January whether weeks start on
    // Sunday or Monday, and the day headers can be found by the month's name.
    scheduler.GoToDate(EncodeDate(2027, 1, 6), TSchedulerViewType::svtWeek);
    const QString pdf = FRoot + QStringLiteral("/week.pdf");
    printer.setOutputFileName(pdf);
    TKdDxPS::PrintTo(&scheduler, printer);
    QProcess bbox;
    // With -bbox the tool lists the words with their boxes in points; the dash sends the list to
    // standard output.
    bbox.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(bbox.waitForFinished(60000)) << "pdftotext (poppler-utils) did not run";
    const QString xhtml = QString::fromUtf8(bbox.readAllStandardOutput());
    // Captures yMin, yMax and the word. It relies on the attributes standing in this order.
    static const QRegularExpression word(
        QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]+)<"));
    QList<double> heights;
    for (auto it = word.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3).contains(QStringLiteral("January")))
            heights << m.captured(2).toDouble() - m.captured(1).toDouble();
    }
    // Without a match the loop below would check nothing and pass.
    ASSERT_FALSE(heights.isEmpty()) << xhtml.left(2000).toStdString();
    // The limit lies below 13 to leave room for the font's metrics. Text laid out in screen pixels
    // but drawn at the printer's resolution would fall far short of it.
    for (const double height : heights)
        EXPECT_GT(height, 9.0) << "the day headers print in the 13 pt calendar font (a box in points)";
}

}  // namespace
