#pragma once
// The news centre. After the first data file opened, one background thread of lowest priority sends the install
// ping once, fetches the maker's news index once a week and downloads its newest entry, picks the entry that suits
// this program and today, checks for a newer build once a fortnight, and, as soon as no modal window is open,
// shows the new-version prompt and the news window. What it does over the network fails silently (the reason goes
// to "tarvin.exchange"); the next run tries again. Everything that touches settings or windows runs on the main
// thread. At the end of the program the thread is asked to end and a transfer under way is stopped, so the end
// waits for it only briefly.
//
// "News.ini" in the news folder: section "General" with "LatestRemoteNewsID" (and the use counters), one section
// per downloaded entry named by its id with "StartDate" and "EndDate" (day numbers). The remote news index is an
// ini text with "LatestNewsID" and "LatestNewsURL" in section "General".

#include "CheckForSoftUpdates.h"
#include "qxDateTime.h"
#include "qxNewsEntry.h"
#include "qxThread.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// What the news centre asks of the program; called on the main thread only.
class TqxNewsListener {
public:
    virtual ~TqxNewsListener() = default;
    virtual bool AppIsFreeware() = 0;
    // No modal window, common dialog or message box is showing.
    virtual bool CanShowNewsNow() = 0;
    virtual QString GetNewsInfoURL() = 0;
    virtual QString GetLatestVerInfoFileURL() = 0;
    virtual bool CheckForUpdatesAtStartup() = 0;
    virtual void SetCheckForUpdatesNextDate(TDateTime AValue) = 0;
    virtual bool CheckForNewsAtStartup() = 0;
    virtual void SetCheckForNewsNextDate(TDateTime AValue) = 0;
    virtual QString GetInstStatURLFileName() = 0;
    // Empty once the ping succeeded.
    virtual QString GetInstStatURL() = 0;
    virtual void MarkInstStatSuccess() = 0;
};

class TqxNewsCenter;

// The background check of one run: runs once and ends; every exception ends it (logged).
class TqxCheckNewsThread : public TqxThread {
public:
    static constexpr std::uint32_t DefaultShowRetryIntervalMs = 10000;

    TqxCheckNewsThread(TqxNewsCenter& ACenter, TqxNewsListener& AListener, std::uint32_t AShowRetryIntervalMs);
    ~TqxCheckNewsThread() override;

protected:
    void Execute() override;

private:
    // The listener's answer, on the main thread; EAbort when the thread is asked to end first.
    template <class R>
    R OnMain(const std::function<R()>& AAsk);
    void Ping();
    void FetchNews(const QString& ANewsInfoURL);
    bool Aborted() const { return Terminated(); }

    TqxNewsCenter& FCenter;
    TqxNewsListener& FNewsListener;
    const std::uint32_t FShowRetryIntervalMs;
    TqxNewsEntryPtr FNews;
    ILatestSoftVerInfoPtr FLatestSoftVerInfo;
};

class TqxNewsCenter {
public:
    using TListenerFactory = std::function<std::unique_ptr<TqxNewsListener>()>;

    static TqxNewsCenter& Sole();
    // With false, the centre if it exists, else null.
    static TqxNewsCenter* Sole(bool ACreate);
    // Ends the thread (stopping a transfer under way) and frees the centre and its listener.
    static void FreeSole();

    TqxNewsCenter() = default;
    ~TqxNewsCenter();
    TqxNewsCenter(const TqxNewsCenter&) = delete;
    TqxNewsCenter& operator=(const TqxNewsCenter&) = delete;

    // The listener the centre makes for itself, given by the program's start-up.
    void Init(TListenerFactory AListenerFactory);
    // Once per run: marks the centre started and starts the thread. Without a listener nothing starts.
    void Start();
    bool HasStarted() const { return FStarted; }
    // The entry to show now, or null; entries found expired or unsuitable meanwhile are deleted.
    TqxNewsEntryPtr CheckNews();
    // Takes the entry out of "News.ini" and deletes its file.
    void MarkNewsAsReaded(const TqxNewsEntryPtr& ANews);
    bool AppIsFreeware();
    // How long the thread waits between two looks whether the windows may show (10 s).
    void SetShowRetryInterval(std::uint32_t AMilliseconds) { FShowRetryIntervalMs = AMilliseconds; }

    // What the choice of an entry depends on, gathered on the main thread.
    struct TNewsContext {
        bool AppIsFreeware = false;
        bool ChineseMarket = false;
        QString ExeName;
        int MajorVer = 0;
        int MinorVer = 0;
        int Today = 0;
    };
    TNewsContext Context();
    // The choice itself: file work only, so the thread runs it.
    static TqxNewsEntryPtr CheckNews(const TNewsContext& AContext);
    static bool MatchesProgram(const TqxNewsEntry& ANews, const TNewsContext& AContext);
    // Chinese when the address up to its last "/" holds "cn.", ".cn", "/chs" or "lunqiro", else English.
    static bool IsChineseURL(const QString& AURL);

private:
    std::unique_ptr<TqxNewsListener> FNewsListener;
    std::unique_ptr<TqxCheckNewsThread> FCheckThread;
    bool FStarted = false;
    std::uint32_t FShowRetryIntervalMs = TqxCheckNewsThread::DefaultShowRetryIntervalMs;
};
