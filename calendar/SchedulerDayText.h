#pragma once
// The scheduler's day text: the spare calendar's name of a day (the Chinese lunar date, a festival), shown beside
// the Gregorian date in the day headers and month cells of the calendar page's scheduler.

#include "qxDateTime.h"
#include "qxScheduler.h"

#include <QString>

// Empty without a spare calendar, in the year view and for a date outside the spare calendar's range; the
// work-week view leaves the month out. The options' lunar setting adds or shows only the Chinese era.
QString GetSchedulerDayText(TDateTime ADateTime, bool AIncludeMonth, bool AIncludeFestival,
                            bool AOnlyMonthNameForFirstDayOfMonth, TSchedulerViewType AViewType);
