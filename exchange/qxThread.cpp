/*
 * Runs work on a QThread and keeps lists that own such threads. Execute does the work inside run,
 * which stores the text of an escaped exception and then sets the event WaitFor waits on. A thread
 * and its list point at each other, and the atomic FThreadObjList pointer decides who may free the
 * thread.
 */
#include "qxThread.h"

#include "qxException.h"

#include <algorithm>

namespace {

// Threads are waited for one after another, so the time is split: 10000 ms for 4 threads gives
// 2500 each. INFINITE is passed on whole, since dividing it would make it finite.
std::uint32_t ShareOf(std::uint32_t ATimeout, std::size_t ACount)
{
    if (ATimeout == INFINITE || ACount <= 1)
        return ATimeout;
    return std::uint32_t(ATimeout / ACount);
}

}  // namespace

TqxThread::TqxThread() = default;

TqxThread::~TqxThread()
{
    // Out of the list first, so the list neither frees it again nor waits on it while it goes.
    if (TqxThreadObjList* list = FThreadObjList.exchange(nullptr))
        list->Extract(this);
    EndThread();
}

void TqxThread::Start()
{
    // Set before start(), so WaitFor does not take a thread just launched for one never started.
    FStarted = true;
    start();
}

// Only asks: Execute has to look at Terminated() or the interruption request and return by itself.
void TqxThread::Terminate()
{
    FTerminated = true;
    requestInterruption();
}

bool TqxThread::Terminated() const
{
    return FTerminated;
}

bool TqxThread::WaitFor(std::uint32_t ATimeout) const
{
    // The event of a thread that never ran is not set by run, so waiting for it would use up the
    // whole time-out.
    if (!FStarted)
        return true;
    return FEvent.WaitFor(ATimeout) == TWaitResult::wrSignaled;
}

QString TqxThread::FatalException() const
{
    std::lock_guard<std::mutex> lock(FFatalLock);
    return FFatalException;
}

std::unique_ptr<TqxThread> TqxThread::CreateAnonymousThread(std::function<void()> AThreadProc)
{
    return std::make_unique<TqxAnonymousThread>(std::move(AThreadProc));
}

void TqxThread::DoTerminate()
{
    FEvent.SetEvent();
}

// FEnded lets a derived destructor call this first and the base destructor call it again. With
// FWaitOnDestroy the thread may finish by itself for a while before it is told to stop. The last
// wait() has no limit, so an Execute that never returns blocks the caller.
void TqxThread::EndThread()
{
    if (FEnded)
        return;
    FEnded = true;
    if (!FStarted)
        return;
    if (FWaitOnDestroy)
        WaitFor(FWaitFinishTimeout);
    Terminate();
    wait();
}

void TqxThread::run()
{
    // Exceptions are caught here because one that leaves a thread's function ends the program.
    QString fatal;
    try {
        Execute();
    } catch (const Exception& e) {
        fatal = e.Message().isEmpty() ? QStringLiteral("Exception") : e.Message();
    } catch (const std::exception& e) {
        fatal = QString::fromLocal8Bit(e.what());
    } catch (...) {
        fatal = QStringLiteral("Unknown exception");
    }
    if (!fatal.isEmpty()) {
        std::lock_guard<std::mutex> lock(FFatalLock);
        FFatalException = fatal;
    }
    // Comes after the text is stored, so whoever sees WaitFor succeed can already read
    // FatalException.
    DoTerminate();
}

void TqxThread::PrepareWaitOnDestroy(std::uint32_t ATimeout)
{
    FWaitFinishTimeout = ATimeout;
    FWaitOnDestroy = true;
}

TqxAnonymousThread::TqxAnonymousThread(std::function<void()> AThreadProc) : FProc(std::move(AThreadProc)) {}

TqxAnonymousThread::~TqxAnonymousThread()
{
    // Must happen here: FProc is destroyed right after this body, and Execute may still be running
    // it.
    EndThread();
}

void TqxAnonymousThread::Execute()
{
    if (FProc)
        FProc();
}

TqxThreadObjList::~TqxThreadObjList()
{
    // Freed outside the lock, so a thread that is still working can reach the list without waiting on it; a
    // thread added meanwhile is freed in the next round.
    for (;;) {
        std::vector<TqxThread*> threads;
        {
            std::lock_guard<std::recursive_mutex> lock(FLock);
            threads.swap(FList);
        }
        if (threads.empty())
            break;
        const std::uint32_t share = ShareOf(FWaitFinishTimeout, threads.size());
        for (auto it = threads.rbegin(); it != threads.rend(); ++it) {
            TqxThread* thread = *it;
            if (thread->FThreadObjList.exchange(nullptr) != this)
                continue;  // freed by its own code meanwhile, or taken by another list
            TqxThread::WaitAndFree(thread, share);
        }
    }
}

TqxThread* TqxThreadObjList::Add(std::unique_ptr<TqxThread> AThread)
{
    // The list owns the thread from here on; the pointer returned is only for use, not for
    // freeing.
    if (!AThread)
        return nullptr;
    TqxThread* thread = AThread.release();
    if (TqxThreadObjList* other = thread->FThreadObjList.exchange(nullptr); other && other != this)
        other->Extract(thread);
    std::lock_guard<std::recursive_mutex> lock(FLock);
    if (std::find(FList.begin(), FList.end(), thread) == FList.end())
        FList.push_back(thread);
    thread->FThreadObjList = this;
    return thread;
}

void TqxThreadObjList::Remove(TqxThread* AThread)
{
    {
        std::lock_guard<std::recursive_mutex> lock(FLock);
        const auto it = std::find(FList.begin(), FList.end(), AThread);
        if (it == FList.end())
            return;
        FList.erase(it);
    }
    // Freed only if the pointer still names this list; otherwise the thread's destructor or
    // another list has already claimed it. The lock is released by now, as the wait may be long.
    TqxThreadObjList* self = this;
    if (AThread->FThreadObjList.compare_exchange_strong(self, nullptr))
        TqxThread::WaitAndFree(AThread, FWaitFinishTimeout);
}

TqxThread* TqxThreadObjList::CreateAnonymousThread(std::function<void()> AThreadProc)
{
    return Add(TqxThread::CreateAnonymousThread(std::move(AThreadProc)));
}

bool TqxThreadObjList::WaitFor(std::uint32_t ATimeout)
{
    std::lock_guard<std::recursive_mutex> lock(FLock);
    // Shares are fixed beforehand: time one thread leaves unused is not given to the next. An
    // empty list answers true.
    const std::uint32_t share = ShareOf(ATimeout, FList.size());
    for (TqxThread* thread : FList)
        if (!thread->WaitFor(share))
            return false;
    return true;
}

int TqxThreadObjList::Count() const
{
    std::lock_guard<std::recursive_mutex> lock(FLock);
    return int(FList.size());
}

// Takes the thread off the list without freeing it; the callers here clear its FThreadObjList
// beforehand.
void TqxThreadObjList::Extract(TqxThread* AThread)
{
    std::lock_guard<std::recursive_mutex> lock(FLock);
    FList.erase(std::remove(FList.begin(), FList.end(), AThread), FList.end());
}
