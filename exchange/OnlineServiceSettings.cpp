/*
 * Holds one unowned settings pointer, atomic so that threads can read and replace it.
 */
#include "OnlineServiceSettings.h"

#include <atomic>

namespace {

std::atomic<IOnlineServiceSettings*> Settings{nullptr};

}  // namespace

void SetOnlineServiceSettings(IOnlineServiceSettings* ASettings) { Settings = ASettings; }

IOnlineServiceSettings* GetOnlineServiceSettings() { return Settings; }
