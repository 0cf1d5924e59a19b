// Every pattern kind against a day-by-day reading of its rule: the due dates a series should have are listed by
// brute force over a window of years, and every operation of the engine must agree with that list on every day.

#include "CalendarTestSupport.h"
#include "GregorianCalendar.h"
#include "LunarCalendar.h"
#include "RecurrencePattern.h"
#include "TestNames.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace CalendarTest;

namespace {

// One month of the calendar under test, with the Gregorian date of its first day. A lunar leap
// month carries a mark above the low 16 bits of Month, which is why Expected masks with 0xFFFF.
struct TMonthSpan {
    int Year, Month;
    TDateTime First;
    int Length;
};

// The calendar months that overlap [from, to], found by reading every day.
std::vector<TMonthSpan> MonthsOf(const TCalendarArithmetic& calendar, TDateTime from, TDateTime to)
{
    // First is worked out from the day number read, so it is right even when the window opens in
    // mid-month. Length is overwritten day by day and ends as the true length, except for a last
    // month cut off by the end of the window.
    std::vector<TMonthSpan> months;
    for (TDateTime d = from; d <= to; d += 1) {
        int y, m, day;
        calendar.FromGregorian(d, y, m, day);
        if (months.empty() || months.back().Year != y || months.back().Month != m)
            months.push_back({y, m, d - (day - 1), 0});
        months.back().Length = day;
    }
    return months;
}

// The place of a date in its month, counted from 1 from both ends. The counts of the group the
// date does not belong to can be 0, so read only those that suit the date.
struct TPlacement {
    int Day, Reverse, Workday, WorkdayReverse, Workend, WorkendReverse, Nth, Weekday;
};

TPlacement PlacementOf(TDateTime date, const TMonthSpan& month, TDaysOfWeek workdays)
{
    TPlacement p{};
    p.Day = int(date - month.First) + 1;
    p.Reverse = month.Length - p.Day + 1;
    // Both comparisons include the date itself. With Monday to Friday as workdays, 31 January 2024
    // gets Workday 23 and WorkdayReverse 1; a strict comparison would put the last workday at
    // place 0.
    for (int i = 1; i <= month.Length; ++i) {
        const bool work = TCalendarUtils::DayOfWeekIs(month.First + i - 1, workdays);
        if (i <= p.Day)
            ++(work ? p.Workday : p.Workend);
        if (i >= p.Day)
            ++(work ? p.WorkdayReverse : p.WorkendReverse);
    }
    // Days 1 to 7 hold the first occurrence of their weekday; day 29 gives 28 / 7 + 1 = 5.
    p.Nth = (p.Day - 1) / 7 + 1;
    p.Weekday = TCalendarUtils::GetDayOfWeek(date);
    return p;
}

// The day of a month that holds the same place as the first due date, read off the month's days.
TDateTime PlaceInMonth(int kind, const TPlacement& p, const TMonthSpan& month, TDaysOfWeek workdays)
{
    std::vector<TDateTime> work, rest, sameWeekday;
    for (int i = 0; i < month.Length; ++i) {
        const TDateTime d = month.First + i;
        (TCalendarUtils::DayOfWeekIs(d, workdays) ? work : rest).push_back(d);
        if (TCalendarUtils::GetDayOfWeek(d) == p.Weekday)
            sameWeekday.push_back(d);
    }
    // A place beyond the end of the list falls back to its farthest entry: a fifth Friday in April
    // 2024, which has four, becomes the 26th. n has to be at least 1, since n - 1 is turned into
    // an unsigned index.
    auto nth = [](const std::vector<TDateTime>& list, int n, bool fromEnd) {
        if (list.empty())
            return TDateUtils::NullDateTime;
        const size_t i = size_t(std::min<int>(n, int(list.size())) - 1);
        return fromEnd ? list[list.size() - 1 - i] : list[i];
    };
    // The numbers 0 to 7 mean the same for monthly and annual series, so one function serves both.
    // Days are clamped to the month: the 31st becomes 29 February in 2024, and a place farther
    // from the end than the month is long becomes day 1.
    switch (kind) {
    case 0: return month.First + std::min(p.Day, month.Length) - 1;
    case 1: return month.First + std::max(month.Length - p.Reverse + 1, 1) - 1;
    case 2: return nth(work, p.Workday, false);
    case 3: return nth(work, p.WorkdayReverse, true);
    case 4: return nth(rest, p.Workend, false);
    case 5: return nth(rest, p.WorkendReverse, true);
    case 6: return nth(sameWeekday, p.Nth, false);
    default: return sameWeekday.back();
    }
}

// One series to check, filled by position. Sub is a plain int because its meaning depends on
// Pattern: Expected compares it as a number, while the test casts it for the setter of that
// pattern.
struct TAgreementCase {
    const char* Name;
    TRecurrencePattern Pattern;
    int Year, Month, Day;  // the start date
    int Frequency;
    int Sub;       // daily kind, weekly day set, monthly or annual kind, festival identifier
    int Calendar;  // 1 Gregorian, 2 lunar
    int FirstDay;  // first day of the week
    int WindowDays;
};

class RecurrenceAgreement : public RecurrenceFixture, public ::testing::WithParamInterface<TAgreementCase> {
protected:
    const TCalendarArithmetic& CalendarOf(int id)
    {
        return *TCalendarMgr::Sole()->ItemByCalendarID(id)->CalendarArithmetic();
    }

    // The due dates of the series in [start, end], by its rule alone.
    std::vector<TDateTime> Expected(const TRecurrenceInfo& info, TDateTime end)
    {
        // The rule is read from the test case, and info supplies just the start date and the
        // workdays. Dates are appended in ascending order, which the test relies on when it walks
        // through them.
        const TAgreementCase& c = GetParam();
        const TDateTime start = info.RecurrenceStartDate();
        const TDaysOfWeek workdays = info.Workdays();
        std::vector<TDateTime> due;
        switch (c.Pattern) {
        case rpDaily: {
            const TDaysOfWeek set = c.Sub == rdpEveryWorkday   ? workdays
                                    : c.Sub == rdpEveryWorkend ? TCalendarUtils::GetOtherDaysOfWeek(workdays)
                                                               : TDaysOfWeek::All();
            // The interval applies to plain day series only: the weekend case has Frequency 4 and
            // is still due on each weekend day.
            for (TDateTime d = start; d <= end; d += 1)
                if (TCalendarUtils::DayOfWeekIs(d, set) && (c.Sub != rdpEveryDay || int(d - start) % c.Frequency == 0))
                    due.push_back(d);
            break;
        }
        case rpWeekly: {
            TDateTime first = start;
            // The first chosen day on or after the start anchors the week count. The day set must
            // not be empty, or this search would not end.
            while (!TCalendarUtils::DayOfWeekIs(first, TDaysOfWeek::FromByte(std::uint8_t(c.Sub))))
                first += 1;
            // Adding 7 keeps the remainder from going negative. With weeks from Sunday (7),
            // Tuesday 9 January 2024 goes back 2 days to the 7th, while Sunday the 14th opens the
            // next week and is skipped in a series of every 3 weeks.
            auto weekStart = [&](TDateTime d) { return d - ((TCalendarUtils::GetDayOfWeek(d) - c.FirstDay + 7) % 7); };
            for (TDateTime d = first; d <= end; d += 1)
                if (TCalendarUtils::DayOfWeekIs(d, TDaysOfWeek::FromByte(std::uint8_t(c.Sub))) &&
                    int(weekStart(d) - weekStart(first)) / 7 % c.Frequency == 0)
                    due.push_back(d);
            break;
        }
        case rpMonthly:
        case rpAnnually: {
            const TCalendarArithmetic& calendar = CalendarOf(c.Calendar);
            // The margin of 400 days makes sure the months around the start and the end are read
            // in full; a length cut short would shift places counted from the month's end.
            const std::vector<TMonthSpan> months = MonthsOf(calendar, start - 400, end + 400);
            // The first due date: the start, or for the workday, weekend and last-weekday kinds the first day on
            // or after it that has such a place.
            TDateTime first = start;
            for (;; first += 1) {
                const auto& m = *std::find_if(months.begin(), months.end(), [&](const TMonthSpan& s) {
                    return first >= s.First && first < s.First + s.Length;
                });
                const bool work = TCalendarUtils::DayOfWeekIs(first, workdays);
                // Kind 7 needs the weekday of the start with no further one in the month: from
                // Wednesday 10 January 2024 the 24th fails, as 24 + 7 = 31 is still January, and
                // the 31st fits.
                const bool fits =
                    c.Sub <= 1 || c.Sub == 6 || (c.Sub <= 3 && work) || ((c.Sub == 4 || c.Sub == 5) && !work) ||
                    (c.Sub == 7 && TCalendarUtils::GetDayOfWeek(first) == TCalendarUtils::GetDayOfWeek(start) &&
                     first + 7 >= m.First + m.Length);
                if (fits)
                    break;
            }
            size_t firstMonth = 0;
            while (!(first >= months[firstMonth].First && first < months[firstMonth].First + months[firstMonth].Length))
                ++firstMonth;
            // The place is measured once, at the first due date. Taking it from the previous due
            // date would leave a 31st shortened in February at the 29th for good.
            const TPlacement placement = PlacementOf(first, months[firstMonth], workdays);
            const TMonthSpan& own = months[firstMonth];
            for (size_t i = firstMonth; i < months.size(); ++i) {
                const TMonthSpan& m = months[i];
                bool active;
                if (c.Pattern == rpMonthly) {
                    // Counts entries of the list, not month numbers, so a lunar leap month counts
                    // as a month of its own.
                    active = (i - firstMonth) % size_t(c.Frequency) == 0;
                } else {
                    // The first due date's month, or its regular month in a year without that leap month.
                    const int wanted = calendar.ContainsMonth(m.Year, own.Month) ? own.Month : own.Month & 0xFFFF;
                    // In a year that has the leap month, the regular month of the same number does
                    // not match, so a year yields one date at most.
                    active = (m.Year - own.Year) % c.Frequency == 0 && m.Month == wanted;
                }
                if (active) {
                    const TDateTime d = PlaceInMonth(c.Sub, placement, m, workdays);
                    if (d >= first && d <= end)
                        due.push_back(d);
                }
            }
            break;
        }
        case rpRegular: {
            const TCalendarArithmetic& festivals = CalendarOf(c.Calendar);
            // A signed distance kept for the whole series: 28 March 2024 against Easter on 31
            // March gives -3.
            const int offset = int(start - festivals.FestivalDayOfYear(c.Year, c.Sub));
            for (int y = c.Year; y <= YearOf(end); y += c.Frequency) {
                const TDateTime f = festivals.FestivalDayOfYear(y, c.Sub);
                // Held inside the festival's year, so a large offset cannot move the date into a
                // neighbouring year.
                const TDateTime d = std::clamp(f + offset, D(y, 1, 1), D(y, 12, 31));
                if (d >= start && d <= end)
                    due.push_back(d);
            }
            break;
        }
        default: break;
        }
        return due;
    }
};

TEST_P(RecurrenceAgreement, EveryOperationAgreesWithTheRuleOnEveryDay)
{
    const TAgreementCase& c = GetParam();
    TRecurrenceInfo info = Series(c.Pattern, D(c.Year, c.Month, c.Day), c.Frequency);
    info.SetCalendarID(c.Calendar);
    info.SetFirstDayOfWeek(c.FirstDay);
    switch (c.Pattern) {
    case rpDaily: info.SetDailyPattern(TRecurrenceDailyPattern(c.Sub)); break;
    case rpWeekly: info.SetWeeklyPattern(TDaysOfWeek::FromByte(std::uint8_t(c.Sub))); break;
    case rpMonthly: info.SetMonthlyPattern(TRecurrenceMonthlyPattern(c.Sub)); break;
    case rpAnnually: info.SetAnnuallyPattern(TRecurrenceAnnuallyPattern(c.Sub)); break;
    default: info.SetFestivalIdentifier(c.Sub); break;
    }
    // The engine reads info through this pointer on later calls too, so info has to outlive it.
    const auto pattern = TRecurrencePatternFactory::CreateRecurrencePattern(&info);
    ASSERT_TRUE(pattern);
    const TDateTime start = info.RecurrenceStartDate();
    const TDateTime windowEnd = start + c.WindowDays;
    // The extra days make sure due[next + 1] exists on the last day checked: two gaps of a series
    // of every 2 years take about 1461 days.
    const std::vector<TDateTime> due = Expected(info, windowEnd + 1500);
    ASSERT_GE(due.size(), 3u) << c.Name;
    EXPECT_EQ(Iso(pattern->GetAdjustedRecurrenceStartDate(start)), Iso(due.front())) << c.Name;

    size_t next = 0;  // the first expected due date on or after the day
    // Starting five days early covers days before the series, where the count is 0 and there is no
    // previous date.
    for (TDateTime day = start - 5; day <= windowEnd; day += 1) {
        while (next < due.size() && due[next] < day)
            ++next;
        ASSERT_LT(next + 1, due.size()) << "the expected list ends too early";
        const bool isDue = due[next] == day;
        const std::string at = std::string(c.Name) + " on " + Iso(day);
        ASSERT_EQ(pattern->IsADueDate(day), isDue) << at;
        ASSERT_EQ(Iso(pattern->GetThisOrNextDueDate(day)), Iso(due[next])) << at;
        // Asked at noon, after the day's occurrence has begun; at midnight a due day would still
        // be its own next date.
        ASSERT_EQ(Iso(pattern->GetNextDueDate(day + 0.5)), Iso(due[isDue ? next + 1 : next])) << at;
        // On a due day the date before it is expected, not the day itself, even at noon.
        ASSERT_EQ(Iso(pattern->GetPrevDueDate(day + 0.5)), next == 0 ? "null" : Iso(due[next - 1])) << at;
        const int counted = int(isDue ? next + 1 : next);
        ASSERT_EQ(pattern->GetRecurrenceTimesBetweenDates(start, day), counted) << at;
    }
    // Covers the whole list, past the window too, and takes the first due date as number 1.
    for (size_t k = 1; k <= due.size(); ++k)
        ASSERT_EQ(Iso(pattern->GetRecurrenceEndDateAfterTimes(start, int(k))), Iso(due[k - 1])) << c.Name << " #" << k;
}

// Bit n stands for day n, Monday 1 to Sunday 7, and bit 0 stays free: Mon | Fri is 2 + 32 = 34.
constexpr int Mon = 1 << 1, Tue = 1 << 2, Fri = 1 << 5, Sat = 1 << 6, Sun = 1 << 7;

// The windows grow with the spacing of the dates: 60 days suffice for a daily series, while annual
// ones get 3000 days, about eight years. Names must stay distinct once turned into test names, as
// GoogleTest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(
    PatternKinds, RecurrenceAgreement,
    ::testing::Values(
        TAgreementCase{"every day", rpDaily, 2024, 1, 10, 1, rdpEveryDay, 1, 1, 60},
        TAgreementCase{"every 3 days", rpDaily, 2024, 1, 8, 3, rdpEveryDay, 1, 1, 120},
        TAgreementCase{"every workday from a Saturday", rpDaily, 2024, 1, 6, 1, rdpEveryWorkday, 1, 1, 60},
        TAgreementCase{"every weekend day", rpDaily, 2024, 1, 3, 4, rdpEveryWorkend, 1, 1, 60},
        TAgreementCase{"Monday and Friday every 2 weeks", rpWeekly, 2024, 1, 5, 2, Mon | Fri, 1, 1, 150},
        TAgreementCase{"Tue, Sat, Sun every 3 weeks from Sunday", rpWeekly, 2024, 1, 9, 3, Tue | Sat | Sun, 1, 7, 200},
        TAgreementCase{"Monday from a Wednesday", rpWeekly, 2024, 1, 10, 1, Mon, 1, 1, 60},
        TAgreementCase{"the 31st", rpMonthly, 2024, 1, 31, 1, rmpOneDay, 1, 1, 800},
        TAgreementCase{"second to last day", rpMonthly, 2024, 1, 30, 1, rmpLastOneDay, 1, 1, 800},
        TAgreementCase{"third workday every 2 months", rpMonthly, 2024, 1, 3, 2, rmpOneWorkday, 1, 1, 800},
        TAgreementCase{"last workday", rpMonthly, 2024, 1, 31, 1, rmpLastOneWorkday, 1, 1, 800},
        TAgreementCase{"second weekend day", rpMonthly, 2024, 1, 7, 1, rmpOneWorkend, 1, 1, 800},
        TAgreementCase{"second to last weekend day", rpMonthly, 2024, 1, 27, 1, rmpLastOneWorkend, 1, 1, 800},
        TAgreementCase{"fifth Friday", rpMonthly, 2024, 3, 29, 1, rmpOneWeek, 1, 1, 800},
        TAgreementCase{"last Tuesday every 3 months", rpMonthly, 2024, 1, 10, 3, rmpLastWeek, 1, 1, 800},
        TAgreementCase{"February 29", rpAnnually, 2024, 2, 29, 1, rapOneDayOfMonth, 1, 1, 3000},
        TAgreementCase{"fourth Thursday of November", rpAnnually, 2024, 11, 28, 1, rapOneWeekOfMonth, 1, 1, 3000},
        TAgreementCase{"last Monday of May every 2 years", rpAnnually, 2024, 5, 27, 2, rapLastWeekOfMonth, 1, 1, 3000},
        TAgreementCase{"last weekday of the year", rpAnnually, 2024, 12, 31, 1, rapLastOneWorkdayOfMonth, 1, 1, 3000},
        TAgreementCase{"lunar 30th of the month", rpMonthly, 2023, 3, 21, 1, rmpOneDay, 2, 1, 800},
        TAgreementCase{"lunar second Sunday", rpMonthly, 2023, 1, 29, 1, rmpOneWeek, 2, 1, 800},
        TAgreementCase{"lunar new year", rpAnnually, 2023, 1, 22, 1, rapOneDayOfMonth, 2, 1, 3000},
        TAgreementCase{"lunar leap second month, day 15", rpAnnually, 2023, 4, 5, 1, rapOneDayOfMonth, 2, 1, 5000},
        TAgreementCase{"3 days before Easter", rpRegular, 2024, 3, 28, 1, 1, 1, 1, 3000},
        TAgreementCase{"50 days after Easter every 2 years", rpRegular, 2021, 5, 23, 2, 1, 1, 1, 3000},
        TAgreementCase{"winter solstice every 2 years", rpRegular, 2023, 12, 22, 2, 24, 2, 1, 3000}),
    [](const ::testing::TestParamInfo<TAgreementCase>& info) { return TestSupport::TestNameOf(info.param.Name); });

}  // namespace
