/*
 * Checks the description of a recurring series on its own, without computing due dates: its
 * defaults, equality, copying, limit checks, wording and conversion to column values and back. A
 * description holds a sub pattern for several pattern kinds at once, and its pattern decides which
 * of them counts; many tests fill the unused ones too, to show that they are ignored. Most series
 * come from the fixture's Series helper and are then altered through setters. The clock is
 * replaced where defaults depend on the current time and is reset after each test.
 */
#include "CalendarTestSupport.h"
#include "RecurrenceInfo.h"

#include <gtest/gtest.h>

using namespace CalendarTest;

namespace {

class RecurrenceInfo : public RecurrenceFixture {
protected:
    void TearDown() override
    {
        // Drops the clock a test has set, so that a fixed time does not reach the tests that
        // follow. Being in TearDown, it also runs after a failed assertion.
        SetNowProvider(nullptr);
        RecurrenceFixture::TearDown();
    }
};

TEST_F(RecurrenceInfo, DefaultsAreWeeklyFromTheNextHalfHour)
{
    SetNowProvider([] { return DT(2024, 1, 10, 14, 10); });  // a Wednesday
    // The first day of the week and the workdays of a new description come from these options; the
    // unusual values, Sunday and Monday to Thursday, show up again in the checks below.
    Options.FirstDay = 7;
    Options.WorkdaySet = TDaysOfWeek{1, 2, 3, 4};
    const TRecurrenceInfo info;
    EXPECT_EQ(info.RecurrencePattern(), rpWeekly);
    EXPECT_EQ(Iso(info.RecurrenceStartDate()), "2024-01-10");
    // 14:10 is rounded up to the next half hour, not to the nearest one.
    EXPECT_TRUE(TDateUtils::SameTime(info.BeginTime(), EncodeTime(14, 30, 0, 0)));
    EXPECT_EQ(info.DurationMinutes(), 30);
    EXPECT_EQ(info.RecurrenceRangeType(), rrtNoEndDate);
    EXPECT_EQ(info.RecurrenceTimes(), 10);
    EXPECT_EQ(info.RecurrenceFrequency(), 1);
    // Matches the default of 10 occurrences: in a weekly series the tenth falls nine weeks after
    // the first, 9 * 7 = 63.
    EXPECT_EQ(Iso(info.RecurrenceEndDate()), "2024-03-13");  // 63 days on
    EXPECT_EQ(info.CalendarID(), GregorianID);
    // The one day chosen by default is the weekday of the start date, Wednesday.
    EXPECT_EQ(info.WeeklyPattern(), (TDaysOfWeek{3}));
    EXPECT_EQ(info.Workdays(), (TDaysOfWeek{1, 2, 3, 4}));
    EXPECT_EQ(info.FirstDayOfWeek(), 7);
    EXPECT_EQ(info.FestivalIdentifier(), -1);
    // From 23:40 the next half hour is midnight, so the start date has to move on to the following
    // day along with the time.
    SetNowProvider([] { return DT(2024, 1, 10, 23, 40); });
    EXPECT_EQ(Iso(TRecurrenceInfo().RecurrenceStartDate()), "2024-01-11");
}

TEST_F(RecurrenceInfo, EqualityComparesOnlyWhatThePatternUses)
{
    // A series that happens once does not recur, so even different start dates leave the two
    // equal.
    TRecurrenceInfo a = Series(rpOnce, D(2024, 1, 1));
    TRecurrenceInfo b = Series(rpOnce, D(2025, 5, 5));
    EXPECT_TRUE(a.Equals(&b));

    a = Series(rpWeekly, D(2024, 1, 1));
    a.SetWeeklyPattern(TDaysOfWeek{1});
    b = a;
    // The monthly kind means nothing to a weekly series, so changing it keeps them equal, unlike
    // the weekly days below.
    b.SetMonthlyPattern(rmpLastWeek);
    EXPECT_TRUE(a.Equals(&b));
    b.SetWeeklyPattern(TDaysOfWeek{1, 2});
    EXPECT_FALSE(a.Equals(&b));

    b = a;
    // A null end date and the last day of the year 9999 count as the same end.
    a.SetRecurrenceEndDate(TDateUtils::NullDateTime);
    b.SetRecurrenceEndDate(D(9999, 12, 31));
    EXPECT_TRUE(a.Equals(&b));
    b.SetCalendarID(LunarID);
    EXPECT_FALSE(a.Equals(&b));
    // Starting again from a copy leaves one difference to test. The begin time is then off by a
    // single millisecond, which is enough to make the two unequal.
    b = a;
    b.SetBeginTime(EncodeTime(9, 0, 0, 1));
    EXPECT_FALSE(a.Equals(&b));
}

TEST_F(RecurrenceInfo, CopyLeavesTheOtherSubPatterns)
{
    TRecurrenceInfo daily = Series(rpDaily, D(2024, 1, 1));
    daily.SetDailyPattern(rdpEveryWorkend);
    daily.SetWeeklyPattern(TDaysOfWeek{2});
    TRecurrenceInfo weekly = Series(rpWeekly, D(2023, 5, 5));
    weekly.SetWeeklyPattern(TDaysOfWeek{1, 3});
    // The source comes first and the target second. The target takes over the pattern, the start
    // and the daily kind but keeps its own weekly days; it still equals the source, because a
    // daily series does not compare them.
    TRecurrenceInfo::CopyRecurrenceInfo(&daily, &weekly);
    EXPECT_EQ(weekly.RecurrencePattern(), rpDaily);
    EXPECT_EQ(weekly.DailyPattern(), rdpEveryWorkend);
    EXPECT_EQ(weekly.WeeklyPattern(), (TDaysOfWeek{1, 3}));
    EXPECT_EQ(Iso(weekly.RecurrenceStartDate()), "2024-01-01");
    EXPECT_TRUE(weekly.Equals(&daily));
}

// A check of one value, wrapped in a function so that it runs, and may throw, inside the try block
// of the loop.
struct CheckCase {
    const char* Name;
    std::function<void()> Call;
    const char* Message;  // empty when the value passes
};

TEST_F(RecurrenceInfo, ChecksOfTheLimits)
{
    // Both sides of a limit matter here: 32767 passes and 32768 does not. A duration may be 0,
    // unlike a repeat count or a frequency, which start at 1.
    const CheckCase cases[] = {
        {"no occurrences", [] { TRecurrenceInfo::CheckRecurrenceTimes(0); },
         "Please enter a valid repeat count. It can only be between 1 and 32767."},
        {"most occurrences", [] { TRecurrenceInfo::CheckRecurrenceTimes(32767); }, ""},
        {"frequency too high", [] { TRecurrenceInfo::CheckRecurrenceFrequency(32768); },
         "Please enter a valid recurrence frequency. It can only be between 1 and 32767."},
        {"no duration", [] { TRecurrenceInfo::CheckDurationTimeAmount(0); }, ""},
        {"negative duration", [] { TRecurrenceInfo::CheckDurationTimeAmount(-1); },
         "Please enter a valid duration time. It can only be between 0 and 32767."},
        {"weekly without days",
         [] {
             // The pattern need not be set, because a new description is weekly by default;
             // emptying its day set is what makes it invalid.
             TRecurrenceInfo info;
             info.SetWeeklyPattern(TDaysOfWeek());
             info.CheckData();
         },
         "The recurrence pattern is not valid."},
    };
    for (const CheckCase& c : cases) {
        // Stays empty when nothing is thrown, which is how a passing value matches its empty
        // message. An exception of another type is not caught here and fails the test.
        QString message;
        try {
            c.Call();
        } catch (const EInvalidRecurrenceInfoException& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, QString::fromLatin1(c.Message)) << c.Name;
    }
}

// One series and the text expected for its pattern. Sub is a number whose meaning depends on
// Pattern: a kind, a set of day bits or a festival identifier.
struct DescriptionCase {
    const char* Name;
    TRecurrencePattern Pattern;
    TDateTime Start;
    int Frequency;
    int Sub;
    int Calendar;
    const char* Pattern_;
};

TEST_F(RecurrenceInfo, PatternTexts)
{
    // Places are worked out from the start date. 30 January is 31 - 30 + 1 = 2nd from the end;
    // Sunday 21 January 2024 is the 6th weekend day after 6, 7, 13, 14 and 20, and the 3rd from
    // the end before 27 and 28. A frequency of 1 drops the number from the text, and the weekday
    // and weekend kinds leave the frequency out altogether.
    const DescriptionCase cases[] = {
        {"every day", rpDaily, D(2024, 1, 1), 1, rdpEveryDay, 1, "every day"},
        {"every 3 days", rpDaily, D(2024, 1, 1), 3, rdpEveryDay, 1, "every 3 day(s)"},
        {"every weekday", rpDaily, D(2024, 1, 1), 3, rdpEveryWorkday, 1, "every weekday"},
        {"every weekend day", rpDaily, D(2024, 1, 1), 1, rdpEveryWorkend, 1, "every weekend day"},
        {"weekly", rpWeekly, D(2024, 1, 1), 1, (1 << 7) | (1 << 1), 1, "every week on Monday, Sunday"},
        {"every 2 weeks", rpWeekly, D(2024, 1, 1), 2, 1 << 3, 1, "every 2 weeks on Wednesday"},
        {"the 31st", rpMonthly, D(2024, 1, 31), 1, rmpOneDay, 1, "the 31st of every month"},
        {"the last 2nd", rpMonthly, D(2024, 1, 30), 2, rmpLastOneDay, 1, "the last 2nd of every 2 months"},
        {"third weekday", rpMonthly, D(2024, 1, 3), 1, rmpOneWorkday, 1, "the 3rd weekday of every month"},
        {"last weekday", rpMonthly, D(2024, 1, 31), 1, rmpLastOneWorkday, 1, "the last 1st weekday of every month"},
        {"weekend day", rpMonthly, D(2024, 1, 21), 1, rmpOneWorkend, 1, "the 6th weekend day of every month"},
        {"last weekend day", rpMonthly, D(2024, 1, 21), 1, rmpLastOneWorkend, 1,
         "the last 3rd weekend day of every month"},
        {"second Tuesday", rpMonthly, D(2024, 1, 9), 1, rmpOneWeek, 1, "the 2nd Tuesday of every month"},
        {"last Friday", rpMonthly, D(2024, 1, 26), 1, rmpLastWeek, 1, "the last Friday of every month"},
        {"lunar 30th", rpMonthly, D(2023, 3, 21), 1, rmpOneDay, 2, "the 30th of every month by Lunar"},
        {"February 29", rpAnnually, D(2024, 2, 29), 1, rapOneDayOfMonth, 1, "the 29th of February of every year"},
        {"fourth Thursday of November", rpAnnually, D(2024, 11, 28), 2, rapOneWeekOfMonth, 1,
         "the 4th Thursday of November of every 2 years"},
        {"lunar leap month", rpAnnually, D(2023, 4, 5), 1, rapOneDayOfMonth, 2,
         "the 15th of \xE9\x97\xB0\xE4\xBA\x8C\xE6\x9C\x88 of every year by Lunar"},
        {"before Easter", rpRegular, D(2024, 3, 28), 1, 1, 1, "3 day(s) before Easter of every year"},
        {"after Easter", rpRegular, D(2024, 5, 20), 2, 1, 1, "50 day(s) after Easter of every 2 years"},
        {"on Easter", rpRegular, D(2024, 3, 31), 1, 1, 1, "Easter of every year"},
        {"solar term of the lunar calendar", rpRegular, D(2023, 12, 22), 1, 24, 2,
         "\xE5\x86\xAC\xE8\x87\xB3 of every year"},
        {"once", rpOnce, D(2024, 1, 1), 1, 0, 1, ""},
    };
    for (const DescriptionCase& c : cases) {
        TRecurrenceInfo info = Series(c.Pattern, c.Start, c.Frequency);
        info.SetCalendarID(c.Calendar);
        // Sub goes to every setter, whatever the pattern, so the sub patterns that do not belong
        // hold stray values and a text built from the wrong one would show.
        info.SetDailyPattern(TRecurrenceDailyPattern(c.Sub));
        info.SetWeeklyPattern(TDaysOfWeek::FromByte(std::uint8_t(c.Sub)));
        info.SetMonthlyPattern(TRecurrenceMonthlyPattern(c.Sub));
        info.SetAnnuallyPattern(TRecurrenceAnnuallyPattern(c.Sub));
        info.SetFestivalIdentifier(c.Sub);
        EXPECT_EQ(info.GetDescriptionOfPatternInfo(), QString::fromUtf8(c.Pattern_)) << c.Name;
    }
}

TEST_F(RecurrenceInfo, LongSubPatternTexts)
{
    TRecurrenceInfo info = Series(rpMonthly, D(2024, 1, 9));
    // With false as the last argument the text names a place in one month or year, without the
    // repetition. The place comes from the date passed in: 9 January gives (9 - 1) / 7 + 1 = 2nd
    // Tuesday.
    EXPECT_EQ(info.GetDescriptionOfMonthlyPattern(rmpOneWeek, D(2024, 1, 9), false), "The 2nd Tuesday of the month");
    EXPECT_EQ(info.GetDescriptionOfMonthlyPattern(rmpLastWeek, D(2024, 1, 9), false), "The last Tuesday of the month");
    EXPECT_EQ(info.GetDescriptionOfAnnuallyPattern(rapOneWeekOfMonth, D(2024, 1, 9), false),
              "The 2nd Tuesday of January of the year");
    // The kinds end at 7, so 8 is unknown and gives an empty text instead of failing.
    EXPECT_EQ(info.GetDescriptionOfAnnuallyPattern(TRecurrenceAnnuallyPattern(8), D(2024, 1, 9), false), "");
}

TEST_F(RecurrenceInfo, WholeSentences)
{
    TRecurrenceInfo weekly = Series(rpWeekly, D(2024, 1, 1));
    weekly.SetWeeklyPattern(TDaysOfWeek{1, 3});
    // The end date appears in the sentence only while the range ends by date; switching to no end
    // below drops it although the date is still set.
    weekly.SetRecurrenceRangeType(rrtEndByDate);
    weekly.SetRecurrenceEndDate(D(2024, 3, 27));
    EXPECT_EQ(weekly.GetDescriptionOfRecurrenceInfo(),
              "every week on Monday, Wednesday effective 2024-01-01 to 2024-03-27 from 9:00 AM to 10:00 AM.");
    weekly.SetRecurrenceRangeType(rrtNoEndDate);
    // Without a positive duration the sentence leaves out the times; the lunar series below shows
    // the same for 0.
    weekly.SetDurationMinutes(-1);
    EXPECT_EQ(weekly.GetDescriptionOfRecurrenceInfo(), "every week on Monday, Wednesday effective 2024-01-01.");
    // 23:00 plus 120 minutes passes midnight: the end is given as a plain time of day, without a
    // date.
    weekly.SetBeginTime(EncodeTime(23, 0, 0, 0));
    weekly.SetDurationMinutes(120);
    EXPECT_EQ(weekly.GetDescriptionOfRecurrenceInfo(),
              "every week on Monday, Wednesday effective 2024-01-01 from 11:00 PM to 1:00 AM.");
    TRecurrenceInfo lunar = Series(rpAnnually, D(2024, 2, 10));
    // The calendar changes the start date in the text as well as the pattern: 10 February 2024 is
    // written as the first day of the lunar year.
    lunar.SetCalendarID(LunarID);
    lunar.SetDurationMinutes(0);
    EXPECT_EQ(lunar.GetDescriptionOfRecurrenceInfo(),
              QString::fromUtf8("the 1st of 正月 of every year by Lunar effective 2024年正月初一."));
    EXPECT_EQ(Series(rpOnce, D(2024, 1, 1)).GetDescriptionOfRecurrenceInfo(), "");
}

TEST_F(RecurrenceInfo, TheRecurrenceCalendarOfAFestival)
{
    TRecurrenceInfo solarTerm = Series(rpRegular, D(2024, 1, 6));
    solarTerm.SetCalendarID(LunarID);
    // The identifier is looked up in the lunar calendar, where 1 is a solar term. Solar terms
    // follow the sun, so the series recurs by the Gregorian calendar although the lunar one is
    // set.
    solarTerm.SetFestivalIdentifier(1);
    EXPECT_TRUE(solarTerm.RecurrenceByCalendarArithmetic()->IsGregorianCalendar());
    EXPECT_EQ(solarTerm.RecurrenceByCalendar()->Key(), GregorianID);
    TRecurrenceInfo lunarMonthly = Series(rpMonthly, D(2024, 2, 10));
    lunarMonthly.SetCalendarID(LunarID);
    EXPECT_EQ(lunarMonthly.RecurrenceByCalendar()->Key(), LunarID);
    EXPECT_EQ(TRecurrenceInfo::GetDaysBetweenRecurrenceStartDateAndFestivalDate(&solarTerm), 0);
    solarTerm.SetRecurrenceStartDate(D(2024, 1, 1));
    // The distance is start minus festival, so a start before it is negative: 1 January against 6
    // January gives -5.
    EXPECT_EQ(TRecurrenceInfo::GetDaysBetweenRecurrenceStartDateAndFestivalDate(&solarTerm), -5);
    // An identifier that no calendar has yields a null arithmetic and an empty text, not an
    // exception.
    lunarMonthly.SetCalendarID(99);
    EXPECT_EQ(lunarMonthly.CalendarArithmetic(), nullptr);
    EXPECT_EQ(lunarMonthly.GetDescriptionOfPatternInfo(), "");
}

// What the two optional columns must hold for a pattern; nullopt means that the column stays
// empty.
struct ColumnCase {
    const char* Name;
    TRecurrencePattern Pattern;
    std::optional<int> Sub;
    std::optional<int> Festival;
};

TEST_F(RecurrenceInfo, ColumnsHoldTheSubPatternOfThePatternOnly)
{
    const ColumnCase cases[] = {
        {"once", rpOnce, std::nullopt, std::nullopt},
        {"daily", rpDaily, int(rdpEveryWorkday), std::nullopt},
        {"weekly", rpWeekly, (1 << 1) | (1 << 5), std::nullopt},
        {"monthly", rpMonthly, int(rmpLastWeek), std::nullopt},
        {"annually", rpAnnually, int(rapOneWeekOfMonth), std::nullopt},
        {"festival", rpRegular, std::nullopt, 24},
    };
    // All sub patterns and the festival are filled for each case, so a column that ignored the
    // pattern would be caught.
    for (const ColumnCase& c : cases) {
        TRecurrenceInfo info = Series(c.Pattern, D(2024, 1, 5), 3);
        info.SetRecurrenceRangeType(rrtEndByTimes);
        info.SetRecurrenceTimes(7);
        info.SetRecurrenceEndDate(D(2024, 3, 1));
        info.SetCalendarID(LunarID);
        info.SetDailyPattern(rdpEveryWorkday);
        info.SetWeeklyPattern(TDaysOfWeek{1, 5});
        info.SetMonthlyPattern(rmpLastWeek);
        info.SetAnnuallyPattern(rapOneWeekOfMonth);
        info.SetFestivalIdentifier(24);
        const TRecurrenceColumnValues values = RecurrenceColumnValuesOf(&info);
        EXPECT_EQ(values.RecurrenceSubPattern, c.Sub) << c.Name;
        EXPECT_EQ(values.RecurrenceFestivalIdentifier, c.Festival) << c.Name;
        EXPECT_EQ(values.CalendarID, LunarID);
        // Bits 1 to 5, Monday to Friday: 2 + 4 + 8 + 16 + 32 = 62.
        EXPECT_EQ(values.Workdays, 0x3E);
        // The target starts as a quite different series, so anything not applied would show. Begin
        // time and duration are copied by hand, which leaves the comparison to depend on what the
        // column values carry.
        TRecurrenceInfo read = Series(rpOnce, D(2000, 1, 1));
        read.SetBeginTime(info.BeginTime());
        read.SetDurationMinutes(info.DurationMinutes());
        ApplyRecurrenceColumnValues(values, &read);
        EXPECT_TRUE(read.Equals(&info)) << c.Name;
        // Equality skips what the pattern does not use, so the columns are compared once more
        // after the round trip.
        EXPECT_EQ(RecurrenceColumnValuesOf(&read), values) << c.Name;
    }
}

}  // namespace
