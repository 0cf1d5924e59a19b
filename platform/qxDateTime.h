#pragma once
// The class library's date-time value: days since 1899-12-30 as a double, the time of day as the fraction.
// For negative values the fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <functional>

using TDateTime = double;

constexpr double HoursPerDay = 24.0;
constexpr double MinsPerDay = 24.0 * 60.0;
constexpr double SecsPerDay = 24.0 * 60.0 * 60.0;
constexpr std::int64_t MSecsPerDay = 24LL * 60 * 60 * 1000;
constexpr double OneHour = 1.0 / HoursPerDay;
constexpr double OneMinute = 1.0 / MinsPerDay;
constexpr double OneSecond = 1.0 / SecsPerDay;
constexpr double OneMillisecond = 1.0 / double(MSecsPerDay);
// Days from 0001-01-01 (day 1) to 1899-12-30 (day 0 of TDateTime).
constexpr int DateDelta = 693594;

// The locale's formats in the class library's notation ("yyyy/mm/dd", "hh:nn"), read by FormatDateTime and Format.
struct TFormatSettings {
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
    QString ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QStringList ShortMonthNames;  // 12 names, January first
    QStringList LongMonthNames;
    QStringList ShortDayNames;  // 7 names, Sunday first (the class library's order)
    QStringList LongDayNames;
    int FirstDayOfWeek = 1;   // ISO day number of the locale's first day of the week
    int FirstWeekOfYear = 2;  // 0 January 1st, 1 first full week, 2 first four days

    // The settings of a Qt locale, its formats converted to the class library's notation.
    static TFormatSettings FromLocale(const class QLocale& ALocale);
};

// The process-wide settings, taken from the system locale on first use.
TFormatSettings& FormatSettings();

// Converts a Qt date/time format ("dd.MM.yyyy", "HH:mm") to the class library's notation ("dd.mm.yyyy", "hh:nn").
QString QtToSettingsDateFormat(const QString& AQtFormat);

bool IsLeapYear(int AYear);
int DaysInAMonth(int AYear, int AMonth);

bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime& AResult);
bool TryEncodeTime(int AHour, int AMin, int ASec, int AMsec, TDateTime& AResult);
// Throw EConvertError for an impossible date or time.
TDateTime EncodeDate(int AYear, int AMonth, int ADay);
TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMsec);
TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMsec);

void DecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay);
void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMsec);
void DecodeDateTime(TDateTime AValue, int& AYear, int& AMonth, int& ADay, int& AHour, int& AMin, int& ASec, int& AMsec);

int YearOf(TDateTime AValue);
int MonthOf(TDateTime AValue);
int DayOf(TDateTime AValue);
int HourOf(TDateTime AValue);
int MinuteOf(TDateTime AValue);

namespace DateTimeDetail {
// The weekday of a value that may round into the next day (within a millisecond of its end) or lies far out.
int RoundedDayOfWeek(TDateTime AValue);
}  // namespace DateTimeDetail

// 1 = Sunday ... 7 = Saturday, as the class library's DayOfWeek. Inline: recurrences ask for the weekday of every
// day they step over.
inline int DayOfWeek(TDateTime AValue)
{
    // The whole days toward zero are the rounded value's unless the value lies within a millisecond of a day's end,
    // and the rounding is the costly part.
    const double whole = std::trunc(AValue);
    if (!(std::fabs(AValue) < 1.0E6 && std::fabs(AValue - whole) < 1.0 - 1.0E-8))
        return DateTimeDetail::RoundedDayOfWeek(AValue);
    // 1899-12-30 was a Saturday (7).
    int r = (int(whole) + 6) % 7;
    if (r < 0)
        r += 7;
    return r + 1;
}

// ISO: 1 = Monday ... 7 = Sunday.
inline int DayOfTheWeek(TDateTime AValue)
{
    const int d = DayOfWeek(AValue);
    return d == 1 ? 7 : d - 1;
}

// The same day of the month `months` later, clipped to the last day of a shorter month; the time is kept.
TDateTime IncMonth(TDateTime AValue, int AMonths);

// The whole day number (truncated toward zero) and the time of day (fraction of the absolute value).
inline double DatePart(TDateTime AValue) { return std::trunc(AValue); }
inline double TimePart(TDateTime AValue)
{
    const double a = std::fabs(AValue);
    return a - std::trunc(a);
}

// The value on one linear millisecond scale (days times MSecsPerDay plus the time of day, rounded to the
// millisecond), on which values order and subtract as moments also before 1899-12-30; and back.
std::int64_t DateTimeToLinearMSecs(TDateTime AValue);
TDateTime LinearMSecsToDateTime(std::int64_t AMSecs);

// The current local date and time. Tests replace the clock; an empty function restores the system clock.
TDateTime Now();
TDateTime Date();
void SetNowProvider(std::function<TDateTime()> AProvider);

QDateTime DateTimeToQDateTime(TDateTime AValue);
TDateTime QDateTimeToDateTime(const QDateTime& AValue);
QDate DateTimeToQDate(TDateTime AValue);
TDateTime QDateToDateTime(const QDate& AValue);

// The class library's FormatDateTime: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz
// t tt am/pm a/p ampm / : 'quoted' "quoted".
QString FormatDateTime(const QString& AFormat, TDateTime AValue, const TFormatSettings& ASettings = FormatSettings());
QString DateToStr(TDateTime AValue, const TFormatSettings& ASettings = FormatSettings());
QString TimeToStr(TDateTime AValue, const TFormatSettings& ASettings = FormatSettings());
QString DateTimeToStr(TDateTime AValue, const TFormatSettings& ASettings = FormatSettings());
// What lists and detail panes show of a date and time: the short date, and the short time when the value has one.
QString ShortDateTimeToStr(TDateTime AValue, const TFormatSettings& ASettings = FormatSettings());
// The class library's StrToTime: hours, minutes and seconds (each optional after the hours, milliseconds after a
// "." behind the seconds) joined by the time separator, with the AM or PM text (the settings' or the English one)
// before or after; false for any other text.
bool TryStrToTime(const QString& AText, TDateTime& AValue, const TFormatSettings& ASettings = FormatSettings());
// A typed date: the short form (three numbers in the order of the short date format; a two-digit year is in
// 2000-2099), the long form (a month's long or short name, in the settings' language or English, with the day and
// the year; a weekday's name may stand before), or ISO 8601 ("2027-01-05", also with other separators when the
// year comes first with four digits). False for any other text and for a day that does not exist.
bool TryStrToDate(const QString& AText, TDateTime& AValue, const TFormatSettings& ASettings = FormatSettings());
// A date as TryStrToDate reads it followed by a time as TryStrToTime reads it ("31 Dec 2026 16:00").
bool TryStrToDateTime(const QString& AText, TDateTime& AValue, const TFormatSettings& ASettings = FormatSettings());
