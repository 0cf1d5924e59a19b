#include "qxThread.h"

#include "PlatformLog.h"
#include "qxException.h"
#include "qxForms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The work threads hand to the main thread, under a standard-library mutex; the main thread is woken by its
// TqxWakeUp, made on the main thread the first time the main thread comes here (a thread's start, a queued call of
// its own) or, when a thread queues first, at a posted event that carries nothing.
class TMainThreadQueue {
public:
    static TMainThreadQueue& Sole()
    {
        static TMainThreadQueue queue;
        return queue;
    }

    void Add(std::function<void()> AProc)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FCalls.push_back(std::move(AProc));
        if (FWakePending)
            return;
        if (!FWake && TqxThread::IsMainThread())
            FWake = new TqxWakeUp([] { Sole().RunPending(); });
        if (FWake) {
            FWakePending = true;
            FWake->Wake();
        } else if (QObject* dispatcher = Dispatcher()) {
            FWakePending = true;
            QCoreApplication::postEvent(dispatcher, new QEvent(QEvent::User));
        }
    }

    // On the main thread: makes its waker now, so later hand-overs need no posted event.
    void Prepare()
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (!FWake && TqxThread::IsMainThread())
            FWake = new TqxWakeUp([] { Sole().RunPending(); });
    }

    void RunPending()
    {
        Prepare();
        {
            std::lock_guard<std::mutex> lock(FLock);
            FWakePending = false;
        }
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard<std::mutex> lock(FLock);
                if (FCalls.empty())
                    return;
                call = std::move(FCalls.front());
                FCalls.pop_front();
            }
            call();
        }
    }

private:
    class TDispatcher : public QObject {
    public:
        bool event(QEvent* AEvent) override
        {
            if (AEvent->type() != QEvent::User)
                return QObject::event(AEvent);
            TMainThreadQueue::Sole().RunPending();
            return true;
        }
    };

    // Under FLock. Made on the asking thread and handed to the application's thread; kept to the end.
    QObject* Dispatcher()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            qCWarning(lcPlatform) << "Work for the main thread waits: there is no application object yet";
            return nullptr;
        }
        if (!FDispatcher) {
            FDispatcher = new TDispatcher;
            FDispatcher->moveToThread(app->thread());
        }
        return FDispatcher;
    }

    std::mutex FLock;
    std::deque<std::function<void()>> FCalls;
    bool FWakePending = false;
    // Both live to the end of the program; the application object outlives every use.
    TqxWakeUp* FWake = nullptr;
    QObject* FDispatcher = nullptr;
};

std::uint32_t ShareOf(std::uint32_t ATimeout, std::size_t ACount)
{
    if (ATimeout == INFINITE || ACount <= 1)
        return ATimeout;
    return std::uint32_t(ATimeout / ACount);
}

}  // namespace

TqxWakeUp::TqxWakeUp(std::function<void()> AOnWake)
    : FFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), FOnWake(std::move(AOnWake))
{
    if (FFd < 0)
        throw EInOutError(QStringLiteral("No event descriptor: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    FNotifier = std::make_unique<QSocketNotifier>(FFd, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] {
        eventfd_t count = 0;
        ::eventfd_read(FFd, &count);
        FOnWake();
    });
}

TqxWakeUp::~TqxWakeUp()
{
    FNotifier.reset();
    ::close(FFd);
}

void TqxWakeUp::Wake() { ::eventfd_write(FFd, 1); }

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
    TMainThreadQueue::Sole().Prepare();
    FStarted = true;
    start();
}

struct TqxThread::TSyncCall {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Started = false;
    bool Done = false;
    bool Cancelled = false;
    std::exception_ptr Error;
};

void TqxThread::Terminate()
{
    FTerminated = true;
    requestInterruption();
    FTerminateEvent.SetEvent();
    std::lock_guard<std::mutex> lock(FSyncLock);
    if (FSyncCall) {
        // Only work that has not begun is given up; work under way on the main thread is waited for.
        std::lock_guard<std::mutex> callLock(FSyncCall->Lock);
        if (!FSyncCall->Started)
            FSyncCall->Cancelled = true;
        FSyncCall->Changed.notify_all();
    }
}

bool TqxThread::Terminated() const { return FTerminated; }

bool TqxThread::WaitFor(std::uint32_t ATimeout) const
{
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

void TqxThread::Queue(std::function<void()> AProc)
{
    TMainThreadQueue::Sole().Add([proc = std::move(AProc)] { Application::Guarded(proc); });
}

void TqxThread::CheckSynchronize()
{
    if (IsMainThread())
        TMainThreadQueue::Sole().RunPending();
}

bool TqxThread::IsMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool TqxThread::Synchronize(std::function<void()> AProc)
{
    if (IsMainThread()) {
        AProc();
        return true;
    }
    auto call = std::make_shared<TSyncCall>();
    {
        std::lock_guard<std::mutex> lock(FSyncLock);
        if (Terminated())
            return false;
        FSyncCall = call;
    }
    TMainThreadQueue::Sole().Add([call, proc = std::move(AProc)] {
        {
            std::lock_guard<std::mutex> lock(call->Lock);
            if (call->Cancelled)
                return;
            call->Started = true;
        }
        std::exception_ptr error;
        try {
            proc();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(call->Lock);
        call->Error = error;
        call->Done = true;
        call->Changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(call->Lock);
    call->Changed.wait(lock, [&] { return call->Done || call->Cancelled; });
    const bool done = call->Done;
    const std::exception_ptr error = call->Error;
    lock.unlock();
    {
        std::lock_guard<std::mutex> syncLock(FSyncLock);
        FSyncCall.reset();
    }
    if (error)
        std::rethrow_exception(error);
    return done;
}

bool TqxThread::SleepUnlessTerminated(std::uint32_t AMilliseconds) const
{
    return FTerminateEvent.WaitFor(AMilliseconds) != TWaitResult::wrSignaled;
}

void TqxThread::DoTerminate() { FEvent.SetEvent(); }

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
    // Qt's join is invisible to ThreadSanitizer; the finish event, set last in the thread, orders its end before
    // the destruction that follows.
    FEvent.WaitFor(0);
}

void TqxThread::run()
{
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
    DoTerminate();
}

void TqxThread::PrepareWaitOnDestroy(std::uint32_t ATimeout)
{
    FWaitFinishTimeout = ATimeout;
    FWaitOnDestroy = true;
}

TqxAnonymousThread::TqxAnonymousThread(std::function<void()> AThreadProc) : FProc(std::move(AThreadProc)) {}

TqxAnonymousThread::~TqxAnonymousThread() { EndThread(); }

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

void TqxThreadObjList::Extract(TqxThread* AThread)
{
    std::lock_guard<std::recursive_mutex> lock(FLock);
    FList.erase(std::remove(FList.begin(), FList.end(), AThread), FList.end());
}
