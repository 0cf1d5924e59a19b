#pragma once
// The local app profile of the synchronisation with its queued string sender: messages to remote profiles are
// delivered one at a time in the order they were queued, each tried again every second until it arrives, on a
// thread of their own, so the caller never waits for the network.

#include "qxAppTethering.h"
#include "qxThread.h"
#include "qxThreadedQueue.h"

#include <QList>
#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

// One queued message: the receiver, the message name and its text.
struct TSendStringInfo {
    TTetheringProfileInfo Profile;
    QString Desc;
    QString Str;

    bool operator==(const TSendStringInfo&) const = default;
};

class TqxTetheringAppProfile;

// The sender: the only consumer of its queue (depth 10, growing by 10 when full, no time-outs); producers are
// the main thread. Owned by its profile, which outlives it.
class TSendStringThread : public TqxThread {
public:
    explicit TSendStringThread(TqxTetheringAppProfile* AProfile);
    // Shuts down, waits for the thread, then frees the queue.
    ~TSendStringThread() override;

    void Enqueue(const TTetheringProfileInfo& AProfile, const QString& ADescription, const QString& AString);
    void ClearQueue();
    // Terminates the thread and shuts the queue down: nothing more is taken or sent.
    void ShutDown();
    void Terminate() override;

    // True once every queued message was handled (the thread waits for the next one) within ATimeout.
    bool WaitForIdle(std::uint32_t ATimeout);
    // The messages that were queued but never delivered; meaningful once the thread has ended.
    QList<TSendStringInfo> Undelivered() const;

protected:
    void Execute() override;

private:
    bool TrySend(const TSendStringInfo& AInfo);
    void Pause(std::uint32_t AMilliseconds);
    void ItemsDone(int ACount);

    TqxThreadedQueue<TSendStringInfo> FInfos{10, true, INFINITE, INFINITE};
    TqxTetheringAppProfile* FProfile;

    mutable std::mutex FStateLock;
    std::condition_variable FStateChanged;
    // Messages queued and not yet handled (delivered, dropped or given up), the one being sent included.
    int FPending = 0;
    bool FCurrentUnsent = false;
    bool FExecuteEnded = false;
    TSendStringInfo FCurrent;
    QList<TSendStringInfo> FDropped;
};

class TqxTetheringAppProfile : public TTetheringAppProfile {
public:
    // Told of messages that were queued but will never be sent; called on the thread that ends their sender.
    using TUndeliveredHandler = std::function<void(const QList<TSendStringInfo>&)>;

    explicit TqxTetheringAppProfile(TTetheringManager* AManager = nullptr);
    ~TqxTetheringAppProfile() override;

    // Queues the message for the remote profile, on the current sender or a new one. With ACancelUnfinished the
    // current sender is abandoned first: it stops, its queued messages are dropped, and it is freed in the
    // background. Always true: delivery is not reported.
    bool SendStringAsync(const TTetheringProfileInfo& AProfile, const QString& ADescription, const QString& AString,
                         bool ACancelUnfinished);
    // Abandons the current sender: it stops, its queued messages are dropped (handed to the undelivered handler),
    // and it is freed in the background, so the caller never waits for a send that is under way.
    void CancelUnfinished();
    // Gives the sender up to 10 s to deliver what is queued, then shuts it down and frees it.
    void TerminateSendingStringThread();

    void SetUndeliveredHandler(TUndeliveredHandler AHandler);

    // Connecting to and disconnecting from one remote profile are serialised; one that cannot take its turn within
    // 200 ms gives up (a connect then fails).
    bool Connect(const TTetheringProfileInfo& ARemote) override;
    bool Disconnect(const TTetheringProfileInfo& ARemote) override;

    // The message as it travels: its text as UTF-8, its name when the text is empty. False when not delivered.
    bool SendString(const TSendStringInfo& AInfo);

protected:
    void ManagerChanging() override;

private:
    friend class TSendStringThread;

    std::timed_mutex& ConnectLock(const TTetheringProfileInfo& ARemote);
    void ReportUndelivered(const QList<TSendStringInfo>& AInfos);

    std::unique_ptr<TSendStringThread> FSendStringThread;
    // Threads that free abandoned senders.
    std::unique_ptr<TqxThreadObjList> FThreadObjList;
    std::mutex FConnectLocksLock;
    std::map<QString, std::unique_ptr<std::timed_mutex>> FConnectLocks;
    std::mutex FHandlerLock;
    TUndeliveredHandler FUndeliveredHandler;
};

namespace TqxTetherUtils {

// The text of a received resource. A stream is read as UTF-8 and the resource becomes a string resource holding
// that text, so several handlers can read the same resource.
QString GetResourceStringValue(TRemoteResource& AResource);

}  // namespace TqxTetherUtils
