/*
 * Pins down the calendar arithmetic of the Gregorian and the lunar calendar: leap month values,
 * creation from a GUID text, day shifts, year differences, ranges and festivals. The arithmetic
 * tests make calendars as plain local objects and use dates close to a limit, such as the last day
 * of a lunar year. The factory and the registry are reached through static calls instead, and the
 * registry keeps its lists for the whole process.
 */
#include "CalendarArithmetic.h"
#include "qxValueUtils.h"
#include "CalendarTestSupport.h"
#include "GregorianCalendar.h"
#include "LunarCalendar.h"

#include <gtest/gtest.h>

using namespace CalendarTest;

namespace {

class CalendarArithmetic : public CalendarFixture {};

TEST_F(CalendarArithmetic, LeapFlagOfMonthValues)
{
    // The leap flag is 65536 added to the month number, so leap month 4 is 65536 + 4 = 65540.
    // Setting it again changes nothing, and clearing it gives back 4.
    EXPECT_EQ(TCalendarArithmetic::SetLeapInfoOfMonth(4), 65540);
    EXPECT_EQ(TCalendarArithmetic::SetLeapInfoOfMonth(65540), 65540);
    EXPECT_EQ(TCalendarArithmetic::ClearLeapInfoOfMonth(65540), 4);
    EXPECT_FALSE(TCalendarArithmetic::IsLeapMonth(12));
    EXPECT_TRUE(TCalendarArithmetic::IsLeapMonth(65537));
}

struct FactoryCase {
    const char* Text;
    const char* Kind;  // "gregorian", "lunar" or "none"
};

TEST_F(CalendarArithmetic, FactoryMakesTheKindOfAGuidText)
{
    // A text must have its braces and hyphens and hold hexadecimal digits in either case. A
    // calendar's name is not accepted, and a well-formed GUID of an unknown kind gives no object,
    // just as a malformed text does.
    const FactoryCase cases[] = {
        {"{18BDB340-2564-4BF5-8C92-B18201693949}", "gregorian"},
        {"{18bdb340-2564-4bf5-8c92-b18201693949}", "gregorian"},
        {"{F4507597-E5E4-434A-AF5A-7507613FEF82}", "lunar"},
        {"{f4507597-e5e4-434a-af5a-7507613FEf82}", "lunar"},
        {"", "none"},
        {"Gregorian", "none"},
        {"18BDB340-2564-4BF5-8C92-B18201693949", "none"},
        {"18BDB34025644BF58C92B18201693949", "none"},
        {"{18BDB340-2564-4BF5-8C92-B1820169394G}", "none"},
        {"{00000000-0000-0000-0000-000000000000}", "none"},
        {"{8E7FB2E4-1F16-4A7B-9E9A-4B1B2C3D4E5F}", "none"},
    };
    for (const FactoryCase& c : cases) {
        const auto cal = TCalendarArithmeticFactory::CreateCalendarArithmetic(QString::fromLatin1(c.Text));
        // The null test comes first, so a missing calendar is never asked for its kind.
        const std::string kind = !cal ? "none" : cal->IsGregorianCalendar() ? "gregorian" : "lunar";
        EXPECT_EQ(kind, c.Kind) << c.Text;
        if (cal) {
            // GUIDs are written in upper case with braces, so the lower-case inputs are raised
            // before comparing.
            EXPECT_EQ(TqxUtils::GUIDToString(cal->GetCalendarGUID()), QString::fromLatin1(c.Text).toUpper());
        }
    }
}

TEST_F(CalendarArithmetic, RegistryKnowsBothKindsAndTheGregorianOne)
{
    // Order counts here: the Gregorian GUID is the first in the list.
    EXPECT_EQ(TCalendarRegistry::GetCalendarGUIDs(), (QList<QUuid>{GregorianCalendarGUID, LunarCalendarGUID}));
    EXPECT_EQ(TCalendarRegistry::GetCalendarName(GregorianCalendarGUID), "Gregorian");
    EXPECT_EQ(TCalendarRegistry::GetCalendarName(LunarCalendarGUID), QString::fromUtf8("农历"));
    EXPECT_TRUE(TCalendarRegistry::IsGregorianCalendar(GregorianCalendarGUID));
    EXPECT_FALSE(TCalendarRegistry::IsGregorianCalendar(LunarCalendarGUID));
    // The lists are process-wide: clearing them leaves the fixed GUID list alone.
    TCalendarRegistry::Clear();
    EXPECT_FALSE(TCalendarRegistry::IsGregorianCalendar(GregorianCalendarGUID));
    EXPECT_EQ(TCalendarRegistry::GetCalendarGUIDs().size(), 2);
}

TEST_F(CalendarArithmetic, IncDayStaysInTheCalendarYearWhenAsked)
{
    TGregorianCalendar greg;
    TLunarCalendar lunar;
    const TDateTime midYear = DT(2023, 7, 1, 9, 30);
    // With the last argument true, the result stops at the edge of the starting year and keeps the
    // time of day. From 2023-07-01, 400 days back would be 2022-05-27, so January 1 is returned;
    // 400 days on would be 2024-08-04, so December 31 is.
    EXPECT_DOUBLE_EQ(greg.IncDay(midYear, -400, true), DT(2023, 1, 1, 9, 30));
    EXPECT_DOUBLE_EQ(greg.IncDay(midYear, 400, true), DT(2023, 12, 31, 9, 30));
    EXPECT_DOUBLE_EQ(greg.IncDay(midYear, 400, false), midYear + 400);
    EXPECT_DOUBLE_EQ(greg.IncDay(midYear, -3, true), midYear - 3);
    // Lunar 2023 runs from 2023-01-22 to 2024-02-09, a year with a leap month.
    EXPECT_EQ(Iso(lunar.IncDay(midYear, -400, true)), "2023-01-22");
    EXPECT_EQ(Iso(lunar.IncDay(midYear, 400, true)), "2024-02-09");
}

TEST_F(CalendarArithmetic, IncDayKeepsTheTimeBeforeTheEpoch)
{
    TGregorianCalendar greg;
    // -1.25 is 1899-12-29 06:00; two days on is 1899-12-31 06:00, not 18:00 of the 30th.
    EXPECT_DOUBLE_EQ(greg.IncDay(-1.25, 2, false), 1.25);
}

TEST_F(CalendarArithmetic, YearsBetweenIsSymmetric)
{
    TLunarCalendar lunar;
    TGregorianCalendar greg;
    // Year numbers are subtracted and full years are not counted: these dates are three years and
    // a day apart, yet 2024 - 2020 = 4.
    EXPECT_EQ(greg.YearsBetween(D(2020, 12, 31), D(2024, 1, 1)), 4);
    EXPECT_EQ(greg.YearsBetween(D(2024, 1, 1), D(2020, 12, 31)), 4);
    // 2024-02-09 is still lunar 2023; 2024-02-10 is lunar 2024.
    EXPECT_EQ(lunar.YearsBetween(D(2024, 2, 9), D(2023, 1, 22)), 0);
    EXPECT_EQ(lunar.YearsBetween(D(2023, 1, 22), D(2024, 2, 10)), 1);
}

TEST_F(CalendarArithmetic, InSameYearAndMonthNeedTheRange)
{
    TLunarCalendar lunar;
    EXPECT_TRUE(lunar.InSameMonth(D(2023, 3, 22), D(2023, 4, 19)));   // both in leap month 2
    EXPECT_FALSE(lunar.InSameMonth(D(2023, 3, 21), D(2023, 3, 22)));  // month 2, then leap month 2
    // Even a date compared with itself fails when it lies before the lunar range.
    EXPECT_FALSE(lunar.InSameYear(D(1901, 2, 18), D(1901, 2, 18)));
    // The last day belongs to the range up to its end, so the time of day must not push it out.
    EXPECT_TRUE(lunar.InRange(DT(2051, 2, 10, 23, 59)));
    EXPECT_FALSE(lunar.InRange(D(2051, 2, 11)));
}

TEST_F(CalendarArithmetic, FestivalListsByKind)
{
    TLunarCalendar lunar;
    TGregorianCalendar greg;
    EXPECT_EQ(greg.GetGregorianFestivalIdentifiers(), QList<int>{1});
    EXPECT_FALSE(greg.HasNonGregorianFestival());
    EXPECT_EQ(lunar.GetGregorianFestivalIdentifiers().size(), 24);
    EXPECT_TRUE(lunar.GetNonGregorianFestivalIdentifiers().isEmpty());
    EXPECT_TRUE(lunar.CorrespondingFestivalsOfDay(D(2023, 12, 23)).isEmpty());
    // The identifiers run to 24, and the last falls on this day; the day after has none.
    EXPECT_EQ(lunar.CorrespondingFestivalsOfDay(D(2023, 12, 22)), QList<int>{24});
    // No date is given for 2051, although InRange still accepts days early in that year.
    EXPECT_TRUE(TDBUtils::IsNullDate(lunar.FestivalDayOfYear(2051, 1)));
}

}  // namespace
