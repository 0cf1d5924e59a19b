/*
 * Sends text messages to remote profiles in the background, one at a time. SendStringAsync starts
 * a TSendStringThread on demand and queues the message; Execute takes it and calls back into the
 * profile's Connect, SendString and Disconnect until it is delivered or the thread is stopped.
 * FStateLock guards the pending count, the current message and the dropped ones, from which
 * Undelivered builds the list for the handler. TerminateSendingStringThread waits for delivery
 * first, CancelUnfinished does not. FSendStringThread itself has no lock, so calls that start or
 * stop the sender must not overlap.
 */
#include "qxTetheringAppProfile.h"

#include "ExchangeLog.h"
#include "qxException.h"

namespace {

constexpr std::uint32_t RetryPauseMs = 1000;
constexpr std::uint32_t SenderFinishTimeoutMs = 10000;
constexpr std::uint32_t ConnectLockTimeoutMs = 200;

}  // namespace

TSendStringThread::TSendStringThread(TqxTetheringAppProfile* AProfile) : FProfile(AProfile) {}

TSendStringThread::~TSendStringThread()
{
    ShutDown();
    EndThread();
}

void TSendStringThread::Enqueue(const TTetheringProfileInfo& AProfile, const QString& ADescription,
                                const QString& AString)
{
    TSendStringInfo info{AProfile, ADescription, AString};
    std::lock_guard<std::mutex> lock(FStateLock);
    if (FInfos.ShutDown()) {
        FDropped.append(info);
        return;
    }
    // Counted before the push and under the lock ItemsDone also takes, so the sender cannot count
    // a message off before it was counted in.
    ++FPending;
    FInfos.PushItem(std::move(info));
}

void TSendStringThread::ClearQueue()
{
    // The queued messages move to FDropped, to be reported later. The inner block gives the lock
    // back before ItemsDone takes it again, as std::mutex is not recursive.
    const std::vector<TSendStringInfo> dropped = FInfos.Clear();
    {
        std::lock_guard<std::mutex> lock(FStateLock);
        for (const TSendStringInfo& info : dropped)
            FDropped.append(info);
    }
    ItemsDone(int(dropped.size()));
}

void TSendStringThread::ShutDown()
{
    Terminate();
    FInfos.DoShutDown();
    // Nothing more is taken from a queue that is shut down.
    ClearQueue();
}

void TSendStringThread::Terminate()
{
    TqxThread::Terminate();
    // Taking the lock between setting the flag and notifying keeps a waiter from testing the old
    // flag and then sleeping through the wake-up.
    std::lock_guard<std::mutex> lock(FStateLock);
    FStateChanged.notify_all();
}

bool TSendStringThread::WaitForIdle(std::uint32_t ATimeout)
{
    std::unique_lock<std::mutex> lock(FStateLock);
    // A message counts as pending until it was sent, not just until it was taken from the queue.
    // FExecuteEnded frees the waiter when the thread ended with messages left over.
    return TWaitDeadline(ATimeout).Wait(FStateChanged, lock, [this] { return FPending <= 0 || FExecuteEnded; });
}

QList<TSendStringInfo> TSendStringThread::Undelivered() const
{
    std::lock_guard<std::mutex> lock(FStateLock);
    QList<TSendStringInfo> lost = FDropped;
    // The current message was taken before the others were dropped, so it goes in front. The list
    // is final once Execute has ended.
    if (FCurrentUnsent)
        lost.prepend(FCurrent);
    return lost;
}

void TSendStringThread::Execute()
{
    while (!Terminated() && !FInfos.ShutDown()) {
        TSendStringInfo info;
        if (FInfos.PopItem(info) != TWaitResult::wrSignaled || FInfos.ShutDown())
            break;
        {
            std::lock_guard<std::mutex> lock(FStateLock);
            FCurrent = info;
            FCurrentUnsent = true;
        }
        bool sent = false;
        // One message is retried until it is sent or the sender stops, so a later one cannot
        // overtake it, and an unreachable receiver holds up the messages behind it.
        for (;;) {
            sent = TrySend(info);
            if (sent || Terminated() || FInfos.ShutDown())
                break;
            try {
                if (FProfile->IsConnected(info.Profile))
                    FProfile->Disconnect(info.Profile);
            } catch (...) {
                // A broken connection may fail to close; the next try connects anew.
                qCWarning(lcExchange) << "A broken tethering connection did not close:"
                                      << ExceptionMessage(std::current_exception());
            }
            if (Terminated())
                break;
            Pause(RetryPauseMs);
        }
        if (!sent)
            break;  // terminated or shut down: the message stays undelivered
        {
            std::lock_guard<std::mutex> lock(FStateLock);
            FCurrentUnsent = false;
        }
        ItemsDone(1);
    }
    std::lock_guard<std::mutex> lock(FStateLock);
    FExecuteEnded = true;
    FStateChanged.notify_all();
}

bool TSendStringThread::TrySend(const TSendStringInfo& AInfo)
{
    try {
        if (FProfile->IsConnected(AInfo.Profile))
            return FProfile->SendString(AInfo);
        if (FProfile->Connect(AInfo.Profile) && !Terminated() && FProfile->IsConnected(AInfo.Profile))
            return FProfile->SendString(AInfo);
    } catch (...) {
        // A failed connect counts as a failed send: tried again after the pause.
        qCWarning(lcExchange) << "A message could not be sent, trying again:"
                              << ExceptionMessage(std::current_exception());
    }
    return false;
}

void TSendStringThread::Pause(std::uint32_t AMilliseconds)
{
    std::unique_lock<std::mutex> lock(FStateLock);
    TWaitDeadline(AMilliseconds).Wait(FStateChanged, lock, [this] { return Terminated() || FInfos.ShutDown(); });
}

void TSendStringThread::ItemsDone(int ACount)
{
    if (ACount <= 0)
        return;
    std::lock_guard<std::mutex> lock(FStateLock);
    FPending -= ACount;
    FStateChanged.notify_all();
}

TqxTetheringAppProfile::TqxTetheringAppProfile(TTetheringManager* AManager)
    : TTetheringAppProfile(AManager), FThreadObjList(std::make_unique<TqxThreadObjList>())
{
}

TqxTetheringAppProfile::~TqxTetheringAppProfile()
{
    TerminateSendingStringThread();
    // Waits for the abandoned senders, which still use this profile.
    FThreadObjList.reset();
}

bool TqxTetheringAppProfile::SendStringAsync(const TTetheringProfileInfo& AProfile, const QString& ADescription,
                                             const QString& AString, bool ACancelUnfinished)
{
    // Stopped first, so none of the old sender's messages can follow the new one.
    if (ACancelUnfinished)
        CancelUnfinished();
    if (!FSendStringThread) {
        FSendStringThread = std::make_unique<TSendStringThread>(this);
        FSendStringThread->Start();
    }
    FSendStringThread->Enqueue(AProfile, ADescription, AString);
    return true;
}

void TqxTetheringAppProfile::CancelUnfinished()
{
    if (!FSendStringThread)
        return;
    TSendStringThread* abandoned = FSendStringThread.release();
    abandoned->ShutDown();
    // The wait happens on a helper thread so the caller is not held up; that thread takes
    // ownership of the raw pointer first, and the handler later runs on it.
    FThreadObjList
        ->CreateAnonymousThread([this, abandoned] {
            std::unique_ptr<TSendStringThread> sender(abandoned);
            sender->WaitFor(INFINITE);
            const QList<TSendStringInfo> lost = sender->Undelivered();
            sender.reset();
            ReportUndelivered(lost);
        })
        ->Start();
}

void TqxTetheringAppProfile::TerminateSendingStringThread()
{
    if (!FSendStringThread)
        return;
    std::unique_ptr<TSendStringThread> sender = std::move(FSendStringThread);
    // Time to deliver what is queued; an idle sender is stopped at once.
    sender->WaitForIdle(SenderFinishTimeoutMs);
    // Whatever ten seconds did not deliver moves to the undelivered list here. The handler runs on
    // the calling thread, after the sender is freed.
    sender->ShutDown();
    sender->WaitFor(INFINITE);
    const QList<TSendStringInfo> lost = sender->Undelivered();
    sender.reset();
    ReportUndelivered(lost);
}

void TqxTetheringAppProfile::SetUndeliveredHandler(TUndeliveredHandler AHandler)
{
    std::lock_guard<std::mutex> lock(FHandlerLock);
    FUndeliveredHandler = std::move(AHandler);
}

bool TqxTetheringAppProfile::Connect(const TTetheringProfileInfo& ARemote)
{
    // One connect or disconnect per remote runs at a time. A turn not obtained within 200 ms gives
    // false, which TrySend treats as a failed try.
    std::unique_lock<std::timed_mutex> turn(ConnectLock(ARemote), std::defer_lock);
    return TWaitDeadline(ConnectLockTimeoutMs).Lock(turn) && TTetheringAppProfile::Connect(ARemote);
}

bool TqxTetheringAppProfile::Disconnect(const TTetheringProfileInfo& ARemote)
{
    std::unique_lock<std::timed_mutex> turn(ConnectLock(ARemote), std::defer_lock);
    return TWaitDeadline(ConnectLockTimeoutMs).Lock(turn) && TTetheringAppProfile::Disconnect(ARemote);
}

bool TqxTetheringAppProfile::SendString(const TSendStringInfo& AInfo)
{
    try {
        // An empty string is replaced by the description, so Desc "ping" with no text sends "ping"
        // as its content.
        const QByteArray stream = (AInfo.Str.isEmpty() ? AInfo.Desc : AInfo.Str).toUtf8();
        return SendStream(AInfo.Profile, AInfo.Desc, stream);
    } catch (...) {
        qCWarning(lcExchange) << "The message" << AInfo.Desc
                              << "was not sent:" << ExceptionMessage(std::current_exception());
        return false;
    }
}

void TqxTetheringAppProfile::ManagerChanging() { TerminateSendingStringThread(); }

std::timed_mutex& TqxTetheringAppProfile::ConnectLock(const TTetheringProfileInfo& ARemote)
{
    std::lock_guard<std::mutex> lock(FConnectLocksLock);
    // The map holds pointers, so the returned reference stays good when the map grows; nothing
    // here removes an entry.
    std::unique_ptr<std::timed_mutex>& m = FConnectLocks[ARemote.ManagerIdentifier + ARemote.ProfileIdentifier];
    if (!m)
        m = std::make_unique<std::timed_mutex>();
    return *m;
}

void TqxTetheringAppProfile::ReportUndelivered(const QList<TSendStringInfo>& AInfos)
{
    if (AInfos.isEmpty())
        return;
    TUndeliveredHandler handler;
    {
        std::lock_guard<std::mutex> lock(FHandlerLock);
        // Copied under the lock but called outside it, so the handler may itself call
        // SetUndeliveredHandler without a deadlock.
        handler = FUndeliveredHandler;
    }
    if (handler)
        handler(AInfos);
}

namespace TqxTetherUtils {

QString GetResourceStringValue(TRemoteResource& AResource)
{
    if (AResource.ResType == TRemoteResourceType::rrtStream) {
        // Converted once and in place: the bytes are cleared and the type changes to string, so a
        // second call returns the stored text.
        AResource.StringValue = QString::fromUtf8(AResource.StreamValue);
        AResource.StreamValue = QByteArray();
        AResource.ResType = TRemoteResourceType::rrtString;
    }
    return AResource.StringValue;
}

}  // namespace TqxTetherUtils
