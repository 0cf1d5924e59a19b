#pragma once
// What the system asks of the operating system itself: version tests (a Linux desktop meets every Windows
// version the callers test for and is never a 32-bit process on a 64-bit system), the user's logon name and
// ending the session.

#include <QString>

enum TExitWindowsKind { ewkLogOff, ewkPowerOff, ewkReboot };

namespace TOSUtils {

inline bool IsWinXP() { return true; }
inline bool IsWinVista() { return true; }
inline bool IsWin7() { return true; }
inline bool IsWin64() { return false; }

// The logon name; ADefault when it cannot be read or is empty.
QString GetUserName(const QString& ADefault = {});
// Asks systemd (logind) to end the session, power off or restart; True when the request was accepted.
bool ExitWindows(TExitWindowsKind AKind);

}  // namespace TOSUtils
