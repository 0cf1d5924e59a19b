/*
 * Checks the due dates that the pattern engines work out, with dates written out by hand for the
 * cases that are easy to get wrong. Each test describes a series, gets an engine for it from the
 * factory and asks for the next, previous or current date, a count, or the end after a number of
 * occurrences. The engine reads the description it was made from on each call, so the description
 * must live as long as the engine, and changes to it take effect at once. Questions are moments,
 * not just days: an occurrence has a begin time and a length, and one that is still running counts
 * as the current one. Where a series or its calendar has run out, the searches return a null date.
 */
#include "CalendarTestSupport.h"
#include "RecurrencePattern.h"

#include <gtest/gtest.h>

using namespace CalendarTest;

namespace {

class RecurrencePattern : public RecurrenceFixture {
protected:
    // The result is null for a pattern without an engine. The engine keeps using info, so pass a
    // description that outlives it, not a temporary, if it is to be asked anything.
    std::unique_ptr<TRecurrencePatternBase> Engine(const TRecurrenceInfo& info)
    {
        return TRecurrencePatternFactory::CreateRecurrencePattern(&info);
    }

    // The first `count` due dates, each found as the next one after the previous occurrence began.
    std::vector<std::string> First(const TRecurrenceInfo& info, int count)
    {
        const auto engine = Engine(info);
        std::vector<std::string> dates;
        // The start date need not be a due date itself, so the first one is searched from there.
        TDateTime d = engine->GetThisOrNextDueDate(info.RecurrenceStartDate());
        // A null date ends the list early, so it can be shorter than count when the series runs
        // out.
        for (int i = 0; i < count && !TDBUtils::IsNullDate(d); ++i) {
            dates.push_back(Iso(d));
            // Asks from the moment the occurrence begins, which already counts as current, so the
            // search moves on. Asking from midnight would return the same date again and again.
            d = engine->GetNextDueDate(TDateUtils::MergeDateTime(d, info.BeginTime()));
        }
        return dates;
    }
};

using Dates = std::vector<std::string>;

TEST_F(RecurrencePattern, FactoryMakesOneEnginePerPattern)
{
    for (TRecurrencePattern p : {rpDaily, rpWeekly, rpMonthly, rpAnnually, rpRegular})
        EXPECT_TRUE(Engine(Series(p, D(2024, 1, 1)))) << p;
    // A single event has no further dates to work out, so the factory returns null for it.
    EXPECT_FALSE(Engine(Series(rpOnce, D(2024, 1, 1))));
}

TEST_F(RecurrencePattern, DailyEveryThreeDaysAroundTheBeginTime)
{
    TRecurrenceInfo info = Series(rpDaily, D(2024, 1, 8), 3);  // Monday 9:00
    info.SetDurationMinutes(30);
    const auto engine = Engine(info);
    // The series falls on 8, 11 and 14 January, so the 9th lies between two dates.
    EXPECT_EQ(Iso(engine->GetNextDueDate(DT(2024, 1, 9, 10, 0))), "2024-01-11");
    // At 9:15 the occurrence from 9:00 to 9:30 is still running: it is this date, while the next
    // one is three days on.
    EXPECT_EQ(Iso(engine->GetThisOrNextDueDate(DT(2024, 1, 8, 9, 15))), "2024-01-08");
    EXPECT_EQ(Iso(engine->GetNextDueDate(DT(2024, 1, 8, 9, 15))), "2024-01-11");
    // Beginning exactly now counts as current, not as next.
    EXPECT_EQ(Iso(engine->GetThisOrNextDueDate(DT(2024, 1, 8, 9, 0))), "2024-01-08");
    EXPECT_EQ(Iso(engine->GetNextDueDate(DT(2024, 1, 8, 9, 0))), "2024-01-11");
}

TEST_F(RecurrencePattern, ANoLengthOccurrenceLastsOneMinute)
{
    // Both 0 and a negative duration are treated as one minute, so at 9:00:30 the occurrence is
    // current, and at 9:01:00, its exclusive end, it is over.
    for (qint64 duration : {0, -1}) {
        TRecurrenceInfo info = Series(rpDaily, D(2024, 1, 8));
        info.SetDurationMinutes(duration);
        const auto engine = Engine(info);
        EXPECT_EQ(Iso(engine->GetThisOrNextDueDate(D(2024, 1, 9) + EncodeTime(9, 0, 30, 0))), "2024-01-09");
        EXPECT_EQ(Iso(engine->GetThisOrNextDueDate(D(2024, 1, 9) + EncodeTime(9, 1, 0, 0))), "2024-01-10");
    }
}

TEST_F(RecurrencePattern, EmptyDaySetsHaveNoDueDates)
{
    TRecurrenceInfo workdays = Series(rpDaily, D(2024, 1, 8));
    workdays.SetDailyPattern(rdpEveryWorkday);
    // With no workdays there is no day to find, and a search by day would not end; the engine has
    // to answer null or 0 instead.
    workdays.SetWorkdays(TDaysOfWeek());
    TRecurrenceInfo weekly = Series(rpWeekly, D(2024, 1, 8));
    weekly.SetWeeklyPattern(TDaysOfWeek());
    TRecurrenceInfo weekends = Series(rpDaily, D(2024, 1, 8));
    weekends.SetDailyPattern(rdpEveryWorkend);
    // The weekend days are those that are not workdays, so making all seven days workdays empties
    // the set.
    weekends.SetWorkdays(TDaysOfWeek::All());
    for (const TRecurrenceInfo* info : {&workdays, &weekly, &weekends}) {
        const auto engine = Engine(*info);
        EXPECT_TRUE(TDBUtils::IsNullDate(engine->GetThisOrNextDueDate(D(2024, 2, 1))));
        EXPECT_TRUE(TDBUtils::IsNullDate(engine->GetPrevDueDate(D(2024, 2, 1))));
        EXPECT_TRUE(TDBUtils::IsNullDate(engine->GetAdjustedRecurrenceStartDate(D(2024, 2, 1))));
        EXPECT_TRUE(TDBUtils::IsNullDate(engine->GetRecurrenceEndDateAfterTimes(D(2024, 1, 8), 3)));
        EXPECT_EQ(engine->GetRecurrenceTimesBetweenDates(D(2024, 1, 8), D(2024, 12, 31)), 0);
    }
}

TEST_F(RecurrencePattern, WeeklyEveryTwoWeeksOnMondayAndFriday)
{
    TRecurrenceInfo info = Series(rpWeekly, D(2024, 1, 5), 2);  // a Friday
    info.SetWeeklyPattern(TDaysOfWeek{1, 5});
    const auto engine = Engine(info);
    // The first date, Friday 5 January, lies in the week of the 1st, so the weeks of the 15th and
    // 29th are active and that of the 8th is skipped. Monday the 1st is in the active week but
    // before the start and does not count.
    EXPECT_EQ(First(info, 4), (Dates{"2024-01-05", "2024-01-15", "2024-01-19", "2024-01-29"}));
    EXPECT_EQ(Iso(engine->GetRecurrenceEndDateAfterTimes(D(2024, 1, 5), 2)), "2024-01-15");
    EXPECT_EQ(Iso(engine->GetRecurrenceEndDateAfterTimes(D(2024, 1, 5), 3)), "2024-01-19");
    EXPECT_EQ(engine->GetRecurrenceTimesBetweenDates(D(2024, 1, 5), D(2024, 1, 19)), 3);
    // The first occurrence is number 1, so an end after one occurrence is the start itself.
    EXPECT_EQ(Iso(engine->GetRecurrenceEndDateAfterTimes(D(2024, 1, 5), 1)), "2024-01-05");
}

TEST_F(RecurrencePattern, WeeklyPreviousFromASaturdayIsTheFriday)
{
    TRecurrenceInfo info = Series(rpWeekly, D(2024, 1, 1));
    info.SetWeeklyPattern(TDaysOfWeek{1, 3, 5});
    // The search must look at the days just before the Saturday within the same week, not jump
    // back to the week before.
    EXPECT_EQ(Iso(Engine(info)->GetPrevDueDate(D(2024, 1, 13))), "2024-01-12");
}

TEST_F(RecurrencePattern, CountUpToADate)
{
    TRecurrenceInfo info = Series(rpDaily, D(2024, 1, 8), 3);
    const auto engine = Engine(info);
    // An end before the start gives 0, not a negative count. Both ends are included, so 8 to 14
    // January holds 8, 11 and 14, and the 15th adds nothing.
    EXPECT_EQ(engine->GetRecurrenceTimesBetweenDates(D(2024, 1, 8), D(2024, 1, 7)), 0);
    EXPECT_EQ(engine->GetRecurrenceTimesBetweenDates(D(2024, 1, 8), D(2024, 1, 8)), 1);
    EXPECT_EQ(engine->GetRecurrenceTimesBetweenDates(D(2024, 1, 8), D(2024, 1, 14)), 3);
    EXPECT_EQ(engine->GetRecurrenceTimesBetweenDates(D(2024, 1, 8), D(2024, 1, 15)), 3);
}

// An occurrence that began the evening before and still runs after midnight is the current one, and its date
// stays a due date (and the day after stays none) whatever the moment asked.
TEST_F(RecurrencePattern, AnOccurrenceRunningPastMidnightIsCurrent)
{
    // A series starting on Monday 8 January, and the moment it is asked about. Hour and Minutes
    // give the begin time, Duration the length in minutes.
    struct Case {
        const char* Name;
        TRecurrencePattern Pattern;
        int Hour, Minutes;
        qint64 Duration;
        TDateTime Asked;
        const char* ThisOrNext;
    };
    // The end of an occurrence is exclusive: from 23:00, 120 minutes reach 1:00, and at 1:00 the
    // next date is returned. When occurrences overlap, the earliest one still running wins: thirty
    // hours from 22:00 on the 9th last until 4:00 on the 11th, so at 3:00 the answer is the 9th
    // although that of the 10th runs too.
    const Case cases[] = {
        {"weekly, two hours from 23:00", rpWeekly, 23, 0, 120, DT(2024, 1, 9, 0, 30), "2024-01-08"},
        {"weekly, after it ended", rpWeekly, 23, 0, 120, DT(2024, 1, 9, 1, 0), "2024-01-15"},
        {"weekly, three days long", rpWeekly, 20, 0, 3 * 1440, DT(2024, 1, 11, 19, 59), "2024-01-08"},
        {"weekly, three days long, ended", rpWeekly, 20, 0, 3 * 1440, DT(2024, 1, 11, 20, 0), "2024-01-15"},
        {"daily, the earlier day still runs", rpDaily, 23, 30, 60, DT(2024, 1, 10, 0, 10), "2024-01-09"},
        {"daily, thirty hours long", rpDaily, 22, 0, 1800, DT(2024, 1, 11, 3, 0), "2024-01-09"},
        {"monthly, past midnight", rpMonthly, 23, 0, 180, DT(2024, 2, 9, 1, 0), "2024-02-08"},
    };
    for (const Case& c : cases) {
        TRecurrenceInfo info = Series(c.Pattern, D(2024, 1, 8));  // a Monday
        info.SetWeeklyPattern(TDaysOfWeek{1});
        info.SetBeginTime(EncodeTime(c.Hour, c.Minutes, 0, 0));
        info.SetDurationMinutes(c.Duration);
        const auto engine = Engine(info);
        const TDateTime current = engine->GetThisOrNextDueDate(c.Asked);
        EXPECT_EQ(Iso(current), c.ThisOrNext) << c.Name;
        EXPECT_TRUE(engine->IsADueDate(current)) << c.Name;
        // Dates are fractions of a day, so Hour / 24.0 adds the hour of the begin time. The time
        // part must not change whether the day is due.
        EXPECT_TRUE(engine->IsADueDate(current + c.Hour / 24.0)) << c.Name;
    }
    TRecurrenceInfo weekly = Series(rpWeekly, D(2024, 1, 8));
    weekly.SetWeeklyPattern(TDaysOfWeek{1});
    weekly.SetBeginTime(EncodeTime(23, 0, 0, 0));
    weekly.SetDurationMinutes(120);
    EXPECT_FALSE(Engine(weekly)->IsADueDate(D(2024, 1, 9)));
    EXPECT_TRUE(Engine(weekly)->IsADueDate(D(2024, 1, 15)));
}

// The count from the start to a date that is no due date is the number of due dates up to that date.
TEST_F(RecurrencePattern, CountToADateBetweenTwoDueDates)
{
    struct Case {
        const char* Name;
        TRecurrencePattern Pattern;
        TDateTime Start;
        int Frequency;
        TDateTime End;
        int Count;
    };
    // The counts follow from listing the dates. Every 2 months from 15 January gives January,
    // March and May, 3 in all. For 29 February the shortened dates of 2025 to 2027 count, but 28
    // February 2028 is not one, as that year has a 29th again, which leaves 4. Mondays every 2
    // weeks are 1, 15 and 29 January, then 12 February, a day after the end asked for.
    const Case cases[] = {
        {"monthly on the 15th", rpMonthly, D(2024, 1, 15), 1, D(2024, 2, 10), 1},
        {"monthly on the 15th, later", rpMonthly, D(2024, 1, 15), 1, D(2024, 6, 14), 5},
        {"every 2 months", rpMonthly, D(2024, 1, 15), 2, D(2024, 5, 15), 3},
        {"every 2 months, between", rpMonthly, D(2024, 1, 15), 2, D(2024, 4, 30), 2},
        {"February 29", rpAnnually, D(2024, 2, 29), 1, D(2025, 1, 1), 1},
        {"February 29, four years on", rpAnnually, D(2024, 2, 29), 1, D(2028, 2, 28), 4},
        {"3 days before Easter", rpRegular, D(2024, 3, 28), 1, D(2025, 1, 1), 1},
        {"3 days before Easter, before its day", rpRegular, D(2024, 3, 28), 1, D(2026, 4, 1), 2},
        {"Monday every 2 weeks, inactive week", rpWeekly, D(2024, 1, 1), 2, D(2024, 1, 8), 1},
        {"Monday every 2 weeks, later", rpWeekly, D(2024, 1, 1), 2, D(2024, 2, 11), 3},
    };
    for (const Case& c : cases) {
        TRecurrenceInfo info = Series(c.Pattern, c.Start, c.Frequency);
        // The weekly days and the festival are set for all cases; patterns that do not use them
        // ignore them.
        info.SetWeeklyPattern(TDaysOfWeek{1});
        info.SetFestivalIdentifier(1);
        EXPECT_EQ(Engine(info)->GetRecurrenceTimesBetweenDates(c.Start, c.End), c.Count) << c.Name;
    }
}

TEST_F(RecurrencePattern, CountBeyondTheCalendarStopsAtItsLastDay)
{
    TRecurrenceInfo info = Series(rpAnnually, D(2023, 1, 22));  // lunar new year
    info.SetCalendarID(LunarID);
    // The lunar calendar ends on 10 February 2051, before the new year of that year, so the new
    // years of 2023 to 2050 remain: 28. The count has to stop there although the end asked for is
    // in 2060.
    EXPECT_EQ(Engine(info)->GetRecurrenceTimesBetweenDates(D(2023, 1, 22), D(2060, 1, 1)), 28);
}

// One engine follows its description from call to call: the calendar it names is resolved afresh for each call,
// also after the calendars themselves were loaded again.
TEST_F(RecurrencePattern, EachCallReadsTheCalendarTheDescriptionNamesNow)
{
    TRecurrenceInfo info = Series(rpAnnually, D(2023, 1, 22));
    const auto engine = Engine(info);
    EXPECT_EQ(Iso(engine->GetNextDueDate(D(2023, 2, 1))), "2024-01-22");
    // The same engine is used on purpose: had it kept the calendar from when it was made, the
    // answer would still be 22 January.
    info.SetCalendarID(LunarID);
    EXPECT_EQ(Iso(engine->GetNextDueDate(D(2023, 2, 1))), "2024-02-10");  // lunar new year
    // Another file whose calendar 2 is the Gregorian one.
    const IDataSetSourcePtr rows = DefaultCalendarRows();
    // Swaps the identifiers of the first two rows, the first getting 2 and the second 1.
    for (int id : {2, 1}) {
        rows->Edit();
        rows->Fields()[0].SetAsInteger(id);
        rows->Post();
        rows->Next();
    }
    // The loop has moved past the two rows, so the source goes back to the first before it is
    // loaded.
    rows->First();
    TCalendarMgr::Sole()->LoadCalendars(*rows);
    // The description still names calendar 2, which is now Gregorian, so the date returns to 22
    // January.
    EXPECT_EQ(Iso(engine->GetNextDueDate(D(2024, 3, 1))), "2025-01-22");
    TCalendarMgr::Sole()->ClearCalendars();
    // With no calendars loaded the identifier cannot be resolved, and the answer is a null date.
    EXPECT_TRUE(TDBUtils::IsNullDate(engine->GetNextDueDate(D(2024, 3, 1))));
}

// One way for a series to end, with the next and previous dates expected at the moment asked;
// "null" is how a null date is written.
struct EndCase {
    const char* Name;
    TRecurrenceRangeType Range;
    TDateTime EndDate;
    TDateTime Asked;
    const char* Next;
    const char* Prev;
};

// A series ends after N occurrences, by a date or never; after its end the previous due date is its last one.
TEST_F(RecurrencePattern, TheEndsOfASeries)
{
    TRecurrenceInfo info = Series(rpWeekly, D(2024, 1, 1));
    info.SetWeeklyPattern(TDaysOfWeek{1});
    // The end after five Mondays is worked out first and then used as the end date, since the
    // cases with a repeat count set no count of their own: it is the date that ends the series.
    const TDateTime afterFive = Engine(info)->GetRecurrenceEndDateAfterTimes(D(2024, 1, 1), 5);
    ASSERT_EQ(Iso(afterFive), "2024-01-29");
    // The begin time matters on the last day: at 8:00 the occurrence of 29 January is still ahead,
    // so it is the next one. An end that is no due date leaves the last due date before it, 25
    // March for 31 March. With no end, the end date is set but has no effect.
    const EndCase cases[] = {
        {"after 5, before the last", rrtEndByTimes, afterFive, D(2024, 1, 23), "2024-01-29", "2024-01-22"},
        {"after 5, on the last", rrtEndByTimes, afterFive, DT(2024, 1, 29, 8, 0), "2024-01-29", "2024-01-22"},
        {"after 5, past it", rrtEndByTimes, afterFive, D(2024, 6, 1), "null", "2024-01-29"},
        {"by a date that is no due date", rrtEndByDate, D(2024, 3, 31), D(2024, 3, 26), "null", "2024-03-25"},
        {"by a date, long after", rrtEndByDate, D(2024, 3, 31), D(2030, 1, 1), "null", "2024-03-25"},
        {"by a date, on the first", rrtEndByDate, D(2024, 1, 1), D(2024, 2, 1), "null", "2024-01-01"},
        {"never", rrtNoEndDate, D(2024, 3, 31), D(2090, 1, 3), "2090-01-09", "2090-01-02"},
    };
    for (const EndCase& c : cases) {
        info.SetRecurrenceRangeType(c.Range);
        info.SetRecurrenceEndDate(c.EndDate);
        const auto engine = Engine(info);
        EXPECT_EQ(Iso(engine->GetNextDueDate(c.Asked)), c.Next) << c.Name;
        EXPECT_EQ(Iso(engine->GetPrevDueDate(c.Asked)), c.Prev) << c.Name;
        // 1 April 2024 is a Monday, so it fits the rule, and only the end of the series can rule
        // it out.
        EXPECT_EQ(engine->IsADueDate(D(2024, 4, 1)), c.Range == rrtNoEndDate) << c.Name;
    }
}

TEST_F(RecurrencePattern, MonthlyOnTheLastDaysOfTheMonth)
{
    TRecurrenceInfo on31 = Series(rpMonthly, D(2024, 1, 31));
    // February shortens the day to the 29th, yet March goes back to the 31st: the day comes from
    // the start date, not from the date before.
    EXPECT_EQ(First(on31, 4), (Dates{"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30"}));
    TRecurrenceInfo secondToLast = Series(rpMonthly, D(2024, 1, 30));
    // 30 January is the second day from the end of a month of 31 days, so the series falls on 28
    // February in a leap year and, from the 2023 start below, on the 27th in a common one.
    secondToLast.SetMonthlyPattern(rmpLastOneDay);
    EXPECT_EQ(First(secondToLast, 3), (Dates{"2024-01-30", "2024-02-28", "2024-03-30"}));
    secondToLast.SetRecurrenceStartDate(D(2023, 1, 30));
    EXPECT_EQ(First(secondToLast, 2), (Dates{"2023-01-30", "2023-02-27"}));
}

TEST_F(RecurrencePattern, MonthlyOnTheWeekdayKinds)
{
    TRecurrenceInfo fifthFriday = Series(rpMonthly, D(2024, 3, 29));
    fifthFriday.SetMonthlyPattern(rmpOneWeek);
    // April and June have four Fridays, so the fourth stands in for the fifth; May has a fifth
    // again on the 31st.
    EXPECT_EQ(First(fifthFriday, 4), (Dates{"2024-03-29", "2024-04-26", "2024-05-31", "2024-06-28"}));
    TRecurrenceInfo lastWeekday = Series(rpMonthly, D(2024, 1, 31));
    lastWeekday.SetMonthlyPattern(rmpLastOneWorkday);
    // 30 and 31 March 2024 are a weekend, so the last workday moves back to Friday the 29th.
    EXPECT_EQ(First(lastWeekday, 4), (Dates{"2024-01-31", "2024-02-29", "2024-03-29", "2024-04-30"}));
    TRecurrenceInfo lastFriday = Series(rpMonthly, D(2024, 2, 2));  // first: the next last Friday of a month
    lastFriday.SetMonthlyPattern(rmpLastWeek);
    EXPECT_EQ(First(lastFriday, 3), (Dates{"2024-02-23", "2024-03-29", "2024-04-26"}));
}

TEST_F(RecurrencePattern, EveryTwoMonthsFromTheFifteenth)
{
    TRecurrenceInfo info = Series(rpMonthly, D(2024, 1, 15), 2);
    const auto engine = Engine(info);
    // February lies between two active months, so asking there skips to March; asking for the
    // previous date on 1 March finds January, not February.
    EXPECT_EQ(Iso(engine->GetNextDueDate(D(2024, 2, 20))), "2024-03-15");
    EXPECT_EQ(Iso(engine->GetPrevDueDate(D(2024, 3, 1))), "2024-01-15");
    EXPECT_EQ(engine->GetRecurrenceTimesBetweenDates(D(2024, 1, 15), D(2024, 5, 15)), 3);
    // Six occurrences span five gaps of two months: January, March, May, July, September,
    // November.
    EXPECT_EQ(Iso(engine->GetRecurrenceEndDateAfterTimes(D(2024, 1, 15), 6)), "2024-11-15");
}

TEST_F(RecurrencePattern, AnnualOnFebruary29)
{
    TRecurrenceInfo info = Series(rpAnnually, D(2024, 2, 29));
    // Years without a 29 February use the 28th, and 2028 returns to the 29th.
    EXPECT_EQ(First(info, 5), (Dates{"2024-02-29", "2025-02-28", "2026-02-28", "2027-02-28", "2028-02-29"}));
}

TEST_F(RecurrencePattern, LunarAnnualAndMonthly)
{
    TRecurrenceInfo newYear = Series(rpAnnually, D(2023, 1, 22));
    newYear.SetCalendarID(LunarID);
    EXPECT_EQ(First(newYear, 4), (Dates{"2023-01-22", "2024-02-10", "2025-01-29", "2026-02-17"}));
    // The 15th of the leap second month of 2023 falls on the regular second month in later years.
    TRecurrenceInfo leap = Series(rpAnnually, D(2023, 4, 5));
    leap.SetCalendarID(LunarID);
    EXPECT_EQ(First(leap, 2), (Dates{"2023-04-05", "2024-03-24"}));
    // A lunar month series counts the leap month as a month.
    TRecurrenceInfo monthly = Series(rpMonthly, D(1993, 3, 23));  // lunar 1993 3-1, before the leap third month
    monthly.SetCalendarID(LunarID);
    EXPECT_EQ(First(monthly, 3), (Dates{"1993-03-23", "1993-04-22", "1993-05-21"}));
    // Past the lunar range the end date after N is the last supported day.
    EXPECT_EQ(Iso(Engine(monthly)->GetRecurrenceEndDateAfterTimes(D(1993, 3, 23), 1000)), "2051-02-10");
    EXPECT_TRUE(TDBUtils::IsNullDate(Engine(monthly)->GetNextDueDate(D(2051, 2, 1))));
}

TEST_F(RecurrencePattern, FestivalThreeDaysBeforeEaster)
{
    TRecurrenceInfo info = Series(rpRegular, D(2024, 3, 28));  // Easter 2024 is 31 March
    info.SetFestivalIdentifier(1);
    // The offset of -3 days is kept while Easter moves: 20 April 2025 gives the 17th and 5 April
    // 2026 the 2nd.
    EXPECT_EQ(First(info, 3), (Dates{"2024-03-28", "2025-04-17", "2026-04-02"}));
    const auto engine = Engine(info);
    // The festival dates end with 2099, so from 2100 the previous date is that of 2099 and after
    // it there is no next one.
    EXPECT_EQ(Iso(engine->GetPrevDueDate(D(2100, 6, 1))), "2099-04-09");
    EXPECT_TRUE(TDBUtils::IsNullDate(engine->GetNextDueDate(D(2099, 5, 1))));
    // From 2024 to 2099 there are only 76 years, fewer than the 100 occurrences asked for, so the
    // end is the last supported day.
    EXPECT_EQ(Iso(engine->GetRecurrenceEndDateAfterTimes(D(2024, 3, 28), 100)), "2099-12-31");
}

TEST_F(RecurrencePattern, SolarTermSeriesCountGregorianYears)
{
    // Minor Cold falls early in January, still in the lunar year before: lunar years would shift the series.
    TRecurrenceInfo info = Series(rpRegular, D(2024, 1, 6), 2);
    info.SetCalendarID(LunarID);
    info.SetFestivalIdentifier(1);
    EXPECT_TRUE(TRecurrenceInfo::GetRecurrenceByCalendarArithmetic(&info)->IsGregorianCalendar());
    // The interval of 2 is counted in Gregorian years from 2024, and the date follows the solar
    // term itself, which falls on 5 January in 2026.
    EXPECT_EQ(First(info, 3), (Dates{"2024-01-06", "2026-01-05", "2028-01-06"}));
}

}  // namespace
