/*
 * Implements a manual-reset event as a flag guarded by a mutex, with a condition variable that
 * wakes the waiters when the flag is set.
 */
#include "qxSyncObjs.h"

void TSimpleEvent::SetEvent()
{
    // Told under the lock: a waiter that wakes may free the event at once.
    std::lock_guard<std::mutex> lock(FLock);
    FSet = true;
    FChanged.notify_all();
}

void TSimpleEvent::ResetEvent()
{
    std::lock_guard<std::mutex> lock(FLock);
    FSet = false;
}

bool TSimpleEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FSet;
}

TWaitResult TSimpleEvent::WaitFor(std::uint32_t ATimeout) const
{
    std::unique_lock<std::mutex> lock(FLock);
    // The flag is tested before waiting, so a time-out of 0 just polls it.
    return TWaitDeadline(ATimeout).Wait(FChanged, lock, [this] { return FSet; }) ? TWaitResult::wrSignaled
                                                                                 : TWaitResult::wrTimeout;
}

TWaitDeadline::TWaitDeadline(std::uint32_t ATimeout)
    : FInfinite(ATimeout == INFINITE),
      FDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(FInfinite ? 0 : ATimeout))
{
}
