/*
 * Checks the date-time arithmetic, formatting and parsing built on TDateTime, a double that counts
 * days from 30 December 1899 with the time of day as its fraction. Values are mostly made with
 * EncodeDate and EncodeDateTime and then compared with what decoding, formatting or reading gives
 * back. Format settings are either filled by hand or taken from a QLocale, so that results can be
 * held against Qt's own. Two tests touch state of the whole process, the replaceable clock and the
 * TZ variable, and put it back before they end.
 */
#include "qxDateTime.h"
#include "qxException.h"
#include "TestNames.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QScopeGuard>
#include <QThread>
#include <QTimeZone>
#include <QTime>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Value is the day number the date must encode to, and it is also decoded back into the three
// parts.
struct DateCase {
    int Year, Month, Day;
    double Value;
};

class DateEncoding : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateEncoding, EncodesAndDecodes)
{
    const DateCase& c = GetParam();
    EXPECT_DOUBLE_EQ(EncodeDate(c.Year, c.Month, c.Day), c.Value);
    int y, m, d;
    DecodeDate(c.Value, y, m, d);
    EXPECT_EQ(y, c.Year);
    EXPECT_EQ(m, c.Month);
    EXPECT_EQ(d, c.Day);
}

// The rows sit on the borders: day 0 and the days around it, the leap day of 2000, and the first
// and last dates of the years 1 to 9999.
INSTANTIATE_TEST_SUITE_P(Edges, DateEncoding,
                         ::testing::Values(DateCase{1899, 12, 30, 0}, DateCase{1899, 12, 29, -1},
                                           DateCase{1900, 1, 1, 2}, DateCase{2000, 2, 29, 36585},
                                           DateCase{1, 1, 1, -693593}, DateCase{9999, 12, 31, 2958465},
                                           DateCase{2024, 12, 31, 45657}),
                         [](const ::testing::TestParamInfo<DateCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // date is spelled like Y1899M12D30.
                             return "Y" + std::to_string(info.param.Year) + "M" + std::to_string(info.param.Month) +
                                    "D" + std::to_string(info.param.Day);
                         });

TEST(DateTime, NegativeValuesCountTheTimeForwardFromMidnight)
{
    // -1.25 is 29 December 1899, 06:00.
    int y, m, d, h, n, s, z;
    DecodeDateTime(-1.25, y, m, d, h, n, s, z);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 6);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    // The value is cut toward zero, not rounded down: -1.25 splits into day -1 and time 0.25,
    // which is 6 hours, whereas rounding down would give day -2.
    EXPECT_DOUBLE_EQ(TimePart(-1.25), 0.25);
    EXPECT_DOUBLE_EQ(DatePart(-1.25), -1.0);
}

TEST(DateTime, RejectsImpossibleDates)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(23, 60, 0, 0), EConvertError);
    TDateTime r = 0;
    // 24:00 exactly is accepted as the end of the day and gives a full 1.0.
    EXPECT_TRUE(TryEncodeTime(24, 0, 0, 0, r));
    EXPECT_DOUBLE_EQ(r, 1.0);
}

TEST(DateTime, NullDateDecodesWithoutFailing)
{
    int y, m, d;
    // 3000000 lies beyond 31 December 9999, which is 2958465. Decoding must give a year past 9999
    // instead of raising, since this value serves as the null date.
    DecodeDate(3000000.0, y, m, d);
    EXPECT_GT(y, 9999);
}

TEST(DateTime, WeekdaysAndMonthSteps)
{
    // The two functions number differently: DayOfWeek runs from 1 for Sunday to 7 for Saturday,
    // DayOfTheWeek from 1 for Monday to 7 for Sunday.
    EXPECT_EQ(DayOfWeek(0), 7);                            // 1899-12-30 was a Saturday
    EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 12, 30)), 1);  // Monday
    EXPECT_EQ(DayOfTheWeek(-1), 5);                        // Friday
    // The weekday of the value rounded to the millisecond: the last half millisecond of a day is the next day's.
    struct TWeekdayCase {
        TDateTime Value;
        int Expected;
    };
    // Half a millisecond as a fraction of a day. The factors 1.01 and 0.99 step about 5
    // microseconds to either side of the rounding border: 0.505 ms before midnight is still Monday
    // (2), 0.495 ms before it is already Tuesday (3). Below zero the plain number is rounded, so
    // -1 - (1 - 0.495 ms) becomes -2, which is Thursday 28 December 1899 (5), while with 0.505 ms
    // it stays on Friday the 29th (6).
    const double halfMs = 0.5 / MSecsPerDay;
    for (const TWeekdayCase& c : std::vector<TWeekdayCase>{{EncodeDate(2024, 12, 30) + 0.5, 2},
                                                           {EncodeDate(2024, 12, 30) + 1 - halfMs * 1.01, 2},
                                                           {EncodeDate(2024, 12, 30) + 1 - halfMs * 0.99, 3},
                                                           {-1.25, 6},
                                                           {-1 - (1 - halfMs * 0.99), 5},
                                                           {-1 - (1 - halfMs * 1.01), 6},
                                                           {EncodeDate(9999, 12, 31) + 0.75, 6},
                                                           {-693593.0, 2}})
        EXPECT_EQ(DayOfWeek(c.Value), c.Expected) << c.Value;
    // A day the target month lacks is pulled back to that month's last day: 31 January plus one
    // month is 29 February in a leap year, and 31 March 2024 less 13 months is 28 February 2023.
    // The time of day is kept.
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 3, 31), -13), EncodeDate(2023, 2, 28));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDateTime(2024, 5, 15, 12, 0, 0, 0), 12), EncodeDateTime(2025, 5, 15, 12, 0, 0, 0));
}

TEST(DateTime, MillisecondRoundingCarriesIntoTheNextDay)
{
    int y, m, d, h, n, s, z;
    // The fraction is 86399999.991 ms, which rounds to the full 86400000 ms. The carry must reach
    // the date, giving 2 January at 00:00 and not 1 January at 24:00.
    DecodeDateTime(EncodeDate(2020, 1, 1) + 0.9999999999, y, m, d, h, n, s, z);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(h, 0);
}

TEST(DateTime, FormatsInTheClassLibraryNotation)
{
    TFormatSettings fs;
    // The names are set here so that the expected texts do not depend on the machine's language.
    // The weekday list begins with Sunday.
    fs.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    fs.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v, fs), "2024-03-05 14:07:09.045");
    // Without an hour before it, mm is the month, even when the parts stand together with no
    // separator.
    EXPECT_EQ(FormatDateTime("yymmdd hhnnss", v, fs), "240305 140709");
    EXPECT_EQ(FormatDateTime("d mmm yyyy, dddd", v, fs), "5 Mar 2024, Tuesday");
    EXPECT_EQ(FormatDateTime("h:mm", v, fs), "14:07");  // m after h is minutes
    EXPECT_EQ(FormatDateTime("h:nn am/pm", v, fs), "2:07 pm");
    EXPECT_EQ(FormatDateTime("'at' hh\"h\"", v, fs), "at 14h");
    // "c" writes the date alone when the time is midnight; the slashes come from the settings'
    // defaults.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5), fs), "2024/03/05");
}

TEST(DateTime, QtFormatsConvert)
{
    // Qt tells months from minutes by case (MM and mm), while the settings' notation has mm for
    // months and nn for minutes. Both of Qt's day-half markers, AP and a, become ampm, and text in
    // single quotes comes out in double quotes.
    EXPECT_EQ(QtToSettingsDateFormat("dd.MM.yyyy"), "dd.mm.yyyy");
    EXPECT_EQ(QtToSettingsDateFormat("HH:mm:ss"), "hh:nn:ss");
    EXPECT_EQ(QtToSettingsDateFormat("h:mm AP"), "h:nn ampm");
    EXPECT_EQ(QtToSettingsDateFormat("h:mm a"), "h:nn ampm");
    EXPECT_EQ(QtToSettingsDateFormat("A h:mm"), "ampm h:nn");
    EXPECT_EQ(QtToSettingsDateFormat("HH 'h' mm"), "hh \"h\" nn");
}

struct LocaleTimeCase {
    const char* Locale;
    QChar TimeSeparator;
};

class LocaleTimes : public ::testing::TestWithParam<LocaleTimeCase> {};

// The separator stands between hour and minute, also where the day-half comes first; the short time format then
// writes what Qt writes for the locale.
TEST_P(LocaleTimes, SeparatorAndShortTimeFollowTheLocale)
{
    const QLocale locale(GetParam().Locale);
    const TFormatSettings fs = TFormatSettings::FromLocale(locale);
    EXPECT_EQ(fs.TimeSeparator, GetParam().TimeSeparator) << fs.ShortTimeFormat.toStdString();
    // 00:05 shows how midnight's hour and a one-digit minute are written, 13:45 whether the locale
    // counts to 12 or to 24.
    for (const QTime time : {QTime(0, 5), QTime(13, 45)})
        EXPECT_EQ(FormatDateTime(fs.ShortTimeFormat, EncodeTime(time.hour(), time.minute(), 0, 0), fs),
                  locale.toString(time, QLocale::ShortFormat))
            << fs.ShortTimeFormat.toStdString();
}

// A short time is hours and minutes, also where the locale writes its short times with seconds (the C locale of a
// session without a language); lists show short dates and times, a date alone at midnight.
TEST(ShortTimes, LeaveTheSecondsOutWhateverTheLocaleWrites)
{
    struct TCase {
        const char* Locale;
        const char* Time;
    };
    for (const TCase& c :
         {TCase{"C", "13:45"}, TCase{"en_US", "1:45 PM"}, TCase{"de_DE", "13:45"}, TCase{"fi_FI", "13.45"}}) {
        SCOPED_TRACE(c.Locale);
        const TFormatSettings fs = TFormatSettings::FromLocale(QLocale(QLatin1String(c.Locale)));
        const TDateTime day = EncodeDate(2026, 12, 31);
        // The 30 seconds are there to be left out: no expected text shows them.
        const TDateTime moment = day + EncodeTime(13, 45, 30, 0);
        EXPECT_EQ(FormatDateTime(fs.ShortTimeFormat, moment, fs), QLatin1String(c.Time))
            << fs.ShortTimeFormat.toStdString();
        EXPECT_EQ(ShortDateTimeToStr(moment, fs), DateToStr(day, fs) + ' ' + QLatin1String(c.Time));
        EXPECT_EQ(ShortDateTimeToStr(day, fs), DateToStr(day, fs)) << "a date alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTimes,
                         ::testing::Values(LocaleTimeCase{"ko_KR", ':'}, LocaleTimeCase{"en_US", ':'},
                                           LocaleTimeCase{"de_DE", ':'}, LocaleTimeCase{"ja_JP", ':'},
                                           LocaleTimeCase{"fi_FI", '.'}, LocaleTimeCase{"da_DK", '.'}),
                         [](const ::testing::TestParamInfo<LocaleTimeCase>& info) {
                             return std::string(info.param.Locale);
                         });

TEST(DateTime, ClockCanBeReplaced)
{
    // The replacement acts on Date as well as Now; Date must drop the time of 03:04:05.
    SetNowProvider([] { return EncodeDateTime(2030, 1, 2, 3, 4, 5, 0); });
    EXPECT_DOUBLE_EQ(Date(), EncodeDate(2030, 1, 2));
    // An empty function brings the real clock back. Without this, later tests in the same process
    // would go on reading the year 2030.
    SetNowProvider({});
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

// The clock reads the local time Qt reads, and follows a change of the system's zone by itself (it may keep the
// zone it looked up for a second).
TEST(DateTime, TheClockIsQtsLocalTimeAndFollowsTheZone)
{
    // A null array means TZ was not set, which differs from set but empty; the guard below
    // therefore unsets the variable in the one case and writes it back in the other.
    const QByteArray savedZone = qgetenv("TZ");
    // Runs on every way out of the test, also when an ASSERT returns early. tzset makes the C
    // library take up the restored variable.
    const auto restore = qScopeGuard([&savedZone] {
        savedZone.isNull() ? qunsetenv("TZ") : qputenv("TZ", savedZone);
        tzset();
    });
    // Zones far apart, so a reading in the wrong one is hours off.
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        const QTimeZone expected(zone);
        ASSERT_TRUE(expected.isValid());
        // Only the clock reads the local time until it shows the zone: Qt's reading would look the zone up for it.
        const auto inZone = [&expected] {
            const TDateTime now = Now();
            const QDateTime utc = QDateTime::currentDateTimeUtc();
            // The expected local time is computed from UTC and the zone's own offset, without
            // reading local time. One minute of tolerance absorbs the delay between the two
            // readings and is still far smaller than the hours between the zones.
            return std::abs(now - QDateTimeToDateTime(utc.addSecs(expected.offsetFromUtc(utc)))) < 1.0 / 24 / 60;
        };
        QElapsedTimer deadline;
        deadline.start();
        // Polls every 20 ms for at most 30 seconds, because the clock may hold on to the previous
        // zone for a moment.
        while (!inZone() && !deadline.hasExpired(30000))
            QThread::msleep(20);
        EXPECT_TRUE(inZone());
        // Now is read between two Qt readings and must lie between them. This comes after the
        // wait, since Qt's local reading would itself refresh the zone.
        const TDateTime before = QDateTimeToDateTime(QDateTime::currentDateTime());
        const TDateTime now = Now();
        const TDateTime after = QDateTimeToDateTime(QDateTime::currentDateTime());
        EXPECT_LE(before, now);
        EXPECT_LE(now, after);
    }
}

TEST(DateTime, QtRoundTrip)
{
    // A date before 1899 with a time of day checks that both directions agree on the sign rule:
    // the day number is negative, yet 18:30 still counts forward from midnight.
    const QDateTime q(QDate(1850, 6, 1), QTime(18, 30));
    const TDateTime v = QDateTimeToDateTime(q);
    EXPECT_LT(v, 0);
    EXPECT_EQ(DateTimeToQDateTime(v), q);
}

// Hour to MSec matter only when Ok is true; refused texts leave them at 0.
struct TimeTextCase {
    const char* Text;
    bool Ok;
    int Hour, Min, Sec, MSec;
};

class TimeText : public ::testing::TestWithParam<TimeTextCase> {};

TEST_P(TimeText, ReadsWhatTheFormatsWrite)
{
    TFormatSettings fs;
    // The settings carry German day-half texts, while some rows use AM and PM: both must be
    // understood, before or after the time.
    fs.TimeAMString = "vorm.";
    fs.TimePMString = "nachm.";
    const TimeTextCase& c = GetParam();
    TDateTime value = -1;
    ASSERT_EQ(TryStrToTime(c.Text, value, fs), c.Ok) << c.Text;
    if (c.Ok) {
        EXPECT_DOUBLE_EQ(value, EncodeTime(c.Hour, c.Min, c.Sec, c.MSec)) << c.Text;
    }
}

// 12:30 AM is half past midnight and 12:30 PM half past noon, so 12 needs its own treatment in
// both halves. "5:15:00 nachm." adds twelve hours and gives 17:15. Missing minutes or seconds
// count as 0, but an empty part as in "8::00", a fourth part, or an hour above 12 with PM is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, TimeText,
    ::testing::Values(TimeTextCase{"08:00:00", true, 8, 0, 0, 0}, TimeTextCase{" 17:05 ", true, 17, 5, 0, 0},
                      TimeTextCase{"9", true, 9, 0, 0, 0}, TimeTextCase{"23:59:59.250", true, 23, 59, 59, 250},
                      TimeTextCase{"12:30 AM", true, 0, 30, 0, 0}, TimeTextCase{"12:30 pm", true, 12, 30, 0, 0},
                      TimeTextCase{"5:15:00 nachm.", true, 17, 15, 0, 0}, TimeTextCase{"vorm. 5:15", true, 5, 15, 0, 0},
                      TimeTextCase{"13:00 PM", false, 0, 0, 0, 0}, TimeTextCase{"25:00", false, 0, 0, 0, 0},
                      TimeTextCase{"8:60", false, 0, 0, 0, 0}, TimeTextCase{"8:00:00:00", false, 0, 0, 0, 0},
                      TimeTextCase{"eight", false, 0, 0, 0, 0}, TimeTextCase{"", false, 0, 0, 0, 0},
                      TimeTextCase{"8::00", false, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<TimeTextCase>& info) {
        return (info.param.Ok ? "Reads_" : "Refuses_") + TestSupport::TestNameOf(info.param.Text);
    });

// Typed dates as a user of each locale types them: the short form, the long form with the month's name, ISO.
struct DateTextCase {
    const char* Locale;
    const char* Text;
    int Year, Month, Day;  // 0: refused
};

class DateText : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(DateText, ReadsTheShortAndLongFormsAndIso)
{
    const DateTextCase& c = GetParam();
    const TFormatSettings fs = TFormatSettings::FromLocale(QLocale(QString::fromLatin1(c.Locale)));
    TDateTime value = -1;
    // The texts are decoded as UTF-8 because the Chinese rows hold characters outside Latin-1.
    const bool read = TryStrToDate(QString::fromUtf8(c.Text), value, fs);
    // Fatal, so a wrongly accepted or refused text ends here with the locale's two formats in the
    // message.
    ASSERT_EQ(read, c.Year != 0) << c.Text << " in " << c.Locale << " (short " << fs.ShortDateFormat.toStdString()
                                 << ", long " << fs.LongDateFormat.toStdString() << ")";
    if (read) {
        EXPECT_DOUBLE_EQ(value, EncodeDate(c.Year, c.Month, c.Day)) << c.Text;
    }
}

// The order of the parts follows the locale: "1/5/2027" is 5 January for en_US, and "31/12/2026"
// is refused there because it would need a month 31; it is not silently swapped. A two-digit 27
// becomes 2027. A date without a year, an unknown month name or two month names are refused, while
// a leading weekday is accepted.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateText,
    ::testing::Values(
        DateTextCase{"en_US", "1/5/2027", 2027, 1, 5}, DateTextCase{"en_US", "1/5/27", 2027, 1, 5},
        DateTextCase{"en_US", "5 Jan 2027", 2027, 1, 5}, DateTextCase{"en_US", "15 Sep 2027", 2027, 9, 15},
        DateTextCase{"en_US", "January 5, 2027", 2027, 1, 5},
        DateTextCase{"en_US", "Tuesday, January 5, 2027", 2027, 1, 5}, DateTextCase{"en_US", "2027-01-05", 2027, 1, 5},
        DateTextCase{"en_US", "31 Dec 2026", 2026, 12, 31}, DateTextCase{"en_US", "31/12/2026", 0, 0, 0},
        DateTextCase{"en_US", "2/30/2027", 0, 0, 0}, DateTextCase{"en_US", "5 Jan", 0, 0, 0},
        DateTextCase{"en_US", "Janx 5 2027", 0, 0, 0}, DateTextCase{"en_US", "5 Jan Feb 2027", 0, 0, 0},
        DateTextCase{"en_US", "soon", 0, 0, 0}, DateTextCase{"en_US", "", 0, 0, 0},
        DateTextCase{"de_DE", "5.1.2027", 2027, 1, 5}, DateTextCase{"de_DE", "5. Januar 2027", 2027, 1, 5},
        DateTextCase{"de_DE", "Dienstag, 5. Januar 2027", 2027, 1, 5}, DateTextCase{"de_DE", "5 Jan 2027", 2027, 1, 5},
        DateTextCase{"de_DE", "2027-01-05", 2027, 1, 5}, DateTextCase{"zh_CN", "2027/1/5", 2027, 1, 5},
        DateTextCase{"zh_CN", "2027年1月5日", 2027, 1, 5}, DateTextCase{"zh_CN", "2027年1月5日星期二", 2027, 1, 5}),
    [](const ::testing::TestParamInfo<DateTextCase>& info) {
        // Numbered by row, since the locales repeat and the texts hold characters a test name may
        // not contain.
        return std::string(info.param.Locale) + "_" + std::to_string(info.index);
    });

TEST(DateTime, ADateAndATimeTypedTogetherReadAsOneMoment)
{
    const TFormatSettings fs = TFormatSettings::FromLocale(QLocale(QStringLiteral("en_US")));
    TDateTime value = 0;
    // The date itself contains blanks, so the time cannot be found by cutting at the first one; in
    // the next text the time holds a blank too.
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("31 Dec 2026 16:00"), value, fs));
    EXPECT_DOUBLE_EQ(value, EncodeDateTime(2026, 12, 31, 16, 0, 0, 0));
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("January 5, 2027 4:30 PM"), value, fs));
    EXPECT_DOUBLE_EQ(value, EncodeDateTime(2027, 1, 5, 16, 30, 0, 0));
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("1850-06-01 18:30"), value, fs));
    EXPECT_EQ(DateTimeToQDateTime(value), QDateTime(QDate(1850, 6, 1), QTime(18, 30)));
    // A time alone is not a moment, and a bad time makes the whole text fail instead of yielding
    // just the date.
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("16:00"), value, fs));
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("31 Dec 2026 25:00"), value, fs));
}

}  // namespace
