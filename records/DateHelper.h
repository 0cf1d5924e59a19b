#pragma once
// The position of one date inside its month in any calendar (the n-th day from the start or the end, the n-th
// workday, weekend day or weekday), and the date of a month that holds a given position. The calendar is not owned.
// A position the month does not have gives the null date.

#include "CalendarArithmetic.h"

class TDateHelper {
public:
    TDateHelper(TDateTime ADate, const TCalendarArithmetic* ACalendarArithmetic);

    int Year() const { return FYear; }
    int Month() const { return FMonth; }
    int Day() const { return FDay; }

    // 1 = the last day of the month.
    int GetDayReverseIndexOfMonth() const;
    int GetWorkdayIndexOfMonth(TDaysOfWeek AWorkdays) const;
    int GetWorkdayReverseIndexOfMonth(TDaysOfWeek AWorkdays) const;
    int GetWorkendIndexOfMonth(TDaysOfWeek AWorkends) const;
    int GetWorkendReverseIndexOfMonth(TDaysOfWeek AWorkends) const;
    // 1 for days 1-7, 2 for days 8-14, ...
    int GetWeekdayIndexOfMonth() const;
    bool GetIsLastWeekdayOfMonth(int ADayOfWeek) const;
    static bool GetIsLastWeekdayOfMonth(const TCalendarArithmetic* ACalendarArithmetic, int ADayOfWeek,
                                        TDateTime ADate);

    // Day min(index, length of the month).
    TDateTime GetDayOfMonthByIndex(int ADayIndex) const;
    // Day max(length - index + 1, 1).
    TDateTime GetDayOfMonthByReverseIndex(int ADayReverseIndex) const;
    // The index-th day of the set from the first (last) day; the last (earliest) such day when the month has fewer.
    TDateTime GetWorkdayOfMonthByIndex(TDaysOfWeek AWorkdays, int AWorkdayIndex) const;
    TDateTime GetWorkdayOfMonthByReverseIndex(TDaysOfWeek AWorkdays, int AWorkdayReverseIndex) const;
    TDateTime GetWorkendOfMonthByIndex(TDaysOfWeek AWorkends, int AWorkendIndex) const;
    TDateTime GetWorkendOfMonthByReverseIndex(TDaysOfWeek AWorkends, int AWorkendReverseIndex) const;
    TDateTime GetFirstWeekdayOfMonth(int ADayOfWeek) const;
    TDateTime GetLastWeekdayOfMonth(int ADayOfWeek) const;
    // An index beyond the month gives the last (first) such weekday.
    TDateTime GetWeekdayOfMonthByIndex(int ADayOfWeek, int AIndex) const;
    TDateTime GetWeekdayOfMonthByReverseIndex(int ADayOfWeek, int AReverseIndex) const;
    TDateTime GetDayAfter(int AAfterDays, bool AInSameYear) const;
    TDateTime GetDayBefore(int ABeforeDays, bool AInSameYear) const;

private:
    int DaysInSet(TDaysOfWeek ADays, int AFromDay, int AToDay) const;
    TDateTime NthInSet(TDaysOfWeek ADays, int AIndex, bool AFromEnd) const;
    TDateTime DateOfDay(int ADay) const { return FFirstDay + (ADay - 1); }

    TDateTime FDate;
    const TCalendarArithmetic* FCalendarArithmetic;
    int FYear = 0;
    int FMonth = 0;
    int FDay = 0;
    TDateTime FFirstDay = 0;
    int FLength = 0;
};
