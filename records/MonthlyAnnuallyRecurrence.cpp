#include "MonthlyAnnuallyRecurrence.h"

#include "DateHelper.h"

#include <algorithm>

using namespace CalendarSupport;

namespace {

int Mod(long long value, int divisor)
{
    return int(((value % divisor) + divisor) % divisor);
}

}  // namespace

// Monthly and annual ---------------------------------------------------------------------------------------------

TDateTime TMonthlyAnnuallyRecurrenceBase::Occurrence(TDateTime AAnchor, TDateTime AFirstDueDate) const
{
    if (IsNullDate(AAnchor))
        return NullDate;
    const TCalendarArithmetic* calendar = Calendar();
    const TDateHelper month(AAnchor, calendar);
    const TDateHelper first(AFirstDueDate, calendar);
    const TDaysOfWeek workdays = TDaysOfWeek(FRecurrenceInfo->Workdays() & AllDaysOfWeek);
    const TDaysOfWeek workends = GetOtherDaysOfWeek(workdays);
    switch (GetSubPattern()) {
    case rmpOneDay: return month.GetDayOfMonthByIndex(first.Day());
    case rmpLastOneDay: return month.GetDayOfMonthByReverseIndex(first.GetDayReverseIndexOfMonth());
    case rmpOneWorkday: return month.GetWorkdayOfMonthByIndex(workdays, first.GetWorkdayIndexOfMonth(workdays));
    case rmpLastOneWorkday:
        return month.GetWorkdayOfMonthByReverseIndex(workdays, first.GetWorkdayReverseIndexOfMonth(workdays));
    case rmpOneWorkend: return month.GetWorkendOfMonthByIndex(workends, first.GetWorkendIndexOfMonth(workends));
    case rmpLastOneWorkend:
        return month.GetWorkendOfMonthByReverseIndex(workends, first.GetWorkendReverseIndexOfMonth(workends));
    case rmpOneWeek:
        return month.GetWeekdayOfMonthByIndex(GetDayOfWeek(AFirstDueDate), first.GetWeekdayIndexOfMonth());
    case rmpLastWeek: return month.GetLastWeekdayOfMonth(GetDayOfWeek(AFirstDueDate));
    default: return NullDate;
    }
}

bool TMonthlyAnnuallyRecurrenceBase::MatchesDayKind(TDateTime ADate) const
{
    const TDaysOfWeek workdays = TDaysOfWeek(FRecurrenceInfo->Workdays() & AllDaysOfWeek);
    switch (GetSubPattern()) {
    case rmpOneDay:
    case rmpLastOneDay:
    case rmpOneWeek: return true;
    case rmpOneWorkday:
    case rmpLastOneWorkday: return DayOfWeekIs(ADate, workdays);
    case rmpOneWorkend:
    case rmpLastOneWorkend: return DayOfWeekIs(ADate, GetOtherDaysOfWeek(workdays));
    case rmpLastWeek:
        return TDateHelper::GetIsLastWeekdayOfMonth(Calendar(), GetDayOfWeek(FRecurrenceInfo->RecurrenceStartDate()),
                                                    ADate);
    default: return false;
    }
}

bool TMonthlyAnnuallyRecurrenceBase::HasPatternContent() const
{
    if (!Calendar())
        return false;
    const TDaysOfWeek workdays = TDaysOfWeek(FRecurrenceInfo->Workdays() & AllDaysOfWeek);
    switch (GetSubPattern()) {
    case rmpOneDay:
    case rmpLastOneDay:
    case rmpOneWeek:
    case rmpLastWeek: return true;
    case rmpOneWorkday:
    case rmpLastOneWorkday: return workdays != 0;
    case rmpOneWorkend:
    case rmpLastOneWorkend: return GetOtherDaysOfWeek(workdays) != 0;
    default: return false;
    }
}

TDateTime TMonthlyAnnuallyRecurrenceBase::AlignedPeriod(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const int n = Frequency();
    const int rest = Mod(PeriodsBetween(ADate, AFirstDueDate), n);
    return rest == 0 ? ADate : IncPeriods(ADate, n - rest);
}

TDateTime TMonthlyAnnuallyRecurrenceBase::GetFirstDueDateOnOrAfter(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = DateOf(ADate);
    const TDateTime period = AlignedPeriod(x, AFirstDueDate);
    if (IsNullDate(period))
        return NullDate;
    TDateTime r = Occurrence(GetPeriodAnchor(period, AFirstDueDate), AFirstDueDate);
    if (!IsNullDate(r) && r < x) {
        const TDateTime next = IncPeriods(period, Frequency());
        r = IsNullDate(next) ? NullDate : Occurrence(GetPeriodAnchor(next, AFirstDueDate), AFirstDueDate);
    }
    return r;
}

TDateTime TMonthlyAnnuallyRecurrenceBase::GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = DateOf(ADate);
    // The active period that holds x or the last one before it; stepping back stays inside the calendar where
    // stepping on to the next active period might leave it.
    const int rest = Mod(PeriodsBetween(x, AFirstDueDate), Frequency());
    const TDateTime period = rest == 0 ? x : IncPeriods(x, -rest);
    if (IsNullDate(period))
        return NullDate;
    TDateTime r = Occurrence(GetPeriodAnchor(period, AFirstDueDate), AFirstDueDate);
    if (IsNullDate(r) || r >= x) {
        const TDateTime previous = IncPeriods(period, -Frequency());
        r = IsNullDate(previous) ? NullDate : Occurrence(GetPeriodAnchor(previous, AFirstDueDate), AFirstDueDate);
    }
    return r;
}

int TMonthlyAnnuallyRecurrenceBase::GetOccurrenceCountUntil(TDateTime AFirstDueDate, TDateTime ALastDueDate) const
{
    return PeriodsBetween(AFirstDueDate, ALastDueDate) / Frequency() + 1;
}

TDateTime TMonthlyAnnuallyRecurrenceBase::GetDateOfOccurrence(int ARecurrenceTimes, TDateTime AFirstDueDate) const
{
    const long long steps = (long long)Frequency() * (ARecurrenceTimes - 1);
    const TDateTime period = steps > 0x7FFFFFFF ? NullDate : IncPeriods(AFirstDueDate, int(steps));
    if (IsNullDate(period))
        return DateOf(Calendar()->SupportsMaxDate());
    return Occurrence(GetPeriodAnchor(period, AFirstDueDate), AFirstDueDate);
}

int TMonthlyRecurrence::GetSubPattern() const
{
    return FRecurrenceInfo->MonthlyPattern();
}

TDateTime TMonthlyRecurrence::IncPeriods(TDateTime ADate, int ANumber) const
{
    return Calendar()->IncMonth(ADate, ANumber);
}

int TMonthlyRecurrence::PeriodsBetween(TDateTime ANow, TDateTime AThen) const
{
    return Calendar()->MonthsBetween(ANow, AThen);
}

TDateTime TMonthlyRecurrence::GetPeriodAnchor(TDateTime APeriodDate, TDateTime) const
{
    return APeriodDate;
}

int TAnnuallyRecurrence::GetSubPattern() const
{
    return FRecurrenceInfo->AnnuallyPattern();
}

TDateTime TAnnuallyRecurrence::IncPeriods(TDateTime ADate, int ANumber) const
{
    return Calendar()->IncYear(ADate, ANumber);
}

int TAnnuallyRecurrence::PeriodsBetween(TDateTime ANow, TDateTime AThen) const
{
    return Calendar()->YearsBetween(ANow, AThen);
}

TDateTime TAnnuallyRecurrence::GetPeriodAnchor(TDateTime APeriodDate, TDateTime AFirstDueDate) const
{
    const TCalendarArithmetic* calendar = Calendar();
    int year, month, day, firstYear, firstMonth, firstDay;
    calendar->FromGregorian(APeriodDate, year, month, day);
    calendar->FromGregorian(AFirstDueDate, firstYear, firstMonth, firstDay);
    if (TCalendarArithmetic::IsLeapMonth(firstMonth) && !calendar->ContainsMonth(year, firstMonth))
        firstMonth = TCalendarArithmetic::ClearLeapInfoOfMonth(firstMonth);
    return calendar->ToGregorian(year, firstMonth, 1);
}

// Festival -------------------------------------------------------------------------------------------------------

bool TRegularRecurrence::HasPatternContent() const
{
    const TCalendarArithmetic* calendar = FRecurrenceInfo->CalendarArithmetic();
    return calendar && calendar->GetFestivalIdentifiers().contains(FRecurrenceInfo->FestivalIdentifier());
}

bool TRegularRecurrence::MatchesDayKind(TDateTime) const
{
    return true;
}

TDateTime TRegularRecurrence::GetMaxSupportedDate() const
{
    const TCalendarArithmetic* calendar = FRecurrenceInfo->CalendarArithmetic();
    return std::min(DateOf(ByCalendar()->SupportsMaxDate()),
                    DateOf(calendar->FestivalSupportsMaxDate(FRecurrenceInfo->FestivalIdentifier())));
}

TDateTime TRegularRecurrence::GetMinSupportedDate() const
{
    const TCalendarArithmetic* calendar = FRecurrenceInfo->CalendarArithmetic();
    return std::max(DateOf(ByCalendar()->SupportsMinDate()),
                    DateOf(calendar->FestivalSupportsMinDate(FRecurrenceInfo->FestivalIdentifier())));
}

TDateTime TRegularRecurrence::OccurrenceInYearOf(TDateTime ADate) const
{
    if (IsNullDate(ADate))
        return NullDate;
    const TDateTime festival =
        FRecurrenceInfo->CalendarArithmetic()->FestivalDayOfYear(ADate, FRecurrenceInfo->FestivalIdentifier());
    if (IsNullDate(festival))
        return NullDate;
    const int offset = TRecurrenceInfo::GetDaysBetweenRecurrenceStartDateAndFestivalDate(FRecurrenceInfo);
    return DateOf(ByCalendar()->IncDay(festival, offset, true));
}

TDateTime TRegularRecurrence::AlignedYear(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const int n = Frequency();
    const int rest = Mod(ByCalendar()->YearsBetween(AFirstDueDate, ADate), n);
    return rest == 0 ? ADate : ByCalendar()->IncYear(ADate, n - rest);
}

TDateTime TRegularRecurrence::GetFirstDueDateOnOrAfter(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = DateOf(ADate);
    const TDateTime year = AlignedYear(x, AFirstDueDate);
    TDateTime r = OccurrenceInYearOf(year);
    if (!IsNullDate(r) && r < x)
        r = OccurrenceInYearOf(ByCalendar()->IncYear(year, Frequency()));
    return r;
}

TDateTime TRegularRecurrence::GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = DateOf(ADate);
    const int rest = Mod(ByCalendar()->YearsBetween(AFirstDueDate, x), Frequency());
    const TDateTime year = rest == 0 ? x : ByCalendar()->IncYear(x, -rest);
    // A year without the festival (past its range) steps back as well.
    TDateTime r = OccurrenceInYearOf(year);
    if (IsNullDate(r) || r >= x)
        r = OccurrenceInYearOf(ByCalendar()->IncYear(year, -Frequency()));
    return r;
}

int TRegularRecurrence::GetOccurrenceCountUntil(TDateTime AFirstDueDate, TDateTime ALastDueDate) const
{
    return ByCalendar()->YearsBetween(AFirstDueDate, ALastDueDate) / Frequency() + 1;
}

TDateTime TRegularRecurrence::GetDateOfOccurrence(int ARecurrenceTimes, TDateTime AFirstDueDate) const
{
    const long long steps = (long long)Frequency() * (ARecurrenceTimes - 1);
    TDateTime d = steps > 0x7FFFFFFF ? NullDate : ByCalendar()->IncYear(AFirstDueDate, int(steps));
    if (!IsNullDate(d))
        d = OccurrenceInYearOf(d);
    return IsNullDate(d) ? GetMaxSupportedDate() : d;
}
