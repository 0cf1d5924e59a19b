/*
 * Keeps one process-wide pointer in a function-local static, so it is initialised on first use,
 * whichever code asks first.
 */
#include "qxCheckForUpdatesOptions.h"

#include <atomic>

namespace {

std::atomic<ICheckForUpdatesOptions*>& Current()
{
    static std::atomic<ICheckForUpdatesOptions*> options{nullptr};
    return options;
}

}  // namespace

void SetCheckForUpdatesOptions(ICheckForUpdatesOptions* AOptions) { Current() = AOptions; }

ICheckForUpdatesOptions* GetCheckForUpdatesOptions() { return Current(); }
