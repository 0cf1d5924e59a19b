#pragma once
// The wait the programs show when the connection to the database server is lost under a statement: the library's
// message form with one Abort button, which reconnects 0.1 s after it shows and then every 10 s for as long as the
// user waits. A reconnect closes it and the work goes on; Abort tells the user the program ends, then ends it at
// once (nothing saved, nothing closed). Installed through TqxFIBConnection::SetLostConnectionHandler by
// RegisterPersistence(); off the main thread, or without widgets, the connection tries one reconnect instead.

#include <functional>

class TqxFIBConnection;

namespace TFIBLostConnectionWait {

// The hook: true once the connection is back, false when the user gave up (after the end of the program, which
// only an installed end function returns from) or when a wait is already showing.
bool Run(TqxFIBConnection& AConnection);

// What Abort does after its message. Default: the process ends at once with exit code 0. Empty restores that.
using TEndProgram = std::function<void()>;
void SetEndProgram(TEndProgram AEndProgram);

// Seconds between attempts after the first one.
inline constexpr int RetrySeconds = 10;

}  // namespace TFIBLostConnectionWait
