#pragma once
// Date and time values of the data model: the null date-time, tolerant sameness, whole-minute spans and the
// user's locale formats. Values are TDateTime (platform/qxDateTime.h); a negative value's fraction still counts
// forward from midnight, so date and time parts are combined by subtraction there.

#include "qxDateTime.h"

#include <QString>

namespace TDateUtils {

// The null date, time and date-time of the data model (stored as NULL in the database).
constexpr TDateTime NullDateTime = 3000000.0;

// True for the null date-time, compared with the default double tolerance (relative 1E-12).
bool InvalidDate(TDateTime ADate);
bool InvalidTime(TDateTime ATime);
bool InvalidDateTime(TDateTime ADateTime);

// Two null values are the same, a null and a non-null value are not. Otherwise: the same calendar day (date parts
// truncated); the same time of day; the same day and time of day. Times are rounded to whole milliseconds.
bool SameDate(TDateTime ADate1, TDateTime ADate2);
bool SameTime(TDateTime ATime1, TDateTime ATime2);
bool SameDateTime(TDateTime ADateTime1, TDateTime ADateTime2);

// -1, 0 or 1 in calendar order to the second (to the millisecond with AIncludeMillisecond).
int CompareDateTime(TDateTime A_, TDateTime AB, bool AIncludeMillisecond = false);

// Whole minutes from AThen to ANow, seconds ignored: negative when ANow is before AThen; 0 when either is null.
int MinutesBetween(TDateTime ANow, TDateTime AThen);

// The next half or full hour after now: hh:30 while the minute is below 30, else the next full hour, else
// (from 23:30 on) tomorrow at 00:00.
TDateTime GetNextHalfOrFullTime();

// The date part (truncated toward zero) and the time of day (fraction of the absolute value).
TDateTime DateOf(TDateTime ADateTime);
TDateTime TimeOf(TDateTime ADateTime);
// The date of ADate at the time of day of ATime.
TDateTime MergeDateTime(TDateTime ADate, TDateTime ATime);

void DecodeDate(TDateTime ADateTime, int& AYear, int& AMonth, int& ADay);

// Throw EConvertError for an impossible year or month.
TDateTime FirstDayOfAMonth(int AYear, int AMonth);
TDateTime LastDayOfAMonth(int AYear, int AMonth);
TDateTime FirstDayOfAMonth(TDateTime ADayOfAMonth);
TDateTime LastDayOfAMonth(TDateTime ADayOfAMonth);

// Formats of the user's locale (FormatSettings()).
QString FormatShortTime(TDateTime ATime);
QString FormatShortDateTime(TDateTime ADateTime);
// The long date format; with AIncludeDayName and no "dddd" in it, " dddd" is appended.
QString GetLongDateFormat(bool AIncludeDayName);
QString GetLongDateIncludeDayNameFormat();
QString FormatLongDate(TDateTime ADateTime, bool AIncludeDayName);
QString FormatLongDateIncludeDayName(TDateTime ADateTime);

}  // namespace TDateUtils
