/*
 * Exercises threads, the list that owns them and a blocking ring queue, using real threads and
 * short time-outs. Work comes in as lambdas that either wait at a gate or poll for termination, so
 * a test decides when a thread can end. Each test thread writes its id to a log on destruction,
 * and the list tests read the order of freeing from that log. The queue tests first move the
 * ring's start away from slot 0, so that wrapped contents are covered too.
 */
#include "qxException.h"
#include "qxThread.h"
#include "qxThreadedQueue.h"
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
    // AFreed and ALock belong together: with a log but no lock the destructor would dereference
    // null. Both are borrowed and must outlive the thread.
    TTestThread(TWork AWork, int AId = 0, std::vector<int>* AFreed = nullptr, std::mutex* ALock = nullptr)
        : FWork(std::move(AWork)), FId(AId), FFreed(AFreed), FLock(ALock)
    {
    }
    ~TTestThread() override
    {
        // Must come first: Execute runs FWork on this object, so the thread has to be over before
        // the members are destroyed.
        EndThread();
        if (FFreed) {
            std::lock_guard<std::mutex> lock(*FLock);
            FFreed->push_back(FId);
        }
    }

protected:
    // Passing the thread itself lets the work poll Terminated. Nothing is caught here, so what the
    // work throws goes on to TqxThread.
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
    // Works once per gate; a second set_value on the same promise throws std::future_error.
    void Open() { FOpen.set_value(); }
    void Pass() { FPassed.wait(); }

private:
    std::promise<void> FOpen;
    // Built from FOpen, and members are initialised in declaration order, so this one has to stay
    // below it.
    std::shared_future<void> FPassed = FOpen.get_future().share();
};

// Has no time-out of its own: if the thread is never asked to terminate, this loops forever and
// the test hangs.
void WaitUntilTerminated(TqxThread& AThread)
{
    while (!AThread.Terminated())
        std::this_thread::sleep_for(2ms);
}

TEST(qxThread, WaitForAnswersByTheFinishEvent)
{
    TTestThread idle([](TTestThread&) {});
    // No finish can be signalled here, yet a zero wait succeeds: not started counts as finished.
    EXPECT_TRUE(idle.WaitFor(0)) << "a thread that was never started";

    TGate gate;
    TTestThread blocked([&](TTestThread&) { gate.Pass(); });
    blocked.Start();
    // No race with a slow start: the gate is still closed, so the work cannot have ended whatever
    // the timing.
    EXPECT_FALSE(blocked.WaitFor(30));
    gate.Open();
    EXPECT_TRUE(blocked.WaitFor(INFINITE));
    // The first successful wait does not use up the finished state, so asking again with 0 still
    // succeeds.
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
    // One row for each kind of throw. 42 carries no message, so a fixed text stands in for it.
    const std::vector<TCase> cases = {
        {"our exception", [] { throw EInOutError("disk gone"); }, "disk gone"},
        {"standard exception", [] { throw std::runtime_error("bad state"); }, "bad state"},
        {"anything else", [] { throw 42; }, "Unknown exception"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TqxThread> thread = TqxThread::CreateAnonymousThread(c.Work);
        thread->Start();
        // Asserted, not just expected, so that the text is read after the thread has ended.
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
    // Started ahead of the 150 ms wait, so a terminate request that honours the time-out cannot
    // read less than 150. Started after it, the reading could fall short.
    clock.start();
    stubborn->Start();
    // Takes the smart pointer by reference and leaves it empty. The work has ended by then, so
    // terminatedAt holds its final value.
    TqxThread::WaitAndFree(stubborn, 150);
    EXPECT_FALSE(stubborn);
    EXPECT_GE(terminatedAt, 150);

    std::atomic<bool> sawTerminate{false};
    std::unique_ptr<TTestThread> quick = std::make_unique<TTestThread>([&](TTestThread& self) {
        // Leaves time for WaitAndFree to be entered, so a request made at once would show in the
        // flag read below.
        std::this_thread::sleep_for(20ms);
        sawTerminate = self.Terminated();
    });
    quick->Start();
    TqxThread::WaitAndFree(quick, 60000);
    EXPECT_FALSE(sawTerminate) << "a thread that ends within its time-out is never asked to terminate";

    // A plain free asks at once.
    auto plain = std::make_unique<TTestThread>([](TTestThread& self) { WaitUntilTerminated(self); });
    plain->Start();
    // The work loops until Terminated, so this returns only if the destructor itself makes the
    // request.
    plain.reset();
}

class ThreadObjList : public ::testing::Test {
protected:
    // The list owns the thread; the returned pointer is borrowed and dangles once the list or
    // other code frees it. The thread is not started here.
    TqxThread* AddThread(TqxThreadObjList& AList, int AId, TTestThread::TWork AWork = [](TTestThread&) {})
    {
        return AList.Add(std::make_unique<TTestThread>(std::move(AWork), AId, &FFreed, &FLock));
    }
    std::vector<int> Freed()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FFreed;
    }

    // Fixture members outlive the lists, which are locals of the test bodies, so destructors can
    // still write to the log.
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
        TqxThread::WaitAndFree(second, 1000);
        // Five were added and one was freed from outside. Were it still listed, the list would
        // free it a second time.
        EXPECT_EQ(list->Count(), 4);
        third = AddThread(*list, 6);
    }
    list->Remove(third);
    // Remove does not just unlink: id 6 in the log shows that it freed the thread.
    EXPECT_EQ(Freed(), (std::vector<int>{5, 6}));
    EXPECT_EQ(list->Count(), 4);
    list.reset();
    // 5 and 6 went one by one; the remaining 1 to 4 follow in reverse order of adding.
    EXPECT_EQ(Freed(), (std::vector<int>{5, 6, 4, 3, 2, 1}));
}

TEST_F(ThreadObjList, WaitForFailsWhileOneThreadRuns)
{
    TqxThreadObjList list;
    TGate gate;
    AddThread(list, 1)->Start();
    AddThread(list, 2, [&](TTestThread&) { gate.Pass(); })->Start();
    AddThread(list, 3);  // never started
    // Thread 1 ends at once and thread 3 was never started, so thread 2 at the gate is what makes
    // this fail.
    EXPECT_FALSE(list.WaitFor(60));
    // Thread 2 waits for the gate and not for Terminated, so it must be let through before the
    // list is destroyed.
    gate.Open();
    EXPECT_TRUE(list.WaitFor(INFINITE));
}

TEST_F(ThreadObjList, AnonymousThreadsSwallowTheirExceptions)
{
    TqxThreadObjList list;
    TqxThread* thread = list.CreateAnonymousThread([] { throw Exception("lost connection"); });
    EXPECT_FALSE(thread->isRunning());
    thread->Start();
    ASSERT_TRUE(list.WaitFor(TestSupport::EventDeadlineMs));
    EXPECT_EQ(thread->FatalException(), "lost connection");
}

// The list frees a thread that is still running by asking it to terminate after its share of the time-out.
TEST_F(ThreadObjList, DestroyEndsRunningThreads)
{
    // Lives outside the block because the threads still count it up while the list is being
    // destroyed.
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
    // Both increments are in, so the list's destructor waited for the threads and did not merely
    // ask them to end.
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(Freed(), (std::vector<int>{2, 1}));
}

// Looks at the size before each pop, so an empty queue ends the loop without waiting out the pop
// time-out. This holds while no other thread pops.
std::vector<int> PopAll(TqxThreadedQueue<int>& AQueue)
{
    std::vector<int> items;
    int item = 0;
    while (AQueue.QueueSize() > 0 && AQueue.PopItem(item) == TWaitResult::wrSignaled)
        items.push_back(item);
    return items;
}

TEST(qxThreadedQueue, GrowsWhenFullAndKeepsTheOrder)
{
    TqxThreadedQueue<int> queue(10, true, 0, 0);
    // Wrap the ring first, so growing has to unroll it.
    for (int i = 0; i < 7; ++i)
        queue.PushItem(-1);
    PopAll(queue);
    std::vector<int> pushed;
    for (int i = 1; i <= 25; ++i) {
        ASSERT_EQ(queue.PushItem(i), TWaitResult::wrSignaled);
        pushed.push_back(i);
    }
    EXPECT_EQ(queue.QueueDepth(), 30);
    EXPECT_EQ(PopAll(queue), pushed);
    // The counters run on over growing and emptying: 7 fillers plus 25 numbers make 32.
    EXPECT_EQ(queue.TotalItemsPushed(), 32);
    EXPECT_EQ(queue.TotalItemsPopped(), 32);
}

TEST(qxThreadedQueue, TimeOutsStoreAndTakeNothing)
{
    TqxThreadedQueue<int> queue(2, false, 20, 20);
    int size = 0;
    EXPECT_EQ(queue.PushItem(1), TWaitResult::wrSignaled);
    EXPECT_EQ(queue.PushItem(2), TWaitResult::wrSignaled);
    EXPECT_EQ(queue.PushItem(3, size), TWaitResult::wrTimeout);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(PopAll(queue), (std::vector<int>{1, 2}));
    int item = 99;
    EXPECT_EQ(queue.PopItem(item), TWaitResult::wrTimeout);
    // A pop that times out overwrites the caller's variable with the default value; the 99 does
    // not survive.
    EXPECT_EQ(item, 0);
}

TEST(qxThreadedQueue, ShutDownWakesWaitersAndTakesNothingMore)
{
    TqxThreadedQueue<int> queue(1);
    auto popper = std::async(std::launch::async, [&] {
        int item = 7;
        const TWaitResult result = queue.PopItem(item);
        return std::make_pair(result, item);
    });
    std::this_thread::sleep_for(20ms);
    queue.DoShutDown();
    const auto [result, item] = popper.get();
    // A pop woken by shutdown reports wrSignaled with a default item, so a caller tells it from a
    // real item by asking ShutDown().
    EXPECT_EQ(result, TWaitResult::wrSignaled);
    EXPECT_EQ(item, 0);
    EXPECT_TRUE(queue.ShutDown());
    EXPECT_EQ(queue.PushItem(5), TWaitResult::wrSignaled);
    EXPECT_EQ(queue.QueueSize(), 0);
}

TEST(qxThreadedQueue, RemoveClosesTheGapInRingOrder)
{
    struct TCase {
        int Item;
        bool All;
        std::vector<int> Left;
    };
    const std::vector<TCase> cases = {
        {2, false, {1, 3, 2, 4, 2}},
        {2, true, {1, 3, 4}},
        {9, true, {1, 2, 3, 2, 4, 2}},
    };
    for (const TCase& c : cases) {
        TqxThreadedQueue<int> queue(6, false, 0, 0);
        // Four pushes and pops move the start to slot 4 of 6. The six items then fill slots 4, 5,
        // 0, 1, 2, 3, so closing a gap has to carry items across the end.
        for (int i = 0; i < 4; ++i)
            queue.PushItem(-1);
        PopAll(queue);
        for (int i : {1, 2, 3, 2, 4, 2})
            queue.PushItem(i);
        queue.Remove(c.Item, c.All);
        EXPECT_EQ(queue.Contains(c.Item), c.Item == 2 && !c.All);
        EXPECT_EQ(PopAll(queue), c.Left) << c.Item << " all " << c.All;
    }
}

}  // namespace
