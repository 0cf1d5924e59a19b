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
TDateTime ComparableEndDate(TDateTime value)
{
    return TDBUtils::IsNullDate(value) ? 2958465.0 : TDateUtils::DateOf(value);
}

bool SameArithmetic(const TCalendarArithmetic* a, const TCalendarArithmetic* b)
{
    if (a == b)
        return true;
    return a && b && a->GetCalendarGUID() == b->GetCalendarGUID();
}

QString Text(const char* key, const QVariantList& args)
{
    return TKdRSStore::Sole().Fmt(QString::fromLatin1(key), args);
}

struct TSubPatternTexts {
    const char* Long;
    const char* Short;
};

// By sub-pattern kind 0..7, monthly and annual.
constexpr TSubPatternTexts MonthlyTexts[] = {
    {"OneDayFmt", "ShortOneDayFmt"},
    {"LastOneDayFmt", "ShortLastOneDayFmt"},
    {"OneWorkdayFmt", "ShortOneWorkdayFmt"},
    {"LastOneWorkdayFmt", "ShortLastOneWorkdayFmt"},
    {"OneWorkendFmt", "ShortOneWorkendFmt"},
    {"LastOneWorkendFmt", "ShortLastOneWorkendFmt"},
    {"OneWeekFmt", "ShortOneWeekFmt"},
    {"LastWeekFmt", "ShortLastWeekFmt"},
};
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
QVariantList PositionArguments(int kind, const TCalendarArithmetic* calendar, TDaysOfWeek workdays, TDateTime dueDate)
{
    const TDateHelper helper(dueDate, calendar);
    const TDaysOfWeek workends = TCalendarUtils::GetOtherDaysOfWeek(workdays);
    const QString weekday = TCalendarUtils::GetWeekdayLongName(TCalendarUtils::GetDayOfWeek(dueDate));
    switch (kind) {
    case rmpOneDay: return {TStrUtils::GetOrdinalNumber(helper.Day())};
    case rmpLastOneDay: return {TStrUtils::GetOrdinalNumber(helper.GetDayReverseIndexOfMonth())};
    case rmpOneWorkday: return {TStrUtils::GetOrdinalNumber(helper.GetWorkdayIndexOfMonth(workdays))};
    case rmpLastOneWorkday: return {TStrUtils::GetOrdinalNumber(helper.GetWorkdayReverseIndexOfMonth(workdays))};
    case rmpOneWorkend: return {TStrUtils::GetOrdinalNumber(helper.GetWorkendIndexOfMonth(workends))};
    case rmpLastOneWorkend: return {TStrUtils::GetOrdinalNumber(helper.GetWorkendReverseIndexOfMonth(workends))};
    case rmpOneWeek: return {TStrUtils::GetOrdinalNumber(helper.GetWeekdayIndexOfMonth()), weekday};
    case rmpLastWeek: return {weekday};
    default: return {};
    }
}

int SubPatternOf(const IRecurrenceInfo* info)
{
    switch (info->RecurrencePattern()) {
    case rpDaily: return info->DailyPattern();
    case rpWeekly: return info->WeeklyPattern().ToByte();
    case rpMonthly: return info->MonthlyPattern();
    case rpAnnually: return info->AnnuallyPattern();
    default: return -1;
    }
}

}  // namespace

EInvalidRecurrenceInfoException::EInvalidRecurrenceInfoException() : Exception(TKdRSStore::Sole().Get(QStringLiteral("InvalidRecurrenceInfo"))) {}

TRecurrenceInfo::TRecurrenceInfo(const IRecurrenceInfo* ARecurrenceInfo)
{
    if (ARecurrenceInfo)
        CopyFrom(ARecurrenceInfo);
    else
        SetAsDefault(this, TRecurrenceInfo::GetDefaultNextDueTime(), TRecurrenceInfo::GetDefaultDurationMinutes());
}

TRecurrenceInfo& TRecurrenceInfo::operator=(const TRecurrenceInfo& AOther)
{
    if (this != &AOther)
        CopyFrom(&AOther);
    return *this;
}

TDateTime TRecurrenceInfo::GetDefaultNextDueTime() const
{
    return TDateUtils::GetNextHalfOrFullTime();
}

qint64 TRecurrenceInfo::GetDefaultDurationMinutes() const
{
    return 30;
}

QString TRecurrenceInfo::GetDescriptionOfRecurrenceInfo() const
{
    return GetDescriptionOfRecurrenceInfo(this);
}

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
    if (FRecurrencePattern == rpWeekly && FWeeklyPattern.IsEmpty())
        DealInvalidRecurrenceInfo();
}

void TRecurrenceInfo::CopyFrom(const IRecurrenceInfo* ASource)
{
    CopyRecurrenceInfo(ASource, this);
}

void TRecurrenceInfo::CopyRecurrenceInfo(const IRecurrenceInfo* ASource, IWritableRecurrenceInfo* ADest)
{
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
    switch (ASource->RecurrencePattern()) {
    case rpDaily: ADest->SetDailyPattern(ASource->DailyPattern()); break;
    case rpWeekly: ADest->SetWeeklyPattern(ASource->WeeklyPattern()); break;
    case rpMonthly: ADest->SetMonthlyPattern(ASource->MonthlyPattern()); break;
    case rpAnnually: ADest->SetAnnuallyPattern(ASource->AnnuallyPattern()); break;
    case rpRegular: ADest->SetFestivalIdentifier(ASource->FestivalIdentifier()); break;
    default: break;
    }
}

bool TRecurrenceInfo::SameRecurrenceInfo(const IRecurrenceInfo* a, const IRecurrenceInfo* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    if (a->RecurrencePattern() == rpOnce && b->RecurrencePattern() == rpOnce)
        return true;
    if (a->RecurrencePattern() != b->RecurrencePattern() || !TDateUtils::SameTime(a->BeginTime(), b->BeginTime()) ||
        a->DurationMinutes() != b->DurationMinutes() || a->RecurrenceRangeType() != b->RecurrenceRangeType() ||
        !TDateUtils::SameDate(a->RecurrenceStartDate(), b->RecurrenceStartDate()) ||
        ComparableEndDate(a->RecurrenceEndDate()) != ComparableEndDate(b->RecurrenceEndDate()) ||
        a->RecurrenceTimes() != b->RecurrenceTimes() || a->RecurrenceFrequency() != b->RecurrenceFrequency() ||
        !SameArithmetic(a->CalendarArithmetic(), b->CalendarArithmetic()) || a->Workdays() != b->Workdays() ||
        a->FirstDayOfWeek() != b->FirstDayOfWeek())
        return false;
    switch (a->RecurrencePattern()) {
    case rpDaily: return a->DailyPattern() == b->DailyPattern();
    case rpWeekly: return a->WeeklyPattern() == b->WeeklyPattern();
    case rpMonthly: return a->MonthlyPattern() == b->MonthlyPattern();
    case rpAnnually: return a->AnnuallyPattern() == b->AnnuallyPattern();
    case rpRegular: return a->FestivalIdentifier() == b->FestivalIdentifier();
    default: return true;
    }
}

void TRecurrenceInfo::SetAsDefault(IWritableRecurrenceInfo* ARecurrenceInfo, TDateTime ADefaultNextDueTime,
                                   qint64 ADefaultDurationMinutes)
{
    const ICalendarOptions* options = TCalendarOptionsFactory::GetCalendarOptions();
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    IWritableRecurrenceInfo* r = ARecurrenceInfo;
    r->SetRecurrencePattern(rpWeekly);
    r->SetBeginTime(TDateUtils::TimeOf(ADefaultNextDueTime));
    r->SetDurationMinutes(ADefaultDurationMinutes);
    r->SetRecurrenceRangeType(rrtNoEndDate);
    r->SetRecurrenceStartDate(TDateUtils::DateOf(ADefaultNextDueTime));
    r->SetRecurrenceTimes(10);
    r->SetRecurrenceFrequency(1);
    r->SetRecurrenceEndDate(r->RecurrenceStartDate() + (r->RecurrenceTimes() - 1) * r->RecurrenceFrequency() * 7);
    r->SetCalendarID(calendars ? calendars->GregorianCalendarID() : -1);
    r->SetWorkdays(options->Workdays());
    r->SetFirstDayOfWeek(options->FirstDayOfWeek());
    r->SetDailyPattern(rdpEveryDay);
    r->SetWeeklyPattern(TDaysOfWeek{TCalendarUtils::GetDayOfWeek(r->RecurrenceStartDate())});
    r->SetMonthlyPattern(rmpOneDay);
    r->SetAnnuallyPattern(rapOneDayOfMonth);
    r->SetFestivalIdentifier(-1);
}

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

void TRecurrenceInfo::DealInvalidRecurrenceInfo()
{
    throw EInvalidRecurrenceInfoException();
}

void TRecurrenceInfo::DealInvalidDurationTimeAmount()
{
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

TCalendarArithmetic* TRecurrenceInfo::CalendarArithmetic() const
{
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    const TCalendar* calendar = calendars ? calendars->ItemByCalendarID(FCalendarID) : nullptr;
    return calendar ? calendar->CalendarArithmetic() : nullptr;
}

namespace {

bool HasGregorianFestival(const IRecurrenceInfo* info)
{
    if (info->RecurrencePattern() != rpRegular)
        return false;
    const TCalendarArithmetic* calendar = info->CalendarArithmetic();
    return calendar && calendar->GetFestivalIdentifiers().contains(info->FestivalIdentifier()) &&
           calendar->IsGregorianFestival(info->FestivalIdentifier());
}

}  // namespace

TCalendarArithmetic* TRecurrenceInfo::GetRecurrenceByCalendarArithmetic(const IRecurrenceInfo* ARecurrenceInfo)
{
    if (HasGregorianFestival(ARecurrenceInfo))
        return TGregorianCalendar::Sole(true);
    return ARecurrenceInfo->CalendarArithmetic();
}

TCalendar* TRecurrenceInfo::GetRecurrenceByCalendar(const IRecurrenceInfo* ARecurrenceInfo)
{
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    if (!calendars)
        return nullptr;
    if (HasGregorianFestival(ARecurrenceInfo))
        return calendars->GregorianCalendar();
    return calendars->ItemByCalendarID(ARecurrenceInfo->CalendarID());
}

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
    if (ARecurrenceInfo->DurationMinutes() == -1)
        return begin;
    const double end = begin + double(ARecurrenceInfo->DurationMinutes()) / MinsPerDay;
    return end - std::floor(end);
}

QString TRecurrenceInfo::GetDescriptionOfMonthlyPattern(TRecurrenceMonthlyPattern AMonthlyPattern,
                                                        const TCalendarArithmetic* ACalendarArithmetic,
                                                        TDaysOfWeek AWorkdays, TDateTime ADueDate, bool AShortDesc)
{
    const int kind = int(AMonthlyPattern);
    if (kind < 0 || kind > 7 || !ACalendarArithmetic)
        return {};
    const TSubPatternTexts& texts = MonthlyTexts[kind];
    return Text(AShortDesc ? texts.Short : texts.Long, PositionArguments(kind, ACalendarArithmetic, AWorkdays, ADueDate));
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
    args.prepend(ACalendarArithmetic->GetMonthName(ADueDate));
    return Text(AShortDesc ? texts.Short : texts.Long, args);
}

QString TRecurrenceInfo::GetDescriptionOfPatternInfo(const IRecurrenceInfo* info)
{
    const int n = info->RecurrenceFrequency();
    const TDateTime start = TDateUtils::DateOf(info->RecurrenceStartDate());
    const TCalendarArithmetic* calendar = info->CalendarArithmetic();
    try {
        switch (info->RecurrencePattern()) {
        case rpDaily:
            if (info->DailyPattern() == rdpEveryWorkday)
                return TKdRSStore::Sole().Get(QStringLiteral("DescriptionOfEveryWorkday"));
            if (info->DailyPattern() == rdpEveryWorkend)
                return TKdRSStore::Sole().Get(QStringLiteral("DescriptionOfEveryWorkend"));
            return n == 1 ? TKdRSStore::Sole().Get(QStringLiteral("DescriptionOfEveryDayFmt")) : Text("DescriptionOfEveryDaysFmt", {n});
        case rpWeekly:
            return Text(n == 1 ? "DescriptionOfEveryWeekFmt" : "DescriptionOfEveryWeeksFmt",
                        {n, TCalendarUtils::GetWeekdayLongName(info->WeeklyPattern(), info->FirstDayOfWeek())});
        case rpMonthly:
        case rpAnnually: {
            if (!calendar)
                return {};
            const bool monthly = info->RecurrencePattern() == rpMonthly;
            const QString position =
                monthly ? GetDescriptionOfMonthlyPattern(info->MonthlyPattern(), calendar, info->Workdays(), start, true)
                        : GetDescriptionOfAnnuallyPattern(info->AnnuallyPattern(), calendar, info->Workdays(), start,
                                                          true);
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
            const TCalendarArithmetic* by = GetRecurrenceByCalendarArithmetic(info);
            if (!calendar || !by)
                return {};
            const int festivalId = info->FestivalIdentifier();
            const QString name = calendar->GetFestivalName(festivalId);
            QString festival = name;
            const TDateTime festivalDate = calendar->FestivalDayOfYear(start, festivalId);
            if (!TDBUtils::IsNullDate(festivalDate)) {
                const int days = int(start - TDateUtils::DateOf(festivalDate));
                if (days < 0)
                    festival = Text("BeforeFestivalOneDayFmt", {name, -days});
                else if (days > 0)
                    festival = Text("AfterFestivalOneDayFmt", {name, days});
            }
            const char* key = by->IsGregorianCalendar()
                                  ? (n == 1 ? "DescriptionOfEveryYearFmt" : "DescriptionOfEveryYearsFmt")
                                  : (n == 1 ? "DescriptionOfEveryCalendarYearFmt" : "DescriptionOfEveryCalendarYearsFmt");
            return Text(key, {n, festival, by->GetCalendarName()});
        }
        default:
            return {};
        }
    } catch (const std::exception&) {
        // A start date outside its calendar has no position to name.
        return {};
    }
}

QString TRecurrenceInfo::GetDescriptionOfRecurrenceInfo(const IRecurrenceInfo* info)
{
    const QString pattern = GetDescriptionOfPatternInfo(info);
    if (pattern.isEmpty())
        return {};
    const TCalendarArithmetic* by = GetRecurrenceByCalendarArithmetic(info);
    if (!by)
        by = TGregorianCalendar::Sole(true);
    QString datePart;
    try {
        datePart = info->RecurrenceRangeType() == rrtNoEndDate
                       ? by->GetShortDateName(info->RecurrenceStartDate())
                       : Text("DateRangeFmt", {by->GetShortDateName(info->RecurrenceStartDate()),
                                               by->GetShortDateName(info->RecurrenceEndDate())});
    } catch (const std::exception&) {
        return {};
    }
    const TDateTime begin = TDateUtils::TimeOf(info->BeginTime());
    const TDateTime end = GetEndTimeOfDay(info);
    QString range = datePart;
    if (!TDateUtils::SameTime(begin, end))
        range = Text("DateRangeAndTimeRangeFmt",
                     {datePart, Text("TimeRangeFmt", {TDateUtils::FormatShortTime(begin), TDateUtils::FormatShortTime(end)})});
    return Text("RecurrencePatternInfoRangeInfoFmt", {pattern, range});
}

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

QString TRecurrenceInfo::GetDescriptionOfPatternInfo() const
{
    return GetDescriptionOfPatternInfo(this);
}

TRecurrenceColumnValues RecurrenceColumnValuesOf(const IRecurrenceInfo* info)
{
    TRecurrenceColumnValues v;
    v.RecurrencePattern = info->RecurrencePattern();
    v.RecurrenceRangeType = info->RecurrenceRangeType();
    v.RecurrenceStartDate = info->RecurrenceStartDate();
    v.RecurrenceEndDate = info->RecurrenceEndDate();
    v.RecurrenceTimes = info->RecurrenceTimes();
    v.RecurrenceFrequency = info->RecurrenceFrequency();
    const int sub = SubPatternOf(info);
    if (sub >= 0)
        v.RecurrenceSubPattern = sub;
    if (info->RecurrencePattern() == rpRegular)
        v.RecurrenceFestivalIdentifier = info->FestivalIdentifier();
    v.CalendarID = info->CalendarID();
    v.Workdays = info->Workdays().ToByte();
    v.FirstDayOfWeek = info->FirstDayOfWeek();
    return v;
}

void ApplyRecurrenceColumnValues(const TRecurrenceColumnValues& v, IWritableRecurrenceInfo* dest)
{
    dest->SetRecurrencePattern(TRecurrencePattern(v.RecurrencePattern));
    dest->SetRecurrenceRangeType(TRecurrenceRangeType(v.RecurrenceRangeType));
    dest->SetRecurrenceStartDate(v.RecurrenceStartDate);
    dest->SetRecurrenceEndDate(v.RecurrenceEndDate);
    dest->SetRecurrenceTimes(v.RecurrenceTimes);
    dest->SetRecurrenceFrequency(v.RecurrenceFrequency);
    dest->SetFirstDayOfWeek(v.FirstDayOfWeek);
    dest->SetWorkdays(TDaysOfWeek::FromByte(std::uint8_t(v.Workdays)));
    dest->SetCalendarID(v.CalendarID);
    if (v.RecurrenceSubPattern) {
        const int sub = *v.RecurrenceSubPattern;
        switch (v.RecurrencePattern) {
        case rpDaily: dest->SetDailyPattern(TRecurrenceDailyPattern(sub)); break;
        case rpWeekly: dest->SetWeeklyPattern(TDaysOfWeek::FromByte(std::uint8_t(sub))); break;
        case rpMonthly: dest->SetMonthlyPattern(TRecurrenceMonthlyPattern(sub)); break;
        case rpAnnually: dest->SetAnnuallyPattern(TRecurrenceAnnuallyPattern(sub)); break;
        default: break;
        }
    }
    if (v.RecurrencePattern == rpRegular)
        dest->SetFestivalIdentifier(v.RecurrenceFestivalIdentifier.value_or(-1));
}
