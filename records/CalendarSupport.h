#pragma once
// The few foundation services the calendar code needs (the null date, date and time parts, weekday sets, week
// numbers, ordinal numbers, the product's catalogue texts). The foundation's own utilities take their place when
// they land; until then they live here, in one place, so that each swap is one edit.

#include "qxDateTime.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <initializer_list>

namespace CalendarSupport {

// A set of ISO days of the week in one byte: bit N set for day N (1 Monday .. 7 Sunday); bit 0 is never set.
using TDaysOfWeek = std::uint8_t;
inline constexpr TDaysOfWeek AllDaysOfWeek = 0xFE;

enum TFirstWeekOfYear { fwoySystem, fwoyJan1, fwoyFirstFullWeek, fwoyFirstFourDays };

enum TCalendarYMDOrderKind { cokUseSystem, cokYMD, cokYDM, cokMYD, cokMDY, cokDYM, cokDMY };

inline constexpr TDateTime NullDate = 3000000.0;
bool IsNullDate(TDateTime value);

// The date part (truncated toward zero) and the time of day of a value; MergeDateTime puts them together again
// (for a date before 1899-12-30 the time is subtracted, as the date type counts it).
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
TDateTime MergeDateTime(TDateTime date, TDateTime time);
// The value moved by whole days, its time of day kept.
TDateTime IncDays(TDateTime value, int days);
bool SameDate(TDateTime a, TDateTime b);
// Equal times of day to the millisecond; the null value equals only itself.
bool SameTime(TDateTime a, TDateTime b);

// Today at hh:30 when the minute is below 30, else the next full hour, and tomorrow 00:00 from 23:30 on.
TDateTime GetNextHalfOrFullTime();

TDaysOfWeek DaysOfWeekOf(std::initializer_list<int> days);
int GetDayOfWeek(TDateTime date);
bool DayOfWeekIs(TDateTime date, TDaysOfWeek days);
// The nearest date after (before) the date part of the value whose day is in the set; the null date for no days.
TDateTime GetNextDayOfWeek(TDateTime fromDate, TDaysOfWeek days);
TDateTime GetPrevDayOfWeek(TDateTime fromDate, TDaysOfWeek days);
int GetNumberOfDaysOfWeek(TDaysOfWeek days);
// The days of the set numbered fromDay to toDay, both included; 0 when toDay < fromDay.
int GetNumberOfDaysOfWeek(TDaysOfWeek days, int fromDay, int toDay);
TDaysOfWeek GetOtherDaysOfWeek(TDaysOfWeek days);
// The date itself when it falls on `day`; else the nearest earlier `day`, unless `stopDay` comes first going back,
// then the next later `day`. With the first day of the week as stop day: the `day` of the date's week.
TDateTime GetSpecialDayOfWeek(int day, int stopDay, TDateTime date);
// The locale's long weekday name; for a set, the names in week order from firstDay, joined by ", ".
QString GetWeekdayLongName(int day);
QString GetWeekdayLongName(TDaysOfWeek days, int firstDay);
// 1 for 1 January.
int GetDayNumber(TDateTime date);
int GetWeekNumber(TDateTime date, int firstDayOfWeek, TFirstWeekOfYear rule);

QString FormatShortTime(TDateTime time);
QString FormatLongDateIncludeDayName(TDateTime date);
// "1st", "2nd", "11th", "21st".
QString GetOrdinalNumber(int number);

// A GUID in registry form: braces, upper case; reading ignores letter case and refuses any other form.
QString GUIDToString(const QUuid& guid);
bool TryStringToGUID(const QString& text, QUuid& guid);

// A text of the product's catalogue by key, in its English default.
QString KdText(const char* key);

}  // namespace CalendarSupport
