/*
 * Does the date, weekday and text work of the calendar code in free functions that hold no state
 * beyond a constant text table. Functions that step by days start from DateOf, and MergeDateTime
 * joins day and time again, so the sign rule for dates before day 0 sits in one place. Weekday
 * sets are tested by shifting a day's bit down to bit 0, and the weekday searches walk one day at
 * a time until the day matches. Locale names, formats and the system's week rule are read from
 * FormatSettings() whenever they are needed.
 */
#include "CalendarSupport.h"

#include <QHash>
#include <cmath>

namespace CalendarSupport {

namespace {

// The English defaults of the catalogue keys the calendar code reads.
const QHash<QString, QString>& KdDefaults()
{
    // The number before a colon picks the argument, so a text may use its arguments in another
    // order than they are passed: "%1:d day(s) after %0:s" shows the second one first. Some texts
    // leave out argument 0, as "every week on %1:s" does, and so fit the same argument list as
    // their plural form. A changed text must keep its numbers and type letters.
    static const QHash<QString, QString> texts = {
        {"GregorianCalendarName", "Gregorian"},
        {"LunarCalendarName", "Lunar"},
        {"EasterName", "Easter"},
        {"GeneralAppendCalendarNameOnDateNameFmt", "%0:s %1:s"},
        {"AfterFestivalOneDayFmt", "%1:d day(s) after %0:s"},
        {"BeforeFestivalOneDayFmt", "%1:d day(s) before %0:s"},
        {"CalendarDayViewName", "Day Calendar"},
        {"CalendarWeekViewName", "Week Calendar"},
        {"CalendarMonthViewName", "Month Calendar"},
        {"CalendarWorkWeekViewName", "Work Week Calendar"},
        {"CalendarYearViewName", "Year Calendar"},
        {"CalendarTimeGridName", "Time Grid"},
        {"FirstWeekOfYearName_System", "Use System Settings"},
        {"FirstWeekOfYearName_Jan1", "Starts on Jan 1"},
        {"FirstWeekOfYearName_FirstFullWeek", "First full week"},
        {"FirstWeekOfYearName_FirstFourDays", "First 4-day week"},
        {"WeekNumberDayNumberInfoFmt", "Week %0:d, day %1:d of the year"},
        {"DateRangeFmt", "%0:s to %1:s"},
        {"DateRangeAndTimeRangeFmt", "%0:s %1:s"},
        {"TimeRangeFmt", "from %0:s to %1:s"},
        {"RecurrencePatternInfoRangeInfoFmt", "%0:s effective %1:s."},
        {"InvalidRecurrenceInfo", "The recurrence pattern is not valid."},
        {"InvalidDurationTimeAmountFmt",
         "Please enter a valid duration time. It can only be between %0:d and %1:d."},
        {"InvalidRecurrenceFrequencyFmt",
         "Please enter a valid recurrence frequency. It can only be between %0:d and %1:d."},
        {"InvalidRecurrenceTimesFmt", "Please enter a valid repeat count. It can only be between %0:d and %1:d."},
        {"DescriptionOfEveryDayFmt", "every day"},
        {"DescriptionOfEveryWorkday", "every weekday"},
        {"DescriptionOfEveryWorkend", "every weekend day"},
        {"DescriptionOfEveryDaysFmt", "every %d day(s)"},
        {"DescriptionOfEveryWeekFmt", "every week on %1:s"},
        {"DescriptionOfEveryWeeksFmt", "every %0:d weeks on %1:s"},
        {"DescriptionOfEveryMonthFmt", "%1:s of every month"},
        {"DescriptionOfEveryMonthsFmt", "%1:s of every %0:d months"},
        {"DescriptionOfEveryYearFmt", "%1:s of every year"},
        {"DescriptionOfEveryYearsFmt", "%1:s of every %0:d years"},
        {"DescriptionOfEveryCalendarMonthFmt", "%1:s of every month by %2:s"},
        {"DescriptionOfEveryCalendarMonthsFmt", "%1:s of every %0:d months by %2:s"},
        {"DescriptionOfEveryCalendarYearFmt", "%1:s of every year by %2:s"},
        {"DescriptionOfEveryCalendarYearsFmt", "%1:s of every %0:d years by %2:s"},
        {"OneDayFmt", "The %s of the month"},
        {"LastOneDayFmt", "The last %s of the month"},
        {"OneWorkdayFmt", "The %s weekday of the month"},
        {"LastOneWorkdayFmt", "The last %s weekday of the month"},
        {"OneWorkendFmt", "The %s weekend day of the month"},
        {"LastOneWorkendFmt", "The last %s weekend day of the month"},
        {"OneWeekFmt", "The %0:s %1:s of the month"},
        {"LastWeekFmt", "The last %s of the month"},
        {"ShortOneDayFmt", "the %s"},
        {"ShortLastOneDayFmt", "the last %s"},
        {"ShortOneWorkdayFmt", "the %s weekday"},
        {"ShortLastOneWorkdayFmt", "the last %s weekday"},
        {"ShortOneWorkendFmt", "the %s weekend day"},
        {"ShortLastOneWorkendFmt", "the last %s weekend day"},
        {"ShortOneWeekFmt", "the %0:s %1:s"},
        {"ShortLastWeekFmt", "the last %s"},
        {"OneDayOfMonthFmt", "The %1:s of %0:s of the year"},
        {"LastOneDayOfMonthFmt", "The last %1:s of %0:s of the year"},
        {"OneWorkdayOfMonthFmt", "The %1:s weekday of %0:s of the year"},
        {"LastOneWorkdayOfMonthFmt", "The last %1:s weekday of %0:s of the year"},
        {"OneWorkendOfMonthFmt", "The %1:s weekend day of %0:s of the year"},
        {"LastOneWorkendOfMonthFmt", "The last %1:s weekend day of %0:s of the year"},
        {"OneWeekOfMonthFmt", "The %1:s %2:s of %0:s of the year"},
        {"LastWeekOfMonthFmt", "The last %1:s of %0:s of the year"},
        {"ShortOneDayOfMonthFmt", "the %1:s of %0:s"},
        {"ShortLastOneDayOfMonthFmt", "the last %1:s of %0:s"},
        {"ShortOneWorkdayOfMonthFmt", "the %1:s weekday of %0:s"},
        {"ShortLastOneWorkdayOfMonthFmt", "the last %1:s weekday of %0:s"},
        {"ShortOneWorkendOfMonthFmt", "the %1:s weekend day of %0:s"},
        {"ShortLastOneWorkendOfMonthFmt", "the last %1:s weekend day of %0:s"},
        {"ShortOneWeekOfMonthFmt", "the %1:s %2:s of %0:s"},
        {"ShortLastWeekOfMonthFmt", "the last %1:s of %0:s"},
    };
    return texts;
}

// 0.000003 of a day, about a quarter of a second: wide enough for rounding in a stored or computed
// null date, far too narrow to catch a neighbouring day.
constexpr double NullTolerance = 3000000.0 * 1e-12;

}  // namespace

bool IsNullDate(TDateTime value)
{
    return std::fabs(value - NullDate) <= NullTolerance;
}

TDateTime DateOf(TDateTime value)
{
    return DatePart(value);
}

TDateTime TimeOf(TDateTime value)
{
    return TimePart(value);
}

// Adding the time to a negative date would move it the wrong way. For -1.25 (1899-12-29 06:00) the
// parts are -1 and 0.25, and -1 - 0.25 gives the value back.
TDateTime MergeDateTime(TDateTime date, TDateTime time)
{
    const double d = DateOf(date);
    const double t = TimeOf(time);
    return d >= 0 ? d + t : d - t;
}

TDateTime IncDays(TDateTime value, int days)
{
    // Plain addition fails when the move crosses day 0: -1.25 + 2 is 0.75, which reads as 18:00,
    // while the split gives 1 + 0.25 and keeps 06:00.
    return MergeDateTime(DateOf(value) + days, TimeOf(value));
}

bool SameDate(TDateTime a, TDateTime b)
{
    // Null is settled before the parts are compared, because a null value slightly below 3000000
    // would truncate to the day before and look like another date.
    if (IsNullDate(a) || IsNullDate(b))
        return IsNullDate(a) && IsNullDate(b);
    return DateOf(a) == DateOf(b);
}

bool SameTime(TDateTime a, TDateTime b)
{
    if (IsNullDate(a) || IsNullDate(b))
        return IsNullDate(a) && IsNullDate(b);
    // Both times are rounded to whole milliseconds, since the same time of day can differ in its
    // last bits between a small and a large date value, as in 1.1 and 45000.1.
    return std::llround(TimeOf(a) * double(MSecsPerDay)) == std::llround(TimeOf(b) * double(MSecsPerDay));
}

TDateTime GetNextHalfOrFullTime()
{
    const TDateTime now = Now();
    int h, n, s, z;
    DecodeTime(now, h, n, s, z);
    const TDateTime today = DateOf(now);
    // At 14:10 this gives 14:30; at 14:30 the next test gives 15:00. Hour 23 must not reach that
    // test's branch, as hour 24 cannot be encoded, so it ends in the next day's midnight.
    if (n < 30)
        return today + EncodeTime(h, 30, 0, 0);
    if (h <= 22)
        return today + EncodeTime(h + 1, 0, 0, 0);
    return today + 1;
}

// Numbers outside 1 to 7 are ignored, which keeps bit 0 clear, and duplicates do no harm. Days 1
// to 5 give 0x3E.
TDaysOfWeek DaysOfWeekOf(std::initializer_list<int> days)
{
    TDaysOfWeek set = 0;
    for (int d : days)
        if (d >= 1 && d <= 7)
            set |= TDaysOfWeek(1u << d);
    return set;
}

int GetDayOfWeek(TDateTime date)
{
    return DayOfTheWeek(date);
}

bool DayOfWeekIs(TDateTime date, TDaysOfWeek days)
{
    return (days >> GetDayOfWeek(date)) & 1u;
}

TDateTime GetNextDayOfWeek(TDateTime fromDate, TDaysOfWeek days)
{
    // Without a day in the set the loop below would never end. The mask also turns away a value
    // that has only bit 0 set.
    if ((days & AllDaysOfWeek) == 0)
        return NullDate;
    TDateTime d = DateOf(fromDate);
    // The step comes before the test, so the starting date itself is never the result: from a
    // Monday, a set of Mondays gives the Monday a week later.
    do
        d += 1;
    while (!DayOfWeekIs(d, days));
    return d;
}

TDateTime GetPrevDayOfWeek(TDateTime fromDate, TDaysOfWeek days)
{
    if ((days & AllDaysOfWeek) == 0)
        return NullDate;
    TDateTime d = DateOf(fromDate);
    do
        d -= 1;
    while (!DayOfWeekIs(d, days));
    return d;
}

int GetNumberOfDaysOfWeek(TDaysOfWeek days)
{
    return GetNumberOfDaysOfWeek(days, 1, 7);
}

int GetNumberOfDaysOfWeek(TDaysOfWeek days, int fromDay, int toDay)
{
    int n = 0;
    // The bounds are clamped to 1 and 7, so a wider range counts no bit that stands for no day.
    for (int d = std::max(fromDay, 1); d <= std::min(toDay, 7); ++d)
        n += (days >> d) & 1u;
    return n;
}

TDaysOfWeek GetOtherDaysOfWeek(TDaysOfWeek days)
{
    // The complement is computed as an int; the mask drops its high bits and bit 0. Monday to
    // Friday, 0x3E, becomes 0xC0, Saturday and Sunday.
    return TDaysOfWeek(~days & AllDaysOfWeek);
}

// Both day and stopDay are ISO numbers from 1 to 7; the forward search ends only on such a day.
// With stop day 1 and a Wednesday, day 2 is found one step back, while day 5 meets Monday first
// and is then found two days ahead.
TDateTime GetSpecialDayOfWeek(int day, int stopDay, TDateTime date)
{
    TDateTime x = DateOf(date);
    if (GetDayOfWeek(x) == day)
        return x;
    for (TDateTime back = x;; back -= 1) {
        const int dow = GetDayOfWeek(back);
        // The wanted day is tested before the stop day, so that a stop day that is itself wanted
        // is returned and does not end the search.
        if (dow == day)
            return back;
        if (dow == stopDay)
            break;
    }
    TDateTime next = x + 1;
    while (GetDayOfWeek(next) != day)
        next += 1;
    return next;
}

QString GetWeekdayLongName(int day)
{
    const QStringList& names = FormatSettings().LongDayNames;  // Sunday first
    // The locale list starts with Sunday, so ISO day 7 becomes index 0 and days 1 to 6 keep their
    // number.
    const int index = day % 7;
    return index < names.size() ? names[index] : QString();
}

QString GetWeekdayLongName(TDaysOfWeek days, int firstDay)
{
    QStringList parts;
    for (int i = 0; i < 7; ++i) {
        // Counts seven days round from firstDay: with firstDay 7 the order is 7, 1, 2 and so on to
        // 6.
        const int d = (firstDay - 1 + i) % 7 + 1;
        if ((days >> d) & 1u)
            parts << GetWeekdayLongName(d);
    }
    return parts.join(QStringLiteral(", "));
}

int GetDayNumber(TDateTime date)
{
    return int(DateOf(date) - EncodeDate(YearOf(date), 1, 1)) + 1;
}

int GetWeekNumber(TDateTime date, int firstDayOfWeek, TFirstWeekOfYear rule)
{
    // The locale counts its three rules from 0, while fwoySystem holds 0 in this enumeration,
    // hence the shift by one.
    if (rule == fwoySystem)
        rule = TFirstWeekOfYear(FormatSettings().FirstWeekOfYear + 1);
    const TDateTime x = DateOf(date);
    auto weekStart = [firstDayOfWeek](TDateTime y) {
        // The second modulo keeps the distance from 0 to 6. For a Wednesday in a week that starts
        // on Sunday, 3 - 7 is -4, which becomes 3 days back.
        const int back = ((GetDayOfWeek(y) - firstDayOfWeek) % 7 + 7) % 7;
        return y - back;
    };
    const int year = YearOf(x);
    TDateTime w0 = weekStart(EncodeDate(year, 1, 1));
    // The week holding 1 January counts as week 1 unless the rule refuses it: a full week must
    // start in the new year, and a four-day week must have its fourth day there. For 2021 with
    // Monday first, that week starts on 2020-12-28 and its fourth day is 31 December, so week 1
    // starts on 4 January.
    if (rule == fwoyFirstFullWeek && YearOf(w0) < year)
        w0 += 7;
    else if (rule == fwoyFirstFourDays && YearOf(w0 + 3) < year)
        w0 += 7;
    // The last days of December can belong to week 1 of the next year. Monday 2024-12-30 does
    // under the four-day rule, as its week's fourth day is 2 January. The full-week rule needs no
    // such test, because a week across the new year is not a full one.
    if (MonthOf(x) == 12) {
        const TDateTime own = weekStart(x);
        if (rule == fwoyJan1 && MonthOf(own + 6) == 1)
            return 1;
        if (rule == fwoyFirstFourDays && MonthOf(own + 3) == 1)
            return 1;
    }
    return int(std::trunc(std::trunc(x - w0) / 7)) + 1;
}

QString FormatShortTime(TDateTime time)
{
    return FormatDateTime(FormatSettings().ShortTimeFormat, time);
}

QString FormatLongDateIncludeDayName(TDateTime date)
{
    QString format = FormatSettings().LongDateFormat;
    // The weekday is added only when the locale's long format lacks it, so it is not shown twice.
    if (!format.contains(QStringLiteral("dddd"), Qt::CaseInsensitive))
        format += QStringLiteral(" dddd");
    return FormatDateTime(format, date);
}

QString GetOrdinalNumber(int number)
{
    // The last two digits are checked first because 11, 12 and 13 take "th" in every hundred: 111
    // gives "111th", but 121 gives "121st".
    const int tens = std::abs(number) % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        switch (std::abs(number) % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return QString::number(number) + QLatin1String(suffix);
}

QString GUIDToString(const QUuid& guid)
{
    return guid.toString(QUuid::WithBraces).toUpper();
}

bool TryStringToGUID(const QString& text, QUuid& guid)
{
    // The length test must come first, since front() and back() need a text that is not empty. On
    // any refusal guid keeps its former value.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return false;
    for (qsizetype i = 1; i < 37; ++i) {
        const QChar c = text[i];
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? c != '-' : !(c.isDigit() || (c.toLower() >= 'a' && c.toLower() <= 'f')))
            return false;
    }
    guid = QUuid::fromString(text);
    return true;
}

QString KdText(const char* key)
{
    // An unknown key gives a null string, not an error.
    return KdDefaults().value(QLatin1String(key));
}

}  // namespace CalendarSupport
