/*
 * Resolves a date once to year, month and day in the supplied calendar, then answers questions
 * about positions in that month with day numbers from 1 to its length. DaysInSet counts matching
 * days, NthInSet searches for them, and DateOfDay turns a day number back into a date. The
 * calendar is kept as a bare pointer and used again by GetDayAfter and GetDayBefore, so it must
 * outlive the helper.
 */
#include "DateHelper.h"

#include <algorithm>

TDateHelper::TDateHelper(TDateTime ADate, const TCalendarArithmetic* ACalendarArithmetic)
    : FDate(TDateUtils::DateOf(ADate)), FCalendarArithmetic(ACalendarArithmetic)
{
    // Order matters: the length needs the year and month found here, and the first day needs FDay.
    // On day 10 the first day is FDate - 9.
    FCalendarArithmetic->FromGregorian(FDate, FYear, FMonth, FDay);
    FLength = FCalendarArithmetic->DaysOfMonth(FYear, FMonth);
    FFirstDay = FDate - (FDay - 1);
}

// Both ends are included, so a matching date counts in its own index and its reverse index. An
// empty span gives 0.
int TDateHelper::DaysInSet(TDaysOfWeek ADays, int AFromDay, int AToDay) const
{
    int n = 0;
    for (int day = AFromDay; day <= AToDay; ++day)
        n += TCalendarUtils::DayOfWeekIs(DateOfDay(day), ADays) ? 1 : 0;
    return n;
}

TDateTime TDateHelper::NthInSet(TDaysOfWeek ADays, int AIndex, bool AFromEnd) const
{
    // Holds the latest match, so a month with too few matches gives the last one found; null
    // remains only when no day matches. An index below 1 acts as 1.
    TDateTime found = TDateUtils::NullDateTime;
    int seen = 0;
    for (int i = 0; i < FLength; ++i) {
        const int day = AFromEnd ? FLength - i : i + 1;
        if (!TCalendarUtils::DayOfWeekIs(DateOfDay(day), ADays))
            continue;
        found = DateOfDay(day);
        if (++seen >= AIndex)
            break;
    }
    return found;
}

int TDateHelper::GetDayReverseIndexOfMonth() const { return FLength - FDay + 1; }

int TDateHelper::GetWorkdayIndexOfMonth(TDaysOfWeek AWorkdays) const { return DaysInSet(AWorkdays, 1, FDay); }

int TDateHelper::GetWorkdayReverseIndexOfMonth(TDaysOfWeek AWorkdays) const
{
    return DaysInSet(AWorkdays, FDay, FLength);
}

int TDateHelper::GetWorkendIndexOfMonth(TDaysOfWeek AWorkends) const { return DaysInSet(AWorkends, 1, FDay); }

int TDateHelper::GetWorkendReverseIndexOfMonth(TDaysOfWeek AWorkends) const
{
    return DaysInSet(AWorkends, FDay, FLength);
}

// Day 7 gives 6 / 7 + 1 = 1, day 8 gives 2.
int TDateHelper::GetWeekdayIndexOfMonth() const { return (FDay - 1) / 7 + 1; }

bool TDateHelper::GetIsLastWeekdayOfMonth(int ADayOfWeek) const
{
    // A week later must fall outside the month: with 30 days, day 24 qualifies (31 > 30) and day
    // 23 does not.
    return TCalendarUtils::GetDayOfWeek(FDate) == ADayOfWeek && FDay + 7 > FLength;
}

bool TDateHelper::GetIsLastWeekdayOfMonth(const TCalendarArithmetic* ACalendarArithmetic, int ADayOfWeek,
                                          TDateTime ADate)
{
    return TDateHelper(ADate, ACalendarArithmetic).GetIsLastWeekdayOfMonth(ADayOfWeek);
}

TDateTime TDateHelper::GetDayOfMonthByIndex(int ADayIndex) const
{
    return DateOfDay(std::clamp(ADayIndex, 1, FLength));
}

TDateTime TDateHelper::GetDayOfMonthByReverseIndex(int ADayReverseIndex) const
{
    return DateOfDay(std::clamp(FLength - ADayReverseIndex + 1, 1, FLength));
}

TDateTime TDateHelper::GetWorkdayOfMonthByIndex(TDaysOfWeek AWorkdays, int AWorkdayIndex) const
{
    return NthInSet(AWorkdays, AWorkdayIndex, false);
}

TDateTime TDateHelper::GetWorkdayOfMonthByReverseIndex(TDaysOfWeek AWorkdays, int AWorkdayReverseIndex) const
{
    return NthInSet(AWorkdays, AWorkdayReverseIndex, true);
}

TDateTime TDateHelper::GetWorkendOfMonthByIndex(TDaysOfWeek AWorkends, int AWorkendIndex) const
{
    return NthInSet(AWorkends, AWorkendIndex, false);
}

TDateTime TDateHelper::GetWorkendOfMonthByReverseIndex(TDaysOfWeek AWorkends, int AWorkendReverseIndex) const
{
    return NthInSet(AWorkends, AWorkendReverseIndex, true);
}

TDateTime TDateHelper::GetFirstWeekdayOfMonth(int ADayOfWeek) const
{
    // Seven consecutive days hold every weekday once; the bound by FLength keeps a shorter month
    // from being overrun.
    for (int day = 1; day <= std::min(7, FLength); ++day)
        if (TCalendarUtils::GetDayOfWeek(DateOfDay(day)) == ADayOfWeek)
            return DateOfDay(day);
    return TDateUtils::NullDateTime;
}

TDateTime TDateHelper::GetLastWeekdayOfMonth(int ADayOfWeek) const
{
    for (int day = FLength; day >= std::max(1, FLength - 6); --day)
        if (TCalendarUtils::GetDayOfWeek(DateOfDay(day)) == ADayOfWeek)
            return DateOfDay(day);
    return TDateUtils::NullDateTime;
}

TDateTime TDateHelper::GetWeekdayOfMonthByIndex(int ADayOfWeek, int AIndex) const
{
    const TDateTime first = GetFirstWeekdayOfMonth(ADayOfWeek);
    if (TDBUtils::IsNullDate(first))
        return TDateUtils::NullDateTime;
    const TDateTime last = DateOfDay(FLength);
    // With the first match on day 3 of 30, index 6 starts at day 38 and steps back to 31, then 24.
    TDateTime d = first + 7.0 * std::max(AIndex - 1, 0);
    while (d > last)
        d -= 7;
    return d;
}

TDateTime TDateHelper::GetWeekdayOfMonthByReverseIndex(int ADayOfWeek, int AReverseIndex) const
{
    const TDateTime last = GetLastWeekdayOfMonth(ADayOfWeek);
    if (TDBUtils::IsNullDate(last))
        return TDateUtils::NullDateTime;
    // With the last match on day 28, index 5 lands on day 0 and steps forward to day 7.
    TDateTime d = last - 7.0 * std::max(AReverseIndex - 1, 0);
    while (d < FFirstDay)
        d += 7;
    return d;
}

TDateTime TDateHelper::GetDayAfter(int AAfterDays, bool AInSameYear) const
{
    return FCalendarArithmetic->IncDay(FDate, AAfterDays, AInSameYear);
}

TDateTime TDateHelper::GetDayBefore(int ABeforeDays, bool AInSameYear) const
{
    return FCalendarArithmetic->IncDay(FDate, -ABeforeDays, AInSameYear);
}
