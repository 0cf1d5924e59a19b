/*
 * Runs one background check per program run: it sends a ping, fetches a news index and its newest
 * entry, chooses an entry, looks for a newer version, and shows what it found. TqxNewsCenter owns
 * the listener and the thread; Init must come before Start, which works once.
 * TqxCheckNewsThread::Execute goes through the steps in order and hands calls to the listener and
 * the windows to the main thread through OnMain. FetchNews records an entry's dates in the news
 * ini file, and the static CheckNews later reads them there, so that file links the two.
 */
#include "qxNewsCenter.h"

#include "ExchangeLog.h"
#include "HasNewSoftVersionPromptForm.h"
#include "NewsForm.h"
#include "qxDBUtils.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxIniFile.h"
#include "qxInternetUtils.h"
#include "qxNewsUtils.h"
#include "qxSoleSlot.h"
#include "qxVersionInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {

const QString General = QStringLiteral("General");
const QString LatestRemoteNewsID = QStringLiteral("LatestRemoteNewsID");
const QString StartDateKey = QStringLiteral("StartDate");
const QString EndDateKey = QStringLiteral("EndDate");
// The thread waits this long, at most, for the end of a transfer it stopped when the program ends.
constexpr std::uint32_t EndTimeoutMs = 1000;

int Day(TDateTime AValue) { return int(std::floor(AValue)); }

bool IsNull(TDateTime AValue) { return TDBUtils::IsNullDateTime(AValue); }

// "News.ini" is written by the thread and by the news window on the main thread: every access goes to the file.
std::unique_ptr<TqxIniFile> NewsIni()
{
    const QString file = TqxNewsUtils::GetNewsIniFile();
    if (file.isEmpty())
        return nullptr;
    return std::make_unique<TqxIniFile>(file, TIniMode::tiomWriteThrough);
}

// The section goes first: without it CheckNews no longer finds the entry, even when the file
// cannot be deleted. LatestRemoteNewsID stays, so FetchNews does not load the same entry again.
void MarkRead(int ANewsID)
{
    if (std::unique_ptr<TqxIniFile> ini = NewsIni())
        ini->EraseSection(QString::number(ANewsID));
    const QString file = TqxNewsUtils::GetNewsFile(ANewsID);
    if (!file.isEmpty() && QFileInfo::exists(file) && !QFile::remove(file))
        qCWarning(lcExchange) << "The news entry" << file << "cannot be deleted";
}

// Whether a program file name followed by one digit in the "," list names the running program. An item ending in
// "1" never excludes.
bool ExcludedByName(const QString& AExcludeProducts, const QString& AExeName)
{
    for (const QString& item : AExcludeProducts.split(',', Qt::SkipEmptyParts)) {
        if (item.endsWith('1'))
            continue;
        // For the running program "Tool", the item "tool2" loses its last character and matches,
        // while "tool1" was skipped above. Empty parts were left out by the split, so there is a
        // character to take off.
        if (item.chopped(1).compare(AExeName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// "major.minor" with a major above 0 and below the running version excludes; any other text excludes nothing.
bool ExcludedByVersion(const QString& AMaxAppVer, int AMajor, int AMinor)
{
    const QStringList parts = AMaxAppVer.split('.');
    if (parts.size() != 2)
        return false;
    bool majorOk = false;
    bool minorOk = false;
    const int major = parts[0].toInt(&majorOk);
    const int minor = parts[1].toInt(&minorOk);
    if (!majorOk || !minorOk || major <= 0)
        return false;
    // Compared as numbers: a limit of 5.10 does not exclude version 5.9, since 10 < 9 is false,
    // but it excludes 6.0 because 5 < 6.
    return major < AMajor || (major == AMajor && minor < AMinor);
}

}  // namespace

// ---- the thread

TqxCheckNewsThread::TqxCheckNewsThread(TqxNewsCenter& ACenter, TqxNewsListener& AListener,
                                       std::uint32_t AShowRetryIntervalMs)
    : FCenter(ACenter), FNewsListener(AListener), FShowRetryIntervalMs(AShowRetryIntervalMs)
{
}

// Ended here and not left to the base class, because Execute uses members of this class that are
// gone once this destructor is over.
TqxCheckNewsThread::~TqxCheckNewsThread() { EndThread(); }

// Runs AAsk on the main thread and carries its result back in a local caught by reference. A false
// answer from Synchronize becomes EAbort, so Execute unwinds from any depth without its callers
// testing for it.
template <class R>
R TqxCheckNewsThread::OnMain(const std::function<R()>& AAsk)
{
    R answer{};
    if (!Synchronize([&] { answer = AAsk(); }))
        throw EAbort();
    return answer;
}

template <>
void TqxCheckNewsThread::OnMain<void>(const std::function<void()>& AAsk)
{
    if (!Synchronize(AAsk))
        throw EAbort();
}

void TqxCheckNewsThread::Execute()
{
    try {
        Ping();
        if (OnMain<bool>([this] { return FNewsListener.CheckForNewsAtStartup(); })) {
            FetchNews(OnMain<QString>([this] { return FNewsListener.GetNewsInfoURL(); }));
            // FetchNews logs its exceptions and returns, so a stop is tested for here; returning
            // leaves the next date as it was.
            if (Aborted())
                return;
            OnMain<void>([this] { FNewsListener.SetCheckForNewsNextDate(std::floor(Date()) + 7); });
        }
        // An entry left over from an earlier run is found too, even if nothing was fetched now.
        FNews = TqxNewsCenter::CheckNews(OnMain<TqxNewsCenter::TNewsContext>([this] { return FCenter.Context(); }));

        if (OnMain<bool>([this] { return FNewsListener.CheckForUpdatesAtStartup(); })) {
            const QString url = OnMain<QString>([this] { return FNewsListener.GetLatestVerInfoFileURL(); });
            // This step has its own try, so that a failed version check still lets the news entry
            // found above be shown.
            try {
                const ILatestSoftVerInfoPtr info =
                    TCheckForSoftUpdates::GetLatestSoftVerInfo(url, [this] { return Aborted(); });
                if (info->IsNewer())
                    FLatestSoftVerInfo = info;
            } catch (const Exception& e) {
                qCWarning(lcExchange) << "No update check this time:" << url << e.Message();
            }
            if (Aborted())
                return;
            OnMain<void>([this] { FNewsListener.SetCheckForUpdatesNextDate(std::floor(Date()) + 14); });
        }

        // With nothing to show the loop is skipped and the thread ends; otherwise it asks again
        // after each interval until the windows may open.
        while (FNews || FLatestSoftVerInfo) {
            if (OnMain<bool>([this] { return FNewsListener.CanShowNewsNow(); })) {
                OnMain<void>([this] {
                    if (FLatestSoftVerInfo)
                        THasNewSoftVersionPromptForm::Execute(FLatestSoftVerInfo);
                    if (FNews)
                        TNewsForm::Execute(FNews);
                });
                return;
            }
            if (!SleepUnlessTerminated(FShowRetryIntervalMs))
                return;
        }
    } catch (const EAbort&) {
        // Asked to end while waiting for the main thread.
    } catch (...) {
        qCWarning(lcExchange) << "The news check ended:" << ExceptionMessage(std::current_exception());
    }
}

void TqxCheckNewsThread::Ping()
{
    const QString url = OnMain<QString>([this] { return FNewsListener.GetInstStatURL(); });
    if (url.isEmpty())
        return;
    const QString reply = TInternetUtils::TryGetHttpURL(url, [this] { return Aborted(); });
    if (Aborted())
        return;
    const QString name = OnMain<QString>([this] { return FNewsListener.GetInstStatURLFileName(); });
    // An empty name must be ruled out first, since contains() is true for an empty string and any
    // reply would count as success.
    if (!name.isEmpty() && reply.contains(name, Qt::CaseInsensitive))
        OnMain<void>([this] { FNewsListener.MarkInstStatSuccess(); });
}

void TqxCheckNewsThread::FetchNews(const QString& ANewsInfoURL)
{
    try {
        std::unique_ptr<TqxIniFile> local = NewsIni();
        if (!local)
            return;
        TqxIniFile index(QString{});
        // The two-character Windows line end comes first in the pattern, so it makes one break and
        // not two.
        index.SetStrings(TInternetUtils::GetHttpURL(ANewsInfoURL, [this] {
                             return Aborted();
                         }).split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
        const int latest = index.ReadInteger(General, QStringLiteral("LatestNewsID"), -1);
        // With 7 stored, an index naming 7 or less ends here and 8 goes on; a missing or
        // non-positive id in the index also ends here.
        if (latest <= 0 || local->ReadInteger(General, LatestRemoteNewsID, -1) >= latest)
            return;
        const QString file = TqxNewsUtils::GetNewsFile(latest);
        if (!QFileInfo::exists(file)) {
            TInternetUtils::DownloadFile(index.ReadString(General, QStringLiteral("LatestNewsURL")), file,
                                         [this] { return Aborted(); });
            const TqxNewsEntryPtr entry = TqxNewsEntry::LoadFromFile(file);
            const QString section = QString::number(latest);
            local->WriteInteger(section, StartDateKey, Day(entry->StartDate));
            local->WriteInteger(section, EndDateKey, Day(entry->EndDate));
        }
        // Written last: if the download throws, the old id stays and a later fetch tries the same
        // entry again.
        local->WriteInteger(General, LatestRemoteNewsID, latest);
    } catch (const Exception& e) {
        qCWarning(lcExchange) << "No news this time:" << ANewsInfoURL << e.Message();
    }
}

// ---- the centre

TqxNewsCenter& TqxNewsCenter::Sole() { return *Sole(true); }

TqxNewsCenter* TqxNewsCenter::Sole(bool ACreate)
{
    return TqxSoleSlot<TqxNewsCenter>::Get(ACreate, [] { return new TqxNewsCenter; });
}

void TqxNewsCenter::FreeSole() { TqxSoleSlot<TqxNewsCenter>::Free(); }

TqxNewsCenter::~TqxNewsCenter()
{
    // The thread stops at its next look: a transfer is stopped within its poll, a wait for the main thread or
    // between two looks at once. Freeing then waits for it to leave.
    if (FCheckThread) {
        // Done in the body, while the listener the thread refers to still exists; members are
        // destroyed afterwards.
        FCheckThread->Terminate();
        TqxThread::WaitAndFree(FCheckThread, EndTimeoutMs);
    }
}

void TqxNewsCenter::Init(TListenerFactory AListenerFactory)
{
    // A second call frees the earlier listener, to which a started thread holds a reference, so
    // Init belongs before Start.
    FNewsListener = AListenerFactory ? AListenerFactory() : nullptr;
}

void TqxNewsCenter::Start()
{
    if (FStarted || !FNewsListener)
        return;
    FStarted = true;
    FCheckThread = std::make_unique<TqxCheckNewsThread>(*this, *FNewsListener, FShowRetryIntervalMs);
    FCheckThread->Start();
    // Set after the start, because QThread ignores a priority set on a thread that is not running.
    FCheckThread->setPriority(QThread::LowestPriority);
}

bool TqxNewsCenter::AppIsFreeware() { return FNewsListener && FNewsListener->AppIsFreeware(); }

TqxNewsCenter::TNewsContext TqxNewsCenter::Context()
{
    TNewsContext context;
    context.AppIsFreeware = AppIsFreeware();
    // The installed edition's market is that of its own news address.
    context.ChineseMarket = FNewsListener && IsChineseURL(FNewsListener->GetNewsInfoURL());
    context.ExeName = TqxNewsUtils::GetRunningExeNameOnly();
    const TqxVersionInfo version;
    context.MajorVer = version.FileMajorVer();
    context.MinorVer = version.FileMinorVer();
    context.Today = Day(Date());
    return context;
}

TqxNewsEntryPtr TqxNewsCenter::CheckNews() { return CheckNews(Context()); }

// Goes through the sections named by a number and returns the first entry that fits. Entries not
// yet begun or without dates in the ini file stay; expired or unsuitable ones are removed on the
// way. On day 45010, an entry that starts on 45020 waits, and one that ended on 45005 is deleted.
TqxNewsEntryPtr TqxNewsCenter::CheckNews(const TNewsContext& AContext)
{
    try {
        std::unique_ptr<TqxIniFile> ini = NewsIni();
        if (!ini)
            return nullptr;
        const int nullDay = Day(TDateUtils::NullDateTime);
        for (const QString& section : ini->ReadSections()) {
            bool isID = false;
            const int id = section.toInt(&isID);
            if (!isID)
                continue;
            const int start = ini->ReadInteger(section, StartDateKey, nullDay);
            const int end = ini->ReadInteger(section, EndDateKey, nullDay);
            if (start == nullDay || end == nullDay || AContext.Today < start)
                continue;
            // An entry whose dates are still null after loading is refused by MatchesProgram and
            // so deleted as well.
            const TqxNewsEntryPtr entry = TqxNewsEntry::LoadFromFile(TqxNewsUtils::GetNewsFile(id));
            if (AContext.Today <= end && MatchesProgram(*entry, AContext))
                return entry;
            MarkRead(id);
        }
    } catch (const Exception& e) {
        qCWarning(lcExchange) << "No news entry chosen:" << e.Message();
    }
    return nullptr;
}

void TqxNewsCenter::MarkNewsAsReaded(const TqxNewsEntryPtr& ANews)
{
    if (!ANews)
        return;
    try {
        MarkRead(ANews->ID);
    } catch (const Exception& e) {
        qCWarning(lcExchange) << "The news entry" << ANews->ID << "was not marked read:" << e.Message();
    }
}

bool TqxNewsCenter::IsChineseURL(const QString& AURL)
{
    const QString domain = TInternetUtils::ExtractDomainNameFromURL(AURL).toLower();
    for (const char* mark : {"cn.", ".cn", "/chs", "lunqiro"})
        if (domain.contains(QLatin1String(mark)))
            return true;
    return false;
}

bool TqxNewsCenter::MatchesProgram(const TqxNewsEntry& ANews, const TNewsContext& AContext)
{
    // The market is compared for paid programs; freeware takes news of either market.
    if (!AContext.AppIsFreeware && IsChineseURL(ANews.URL) != AContext.ChineseMarket)
        return false;
    if (AContext.AppIsFreeware ? ANews.ExcludeAllFreeProducts : ANews.ExcludeAllTollProducts)
        return false;
    // A paid program skips a promotion that names it or names no product. The added comma closes
    // the last item: "Foo,Bar" becomes "Foo,Bar,", which holds "Bar,".
    if (!AContext.AppIsFreeware && ANews.NewsKind == TqxNewsEntry::nkSalesPromotion &&
        (ANews.RelatedProducts.isEmpty() || (ANews.RelatedProducts + ',').contains(AContext.ExeName + ',')))
        return false;
    if (ExcludedByName(ANews.ExcludeProducts, AContext.ExeName))
        return false;
    if (ExcludedByVersion(ANews.MaxAppVer, AContext.MajorVer, AContext.MinorVer))
        return false;
    if (IsNull(ANews.StartDate) || IsNull(ANews.EndDate))
        return false;
    return Day(ANews.StartDate) <= AContext.Today && AContext.Today <= Day(ANews.EndDate);
}
