#pragma once
// Days of the week, sets of weekdays, week numbers and the locale's date order. Day numbers are ISO numbers:
// 1 Monday ... 7 Sunday.

#include "qxDateTime.h"

#include <QString>
#include <cstdint>
#include <initializer_list>

class TStrings;

constexpr int DayMonday = 1;
constexpr int DayTuesday = 2;
constexpr int DayWednesday = 3;
constexpr int DayThursday = 4;
constexpr int DayFriday = 5;
constexpr int DaySaturday = 6;
constexpr int DaySunday = 7;

// A set of ISO day numbers, stored as a byte in which bit N stands for day N (bit 0 is never set).
class TDaysOfWeek {
public:
    constexpr TDaysOfWeek() = default;
    constexpr TDaysOfWeek(std::initializer_list<int> ADays)
    {
        for (int d : ADays)
            Include(d);
    }
    // Bits outside 1..7 are dropped.
    static constexpr TDaysOfWeek FromByte(std::uint8_t ABits)
    {
        TDaysOfWeek r;
        r.FBits = ABits & 0xFE;
        return r;
    }
    static constexpr TDaysOfWeek All() { return FromByte(0xFE); }

    constexpr std::uint8_t ToByte() const { return FBits; }
    constexpr bool Contains(int ADay) const { return ADay >= 1 && ADay <= 7 && (FBits >> ADay) & 1; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    // Day numbers outside 1..7 are ignored.
    constexpr void Include(int ADay)
    {
        if (ADay >= 1 && ADay <= 7)
            FBits = std::uint8_t(FBits | (1u << ADay));
    }
    constexpr void Exclude(int ADay)
    {
        if (ADay >= 1 && ADay <= 7)
            FBits = std::uint8_t(FBits & ~(1u << ADay));
    }
    constexpr bool operator==(const TDaysOfWeek&) const = default;

private:
    std::uint8_t FBits = 0;
};

enum TFirstWeekOfYear { fwoySystem, fwoyJan1, fwoyFirstFullWeek, fwoyFirstFourDays };

enum TCalendarYMDOrderKind { cokUseSystem, cokYMD, cokYDM, cokMYD, cokMDY, cokDYM, cokDMY };

namespace TCalendarUtils {

inline int GetDayOfWeek(TDateTime ADate) { return DayOfTheWeek(ADate); }
inline bool DayOfWeekIs(TDateTime ADate, TDaysOfWeek ADaysOfWeek) { return ADaysOfWeek.Contains(GetDayOfWeek(ADate)); }
bool IsWorkday(TDateTime ADate, TDaysOfWeek AWorkdays);
bool IsWorkend(TDateTime ADate, TDaysOfWeek AWorkends);

// The first date after (before) the date part of AFromDate whose day is in the set; the null date-time for an
// empty set.
TDateTime GetNextDayOfWeek(TDateTime AFromDate, TDaysOfWeek ADaysOfWeek);
TDateTime GetPrevDayOfWeek(TDateTime AFromDate, TDaysOfWeek ADaysOfWeek);
TDateTime GetNextWorkday(TDateTime AFromDate, TDaysOfWeek AWorkdays);
TDateTime GetNextWorkend(TDateTime AFromDate, TDaysOfWeek AWorkends);

// The next day number; Sunday wraps to Monday.
int GetSuccDayOfWeek(int ADay);
int GetNumberOfDaysOfWeek(TDaysOfWeek ADaysOfWeek);
// How many days of the set lie among the day numbers AFirstDay..ALastDay; 0 when ALastDay is before AFirstDay.
int GetNumberOfDaysOfWeek(TDaysOfWeek ADaysOfWeek, int AFirstDay, int ALastDay);
TDaysOfWeek GetOtherDaysOfWeek(TDaysOfWeek ADaysOfWeek);

// ADate when it falls on ADay. Otherwise, looking back from ADate, the first ADay found before AStopDay; when
// AStopDay comes first, the first ADay after ADate. With Monday and Sunday: the Monday of ADate's week, or the
// next Monday for a Sunday.
TDateTime GetSpecialDayOfWeek(int ADay, int AStopDay, TDateTime ADate);

// The locale's day names (FormatSettings()); empty for a number outside 1..7.
QString GetWeekdayLongName(int ADay);
QString GetWeekdayShortName(int ADay);
// The names of the days in the set, in week order from AFirstDay (wrapping after Sunday), joined by ", ".
QString GetWeekdayLongName(TDaysOfWeek ADaysOfWeek, int AFirstDay);
QString GetWeekdayShortName(TDaysOfWeek ADaysOfWeek, int AFirstDay);
// Replaces the items with the 7 long day names from AFirstDay on, each carrying its day number
// (TStringsUtils::GetObject), inside one update bracket.
void FillWeekdayList(TStrings& AStrings, int AFirstDay);

// The day of the year, 1 for 1 January.
int GetDayNumber(TDateTime ADate);
// The week of the year that holds ADate, weeks starting on AFirstDayOfWeek; fwoySystem takes the locale's rule.
int GetWeekNumber(TDateTime ADate, int AFirstDayOfWeek, TFirstWeekOfYear AFirstWeekOfYear);
TFirstWeekOfYear GetSystemFirstWeekOfYear();
// The order of year, month and day in the locale's short date format.
TCalendarYMDOrderKind GetSystemYMDOrderKind();

}  // namespace TCalendarUtils
