/*
 * Checks the text a day carries in the scheduler when the lunar calendar is the spare one. A table
 * calls GetSchedulerDayText directly with varying views, flags and lunar options. The second test
 * goes through SchedulerDayText instead, the way that passes the installed hook, and sees the
 * answer vanish once the library is finalized.
 */
#include "CalendarTestFixture.h"

#include "SchedulerDayText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using CalendarTest::D;
using CalendarTest::DT;

class DayTextOfTheSpareCalendar : public CalendarLibraryTest::CalendarLibraryFixture {};

struct TDayTextCase {
    std::string Name;
    bool Lunar;  // the lunar calendar is the spare one
    TShowLunarOption ShowLunar;
    TDateTime Date;
    bool IncludeMonth, IncludeFestival, OnlyMonthNameForFirstDay;
    TSchedulerViewType View;
    // UTF-8 bytes, decoded with fromUtf8 before comparing; "" means that no text is expected.
    const char* Expected;
};

TEST_F(DayTextOfTheSpareCalendar, FollowsTheSpareCalendarTheViewAndTheLunarOption)
{
    using V = TSchedulerViewType;
    // The rows hang together: 10 March 2024 is the first day of the second lunar month, so the
    // 14th is its fifth day and the 20th its eleventh, unless the solar term falling on the 20th
    // takes the place of the number.
    const TDayTextCase cases[] = {
        {"no spare calendar", false, sloOnlyShowLunar, D(2024, 3, 14), true, true, false, V::svtDay, ""},
        {"day header", true, sloOnlyShowLunar, D(2024, 3, 14), true, true, false, V::svtDay, "二月初五"},
        {"time of day ignored", true, sloOnlyShowLunar, DT(2024, 3, 14, 15, 30), true, true, false, V::svtWeek,
         "二月初五"},
        {"work week leaves the month out", true, sloOnlyShowLunar, D(2024, 3, 14), true, true, false, V::svtWorkWeek,
         "初五"},
        {"time grid header", true, sloOnlyShowLunar, D(2024, 3, 14), true, true, false, V::svtTimeGrid, "二月初五"},
        {"year view", true, sloOnlyShowLunar, D(2024, 3, 14), true, true, false, V::svtYear, ""},
        {"month cell on a lunar month's first day", true, sloOnlyShowLunar, D(2024, 3, 10), false, true, true,
         V::svtMonth, "二月"},
        {"month cell", true, sloOnlyShowLunar, D(2024, 3, 11), false, true, true, V::svtMonth, "初二"},
        {"month cell on a solar term", true, sloOnlyShowLunar, D(2024, 3, 20), false, true, true, V::svtMonth, "春分"},
        {"festivals not asked for", true, sloOnlyShowLunar, D(2024, 3, 20), false, false, true, V::svtMonth, "十一"},
        {"day era only", true, sloOnlyShowZodiac, D(2024, 3, 14), true, true, false, V::svtDay, "丁丑"},
        {"lunar date and day era", true, sloShowLunarAndZodiac, D(2024, 3, 14), true, true, false, V::svtDay,
         "二月初五 丁丑"},
        {"before the lunar range", true, sloOnlyShowLunar, D(1850, 6, 1), true, true, false, V::svtDay, ""},
        {"after the lunar range", true, sloOnlyShowLunar, D(2051, 6, 1), true, true, false, V::svtDay, ""},
    };
    for (const TDayTextCase& c : cases) {
        // Both settings outlive a pass of the loop, so each row sets them anew and does not depend
        // on the row before. A null QUuid selects no spare calendar.
        Calendars.Spare = c.Lunar ? LunarCalendarGUID : QUuid();
        TOptions::Sole().SetShowLunarOption(c.ShowLunar);
        EXPECT_EQ(GetSchedulerDayText(c.Date, c.IncludeMonth, c.IncludeFestival, c.OnlyMonthNameForFirstDay, c.View),
                  QString::fromUtf8(c.Expected))
            << c.Name;
    }
}

TEST_F(DayTextOfTheSpareCalendar, TheSchedulerAsksThroughTheHookTheLibraryInstalls)
{
    UseLunarSpareCalendar();
    EXPECT_EQ(SchedulerDayText(D(2024, 3, 14), true, true, false, TSchedulerViewType::svtDay),
              QString::fromUtf8("二月初五"));
    // The same day is asked for again, so the empty answer comes from the finalizing and not from
    // the date or the view.
    FinalizeCalendarLibrary();
    EXPECT_EQ(SchedulerDayText(D(2024, 3, 14), true, true, false, TSchedulerViewType::svtDay), QString());
}

}  // namespace
