/*
 * Checks the date arithmetic, range limits, names and Easter dates of the Gregorian calendar.
 * Dates are mostly compared as ISO text made by Iso, where a step out of the range reads "null".
 * Easter is tested twice, against a short list of known dates and against an independent formula
 * for the years 1900 to 2099. Festival number 1 is Easter throughout, and any other number tried
 * here has no date.
 */
#include "CalendarTestSupport.h"
#include "GregorianCalendar.h"

#include <gtest/gtest.h>

using namespace CalendarTest;

namespace {

class GregorianCalendar : public CalendarFixture {
protected:
    TGregorianCalendar Cal;
};

struct EasterCase {
    int Year, Month, Day;
};

TEST_F(GregorianCalendar, EasterOfKnownYears)
{
    const EasterCase cases[] = {{1900, 4, 15}, {1961, 4, 2},  {2000, 4, 23}, {2008, 3, 23},
                                {2011, 4, 24}, {2019, 4, 21}, {2024, 3, 31}, {2099, 4, 12}};
    for (const EasterCase& c : cases)
        EXPECT_EQ(Iso(TEasterCalc::Calc(c.Year)), Iso(D(c.Year, c.Month, c.Day))) << c.Year;
}

// The computus of Meeus, Jones and Butcher, which holds for every Gregorian year.
TDateTime ComputusEaster(int y)
{
    // For 2024 a is 10, b 20, c 24, d 5, e 0, f 1 and g 6; then h is 4, i 6, k 0, l 5 and m 0. The
    // sum h + l - 7 * m + 114 is 123, and 123 / 31 is 3 with remainder 30, so Easter is 31 March.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    // The 32 in l keeps the sum from going negative before % 7, as h is at most 29 and k at most
    // 3.
    const int h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    return D(y, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
}

TEST_F(GregorianCalendar, EasterAgreesWithTheFullComputusOverItsWholeRange)
{
    for (int y = 1900; y <= 2099; ++y) {
        ASSERT_EQ(Iso(TEasterCalc::Calc(y)), Iso(ComputusEaster(y))) << y;
        EXPECT_EQ(Iso(Cal.FestivalDayOfYear(y, 1)), Iso(ComputusEaster(y)));
    }
}

TEST_F(GregorianCalendar, EasterOutsideItsYearsIsNoDate)
{
    int m = 0, d = 0;
    EXPECT_FALSE(Cal.FestivalDayOfYear(1899, 1, m, d));
    EXPECT_FALSE(Cal.FestivalDayOfYear(2100, 1, m, d));
    EXPECT_FALSE(Cal.FestivalDayOfYear(2000, 2, m, d));
    EXPECT_TRUE(TDBUtils::IsNullDate(Cal.FestivalDayOfYear(2100, 1)));
    EXPECT_TRUE(TDBUtils::IsNullDate(Cal.FestivalDayOfYear(D(1899, 6, 1), 1)));
    // The limits are whole years and not Easter dates: Easter of 1900 fell on 15 April, yet the
    // range starts on 1 January.
    EXPECT_EQ(Iso(Cal.FestivalSupportsMinDate(1)), "1900-01-01");
    EXPECT_EQ(Iso(Cal.FestivalSupportsMaxDate(1)), "2099-12-31");
    EXPECT_EQ(Cal.CorrespondingFestivalsOfDay(D(2024, 3, 31)), QList<int>{1});
    EXPECT_TRUE(Cal.CorrespondingFestivalsOfDay(D(2024, 4, 1)).isEmpty());
}

struct StepCase {
    const char* Name;
    TDateTime From;
    int Months;
    const char* Expected;  // "null" when the step leaves the calendar
};

TEST_F(GregorianCalendar, IncMonthClampsTheDayAndStopsAtTheRangeEdges)
{
    // Thirteen months back from March 2024 is February 2023, where day 31 is cut to 28. Two
    // billion months still fit an int but lead far beyond year 9999, so the step has to answer
    // null instead of overflowing.
    const StepCase cases[] = {
        {"31 January to February of a leap year", D(2024, 1, 31), 1, "2024-02-29"},
        {"31 January to February", D(2023, 1, 31), 1, "2023-02-28"},
        {"backwards over a year", D(2024, 3, 31), -13, "2023-02-28"},
        {"last supported month", D(9999, 11, 30), 1, "9999-12-30"},
        {"past the last supported month", D(9999, 12, 31), 1, "null"},
        {"first supported month", D(100, 2, 28), -1, "0100-01-28"},
        {"before the first supported month", D(100, 1, 1), -1, "null"},
        {"far past the end", D(2000, 1, 1), 2000000000, "null"},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(Iso(Cal.IncMonth(c.From, c.Months)), c.Expected) << c.Name;
}

TEST_F(GregorianCalendar, IncYearStepsTwelveMonthsAndStopsAtTheRangeEdges)
{
    EXPECT_EQ(Iso(Cal.IncYear(D(2024, 2, 29), 1)), "2025-02-28");
    EXPECT_EQ(Iso(Cal.IncYear(D(9998, 12, 31), 1)), "9999-12-31");
    EXPECT_EQ(Iso(Cal.IncYear(D(9999, 1, 1), 1)), "null");
    EXPECT_EQ(Iso(Cal.IncYear(D(100, 12, 31), -1)), "null");
    // The time of day goes along.
    EXPECT_DOUBLE_EQ(Cal.IncYear(DT(2020, 5, 1, 6, 0), 1), DT(2021, 5, 1, 6, 0));
}

TEST_F(GregorianCalendar, MonthsBetweenIgnoresDaysAndOrder)
{
    EXPECT_EQ(Cal.MonthsBetween(D(2024, 1, 31), D(2024, 2, 1)), 1);
    EXPECT_EQ(Cal.MonthsBetween(D(2024, 2, 1), D(2024, 1, 31)), 1);
    EXPECT_EQ(Cal.MonthsBetween(D(2024, 5, 1), D(2024, 5, 31)), 0);
    // (2024 - 2020) * 12 + 2 - 11 gives 39; the days 15 and 1 play no part.
    EXPECT_EQ(Cal.MonthsBetween(D(2020, 11, 15), D(2024, 2, 1)), 39);
}

TEST_F(GregorianCalendar, MonthsAndRange)
{
    EXPECT_EQ(Cal.DaysOfMonth(1900, 2), 28);
    EXPECT_EQ(Cal.DaysOfMonth(2000, 2), 29);
    EXPECT_EQ(Cal.MaxDaysOfMonth(2), 29);
    EXPECT_TRUE(Cal.ContainsMonth(1, 12));
    EXPECT_FALSE(Cal.ContainsMonth(2024, 13));
    EXPECT_EQ(Cal.SupportsMinDate(), -657434.0);
    EXPECT_EQ(Cal.SupportsMaxDate(), 2958465.0);
    // The last day counts in full: 23:59 lies above the 2958465.0 given as the maximum date and is
    // still in range.
    EXPECT_TRUE(Cal.InRange(DT(9999, 12, 31, 23, 59)));
    EXPECT_FALSE(Cal.InRange(D(99, 12, 31)));
}

TEST_F(GregorianCalendar, NamesFollowTheRegionalFormats)
{
    EXPECT_EQ(Cal.GetCalendarName(), "Gregorian");
    EXPECT_EQ(Cal.GetFestivalName(1), "Easter");
    EXPECT_EQ(Cal.GetMonthName(2), "February");
    EXPECT_EQ(Cal.GetMonthName(D(2024, 3, 5)), "March");
    EXPECT_EQ(Cal.GetShortDateName(2024, 2, 10), "2024-02-10");
    EXPECT_EQ(Cal.GetDayName(2024, 2, 10, gdnoIncludeMonth), "10");
    EXPECT_EQ(Cal.AppendCalendarNameOnDateName("2024-02-10"), "Gregorian 2024-02-10");
}

TEST_F(GregorianCalendar, SoleIsOneInstance)
{
    TGregorianCalendar* first = TGregorianCalendar::Sole(true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TGregorianCalendar::Sole(false), first);
    EXPECT_EQ(TGregorianCalendar::Sole(true), first);
}

}  // namespace
