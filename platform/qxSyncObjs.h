#pragma once
// The class library's waiting vocabulary: time-outs in milliseconds with INFINITE for no end, the wait result, and
// a simple event that threads wait on.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

constexpr std::uint32_t INFINITE = 0xFFFFFFFF;

enum class TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// A manual-reset event: once set it stays set, releasing every waiter, until it is reset. Made reset.
class TSimpleEvent {
public:
    void SetEvent();
    void ResetEvent();
    bool IsSet() const;
    // wrSignaled when the event is set or becomes set within ATimeout, else wrTimeout.
    TWaitResult WaitFor(std::uint32_t ATimeout = INFINITE) const;

private:
    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    bool FSet = false;
};

// The moment ATimeout milliseconds from now; no deadline for INFINITE. Waits that loop over spurious wake-ups
// keep one deadline, so a time-out is never stretched.
class TWaitDeadline {
public:
    explicit TWaitDeadline(std::uint32_t ATimeout);
    // Waits on ACondition until APredicate holds or the deadline passes; the predicate's value.
    template <class Predicate>
    bool Wait(std::condition_variable& ACondition, std::unique_lock<std::mutex>& ALock, Predicate APredicate) const
    {
        if (FInfinite) {
            ACondition.wait(ALock, APredicate);
            return true;
        }
#if defined(__SANITIZE_THREAD__)
        // ThreadSanitizer (g++ 12) loses the mutex that a wait on the steady clock takes again; the same wait on
        // the system clock, aimed anew at the steady deadline after every wake-up, it follows.
        while (!APredicate()) {
            const auto left = FDeadline - std::chrono::steady_clock::now();
            if (left <= left.zero())
                return APredicate();
            ACondition.wait_until(ALock, std::chrono::system_clock::now() + left);
        }
        return true;
#else
        return ACondition.wait_until(ALock, FDeadline, APredicate);
#endif
    }

    // Takes ALock's timed mutex by the deadline; whether it did.
    template <class TimedMutex>
    bool Lock(std::unique_lock<TimedMutex>& ALock) const
    {
        if (FInfinite) {
            ALock.lock();
            return true;
        }
#if defined(__SANITIZE_THREAD__)
        // ThreadSanitizer (g++ 12) does not follow a lock taken against the steady clock (see Wait).
        return ALock.try_lock_until(std::chrono::system_clock::now() + (FDeadline - std::chrono::steady_clock::now()));
#else
        return ALock.try_lock_until(FDeadline);
#endif
    }

private:
    bool FInfinite;
    std::chrono::steady_clock::time_point FDeadline;
};
