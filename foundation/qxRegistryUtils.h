#pragma once
// The machine-wide Run value and COM server registration have no counterpart on Linux: start with the session
// goes through the autostart entry (TShellUtils, slkStartup). Callers that clean up after older versions find
// nothing to clean.

#include <QString>

namespace TRegistryUtils {

inline bool GetRunOnWindowsStartup(const QString& /*AExeFile*/) { return false; }
inline void SetRunOnWindowsStartup(const QString& /*AExeFile*/, bool /*ASet*/) {}
inline bool CanSetRunOnWindowsStartup(const QString& /*AExeFile*/) { return false; }

}  // namespace TRegistryUtils
