/*
 * Turns calendar enumerations and dates into catalogue texts and fills choice lists with them.
 * Each list item carries its enumeration value as an integer, which lets the lookup functions go
 * from position to value and back without relying on the displayed text. The date texts combine
 * the calendar options, the date utilities and, where one is set, the spare calendar.
 */
#include "KdCalendarUtils.h"

#include "CalendarMgr.h"
#include "CalendarOptions.h"
#include "KdRSStore.h"
#include "qxDateUtils.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

namespace {

// Opens an update bracket and closes it also when a fill raises.
class TUpdateBracket {
public:
    // The referenced list must outlive the bracket, because the destructor calls EndUpdate on it.
    explicit TUpdateBracket(TStrings& AStrings) : FStrings(AStrings) { FStrings.BeginUpdate(); }
    ~TUpdateBracket() { FStrings.EndUpdate(); }
    // A copy would run EndUpdate a second time for a single BeginUpdate, so copying is ruled out.
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TStrings& FStrings;
};

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }

}  // namespace

namespace TKdCalendarUtils {

QString GetCalendarViewKindName(TCalendarViewKind AViewKind)
{
    switch (AViewKind) {
    case TCalendarViewKind::cvkDay: return Text("CalendarDayViewName");
    case TCalendarViewKind::cvkWeek: return Text("CalendarWeekViewName");
    case TCalendarViewKind::cvkMonth: return Text("CalendarMonthViewName");
    case TCalendarViewKind::cvkWorkWeek: return Text("CalendarWorkWeekViewName");
    case TCalendarViewKind::cvkYear: return Text("CalendarYearViewName");
    case TCalendarViewKind::cvkTimeGrid: return Text("CalendarTimeGridName");
    default: return {};
    }
}

void FillCalendarViewKindList(TStrings& AStrings)
{
    // Opened before Clear, so that emptying and refilling fall into one update; it closes when the
    // function returns or raises.
    const TUpdateBracket update(AStrings);
    AStrings.Clear();
    for (TCalendarViewKind kind :
         {TCalendarViewKind::cvkDay, TCalendarViewKind::cvkWeek, TCalendarViewKind::cvkMonth,
          TCalendarViewKind::cvkWorkWeek, TCalendarViewKind::cvkYear, TCalendarViewKind::cvkTimeGrid})
        TStringsUtils::AddObject(AStrings, GetCalendarViewKindName(kind), int(kind));
}

// The stored integer is cast back without a check, so the list must have been filled by
// FillCalendarViewKindList and AItemIndex must point at one of its items.
TCalendarViewKind GetCalendarViewKindInList(const TStrings& AStrings, int AItemIndex)
{
    return TCalendarViewKind(TStringsUtils::GetObject(AStrings, AItemIndex));
}

int IndexOfCalendarViewKindInList(const TStrings& AStrings, TCalendarViewKind AViewKind)
{
    return TStringsUtils::IndexOfObject(AStrings, int(AViewKind));
}

// Names the system rule too, although FillFirstWeekOfYearList leaves it out, so a setting holding
// it can still be shown.
QString GetFirstWeekOfYearName(TFirstWeekOfYear AFirstWeekOfYear)
{
    switch (AFirstWeekOfYear) {
    case fwoySystem: return Text("FirstWeekOfYearName_System");
    case fwoyJan1: return Text("FirstWeekOfYearName_Jan1");
    case fwoyFirstFullWeek: return Text("FirstWeekOfYearName_FirstFullWeek");
    case fwoyFirstFourDays: return Text("FirstWeekOfYearName_FirstFourDays");
    default: return {};
    }
}

void FillFirstWeekOfYearList(TStrings& AStrings)
{
    const TUpdateBracket update(AStrings);
    AStrings.Clear();
    for (TFirstWeekOfYear rule : {fwoyJan1, fwoyFirstFullWeek, fwoyFirstFourDays})
        TStringsUtils::AddObject(AStrings, GetFirstWeekOfYearName(rule), rule);
}

QString GetWeekNumDayNumInfo(TDateTime ADate)
{
    const ICalendarOptions* options = TCalendarOptionsFactory::GetCalendarOptions();
    const int week = TCalendarUtils::GetWeekNumber(ADate, options->FirstDayOfWeek(), options->FirstWeekOfYear());
    // The week comes first and the day second, in the order the catalogue format expects. For 10
    // February the day number is 31 + 10 = 41.
    return TKdRSStore::Sole().Fmt(QStringLiteral("WeekNumberDayNumberInfoFmt"),
                                  {week, TCalendarUtils::GetDayNumber(ADate)});
}

QString GetWeekYearMonthDayInfo(TDateTime ADate)
{
    const QString longDate = TDateUtils::FormatLongDateIncludeDayName(ADate);
    // The calendar manager, its spare calendar and that calendar's arithmetic may each be missing,
    // so every step passes a null on to the single test below.
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    const TCalendar* spare = calendars ? calendars->SpareCalendar() : nullptr;
    const TCalendarArithmetic* arithmetic = spare ? spare->CalendarArithmetic() : nullptr;
    if (!arithmetic || !arithmetic->InRange(ADate))
        return longDate;
    // Both texts go into one arg call, which replaces the markers in a single pass; a percent
    // marker inside the long date would not be taken for the second place.
    return QStringLiteral("%1 %2").arg(
        longDate, arithmetic->AppendCalendarNameOnDateName(arithmetic->GetLongDateName(ADate, true)));
}

}  // namespace TKdCalendarUtils
