/*
 * Checks TDateHelper, which places a date within its month and finds days of that month by index,
 * against expected values for Gregorian and lunar months. The fixture owns one calendar of each
 * kind and the weekday sets, and every helper works through a pointer to one of those calendars.
 * Tables of cases drive the Gregorian tests, while the lunar ones use a leap month, whose bounds
 * differ from those of the Gregorian month around it. Dates are mostly compared as text, so that a
 * failure shows a readable day.
 */
#include "CalendarTestSupport.h"
#include "DateHelper.h"
#include "GregorianCalendar.h"
#include "LunarCalendar.h"

#include <gtest/gtest.h>

using namespace CalendarTest;

namespace {

class DateHelper : public CalendarFixture {
protected:
    TGregorianCalendar Gregorian;
    TLunarCalendar Lunar;
    // Days are numbered from Monday as 1 to Sunday as 7. The two sets split the week between them,
    // so each day of a month counts in exactly one of them.
    const TDaysOfWeek Workdays = TDaysOfWeek{1, 2, 3, 4, 5};
    const TDaysOfWeek Workends = TDaysOfWeek{6, 7};
};

// The expected positions count from 1, the reverse ones from the month's last day. A 0 means that
// no weekend day lies on that side of the date.
struct PositionCase {
    TDateTime Date;
    int Reverse, Workday, WorkdayReverse, Workend, WorkendReverse, Weekday;
};

TEST_F(DateHelper, PositionInTheMonth)
{
    // Take Friday 12 January 2024: 31 - 12 + 1 = 20 from the end. Workdays 1 to 5 and 8 to 12 make
    // it the 10th, and 1 + 5 + 5 + 3 = 14 remain, itself included. Two weekend days lie before it
    // and six after, and it is the second Friday.
    const PositionCase cases[] = {
        {D(2024, 1, 5), 27, 5, 19, 0, 8, 1},  // a Friday
        {D(2024, 1, 12), 20, 10, 14, 2, 6, 2},
        {D(2024, 1, 31), 1, 23, 1, 8, 0, 5},
        {D(2024, 2, 29), 1, 21, 1, 8, 0, 5},
    };
    for (const PositionCase& c : cases) {
        const TDateHelper h(c.Date, &Gregorian);
        EXPECT_EQ(h.GetDayReverseIndexOfMonth(), c.Reverse) << Iso(c.Date);
        EXPECT_EQ(h.GetWorkdayIndexOfMonth(Workdays), c.Workday) << Iso(c.Date);
        EXPECT_EQ(h.GetWorkdayReverseIndexOfMonth(Workdays), c.WorkdayReverse) << Iso(c.Date);
        EXPECT_EQ(h.GetWorkendIndexOfMonth(Workends), c.Workend) << Iso(c.Date);
        EXPECT_EQ(h.GetWorkendReverseIndexOfMonth(Workends), c.WorkendReverse) << Iso(c.Date);
        EXPECT_EQ(h.GetWeekdayIndexOfMonth(), c.Weekday) << Iso(c.Date);
    }
}

struct DayOfMonthCase {
    const char* Name;
    // A std::function lets the cases hold capturing lambdas, which need the fixture's weekday
    // sets.
    std::function<TDateTime(const TDateHelper&)> Query;
    const char* Expected;
};

TEST_F(DateHelper, DatesOfAGregorianMonth)
{
    const TDateHelper feb(D(2024, 2, 14), &Gregorian);  // Thursday 1st; Fridays 2, 9, 16, 23
    const TDaysOfWeek none;
    // An index beyond the month stops at the last matching day, or at the first when counted from
    // the end: the fifth Friday of four is the 23rd, the ninth from the end the 2nd. An empty
    // weekday set has no match to stop at and gives the null date. With true as second argument,
    // 400 days on stops at 31 December, while 20 days back may still leave the month.
    const DayOfMonthCase cases[] = {
        {"day 31", [](const TDateHelper& h) { return h.GetDayOfMonthByIndex(31); }, "2024-02-29"},
        {"40th from the end", [](const TDateHelper& h) { return h.GetDayOfMonthByReverseIndex(40); }, "2024-02-01"},
        {"third workday", [&](const TDateHelper& h) { return h.GetWorkdayOfMonthByIndex(Workdays, 3); }, "2024-02-05"},
        {"workday 30", [&](const TDateHelper& h) { return h.GetWorkdayOfMonthByIndex(Workdays, 30); }, "2024-02-29"},
        {"second workday from the end",
         [&](const TDateHelper& h) { return h.GetWorkdayOfMonthByReverseIndex(Workdays, 2); }, "2024-02-28"},
        {"workday 30 from the end",
         [&](const TDateHelper& h) { return h.GetWorkdayOfMonthByReverseIndex(Workdays, 30); }, "2024-02-01"},
        {"no workdays", [&](const TDateHelper& h) { return h.GetWorkdayOfMonthByIndex(none, 1); }, "null"},
        {"first weekend day", [&](const TDateHelper& h) { return h.GetWorkendOfMonthByIndex(Workends, 1); },
         "2024-02-03"},
        {"last weekend day", [&](const TDateHelper& h) { return h.GetWorkendOfMonthByReverseIndex(Workends, 1); },
         "2024-02-25"},
        {"first Friday", [](const TDateHelper& h) { return h.GetFirstWeekdayOfMonth(5); }, "2024-02-02"},
        {"last Thursday", [](const TDateHelper& h) { return h.GetLastWeekdayOfMonth(4); }, "2024-02-29"},
        {"fifth Friday of four", [](const TDateHelper& h) { return h.GetWeekdayOfMonthByIndex(5, 5); }, "2024-02-23"},
        {"second Friday from the end", [](const TDateHelper& h) { return h.GetWeekdayOfMonthByReverseIndex(5, 2); },
         "2024-02-16"},
        {"ninth Friday from the end", [](const TDateHelper& h) { return h.GetWeekdayOfMonthByReverseIndex(5, 9); },
         "2024-02-02"},
        {"400 days on, in the year", [](const TDateHelper& h) { return h.GetDayAfter(400, true); }, "2024-12-31"},
        {"20 days back", [](const TDateHelper& h) { return h.GetDayBefore(20, true); }, "2024-01-25"},
    };
    for (const DayOfMonthCase& c : cases)
        EXPECT_EQ(Iso(c.Query(feb)), c.Expected) << c.Name;
}

TEST_F(DateHelper, DatesOfALunarMonth)
{
    const TDateHelper leap(D(2023, 4, 1), &Lunar);  // in the leap second month of 2023, 29 days from 2023-03-22
    // The leap month is told from the ordinary second month by its number, 65536 + 2. With 22
    // March as day 1, 1 April is day 11, and 29 - 11 + 1 gives the 19 expected from the end.
    EXPECT_EQ(leap.Month(), 65538);
    EXPECT_EQ(Iso(leap.GetDayOfMonthByIndex(31)), "2023-04-19");
    EXPECT_EQ(Iso(leap.GetDayOfMonthByReverseIndex(40)), "2023-03-22");
    EXPECT_EQ(leap.GetDayReverseIndexOfMonth(), 19);
    EXPECT_EQ(Iso(leap.GetLastWeekdayOfMonth(3)), "2023-04-19");  // a Wednesday, the month's last day
}

TEST_F(DateHelper, LastWeekdayOfTheMonth)
{
    // The weekday must match and no later one may follow in the month: 22 February is a Thursday,
    // but the 29th comes after it. 19 April 2023 passes only by the lunar month, since the
    // Gregorian one still has Wednesday the 26th.
    EXPECT_TRUE(TDateHelper::GetIsLastWeekdayOfMonth(&Gregorian, 4, D(2024, 2, 29)));
    EXPECT_FALSE(TDateHelper::GetIsLastWeekdayOfMonth(&Gregorian, 5, D(2024, 2, 29)));  // not a Friday
    EXPECT_FALSE(TDateHelper::GetIsLastWeekdayOfMonth(&Gregorian, 4, D(2024, 2, 22)));
    EXPECT_TRUE(TDateHelper::GetIsLastWeekdayOfMonth(&Lunar, 3, D(2023, 4, 19)));
}

}  // namespace
