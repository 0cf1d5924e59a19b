#pragma once
// Stand-in for a foundation service this library needs before the foundation has it; when it lands, the caller
// switches to it and this file goes.

#include <QString>
#include <functional>

namespace TqxPersistStandIn {

// The library's message form with an auto-run procedure: shows `message` while `work` runs. For now the work
// runs at once, without a window.
void RunBehindWaitMessage(const QString& message, const std::function<void()>& work);

}  // namespace TqxPersistStandIn
