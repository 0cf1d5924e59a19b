/*
 * Copies, compares, checks, describes and converts recurrence rules. The static methods work
 * through IRecurrenceInfo and IWritableRecurrenceInfo, so they serve other implementations as well
 * as TRecurrenceInfo. The recurrence pattern decides which sub-pattern counts, and copying,
 * comparison and the column conversion branch on it. Calendar arithmetic is looked up by id in the
 * shared calendar manager and may be null. Descriptions join a pattern text with a date and time
 * range, and an empty text means that the rule cannot be described.
 */
#include "RecurrenceInfo.h"
#include "KdRSStore.h"
#include "qxStrUtils.h"

#include "CalendarMgr.h"
#include "CalendarOptions.h"
#include "DateHelper.h"
#include "GregorianCalendar.h"
#include "qxFormat.h"

#include <cmath>

namespace {

// A null end date counts as the date library's largest date when two descriptions are compared.
TDateTime ComparableEndDate(TDateTime AValue)
{
    // An open end therefore equals an explicit end on that last day. For other dates the time of
    // day is dropped, so two times on the same day compare as equal.
    return TDBUtils::IsNullDate(AValue) ? 2958465.0 : TDateUtils::DateOf(AValue);
}

bool SameArithmetic(const TCalendarArithmetic* AA, const TCalendarArithmetic* AB)
{
    // Covers the same object and also two nulls. Otherwise both must exist and carry the same
    // calendar GUID, so separate objects for one calendar count as the same.
    if (AA == AB)
        return true;
    return AA && AB && AA->GetCalendarGUID() == AB->GetCalendarGUID();
}

QString Text(const char* AKey, const QVariantList& AArgs)
{
    return TKdRSStore::Sole().Fmt(QString::fromLatin1(AKey), AArgs);
}

// The resource keys of one sub-pattern in its long and short wording. The tables below are indexed
// by the sub-pattern number, so their entries must stay in the order of the enum values.
struct TSubPatternTexts {
    const char* Long;
    const char* Short;
};

// By sub-pattern kind 0..7, monthly and annual.
constexpr TSubPatternTexts MonthlyTexts[] = {
    {"OneDayFmt", "ShortOneDayFmt"},         {"LastOneDayFmt", "ShortLastOneDayFmt"},
    {"OneWorkdayFmt", "ShortOneWorkdayFmt"}, {"LastOneWorkdayFmt", "ShortLastOneWorkdayFmt"},
    {"OneWorkendFmt", "ShortOneWorkendFmt"}, {"LastOneWorkendFmt", "ShortLastOneWorkendFmt"},
    {"OneWeekFmt", "ShortOneWeekFmt"},       {"LastWeekFmt", "ShortLastWeekFmt"},
};
// Has the same index as MonthlyTexts, but these formats take the month name as an extra first
// argument.
constexpr TSubPatternTexts AnnualTexts[] = {
    {"OneDayOfMonthFmt", "ShortOneDayOfMonthFmt"},
    {"LastOneDayOfMonthFmt", "ShortLastOneDayOfMonthFmt"},
    {"OneWorkdayOfMonthFmt", "ShortOneWorkdayOfMonthFmt"},
    {"LastOneWorkdayOfMonthFmt", "ShortLastOneWorkdayOfMonthFmt"},
    {"OneWorkendOfMonthFmt", "ShortOneWorkendOfMonthFmt"},
    {"LastOneWorkendOfMonthFmt", "ShortLastOneWorkendOfMonthFmt"},
    {"OneWeekOfMonthFmt", "ShortOneWeekOfMonthFmt"},
    {"LastWeekOfMonthFmt", "ShortLastWeekOfMonthFmt"},
};

// The arguments that name the position of a due date in its month, by sub-pattern kind.
QVariantList PositionArguments(int AKind, const TCalendarArithmetic* ACalendar, TDaysOfWeek AWorkdays,
                               TDateTime ADueDate)
{
    // The position is counted in the given calendar, so the same date can be a different day of
    // the month in another one.
    const TDateHelper helper(ADueDate, ACalendar);
    // Weekend days are whatever the workdays leave over, not a fixed pair: with Monday to Saturday
    // as workdays, Sunday alone remains.
    const TDaysOfWeek workends = TCalendarUtils::GetOtherDaysOfWeek(AWorkdays);
    const QString weekday = TCalendarUtils::GetWeekdayLongName(TCalendarUtils::GetDayOfWeek(ADueDate));
    switch (AKind) {
    case rmpOneDay: return {TStrUtils::GetOrdinalNumber(helper.Day())};
    case rmpLastOneDay: return {TStrUtils::GetOrdinalNumber(helper.GetDayReverseIndexOfMonth())};
    case rmpOneWorkday: return {TStrUtils::GetOrdinalNumber(helper.GetWorkdayIndexOfMonth(AWorkdays))};
    case rmpLastOneWorkday: return {TStrUtils::GetOrdinalNumber(helper.GetWorkdayReverseIndexOfMonth(AWorkdays))};
    case rmpOneWorkend: return {TStrUtils::GetOrdinalNumber(helper.GetWorkendIndexOfMonth(workends))};
    case rmpLastOneWorkend: return {TStrUtils::GetOrdinalNumber(helper.GetWorkendReverseIndexOfMonth(workends))};
    // Needs two arguments. The 13th of a month lies within days 8 to 14, so if it is a Tuesday it
    // is the second one, and the text gets the ordinal of 2 and the weekday's name. The last-week
    // kind below needs just the name.
    case rmpOneWeek: return {TStrUtils::GetOrdinalNumber(helper.GetWeekdayIndexOfMonth()), weekday};
    case rmpLastWeek: return {weekday};
    default: return {};
    }
}

// Squeezes the sub-pattern into one number for storage: an enum value for daily, monthly and
// annual rules, but a byte with the set of weekdays for weekly ones. -1 means that the pattern has
// none, as with one-time and festival rules.
int SubPatternOf(const IRecurrenceInfo* AInfo)
{
    switch (AInfo->RecurrencePattern()) {
    case rpDaily: return AInfo->DailyPattern();
    case rpWeekly: return AInfo->WeeklyPattern().ToByte();
    case rpMonthly: return AInfo->MonthlyPattern();
    case rpAnnually: return AInfo->AnnuallyPattern();
    default: return -1;
    }
}

}  // namespace

EInvalidRecurrenceInfoException::EInvalidRecurrenceInfoException()
    : Exception(TKdRSStore::Sole().Get(QStringLiteral("InvalidRecurrenceInfo")))
{
}

// A null source is allowed and gives the default rule. The qualified calls use this class's own
// defaults: while this constructor runs, overrides in a derived class cannot be reached.
TRecurrenceInfo::TRecurrenceInfo(const IRecurrenceInfo* ARecurrenceInfo)
{
    if (ARecurrenceInfo)
        CopyFrom(ARecurrenceInfo);
    else
        SetAsDefault(this, TRecurrenceInfo::GetDefaultNextDueTime(), TRecurrenceInfo::GetDefaultDurationMinutes());
}

// Goes through CopyFrom, so it follows the same rule: sub-patterns that the source's pattern does
// not use keep their old value in this object.
TRecurrenceInfo& TRecurrenceInfo::operator=(const TRecurrenceInfo& AOther)
{
    if (this != &AOther)
        CopyFrom(&AOther);
    return *this;
}

TDateTime TRecurrenceInfo::GetDefaultNextDueTime() const { return TDateUtils::GetNextHalfOrFullTime(); }

qint64 TRecurrenceInfo::GetDefaultDurationMinutes() const { return 30; }

QString TRecurrenceInfo::GetDescriptionOfRecurrenceInfo() const { return GetDescriptionOfRecurrenceInfo(this); }

bool TRecurrenceInfo::Equals(const TRecurrenceInfo* ARecurrenceInfo) const
{
    return SameRecurrenceInfo(this, ARecurrenceInfo);
}

bool TRecurrenceInfo::Equals(const IRecurrenceInfo* ARecurrenceInfo) const
{
    return SameRecurrenceInfo(this, ARecurrenceInfo);
}

void TRecurrenceInfo::CheckData() const
{
    // A weekly rule without a weekday would never come due. The ranges of the duration, frequency
    // and number of times are checked by the separate static methods.
    if (FRecurrencePattern == rpWeekly && FWeeklyPattern.IsEmpty())
        DealInvalidRecurrenceInfo();
}

void TRecurrenceInfo::CopyFrom(const IRecurrenceInfo* ASource) { CopyRecurrenceInfo(ASource, this); }

void TRecurrenceInfo::CopyRecurrenceInfo(const IRecurrenceInfo* ASource, IWritableRecurrenceInfo* ADest)
{
    // A null on either side or a copy onto itself does nothing and raises no error.
    if (!ASource || !ADest || ASource == ADest)
        return;
    ADest->SetRecurrencePattern(ASource->RecurrencePattern());
    ADest->SetBeginTime(ASource->BeginTime());
    ADest->SetDurationMinutes(ASource->DurationMinutes());
    ADest->SetRecurrenceRangeType(ASource->RecurrenceRangeType());
    ADest->SetRecurrenceStartDate(ASource->RecurrenceStartDate());
    ADest->SetRecurrenceEndDate(ASource->RecurrenceEndDate());
    ADest->SetRecurrenceTimes(ASource->RecurrenceTimes());
    ADest->SetRecurrenceFrequency(ASource->RecurrenceFrequency());
    ADest->SetWorkdays(ASource->Workdays());
    ADest->SetFirstDayOfWeek(ASource->FirstDayOfWeek());
    ADest->SetCalendarID(ASource->CalendarID());
    // Copies just the sub-pattern that the source's pattern uses. For a weekly source the
    // destination gets the weekdays, while its daily, monthly, annual and festival values stay as
    // they were.
    switch (ASource->RecurrencePattern()) {
    case rpDaily: ADest->SetDailyPattern(ASource->DailyPattern()); break;
    case rpWeekly: ADest->SetWeeklyPattern(ASource->WeeklyPattern()); break;
    case rpMonthly: ADest->SetMonthlyPattern(ASource->MonthlyPattern()); break;
    case rpAnnually: ADest->SetAnnuallyPattern(ASource->AnnuallyPattern()); break;
    case rpRegular: ADest->SetFestivalIdentifier(ASource->FestivalIdentifier()); break;
    default: break;
    }
}

bool TRecurrenceInfo::SameRecurrenceInfo(const IRecurrenceInfo* AA, const IRecurrenceInfo* AB)
{
    if (AA == AB)
        return true;
    if (!AA || !AB)
        return false;
    // Two one-time rules count as equal even if their dates, times or durations differ, since
    // neither repeats.
    if (AA->RecurrencePattern() == rpOnce && AB->RecurrencePattern() == rpOnce)
        return true;
    // The begin is compared as a time of day and the start as a date. Calendars are matched by
    // GUID through SameArithmetic and not by their id. The end date and the number of times take
    // part whatever the range type is.
    if (AA->RecurrencePattern() != AB->RecurrencePattern() || !TDateUtils::SameTime(AA->BeginTime(), AB->BeginTime()) ||
        AA->DurationMinutes() != AB->DurationMinutes() || AA->RecurrenceRangeType() != AB->RecurrenceRangeType() ||
        !TDateUtils::SameDate(AA->RecurrenceStartDate(), AB->RecurrenceStartDate()) ||
        ComparableEndDate(AA->RecurrenceEndDate()) != ComparableEndDate(AB->RecurrenceEndDate()) ||
        AA->RecurrenceTimes() != AB->RecurrenceTimes() || AA->RecurrenceFrequency() != AB->RecurrenceFrequency() ||
        !SameArithmetic(AA->CalendarArithmetic(), AB->CalendarArithmetic()) || AA->Workdays() != AB->Workdays() ||
        AA->FirstDayOfWeek() != AB->FirstDayOfWeek())
        return false;
    // Both sides have the same pattern by now, so one switch serves for the two. Sub-patterns not
    // in use are ignored, which matches what CopyRecurrenceInfo leaves uncopied.
    switch (AA->RecurrencePattern()) {
    case rpDaily: return AA->DailyPattern() == AB->DailyPattern();
    case rpWeekly: return AA->WeeklyPattern() == AB->WeeklyPattern();
    case rpMonthly: return AA->MonthlyPattern() == AB->MonthlyPattern();
    case rpAnnually: return AA->AnnuallyPattern() == AB->AnnuallyPattern();
    case rpRegular: return AA->FestivalIdentifier() == AB->FestivalIdentifier();
    default: return true;
    }
}

// Builds a weekly rule without an end from a due time and a duration. The order of the calls
// matters: the end date and the weekday are worked out from values set just before and read back
// from the object.
void TRecurrenceInfo::SetAsDefault(IWritableRecurrenceInfo* ARecurrenceInfo, TDateTime ADefaultNextDueTime,
                                   qint64 ADefaultDurationMinutes)
{
    const ICalendarOptions* options = TCalendarOptionsFactory::GetCalendarOptions();
    // The manager may be missing, in which case the calendar id below becomes -1.
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    IWritableRecurrenceInfo* r = ARecurrenceInfo;
    r->SetRecurrencePattern(rpWeekly);
    r->SetBeginTime(TDateUtils::TimeOf(ADefaultNextDueTime));
    r->SetDurationMinutes(ADefaultDurationMinutes);
    r->SetRecurrenceRangeType(rrtNoEndDate);
    r->SetRecurrenceStartDate(TDateUtils::DateOf(ADefaultNextDueTime));
    r->SetRecurrenceTimes(10);
    r->SetRecurrenceFrequency(1);
    // The date of the last of the counted weekly occurrences: 10 times at frequency 1 gives (10 -
    // 1) * 1 * 7 = 63 days after the start. The first occurrence is the start itself, hence the
    // minus 1.
    r->SetRecurrenceEndDate(r->RecurrenceStartDate() + (r->RecurrenceTimes() - 1) * r->RecurrenceFrequency() * 7);
    r->SetCalendarID(calendars ? calendars->GregorianCalendarID() : -1);
    r->SetWorkdays(options->Workdays());
    r->SetFirstDayOfWeek(options->FirstDayOfWeek());
    // The sub-patterns of the other kinds are filled in too, so that switching the pattern later
    // finds a usable value.
    r->SetDailyPattern(rdpEveryDay);
    // Takes the weekday of the start date, which makes the start date the first occurrence.
    r->SetWeeklyPattern(TDaysOfWeek{TCalendarUtils::GetDayOfWeek(r->RecurrenceStartDate())});
    r->SetMonthlyPattern(rmpOneDay);
    r->SetAnnuallyPattern(rapOneDayOfMonth);
    r->SetFestivalIdentifier(-1);
}

// The limits themselves are accepted. Outside them the Deal method throws, so a normal return
// means that the value is in range. The next two checks work the same way.
void TRecurrenceInfo::CheckDurationTimeAmount(qint64 ADurationTimeAmount)
{
    if (ADurationTimeAmount < MinDurationTimeAmount || ADurationTimeAmount > MaxDurationTimeAmount)
        DealInvalidDurationTimeAmount();
}

void TRecurrenceInfo::CheckRecurrenceFrequency(int ARecurrenceFrequency)
{
    if (ARecurrenceFrequency < MinRecurrenceFrequency || ARecurrenceFrequency > MaxRecurrenceFrequency)
        DealInvalidRecurrenceFrequency();
}

void TRecurrenceInfo::CheckRecurrenceTimes(int ARecurrenceTimes)
{
    if (ARecurrenceTimes < MinRecurrenceTimes || ARecurrenceTimes > MaxRecurrenceTimes)
        DealInvalidRecurrenceTimes();
}

void TRecurrenceInfo::DealInvalidRecurrenceInfo() { throw EInvalidRecurrenceInfoException(); }

void TRecurrenceInfo::DealInvalidDurationTimeAmount()
{
    // The limits are passed into the message, so the text stays right if the constants change.
    throw EInvalidRecurrenceInfoException(
        Text("InvalidDurationTimeAmountFmt", {MinDurationTimeAmount, MaxDurationTimeAmount}));
}

void TRecurrenceInfo::DealInvalidRecurrenceFrequency()
{
    throw EInvalidRecurrenceInfoException(
        Text("InvalidRecurrenceFrequencyFmt", {MinRecurrenceFrequency, MaxRecurrenceFrequency}));
}

void TRecurrenceInfo::DealInvalidRecurrenceTimes()
{
    throw EInvalidRecurrenceInfoException(Text("InvalidRecurrenceTimesFmt", {MinRecurrenceTimes, MaxRecurrenceTimes}));
}

// Looked up on each call and not kept, so the result follows a changed calendar id. It is null
// when there is no calendar manager or the id is unknown, and callers have to test for that.
TCalendarArithmetic* TRecurrenceInfo::CalendarArithmetic() const
{
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    const TCalendar* calendar = calendars ? calendars->ItemByCalendarID(FCalendarID) : nullptr;
    return calendar ? calendar->CalendarArithmetic() : nullptr;
}

namespace {

// True for a festival rule whose calendar lists the festival but fixes it by the Gregorian year.
// The membership test comes first, so IsGregorianFestival is asked only about an identifier that
// the calendar knows.
bool HasGregorianFestival(const IRecurrenceInfo* AInfo)
{
    if (AInfo->RecurrencePattern() != rpRegular)
        return false;
    const TCalendarArithmetic* calendar = AInfo->CalendarArithmetic();
    return calendar && calendar->GetFestivalIdentifiers().contains(AInfo->FestivalIdentifier()) &&
           calendar->IsGregorianFestival(AInfo->FestivalIdentifier());
}

}  // namespace

// Tells by which calendar the rule repeats, which may differ from the one it is stored with: a
// Gregorian festival listed by another calendar comes round with the Gregorian year. The result
// can be null if the rule has no calendar.
TCalendarArithmetic* TRecurrenceInfo::GetRecurrenceByCalendarArithmetic(const IRecurrenceInfo* ARecurrenceInfo)
{
    if (HasGregorianFestival(ARecurrenceInfo))
        return TGregorianCalendar::Sole(true);
    return ARecurrenceInfo->CalendarArithmetic();
}

// Makes the same choice as GetRecurrenceByCalendarArithmetic, but returns the calendar object held
// by the manager. Without a manager it is null, even for a Gregorian festival.
TCalendar* TRecurrenceInfo::GetRecurrenceByCalendar(const IRecurrenceInfo* ARecurrenceInfo)
{
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    if (!calendars)
        return nullptr;
    if (HasGregorianFestival(ARecurrenceInfo))
        return calendars->GregorianCalendar();
    return calendars->ItemByCalendarID(ARecurrenceInfo->CalendarID());
}

// The offset is negative before the festival and positive after it: a start three days ahead gives
// -3. 0 means the day itself, but also stands for a missing calendar, a festival without a date
// that year, or a calendar call that throws.
int TRecurrenceInfo::GetDaysBetweenRecurrenceStartDateAndFestivalDate(const IRecurrenceInfo* ARecurrenceInfo)
{
    const TCalendarArithmetic* calendar = ARecurrenceInfo->CalendarArithmetic();
    if (!calendar)
        return 0;
    const TDateTime start = TDateUtils::DateOf(ARecurrenceInfo->RecurrenceStartDate());
    try {
        const TDateTime festival = calendar->FestivalDayOfYear(start, ARecurrenceInfo->FestivalIdentifier());
        return TDBUtils::IsNullDate(festival) ? 0 : int(start - TDateUtils::DateOf(festival));
    } catch (const std::exception&) {
        return 0;
    }
}

TDateTime TRecurrenceInfo::GetEndTimeOfDay(const IRecurrenceInfo* ARecurrenceInfo)
{
    const TDateTime begin = TDateUtils::TimeOf(ARecurrenceInfo->BeginTime());
    // A duration of -1 means that no length is given, so the end equals the begin.
    if (ARecurrenceInfo->DurationMinutes() == -1)
        return begin;
    // Keeps just the time of day when the end passes midnight: 23:30 is 0.97917, 60 minutes add
    // 0.04167, and 1.02083 without its whole day is 0.02083, which is 00:30.
    const double end = begin + double(ARecurrenceInfo->DurationMinutes()) / MinsPerDay;
    return end - std::floor(end);
}

QString TRecurrenceInfo::GetDescriptionOfMonthlyPattern(TRecurrenceMonthlyPattern AMonthlyPattern,
                                                        const TCalendarArithmetic* ACalendarArithmetic,
                                                        TDaysOfWeek AWorkdays, TDateTime ADueDate, bool AShortDesc)
{
    const int kind = int(AMonthlyPattern);
    // The tables hold eight entries, so a number outside 0 to 7 must not be used as an index. It
    // gives an empty text, as does a missing calendar.
    if (kind < 0 || kind > 7 || !ACalendarArithmetic)
        return {};
    const TSubPatternTexts& texts = MonthlyTexts[kind];
    return Text(AShortDesc ? texts.Short : texts.Long,
                PositionArguments(kind, ACalendarArithmetic, AWorkdays, ADueDate));
}

QString TRecurrenceInfo::GetDescriptionOfAnnuallyPattern(TRecurrenceAnnuallyPattern AAnnuallyPattern,
                                                         const TCalendarArithmetic* ACalendarArithmetic,
                                                         TDaysOfWeek AWorkdays, TDateTime ADueDate, bool AShortDesc)
{
    const int kind = int(AAnnuallyPattern);
    if (kind < 0 || kind > 7 || !ACalendarArithmetic)
        return {};
    const TSubPatternTexts& texts = AnnualTexts[kind];
    QVariantList args = PositionArguments(kind, ACalendarArithmetic, AWorkdays, ADueDate);
    // The month is named by the rule's own calendar and goes in front, where the annual formats
    // expect it.
    args.prepend(ACalendarArithmetic->GetMonthName(ADueDate));
    return Text(AShortDesc ? texts.Short : texts.Long, args);
}

QString TRecurrenceInfo::GetDescriptionOfPatternInfo(const IRecurrenceInfo* AInfo)
{
    const int n = AInfo->RecurrenceFrequency();
    const TDateTime start = TDateUtils::DateOf(AInfo->RecurrenceStartDate());
    const TCalendarArithmetic* calendar = AInfo->CalendarArithmetic();
    try {
        switch (AInfo->RecurrencePattern()) {
        case rpDaily:
            // For workdays and weekends the frequency plays no part in the text.
            if (AInfo->DailyPattern() == rdpEveryWorkday)
                return TKdRSStore::Sole().Get(QStringLiteral("DescriptionOfEveryWorkday"));
            if (AInfo->DailyPattern() == rdpEveryWorkend)
                return TKdRSStore::Sole().Get(QStringLiteral("DescriptionOfEveryWorkend"));
            return n == 1 ? TKdRSStore::Sole().Get(QStringLiteral("DescriptionOfEveryDayFmt"))
                          : Text("DescriptionOfEveryDaysFmt", {n});
        case rpWeekly:
            // Singular and plural wording take the same arguments. The first day of the week is
            // passed along with the weekdays to the routine that names them.
            return Text(n == 1 ? "DescriptionOfEveryWeekFmt" : "DescriptionOfEveryWeeksFmt",
                        {n, TCalendarUtils::GetWeekdayLongName(AInfo->WeeklyPattern(), AInfo->FirstDayOfWeek())});
        case rpMonthly:
        case rpAnnually: {
            // Unlike daily and weekly rules, these cannot be described without a calendar to count
            // the position in.
            if (!calendar)
                return {};
            const bool monthly = AInfo->RecurrencePattern() == rpMonthly;
            // The rule stores the kind of position but not the position itself, which is read off
            // the start date: with the one-day kind and a start on the 15th, the text names the
            // 15th.
            const QString position = monthly ? GetDescriptionOfMonthlyPattern(AInfo->MonthlyPattern(), calendar,
                                                                              AInfo->Workdays(), start, true)
                                             : GetDescriptionOfAnnuallyPattern(AInfo->AnnuallyPattern(), calendar,
                                                                               AInfo->Workdays(), start, true);
            const char* key;
            if (calendar->IsGregorianCalendar())
                key = monthly ? (n == 1 ? "DescriptionOfEveryMonthFmt" : "DescriptionOfEveryMonthsFmt")
                              : (n == 1 ? "DescriptionOfEveryYearFmt" : "DescriptionOfEveryYearsFmt");
            else
                key = monthly ? (n == 1 ? "DescriptionOfEveryCalendarMonthFmt" : "DescriptionOfEveryCalendarMonthsFmt")
                              : (n == 1 ? "DescriptionOfEveryCalendarYearFmt" : "DescriptionOfEveryCalendarYearsFmt");
            return Text(key, {n, position, calendar->GetCalendarName()});
        }
        case rpRegular: {
            // Two calendars are in play: the festival's name and date come from the rule's own
            // calendar, while the year it repeats by, and the calendar name in the text, come from
            // this one.
            const TCalendarArithmetic* by = GetRecurrenceByCalendarArithmetic(AInfo);
            if (!calendar || !by)
                return {};
            const int festivalId = AInfo->FestivalIdentifier();
            const QString name = calendar->GetFestivalName(festivalId);
            QString festival = name;
            const TDateTime festivalDate = calendar->FestivalDayOfYear(start, festivalId);
            if (!TDBUtils::IsNullDate(festivalDate)) {
                // A start two days before the festival gives -2, and the "before" text gets the
                // positive 2. With 0 the plain festival name is kept, as it is when the festival
                // has no date that year.
                const int days = int(start - TDateUtils::DateOf(festivalDate));
                if (days < 0)
                    festival = Text("BeforeFestivalOneDayFmt", {name, -days});
                else if (days > 0)
                    festival = Text("AfterFestivalOneDayFmt", {name, days});
            }
            const char* key =
                by->IsGregorianCalendar()
                    ? (n == 1 ? "DescriptionOfEveryYearFmt" : "DescriptionOfEveryYearsFmt")
                    : (n == 1 ? "DescriptionOfEveryCalendarYearFmt" : "DescriptionOfEveryCalendarYearsFmt");
            return Text(key, {n, festival, by->GetCalendarName()});
        }
        default: return {};
        }
    } catch (const std::exception&) {
        // A start date outside its calendar has no position to name.
        return {};
    }
}

QString TRecurrenceInfo::GetDescriptionOfRecurrenceInfo(const IRecurrenceInfo* AInfo)
{
    const QString pattern = GetDescriptionOfPatternInfo(AInfo);
    // One-time rules end here, since they have no pattern text.
    if (pattern.isEmpty())
        return {};
    const TCalendarArithmetic* by = GetRecurrenceByCalendarArithmetic(AInfo);
    // A daily or weekly rule can be described without a calendar, so its dates fall back to
    // Gregorian names.
    if (!by)
        by = TGregorianCalendar::Sole(true);
    QString datePart;
    try {
        // An end date is shown for each range type other than the open one, so those rules need a
        // usable end date even when they are limited by a number of times.
        datePart = AInfo->RecurrenceRangeType() == rrtNoEndDate
                       ? by->GetShortDateName(AInfo->RecurrenceStartDate())
                       : Text("DateRangeFmt", {by->GetShortDateName(AInfo->RecurrenceStartDate()),
                                               by->GetShortDateName(AInfo->RecurrenceEndDate())});
    } catch (const std::exception&) {
        return {};
    }
    const TDateTime begin = TDateUtils::TimeOf(AInfo->BeginTime());
    const TDateTime end = GetEndTimeOfDay(AInfo);
    QString range = datePart;
    // Equal times leave the time range out. That happens with a duration of -1 or 0 and also with
    // whole days: 1440 minutes bring the end back to the begin's time of day.
    if (!TDateUtils::SameTime(begin, end))
        range = Text(
            "DateRangeAndTimeRangeFmt",
            {datePart, Text("TimeRangeFmt", {TDateUtils::FormatShortTime(begin), TDateUtils::FormatShortTime(end)})});
    return Text("RecurrencePatternInfoRangeInfoFmt", {pattern, range});
}

// Describes a kind and date chosen by the caller with this rule's calendar and workdays, so
// several choices can be worded without changing the rule.
QString TRecurrenceInfo::GetDescriptionOfMonthlyPattern(TRecurrenceMonthlyPattern AMonthlyPattern, TDateTime ADueDate,
                                                        bool AShortDesc) const
{
    return GetDescriptionOfMonthlyPattern(AMonthlyPattern, CalendarArithmetic(), FWorkdays, ADueDate, AShortDesc);
}

QString TRecurrenceInfo::GetDescriptionOfMonthlyPattern(bool AShortDesc) const
{
    return GetDescriptionOfMonthlyPattern(FMonthlyPattern, FRecurrenceStartDate, AShortDesc);
}

QString TRecurrenceInfo::GetDescriptionOfAnnuallyPattern(TRecurrenceAnnuallyPattern AAnnuallyPattern,
                                                         TDateTime ADueDate, bool AShortDesc) const
{
    return GetDescriptionOfAnnuallyPattern(AAnnuallyPattern, CalendarArithmetic(), FWorkdays, ADueDate, AShortDesc);
}

QString TRecurrenceInfo::GetDescriptionOfAnnuallyPattern(bool AShortDesc) const
{
    return GetDescriptionOfAnnuallyPattern(FAnnuallyPattern, FRecurrenceStartDate, AShortDesc);
}

QString TRecurrenceInfo::GetDescriptionOfPatternInfo() const { return GetDescriptionOfPatternInfo(this); }

// Flattens a rule into values for the recurrence columns; ApplyRecurrenceColumnValues is the way
// back. The begin time and duration are not among them, so the caller has to store those
// separately.
TRecurrenceColumnValues RecurrenceColumnValuesOf(const IRecurrenceInfo* AInfo)
{
    TRecurrenceColumnValues v;
    v.RecurrencePattern = AInfo->RecurrencePattern();
    v.RecurrenceRangeType = AInfo->RecurrenceRangeType();
    v.RecurrenceStartDate = AInfo->RecurrenceStartDate();
    v.RecurrenceEndDate = AInfo->RecurrenceEndDate();
    v.RecurrenceTimes = AInfo->RecurrenceTimes();
    v.RecurrenceFrequency = AInfo->RecurrenceFrequency();
    const int sub = SubPatternOf(AInfo);
    // Set only when the pattern has a sub-pattern; otherwise the value stays absent and the -1
    // from SubPatternOf is not stored. A weekly rule with no days gives 0, which counts as
    // present.
    if (sub >= 0)
        v.RecurrenceSubPattern = sub;
    if (AInfo->RecurrencePattern() == rpRegular)
        v.RecurrenceFestivalIdentifier = AInfo->FestivalIdentifier();
    v.CalendarID = AInfo->CalendarID();
    v.Workdays = AInfo->Workdays().ToByte();
    v.FirstDayOfWeek = AInfo->FirstDayOfWeek();
    return v;
}

// The begin time and duration of the destination are left as they are. Numbers are cast to their
// enums without a range check, and CheckData is not called.
void ApplyRecurrenceColumnValues(const TRecurrenceColumnValues& AV, IWritableRecurrenceInfo* ADest)
{
    ADest->SetRecurrencePattern(TRecurrencePattern(AV.RecurrencePattern));
    ADest->SetRecurrenceRangeType(TRecurrenceRangeType(AV.RecurrenceRangeType));
    ADest->SetRecurrenceStartDate(AV.RecurrenceStartDate);
    ADest->SetRecurrenceEndDate(AV.RecurrenceEndDate);
    ADest->SetRecurrenceTimes(AV.RecurrenceTimes);
    ADest->SetRecurrenceFrequency(AV.RecurrenceFrequency);
    ADest->SetFirstDayOfWeek(AV.FirstDayOfWeek);
    ADest->SetWorkdays(TDaysOfWeek::FromByte(std::uint8_t(AV.Workdays)));
    ADest->SetCalendarID(AV.CalendarID);
    // The same number means different things by pattern: 2 is a set of weekdays for a weekly rule
    // but an enum value for a monthly one. If it is absent, the destination keeps the sub-pattern
    // it had.
    if (AV.RecurrenceSubPattern) {
        const int sub = *AV.RecurrenceSubPattern;
        switch (AV.RecurrencePattern) {
        case rpDaily: ADest->SetDailyPattern(TRecurrenceDailyPattern(sub)); break;
        case rpWeekly: ADest->SetWeeklyPattern(TDaysOfWeek::FromByte(std::uint8_t(sub))); break;
        case rpMonthly: ADest->SetMonthlyPattern(TRecurrenceMonthlyPattern(sub)); break;
        case rpAnnually: ADest->SetAnnuallyPattern(TRecurrenceAnnuallyPattern(sub)); break;
        default: break;
        }
    }
    // A festival rule without a stored identifier gets -1, the same value that SetAsDefault uses.
    // For other patterns the destination's identifier is not touched.
    if (AV.RecurrencePattern == rpRegular)
        ADest->SetFestivalIdentifier(AV.RecurrenceFestivalIdentifier.value_or(-1));
}
