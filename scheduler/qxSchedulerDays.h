#pragma once
// Day arithmetic of the scheduler control and the date navigator. A day is a whole TDateTime value as an int
// (midnight of that day); months are numbered year * 12 + month - 1, so that they step by one.

#include "qxDateTime.h"
#include "qxEditControls.h"

#include <cstdint>

namespace TSchedulerDays {

// The day that holds the moment of the linear millisecond scale.
int DayOfMSecs(std::int64_t AMSecs);
int Today();
// 0 Sunday .. 6 Saturday, as TEditorDay.
int EditorDayOfWeek(int ADay);
// The first day of the week that holds the day.
int WeekStart(int ADay, TEditorStartOfWeek AStartOfWeek);
// The week's number in its year under the rule (the system rule is the format settings').
int WeekOfYear(int ADay, TEditorStartOfWeek AStartOfWeek, TEditorFirstWeekOfYear ARule);
int MonthOfDay(int ADay);
int FirstDayOfMonth(int AMonth);
int DaysInMonth(int AMonth);

}  // namespace TSchedulerDays
