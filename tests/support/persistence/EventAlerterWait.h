#pragma once
// Waiting for a connection's database-event registration before a test posts anything: a name counts from the
// server's first answer for it, so what is posted before that answer is not reported.

#include "TestSupport.h"
#include "qxDB.h"
#include "qxFirebirdEventAlerter.h"

namespace TestSupport {

// True once the server has confirmed every name registered with the alerter.
inline bool WaitUntilListening(IDBEventAlerter* AAlerter)
{
    const auto* alerter = dynamic_cast<const TFirebirdEventAlerter*>(AAlerter);
    return alerter && WaitFor([alerter] { return alerter->Listening(); });
}

}  // namespace TestSupport
