/*
 * Checks weekday sets, searches for a weekday, day and week numbers, and the names and rules taken
 * from the system settings. A date is a floating-point number of days from 30 December 1899, day
 * 0, with the time as its fraction. Before day 0 that fraction still counts forward, so -1.75 is
 * 18:00 on day -1; several cases lie around this border because plain arithmetic goes wrong there.
 * Tests that depend on the global FormatSettings() use a fixture that saves and restores it.
 */
#include "qxCalendarUtils.h"
#include "qxDateUtils.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <vector>

namespace {

TDateTime At(int y, int mo, int d, int h = 0, int n = 0) { return EncodeDateTime(y, mo, d, h, n, 0, 0); }

const TDaysOfWeek WorkWeek{DayMonday, DayTuesday, DayWednesday, DayThursday, DayFriday};

TEST(DaysOfWeek, StoredAsAByteWithBitNForDayN)
{
    // Monday is bit 1 and Sunday bit 7: 2 + 128 = 130 = 0x82. The extra parentheses keep the comma
    // in the braces from splitting the macro's arguments.
    EXPECT_EQ((TDaysOfWeek{DayMonday, DaySunday}.ToByte()), 0x82);
    EXPECT_EQ(TDaysOfWeek::FromByte(0xFF), TDaysOfWeek::All());  // bit 0 is dropped
    EXPECT_FALSE(TDaysOfWeek::All().Contains(0));
    EXPECT_FALSE(TDaysOfWeek::All().Contains(8));
    EXPECT_EQ(TCalendarUtils::GetOtherDaysOfWeek(WorkWeek), (TDaysOfWeek{DaySaturday, DaySunday}));
    EXPECT_TRUE(TCalendarUtils::GetOtherDaysOfWeek(TDaysOfWeek::All()).IsEmpty());
    EXPECT_EQ(TCalendarUtils::GetSuccDayOfWeek(DaySunday), DayMonday);
    EXPECT_EQ(TCalendarUtils::GetNumberOfDaysOfWeek(WorkWeek), 5);
    // Of Thursday to Sunday only Thursday and Friday are in the set. A range whose end lies before
    // its start, as in the next check, does not wrap around the week and counts 0.
    EXPECT_EQ(TCalendarUtils::GetNumberOfDaysOfWeek(WorkWeek, DayThursday, DaySunday), 2);
    EXPECT_EQ(TCalendarUtils::GetNumberOfDaysOfWeek(WorkWeek, DayFriday, DayTuesday), 0);
}

TEST(DaysOfWeek, NextAndPreviousDayInASet)
{
    // A Monday at 15:00. The search starts on the day after, so looking for Monday gives the one a
    // week later, and the time of day is dropped. The order of the days in the set does not
    // matter: the nearest one wins.
    const TDateTime monday = At(2024, 12, 30, 15);
    EXPECT_DOUBLE_EQ(TCalendarUtils::GetNextDayOfWeek(monday, {DayMonday}), At(2025, 1, 6));
    EXPECT_DOUBLE_EQ(TCalendarUtils::GetNextDayOfWeek(monday, {DayWednesday, DayTuesday}), At(2024, 12, 31));
    EXPECT_DOUBLE_EQ(TCalendarUtils::GetPrevDayOfWeek(monday, {DayMonday}), At(2024, 12, 23));
    EXPECT_DOUBLE_EQ(TCalendarUtils::GetNextWorkend(At(2024, 12, 27), {DaySaturday, DaySunday}), At(2024, 12, 28));
    // An empty set has no day to find; the answer is an invalid date instead of an endless search.
    EXPECT_TRUE(TDateUtils::InvalidDateTime(TCalendarUtils::GetNextDayOfWeek(monday, {})));
    EXPECT_TRUE(TDateUtils::InvalidDateTime(TCalendarUtils::GetPrevDayOfWeek(monday, {})));
    // Friday 29 December 1899 to the Saturday of day 0, and back
    EXPECT_DOUBLE_EQ(TCalendarUtils::GetNextDayOfWeek(-1.75, {DaySaturday}), 0.0);
    EXPECT_DOUBLE_EQ(TCalendarUtils::GetPrevDayOfWeek(0.5, {DayFriday}), -1.0);
    // -1.75 belongs to Friday, day -1: the day is the number cut toward zero, while rounding down
    // would give day -2. 0.5 is noon on Saturday, day 0.
    EXPECT_TRUE(TCalendarUtils::IsWorkday(-1.75, WorkWeek));
    EXPECT_FALSE(TCalendarUtils::IsWorkday(0.5, WorkWeek));
}

TEST(DaysOfWeek, DayOfWeekBeforeAStopDay)
{
    // In these cases the answer is the wanted day within the week that begins on StopDay. With
    // Monday and stop day Sunday, Saturday 4 January 2025 goes back to 30 December, but Sunday the
    // 5th begins a new week and goes on to the 6th.
    struct Case {
        int Day, StopDay;
        TDateTime Date, Expected;
    };
    const Case cases[] = {
        {DayMonday, DaySunday, At(2025, 1, 1, 9), At(2024, 12, 30, 9)},    // Wednesday: back to its Monday
        {DayMonday, DaySunday, At(2024, 12, 30, 9), At(2024, 12, 30, 9)},  // on the day itself
        {DayMonday, DaySunday, At(2025, 1, 5, 9), At(2025, 1, 6, 9)},      // Sunday: on to the next Monday
        {DayMonday, DaySunday, At(2025, 1, 4), At(2024, 12, 30)},          // Saturday
        {DayFriday, DaySunday, At(1899, 12, 30, 6), At(1899, 12, 29, 6)},  // back over day 0 keeps the time
        {DaySunday, DayFriday, At(1899, 12, 30, 6), At(1899, 12, 31, 6)},
    };
    // The time of day must survive the step over day 0. From 0.25, 06:00 on day 0, subtracting one
    // gives -0.75, which reads as 18:00 on day 0; the right value for 06:00 on the day before is
    // -1.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(DateTimeToStr(c.Date).toStdString());
        EXPECT_DOUBLE_EQ(TCalendarUtils::GetSpecialDayOfWeek(c.Day, c.StopDay, c.Date), c.Expected);
    }
}

// A whole day takes a short cut past the day-by-day walk; its answer is the day of the walk's answer for noon of
// that day, for every day and stop day (also numbers outside the week) and on both sides of day 0.
TEST(DaysOfWeek, DayOfWeekBeforeAStopDayOnAWholeDayAsAtNoon)
{
    // Before day 0 the time counts forward from midnight of a negative day: noon is half a day less.
    auto noon = [](TDateTime AWhole) { return AWhole < 0 ? AWhole - 0.5 : AWhole + 0.5; };
    // Twenty days from each start, so the run from -10 reaches 9 and crosses day 0. The other
    // starts test current dates and both ends of the calendar.
    std::vector<TDateTime> days;
    for (TDateTime first : {At(2025, 1, 1), At(9999, 12, 25), At(1, 1, 1), -10.0})
        for (int shift = 0; shift < 20; ++shift)
            days.push_back(first + shift);
    for (TDateTime whole : days)
        for (int day = 0; day <= 8; ++day)
            for (int stop = 0; stop <= 8; ++stop) {
                SCOPED_TRACE(testing::Message() << whole << " day " << day << " stop " << stop);
                // An exact comparison is possible because both sides are whole numbers once DateOf
                // has removed the noon.
                EXPECT_EQ(TCalendarUtils::GetSpecialDayOfWeek(day, stop, whole),
                          TDateUtils::DateOf(TCalendarUtils::GetSpecialDayOfWeek(day, stop, noon(whole))));
            }
}

TEST(DayNumbers, DayOfTheYear)
{
    EXPECT_EQ(TCalendarUtils::GetDayNumber(At(2024, 1, 1, 23)), 1);
    // 31 days of January, 28 of February and one make 60.
    EXPECT_EQ(TCalendarUtils::GetDayNumber(At(2023, 3, 1)), 60);
    EXPECT_EQ(TCalendarUtils::GetDayNumber(At(2024, 12, 31)), 366);
    // 1899 has 365 days and 29 December is two days before the last, hence 363. The time on a
    // negative date must not move it to a neighbouring day.
    EXPECT_EQ(TCalendarUtils::GetDayNumber(At(1899, 12, 29, 6)), 363);
}

// FirstDay must be 1 to 7, because WeekCaseName uses it as an index.
struct WeekCase {
    int Year, Month, Day, FirstDay;
    TFirstWeekOfYear Rule;
    int Expected;
};

class WeekNumber : public ::testing::TestWithParam<WeekCase> {};

TEST_P(WeekNumber, FollowsTheFirstWeekRule)
{
    const WeekCase& c = GetParam();
    EXPECT_EQ(TCalendarUtils::GetWeekNumber(At(c.Year, c.Month, c.Day), c.FirstDay, c.Rule), c.Expected);
    // the time of day never moves a date into another week
    EXPECT_EQ(TCalendarUtils::GetWeekNumber(At(c.Year, c.Month, c.Day, 23, 59), c.FirstDay, c.Rule), c.Expected);
}

// Names of parameterized tests may hold only letters, digits and underscores and must be unique,
// so each field of the case goes in: "2024_12_31_FirstFourDays_FromMonday".
std::string WeekCaseName(const ::testing::TestParamInfo<WeekCase>& AInfo)
{
    const WeekCase& c = AInfo.param;
    const char* rule = c.Rule == fwoyJan1 ? "Jan1" : c.Rule == fwoyFirstFourDays ? "FirstFourDays" : "FirstFullWeek";
    // The empty entry at 0 lets the day numbers, which start at 1 for Monday, serve as the index.
    const char* days[] = {"", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return QStringLiteral("%1_%2_%3_%4_From%5")
        .arg(c.Year)
        .arg(c.Month, 2, 10, QLatin1Char('0'))
        .arg(c.Day, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(rule), QLatin1String(days[c.FirstDay]))
        .toStdString();
}

// The week of 31 December 2024 runs from Monday the 30th to 5 January and has five days in the new
// year, so it is week 1. That of 31 December 2020 has only three and stays week 53. Its January
// days still give 1, as does the week from 4 January 2021, so two weeks in a row can carry number
// 1. For the full week rule, 2023 begins on a Sunday: its first full week starts on 2 January,
// which puts the 9th in week 2.
INSTANTIATE_TEST_SUITE_P(
    Rules, WeekNumber,
    ::testing::Values(
        // first four days: Tuesday 31 December 2024 already belongs to week 1
        WeekCase{2024, 12, 31, DayMonday, fwoyFirstFourDays, 1},
        WeekCase{2020, 12, 31, DayMonday, fwoyFirstFourDays, 53},
        // January days before the first week count as week 1 too
        WeekCase{2021, 1, 1, DayMonday, fwoyFirstFourDays, 1}, WeekCase{2021, 1, 4, DayMonday, fwoyFirstFourDays, 1},
        WeekCase{2021, 1, 11, DayMonday, fwoyFirstFourDays, 2},
        // January 1st: the week holding it is week 1, in December as well
        WeekCase{2023, 12, 31, DaySunday, fwoyJan1, 1}, WeekCase{2023, 12, 30, DaySunday, fwoyJan1, 52},
        WeekCase{2023, 1, 1, DaySunday, fwoyJan1, 1}, WeekCase{2023, 1, 8, DaySunday, fwoyJan1, 2},
        // first full week: no rollover in December
        WeekCase{2023, 1, 1, DayMonday, fwoyFirstFullWeek, 1}, WeekCase{2023, 1, 9, DayMonday, fwoyFirstFullWeek, 2},
        WeekCase{2023, 12, 31, DayMonday, fwoyFirstFullWeek, 52},
        WeekCase{2024, 12, 31, DayMonday, fwoyFirstFullWeek, 53},
        // before 1900: negative values with a time of day
        WeekCase{1899, 12, 25, DayMonday, fwoyFirstFourDays, 52}, WeekCase{1899, 12, 31, DaySunday, fwoyJan1, 1}),
    WeekCaseName);

class CalendarLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are global to the process; without the saved copy the German names would
        // reach later tests.
        FSaved = FormatSettings();
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { FormatSettings() = FSaved; }

    TFormatSettings FSaved;
};

TEST_F(CalendarLocale, WeekdayNamesComeFromTheLocale)
{
    EXPECT_EQ(TCalendarUtils::GetWeekdayLongName(DayMonday), QStringLiteral("Montag"));
    EXPECT_EQ(TCalendarUtils::GetWeekdayLongName(DaySunday), QStringLiteral("Sonntag"));
    // The expected text is asked from QLocale, as abbreviations depend on the locale data of the
    // Qt in use.
    EXPECT_EQ(TCalendarUtils::GetWeekdayShortName(DaySunday),
              QLocale(QLocale::German).dayName(7, QLocale::ShortFormat));
    // Numbers outside 1 to 7 give an empty name, not an error.
    EXPECT_EQ(TCalendarUtils::GetWeekdayLongName(0), QString());
    EXPECT_EQ(TCalendarUtils::GetWeekdayLongName(8), QString());
    // Names are listed from the given first day on, whatever the order in the set. Counting from
    // Wednesday, Saturday comes before Tuesday.
    EXPECT_EQ(TCalendarUtils::GetWeekdayLongName({DayMonday, DaySunday}, DaySunday), QStringLiteral("Sonntag, Montag"));
    EXPECT_EQ(TCalendarUtils::GetWeekdayLongName({DayMonday, DaySunday}, DayMonday), QStringLiteral("Montag, Sonntag"));
    EXPECT_EQ(TCalendarUtils::GetWeekdayLongName({DaySaturday, DayTuesday}, DayWednesday),
              QStringLiteral("Samstag, Dienstag"));
    EXPECT_EQ(TCalendarUtils::GetWeekdayLongName(TDaysOfWeek{}, DayMonday), QString());
}

// Counts the update brackets a list sees, so a fill that forgets to close one shows.
class TCountingList : public TStringList {
public:
    int Opened = 0, Closed = 0;

protected:
    // The condition yields the counter itself, so one increment serves both directions.
    void SetUpdateState(bool updating) override { ++(updating ? Opened : Closed); }
};

TEST_F(CalendarLocale, FillWeekdayListFromTheFirstDay)
{
    TCountingList list;
    // The fill must replace what the list holds; a leftover would show as an eighth entry.
    list.Add("stale");
    TCalendarUtils::FillWeekdayList(list, DaySunday);
    EXPECT_EQ(list.ToStringList(),
              (QStringList{"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"}));
    // The object stored with a row is the day number, not the row. From Sunday, row 0 holds 7 and
    // rows 1 to 6 hold their own index.
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(TStringsUtils::GetObject(list, i), i == 0 ? DaySunday : i);
    // Checked before the second fill, which would raise the counts again. One bracket has to cover
    // both the clearing and the adding.
    EXPECT_EQ(list.Opened, 1);
    EXPECT_EQ(list.Closed, 1);

    TCalendarUtils::FillWeekdayList(list, DayThursday);
    EXPECT_EQ(list.Get(0), QString("Donnerstag"));
    EXPECT_EQ(TStringsUtils::GetObject(list, 6), DayWednesday);
}

TEST_F(CalendarLocale, SystemWeekRuleAndDateOrder)
{
    // fwoySystem is resolved at each call from this setting: 0 stands for the 1 January rule, 1
    // for the first full week. The same 31 December 2024 is therefore in week 1 first and in week
    // 53 after the change.
    FormatSettings().FirstWeekOfYear = 0;
    EXPECT_EQ(TCalendarUtils::GetSystemFirstWeekOfYear(), fwoyJan1);
    EXPECT_EQ(TCalendarUtils::GetWeekNumber(At(2024, 12, 31), DayMonday, fwoySystem), 1);
    FormatSettings().FirstWeekOfYear = 1;
    EXPECT_EQ(TCalendarUtils::GetSystemFirstWeekOfYear(), fwoyFirstFullWeek);
    EXPECT_EQ(TCalendarUtils::GetWeekNumber(At(2024, 12, 31), DayMonday, fwoySystem), 53);

    struct Case {
        const char* Format;
        TCalendarYMDOrderKind Expected;
    };
    // The order follows the places of the day, month and year letters; upper and lower case count
    // alike and separators do not matter. If the quoted "Day" were read, its D and y would come
    // first and give cokDYM.
    const Case cases[] = {
        {"dd.MM.yyyy", cokDMY},         {"M/d/yyyy", cokMDY}, {"yyyy-MM-dd", cokYMD}, {"yy/dd/mm", cokYDM},
        {"mm yyyy dd", cokMYD},         {"d yyyy m", cokDYM}, {"mmmm yyyy", cokMDY},  // no day letter
        {"\"Day\" dd.mm.yyyy", cokDMY},                                               // quoted text is skipped
    };
    for (const Case& c : cases) {
        FormatSettings().ShortDateFormat = QString::fromUtf8(c.Format);
        EXPECT_EQ(TCalendarUtils::GetSystemYMDOrderKind(), c.Expected) << c.Format;
    }
}

}  // namespace
