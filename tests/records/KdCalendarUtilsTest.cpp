/*
 * Checks the texts offered for calendar view kinds and first-week rules, and the captions built
 * for a date. The list tests look values up through the lists they have just filled. The caption
 * tests change the fixture's Options or the format settings first, because the captions follow
 * these at the time of the call.
 */
#include "CalendarTestSupport.h"
#include "KdCalendarUtils.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <gtest/gtest.h>

using namespace CalendarTest;

namespace {

class KdCalendarUtils : public RecurrenceFixture {};

TEST_F(KdCalendarUtils, ViewKindList)
{
    TStringList list;
    // An item already in the list must be gone afterwards: the filler replaces the content and
    // does not append.
    list.Add(QStringLiteral("left over"));
    TKdCalendarUtils::FillCalendarViewKindList(list);
    EXPECT_EQ(list.ToStringList(), (QStringList{"Day Calendar", "Week Calendar", "Month Calendar", "Work Week Calendar",
                                                "Year Calendar", "Time Grid"}));
    EXPECT_EQ(list.UpdateCount(), 0);
    EXPECT_EQ(TKdCalendarUtils::GetCalendarViewKindInList(list, 3), TCalendarViewKind::cvkWorkWeek);
    EXPECT_EQ(TKdCalendarUtils::IndexOfCalendarViewKindInList(list, TCalendarViewKind::cvkTimeGrid), 5);
    EXPECT_EQ(TKdCalendarUtils::GetCalendarViewKindName(TCalendarViewKind(6)), "");
}

TEST_F(KdCalendarUtils, FirstWeekOfYearListLeavesOutTheSystemRule)
{
    TStringList list;
    TKdCalendarUtils::FillFirstWeekOfYearList(list);
    EXPECT_EQ(list.ToStringList(), (QStringList{"Starts on Jan 1", "First full week", "First 4-day week"}));
    EXPECT_EQ(TStringsUtils::IndexOfObject(list, fwoySystem), -1);
    EXPECT_EQ(TStringsUtils::GetObject(list, 2), fwoyFirstFourDays);
    EXPECT_EQ(TKdCalendarUtils::GetFirstWeekOfYearName(fwoySystem), "Use System Settings");
}

TEST_F(KdCalendarUtils, WeekAndDayNumbers)
{
    Options.FirstDay = 1;
    Options.FirstWeek = fwoyFirstFourDays;
    // 31 December 2024 is a Tuesday whose week has five days in 2025, so it belongs to week 1 of
    // the next year, while the day number still counts within 2024.
    EXPECT_EQ(TKdCalendarUtils::GetWeekNumDayNumInfo(D(2024, 12, 31)), "Week 1, day 366 of the year");
    Options.FirstWeek = fwoyFirstFullWeek;
    EXPECT_EQ(TKdCalendarUtils::GetWeekNumDayNumInfo(D(2024, 2, 10)), "Week 6, day 41 of the year");
}

TEST_F(KdCalendarUtils, TheSpareCalendarsDateFollowsTheLongDate)
{
    FormatSettings().LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    EXPECT_EQ(TKdCalendarUtils::GetWeekYearMonthDayInfo(D(2024, 2, 10)), "Saturday, February 10, 2024");
    Options.Spare = LunarCalendarGUID;
    EXPECT_EQ(TKdCalendarUtils::GetWeekYearMonthDayInfo(D(2024, 2, 10)),
              QString::fromUtf8("Saturday, February 10, 2024 Lunar 甲辰年(龙)正月初一"));
    // Neither this date nor the next falls in the lunar calendar's range, so the long date stands
    // alone with nothing added.
    EXPECT_EQ(TKdCalendarUtils::GetWeekYearMonthDayInfo(D(2051, 2, 11)), "Saturday, February 11, 2051");
    EXPECT_EQ(TKdCalendarUtils::GetWeekYearMonthDayInfo(D(1901, 2, 18)), "Monday, February 18, 1901");
}

}  // namespace
