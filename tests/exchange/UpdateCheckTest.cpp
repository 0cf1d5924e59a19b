/*
 * Tests the check for a newer program build, from the text of the version file up to the window
 * the user sees. The fixture makes the program report build 500 and serves version files from a
 * local HTTP server. A check ends in one of two ways: a message box, which CheckShowing closes and
 * returns the text of, or a prompt window that stays open. The version, the options pointer and
 * the prompt are program-wide, so TearDown puts them back for the next test.
 */
#include "CheckForSoftUpdates.h"
#include "HasNewSoftVersionPromptForm.h"
#include "HttpTestServer.h"
#include "TestSupport.h"
#include "qxCheckForUpdatesOptions.h"
#include "qxDBUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxRSStore.h"
#include "qxValueUtils.h"
#include "qxVersionInfo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// The build that served files are measured against: 612 and 700 count as newer, 500 itself does
// not.
constexpr int RunningBuild = 500;

// A script of one step: the head, announcing the body's true size, and the whole body with it.
THttpTestServer::TScript Reply(int AStatus, const QByteArray& ABody, const QByteArray& AContentType = "text/plain")
{
    return {{THttpTestServer::Head(AStatus, AContentType, ABody.size()) + ABody}};
}

// Keeps the option in memory, where a test can read what the prompt's check box wrote.
class TFakeUpdateOptions : public ICheckForUpdatesOptions {
public:
    bool GetCheckForUpdatesAtStartup() const override { return Value; }
    void SetCheckForUpdatesAtStartup(bool AValue) override { Value = AValue; }
    bool Value = true;
};

// An options file that cannot be written.
class TUnwritableUpdateOptions : public ICheckForUpdatesOptions {
public:
    // Reads as true, so the check box starts checked and a click has to store a change, which then
    // throws.
    bool GetCheckForUpdatesAtStartup() const override { return true; }
    void SetCheckForUpdatesAtStartup(bool) override
    {
        throw EInOutError(QStringLiteral("TarvinCalendar.ini is read-only"));
    }
};

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        TVersionResource resource = TqxVersionInfo::ProjectResource("TarvinCalendar", "TarvinCalendar");
        resource.FileVersion = {7, 2, 1, RunningBuild};
        TqxVersionInfo::SetProgramResource(resource);
    }
    void TearDown() override
    {
        // Deleting null does nothing, so tests that opened no prompt need no check here.
        delete THasNewSoftVersionPromptForm::Current();
        // The options objects are locals of the test bodies and already gone, so the pointer to
        // them must not stay set.
        SetCheckForUpdatesOptions(nullptr);
        TqxVersionInfo::SetProgramResource(TqxVersionInfo::ProjectResource("TarvinCalendar", "TarvinCalendar"));
    }
    // Runs the check and returns the text of the message box it showed, closing it; empty when none showed. The
    // check waits in the box it shows, so the answerer lives as long as the check: a newer build shows no box, and a
    // watcher left behind would fail a later test of this program.
    QString CheckShowing(const QString& AUrl)
    {
        QString text;
        const TestSupport::TModalAnswerer answerer([&](QWidget* box) {
            // Other modal windows are closed as well but leave the text empty.
            if (auto* mb = qobject_cast<QMessageBox*>(box))
                text = mb->text();
            // Without this the check would stay in the box's own event loop and never return.
            box->close();
        });
        TCheckForSoftUpdates::ExecuteCheck(AUrl);
        return text;
    }
    // Writes one key per line; the first empty line ends the keys, and the rest is release notes,
    // which hold an empty line of their own.
    static QByteArray File(int major, int build, const QByteArray& date = "20240315")
    {
        return "MajorVer=" + QByteArray::number(major) +
               "\r\nMinorVer=3\r\nReleaseVer=0\r\nBuildVer=" + QByteArray::number(build) + "\r\nReleaseDate=" + date +
               "\r\nFileURL=https://example.org/setup.exe\r\nNewsURL=https://example.org/news\r\n\r\nFixed "
               "printing.\r\n\r\nFaster start.\r\n";
    }

    THttpTestServer FServer;
};

TEST_F(UpdateCheck, LatestVersionFileIsReadOrRefused)
{
    // Build, Date and Notes are compared for valid rows only; in the others they are fillers.
    struct TCase {
        const char* Name;
        QByteArray Text;
        bool Valid;
        int Build;
        TDateTime Date;
        QString Notes;
    };
    // A usable major version and a real release date decide whether a file is accepted. A build
    // that is no number is let through as 0, while 20240230 has eight digits but names no day and
    // is refused.
    const std::vector<TCase> cases = {
        {"whole file, notes with empty lines", File(7, 612), true, 612, EncodeDate(2024, 3, 15),
         "Fixed printing.\r\n\r\nFaster start.\r\n"},
        {"no notes, a value that is no number", "MajorVer=1\nBuildVer=x\nReleaseDate=20230101\n", true, 0,
         EncodeDate(2023, 1, 1), ""},
        {"no release date", "MajorVer=7\nBuildVer=612\n\nnotes", false, 0, 0, ""},
        {"major version 0", File(0, 612), false, 0, 0, ""},
        {"release date of seven digits", File(7, 612, "2024031"), false, 0, 0, ""},
        {"no such day", File(7, 612, "20240230"), false, 0, 0, ""},
        {"an HTML error page", "<html><body>Not here</body></html>", false, 0, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Valid) {
            EXPECT_THROW(TCheckForSoftUpdates::ParseLatestSoftVerInfo(QString::fromUtf8(c.Text)),
                         ECannotGetLatestSoftVerInfoException);
            continue;
        }
        const ILatestSoftVerInfoPtr info = TCheckForSoftUpdates::ParseLatestSoftVerInfo(QString::fromUtf8(c.Text));
        EXPECT_EQ(info->BuildVer(), c.Build);
        EXPECT_EQ(info->ReleaseDate(), c.Date);
        EXPECT_EQ(info->ReleaseNotes(), c.Notes);
    }
    const ILatestSoftVerInfoPtr info = TCheckForSoftUpdates::ParseLatestSoftVerInfo(File(7, 612));
    EXPECT_EQ(info->MinorVer(), 3);
    EXPECT_EQ(info->FileURL(), "https://example.org/setup.exe");
    EXPECT_EQ(info->GetValue("NewsURL"), "https://example.org/news");
}

TEST_F(UpdateCheck, OnlyAHigherBuildIsNewer)
{
    // The major version has no say: 99 with build 500 is not newer, while 1 with build 501 is.
    EXPECT_FALSE(TCheckForSoftUpdates::ParseLatestSoftVerInfo(File(99, RunningBuild))->IsNewer());
    EXPECT_TRUE(TCheckForSoftUpdates::ParseLatestSoftVerInfo(File(1, RunningBuild + 1))->IsNewer());
    EXPECT_FALSE(TCheckForSoftUpdates::ParseLatestSoftVerInfo(File(8, RunningBuild - 1))->IsNewer());
}

TEST_F(UpdateCheck, EveryFailureToGetTheFileIsOneError)
{
    FServer.Routes["/ok"] = Reply(200, File(7, 612));
    FServer.Routes["/html"] = Reply(200, "<html></html>", "text/html");
    // The head announces 500 bytes but ten arrive, so the transfer ends short of its promise.
    FServer.Routes["/broken"] = {{THttpTestServer::Head(200, "text/plain", 500) + "MajorVer=7"}, {{}, 20, true}};
    // Shows that the server and the reading work, so the errors below come from the replies
    // themselves.
    EXPECT_EQ(TCheckForSoftUpdates::GetLatestSoftVerInfo(FServer.Url("/ok"))->BuildVer(), 612);
    // Four different causes: a path without a route, a page of the wrong content type despite
    // status 200, a body cut short, and a port where no server is expected.
    for (const QString& url : {FServer.Url("/missing"), FServer.Url("/html"), FServer.Url("/broken"),
                               QString("http://127.0.0.1:1/latest.txt")}) {
        SCOPED_TRACE(url.toStdString());
        try {
            TCheckForSoftUpdates::GetLatestSoftVerInfo(url);
            ADD_FAILURE() << "no error";
        } catch (const ECannotGetLatestSoftVerInfoException& e) {
            // The cause does not show in the message: each of these failures gives the same
            // resource text.
            EXPECT_EQ(e.Message(), TqxRSStore::Sole().Get("GetSoftUpdatesInfoFailure"));
        }
    }
}

TEST_F(UpdateCheck, ManualCheckTellsTheResult)
{
    FServer.Routes["/same"] = Reply(200, File(7, RunningBuild));
    EXPECT_EQ(CheckShowing(FServer.Url("/same")), TqxRSStore::Sole().Get("NoNewSoftVersion"));
    EXPECT_EQ(CheckShowing(FServer.Url("/missing")), TqxRSStore::Sole().Get("GetSoftUpdatesInfoFailure"));
    EXPECT_EQ(THasNewSoftVersionPromptForm::Current(), nullptr);
}

TEST_F(UpdateCheck, NewerBuildShowsOnePromptWithItsInformation)
{
    TFakeUpdateOptions options;
    SetCheckForUpdatesOptions(&options);
    FServer.Routes["/newer"] = Reply(200, File(7, 612));
    // Leaves out MinorVer, ReleaseVer and the URLs, to show what a reused window does with missing
    // values.
    FServer.Routes["/undated"] = Reply(200, "MajorVer=8\r\nBuildVer=700\r\nReleaseDate=20240401\r\n");
    // An empty text means that no message box came up; the prompt is looked up separately.
    EXPECT_EQ(CheckShowing(FServer.Url("/newer")), "");
    QPointer<THasNewSoftVersionPromptForm> prompt = THasNewSoftVersionPromptForm::Current();
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isVisible());
    // Not modal, so the check has returned while the window is still open.
    EXPECT_FALSE(prompt->isModal());
    EXPECT_EQ(prompt->lblLatestVersionNo->text(), TqxUtils::FormatVersion(7, 3, 0, 612));
    EXPECT_EQ(prompt->lblCurrentVersionNo->text(), TqxUtils::FormatVersion(7, 2, 1, RunningBuild));
    EXPECT_FALSE(prompt->lblReleaseDate->isHidden());
    EXPECT_EQ(prompt->edtDownloadSoftURL->text(), "https://example.org/setup.exe");
    // The file's CRLF line ends come back from the edit as plain line feeds.
    EXPECT_EQ(prompt->mmReleaseNotes->toPlainText(), "Fixed printing.\n\nFaster start.\n");
    EXPECT_GE(prompt->lblReleaseDateTitle->x(), prompt->lblLatestVersionNo->geometry().right() + 8);
    EXPECT_TRUE(prompt->cbCheckForUpdatesAtStartup->isChecked());
    prompt->cbCheckForUpdatesAtStartup->click();
    // The click is stored at once, without waiting for the window to close.
    EXPECT_FALSE(options.Value);
    prompt->grab().save(TestSupport::ArtifactsDir() + "/new-version-prompt.png");

    // A second check reuses the window.
    EXPECT_EQ(CheckShowing(FServer.Url("/undated")), "");
    EXPECT_EQ(THasNewSoftVersionPromptForm::Current(), prompt.data());
    // The missing minor and release numbers read as 0, giving 8, 0, 0, 700.
    EXPECT_EQ(prompt->lblLatestVersionNo->text(), TqxUtils::FormatVersion(8, 0, 0, 700));
    // The address from the first check must be cleared, or the window would offer old news for the
    // new build.
    EXPECT_EQ(prompt->edtBrowseNewsURL->text(), "");

    prompt->close();
    // Closing only schedules the deletion, and no event loop runs in a test body, so the deferred
    // delete is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(prompt);
    EXPECT_EQ(THasNewSoftVersionPromptForm::Current(), nullptr);
}

TEST_F(UpdateCheck, AnOptionsFileThatCannotBeWrittenIsReportedAndThePromptStays)
{
    TUnwritableUpdateOptions options;
    SetCheckForUpdatesOptions(&options);
    QStringList handled;
    Application::SetExceptionHandler([&](std::exception_ptr AError) { handled << ExceptionMessage(AError); });
    // The handler refers to the local list above. This guard is destroyed before that list, so the
    // handler is gone first, also when an assertion leaves the test early.
    const auto restore = qScopeGuard([] { Application::SetExceptionHandler({}); });
    FServer.Routes["/newer"] = Reply(200, File(7, 612));
    EXPECT_EQ(CheckShowing(FServer.Url("/newer")), "");
    QPointer<THasNewSoftVersionPromptForm> prompt = THasNewSoftVersionPromptForm::Current();
    ASSERT_TRUE(prompt);
    // Unchecking calls the setter, which throws; the error has to reach the handler and not escape
    // from the click.
    prompt->cbCheckForUpdatesAtStartup->click();
    EXPECT_EQ(handled, QStringList({"TarvinCalendar.ini is read-only"}));
    EXPECT_TRUE(prompt->isVisible());
}

}  // namespace
