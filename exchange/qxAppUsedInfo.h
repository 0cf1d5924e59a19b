#pragma once
// Use counters of the running build in an ini file (section "General"): "AppBuildVer" (the build that last ran),
// "FirstUsedDate" (day number) and "UsedTimes". Counted at start for "News.ini" and "Ad.ini".

#include <QString>

namespace TqxAppUsedInfo {

// A new build starts over (today, once); otherwise the first date is set when missing and the count goes up
// while it is below AMaxUsedTimes. Errors writing the file are swallowed: counting never stops the program.
void UpdateAppUsedInfo(const QString& AIniFile, int AMaxUsedTimes);
// At least ADays days since the first use, and at least ATimes runs.
bool AlreadyUsedDaysAndTimes(const QString& AIniFile, int ADays, int ATimes);

}  // namespace TqxAppUsedInfo
