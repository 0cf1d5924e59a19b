/*
 * Works out the due dates of monthly, annual and festival recurrences by counting whole periods
 * from the first due date instead of walking through the occurrences. For the month and year
 * kinds, a date is moved by calendar periods, turned into an anchor in the month wanted, and
 * Occurrence then finds the due day in that month. The festival kind steps by years and shifts the
 * festival's date in each by a fixed number of days. Pattern, workdays and festival are read from
 * FRecurrenceInfo at each call, and a null date carries "no such date" from step to step.
 * HasPatternContent should hold before the date methods are called, since they use the calendar
 * unchecked.
 */
#include "MonthlyAnnuallyRecurrence.h"

#include "DateHelper.h"

#include <algorithm>

namespace {

// Brings the remainder into 0 .. ADivisor - 1 for negative values too, where % alone keeps the
// sign: for -5 and 3, % gives -2, adding 3 gives 1, and the last % leaves 1. ADivisor must be
// positive.
int Mod(long long AValue, int ADivisor) { return int(((AValue % ADivisor) + ADivisor) % ADivisor); }

}  // namespace

// Monthly and annual ---------------------------------------------------------------------------------------------

TDateTime TMonthlyAnnuallyRecurrenceBase::Occurrence(TDateTime AAnchor, TDateTime AFirstDueDate) const
{
    if (TDBUtils::IsNullDate(AAnchor))
        return TDateUtils::NullDateTime;
    const TCalendarArithmetic* calendar = Calendar();
    const TDateHelper month(AAnchor, calendar);
    // The first due date is the pattern itself: its position within its own month is measured here
    // and looked up again in the anchor's month. No separate day or week number is read.
    const TDateHelper first(AFirstDueDate, calendar);
    const TDaysOfWeek workdays = FRecurrenceInfo->Workdays();
    const TDaysOfWeek workends = TCalendarUtils::GetOtherDaysOfWeek(workdays);
    // The "last" kinds count from the month's end. The 29th of a 31-day month is the third day
    // from the end, so a 30-day month gives the 28th, where rmpOneDay would ask for day 29.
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
        // A first due date of Tuesday 10 June 2025 is the second Tuesday, so July 2025 gives
        // Tuesday the 8th.
        return month.GetWeekdayOfMonthByIndex(TCalendarUtils::GetDayOfWeek(AFirstDueDate),
                                              first.GetWeekdayIndexOfMonth());
    case rmpLastWeek: return month.GetLastWeekdayOfMonth(TCalendarUtils::GetDayOfWeek(AFirstDueDate));
    default: return TDateUtils::NullDateTime;
    }
}

// Tests only what the date alone can decide. Day and week-number patterns accept every date,
// because the first due date defines their position.
bool TMonthlyAnnuallyRecurrenceBase::MatchesDayKind(TDateTime ADate) const
{
    const TDaysOfWeek workdays = FRecurrenceInfo->Workdays();
    switch (GetSubPattern()) {
    case rmpOneDay:
    case rmpLastOneDay:
    case rmpOneWeek: return true;
    case rmpOneWorkday:
    case rmpLastOneWorkday: return TCalendarUtils::DayOfWeekIs(ADate, workdays);
    case rmpOneWorkend:
    case rmpLastOneWorkend: return TCalendarUtils::DayOfWeekIs(ADate, TCalendarUtils::GetOtherDaysOfWeek(workdays));
    case rmpLastWeek:
        return TDateHelper::GetIsLastWeekdayOfMonth(
            Calendar(), TCalendarUtils::GetDayOfWeek(FRecurrenceInfo->RecurrenceStartDate()), ADate);
    default: return false;
    }
}

bool TMonthlyAnnuallyRecurrenceBase::HasPatternContent() const
{
    // Comes first because IncPeriods, PeriodsBetween and GetDateOfOccurrence call through
    // Calendar() without a check.
    if (!Calendar())
        return false;
    const TDaysOfWeek workdays = FRecurrenceInfo->Workdays();
    switch (GetSubPattern()) {
    case rmpOneDay:
    case rmpLastOneDay:
    case rmpOneWeek:
    case rmpLastWeek: return true;
    case rmpOneWorkday:
    case rmpLastOneWorkday: return !workdays.IsEmpty();
    case rmpOneWorkend:
    // With all seven days set as workdays no other days are left, so the weekend patterns have
    // nothing to fall on.
    case rmpLastOneWorkend: return !TCalendarUtils::GetOtherDaysOfWeek(workdays).IsEmpty();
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
    const TDateTime x = TDateUtils::DateOf(ADate);
    const TDateTime period = AlignedPeriod(x, AFirstDueDate);
    if (TDBUtils::IsNullDate(period))
        return TDateUtils::NullDateTime;
    TDateTime r = Occurrence(GetPeriodAnchor(period, AFirstDueDate), AFirstDueDate);
    // The period of x may already have had its due day: for x = 20 March in an active month and a
    // due day of the 15th, 15 March is too early, and with a frequency of 2 the answer is 15 May.
    // A null occurrence is returned as it is, without trying the next period.
    if (!TDBUtils::IsNullDate(r) && r < x) {
        const TDateTime next = IncPeriods(period, Frequency());
        r = TDBUtils::IsNullDate(next) ? TDateUtils::NullDateTime
                                       : Occurrence(GetPeriodAnchor(next, AFirstDueDate), AFirstDueDate);
    }
    return r;
}

TDateTime TMonthlyAnnuallyRecurrenceBase::GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = TDateUtils::DateOf(ADate);
    // The active period that holds x or the last one before it; stepping back stays inside the calendar where
    // stepping on to the next active period might leave it.
    const int rest = Mod(PeriodsBetween(x, AFirstDueDate), Frequency());
    const TDateTime period = rest == 0 ? x : IncPeriods(x, -rest);
    if (TDBUtils::IsNullDate(period))
        return TDateUtils::NullDateTime;
    TDateTime r = Occurrence(GetPeriodAnchor(period, AFirstDueDate), AFirstDueDate);
    // "Before" is strict, so an occurrence on x itself also steps back one frequency. Unlike the
    // forward search, a null occurrence steps back too.
    if (TDBUtils::IsNullDate(r) || r >= x) {
        const TDateTime previous = IncPeriods(period, -Frequency());
        r = TDBUtils::IsNullDate(previous) ? TDateUtils::NullDateTime
                                           : Occurrence(GetPeriodAnchor(previous, AFirstDueDate), AFirstDueDate);
    }
    return r;
}

int TMonthlyAnnuallyRecurrenceBase::GetOccurrenceCountUntil(TDateTime AFirstDueDate, TDateTime ALastDueDate) const
{
    // Counts both ends: 6 periods apart at a frequency of 2 gives 6 / 2 + 1 = 4 occurrences.
    // Frequency() must not be zero.
    return PeriodsBetween(AFirstDueDate, ALastDueDate) / Frequency() + 1;
}

TDateTime TMonthlyAnnuallyRecurrenceBase::GetDateOfOccurrence(int ARecurrenceTimes, TDateTime AFirstDueDate) const
{
    // Occurrences are numbered from 1, so number 1 takes no step and number 5 at a frequency of 12
    // takes 48. The product is formed in long long because it can exceed int; a count too large
    // for IncPeriods is treated like a date beyond the calendar and gives the calendar's last
    // date.
    const long long steps = (long long)Frequency() * (ARecurrenceTimes - 1);
    const TDateTime period = steps > 0x7FFFFFFF ? TDateUtils::NullDateTime : IncPeriods(AFirstDueDate, int(steps));
    if (TDBUtils::IsNullDate(period))
        return TDateUtils::DateOf(Calendar()->SupportsMaxDate());
    return Occurrence(GetPeriodAnchor(period, AFirstDueDate), AFirstDueDate);
}

int TMonthlyRecurrence::GetSubPattern() const { return FRecurrenceInfo->MonthlyPattern(); }

TDateTime TMonthlyRecurrence::IncPeriods(TDateTime ADate, int ANumber) const
{
    return Calendar()->IncMonth(ADate, ANumber);
}

int TMonthlyRecurrence::PeriodsBetween(TDateTime ANow, TDateTime AThen) const
{
    return Calendar()->MonthsBetween(ANow, AThen);
}

// Any day of the month serves as anchor, as Occurrence looks only at the month that holds it.
TDateTime TMonthlyRecurrence::GetPeriodAnchor(TDateTime APeriodDate, TDateTime) const { return APeriodDate; }

int TAnnuallyRecurrence::GetSubPattern() const { return FRecurrenceInfo->AnnuallyPattern(); }

TDateTime TAnnuallyRecurrence::IncPeriods(TDateTime ADate, int ANumber) const
{
    return Calendar()->IncYear(ADate, ANumber);
}

int TAnnuallyRecurrence::PeriodsBetween(TDateTime ANow, TDateTime AThen) const
{
    return Calendar()->YearsBetween(ANow, AThen);
}

// Takes only the year from the period date and the month from the first due date: with a first due
// date in month 3, a period date in month 10 still gives day 1 of month 3. The year and month are
// those of the recurrence's calendar, not necessarily Gregorian.
TDateTime TAnnuallyRecurrence::GetPeriodAnchor(TDateTime APeriodDate, TDateTime AFirstDueDate) const
{
    const TCalendarArithmetic* calendar = Calendar();
    int year, month, day, firstYear, firstMonth, firstDay;
    calendar->FromGregorian(APeriodDate, year, month, day);
    calendar->FromGregorian(AFirstDueDate, firstYear, firstMonth, firstDay);
    // A leap month is missing from many years. A first due date in leap month 4 then falls in
    // ordinary month 4, so that ToGregorian is not asked for a month the year lacks.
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

bool TRegularRecurrence::MatchesDayKind(TDateTime) const { return true; }

// A due date needs both the calendar that steps the years and the festival's own range, so the
// earlier of the two ends counts; GetMinSupportedDate takes the later of the two starts.
TDateTime TRegularRecurrence::GetMaxSupportedDate() const
{
    const TCalendarArithmetic* calendar = FRecurrenceInfo->CalendarArithmetic();
    return std::min(TDateUtils::DateOf(ByCalendar()->SupportsMaxDate()),
                    TDateUtils::DateOf(calendar->FestivalSupportsMaxDate(FRecurrenceInfo->FestivalIdentifier())));
}

TDateTime TRegularRecurrence::GetMinSupportedDate() const
{
    const TCalendarArithmetic* calendar = FRecurrenceInfo->CalendarArithmetic();
    return std::max(TDateUtils::DateOf(ByCalendar()->SupportsMinDate()),
                    TDateUtils::DateOf(calendar->FestivalSupportsMinDate(FRecurrenceInfo->FestivalIdentifier())));
}

// Accepts a null date and passes it on, which lets callers hand over the result of IncYear
// untested.
TDateTime TRegularRecurrence::OccurrenceInYearOf(TDateTime ADate) const
{
    if (TDBUtils::IsNullDate(ADate))
        return TDateUtils::NullDateTime;
    const TDateTime festival =
        FRecurrenceInfo->CalendarArithmetic()->FestivalDayOfYear(ADate, FRecurrenceInfo->FestivalIdentifier());
    if (TDBUtils::IsNullDate(festival))
        return TDateUtils::NullDateTime;
    // The recurrence may start some days away from the festival, and that distance is kept each
    // year: an offset of 2 with the festival on 5 April gives 7 April.
    const int offset = TRecurrenceInfo::GetDaysBetweenRecurrenceStartDateAndFestivalDate(FRecurrenceInfo);
    return TDateUtils::DateOf(ByCalendar()->IncDay(festival, offset, true));
}

TDateTime TRegularRecurrence::AlignedYear(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const int n = Frequency();
    const int rest = Mod(ByCalendar()->YearsBetween(AFirstDueDate, ADate), n);
    // If YearsBetween gives 4 at a frequency of 3, the rest is 1 and the date moves 2 years on, to
    // 6 years, the next multiple of 3.
    return rest == 0 ? ADate : ByCalendar()->IncYear(ADate, n - rest);
}

TDateTime TRegularRecurrence::GetFirstDueDateOnOrAfter(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = TDateUtils::DateOf(ADate);
    const TDateTime year = AlignedYear(x, AFirstDueDate);
    TDateTime r = OccurrenceInYearOf(year);
    // Moves on only when this year's occurrence is already past; one on x itself is kept.
    if (!TDBUtils::IsNullDate(r) && r < x)
        r = OccurrenceInYearOf(ByCalendar()->IncYear(year, Frequency()));
    return r;
}

TDateTime TRegularRecurrence::GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = TDateUtils::DateOf(ADate);
    const int rest = Mod(ByCalendar()->YearsBetween(AFirstDueDate, x), Frequency());
    const TDateTime year = rest == 0 ? x : ByCalendar()->IncYear(x, -rest);
    // A year without the festival (past its range) steps back as well.
    TDateTime r = OccurrenceInYearOf(year);
    // An occurrence on x does not count as before it, so it also goes back one frequency.
    if (TDBUtils::IsNullDate(r) || r >= x)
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
    TDateTime d = steps > 0x7FFFFFFF ? TDateUtils::NullDateTime : ByCalendar()->IncYear(AFirstDueDate, int(steps));
    if (!TDBUtils::IsNullDate(d))
        d = OccurrenceInYearOf(d);
    // Falls back to the last supported date both when the year step fails and when the year
    // reached has no festival; the monthly and annual form replaces only a failed step.
    return TDBUtils::IsNullDate(d) ? GetMaxSupportedDate() : d;
}
