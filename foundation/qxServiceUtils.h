#pragma once
// The database server's services, started, stopped and watched through systemd. The callers keep the service
// names they always used; a setting maps each to its unit (Debian's Firebird 3 runs as one unit and has no
// guardian, so both names lead to it). A name without an entry is taken as a unit name.

#include <QString>

namespace TServiceUtils {

// sMachine empty (or this computer) is the local machine; services of other machines give no state.
bool ServiceRunning(const QString& ASMachine, const QString& ASService);
bool ServiceStopped(const QString& ASMachine, const QString& ASService);
bool ServiceUninstalled(const QString& ASMachine, const QString& ASService);
// True when the unit started or was running already; False when it does not exist or did not start.
bool StartService(const QString& AServName);
bool StopService(const QString& AServName);

QString UnitName(const QString& AService);
void SetUnitName(const QString& AService, const QString& AUnit);

}  // namespace TServiceUtils
