/*
 * Checks that SynchronizedCall lets one thread in at a time, can be nested, and lets go when the
 * call throws.
 */
#include "qxSynchronizedCall.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(SynchronizedCallTest, SerialisesThreadsNestsAndSurvivesThrows)
{
    // Deliberately not atomic: overlapping calls could lose additions and leave less than 160000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
                SynchronizedCall([&] { counter = counter + 1; });
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 8 * 20000);

    EXPECT_THROW(SynchronizedCall([] { throw std::runtime_error("boom"); }), std::runtime_error);
    bool inner = false;
    // Runs on another thread because a lock still held after the throw could let its own thread in
    // again.
    std::thread other([&] { SynchronizedCall([&] { SynchronizedCall([&] { inner = true; }); }); });
    other.join();
    EXPECT_TRUE(inner);
}
