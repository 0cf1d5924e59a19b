/*
 * Checks the conversion between Gregorian dates and the Chinese lunar calendar for the lunar years
 * 1901 to 2050, and the texts that name lunar dates. The first tests hold the calendar against two
 * resource tables and walk the whole range day by day; the following ones pin single dates,
 * refusals, steps by month and year, solar terms and day names. A leap month is written as its
 * number plus 0x10000, so 65538 is the leap second month. The texts live in static state of
 * TLunarCalendar: the last group of tests replaces them through a language listener and reads them
 * back through the same Cal object, which is why the fixture puts the built-in names back after
 * each test.
 */
#include "CalendarTestSupport.h"
#include "LunarCalendar.h"
#include "TestSupport.h"
#include "qxException.h"
#include "qxLanguageEnvironment.h"
#include "qxMultiLang.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <tuple>
#include <gtest/gtest.h>

using namespace CalendarTest;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The rows of one of the shared lunar tables, "#" lines left out.
QList<QStringList> TableRows(const char* name)
{
    // A failed open is only recorded here, because gtest's ASSERT macros need a function returning
    // void. The list then comes back empty, and the row count asserted by the caller ends the test
    // before a row is indexed.
    QFile file(QStringLiteral(TARVIN_SOURCE_DIR "/resources/lunar/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QList<QStringList> rows;
    // The "#" is looked for in the untrimmed line, so a comment has to start in the first column.
    // Trimming afterwards also takes off the CR of a CR LF file, which would otherwise stick to
    // the last column.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            rows << QString::fromUtf8(line).trimmed().split('\t');
    return rows;
}

class LunarCalendar : public CalendarFixture {
protected:
    void TearDown() override
    {
        // The names are shared by all calendars of the process, so without this a test that loaded
        // German names would change the texts the next test sees.
        TLunarCalendar::SetNames(TLunarCalendarNames::Defaults());
        CalendarFixture::TearDown();
    }
    TLunarCalendar Cal;
};

TEST_F(LunarCalendar, EveryNewYearAndMonthAgreesWithTheSharedTable)
{
    // One row per lunar year, 1901 to 2050. Column 0 is the year, column 2 the number of its leap
    // month, column 3 the months with their lengths, separated by blanks.
    const QList<QStringList> rows = TableRows("lunar-months-1901-2050.tsv");
    ASSERT_EQ(rows.size(), 150);
    // New year from the listed month lengths alone, starting at 1901-02-19.
    TDateTime newYear = D(1901, 2, 19);
    for (const QStringList& row : rows) {
        const int year = row[0].toInt();
        // The expected date comes from summing table lengths, not from the calendar, so a wrong
        // length in the calendar cannot hide itself. The first year that disagrees ends the test.
        ASSERT_EQ(Iso(Cal.ToGregorian(year, 1, 1)), Iso(newYear)) << year;
        EXPECT_EQ(TLunarCalendar::LeapMonthOfYear(year), row[2].toInt()) << year;
        const QStringList months = row[3].split(' ');
        EXPECT_EQ(Cal.MonthsOfYear(year), months.size()) << year;
        for (int index = 1; index <= months.size(); ++index) {
            // An entry is the month number, a colon and the day count, with a leading L for a leap
            // month. "L2:29" gives leap = true, number = 2, month = 65538 and 29 days.
            const QStringList parts = months[index - 1].split(':');
            const bool leap = parts[0].startsWith('L');
            const int number = parts[0].mid(leap ? 1 : 0).toInt();
            const int month = leap ? TCalendarArithmetic::SetLeapInfoOfMonth(number) : number;
            // The index counts positions in the year and the month value names the month, so the
            // two part after a leap month: in 2023 index 3 is 65538 and index 4 is month 3. Both
            // directions are checked.
            EXPECT_EQ(Cal.MonthOfYearFromMonthIndex(year, index), month) << year << " index " << index;
            EXPECT_EQ(Cal.MonthIndexOfYearFromMonth(year, month), index) << year << " month " << month;
            EXPECT_EQ(Cal.DaysOfMonth(year, month), parts[1].toInt()) << year << " month " << month;
            // After the last month of a row this stands on the next row's new year.
            newYear += parts[1].toInt();
        }
    }
    // After the last row newYear is one day past the range, hence the - 1.
    EXPECT_EQ(Iso(newYear - 1), "2051-02-10");
}

TEST_F(LunarCalendar, EverySolarTermAgreesWithTheSharedTable)
{
    const QList<QStringList> rows = TableRows("solar-terms-1901-2050.tsv");
    // 150 years of 12 months; each row carries the days of the two solar terms of one Gregorian
    // month.
    ASSERT_EQ(rows.size(), 1800);
    for (const QStringList& row : rows) {
        const int year = row[0].toInt(), month = row[1].toInt();
        // Terms are numbered through the Gregorian year, two a month: January has 1 and 2,
        // December 2 * 12 - 1 = 23 and 24.
        const int first = 2 * month - 1;
        EXPECT_EQ(Iso(Cal.FestivalDayOfYear(year, first)), Iso(D(year, month, row[2].toInt())));
        EXPECT_EQ(Iso(Cal.FestivalDayOfYear(year, first + 1)), Iso(D(year, month, row[3].toInt())));
    }
}

TEST_F(LunarCalendar, EveryDayOfTheRangeGoesThereAndBack)
{
    // Starting from 0 forces the first supported day to be day 1 of a month.
    int previousDay = 0;
    for (TDateTime date = Cal.SupportsMinDate(); date <= Cal.SupportsMaxDate(); date += 1) {
        int y, m, d;
        Cal.FromGregorian(date, y, m, d);
        // An assertion rather than an expectation, since one shifted month would otherwise report
        // a failure for a long run of days.
        ASSERT_EQ(Iso(Cal.ToGregorian(y, m, d)), Iso(date));
        // Days run 1, 2, ... and start again at 1 with each month.
        ASSERT_TRUE(d == previousDay + 1 || (d == 1 && previousDay >= 29)) << Iso(date);
        previousDay = d;
    }
    EXPECT_EQ(Iso(Cal.SupportsMinDate()), "1901-02-19");
    EXPECT_EQ(Iso(Cal.SupportsMaxDate()), "2051-02-10");
}

// A date value converts the day it decodes to: the time of day is dropped after rounding to the millisecond, so
// the last half millisecond of a day belongs to the next one.
TEST_F(LunarCalendar, ADateValueConvertsTheDayItDecodesTo)
{
    // Midnight at the start of lunar 2024 is the edge the offsets work around: 0.4 ms before it
    // rounds up to midnight and gives 2024 1-1, while 0.6 ms before it rounds to 23:59:59.999 and
    // stays on 2023 12-30.
    const TDateTime newYear2024 = D(2024, 2, 10);
    const struct {
        TDateTime Value;
        int Year, Month, Day;
    } cases[] = {
        {newYear2024 + 0.75, 2024, 1, 1},
        {newYear2024 - 0.4 * OneMillisecond, 2024, 1, 1},
        {newYear2024 - 0.6 * OneMillisecond, 2023, 12, 30},
        {Cal.SupportsMaxDate() + 0.999, 2050, 12, 29},
        // The last 1/32768 of a day (2.6 s) and the values either side of its start stay on their day.
        {newYear2024 - 1.0 / 32768, 2023, 12, 30},
        {std::nextafter(newYear2024 - 1.0 / 32768, 0.0), 2023, 12, 30},
        {std::nextafter(newYear2024 - 1.0 / 32768, 1.0E6), 2023, 12, 30},
        {Cal.SupportsMinDate() + 1 - 1.0 / 32768, 1901, 1, 1},
        {Cal.SupportsMaxDate() + 1 - 1.0 / 32768, 2050, 12, 29},
    };
    for (const auto& c : cases) {
        int y, m, d;
        Cal.FromGregorian(c.Value, y, m, d);
        EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{c.Year, c.Month, c.Day})) << c.Value;
    }
    int y, m, d;
    // Rounding carries this value to 2051-02-11, one day past the range, so it is refused although
    // its unrounded day is still supported.
    EXPECT_THROW(Cal.FromGregorian(Cal.SupportsMaxDate() + 1 - 0.4 * OneMillisecond, y, m, d), EConvertError);
    // This many days before 1899-12-30 lies before year 1, where no Gregorian date can be decoded.
    EXPECT_THROW(Cal.FromGregorian(-700000.0, y, m, d), EConvertError);
}

// A Gregorian date, the lunar date it must convert to, and the short name built from the lunar
// numbers. Month may carry the leap flag.
struct ConversionCase {
    int GregorianYear, GregorianMonth, GregorianDay;
    int Year, Month, Day;
    const char* ShortName;
};

TEST_F(LunarCalendar, KnownDates)
{
    // The lunar year changes at its own new year, so 2051-02-10 still belongs to 2050. Within a
    // month the days simply count on: 2024-02-10 is 1-1, so 2024-02-29, 19 days later, is 1-20.
    const ConversionCase cases[] = {
        {2023, 1, 22, 2023, 1, 1, "2023年正月初一"},        {2024, 2, 10, 2024, 1, 1, "2024年正月初一"},
        {2000, 2, 5, 2000, 1, 1, "2000年正月初一"},         {2023, 3, 22, 2023, 65538, 1, "2023年闰二月初一"},
        {2023, 4, 19, 2023, 65538, 29, "2023年闰二月廿九"}, {2023, 4, 20, 2023, 3, 1, "2023年三月初一"},
        {1901, 2, 19, 1901, 1, 1, "1901年正月初一"},        {2051, 2, 10, 2050, 12, 29, "2050年十二月廿九"},
        {2024, 2, 29, 2024, 1, 20, "2024年正月二十"},       {2024, 3, 10, 2024, 2, 1, "2024年二月初一"},
        {2024, 2, 23, 2024, 1, 14, "2024年正月十四"},
    };
    for (const ConversionCase& c : cases) {
        int y, m, d;
        Cal.FromGregorian(D(c.GregorianYear, c.GregorianMonth, c.GregorianDay), y, m, d);
        EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{c.Year, c.Month, c.Day})) << c.ShortName;
        EXPECT_EQ(Cal.GetShortDateName(c.Year, c.Month, c.Day), U(c.ShortName));
    }
}

TEST_F(LunarCalendar, LeapMonthOf2023)
{
    EXPECT_EQ(Cal.MonthsOfYear(2023), 13);
    EXPECT_EQ(Cal.MonthsOfYear(2024), 12);
    EXPECT_EQ(Cal.MonthOfYearFromMonthIndex(2023, 3), 65538);
    EXPECT_EQ(Cal.MonthIndexOfYearFromMonth(2023, 65538), 3);
    // The leap month pushes the later ones back by one place, so month 12 stands at index 13.
    EXPECT_EQ(Cal.MonthIndexOfYearFromMonth(2023, 12), 13);
    EXPECT_EQ(Cal.DaysOfMonth(2023, 65538), 29);
    EXPECT_EQ(Cal.GetMonthName(65538), U("闰二月"));
    EXPECT_TRUE(Cal.ContainsMonth(2023, 65538));
    // 65539 is the leap third month. The flag alone is not enough: the number must be that of the
    // year's own leap month.
    EXPECT_FALSE(Cal.ContainsMonth(2023, 65539));
    EXPECT_FALSE(Cal.ContainsMonth(2024, 65538));
    // Asking about a year outside the range answers false, where a conversion raises.
    EXPECT_FALSE(Cal.ContainsMonth(1900, 1));
    EXPECT_FALSE(Cal.ContainsMonth(2051, 1));
    // 2050 does have a leap third month, so the value refused for 2023 is valid here.
    EXPECT_EQ(Cal.DaysOfMonth(2050, 65539), 30);
    EXPECT_EQ(Cal.DaysOfMonth(2050, 12), 29);
}

TEST_F(LunarCalendar, DatesThatDoNotExistAreRefused)
{
    EXPECT_THROW(Cal.ToGregorian(2023, 65539, 1), EConvertError);   // 2023 has no leap third month
    EXPECT_THROW(Cal.ToGregorian(2023, 65538, 30), EConvertError);  // its leap second month has 29 days
    // The years next to the range on either side, then a month number beyond 12.
    EXPECT_THROW(Cal.ToGregorian(1900, 12, 1), EConvertError);
    EXPECT_THROW(Cal.ToGregorian(2051, 1, 1), EConvertError);
    EXPECT_THROW(Cal.ToGregorian(2024, 13, 1), EConvertError);
    int y, m, d;
    // One day before the first supported date and one day after the last.
    EXPECT_THROW(Cal.FromGregorian(D(1901, 2, 18), y, m, d), EConvertError);
    EXPECT_THROW(Cal.FromGregorian(D(2051, 2, 11), y, m, d), EConvertError);
}

// Month values with a stray bit beside the number and the leap flag, days and years far out of range: none may
// wrap round to a date that exists.
TEST_F(LunarCalendar, ValuesFarOutOfRangeAreRefused)
{
    constexpr int Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
    // Several values would look valid if only some of their bits were read. 0x10012 has 2 in its
    // low four bits, 0x30002 is the valid 0x10002 plus the bit 0x20000, and the day 0x10001 has 1
    // in its low 16 bits. The whole value has to be compared before it is taken apart.
    const struct {
        int Year, Month, Day;
    } cases[] = {
        {2023, 0, 1},           {2023, 14, 1},      {2023, 16, 1},      {2023, 17, 1},       {2023, 0x10000, 1},
        {2023, 0x1000D, 1},     {2023, 0x10012, 1}, {2023, 0x20002, 1}, {2023, 0x30002, 1},  {2023, -1, 1},
        {2023, Min, 1},         {2023, Max, 1},     {2023, 0x10002, 0}, {2023, 0x10002, -1}, {2023, 1, Min},
        {2023, 1, Max},         {2023, 1, 31},      {2023, 1, 0x10001}, {Min, 1, 1},         {Max, 1, 1},
        {1900 - 0x10000, 1, 1}, {1901 + 32, 16, 1},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Cal.ToGregorian(c.Year, c.Month, c.Day), EConvertError)
            << c.Year << " " << c.Month << " " << c.Day;
        // ContainsMonth knows nothing of days, so it is asked only in the rows with day 1, where
        // the year or the month is what is wrong.
        EXPECT_FALSE(c.Day == 1 && Cal.ContainsMonth(c.Year, c.Month)) << c.Year << " " << c.Month;
    }
    // The counterpart to the refusals: the properly flagged month is accepted up to its last day,
    // 2023-03-22 + 28 days.
    EXPECT_EQ(Cal.ToGregorian(2023, 0x10002, 29), D(2023, 4, 19));
    int y, m, d;
    // None of these fits an integer day number, and 9.3E18 lies just above the largest signed
    // 64-bit value, about 9.22E18. In C++ converting such a double to an integer is undefined, so
    // the range has to be checked on the double itself.
    for (double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 1.0E300, -1.0E300, 9.3E18})
        EXPECT_THROW(Cal.FromGregorian(value, y, m, d), EConvertError) << value;
}

// One step by Count months or years, negative for backwards. Expected is the text Iso gives,
// "null" where the step leads to no date.
struct LunarStepCase {
    const char* Name;
    TDateTime From;
    int Count;
    const char* Expected;
};

TEST_F(LunarCalendar, IncMonthWalksLeapMonthsAndStopsAtTheEdges)
{
    // A step moves by places in the run of months, leap months included, which is why 2024 1-1
    // needs -13 to reach 2023 1-1. A day the target month lacks becomes its last day. Leaving the
    // range gives a null date here, unlike ToGregorian, which raises.
    const LunarStepCase cases[] = {
        {"into the leap month", D(2023, 2, 20), 1, "2023-03-22"},       // 2-1 -> leap 2-1
        {"over the leap month", D(2023, 2, 20), 2, "2023-04-20"},       // 2-1 -> 3-1
        {"30th into a 29-day month", D(2023, 3, 21), 1, "2023-04-19"},  // 2-30 -> leap 2-29
        {"back over a year", D(2024, 2, 10), -13, "2023-01-22"},        // 2024 1-1 -> 2023 1-1
        {"last month of the range", D(2051, 1, 12), 1, "2051-02-10"},   // 2050 11-30 -> 12-29
        {"past the last month", D(2051, 2, 10), 1, "null"},
        {"before the first month", D(1901, 3, 10), -2, "null"},
        {"from outside the range", D(1901, 2, 18), 1, "null"},
    };
    for (const LunarStepCase& c : cases)
        EXPECT_EQ(Iso(Cal.IncMonth(c.From, c.Count)), c.Expected) << c.Name;
    // The time of day is dropped.
    EXPECT_DOUBLE_EQ(Cal.IncMonth(DT(2023, 2, 20, 8, 0), 1), D(2023, 3, 22));
}

TEST_F(LunarCalendar, IncYearTurnsAMissingLeapMonthIntoItsRegularMonth)
{
    // The month keeps its number and loses the leap flag where the target year has no such leap
    // month: leap 2-5 of 2023 becomes 2-5 of 2024, that is 2024-03-10 + 4 days. Day 30 becomes 29
    // in a shorter month, as with IncMonth.
    const LunarStepCase cases[] = {
        {"leap 2-5 of 2023 to 2024", D(2023, 3, 26), 1, "2024-03-14"},          // 2024 2-5
        {"30th into a 29-day month", D(2049, 3, 3), 1, "2050-02-20"},           // 2049 1-30 -> 2050 1-29
        {"last day of a month, a year back", D(2024, 3, 9), -1, "2023-02-19"},  // 1-29 -> 1-29
        {"into the last year", D(2049, 2, 2), 1, "2050-01-23"},                 // 1-1 to 1-1
        {"past the last year", D(2050, 1, 23), 1, "null"},
        {"before the first year", D(1902, 2, 8), -2, "null"},
        {"from outside the range", D(2051, 3, 1), -1, "null"},
    };
    for (const LunarStepCase& c : cases)
        EXPECT_EQ(Iso(Cal.IncYear(c.From, c.Count)), c.Expected) << c.Name;
}

TEST_F(LunarCalendar, MonthsBetweenCountsLeapMonths)
{
    // 2023 has 13 months, so one lunar year apart is 13 here. The order of the two dates does not
    // matter, and two dates in the same month give 0.
    EXPECT_EQ(Cal.MonthsBetween(D(2023, 1, 22), D(2024, 2, 10)), 13);
    EXPECT_EQ(Cal.MonthsBetween(D(2024, 2, 10), D(2023, 1, 22)), 13);
    EXPECT_EQ(Cal.MonthsBetween(D(2023, 2, 20), D(2023, 4, 20)), 2);
    EXPECT_EQ(Cal.MonthsBetween(D(2023, 4, 20), D(2023, 4, 30)), 0);
    // From the first month of the range to its last: 1855 months, being 150 * 12 regular and 55
    // leap ones, with 1854 steps between them.
    EXPECT_EQ(Cal.MonthsBetween(D(1901, 2, 19), D(2051, 2, 10)), 1854);
}

TEST_F(LunarCalendar, SolarTermsOf2023)
{
    // Solar terms follow the Gregorian year, not the lunar one: number 1 falls in January 2023,
    // before that lunar year begins on 22 January.
    EXPECT_EQ(Iso(Cal.FestivalDayOfYear(2023, 1)), "2023-01-05");
    EXPECT_EQ(Iso(Cal.FestivalDayOfYear(2023, 2)), "2023-01-20");
    EXPECT_EQ(Iso(Cal.FestivalDayOfYear(2023, 3)), "2023-02-04");
    EXPECT_EQ(Iso(Cal.FestivalDayOfYear(2023, 4)), "2023-02-19");
    EXPECT_EQ(Iso(Cal.FestivalDayOfYear(2023, 23)), "2023-12-07");
    EXPECT_EQ(Iso(Cal.FestivalDayOfYear(2023, 24)), "2023-12-22");
    // A term number above 24 or a year outside the range gives a null date instead of an
    // exception.
    EXPECT_TRUE(TDBUtils::IsNullDate(Cal.FestivalDayOfYear(2023, 25)));
    EXPECT_TRUE(TDBUtils::IsNullDate(Cal.FestivalDayOfYear(1900, 1)));
    EXPECT_EQ(Cal.GetFestivalName(24), U("冬至"));
    EXPECT_EQ(Iso(Cal.FestivalSupportsMaxDate(5)), "2050-12-29");
}

struct DayNameCase {
    TDateTime Date;
    TGetDayNameOptions Options;
    const char* Expected;
};

TEST_F(LunarCalendar, DayNames)
{
    // A solar term's name takes the place of the day name only on its own day; the day before
    // stays 初九. With gdnoOnlyChineseEra the month is left out even if gdnoIncludeMonth is set,
    // while gdnoIncludeChineseEra puts the era after the day name.
    const DayNameCase cases[] = {
        {D(2023, 12, 22), gdnoIncludeFestival, "冬至"},
        {D(2023, 12, 21), gdnoIncludeFestival, "初九"},
        {D(2024, 3, 10), gdnoOnlyMonthNameForFirstDayOfMonth, "二月"},
        {D(2024, 3, 11), gdnoOnlyMonthNameForFirstDayOfMonth, "初二"},
        {D(2024, 2, 23), gdnoIncludeMonth, "正月十四"},
        {D(2024, 2, 29), {}, "二十"},
        {D(2024, 3, 1), {}, "廿一"},
        {D(2024, 4, 8), {}, "三十"},
        {D(1984, 2, 2), gdnoOnlyChineseEra | gdnoIncludeMonth, "丙寅"},
        {D(2024, 2, 10), gdnoIncludeChineseEra, "初一 甲辰"},
    };
    for (const DayNameCase& c : cases)
        EXPECT_EQ(Cal.GetDayName(c.Date, c.Options), U(c.Expected)) << Iso(c.Date);
}

TEST_F(LunarCalendar, TraditionalLongNames)
{
    // Day names run in a cycle of sixty. Date value 0, 1899-12-30, is 壬申, the ninth; 1900-01-01
    // has the value 2 and so is 甲戌, the eleventh.
    EXPECT_EQ(TLunarCalendar::GetDayChineseEra(D(1900, 1, 1)), U("甲戌"));
    // Whole days before value 0 have no name. In a TDateTime the fraction counts forward as time
    // of day even below zero, so -0.5 still lies on day 0 and gets its name.
    EXPECT_EQ(TLunarCalendar::GetDayChineseEra(-1.0), "");
    EXPECT_EQ(TLunarCalendar::GetDayChineseEra(-0.5), U("壬申"));  // 1899-12-30 12:00
    // The year name joins a cycle of ten stems with one of twelve branches and animals, and 1984
    // starts both. 2024 is 40 years on: 40 mod 10 = 0 gives 甲, 40 mod 12 = 4 gives 辰 and the
    // dragon.
    EXPECT_EQ(Cal.GetLongDateName(D(2024, 2, 10), true), U("甲辰年(龙)正月初一"));
    EXPECT_EQ(Cal.GetLongDateName(D(1984, 2, 2), true), U("甲子年(鼠)正月初一"));
    EXPECT_EQ(Cal.GetLongDateName(D(2024, 2, 10), false), U("2024年正月初一"));
    // The English name stands apart from the date; a Chinese name runs into it (below).
    EXPECT_EQ(Cal.AppendCalendarNameOnDateName(U("甲辰年(龙)正月初一")), U("Lunar 甲辰年(龙)正月初一"));
    EXPECT_EQ(Cal.GetYMDOrderKind(), cokYMD);
}

// Adds files of calendar names, written into a temporary folder that goes away with the fixture,
// so a returned path is good only within its test.
class LunarNameFile : public LunarCalendar {
protected:
    // The section header is put in front, so a test passes just the key lines, in UTF-8.
    QString WriteNames(const char* body)
    {
        const QString dir = TestSupport::NewTempDir(FDir);
        const QString path = dir + QStringLiteral("/Deutsch.lc");
        TestSupport::WriteFile(path, QByteArray("[LunarCalendar]\n") + body);
        return path;
    }

    QTemporaryDir FProgramDir;

private:
    QTemporaryDir FDir;
};

TEST_F(LunarNameFile, ReplacesTheNamesAndLeavesMissingKeysEmpty)
{
    // A new listener starts out as Simplified Chinese, matching the built-in names.
    TLunarCalendarLangChangedListener listener;
    const QString file = WriteNames("Month1=Erster\nMonthNameFmt=%s Monat\nLeapMonthNameFmt=Schalt-%s\n"
                                    "Day1=eins\nDay30=dreissig\n1To10DayNameFmt=Tag %s\nCalendarName=Mond\n");
    // The fields are the flag for English, the flag for Simplified Chinese and the path of the
    // names file. With both flags off the file is read and replaces the whole set of names, so a
    // key it lacks turns empty and does not fall back to the built-in text.
    listener.LanguageChanged({false, false, file});
    EXPECT_FALSE(listener.CurrIsSimplChineseLanguage());
    // The name is put into the format text: "Erster" in "%s Monat". Days 1 to 10 work the same
    // way, while Day30 is used as it stands.
    EXPECT_EQ(Cal.GetMonthName(1), "Erster Monat");
    EXPECT_EQ(Cal.GetMonthName(TCalendarArithmetic::SetLeapInfoOfMonth(1)), "Schalt-Erster Monat");
    EXPECT_EQ(Cal.GetDayName(D(2024, 2, 10), {}), "Tag eins");
    EXPECT_EQ(Cal.GetDayName(D(2024, 4, 8), {}), "dreissig");
    EXPECT_EQ(Cal.GetDayName(D(2024, 2, 29), {}), "");  // no Day20 key
    EXPECT_EQ(TLunarCalendar::Names().CalendarName, "Mond");
}

TEST_F(LunarNameFile, EnglishAndARepeatedChineseLeaveTheNames)
{
    TLunarCalendarLangChangedListener listener;
    const QString file = WriteNames("Month2=Zweiter\nMonthNameFmt=%s\n");
    // English does not read the file even when a path is given, and the listener still counts as
    // Simplified Chinese afterwards, which the next call relies on.
    listener.LanguageChanged({true, false, file});
    EXPECT_EQ(Cal.GetMonthName(2), U("二月"));
    listener.LanguageChanged({false, true, file});  // still Simplified Chinese: nothing to do
    EXPECT_EQ(Cal.GetMonthName(2), U("二月"));
    listener.LanguageChanged({false, false, file});
    EXPECT_EQ(Cal.GetMonthName(2), "Zweiter");
    listener.LanguageChanged({true, false, QString()});  // English keeps what was loaded last
    EXPECT_EQ(Cal.GetMonthName(2), "Zweiter");
    // This is a real change, since the last language loaded was another one. The file cannot be
    // read, so the flag moves to Chinese while the names stay as they were.
    listener.LanguageChanged({false, true, QStringLiteral("/no/such/file.lc")});
    EXPECT_TRUE(listener.CurrIsSimplChineseLanguage());
    EXPECT_EQ(Cal.GetMonthName(2), "Zweiter");
}

TEST_F(LunarNameFile, TheShippedChineseNameFileHoldsTheBuiltInNames)
{
    TLunarCalendarLangChangedListener listener;
    // The Chinese flag is left off on purpose: a new listener already counts as Simplified Chinese
    // and would skip the file as a repeat, and the comparison would then hold the built-in names
    // against themselves.
    listener.LanguageChanged({false, false, QStringLiteral(TARVIN_SOURCE_DIR "/resources/language/Chinese_Simpl.lc")});
    const TLunarCalendarNames shipped = TLunarCalendar::Names();
    const TLunarCalendarNames builtIn = TLunarCalendarNames::Defaults();
    // All entries must have the type of the first tuple, a name and two lists, so the single texts
    // are gathered into one list for each side.
    for (const auto& [name, file, defaults] :
         {std::tuple{"months", shipped.Months, builtIn.Months},
          {"days", shipped.DayDigits, builtIn.DayDigits},
          {"solar terms", shipped.JieQi, builtIn.JieQi},
          {"stems", shipped.TianGan, builtIn.TianGan},
          {"branches", shipped.DiZhi, builtIn.DiZhi},
          {"animals", shipped.ShengXiao, builtIn.ShengXiao},
          {"texts",
           QStringList{shipped.CalendarName, shipped.MonthNameFmt, shipped.LeapMonthNameFmt, shipped.Day20,
                       shipped.Day30, shipped.Day1To10Fmt, shipped.Day11To19Fmt, shipped.Day21To29Fmt,
                       shipped.YearNameFmt, shipped.MonthDayFmt, shipped.YearMonthDayFmt,
                       shipped.TianGanDiZhiShengXiaoFmt},
           QStringList{builtIn.CalendarName, builtIn.MonthNameFmt, builtIn.LeapMonthNameFmt, builtIn.Day20,
                       builtIn.Day30, builtIn.Day1To10Fmt, builtIn.Day11To19Fmt, builtIn.Day21To29Fmt,
                       builtIn.YearNameFmt, builtIn.MonthDayFmt, builtIn.YearMonthDayFmt,
                       builtIn.TianGanDiZhiShengXiaoFmt}}})
        EXPECT_EQ(file, defaults) << name;
    EXPECT_EQ(Cal.GetLongDateName(D(2024, 2, 10), true), U("甲辰年(龙)正月初一"));
}

TEST_F(LunarNameFile, AChineseCalendarNameRunsIntoTheDate)
{
    const QString program = TestSupport::NewTempDir(FProgramDir);
    // The language file has to lie in the Language folder below the program folder that the
    // environment reports further down.
    TestSupport::WriteFile(
        program + QStringLiteral("/Language/Chinese_Simpl.lng"),
        "\xEF\xBB\xBF[General]\r\nLangID=04\r\n[Strings]\r\nLunarCalendarName=\xE5\x86\x9C\xE5\x8E\x86\r\n");
    TqxLanguageEnvironment env;
    // The folder is captured by value, so the functions do not depend on this local variable.
    env.ProgramDir = [program] { return program; };
    env.AppDataDir = [program] { return program + QStringLiteral("/data"); };
    env.IsPortableEdition = [] { return false; };
    // Declared before the guard below and therefore destroyed after it: the localized texts are
    // dropped first, while the replaced environment is still in force.
    const TqxLanguageEnvironmentScope scope(std::move(env));
    // Drops the single shared TqxMultiLang object, so that its Chinese strings do not reach later
    // tests.
    const auto english = qScopeGuard([] { TqxMultiLang::FreeSole(); });
    TqxMultiLang::Sole().Localize(QStringLiteral("Chinese_Simpl.lng"));
    EXPECT_EQ(Cal.AppendCalendarNameOnDateName(U("2024年正月初一")), U("农历2024年正月初一"));
}

TEST_F(LunarNameFile, ABrokenFormatTextDoesNotRaise)
{
    TLunarCalendarLangChangedListener listener;
    // %d does not fit a text argument. The month name then comes out bare, without the words
    // around the placeholder.
    listener.LanguageChanged({false, false, WriteNames("Month3=Drei\nMonthNameFmt=%d Monat\n")});
    EXPECT_EQ(Cal.GetMonthName(3), "Drei");
}

}  // namespace
