/*
 * Turns moments into whole-day numbers and places days in weeks and months; WeekOfYear builds on
 * FirstWeekStart, which builds on WeekStart.
 */
#include "qxSchedulerDays.h"

namespace TSchedulerDays {

namespace {

int FirstWeekStart(int AYear, TEditorStartOfWeek AStartOfWeek, TEditorFirstWeekOfYear ARule)
{
    const int jan1 = int(EncodeDate(AYear, 1, 1));
    const int start = WeekStart(jan1, AStartOfWeek);
    switch (ARule) {
    case fwyJan1: return start;
    case fwyFirstFullWeek: return start == jan1 ? jan1 : start + 7;
    // Four days of the week must lie in the new year: with Monday weeks, a Thursday January 1
    // leaves 4 and keeps it, a Friday leaves 3 and takes the next.
    default: return start + 7 - jan1 >= 4 ? start : start + 7;
    }
}

}  // namespace

int DayOfMSecs(std::int64_t AMSecs)
{
    std::int64_t day = AMSecs / MSecsPerDay;
    // Division rounds toward zero, so -1 ms would land on day 0 instead of -1.
    if (AMSecs % MSecsPerDay < 0)
        --day;
    return int(day);
}

int Today() { return DayOfMSecs(DateTimeToLinearMSecs(Now())); }

int EditorDayOfWeek(int ADay) { return DayOfWeek(double(ADay)) - 1; }

int WeekStart(int ADay, TEditorStartOfWeek AStartOfWeek)
{
    // Adding 7 keeps the remainder from going negative.
    return ADay - (EditorDayOfWeek(ADay) - int(AStartOfWeek) + 7) % 7;
}

int WeekOfYear(int ADay, TEditorStartOfWeek AStartOfWeek, TEditorFirstWeekOfYear ARule)
{
    // Resolved here because FirstWeekStart has no case for the system rule.
    if (ARule == fwySystem) {
        const int system = FormatSettings().FirstWeekOfYear;
        ARule = system == 0 ? fwyJan1 : system == 1 ? fwyFirstFullWeek : fwyFirstFourDays;
    }
    const int year = YearOf(double(ADay));
    int first = FirstWeekStart(year, AStartOfWeek, ARule);
    // Days before week 1 continue the previous year's count; late December days can already be
    // week 1 of the next.
    if (ADay < first)
        first = FirstWeekStart(year - 1, AStartOfWeek, ARule);
    else if (year < 9999 && ADay >= FirstWeekStart(year + 1, AStartOfWeek, ARule))
        return 1;
    return (ADay - first) / 7 + 1;
}

int MonthOfDay(int ADay)
{
    int y, m, d;
    DecodeDate(double(ADay), y, m, d);
    return y * 12 + m - 1;
}

int FirstDayOfMonth(int AMonth) { return int(EncodeDate(AMonth / 12, AMonth % 12 + 1, 1)); }

int DaysInMonth(int AMonth) { return DaysInAMonth(AMonth / 12, AMonth % 12 + 1); }

}  // namespace TSchedulerDays
