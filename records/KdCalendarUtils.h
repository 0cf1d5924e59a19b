#pragma once
// Helpers of the calendar views and the calendar options page: choice lists of the view kinds and of the
// first-week-of-year rules (each item carrying its value, TStringsUtils), and two texts about a date.

#include "KdTypes.h"
#include "qxCalendarUtils.h"
#include "qxDateTime.h"

#include <QString>

class TStrings;

namespace TKdCalendarUtils {

// Empty for a value outside the enumeration.
QString GetCalendarViewKindName(TCalendarViewKind AViewKind);
// Replaces the items with the six kinds in the order of the enumeration.
void FillCalendarViewKindList(TStrings& AStrings);
TCalendarViewKind GetCalendarViewKindInList(const TStrings& AStrings, int AItemIndex);
// -1 when no item carries the kind.
int IndexOfCalendarViewKindInList(const TStrings& AStrings, TCalendarViewKind AViewKind);

QString GetFirstWeekOfYearName(TFirstWeekOfYear AFirstWeekOfYear);
// The three rules a user may choose; the system's rule is not offered.
void FillFirstWeekOfYearList(TStrings& AStrings);

// "Week 6, day 41 of the year" under the calendar options' first day of the week and first-week rule.
QString GetWeekNumDayNumInfo(TDateTime ADate);
// The long date with its day name; when a spare calendar is set and has the date in range, followed by the spare
// calendar's traditional long date with its name.
QString GetWeekYearMonthDayInfo(TDateTime ADate);

}  // namespace TKdCalendarUtils
