/*
 * Runs AProc under one recursive lock shared by all callers.
 */
#include "qxSynchronizedCall.h"

#include <mutex>

void SynchronizedCall(const std::function<void()>& AProc)
{
    static std::recursive_mutex lock;
    std::lock_guard guard(lock);
    AProc();
}
