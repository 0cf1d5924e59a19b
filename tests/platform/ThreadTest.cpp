/*
 * Checks a thread class and a list that owns such threads: starting, waiting, ending, errors, and
 * handing work to the main thread. The test bodies run on the main thread, so queued or
 * synchronised work gets its turn only when a test lets it. Gates and polling loops hold workers
 * at a known point, which makes time-outs and termination observable. Freed threads write their
 * ids into a log guarded by a mutex, from which the tests read the order of destruction.
 */
#include "qxException.h"
#include "qxThread.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs its work with itself as argument, and notes its id in a shared log when freed.
class TTestThread : public TqxThread {
public:
    using TWork = std::function<void(TTestThread&)>;
    // A caller that passes AFreed must pass ALock too, as the destructor locks it whenever there
    // is a log. Both must outlive the thread object.
    TTestThread(TWork AWork, int AId = 0, std::vector<int>* AFreed = nullptr, std::mutex* ALock = nullptr)
        : FWork(std::move(AWork)), FId(AId), FFreed(AFreed), FLock(ALock)
    {
    }
    ~TTestThread() override
    {
        // The thread has to end here, while FWork and the other members still exist, because
        // Execute may be using them. It also means that an id enters the log only after its work
        // is over.
        EndThread();
        if (FFreed) {
            std::lock_guard<std::mutex> lock(*FLock);
            FFreed->push_back(FId);
        }
    }

protected:
    void Execute() override { FWork(*this); }

private:
    TWork FWork;
    int FId;
    std::vector<int>* FFreed;
    std::mutex* FLock;
};

// A gate that work waits at until the test opens it.
class TGate {
public:
    // May be called once for each gate; a promise throws if its value is set again. Work that
    // arrives after the opening passes at once.
    void Open() { FOpen.set_value(); }
    void Pass() { FPassed.wait(); }

private:
    std::promise<void> FOpen;
    // Has to stay below FOpen: members are initialised in order of declaration, and this one takes
    // its future from that promise.
    std::shared_future<void> FPassed = FOpen.get_future().share();
};

void WaitUntilTerminated(TqxThread& AThread)
{
    // Work that calls this does not end by itself, so it shows whether and when somebody asked the
    // thread to terminate.
    while (!AThread.Terminated())
        std::this_thread::sleep_for(2ms);
}

TEST(qxThread, WaitForAnswersByTheFinishEvent)
{
    TTestThread idle([](TTestThread&) {});
    EXPECT_TRUE(idle.WaitFor(0)) << "a thread that was never started";

    TGate gate;
    // Declared after the gate, so it is destroyed first and the gate outlives the work that waits
    // at it.
    TTestThread blocked([&](TTestThread&) { gate.Pass(); });
    blocked.Start();
    EXPECT_FALSE(blocked.WaitFor(30));
    gate.Open();
    EXPECT_TRUE(blocked.WaitFor(INFINITE));
    EXPECT_TRUE(blocked.WaitFor(0));
    EXPECT_TRUE(blocked.FatalException().isEmpty());
}

TEST(qxThread, EscapingExceptionEndsTheThreadAndStaysReadable)
{
    struct TCase {
        const char* Name;
        std::function<void()> Work;
        QString Fatal;
    };
    const std::vector<TCase> cases = {
        {"our exception", [] { throw EInOutError("disk gone"); }, "disk gone"},
        {"standard exception", [] { throw std::runtime_error("bad state"); }, "bad state"},
        {"anything else", [] { throw 42; }, "Unknown exception"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TqxThread> thread = TqxThread::CreateAnonymousThread(c.Work);
        thread->Start();
        ASSERT_TRUE(thread->WaitFor(TestSupport::EventDeadlineMs));
        EXPECT_EQ(thread->FatalException(), c.Fatal);
    }
}

// Freeing with WaitAndFree gives the thread its time-out to end by itself, and only then asks it to terminate.
TEST(qxThread, WaitAndFreeTerminatesOnlyAfterTheTimeout)
{
    QElapsedTimer clock;
    std::atomic<qint64> terminatedAt{-1};
    std::unique_ptr<TTestThread> stubborn = std::make_unique<TTestThread>([&](TTestThread& self) {
        WaitUntilTerminated(self);
        terminatedAt = clock.elapsed();
    });
    // Started before the thread and before the wait, so a request made only after the full
    // time-out cannot be measured as less than 150 ms.
    clock.start();
    stubborn->Start();
    TqxThread::WaitAndFree(stubborn, 150);
    EXPECT_FALSE(stubborn);
    EXPECT_GE(terminatedAt, 150);

    std::atomic<bool> sawTerminate{false};
    std::unique_ptr<TTestThread> quick = std::make_unique<TTestThread>([&](TTestThread& self) {
        // The pause leaves room for a premature request: if WaitAndFree asked at once, the flag
        // read afterwards would be true.
        std::this_thread::sleep_for(20ms);
        sawTerminate = self.Terminated();
    });
    quick->Start();
    TqxThread::WaitAndFree(quick, 60000);
    EXPECT_FALSE(sawTerminate) << "a thread that ends within its time-out is never asked to terminate";

    // A plain free asks at once.
    auto plain = std::make_unique<TTestThread>([](TTestThread& self) { WaitUntilTerminated(self); });
    // This work ends only on request, so the reset below would hang if the destructor did not ask.
    plain->Start();
    plain.reset();
}

// Work handed to the main thread runs there, in the order handed over, at the next turn of the event loop or at
// CheckSynchronize.
TEST(qxThread, QueuedWorkRunsOnTheMainThreadInOrder)
{
    std::vector<int> ran;
    std::atomic<bool> queued{false};
    std::unique_ptr<TqxThread> worker = TqxThread::CreateAnonymousThread([&] {
        for (int i = 1; i <= 50; ++i)
            TqxThread::Queue([&ran, i] {
                EXPECT_TRUE(TqxThread::IsMainThread());
                // The vector needs no lock, since the queued work and the checks all run on the
                // main thread.
                ran.push_back(i);
            });
        queued = true;
    });
    worker->Start();
    // Waiting for the worker does not run what it queued, so the list is still empty afterwards
    // although all 50 entries were handed over.
    ASSERT_TRUE(worker->WaitFor(TestSupport::EventDeadlineMs));
    EXPECT_TRUE(ran.empty()) << "nothing runs before the main thread turns to it";
    TqxThread::CheckSynchronize();
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ran[std::size_t(i)], i + 1);
}

// Work has to be set before Start, as calling an empty std::function throws.
class TSynchronizingThread : public TqxThread {
public:
    std::function<void(TSynchronizingThread&)> Work;

protected:
    void Execute() override { Work(*this); }
};

TEST(qxThread, SynchronizeWaitsForTheMainThreadAndCarriesItsError)
{
    TSynchronizingThread thread;
    int answer = 0;
    QString error;
    thread.Work = [&](TSynchronizingThread& self) {
        self.Synchronize([&] { answer = TqxThread::IsMainThread() ? 42 : -1; });
        try {
            // The exception is thrown on the main thread but comes out of Synchronize on the
            // worker, where it can be caught like a local one.
            self.Synchronize([] { throw EInOutError("options file is read-only"); });
        } catch (const Exception& e) {
            error = e.Message();
        }
    };
    thread.Start();
    // Asks with a time-out of zero instead of blocking, so that the main thread stays free to
    // serve the two calls the worker waits for.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return thread.WaitFor(0); }));
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(error, "options file is read-only");
}

// A thread asked to end stops waiting for the main thread, and what it handed over never runs.
TEST(qxThread, TerminateGivesUpAWaitForTheMainThread)
{
    TSynchronizingThread thread;
    std::atomic<bool> returned{false};
    // Starts as true so that the false expected below can only come from what Synchronize
    // returned.
    std::atomic<bool> synchronized{true};
    bool ran = false;
    thread.Work = [&](TSynchronizingThread& self) {
        synchronized = self.Synchronize([&] { ran = true; });
        returned = true;
    };
    thread.Start();
    std::this_thread::sleep_for(50ms);  // the main thread does not turn to it meanwhile
    EXPECT_FALSE(returned);
    thread.Terminate();
    ASSERT_TRUE(thread.WaitFor(TestSupport::EventDeadlineMs));
    EXPECT_FALSE(synchronized);
    // Gives the abandoned work its chance to run; it must have been withdrawn, not merely delayed.
    TqxThread::CheckSynchronize();
    EXPECT_FALSE(ran);
}

// The log and its lock belong to the fixture and so outlive the lists local to the tests, whose
// threads still write to them when freed.
class ThreadObjList : public ::testing::Test {
protected:
    TqxThread* AddThread(
        TqxThreadObjList& AList, int AId, TTestThread::TWork AWork = [](TTestThread&) {})
    {
        return AList.Add(std::make_unique<TTestThread>(std::move(AWork), AId, &FFreed, &FLock));
    }
    std::vector<int> Freed()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FFreed;
    }

    std::mutex FLock;
    std::vector<int> FFreed;
};

TEST_F(ThreadObjList, FreesItsThreadsLastFirstAndLetsFreedOnesGo)
{
    auto list = std::make_unique<TqxThreadObjList>();
    for (int id = 1; id <= 4; ++id)
        AddThread(*list, id)->Start();
    TqxThread* third = nullptr;
    {
        // Freed by other code: it leaves the list by itself.
        TqxThread* second = AddThread(*list, 5);
        // The list still holds this thread; its destruction must take it out, or the list would
        // later free it a second time. The count goes from 5 back to 4.
        TqxThread::WaitAndFree(second, 1000);
        EXPECT_EQ(list->Count(), 4);
        third = AddThread(*list, 6);
    }
    // Removing also frees the thread, even one that was never started: 6 follows 5 in the log.
    list->Remove(third);
    EXPECT_EQ(Freed(), (std::vector<int>{5, 6}));
    EXPECT_EQ(list->Count(), 4);
    list.reset();
    // Threads 1 to 4 remained and go in reverse order of adding, after the two freed earlier.
    EXPECT_EQ(Freed(), (std::vector<int>{5, 6, 4, 3, 2, 1}));
}

TEST_F(ThreadObjList, WaitForFailsWhileOneThreadRuns)
{
    TqxThreadObjList list;
    TGate gate;
    AddThread(list, 1)->Start();
    AddThread(list, 2, [&](TTestThread&) { gate.Pass(); })->Start();
    AddThread(list, 3);  // never started
    // Only the thread at the gate holds this up. The one never started does not count as running,
    // or the endless wait below would not return.
    EXPECT_FALSE(list.WaitFor(60));
    gate.Open();
    EXPECT_TRUE(list.WaitFor(INFINITE));
}

TEST_F(ThreadObjList, AnonymousThreadsSwallowTheirExceptions)
{
    TqxThreadObjList list;
    TqxThread* thread = list.CreateAnonymousThread([] { throw Exception("lost connection"); });
    // Creating a thread through the list does not start it; the caller does.
    EXPECT_FALSE(thread->isRunning());
    thread->Start();
    ASSERT_TRUE(list.WaitFor(TestSupport::EventDeadlineMs));
    EXPECT_EQ(thread->FatalException(), "lost connection");
}

// The list frees a thread that is still running by asking it to terminate after its share of the time-out.
TEST_F(ThreadObjList, DestroyEndsRunningThreads)
{
    // Atomic because both threads may raise it at the same time, and outside the block because
    // they do so while the list is being destroyed.
    std::atomic<int> ended{0};
    {
        TqxThreadObjList list;
        list.SetWaitFinishTimeout(100);
        for (int id = 1; id <= 2; ++id)
            AddThread(list, id, [&](TTestThread& self) {
                WaitUntilTerminated(self);
                ++ended;
            })->Start();
    }
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(Freed(), (std::vector<int>{2, 1}));
}

}  // namespace
