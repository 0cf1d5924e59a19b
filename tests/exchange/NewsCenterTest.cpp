// The news centre against the loopback HTTP server: ping, news index and entries, the version file, the choice of
// an entry, the windows, and the end of the program while a transfer stalls.
#include "AppInfo.h"
#include "ExchangeRegistration.h"
#include "HasNewSoftVersionPromptForm.h"
#include "HttpTestServer.h"
#include "InstStatManager.h"
#include "KdNewsListener.h"
#include "ModalFormMonitor.h"
#include "NewsForm.h"
#include "OnlineServiceSettings.h"
#include "Options.h"
#include "TestSupport.h"
#include "qxAdList.h"
#include "qxDateUtils.h"
#include "qxIniFile.h"
#include "qxNewsCenter.h"
#include "qxNewsUtils.h"
#include "qxShellUtils.h"
#include "qxValueUtils.h"
#include "qxVersionInfo.h"
#include "qxXmlSerializer.h"

#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The whole file plans its dates around this day. Together with the fixed clock it makes every
// "days from today" below come out the same on any machine.
const TDateTime Today = EncodeDate(2024, 6, 15);
constexpr int NewsID = 2024061501;

// Puts all of the program's paths under one temporary folder, so the files of a test vanish with
// it. Successful pings are kept in a map instead of the options, and an ID that was never set
// reads as false.
class TNewsSettings : public IOnlineServiceSettings {
public:
    TNewsSettings(const QString& ADir, const QString& ANewsFolder) : FDir(ADir + '/'), FNewsFolder(ANewsFolder) {}
    QString ProductDataPath() const override { return FDir + "TarvinCalendar/"; }
    QString OptionsFile() const override { return FDir + "TarvinCalendar.ini"; }
    QString PortableEditionFile() const override { return FDir + "PortableEdition.ini"; }
    QString NetworkEditionFile() const override { return FDir + "NetworkEdition.ini"; }
    QString NewsFolderURL() const override { return FNewsFolder; }
    bool GetInstStatSuccess(const QString& AID) const override { return Success.value(AID); }
    void SetInstStatSuccess(const QString& AID, bool AValue) override { Success[AID] = AValue; }

    QMap<QString, bool> Success;

private:
    QString FDir;
    QString FNewsFolder;
};

// Answers as the test says; every call must come on the main thread. The ping goes through the real manager.
class TFakeNewsListener : public TqxNewsListener {
public:
    // The state lives outside the listener because the centre gets its listener from a factory.
    // The fixture can thus change the answers and read the dates written back even after the
    // centre has destroyed the listener.
    struct TState {
        bool Freeware = false;
        bool CanShow = true;
        bool CheckNews = true;
        bool CheckUpdates = true;
        QString NewsURL;
        QString VersionURL;
        TDateTime NewsNext = 0;
        // Zero stands for "not written yet". RunToTheEnd waits for this field to change, so a
        // second run in the same test has to put it back to zero first.
        TDateTime UpdatesNext = 0;
    };
    explicit TFakeNewsListener(TState& AState) : FState(AState) {}

    bool AppIsFreeware() override { return Main(FState.Freeware); }
    bool CanShowNewsNow() override { return Main(FState.CanShow); }
    QString GetNewsInfoURL() override { return Main(FState.NewsURL); }
    QString GetLatestVerInfoFileURL() override { return Main(FState.VersionURL); }
    bool CheckForUpdatesAtStartup() override { return Main(FState.CheckUpdates); }
    void SetCheckForUpdatesNextDate(TDateTime AValue) override { FState.UpdatesNext = Main(AValue); }
    bool CheckForNewsAtStartup() override { return Main(FState.CheckNews); }
    void SetCheckForNewsNextDate(TDateTime AValue) override { FState.NewsNext = Main(AValue); }
    QString GetInstStatURLFileName() override { return Main(TInstStatManager::GetInstStatURLFileName()); }
    QString GetInstStatURL() override { return Main(TInstStatManager::GetInstStatURL()); }
    void MarkInstStatSuccess() override
    {
        EXPECT_TRUE(TqxThread::IsMainThread());
        TInstStatManager::MarkInstStatSuccess();
    }

private:
    // Every answer and every date passes through here, which turns a call from the wrong thread
    // into a test failure without changing the value.
    template <class T>
    static T Main(T AValue)
    {
        EXPECT_TRUE(TqxThread::IsMainThread());
        return AValue;
    }
    TState& FState;
};

// Builds a script of a single step: head and body go out together, and the head announces the
// exact body size, so the transfer ends without waiting.
THttpTestServer::TScript Reply(const QByteArray& ABody)
{
    return {{THttpTestServer::Head(200, "text/plain", ABody.size()) + ABody}};
}

// The default entry is valid from five days before Today to five days after it, so it suits unless
// AChange alters it. The change is applied before serialising and therefore reaches the XML that
// the centre reads.
QByteArray EntryXml(const std::function<void(TqxNewsEntry&)>& AChange = {})
{
    TqxNewsEntry entry;
    entry.ID = NewsID;
    entry.StartDate = EncodeDate(2024, 6, 10);
    entry.EndDate = EncodeDate(2024, 6, 20);
    entry.Title = QString::fromUtf8("Summer \xE2\x82\xAC");
    entry.Content = "Line one\r\nLine two";
    entry.URLTitle = "More about it";
    entry.URL = "https://www.tarvincalendar.com/news/summer.htm";
    if (AChange)
        AChange(entry);
    QString xml;
    TXmlSerializer::Serialize(&entry, xml);
    return xml.toUtf8();
}

class NewsCenter : public ::testing::Test {
protected:
    // Prepares a run in which each step succeeds: ping, index, entry and version file all have a
    // route. Tests then change the one answer or route they are about.
    void SetUp() override
    {
        // A fraction of 0.4 of a day is 9:36 in the morning. The time of day matters where a next
        // date must come out as a whole day, or where a later hour of today must already count as
        // due.
        SetNowProvider([] { return Today + 0.4; });
        TVersionResource resource = TqxVersionInfo::ProjectResource("TarvinCalendar", "TarvinCalendar");
        // The program runs as 7.2.0.500. Build 612 in the version file below is therefore newer,
        // and the limits on an entry's highest version are measured against 7.2.
        resource.FileVersion = {7, 2, 0, 500};
        TqxVersionInfo::SetProgramResource(resource);
        SetOnlineServiceSettings(&FSettings);
        FState.NewsURL = FServer.Url("/news/news.txt");
        FState.VersionURL = FServer.Url("/lvi.txt");
        FServer.Routes["/news/news.txt"] = Reply(Index(NewsID));
        FServer.Routes["/news/2024061501.xml"] = Reply(EntryXml());
        FServer.Routes["/lvi.txt"] = Reply("MajorVer=7\r\nBuildVer=612\r\nReleaseDate=20240601\r\n");
        FServer.Routes["/news/" + TInstStatManager::GetInstStatURLFileName().toUtf8()] =
            Reply("<html>" + TInstStatManager::GetInstStatURLFileName().toUtf8() + "</html>");
    }
    // The centre goes first, since its thread and its retries still use the settings and could
    // open a window. After that the windows can be deleted, which does nothing where none is open,
    // and the global settings, clock and version are put back.
    void TearDown() override
    {
        TqxNewsCenter::FreeSole();
        delete TNewsForm::Current();
        delete THasNewSoftVersionPromptForm::Current();
        SetOnlineServiceSettings(nullptr);
        SetNowProvider(nullptr);
        TqxVersionInfo::SetProgramResource(TqxVersionInfo::ProjectResource("TarvinCalendar", "TarvinCalendar"));
    }
    // The entry's address stays the same whatever ID is announced, so a test can vary the ID alone
    // and count the requests for that one file.
    QByteArray Index(int AID) const
    {
        return "[General]\r\nLatestNewsID=" + QByteArray::number(AID) +
               "\r\nLatestNewsURL=" + FServer.Url("/news/2024061501.xml").toUtf8() + "\r\n";
    }
    void Start()
    {
        TqxNewsCenter& center = TqxNewsCenter::Sole();
        // The factory captures the fixture, and each listener keeps a reference to FState. Both
        // must outlive the centre, which holds because TearDown frees it before the members are
        // destroyed.
        center.Init([this] { return std::make_unique<TFakeNewsListener>(FState); });
        // A short interval keeps the tests quick when a window cannot show at the first attempt.
        center.SetShowRetryInterval(50);
        center.Start();
    }
    // Ends the run once the thread reached its last step (the update check's next date), or a minute passed.
    void RunToTheEnd()
    {
        Start();
        // The next date is written on the main thread, so the wait has to let that thread's calls
        // through. Tests that switch the update check off wait for a window instead.
        EXPECT_TRUE(TestSupport::WaitFor([&] { return FState.UpdatesNext != 0; }));
        TqxNewsCenter::FreeSole();
    }
    // A downloaded entry as the centre keeps it: its section in News.ini and its file.
    void StoreEntry(int AStart, int AEnd, const QByteArray& AXml = EntryXml())
    {
        // The dates in the section are plain day numbers and independent of the dates inside the
        // XML. This lets a test make one pair valid and the other not.
        TqxIniFile ini(TqxNewsUtils::GetNewsIniFile(), TIniMode::tiomWriteThrough);
        ini.WriteInteger(QString::number(NewsID), "StartDate", AStart);
        ini.WriteInteger(QString::number(NewsID), "EndDate", AEnd);
        TestSupport::WriteFile(TqxNewsUtils::GetNewsFile(NewsID), AXml);
    }
    // True needs both halves, the file and its section. False therefore says that the pair is
    // broken up, not that both halves are gone.
    bool EntryKept() const
    {
        return QFileInfo::exists(TqxNewsUtils::GetNewsFile(NewsID)) &&
               TqxIniFile(TqxNewsUtils::GetNewsIniFile()).SectionExists(QString::number(NewsID));
    }
    int StoredLatest() const
    {
        // The default of -1 tells a missing value from a stored one; the cases below use the same
        // number for "nothing stored".
        return TqxIniFile(TqxNewsUtils::GetNewsIniFile()).ReadInteger("General", "LatestRemoteNewsID", -1);
    }
    // Filters a copy of the request log, so the size of the result is how often the path was asked
    // for since the log was last cleared.
    QList<QByteArray> Fetched(const QByteArray& APath) const
    {
        QList<QByteArray> paths = FServer.Paths();
        paths.removeIf([&](const QByteArray& p) { return p != APath; });
        return paths;
    }

    // The order of these members matters: FSettings is built from the folder's path and the
    // server's address, so both must be declared before it.
    QTemporaryDir FDir;
    THttpTestServer FServer;
    TNewsSettings FSettings{FDir.path(), FServer.Url("/news/")};
    TFakeNewsListener::TState FState;
    const int FToday = int(Today);
};

TEST_F(NewsCenter, PingsFetchesAndShowsTheNewsAndTheNewerBuild)
{
    Start();
    // The news window and the update prompt are not modal to each other, so both must be open at
    // the same time before the checks go on.
    ASSERT_TRUE(TestSupport::WaitFor([] { return TNewsForm::Current() && THasNewSoftVersionPromptForm::Current(); }));
    TNewsForm* news = TNewsForm::Current();
    EXPECT_EQ(news->windowTitle(), QString::fromUtf8("Summer \xE2\x82\xAC"));
    // The entry was written with CR LF between its lines; the edit field gives back a single LF.
    EXPECT_EQ(news->mmContent->toPlainText(), "Line one\nLine two");
    EXPECT_EQ(news->lblURL->text(), "More about it");
    EXPECT_FALSE(news->isModal());
    EXPECT_EQ(THasNewSoftVersionPromptForm::Current()->lblLatestVersionNo->text(),
              TqxUtils::FormatVersion(7, 0, 0, 612));

    const QByteArray ping = "/news/" + TInstStatManager::GetInstStatURLFileName().toUtf8();
    // Compares the full request log, which fixes the order of the steps as well as their number:
    // ping, index, the entry it names, then the version file.
    EXPECT_EQ(FServer.Paths(), (QList<QByteArray>{ping, "/news/news.txt", "/news/2024061501.xml", "/lvi.txt"}));
    EXPECT_EQ(FSettings.Success, (QMap<QString, bool>{{"6", true}}));
    // Both next dates are whole days counted from Today, although the clock stands at 9:36: a week
    // for the news and a fortnight for updates.
    EXPECT_EQ(FState.NewsNext, Today + 7);
    EXPECT_EQ(FState.UpdatesNext, Today + 14);
    EXPECT_EQ(StoredLatest(), NewsID);
    EXPECT_FALSE(EntryKept()) << "a shown entry is read";

    // The link opens the entry's address on the desktop and closes the window.
    QList<QUrl> opened;
    // Catches the address instead of opening a browser. The guard below takes the replacement out
    // again however the test ends, so that it cannot outlive the local list it writes to.
    TShellUtils::SetDesktopOpener([&](const QUrl& AUrl) {
        opened << AUrl;
        return true;
    });
    const auto restore = qScopeGuard([] { TShellUtils::SetDesktopOpener({}); });
    // The pointer turns null by itself when the window is destroyed, which is how the test can
    // tell a deleted window from one that is merely hidden.
    QPointer<TNewsForm> window = news;
    QTest::mouseClick(news->lblURL, Qt::LeftButton);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://www.tarvincalendar.com/news/summer.htm")}));
    // A deferred delete waits for an event loop. Sending these events by hand carries it out here,
    // before the window is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(TNewsForm::Current(), nullptr);
}

// Only a newer index downloads its entry; an entry already there is not fetched again.
TEST_F(NewsCenter, OnlyANewerIndexDownloadsItsEntry)
{
    struct TCase {
        const char* Name;
        int Stored;
        int Remote;
        bool FilePresent;
        int Downloads;
        int StoredAfter;
    };
    // Stored is the ID known before the run and Remote the one in the index. An older index leaves
    // the stored ID alone, so NewsID + 1 stays, while a newer one is recorded even if its file is
    // already there and no download is needed.
    const std::vector<TCase> cases = {
        {"newer", NewsID - 1, NewsID, false, 1, NewsID},
        {"the same", NewsID, NewsID, false, 0, NewsID},
        {"older", NewsID + 1, NewsID, false, 0, NewsID + 1},
        {"none", -1, -1, false, 0, -1},
        {"newer, its file there", NewsID - 1, NewsID, true, 0, NewsID},
    };
    // Without permission to show, no window opens in any of the runs, and the cases differ in
    // their downloads alone.
    FState.CanShow = false;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(TqxNewsUtils::GetNewsIniFile());
        QFile::remove(TqxNewsUtils::GetNewsFile(NewsID));
        // The log and the update date carry over from the case before. An uncleared log would add
        // up the downloads, and a leftover date would end the wait in RunToTheEnd at once.
        FServer.Requests.clear();
        FState.UpdatesNext = 0;
        // With nothing stored the file is left absent, so the case also covers a first run.
        // Write-through puts the value on disk before the centre reads it.
        if (c.Stored != -1)
            TqxIniFile(TqxNewsUtils::GetNewsIniFile(), TIniMode::tiomWriteThrough)
                .WriteInteger("General", "LatestRemoteNewsID", c.Stored);
        if (c.FilePresent)
            TestSupport::WriteFile(TqxNewsUtils::GetNewsFile(NewsID), EntryXml());
        FServer.Routes["/news/news.txt"] = Reply(Index(c.Remote));
        RunToTheEnd();
        EXPECT_EQ(Fetched("/news/news.txt").size(), 1);
        EXPECT_EQ(Fetched("/news/2024061501.xml").size(), c.Downloads);
        EXPECT_EQ(StoredLatest(), c.StoredAfter);
    }
}

// With the next news date ahead nothing is fetched, but an entry kept from before still shows.
TEST_F(NewsCenter, WithTheNewsDateAheadAKeptEntryStillShows)
{
    // Both checks are off, so a window can come from nothing but the entry stored below.
    FState.CheckNews = false;
    FState.CheckUpdates = false;
    StoreEntry(FToday - 5, FToday + 5);
    Start();
    ASSERT_TRUE(TestSupport::WaitFor([] { return TNewsForm::Current() != nullptr; }));
    EXPECT_TRUE(Fetched("/news/news.txt").isEmpty());
    EXPECT_TRUE(Fetched("/lvi.txt").isEmpty());
    // The date is still at its initial zero: where no check was due, the next one is not pushed
    // further ahead.
    EXPECT_EQ(FState.NewsNext, 0);
}

// Which kept entry suits this program today; one that does not, or has run out, is deleted.
TEST_F(NewsCenter, AnEntryShowsOnlyWhereItSuits)
{
    // Product lists in an entry name programs by this name, some with a digit added, so the cases
    // are built from it instead of a fixed text.
    const QString exe = TqxNewsUtils::GetRunningExeNameOnly();
    using TChange = std::function<void(TqxNewsEntry&)>;
    struct TCase {
        const char* Name;
        bool Freeware;
        int Start, End;  // of its section, from today
        // An empty function is allowed and leaves the default entry as it is.
        TChange Change;
        bool Shown;
        bool Kept;
    };
    const auto url = [](const char* AUrl) { return [=](TqxNewsEntry& e) { e.URL = AUrl; }; };
    const auto maxVer = [](const char* AVer) { return [=](TqxNewsEntry& e) { e.MaxAppVer = AVer; }; };
    // The list is taken by value because the returned function runs later, when the temporary text
    // passed in is gone.
    const auto promotion = [](QString ARelated) {
        return [=](TqxNewsEntry& e) {
            e.NewsKind = TqxNewsEntry::nkSalesPromotion;
            e.RelatedProducts = ARelated;
        };
    };
    // Unsuitable entries are deleted, with one exception: if the section's start is still ahead,
    // as in the last case, the entry is hidden but kept for its day. A start of tomorrow inside
    // the XML, with a section already running, deletes it. Against program version 7.2 a limit of
    // 7.1 or 6.9 hides the entry, 7.2 or 8.0 shows it, and "7" or "x.1" sets no limit.
    const std::vector<TCase> cases = {
        {"general news of today", false, -5, 5, {}, true, true},
        {"Chinese site, English edition", false, -5, 5, url("https://www.tarvin.cn/news/a.htm"), false, false},
        {"Chinese path", false, -5, 5, url("https://www.tarvincalendar.com/chs/a.htm"), false, false},
        {"Chinese site, freeware asks no market", true, -5, 5, url("https://cn.tarvin.com/a.htm"), true, true},
        {"all paid programs excluded", false, -5, 5, [](TqxNewsEntry& e) { e.ExcludeAllTollProducts = true; }, false,
         false},
        {"all free programs excluded, a paid one", false, -5, 5,
         [](TqxNewsEntry& e) { e.ExcludeAllFreeProducts = true; }, true, true},
        {"all free programs excluded, a free one", true, -5, 5,
         [](TqxNewsEntry& e) { e.ExcludeAllFreeProducts = true; }, false, false},
        {"promotion of this program", false, -5, 5, promotion("Other," + exe), false, false},
        {"promotion of every program", false, -5, 5, promotion(""), false, false},
        {"promotion of another program", false, -5, 5, promotion("Other"), true, true},
        {"this program excluded", false, -5, 5, [&](TqxNewsEntry& e) { e.ExcludeProducts = "Other0," + exe + "2"; },
         false, false},
        {"an exclusion ending in 1", false, -5, 5, [&](TqxNewsEntry& e) { e.ExcludeProducts = exe + "1"; }, true, true},
        {"for versions up to 7.1", false, -5, 5, maxVer("7.1"), false, false},
        {"for versions up to 6.9", false, -5, 5, maxVer("6.9"), false, false},
        {"for versions up to 7.2", false, -5, 5, maxVer("7.2"), true, true},
        {"for versions up to 8.0", false, -5, 5, maxVer("8.0"), true, true},
        {"a version of one part", false, -5, 5, maxVer("7"), true, true},
        {"a version that is no number", false, -5, 5, maxVer("x.1"), true, true},
        {"its own dates begin tomorrow", false, -5, 5, [&](TqxNewsEntry& e) { e.StartDate = Today + 1; }, false, false},
        {"its own dates unset", false, -5, 5, [](TqxNewsEntry& e) { e.EndDate = TDateUtils::NullDateTime; }, false,
         false},
        {"ran out yesterday", false, -5, -1, {}, false, false},
        {"begins tomorrow", false, 1, 5, {}, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a new centre and listener, so nothing the centre remembers from the
        // previous entry can decide this one.
        TqxNewsCenter::FreeSole();
        FState.Freeware = c.Freeware;
        TqxNewsCenter::Sole().Init([this] { return std::make_unique<TFakeNewsListener>(FState); });
        QFile::remove(TqxNewsUtils::GetNewsIniFile());
        StoreEntry(FToday + c.Start, FToday + c.End, EntryXml(c.Change));
        // Asks the centre directly instead of starting it, so the answer comes back at once, with
        // no requests and no window.
        const TqxNewsEntryPtr shown = TqxNewsCenter::Sole().CheckNews();
        EXPECT_EQ(bool(shown), c.Shown);
        // The ID is compared when an entry came back; otherwise NewsID is compared with itself and
        // the line passes.
        EXPECT_EQ(shown ? shown->ID : NewsID, NewsID);
        EXPECT_EQ(EntryKept(), c.Kept);
    }
}

// The windows wait while a modal dialog is open and show once it closed.
TEST_F(NewsCenter, TheWindowsWaitForAModalDialog)
{
    // Called for its effect: the monitor has to exist before the dialog opens to know about it.
    TModalFormMonitor::Sole();
    TKdNewsListener program;
    FState.CheckNews = false;
    FState.CheckUpdates = false;
    StoreEntry(FToday - 5, FToday + 5);
    TqxNewsCenter& center = TqxNewsCenter::Sole();
    // Takes the one answer under test, whether news may show now, from the program's real listener
    // and leaves the others to the fake.
    struct TAskingListener : TFakeNewsListener {
        TAskingListener(TState& AState, TKdNewsListener& AProgram) : TFakeNewsListener(AState), Program(AProgram) {}
        bool CanShowNewsNow() override { return Program.CanShowNewsNow(); }
        TKdNewsListener& Program;
    };
    center.Init([&] { return std::make_unique<TAskingListener>(FState, program); });
    center.SetShowRetryInterval(50);
    QDialog dialog;
    // Starts as true so that the test fails if the inner timer never gets to run.
    bool shownMeanwhile = true;
    // A timer of zero fires once the dialog's own event loop runs, so the centre starts while the
    // dialog is already open.
    QTimer::singleShot(0, &dialog, [&] {
        center.Start();
        // Leaves the centre half a second to show a window wrongly, then notes what is open before
        // closing the dialog. Closing it ends exec() and lets the waiting window appear.
        QTimer::singleShot(500, &dialog, [&] {
            shownMeanwhile = TNewsForm::Current() != nullptr;
            dialog.reject();
        });
    });
    dialog.exec();
    EXPECT_FALSE(shownMeanwhile);
    EXPECT_TRUE(TestSupport::WaitFor([] { return TNewsForm::Current() != nullptr; }));
}

// The end of the program stops a transfer under way: a server that stalls holds it up a second at most.
TEST_F(NewsCenter, AStalledServerHoldsTheEndUpBriefly)
{
    const QByteArray ping = "/news/" + TInstStatManager::GetInstStatURLFileName().toUtf8();
    for (const QByteArray& path : {ping, QByteArray("/news/news.txt"), QByteArray("/lvi.txt")}) {
        SCOPED_TRACE(path.toStdString());
        FServer.Requests.clear();
        // The head promises 100 bytes, but just the 7 of "partial" arrive; the rest is held back
        // for two minutes. The client is thus caught in the middle of a body, not waiting for a
        // connection.
        FServer.Routes[path] = {{THttpTestServer::Head(200, "text/plain", 100) + "partial"}, {"rest", 120000}};
        Start();
        // Stopping makes sense as a test only once the request has reached the server, so that a
        // transfer is really under way.
        ASSERT_TRUE(TestSupport::WaitFor([&] { return !Fetched(path).isEmpty(); }));
        QElapsedTimer clock;
        clock.start();
        TqxNewsCenter::FreeSole();
        EXPECT_LT(clock.elapsed(), 1000);
        // A complete answer replaces the stalled one, so the next round gets past this step and
        // reaches its own. "done" names no news ID, so the index then leads to no entry.
        FServer.Routes[path] = Reply("done");
    }
}

// The ping succeeds once and is never sent again for the same edition.
TEST_F(NewsCenter, ThePingGoesOnce)
{
    const QByteArray ping = "/news/" + TInstStatManager::GetInstStatURLFileName().toUtf8();
    FState.CanShow = false;
    // The request log is not cleared between the two runs, so the count at the end covers both.
    // The success noted in the fixture's settings is what the second run finds.
    for (int run = 0; run < 2; ++run) {
        FState.UpdatesNext = 0;
        RunToTheEnd();
    }
    EXPECT_EQ(Fetched(ping).size(), 1);
}

// The program's listener: the checks at start follow the options and their next dates.
TEST_F(NewsCenter, ProgramChecksWhenTheirDatesAreDue)
{
    const TDateTime null = TDateUtils::NullDateTime;
    struct TCase {
        // Next is stored as both next dates, so one row shows how the two checks differ: the
        // option governs updates alone, and an unset date makes the news due but not the updates.
        // Today + 0.9 counts as due at 9:36 because the day decides, not the hour.
        bool Option;
        TDateTime Next;
        bool Updates, News;
    };
    // An unset update date reads as a fortnight ahead (the options' rule): a new installation checks later.
    const std::vector<TCase> cases = {
        {true, null, false, true},       {true, Today - 3, true, true}, {true, Today + 0.9, true, true},
        {true, Today + 1, false, false}, {false, Today, false, true},
    };
    TKdNewsListener program;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Option << ' ' << c.Next);
        TOptions::Sole().SetCheckForUpdatesAtStartup(c.Option);
        program.SetCheckForUpdatesNextDate(c.Next);
        program.SetCheckForNewsNextDate(c.Next);
        EXPECT_EQ(program.CheckForUpdatesAtStartup(), c.Updates);
        EXPECT_EQ(program.CheckForNewsAtStartup(), c.News);
    }
    // Drops the options object the cases have changed, so the next user of it starts with a new
    // one.
    TOptions::FreeSole();
}

// Start-up hands the online services the program's folders and counts the run in both counter files.
TEST(ExchangeRegistration, InstallsTheProgramsSettingsAndCountsRuns)
{
    RegisterExchange();
    ASSERT_NE(GetOnlineServiceSettings(), nullptr);
    EXPECT_EQ(TqxNewsUtils::GetNewsPath(), TAppInfo::AppDataPath() + "News/");
    EXPECT_EQ(TqxAdUtils::GetAdIniFile(), TAppInfo::AppDataPath() + "Ad/Ad.ini");
    // Counters left by an earlier test would change the result, so both files start out absent.
    QFile::remove(TqxNewsUtils::GetNewsIniFile());
    QFile::remove(TqxAdUtils::GetAdIniFile());
    // Four runs give a count of 3, as the counter stops at its limit.
    for (int run = 0; run < 4; ++run)
        CountOnlineServicesRun();
    for (const QString& file : {TqxNewsUtils::GetNewsIniFile(), TqxAdUtils::GetAdIniFile()})
        EXPECT_EQ(TqxIniFile(file).ReadInteger("General", "UsedTimes", 0), 3) << file.toStdString();
    FinalizeExchange();
    EXPECT_EQ(GetOnlineServiceSettings(), nullptr);
    // Passing false asks for the centre without creating it; a plain Sole() would make a new one
    // and hide whether it had been freed.
    EXPECT_EQ(TqxNewsCenter::Sole(false), nullptr);
    TOptions::FreeSole();
}

}  // namespace
