/*
 * Counts the runs of the current build and keeps the day of its first use in an ini file, and
 * answers whether both have reached given limits. AlreadyUsedDaysAndTimes reads what
 * UpdateAppUsedInfo wrote; days are whole numbers, so they subtract directly.
 */
#include "qxAppUsedInfo.h"

#include "ExchangeLog.h"
#include "qxDateTime.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxIniFile.h"
#include "qxVersionInfo.h"

#include <cmath>

namespace {

const QString General = QStringLiteral("General");
const QString AppBuildVer = QStringLiteral("AppBuildVer");
const QString FirstUsedDate = QStringLiteral("FirstUsedDate");
const QString UsedTimes = QStringLiteral("UsedTimes");
const int NullDay = int(TDateUtils::NullDateTime);

int Today() { return int(std::floor(Date())); }

}  // namespace

namespace TqxAppUsedInfo {

void UpdateAppUsedInfo(const QString& AIniFile, int AMaxUsedTimes)
{
    try {
        TqxIniFile ini(AIniFile);
        const int build = TqxVersionInfo::GetFileBuildVer();
        // A missing build number reads as -1, so a new file takes the same path as a changed
        // build.
        if (ini.ReadInteger(General, AppBuildVer, -1) != build) {
            ini.WriteInteger(General, AppBuildVer, build);
            ini.WriteInteger(General, FirstUsedDate, Today());
            ini.WriteInteger(General, UsedTimes, 1);
        } else {
            if (ini.ReadInteger(General, FirstUsedDate, NullDay) == NullDay)
                ini.WriteInteger(General, FirstUsedDate, Today());
            int used = ini.ReadInteger(General, UsedTimes, 0);
            // A missing count is raised to 1 and then to 2 below, if AMaxUsedTimes allows; with a
            // maximum of 5, a stored 4 becomes 5 and then stays.
            if (used <= 0)
                used = 1;
            if (used < AMaxUsedTimes)
                ++used;
            ini.WriteInteger(General, UsedTimes, used);
        }
        ini.UpdateFile();
    } catch (const Exception& e) {
        // A read-only profile folder: the counters stay as they were.
        qCWarning(lcExchange) << "The usage counters of" << AIniFile << "were not updated:" << e.Message();
    }
}

bool AlreadyUsedDaysAndTimes(const QString& AIniFile, int ADays, int ATimes)
{
    const TqxIniFile ini(AIniFile);
    const int first = ini.ReadInteger(General, FirstUsedDate, NullDay);
    // A first use on day 45000 with ADays of 7 meets the first condition from day 45007 on.
    return Today() - first >= ADays && ini.ReadInteger(General, UsedTimes, 0) >= ATimes;
}

}  // namespace TqxAppUsedInfo
