/*
 * Works out weekdays, week numbers and the system's date order from date values and the format
 * settings. Weekdays are numbered from 1 for Monday to 7 for Sunday, and sets of them travel as
 * TDaysOfWeek. The searches for a next or previous day share one pattern, a walk of at most seven
 * days, while the name functions go through a common helper that starts at a chosen first day.
 * Week numbering works on whole days and counts from the start of week 1.
 */
#include "qxCalendarUtils.h"

#include "qxDateUtils.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QStringList>
#include <cmath>

namespace {

// The calendar day of a value as a whole day number, rounded as decoding rounds.
double WholeDay(TDateTime AValue) { return double(std::llround(AValue * double(MSecsPerDay)) / MSecsPerDay); }

// The same time of day, ADays days on; stepping over day 0 keeps the time because negative values count it
// forward from midnight too.
TDateTime IncDay(TDateTime AValue, int ADays)
{
    return TDateUtils::MergeDateTime(TDateUtils::DateOf(AValue) + ADays, AValue);
}

// A first day outside 1 to 7 falls back to Monday, so the loops that start from it always visit
// seven valid days.
int NormalDay(int ADay) { return ADay >= 1 && ADay <= 7 ? ADay : DayMonday; }

// The first day of the week (starting on AFirstDay) that holds the whole day ADay.
double WeekStart(double ADay, int AFirstDay) { return ADay - (((DayOfTheWeek(ADay) - AFirstDay) % 7) + 7) % 7; }

// Adds the lengths of the earlier months to the day: 1 March of a common year gives 31 + 28 + 1 =
// 60.
int DayOfYear(int AYear, int AMonth, int ADay)
{
    for (int m = 1; m < AMonth; ++m)
        ADay += DaysInAMonth(AYear, m);
    return ADay;
}

QString DayName(const QStringList& ASundayFirst, int ADay)
{
    if (ADay < 1 || ADay > 7 || ASundayFirst.size() < 7)
        return {};
    // The list starts with Sunday, so day 7 wraps to index 0 while Monday to Saturday keep indexes
    // 1 to 6.
    return ASundayFirst[ADay % 7];
}

// The order follows AFirstDay, not the set: Monday and Sunday with first day 7 come out as Sunday,
// Monday.
QString DayNames(TDaysOfWeek ADays, int AFirstDay, QString (*AName)(int))
{
    QStringList names;
    int day = NormalDay(AFirstDay);
    for (int i = 0; i < 7; ++i, day = TCalendarUtils::GetSuccDayOfWeek(day))
        if (ADays.Contains(day))
            names << AName(day);
    return names.join(QStringLiteral(", "));
}

}  // namespace

namespace TCalendarUtils {

bool IsWorkday(TDateTime ADate, TDaysOfWeek AWorkdays) { return DayOfWeekIs(ADate, AWorkdays); }
bool IsWorkend(TDateTime ADate, TDaysOfWeek AWorkends) { return DayOfWeekIs(ADate, AWorkends); }

TDateTime GetNextDayOfWeek(TDateTime AFromDate, TDaysOfWeek ADaysOfWeek)
{
    // The time is dropped, so the result is a whole day. The search starts the day after and
    // includes the seventh day, so a Monday can find the next Monday; an empty set gives
    // NullDateTime.
    const TDateTime from = TDateUtils::DateOf(AFromDate);
    for (int i = 1; i <= 7; ++i)
        if (DayOfWeekIs(from + i, ADaysOfWeek))
            return from + i;
    return TDateUtils::NullDateTime;
}

TDateTime GetPrevDayOfWeek(TDateTime AFromDate, TDaysOfWeek ADaysOfWeek)
{
    // Mirrors GetNextDayOfWeek: the given day itself does not count, but the same weekday one week
    // earlier does.
    const TDateTime from = TDateUtils::DateOf(AFromDate);
    for (int i = 1; i <= 7; ++i)
        if (DayOfWeekIs(from - i, ADaysOfWeek))
            return from - i;
    return TDateUtils::NullDateTime;
}

TDateTime GetNextWorkday(TDateTime AFromDate, TDaysOfWeek AWorkdays) { return GetNextDayOfWeek(AFromDate, AWorkdays); }
TDateTime GetNextWorkend(TDateTime AFromDate, TDaysOfWeek AWorkends) { return GetNextDayOfWeek(AFromDate, AWorkends); }

int GetSuccDayOfWeek(int ADay) { return ADay >= 7 ? 1 : ADay + 1; }

int GetNumberOfDaysOfWeek(TDaysOfWeek ADaysOfWeek) { return GetNumberOfDaysOfWeek(ADaysOfWeek, 1, 7); }

// The range does not wrap round the week: from 6 to 2 the loop never runs and the count is 0.
int GetNumberOfDaysOfWeek(TDaysOfWeek ADaysOfWeek, int AFirstDay, int ALastDay)
{
    int n = 0;
    for (int day = AFirstDay; day <= ALastDay; ++day)
        if (ADaysOfWeek.Contains(day))
            ++n;
    return n;
}

TDaysOfWeek GetOtherDaysOfWeek(TDaysOfWeek ADaysOfWeek)
{
    // The complement operator yields an int, so the cast brings it back to one byte.
    return TDaysOfWeek::FromByte(std::uint8_t(~ADaysOfWeek.ToByte()));
}

TDateTime GetSpecialDayOfWeek(int ADay, int AStopDay, TDateTime ADate)
{
    const int today = GetDayOfWeek(ADate);
    if (today == ADay)
        return ADate;
    // On a whole day the days around it are its neighbours by count and their weekdays follow on, so the walk
    // below comes to: back to ADay, unless the stop day comes first, then on to the next ADay. Recurrences ask this
    // once per due date.
    if (ADay >= 1 && ADay <= 7 && std::fabs(ADate) < 1.0E7 && ADate == std::trunc(ADate)) {
        // C++ keeps the sign of the dividend in a remainder, so adding 7 and reducing again gives
        // 0 to 6 days back.
        const int back = ((today - ADay) % 7 + 7) % 7;
        // A stop day outside 1 to 7 becomes 7, farther than any way back, so it never stops the
        // walk. On a Wednesday with stop day Sunday, stop is 3: Monday lies 2 back and is taken,
        // while Friday lies 5 back, so the result is the Friday 2 days on.
        const int stop = AStopDay >= 1 && AStopDay <= 7 ? ((today - AStopDay) % 7 + 7) % 7 : 7;
        return back <= stop ? ADate - back : ADate + (7 - back);
    }
    // Values with a time of day, very large values and an ADay outside 1 to 7 come here. ADay is
    // tested before the stop day, so it wins when both are the same, as in the shortcut above.
    for (int back = 0; back < 7; ++back) {
        const TDateTime day = IncDay(ADate, -back);
        const int dow = GetDayOfWeek(day);
        if (dow == ADay)
            return day;
        if (dow == AStopDay) {
            for (int on = 1; on <= 7; ++on)
                if (GetDayOfWeek(IncDay(ADate, on)) == ADay)
                    return IncDay(ADate, on);
            break;
        }
    }
    return ADate;
}

QString GetWeekdayLongName(int ADay) { return DayName(FormatSettings().LongDayNames, ADay); }
QString GetWeekdayShortName(int ADay) { return DayName(FormatSettings().ShortDayNames, ADay); }

QString GetWeekdayLongName(TDaysOfWeek ADaysOfWeek, int AFirstDay)
{
    // The lambda picks the single-day overload and, capturing nothing, converts to the plain
    // function pointer DayNames takes.
    return DayNames(ADaysOfWeek, AFirstDay, [](int ADay) { return GetWeekdayLongName(ADay); });
}

QString GetWeekdayShortName(TDaysOfWeek ADaysOfWeek, int AFirstDay)
{
    return DayNames(ADaysOfWeek, AFirstDay, [](int ADay) { return GetWeekdayShortName(ADay); });
}

void FillWeekdayList(TStrings& AStrings, int AFirstDay)
{
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    int day = NormalDay(AFirstDay);
    // The day number goes in with the name, so an entry can be traced to its weekday whatever day
    // the list starts on.
    for (int i = 0; i < 7; ++i, day = GetSuccDayOfWeek(day))
        TStringsUtils::AddObject(AStrings, GetWeekdayLongName(day), day);
}

int GetDayNumber(TDateTime ADate)
{
    int y, m, d;
    ::DecodeDate(ADate, y, m, d);
    return DayOfYear(y, m, d);
}

int GetWeekNumber(TDateTime ADate, int AFirstDayOfWeek, TFirstWeekOfYear AFirstWeekOfYear)
{
    if (AFirstWeekOfYear == fwoySystem)
        AFirstWeekOfYear = GetSystemFirstWeekOfYear();
    const int firstDay = NormalDay(AFirstDayOfWeek);
    // Whole days throughout: a negative value's time would otherwise shift the day count.
    const double day = WholeDay(ADate);
    int y, m, d;
    ::DecodeDate(day, y, m, d);
    const double jan1 = day - (DayOfYear(y, m, d) - 1);
    // The last days of December can belong to week 1 of the next year. Under the four-day rule the
    // week's fourth day decides: Monday 30 December 2024 has 2 January as its fourth day, so with
    // weeks starting on Monday the result is 1.
    if (m == 12) {
        const double start = WeekStart(day, firstDay);
        if ((AFirstWeekOfYear == fwoyJan1 && MonthOf(start + 6) == 1) ||
            (AFirstWeekOfYear == fwoyFirstFourDays && MonthOf(start + 3) == 1))
            return 1;
    }
    // w0 starts as the week holding 1 January and moves on by 7 when the rule does not accept that
    // week as the first. In 2023, with Monday weeks and the four-day rule, it moves from 26
    // December to 2 January, so 10 January gives 8 / 7, cut to 1, plus 1 = week 2.
    double w0 = WeekStart(jan1, firstDay);
    if ((AFirstWeekOfYear == fwoyFirstFullWeek && w0 < jan1) ||
        (AFirstWeekOfYear == fwoyFirstFourDays && w0 + 3 < jan1))
        w0 += 7;
    return int(std::trunc((day - w0) / 7)) + 1;
}

TFirstWeekOfYear GetSystemFirstWeekOfYear()
{
    switch (FormatSettings().FirstWeekOfYear) {
    case 1: return fwoyFirstFullWeek;
    case 2: return fwoyFirstFourDays;
    default: return fwoyJan1;
    }
}

// Ranks year, month and day by where their letters first appear in the short date format:
// dd/MM/yyyy ranks day 1, month 2 and year 3, which gives cokDMY.
TCalendarYMDOrderKind GetSystemYMDOrderKind()
{
    int year = 0, month = 0, day = 0, rank = 0;
    const QString format = FormatSettings().ShortDateFormat;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i].toLower();
        if (c == '"' || c == '\'') {
            // Quoted text is literal and may contain these letters, so the scan jumps to the
            // matching quote; with no closing quote it ends there.
            const qsizetype end = format.indexOf(format[i], i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == 'y' && !year) {
            year = ++rank;
        } else if (c == 'm' && !month) {
            month = ++rank;
        } else if (c == 'd' && !day) {
            day = ++rank;
        }
    }
    // A format lacking any of the three parts counts as month, day, year.
    if (!year || !month || !day) {
        month = 1;
        day = 2;
        year = 3;
    }
    if (year == 1)
        return month == 2 ? cokYMD : cokYDM;
    if (month == 1)
        return year == 2 ? cokMYD : cokMDY;
    return year == 2 ? cokDYM : cokDMY;
}

}  // namespace TCalendarUtils
