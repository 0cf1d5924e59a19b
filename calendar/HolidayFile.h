#pragma once
// Holiday files (".tph"): ini files whose section "Info" names the group (Title, Location, Folder, LangID) and whose
// sections "Gregorian", "Lunar" and "Special" hold comma-separated pairs of a date rule and a holiday name.
// Gregorian and lunar rules are "M.D", "M.-D" (counted from the month's end) and "M.NWeekday" (the N-th, or with a
// minus the N-th last, such weekday); special rules are "Easter", "Easter+n" and "Easter-n". Each holiday becomes a
// yearly recurrence starting in the year before the current one. A line with an odd number of items, and an item
// whose rule is no such form or names no date, are left out without a message. Easter dates are known for 1900 to
// 2099 only: outside those years the Easter-based holidays are refused and named, for the caller to tell the user.

#include "RecurrenceInfo.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct THolidayInfo {
    QString HolidayName;
    TRecurrencePattern RecurrencePattern = rpAnnually;
    TDateTime RecurrenceStartDate = 0;
    int CalendarID = 0;
    TRecurrenceAnnuallyPattern AnnuallyPattern = rapOneDayOfMonth;
    int FestivalIdentifier = -1;
    // Chosen for the import.
    bool Checked = false;
};

class IHolidayFileInfo {
public:
    virtual ~IHolidayFileInfo() = default;
    virtual QString GetTitle() const = 0;
    virtual QString GetLocation() const = 0;
    virtual QStringList GetFolderPath() const = 0;
    // A Windows language id; 0 for a neutral file.
    virtual int GetLangID() const = 0;
    // The holidays in file order; a caller that ticks them changes this file info.
    virtual std::vector<THolidayInfo>& GetHolidayInfos() = 0;
    // The names of holidays refused because their Easter lies outside 1900-2099.
    virtual QStringList GetRefusedHolidays() const = 0;
};
using IHolidayFileInfoPtr = std::shared_ptr<IHolidayFileInfo>;

namespace THolidayFileParser {
// Reads the whole file (UTF-8 when it is UTF-8, else the ANSI code page); a missing file gives no holidays.
IHolidayFileInfoPtr Parse(const QString& AFile);
}  // namespace THolidayFileParser
