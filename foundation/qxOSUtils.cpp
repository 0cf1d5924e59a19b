/*
 * Reads the logon name from the password database and hands requests to end the session to the
 * TSystemd singleton.
 */
#include "qxOSUtils.h"

#include "qxSystemd.h"

#include <pwd.h>
#include <unistd.h>

namespace TOSUtils {

QString GetUserName(const QString& ADefault)
{
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // Only a fallback: the password entry follows the real user id, while USER may be unset.
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? ADefault : user;
}

bool ExitWindows(TExitWindowsKind AKind)
{
    switch (AKind) {
    case ewkLogOff: return TSystemd::Sole().LogOff();
    case ewkPowerOff: return TSystemd::Sole().PowerOff();
    case ewkReboot: return TSystemd::Sole().Reboot();
    }
    return false;
}

}  // namespace TOSUtils
