/*
 * Builds the text for a scheduler day from the spare calendar, turning the caller's flags and the
 * lunar option into day name options. The text is empty in the year view, without a spare
 * calendar, or for a date outside its range.
 */
#include "SchedulerDayText.h"

#include "CalendarMgr.h"
#include "Options.h"

QString GetSchedulerDayText(TDateTime ADateTime, bool AIncludeMonth, bool AIncludeFestival,
                            bool AOnlyMonthNameForFirstDayOfMonth, TSchedulerViewType AViewType)
{
    if (AViewType == TSchedulerViewType::svtYear)
        return {};
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    const TCalendar* spare = calendars ? calendars->SpareCalendar() : nullptr;
    const TCalendarArithmetic* arithmetic = spare ? spare->CalendarArithmetic() : nullptr;
    const TDateTime date = DatePart(ADateTime);
    if (!arithmetic || !arithmetic->InRange(date))
        return {};
    TGetDayNameOptions options;
    if (AIncludeFestival)
        options |= gdnoIncludeFestival;
    // The work week view leaves the month out even when the caller asks for it.
    if (AIncludeMonth && AViewType != TSchedulerViewType::svtWorkWeek)
        options |= gdnoIncludeMonth;
    if (AOnlyMonthNameForFirstDayOfMonth)
        options |= gdnoOnlyMonthNameForFirstDayOfMonth;
    // Showing only the lunar date needs no extra flag.
    switch (TOptions::Sole().ShowLunarOption()) {
    case sloOnlyShowZodiac: options |= gdnoOnlyChineseEra; break;
    case sloShowLunarAndZodiac: options |= gdnoIncludeChineseEra; break;
    case sloOnlyShowLunar: break;
    }
    return arithmetic->GetDayName(date, options);
}
