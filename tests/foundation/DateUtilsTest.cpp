/*
 * Checks the TDateUtils functions that compare, join, round and format TDateTime values. Such a
 * value holds whole days from 30 December 1899 and a time of day in its fraction, and the time
 * runs forward even when the day is negative. Many cases therefore sit around day zero, where
 * comparing the plain numbers gives the wrong order. Short tables state the rules first, and a
 * large test then compares the functions with a separate calculation in whole milliseconds. The
 * last tests replace the clock and the format settings and put them back.
 */
#include "qxDateUtils.h"
#include "qxException.h"

#include <QLocale>
#include <cmath>
#include <iomanip>
#include <random>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Builds a moment from its calendar parts; the time parts left out are zero, so a bare date means
// midnight.
TDateTime At(int y, int mo, int d, int h = 0, int n = 0, int s = 0, int z = 0)
{
    return EncodeDateTime(y, mo, d, h, n, s, z);
}

TEST(NullDate, IsRecognisedWithinTheRelativeTolerance)
{
    struct Case {
        TDateTime Value;
        bool Null;
    };
    // The tolerance lies between the two distances tried here: 0.0000001 from 3000000 is null,
    // 0.00001 is not. The sign counts, so -3000000 is an ordinary value.
    const Case cases[] = {
        {3000000.0, true},      {3000000.0000001, true},   {2999999.9999999, true},
        {3000000.00001, false}, {2999999.99999, false},    {0.0, false},
        {-3000000.0, false},    {At(9999, 12, 31), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(TDateUtils::InvalidDateTime(c.Value), c.Null);
        EXPECT_EQ(TDateUtils::InvalidDate(c.Value), c.Null);
        EXPECT_EQ(TDateUtils::InvalidTime(c.Value), c.Null);
    }
}

struct SamenessCase {
    const char* Name;
    TDateTime A, B;
    bool SameDate, SameTime, SameDateTime;
};

class Sameness : public ::testing::TestWithParam<SamenessCase> {};

TEST_P(Sameness, ComparesDayAndTimeOfDay)
{
    const SamenessCase& c = GetParam();
    EXPECT_EQ(TDateUtils::SameDate(c.A, c.B), c.SameDate);
    EXPECT_EQ(TDateUtils::SameTime(c.A, c.B), c.SameTime);
    EXPECT_EQ(TDateUtils::SameDateTime(c.A, c.B), c.SameDateTime);
    // The answer must not depend on which value comes first.
    EXPECT_EQ(TDateUtils::SameDateTime(c.B, c.A), c.SameDateTime);
}

// The function at the end turns each Name into part of the test's name, and GoogleTest wants those
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sameness,
    ::testing::Values(SamenessCase{"BothNull", 3000000.0, 3000000.0000001, true, true, true},
                      SamenessCase{"NullAndADate", 3000000.0, At(2000, 1, 1), false, false, false},
                      SamenessCase{"SameDayOtherHour", At(2000, 1, 1, 10), At(2000, 1, 1, 11), true, false, false},
                      SamenessCase{"OtherDaySameHour", At(2000, 1, 1, 10), At(2000, 1, 2, 10), false, true, false},
                      SamenessCase{"BelowAMillisecond", At(2000, 1, 1, 10) + 0.4 * OneMillisecond, At(2000, 1, 1, 10),
                                   true, true, true},
                      SamenessCase{"OneMillisecondApart", At(2000, 1, 1, 10, 0, 0, 1), At(2000, 1, 1, 10), true, false,
                                   false},
                      // 29 December 1899 06:00 is -1.25; 30 December 06:00 is 0.25, and also -0.25
                      SamenessCase{"NegativeDayEarlier", -1.25, 0.25, false, true, false},
                      SamenessCase{"NegativeZeroDay", -0.25, 0.25, true, true, true},
                      SamenessCase{"NegativeMinutes", -1.25, -1.75, true, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CompareDateTime, OrdersByCalendarToTheSecondOrMillisecond)
{
    struct Case {
        TDateTime A, B;
        bool Milliseconds;
        int Expected;
    };
    // Without milliseconds both values are cut down to their second before they are compared. That
    // is why 10:00:00.200 equals 10:00:00.900, while 10:00:00.999 comes before 10:00:01.000 though
    // only one millisecond lies between them.
    const Case cases[] = {
        {At(2024, 5, 1, 10, 0, 0, 200), At(2024, 5, 1, 10, 0, 0, 900), false, 0},
        {At(2024, 5, 1, 10, 0, 0, 200), At(2024, 5, 1, 10, 0, 0, 900), true, -1},
        {At(2024, 5, 1, 10, 0, 0, 999), At(2024, 5, 1, 10, 0, 1, 0), false, -1},
        {At(2024, 5, 2), At(2024, 5, 1, 23, 59, 59), false, 1},
        // -1.5 is later on 29 December 1899 than -1.25, though smaller as a number
        {-1.5, -1.25, false, 1},
        {At(1899, 12, 29, 23, 59, 59, 500), At(1899, 12, 29, 23, 59, 59, 100), false, 0},
        {-0.25, 0.25, true, 0},
        // the null date lies after every real date
        {TDateUtils::NullDateTime, At(9999, 12, 31, 23, 59, 59), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.A << " vs " << c.B << (c.Milliseconds ? " with ms" : ""));
        EXPECT_EQ(TDateUtils::CompareDateTime(c.A, c.B, c.Milliseconds), c.Expected);
        // Swapping the values must turn the sign of the result, or sorting with this function
        // would not be consistent.
        EXPECT_EQ(TDateUtils::CompareDateTime(c.B, c.A, c.Milliseconds), -c.Expected);
    }
}

// Each value is cut down to its minute before the subtraction, so 10:59:59 to 11:00:00 counts as 1
// and 11:00:00 to 11:00:59 as 0. From 18:00 on 29 December 1899 (-1.75) to 06:00 the next day
// (0.25) is 720 minutes, although the numbers differ by 2. A null date on either side gives 0.
TEST(MinutesBetween, CountsWholeMinutesIgnoringSeconds)
{
    struct Case {
        TDateTime Now, Then;
        std::int64_t Expected;
    };
    // 0001-01-01 is day -693593, 9999-12-31 day 2958465; 0100-01-01 is day -657434.
    const Case cases[] = {
        {At(2024, 5, 1, 11, 0, 0), At(2024, 5, 1, 10, 59, 59), 1},
        {At(9999, 12, 31, 23, 59), At(1, 1, 1), (2958465LL + 693593LL) * 1440 + 23 * 60 + 59},
        {At(1, 1, 1), At(9999, 12, 31, 23, 59), -((2958465LL + 693593LL) * 1440 + 23 * 60 + 59)},
        {At(9999, 12, 31), At(100, 1, 1), (2958465LL + 657434LL) * 1440},
        {At(2024, 5, 1, 11, 0, 59), At(2024, 5, 1, 11, 0, 0), 0},
        {At(2024, 5, 1, 10, 59, 59), At(2024, 5, 1, 11, 0, 0), -1},
        {At(2024, 5, 2, 0, 0, 0), At(2024, 5, 1, 23, 0, 0), 60},
        {At(1899, 12, 29, 12), At(1899, 12, 29, 6), 360},
        {At(1899, 12, 30, 6), At(1899, 12, 29, 18), 720},
        {TDateUtils::NullDateTime, At(2024, 5, 1), 0},
        {At(2024, 5, 1), TDateUtils::NullDateTime, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Now << " from " << c.Then);
        EXPECT_EQ(TDateUtils::MinutesBetween(c.Now, c.Then), c.Expected);
    }
}

// The comparisons decide most pairs in doubles and hand the rest to the millisecond scale; near the hand-over
// (the end of a negative day, half milliseconds, minute edges, the null date, the range ends) both ways must agree.
TEST(DateComparisons, AgreeWithTheMillisecondScaleNearEveryEdge)
{
    // The scale itself: rounded to the millisecond, whole days toward zero, the time of day counted forward.
    auto linear = [](TDateTime AValue) {
        // Example: -1.25 gives a total of -108000000. The whole days are -86400000 and the rest,
        // 21600000, is added as time, giving -64800000, which is 06:00 on the day before day zero.
        const std::int64_t total = std::llround(AValue * double(MSecsPerDay));
        return (total / MSecsPerDay) * MSecsPerDay + std::llabs(total) % MSecsPerDay;
    };
    // Division in C++ rounds toward zero, so negative values with a remainder need one less:
    // -64800001 over 60000 gives -1080, corrected to -1081. Without this, seconds and minutes
    // before day zero would be cut in the wrong direction. The divisor must be positive.
    auto floorDiv = [](std::int64_t AA, std::int64_t AB) { return AA / AB - ((AA % AB != 0 && AA < 0) ? 1 : 0); };
    std::vector<TDateTime> values;
    const double ms = OneMillisecond;
    // Offsets just under, at and just over half a millisecond are placed around days on both sides
    // of zero, together with steps around a full minute.
    for (int day : {-3, -1, 0, 1, 45000})
        for (double offset : {0.0, 1E-12, -1E-12, 0.5 * ms, -0.5 * ms, 0.4 * ms, -0.4 * ms, 0.6 * ms, -0.6 * ms, 0.25,
                              0.75, OneMinute, -OneMinute, OneMinute - 0.5 * ms, 1.0 / 86400})
            values.push_back(day + offset);
    for (double value : {3000000.0, 3000000.0 + 1E-6, 2999999.0, 1.0E6, -1.0E6, 999999.99999, -999999.99999})
        values.push_back(value);
    // The fixed seed repeats the same values on each run with the same standard library, so a
    // failing pair can be found again.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> days(-20000, 80000), minutes(0, 1439), millis(0, 59999);
    for (int i = 0; i < 300; ++i) {
        const double day = days(random);
        const double time = (minutes(random) * 60000.0 + millis(random)) / double(MSecsPerDay);
        // Lies midway between two milliseconds, where rounding changes over. The list below also
        // takes the nearest double on either side.
        const double halfMs = (std::floor((day + time) * double(MSecsPerDay)) + 0.5) / double(MSecsPerDay);
        // On a negative day the time is subtracted: day -3 at 06:00 is -3.25.
        for (double v : {day < 0 ? day - time : day + time, day + minutes(random) * OneMinute, halfMs,
                         std::nextafter(halfMs, 1E9), std::nextafter(halfMs, -1E9)})
            values.push_back(v);
    }
    // The 1582 values are paired in both orders and with themselves, about 2.5 million pairs.
    // ASSERT stops at the first mismatch, where EXPECT could report a flood of them.
    for (TDateTime a : values)
        for (TDateTime b : values) {
            const bool nullA = TDateUtils::InvalidDateTime(a), nullB = TDateUtils::InvalidDateTime(b);
            const std::int64_t x = linear(a), y = linear(b);
            const std::int64_t xs = floorDiv(x, 1000), ys = floorDiv(y, 1000);
            // Two null dates are the same even when their numbers differ slightly, and a null date
            // never equals a real one.
            const bool same = nullA || nullB ? nullA == nullB : x == y;
            const std::int64_t minutesBetween = nullA || nullB ? 0 : floorDiv(x, 60000) - floorDiv(y, 60000);
            ASSERT_EQ(TDateUtils::SameDateTime(a, b), same) << std::setprecision(17) << a << " " << b;
            // The ordering has no special case for null dates; they are placed by their position
            // on the scale like other values.
            ASSERT_EQ(TDateUtils::CompareDateTime(a, b, true), x < y ? -1 : (x > y ? 1 : 0)) << a << " " << b;
            ASSERT_EQ(TDateUtils::CompareDateTime(a, b), xs < ys ? -1 : (xs > ys ? 1 : 0)) << a << " " << b;
            ASSERT_EQ(TDateUtils::MinutesBetween(a, b), minutesBetween) << a << " " << b;
        }
}

TEST(MergeDateTime, SubtractsTheTimeFromANegativeDate)
{
    struct Case {
        TDateTime Date, Time, Expected;
    };
    // The day comes from the first value and the time of day from the second. For 0.0 and -1.25
    // the time is 0.25, and since the day is not negative it is added.
    const Case cases[] = {
        {-1.0, 0.25, -1.25},   // 29 December 1899 06:00
        {2.9, 0.5, 2.5},       // the date's own time is dropped
        {-1.5, 10.75, -1.75},  // only the time of day of the time value is taken
        {0.0, -1.25, 0.25},   {-2.0, 0.0, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Date << " + " << c.Time);
        EXPECT_DOUBLE_EQ(TDateUtils::MergeDateTime(c.Date, c.Time), c.Expected);
    }
    EXPECT_DOUBLE_EQ(TDateUtils::DateOf(-1.75), -1.0);
    // The time of day comes back positive even for a negative value, so DateOf and TimeOf give -1
    // and 0.75, the parts that MergeDateTime joins again to -1.75.
    EXPECT_DOUBLE_EQ(TDateUtils::TimeOf(-1.75), 0.75);
}

TEST(MonthBounds, FirstAndLastDayOfAMonth)
{
    EXPECT_DOUBLE_EQ(TDateUtils::LastDayOfAMonth(2024, 2), At(2024, 2, 29));
    EXPECT_DOUBLE_EQ(TDateUtils::LastDayOfAMonth(2023, 2), At(2023, 2, 28));
    EXPECT_DOUBLE_EQ(TDateUtils::FirstDayOfAMonth(At(2024, 12, 31, 18)), At(2024, 12, 1));
    // The month runs across day zero: the input is -1.25 and its last day, 31 December 1899, is
    // day 1.
    EXPECT_DOUBLE_EQ(TDateUtils::LastDayOfAMonth(At(1899, 12, 29, 6)), At(1899, 12, 31));
    // Month 13 and the null date belong to no month and raise EConvertError.
    EXPECT_THROW(TDateUtils::FirstDayOfAMonth(2024, 13), EConvertError);
    EXPECT_THROW(TDateUtils::LastDayOfAMonth(TDateUtils::NullDateTime), EConvertError);
}

// Lets a test choose the current time. TearDown removes the provider so that the chosen time does
// not reach later tests. The value is captured by copy because the provider is still called after
// SetNow has returned.
class DateClock : public ::testing::Test {
protected:
    void TearDown() override { SetNowProvider({}); }
    void SetNow(TDateTime now)
    {
        SetNowProvider([now] { return now; });
    }
};

TEST_F(DateClock, NextHalfOrFullTime)
{
    struct Case {
        TDateTime Now, Expected;
    };
    // The result is always later than now: exactly 10:30:00 goes on to 11:00, and 23:30 on 31
    // December goes on to midnight of the new year.
    const Case cases[] = {
        {At(2024, 5, 1, 10, 5, 17), At(2024, 5, 1, 10, 30)}, {At(2024, 5, 1, 10, 29, 59), At(2024, 5, 1, 10, 30)},
        {At(2024, 5, 1, 10, 30, 0), At(2024, 5, 1, 11, 0)},  {At(2024, 5, 1, 22, 59, 59), At(2024, 5, 1, 23, 0)},
        {At(2024, 5, 1, 23, 29), At(2024, 5, 1, 23, 30)},    {At(2024, 12, 31, 23, 30), At(2025, 1, 1)},
    };
    for (const Case& c : cases) {
        SetNow(c.Now);
        // Compared to the millisecond, because two ways of reaching the same moment can differ in
        // the last bits of a double.
        EXPECT_TRUE(TDateUtils::SameDateTime(TDateUtils::GetNextHalfOrFullTime(), c.Expected))
            << DateTimeToStr(c.Now).toStdString();
    }
}

class DateLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        // FromLocale replaces the whole settings object, so it has to come before the single
        // formats are set. The English locale supplies the month and day names that the tests
        // expect.
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        FormatSettings().ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        FormatSettings().ShortTimeFormat = QStringLiteral("hh:nn");
        FormatSettings().LongDateFormat = QStringLiteral("d mmmm yyyy");
    }
    void TearDown() override { FormatSettings() = FSaved; }

    TFormatSettings FSaved;
};

TEST_F(DateLocale, FormatsWithTheLocaleFormats)
{
    // The seconds are dropped and not rounded up, so 07:05:59 is shown as 07:05.
    EXPECT_EQ(TDateUtils::FormatShortTime(At(2024, 5, 1, 7, 5, 59)), QStringLiteral("07:05"));
    EXPECT_EQ(TDateUtils::FormatShortDateTime(At(1899, 12, 29, 6, 30)), QStringLiteral("29.12.1899 06:30"));
    EXPECT_EQ(TDateUtils::GetLongDateFormat(false), QStringLiteral("d mmmm yyyy"));
    EXPECT_EQ(TDateUtils::GetLongDateIncludeDayNameFormat(), QStringLiteral("d mmmm yyyy dddd"));
    EXPECT_EQ(TDateUtils::FormatLongDateIncludeDayName(At(2024, 12, 31)), QStringLiteral("31 December 2024 Tuesday"));

    // The day name is appended only when the format has none. The search ignores case, so a format
    // with DDDD is returned unchanged.
    FormatSettings().LongDateFormat = QStringLiteral("DDDD, d mmmm yyyy");
    EXPECT_EQ(TDateUtils::GetLongDateFormat(true), QStringLiteral("DDDD, d mmmm yyyy"));
}

}  // namespace
