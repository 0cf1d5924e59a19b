#pragma once
// Threads whose end can be waited for, and the locked list that owns such threads and frees them together.
//
// A TqxThread is made suspended and runs once Start() is called. Its finish event is set as soon as Execute
// returns, so a waiter never depends on anything that runs after the work (in particular nothing handed to the
// main thread). An exception that escapes Execute ends the thread quietly and stays readable as FatalException().
//
// Freeing a thread waits for it: with the wait-on-destroy flag (WaitAndFree, or a free by its list) it first gets
// WaitFinishTimeout to end by itself; then it is asked to terminate and waited for until it stops. A thread is never
// freed from its own Execute. A subclass whose Execute uses the subclass's own members calls EndThread() first in
// its destructor, so the work has stopped before those members go.
//
// Work that must run on the main thread (settings, windows, handlers of the program) is handed over with Queue
// (no waiting) or Synchronize (waits, and gives up when the thread is asked to terminate). Both run at the main
// thread's next turn of its event loop, in the order handed over; CheckSynchronize runs them at once.

#include "qxSyncObjs.h"

#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QSocketNotifier;
class TqxThreadObjList;

// Wakes the event loop of the thread that made it, from any thread, and carries nothing: the work itself goes
// through a lock of the owner. An eventfd watched by a socket notifier of that thread, so no Qt object crosses
// threads (ThreadSanitizer sees the write and the read, not Qt's own hand-overs). Made and freed in its thread;
// whoever wakes it keeps it alive meanwhile (under the owner's lock).
class TqxWakeUp {
public:
    explicit TqxWakeUp(std::function<void()> AOnWake);
    ~TqxWakeUp();
    TqxWakeUp(const TqxWakeUp&) = delete;
    TqxWakeUp& operator=(const TqxWakeUp&) = delete;

    void Wake();

private:
    int FFd;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::function<void()> FOnWake;
};

class TqxThread : public QThread {
public:
    TqxThread();
    ~TqxThread() override;

    void Start();
    // Asks the thread to end; Execute looks at Terminated() and leaves when it can. Subclasses that wait on
    // something of their own wake it here too.
    virtual void Terminate();
    bool Terminated() const;

    // True when the thread was never started, has finished, or finishes within ATimeout milliseconds.
    bool WaitFor(std::uint32_t ATimeout = INFINITE) const;

    std::uint32_t WaitFinishTimeout() const { return FWaitFinishTimeout; }
    void SetWaitFinishTimeout(std::uint32_t AValue) { FWaitFinishTimeout = AValue; }

    // The message of the exception that ended Execute; empty when it ended normally.
    QString FatalException() const;

    // Frees the thread after giving it ATimeout to end by itself; the pointer is then empty. Nothing when empty.
    template <class T>
    static void WaitAndFree(std::unique_ptr<T>& AThread, std::uint32_t ATimeout)
    {
        if (AThread)
            AThread->PrepareWaitOnDestroy(ATimeout);
        AThread.reset();
    }
    template <class T>
    static void WaitAndFree(T*& AThread, std::uint32_t ATimeout)
    {
        if (AThread)
            AThread->PrepareWaitOnDestroy(ATimeout);
        delete AThread;
        AThread = nullptr;
    }

    // A suspended thread that runs AThreadProc once; an exception it raises is swallowed.
    static std::unique_ptr<TqxThread> CreateAnonymousThread(std::function<void()> AThreadProc);

    // Runs AProc on the main thread without waiting for it, through Application::Guarded. From any thread; on the
    // main thread it waits for the next turn of the event loop too.
    static void Queue(std::function<void()> AProc);
    // Runs the work handed to the main thread so far. Main thread only (the owner of a thread drains what the
    // thread queued before freeing what that work uses).
    static void CheckSynchronize();
    static bool IsMainThread();

    // Runs AProc on the main thread and waits for it; what it raises is raised again here. False when the thread
    // is asked to terminate before AProc began: it then never runs (once begun it is waited for, so AProc must not
    // wait for this thread). Called on the main thread, AProc runs at once.
    bool Synchronize(std::function<void()> AProc);

protected:
    virtual void Execute() = 0;
    // Waits AMilliseconds, ending early when the thread is asked to terminate; false then.
    bool SleepUnlessTerminated(std::uint32_t AMilliseconds) const;
    // Runs in the thread after Execute: sets the finish event.
    virtual void DoTerminate();
    // The wait of freeing, done once; the destructor calls it too.
    void EndThread();

private:
    friend class TqxThreadObjList;

    void run() final;
    void PrepareWaitOnDestroy(std::uint32_t ATimeout);

    struct TSyncCall;

    TSimpleEvent FEvent;
    TSimpleEvent FTerminateEvent;
    std::mutex FSyncLock;
    std::shared_ptr<TSyncCall> FSyncCall;  // the Synchronize call under way, cancelled by Terminate
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FTerminated{false};
    bool FWaitOnDestroy = false;
    bool FEnded = false;
    std::atomic<TqxThreadObjList*> FThreadObjList{nullptr};
    std::uint32_t FWaitFinishTimeout = 2000;
    mutable std::mutex FFatalLock;
    QString FFatalException;
};

// Runs one procedure; the thread that CreateAnonymousThread makes.
class TqxAnonymousThread : public TqxThread {
public:
    explicit TqxAnonymousThread(std::function<void()> AThreadProc);
    ~TqxAnonymousThread() override;

protected:
    void Execute() override;

private:
    std::function<void()> FProc;
};

// Owns threads and frees them together; every operation holds the list's lock. A thread freed elsewhere leaves
// its list by itself. The list must not be freed from one of its own threads.
class TqxThreadObjList {
public:
    TqxThreadObjList() = default;
    // Frees every thread it owns, last first, each with WaitFinishTimeout divided among them to end by itself.
    ~TqxThreadObjList();
    TqxThreadObjList(const TqxThreadObjList&) = delete;
    TqxThreadObjList& operator=(const TqxThreadObjList&) = delete;

    // Takes the thread (out of any other list) and keeps it; the thread, for the caller to start.
    TqxThread* Add(std::unique_ptr<TqxThread> AThread);
    // Takes the thread out and frees it, giving it WaitFinishTimeout to end by itself; nothing when not ours.
    void Remove(TqxThread* AThread);
    // A suspended anonymous thread kept by the list; the caller starts it.
    TqxThread* CreateAnonymousThread(std::function<void()> AThreadProc);
    // Waits for each thread in turn, ATimeout shared among them; false as soon as one does not finish.
    bool WaitFor(std::uint32_t ATimeout);

    int Count() const;
    std::uint32_t WaitFinishTimeout() const { return FWaitFinishTimeout; }
    void SetWaitFinishTimeout(std::uint32_t AValue) { FWaitFinishTimeout = AValue; }

private:
    friend class TqxThread;
    // A thread that is being freed leaves the list without being freed again.
    void Extract(TqxThread* AThread);

    std::vector<TqxThread*> FList;
    mutable std::recursive_mutex FLock;
    std::uint32_t FWaitFinishTimeout = 2000;
};
