/*
 * Runs the given work at once on the calling thread, ignoring the message.
 */
#include "qxFoundationStandIns.h"

namespace TqxPersistStandIn {

void RunBehindWaitMessage(const QString& /*message*/, const std::function<void()>& work)
{
    work();
}

}  // namespace TqxPersistStandIn
