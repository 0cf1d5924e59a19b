/*
 * Passes items from producers to consumers in the order they were pushed. PushItem writes behind
 * the newest item and PopItem takes the oldest, both wrapping round the end of the ring; Clear and
 * Remove pack the ring so that it starts at slot 0 again. Ring, offset, size, totals and the
 * shutdown flag are guarded by FQueueLock, and waiters are notified after it is released.
 */
#pragma once
// A blocking queue between threads: a ring of items under one lock, with "not empty" and "not full" conditions.
// Pushing waits while the ring is full (or grows it by 10 when it grows automatically), popping waits while it is
// empty; each wait is bounded by its time-out (INFINITE: no end). A queue that is shut down wakes every waiter
// and stores or gives nothing more; it still answers wrSignaled, so callers check ShutDown() as well.

#include "qxSyncObjs.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// T must be default constructible and movable, as free slots hold T(); Remove and Contains also
// need its operator==.
template <class T>
class TqxThreadedQueue {
public:
    // A negative depth counts as 0. A ring of length 0 is full from the start, so a push has to
    // wait for Grow unless the queue grows by itself.
    explicit TqxThreadedQueue(int AQueueDepth = 10, bool AAutoGrow = false, std::uint32_t APopTimeout = INFINITE,
                              std::uint32_t APushTimeout = INFINITE)
        : FQueue(std::size_t(std::max(AQueueDepth, 0))),
          FPushTimeout(APushTimeout),
          FPopTimeout(APopTimeout),
          FAutoGrow(AAutoGrow)
    {
    }
    TqxThreadedQueue(const TqxThreadedQueue&) = delete;
    TqxThreadedQueue& operator=(const TqxThreadedQueue&) = delete;

    TWaitResult PushItem(T AItem)
    {
        int size = 0;
        return PushItem(std::move(AItem), size);
    }

    // AQueueSize receives the number of items including the new one, or the number found when
    // nothing was stored.
    TWaitResult PushItem(T AItem, int& AQueueSize)
    {
        std::unique_lock<std::mutex> lock(FQueueLock);
        bool grew = false;
        // Growing comes before the wait, so a push that finds 10 items in 10 slots gets a ring of
        // 20 and goes straight on.
        if (Full() && FAutoGrow && !FShutDown) {
            DoGrow(10);
            grew = true;
        }
        const bool room =
            TWaitDeadline(FPushTimeout).Wait(FQueueNotFull, lock, [this] { return !Full() || FShutDown; });
        AQueueSize = FQueueSize;
        if (!room)
            return TWaitResult::wrTimeout;
        // The item is discarded here, though the answer is the same as for a stored one.
        if (FShutDown)
            return TWaitResult::wrSignaled;
        // The slot behind the newest item: with offset 8, 5 items and length 10 it is (8 + 5) % 10
        // = 3.
        FQueue[std::size_t((FQueueOffset + FQueueSize) % Length())] = std::move(AItem);
        ++FQueueSize;
        ++FTotalItemsPushed;
        AQueueSize = FQueueSize;
        lock.unlock();
        FQueueNotEmpty.notify_one();
        // Growing made ten places and this push used one, so other waiting producers can go on
        // too.
        if (grew)
            FQueueNotFull.notify_all();
        return TWaitResult::wrSignaled;
    }

    TWaitResult PopItem(T& AItem)
    {
        int size = 0;
        return PopItem(AItem, size);
    }

    TWaitResult PopItem(T& AItem, int& AQueueSize)
    {
        // Cleared first, so after a time-out or a shutdown the caller does not find the previous
        // item in it.
        AItem = T();
        std::unique_lock<std::mutex> lock(FQueueLock);
        const bool any =
            TWaitDeadline(FPopTimeout).Wait(FQueueNotEmpty, lock, [this] { return FQueueSize > 0 || FShutDown; });
        AQueueSize = FQueueSize;
        if (!any)
            return TWaitResult::wrTimeout;
        // Shutdown goes before items still queued: they stay in the ring, where Clear can still
        // collect them.
        if (FShutDown)
            return TWaitResult::wrSignaled;
        T& head = FQueue[std::size_t(FQueueOffset)];
        AItem = std::move(head);
        // Frees what the slot may still hold after the move, instead of keeping it until the slot
        // is reused.
        head = T();
        FQueueOffset = (FQueueOffset + 1) % Length();
        --FQueueSize;
        ++FTotalItemsPopped;
        AQueueSize = FQueueSize;
        lock.unlock();
        FQueueNotFull.notify_one();
        return TWaitResult::wrSignaled;
    }

    void Grow(int ADelta)
    {
        {
            std::lock_guard<std::mutex> lock(FQueueLock);
            DoGrow(ADelta);
        }
        FQueueNotFull.notify_all();
    }

    // Empties the queue; the items dropped, in queue order.
    std::vector<T> Clear()
    {
        // Works after a shutdown as well. Dropped items do not count as popped, so the two totals
        // may differ by more than the queue size.
        std::vector<T> dropped;
        {
            std::lock_guard<std::mutex> lock(FQueueLock);
            dropped.reserve(std::size_t(FQueueSize));
            for (int i = 0; i < FQueueSize; ++i)
                dropped.push_back(std::move(FQueue[std::size_t((FQueueOffset + i) % Length())]));
            for (T& item : FQueue)
                item = T();
            FQueueOffset = 0;
            FQueueSize = 0;
        }
        FQueueNotFull.notify_all();
        return dropped;
    }

    // Drops the first item equal to AItem, or every one; the number dropped. The rest keep their order.
    int Remove(const T& AItem, bool ARemoveAll = false)
    {
        int dropped = 0;
        {
            std::lock_guard<std::mutex> lock(FQueueLock);
            // Survivors are gathered in order and written back from slot 0. Removing A from A B A
            // C leaves B A C, or B C with ARemoveAll.
            std::vector<T> kept;
            kept.reserve(std::size_t(FQueueSize));
            for (int i = 0; i < FQueueSize; ++i) {
                T& item = FQueue[std::size_t((FQueueOffset + i) % Length())];
                if (item == AItem && (ARemoveAll || dropped == 0))
                    ++dropped;
                else
                    kept.push_back(std::move(item));
                item = T();
            }
            for (std::size_t i = 0; i < kept.size(); ++i)
                FQueue[i] = std::move(kept[i]);
            FQueueOffset = 0;
            FQueueSize = int(kept.size());
        }
        if (dropped > 0)
            FQueueNotFull.notify_all();
        return dropped;
    }

    bool Contains(const T& AItem) const
    {
        // The answer holds only while the lock does; another thread may change the queue right
        // after.
        std::lock_guard<std::mutex> lock(FQueueLock);
        for (int i = 0; i < FQueueSize; ++i)
            if (FQueue[std::size_t((FQueueOffset + i) % Length())] == AItem)
                return true;
        return false;
    }

    void DoShutDown()
    {
        {
            std::lock_guard<std::mutex> lock(FQueueLock);
            // Set under the lock, so a waiter cannot test the flag, miss the change and then sleep
            // through the notification. Nothing sets it back: a queue stays shut down.
            FShutDown = true;
        }
        FQueueNotEmpty.notify_all();
        FQueueNotFull.notify_all();
    }

    bool ShutDown() const
    {
        std::lock_guard<std::mutex> lock(FQueueLock);
        return FShutDown;
    }
    int QueueSize() const
    {
        std::lock_guard<std::mutex> lock(FQueueLock);
        return FQueueSize;
    }
    int QueueDepth() const
    {
        std::lock_guard<std::mutex> lock(FQueueLock);
        return Length();
    }
    std::int64_t TotalItemsPushed() const
    {
        std::lock_guard<std::mutex> lock(FQueueLock);
        return FTotalItemsPushed;
    }
    std::int64_t TotalItemsPopped() const
    {
        std::lock_guard<std::mutex> lock(FQueueLock);
        return FTotalItemsPopped;
    }

private:
    // Length and Full take no lock; the caller must hold it. The mutex is not recursive, so they
    // must not be replaced by QueueDepth or QueueSize inside a locked method.
    int Length() const { return int(FQueue.size()); }
    bool Full() const { return FQueueSize >= Length(); }

    // Opens the ring at its end of order, so the items keep their order in the longer ring.
    void DoGrow(int ADelta)
    {
        if (ADelta <= 0)
            return;
        // Lengthening the vector in place would open a gap in the middle of a wrapped ring. With
        // offset 8 in a full ring of 10, slots 8, 9, 0 to 7 move to 0 to 9, and the free slots
        // follow from 10.
        std::vector<T> ring(FQueue.size() + std::size_t(ADelta));
        for (int i = 0; i < FQueueSize; ++i)
            ring[std::size_t(i)] = std::move(FQueue[std::size_t((FQueueOffset + i) % Length())]);
        FQueue = std::move(ring);
        FQueueOffset = 0;
    }

    std::vector<T> FQueue;
    // Slot of the oldest item. The newest lies FQueueSize - 1 slots further on, modulo the length.
    int FQueueOffset = 0;
    int FQueueSize = 0;
    mutable std::mutex FQueueLock;
    std::condition_variable FQueueNotEmpty;
    std::condition_variable FQueueNotFull;
    bool FShutDown = false;
    std::int64_t FTotalItemsPushed = 0;
    std::int64_t FTotalItemsPopped = 0;
    std::uint32_t FPushTimeout;
    std::uint32_t FPopTimeout;
    bool FAutoGrow;
};
