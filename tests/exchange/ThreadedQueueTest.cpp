/*
 * Checks the blocking ring queue through its public calls: order, growth, time-outs, shutdown and
 * removal. Most tests run on one thread, where a full or empty queue shows up as a time-out; the
 * shutdown test adds a second thread that waits in a pop. Contents are compared by emptying the
 * queue, so a check of what is left also consumes it.
 */
#include "qxThreadedQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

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
    // Leaves the queue empty but its start at slot 7 of 10, so items 1 to 3 fill the end and item
    // 4 goes to slot 0.
    PopAll(queue);
    std::vector<int> pushed;
    for (int i = 1; i <= 25; ++i) {
        ASSERT_EQ(queue.PushItem(i), TWaitResult::wrSignaled);
        pushed.push_back(i);
    }
    EXPECT_EQ(queue.QueueDepth(), 30);
    EXPECT_EQ(PopAll(queue), pushed);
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
    // The size is reported on a time-out as well: the two items that block the push.
    EXPECT_EQ(size, 2);
    EXPECT_EQ(PopAll(queue), (std::vector<int>{1, 2}));
    int item = 99;
    EXPECT_EQ(queue.PopItem(item), TWaitResult::wrTimeout);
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
    // Gives the popper time to be waiting in PopItem before the shutdown comes.
    std::this_thread::sleep_for(20ms);
    queue.DoShutDown();
    const auto [result, item] = popper.get();
    EXPECT_EQ(result, TWaitResult::wrSignaled);
    EXPECT_EQ(item, 0);
    EXPECT_TRUE(queue.ShutDown());
    // wrSignaled does not mean stored here: after shutdown the item is dropped, as the size of 0
    // shows.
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
        for (int i = 0; i < 4; ++i)
            queue.PushItem(-1);
        PopAll(queue);
        for (int i : {1, 2, 3, 2, 4, 2})
            queue.PushItem(i);
        queue.Remove(c.Item, c.All);
        // Just the first row leaves a 2 behind: removing one takes the earliest of three, removing
        // all takes each, and 9 was not there.
        EXPECT_EQ(queue.Contains(c.Item), c.Item == 2 && !c.All);
        EXPECT_EQ(PopAll(queue), c.Left) << c.Item << " all " << c.All;
    }
}

}  // namespace
