/*
 * Works out the due dates of a recurring series, with the steps for daily and weekly patterns and
 * a factory that picks the engine for a description. A query opens a call scope, which resolves
 * the calendar once, and then derives the first due date; when that is null, the answer is the
 * null date, false or 0. Otherwise the base class settles moments, supported range and series end,
 * and asks the pattern's virtual steps for days, counted from that first due date. Exceptions
 * thrown on the way are caught and end in the same empty answers. A hold stretches the resolved
 * calendar and the first due date over many queries.
 */
#include "RecurrencePattern.h"

#include "MonthlyAnnuallyRecurrence.h"

#include <algorithm>
#include <cmath>

namespace {

// Moments compared as whole milliseconds on one line: for dates before 1899-12-30 the date type counts the time
// forward from midnight of a negative day, so the raw values do not order, and sums of fractions do not compare
// exactly.
long long Milliseconds(double ALinearDays) { return std::llround(ALinearDays * double(MSecsPerDay)); }

// Adds the time back as a positive part of the day: 06:00 on day -1 is stored as -1.25 and becomes
// -0.75, which rightly sorts after that day's midnight at -1.
long long Linear(TDateTime AValue) { return Milliseconds(TDateUtils::DateOf(AValue) + TDateUtils::TimeOf(AValue)); }

// Negative when ATo is the earlier day. Times of day are dropped first, so the difference is whole
// and the cast loses nothing.
long long WholeDays(TDateTime AFrom, TDateTime ATo)
{
    return (long long)(TDateUtils::DateOf(ATo) - TDateUtils::DateOf(AFrom));
}

// Gives 0 to ADivisor - 1 for negative values too, where % alone would keep the sign: -4 with
// divisor 7 gives 3, not -4. The divisor must be positive.
int Mod(long long AValue, int ADivisor) { return int(((AValue % ADivisor) + ADivisor) % ADivisor); }

// Due dates of a series on the days of a set, from one due date to another `weeks` (active) weeks of the set later
// and a part week: whole weeks give every day of the set, the part week the set's days from the first weekday to
// the last, going round the end of the ISO week when the last comes first.
int DaySetOccurrences(TDaysOfWeek ADays, int AWeeks, TDateTime AFirst, TDateTime ALast)
{
    // The formulas rely on a weekday range counting both its ends. With Monday, Wednesday and
    // Friday, from a Monday to the Wednesday nine days later is one whole week plus Monday to
    // Wednesday: 3 * 1 + 2 = 5.
    const int n = TCalendarUtils::GetNumberOfDaysOfWeek(ADays);
    const int p = TCalendarUtils::GetDayOfWeek(AFirst), q = TCalendarUtils::GetDayOfWeek(ALast);
    if (p < q)
        return n * AWeeks + TCalendarUtils::GetNumberOfDaysOfWeek(ADays, p, q);
    // Whole weeks only, so the last date itself is the one still to be added.
    if (p == q)
        return n * AWeeks + 1;
    // The range from q to p is the part not covered, except for its two ends, which are both due
    // dates and are added back. Friday to the following Monday in the same set gives 3 - 3 + 2 =
    // 2.
    return n * AWeeks + n - TCalendarUtils::GetNumberOfDaysOfWeek(ADays, q, p) + 2;
}

}  // namespace

// A step of an expansion asks for the calendar many times; finding it goes through the calendar manager and the
// calendar's row, so a public call resolves it once.
TRecurrencePatternBase::TCallScope::TCallScope(const TRecurrencePatternBase& APattern) : FPattern(APattern)
{
    // An outer call or a hold has already resolved the calendar; this scope then stays without
    // ownership, so its end does not take the calendar away from the outer one.
    if (FPattern.FCallCalendarKnown)
        return;
    try {
        // The flag is set only after the lookup has succeeded. A lookup that returns null counts
        // as resolved too, and FirstDueDateFrom then answers with the null date.
        FPattern.FCallCalendar = TRecurrenceInfo::GetRecurrenceByCalendarArithmetic(FPattern.FRecurrenceInfo);
        FPattern.FCallCalendarKnown = true;
        FOwner = true;
    } catch (const std::exception&) {
    }
}

TRecurrencePatternBase::TCallScope::~TCallScope()
{
    // Clearing the flag is enough, because ByCalendar() does not read the stored pointer without
    // it.
    if (FOwner)
        FPattern.FCallCalendarKnown = false;
}

TRecurrencePatternBase::THold::THold(const TRecurrencePatternBase& APattern) : FPattern(APattern), FCalendar(APattern)
{
    // Nothing is held when the calendar could not be resolved: each call then turns the failure into its "no answer".
    if (FPattern.FHeld || !FPattern.FCallCalendarKnown)
        return;
    // FCalendar is constructed before this body runs, so the first due date is already computed
    // with the shared calendar. The value is stored before FHeld is set, since
    // SeriesFirstDueDate() reads it as soon as the flag is true. A null date is held as well.
    FPattern.FHeldFirstDueDate = FPattern.FirstDueDateFrom(FPattern.FRecurrenceInfo->RecurrenceStartDate());
    FPattern.FHeld = true;
    FOwnsHold = true;
}

TRecurrencePatternBase::THold::~THold()
{
    if (FOwnsHold)
        FPattern.FHeld = false;
}

TDateTime TRecurrencePatternBase::SeriesFirstDueDate() const
{
    return FHeld ? FHeldFirstDueDate : FirstDueDateFrom(FRecurrenceInfo->RecurrenceStartDate());
}

const TCalendarArithmetic* TRecurrencePatternBase::ByCalendar() const
{
    // Outside a scope the lookup is done again on each call and may throw, so callers within the
    // engine run it inside their try blocks.
    return FCallCalendarKnown ? FCallCalendar : TRecurrenceInfo::GetRecurrenceByCalendarArithmetic(FRecurrenceInfo);
}

// A frequency of zero or less counts as 1, which keeps the divisions and Mod() in the patterns
// from dividing by zero.
int TRecurrencePatternBase::Frequency() const { return std::max(1, FRecurrenceInfo->RecurrenceFrequency()); }

TDateTime TRecurrencePatternBase::GetMaxSupportedDate() const
{
    // Needs a calendar. FirstDueDateFrom checks for one before it asks for the range, and the
    // queries go on only once they have a first due date.
    return TDateUtils::DateOf(ByCalendar()->SupportsMaxDate());
}

TDateTime TRecurrencePatternBase::GetMinSupportedDate() const
{
    return TDateUtils::DateOf(ByCalendar()->SupportsMinDate());
}

TDateTime TRecurrencePatternBase::AdjustStartDate(TDateTime ADate) const
{
    const TDateTime min = GetMinSupportedDate();
    const TDateTime max = GetMaxSupportedDate();
    // Walks day by day, which stays short for a set of weekdays: a set that is not empty has a
    // match within seven days. Without the content check in FirstDueDateFrom, an empty set would
    // be walked up to the last supported date.
    for (TDateTime x = TDateUtils::DateOf(ADate); x <= max; x += 1)
        if (x >= min && MatchesDayKind(x))
            return x;
    return TDateUtils::NullDateTime;
}

TDateTime TRecurrencePatternBase::FirstDueDateFrom(TDateTime AStartDate) const
{
    try {
        // The calendar is tested first because the supported range below comes from it. The
        // content test also keeps empty day sets away from the steps that divide by the number of
        // days in the set.
        if (!ByCalendar() || !HasPatternContent())
            return TDateUtils::NullDateTime;
        // A start before the supported range is moved up to its first day, so such a series is
        // counted from there.
        const TDateTime result = AdjustStartDate(std::max(TDateUtils::DateOf(AStartDate), GetMinSupportedDate()));
        return TDBUtils::IsNullDate(result) || result > GetMaxSupportedDate() ? TDateUtils::NullDateTime : result;
    } catch (const std::exception&) {
        return TDateUtils::NullDateTime;
    }
}

TDateTime TRecurrencePatternBase::LastAllowedDay() const
{
    TDateTime last = GetMaxSupportedDate();
    // The end date bounds the series for each range type other than rrtNoEndDate, including one
    // that was given as a number of occurrences.
    if (FRecurrenceInfo->RecurrenceRangeType() != rrtNoEndDate)
        last = std::min(last, TDateUtils::DateOf(FRecurrenceInfo->RecurrenceEndDate()));
    return last;
}

TDateTime TRecurrencePatternBase::KeepInSeries(TDateTime ADueDate) const
{
    if (TDBUtils::IsNullDate(ADueDate) || ADueDate < GetMinSupportedDate() || ADueDate > LastAllowedDay())
        return TDateUtils::NullDateTime;
    return ADueDate;
}

long long TRecurrencePatternBase::BeginOf(TDateTime ADueDate) const
{
    // Only the time part of BeginTime is used. Due day 45000 with a begin at 09:00 gives 45000.375
    // days, or 3888032400000 milliseconds.
    return Milliseconds(TDateUtils::DateOf(ADueDate) + TDateUtils::TimeOf(FRecurrenceInfo->BeginTime()));
}

long long TRecurrencePatternBase::EndOf(TDateTime ADueDate) const
{
    // The minimum of one minute puts the end strictly after the begin, so an occurrence without a
    // duration can still be the current one.
    const qint64 minutes = std::max<qint64>(FRecurrenceInfo->DurationMinutes(), 1);
    return BeginOf(ADueDate) + minutes * 60000;
}

TDateTime TRecurrencePatternBase::LastDueDateOnOrBefore(TDateTime ADay, TDateTime AFirstDueDate) const
{
    // ADay must be a whole day. The pattern steps accept only dates after the first due date, so
    // an earlier day and the first due date itself are settled before they are called.
    if (ADay < AFirstDueDate)
        return TDateUtils::NullDateTime;
    // If the forward search lands on ADay, that day is due; otherwise the last due date lies
    // strictly before it.
    if (ADay == AFirstDueDate || GetFirstDueDateOnOrAfter(ADay, AFirstDueDate) == ADay)
        return ADay;
    return GetLastDueDateBefore(ADay, AFirstDueDate);
}

TDateTime TRecurrencePatternBase::GetAdjustedRecurrenceStartDate(TDateTime AStartDate) const
{
    const TCallScope scope(*this);
    return FirstDueDateFrom(AStartDate);
}

TDateTime TRecurrencePatternBase::NextOrCurrent(TDateTime AFromDateTime, bool AExcludeCurrent) const
{
    const TCallScope scope(*this);
    const TDateTime first = SeriesFirstDueDate();
    if (TDBUtils::IsNullDate(first))
        return TDateUtils::NullDateTime;
    try {
        const long long moment = Linear(AFromDateTime);
        // An occurrence that begins exactly at the moment is not a next one, and one that ends
        // exactly at the moment is no longer current.
        auto counts = [&](TDateTime ADueDate) {
            return moment < (AExcludeCurrent ? BeginOf(ADueDate) : EndOf(ADueDate));
        };
        // The first due date is tested on its own, because the searches below may start only on
        // the day after it.
        if (counts(first))
            return KeepInSeries(first);
        const TDateTime day = TDateUtils::DateOf(AFromDateTime);
        if (AExcludeCurrent) {
            // All occurrences begin at the same time of day, so the moment's own day can hold the
            // answer only while that time is still ahead. With a begin at 09:00, Wednesday 08:00
            // searches from Wednesday, and Wednesday 09:00 from Thursday.
            const TDateTime from = day <= first ? first + 1 : (counts(day) ? day : day + 1);
            return KeepInSeries(GetFirstDueDateOnOrAfter(from, first));
        }
        // The earliest due date whose occurrence has not ended. An occurrence can reach back from the moment by
        // its begin time and duration; the due dates that far back are searched by halving, because whether the
        // first due date on or after a day still runs only turns from no to yes as the day moves on.
        auto runs = [&](TDateTime AFrom) {
            // No due date at all counts as yes, which keeps the change from no to yes a single
            // one.
            const TDateTime due = GetFirstDueDateOnOrAfter(AFrom, first);
            return TDBUtils::IsNullDate(due) || counts(due);
        };
        // The distance from midnight of a due day to the end of its occurrence: a begin at 22:00
        // and 180 minutes reach 25 hours.
        const long long reach = EndOf(0);
        // A due date on this day or earlier has ended, so nothing that still runs is missed. At
        // noon of day 10 with a reach of 25 hours, 10.5 - 1.04 rounds down to 9: day 9 ended at
        // 01:00 on day 10, while day 10 runs into day 11.
        TDateTime low = std::max(first + 1, TDateTime(std::floor(double(moment - reach) / double(MSecsPerDay))));
        // A due date on the day after the moment has not begun yet, so the answer at this upper
        // bound is yes.
        TDateTime high = std::max(low, day + 1);
        if (!runs(low)) {
            // Throughout the loop the answer is no at low and yes at high; once they are
            // neighbours, high is the earliest day with yes. Rounding down keeps mid a whole day
            // strictly between them.
            while (high - low > 1) {
                const TDateTime mid = std::floor((low + high) / 2);
                (runs(mid) ? high : low) = mid;
            }
            low = high;
        }
        return KeepInSeries(GetFirstDueDateOnOrAfter(low, first));
    } catch (const std::exception&) {
        return TDateUtils::NullDateTime;
    }
}

TDateTime TRecurrencePatternBase::GetNextDueDate(TDateTime AFromDateTime) const
{
    return NextOrCurrent(AFromDateTime, true);
}

TDateTime TRecurrencePatternBase::GetNextDueDate() const { return GetNextDueDate(Now()); }

TDateTime TRecurrencePatternBase::GetThisOrNextDueDate(TDateTime AFromDateTime) const
{
    return NextOrCurrent(AFromDateTime, false);
}

TDateTime TRecurrencePatternBase::GetThisOrNextDueDate() const { return GetThisOrNextDueDate(Now()); }

bool TRecurrencePatternBase::HasNextDueDate(TDateTime AFromDateTime) const
{
    return !TDBUtils::IsNullDate(GetNextDueDate(AFromDateTime));
}

bool TRecurrencePatternBase::HasNextDueDate() const { return HasNextDueDate(Now()); }

bool TRecurrencePatternBase::HasThisOrNextDueDate(TDateTime AFromDateTime) const
{
    return !TDBUtils::IsNullDate(GetThisOrNextDueDate(AFromDateTime));
}

bool TRecurrencePatternBase::HasThisOrNextDueDate() const { return HasThisOrNextDueDate(Now()); }

// The whole day of the moment is left out, whatever its time: in a daily series, Wednesday 18:00
// gives Tuesday even if Wednesday's occurrence is already over.
TDateTime TRecurrencePatternBase::GetPrevDueDate(TDateTime AFromDateTime) const
{
    const TCallScope scope(*this);
    const TDateTime first = SeriesFirstDueDate();
    if (TDBUtils::IsNullDate(first))
        return TDateUtils::NullDateTime;
    try {
        // Past the end of the series the previous due date is its last one.
        return KeepInSeries(
            LastDueDateOnOrBefore(std::min(TDateUtils::DateOf(AFromDateTime) - 1, LastAllowedDay()), first));
    } catch (const std::exception&) {
        return TDateUtils::NullDateTime;
    }
}

TDateTime TRecurrencePatternBase::GetPrevDueDate() const { return GetPrevDueDate(Now()); }

bool TRecurrencePatternBase::IsADueDate(TDateTime ADate) const
{
    const TCallScope scope(*this);
    const TDateTime first = SeriesFirstDueDate();
    if (TDBUtils::IsNullDate(first))
        return false;
    try {
        const TDateTime day = TDateUtils::DateOf(ADate);
        if (day < first)
            return false;
        // A day is due exactly when the search from it does not move on to a later one;
        // KeepInSeries then drops days after the end of the series.
        const TDateTime due = day == first ? first : GetFirstDueDateOnOrAfter(day, first);
        return KeepInSeries(due) == day;
    } catch (const std::exception&) {
        return false;
    }
}

int TRecurrencePatternBase::GetRecurrenceTimesBetweenDates(TDateTime AStartDate, TDateTime AEndDate) const
{
    const TCallScope scope(*this);
    // The first due date comes from AStartDate and not from the held series start, so the cycle is
    // counted anew. Every 2 days from the 1st to the 6th finds the 5th as the last, and 4 / 2 + 1
    // = 3.
    const TDateTime first = FirstDueDateFrom(AStartDate);
    if (TDBUtils::IsNullDate(first))
        return 0;
    try {
        // Up to the last due date on or before the end date, so an end date between two due dates counts right.
        const TDateTime last =
            LastDueDateOnOrBefore(std::min(TDateUtils::DateOf(AEndDate), GetMaxSupportedDate()), first);
        if (TDBUtils::IsNullDate(last))
            return 0;
        return GetOccurrenceCountUntil(first, last);
    } catch (const std::exception&) {
        return 0;
    }
}

TDateTime TRecurrencePatternBase::GetRecurrenceEndDateAfterTimes(TDateTime AStartDate, int ARecurrenceTimes) const
{
    const TCallScope scope(*this);
    const TDateTime first = FirstDueDateFrom(AStartDate);
    if (TDBUtils::IsNullDate(first))
        return TDateUtils::NullDateTime;
    try {
        // A count below 1 is treated as 1 and gives the first due date itself.
        const TDateTime result = GetDateOfOccurrence(std::max(ARecurrenceTimes, 1), first);
        if (TDBUtils::IsNullDate(result))
            return TDateUtils::NullDateTime;
        return std::min(result, GetMaxSupportedDate());
    } catch (const std::exception&) {
        return TDateUtils::NullDateTime;
    }
}

// Daily ---------------------------------------------------------------------------------------------------------

TDaysOfWeek TDailyRecurrence::DaySet() const
{
    switch (FRecurrenceInfo->DailyPattern()) {
    case rdpEveryWorkday: return FRecurrenceInfo->Workdays();
    // Weekend days are whatever is not a workday. If all seven days are workdays, the set is
    // empty, HasPatternContent() fails and the series has no due dates.
    case rdpEveryWorkend: return TCalendarUtils::GetOtherDaysOfWeek(FRecurrenceInfo->Workdays());
    default: return TDaysOfWeek::All();
    }
}

bool TDailyRecurrence::MatchesDayKind(TDateTime ADate) const { return TCalendarUtils::DayOfWeekIs(ADate, DaySet()); }

bool TDailyRecurrence::HasPatternContent() const { return !DaySet().IsEmpty(); }

TDateTime TDailyRecurrence::GetFirstDueDateOnOrAfter(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = TDateUtils::DateOf(ADate);
    if (FRecurrenceInfo->DailyPattern() == rdpEveryDay) {
        const int n = Frequency();
        // With every 3 days and x seven days after the first due date, the rest is 1, and two more
        // days lead to day 9.
        const int rest = Mod(WholeDays(AFirstDueDate, x), n);
        return rest == 0 ? x : x + (n - rest);
    }
    return TCalendarUtils::DayOfWeekIs(x, DaySet()) ? x : TCalendarUtils::GetNextDayOfWeek(x, DaySet());
}

TDateTime TDailyRecurrence::GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = TDateUtils::DateOf(ADate);
    if (FRecurrenceInfo->DailyPattern() == rdpEveryDay)
        return GetFirstDueDateOnOrAfter(x, AFirstDueDate) - Frequency();
    return TCalendarUtils::DayOfWeekIs(x - 1, DaySet()) ? x - 1 : TCalendarUtils::GetPrevDayOfWeek(x - 1, DaySet());
}

int TDailyRecurrence::GetOccurrenceCountUntil(TDateTime AFirstDueDate, TDateTime ALastDueDate) const
{
    const long long days = WholeDays(AFirstDueDate, ALastDueDate);
    if (FRecurrenceInfo->DailyPattern() == rdpEveryDay)
        return int(days / Frequency() + 1);
    // Monday to Friday, from a Monday to the Wednesday nine days later: one whole week gives 5,
    // Monday to Wednesday 3 more, together 8.
    return DaySetOccurrences(DaySet(), int(days / 7), AFirstDueDate, ALastDueDate);
}

TDateTime TDailyRecurrence::GetDateOfOccurrence(int ARecurrenceTimes, TDateTime AFirstDueDate) const
{
    const long long k = ARecurrenceTimes - 1;
    // The product is formed in double, so a large count times a large frequency does not overflow
    // an integer; the caller cuts the result down to the supported range.
    if (FRecurrenceInfo->DailyPattern() == rdpEveryDay)
        return AFirstDueDate + double(Frequency()) * double(k);
    const TDaysOfWeek set = DaySet();
    const int n = TCalendarUtils::GetNumberOfDaysOfWeek(set);
    // Whole weeks are jumped and fewer than n steps are left. The 12th workday from a Monday, with
    // five in the week, has k = 11: two weeks and one step, a Tuesday.
    TDateTime d = AFirstDueDate + double(k / n) * 7;
    for (long long step = 0; step < k % n; ++step)
        d = TCalendarUtils::GetNextDayOfWeek(d, set);
    return d;
}

// Weekly --------------------------------------------------------------------------------------------------------

int TWeeklyRecurrence::WeekStartDay() const
{
    const int f = FRecurrenceInfo->FirstDayOfWeek();
    // A value outside 1 to 7 falls back to 1, so the weekday arithmetic below stays in range.
    return f >= 1 && f <= 7 ? f : 1;
}

TDateTime TWeeklyRecurrence::WeekStartOf(TDateTime ADate) const
{
    // Mod keeps the step back between 0 and 6 days: with weeks starting on day 7, weekday 3 gives
    // Mod(-4, 7) = 3 days back.
    return ADate - Mod(TCalendarUtils::GetDayOfWeek(ADate) - WeekStartDay(), 7);
}

bool TWeeklyRecurrence::MatchesDayKind(TDateTime ADate) const
{
    // The week number plays no part here, because the first due date itself decides which weeks
    // are active.
    return TCalendarUtils::DayOfWeekIs(ADate, FRecurrenceInfo->WeeklyPattern());
}

bool TWeeklyRecurrence::HasPatternContent() const { return !FRecurrenceInfo->WeeklyPattern().IsEmpty(); }

TDateTime TWeeklyRecurrence::AlignToActiveWeek(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const int n = Frequency();
    TDateTime a =
        TCalendarUtils::GetSpecialDayOfWeek(TCalendarUtils::GetDayOfWeek(AFirstDueDate), WeekStartDay(), ADate);
    // Both dates share a weekday, so dividing by 7 is exact. With every 3 weeks and a date four
    // weeks on, the rest is 1, and two weeks are added to reach week 6.
    const int rest = Mod(WholeDays(AFirstDueDate, a) / 7, n);
    if (rest != 0)
        a += 7.0 * (n - rest);
    return a;
}

TDateTime TWeeklyRecurrence::GetFirstDueDateOnOrAfter(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = TDateUtils::DateOf(ADate);
    const TDaysOfWeek days = FRecurrenceInfo->WeeklyPattern();
    const int first = WeekStartDay();
    TDateTime a = AlignToActiveWeek(x, AFirstDueDate);
    // The aligned week or, when its days are all before x, the next active one holds the answer. The days are
    // whole, so the week's i-th day falls on the weekday i after its first.
    for (int week = 0; week < 2; ++week, a += 7.0 * Frequency()) {
        // Days are tried in the order of the user's week, and the weekday number wraps: with weeks
        // starting on day 7, i = 1 gives (7 - 1 + 1) % 7 + 1 = 1. The second pass succeeds for a
        // set that is not empty, as that week lies wholly after x.
        const TDateTime start = WeekStartOf(a);
        for (int i = 0; i < 7; ++i)
            if (start + i >= x && days.Contains((first - 1 + i) % 7 + 1))
                return start + i;
    }
    return TDateUtils::NullDateTime;
}

TDateTime TWeeklyRecurrence::GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const
{
    const TDateTime x = TDateUtils::DateOf(ADate);
    const TDaysOfWeek days = FRecurrenceInfo->WeeklyPattern();
    // The aligned week may lie after x; the one N weeks back then holds the answer.
    const int first = WeekStartDay();
    TDateTime a = AlignToActiveWeek(x, AFirstDueDate);
    // Weeks before the first due date's own week are not visited. Within that week the days are
    // tried backwards and x lies after the first due date, so the search meets it before any
    // earlier weekday of the set.
    for (int week = 0; week < 2 && a >= AFirstDueDate; ++week, a -= 7.0 * Frequency()) {
        const TDateTime start = WeekStartOf(a);
        for (int i = 6; i >= 0; --i)
            if (start + i < x && days.Contains((first - 1 + i) % 7 + 1))
                return start + i;
    }
    return TDateUtils::NullDateTime;
}

int TWeeklyRecurrence::GetOccurrenceCountUntil(TDateTime AFirstDueDate, TDateTime ALastDueDate) const
{
    // Dividing by the frequency drops the idle weeks. Every 2 weeks on Monday and Wednesday, from
    // a Wednesday to the Monday 12 days later: 12 / 7 / 2 = 0 cycles, and the part week gives 2 -
    // 2 + 2 = 2.
    const int weeks = int(WholeDays(AFirstDueDate, ALastDueDate) / 7 / Frequency());
    return DaySetOccurrences(FRecurrenceInfo->WeeklyPattern(), weeks, AFirstDueDate, ALastDueDate);
}

TDateTime TWeeklyRecurrence::GetDateOfOccurrence(int ARecurrenceTimes, TDateTime AFirstDueDate) const
{
    const int n = TCalendarUtils::GetNumberOfDaysOfWeek(FRecurrenceInfo->WeeklyPattern());
    const long long k = ARecurrenceTimes - 1;
    // A full cycle brings n due dates and ends on the same weekday. Every 2 weeks on Monday and
    // Wednesday, the 4th from a Monday has k = 3: 14 days, then one step to Wednesday, day 16. The
    // steps use the forward search, so idle weeks are skipped.
    TDateTime d = AFirstDueDate + 7.0 * Frequency() * double(k / n);
    for (long long step = 0; step < k % n; ++step)
        d = GetFirstDueDateOnOrAfter(d + 1, AFirstDueDate);
    return d;
}

namespace TRecurrencePatternFactory {

std::unique_ptr<TRecurrencePatternBase> CreateRecurrencePattern(const IRecurrenceInfo* ARecurrenceInfo)
{
    // Callers must be ready for a null result, both for a missing description and for a pattern
    // kind without an engine.
    if (!ARecurrenceInfo)
        return nullptr;
    switch (ARecurrenceInfo->RecurrencePattern()) {
    case rpDaily: return std::make_unique<TDailyRecurrence>(ARecurrenceInfo);
    case rpWeekly: return std::make_unique<TWeeklyRecurrence>(ARecurrenceInfo);
    case rpMonthly: return std::make_unique<TMonthlyRecurrence>(ARecurrenceInfo);
    case rpAnnually: return std::make_unique<TAnnuallyRecurrence>(ARecurrenceInfo);
    case rpRegular: return std::make_unique<TRegularRecurrence>(ARecurrenceInfo);
    default: return nullptr;
    }
}

}  // namespace TRecurrencePatternFactory
