#pragma once
// The class library's date-time value: days since 1899-12-30 as a double, the time of day as the fraction.
// For negative values the fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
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
    int FirstDayOfWeek = 1;     // ISO day number of the locale's first day of the week
    int FirstWeekOfYear = 2;    // 0 January 1st, 1 first full week, 2 first four days

    // The settings of a Qt locale, its formats converted to the class library's notation.
    static TFormatSettings FromLocale(const class QLocale& locale);
};

// The process-wide settings, taken from the system locale on first use.
TFormatSettings& FormatSettings();

// Converts a Qt date/time format ("dd.MM.yyyy", "HH:mm") to the class library's notation ("dd.mm.yyyy", "hh:nn").
QString QtToDelphiDateFormat(const QString& qtFormat);

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
// Throw EConvertError for an impossible date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);

int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);

// 1 = Sunday ... 7 = Saturday, as the class library's DayOfWeek.
int DayOfWeek(TDateTime value);
// ISO: 1 = Monday ... 7 = Sunday.
int DayOfTheWeek(TDateTime value);

// The same day of the month `months` later, clipped to the last day of a shorter month; the time is kept.
TDateTime IncMonth(TDateTime value, int months);

// The whole day number (truncated toward zero) and the time of day (fraction of the absolute value).
double DatePart(TDateTime value);
double TimePart(TDateTime value);

// The current local date and time. Tests replace the clock; an empty function restores the system clock.
TDateTime Now();
TDateTime Date();
void SetNowProvider(std::function<TDateTime()> provider);

QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);
QDate DateTimeToQDate(TDateTime value);
TDateTime QDateToDateTime(const QDate& value);

// The class library's FormatDateTime: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz
// t tt am/pm a/p ampm / : 'quoted' "quoted".
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings = FormatSettings());
QString DateToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
QString TimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
QString DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
// The class library's StrToTime: hours, minutes and seconds (each optional after the hours, milliseconds after a
// "." behind the seconds) joined by the time separator, with the AM or PM text (the settings' or the English one)
// before or after; false for any other text.
bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings = FormatSettings());
