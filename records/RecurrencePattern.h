#pragma once
// The pattern engine turns a recurrence description into due dates: the next one after a moment, the one current or
// next, the previous one, whether a date is one, the first, the count between two dates and the date of the N-th.
// TRecurrencePatternBase holds the common algorithm; each pattern supplies its calendar steps by arithmetic on its
// cycle (days, weeks, periods), never by walking the occurrences one by one.
//
// A due date is a date without time of day; the occurrence on due date D begins at D + BeginTime and lasts
// DurationMinutes, at least one minute. No operation raises: what has no answer is the null date (or 0).
// The description is read afresh on every call and is not owned; it must outlive the pattern. The calendar it names
// is resolved once per call (once per hold, see THold); one pattern serves one thread at a time.

#include "RecurrenceInfo.h"

#include <memory>

class TRecurrencePatternBase {
public:
    explicit TRecurrencePatternBase(const IRecurrenceInfo* ARecurrenceInfo) : FRecurrenceInfo(ARecurrenceInfo) {}
    virtual ~TRecurrencePatternBase() = default;
    TRecurrencePatternBase(const TRecurrencePatternBase&) = delete;
    TRecurrencePatternBase& operator=(const TRecurrencePatternBase&) = delete;

    const IRecurrenceInfo* RecurrenceInfo() const { return FRecurrenceInfo; }

private:
    // Resolves the description's calendar for the length of a public call or a hold (nested ones share it). A
    // failure to resolve leaves it to the call's own steps, which turn it into their "no answer".
    class TCallScope {
    public:
        explicit TCallScope(const TRecurrencePatternBase& APattern);
        ~TCallScope();
        TCallScope(const TCallScope&) = delete;
        TCallScope& operator=(const TCallScope&) = delete;

    private:
        const TRecurrencePatternBase& FPattern;
        bool FOwner = false;
    };

public:
    // While a hold lives, every call shares one resolved calendar and one first due date, so walking a series costs
    // only the pattern's steps. Only for a description that does not change meanwhile (a detached copy).
    class THold {
    public:
        explicit THold(const TRecurrencePatternBase& APattern);
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        const TRecurrencePatternBase& FPattern;
        // Released after the hold itself.
        const TCallScope FCalendar;
        bool FOwnsHold = false;
    };

    // The first due date on or after the date, or the null date.
    TDateTime GetAdjustedRecurrenceStartDate(TDateTime AStartDate) const;
    // The due date of the first occurrence that begins after the moment (from now without argument).
    TDateTime GetNextDueDate(TDateTime AFromDateTime) const;
    TDateTime GetNextDueDate() const;
    // The due date of the first occurrence that has not ended at the moment, also one that began on an earlier day
    // and still runs.
    TDateTime GetThisOrNextDueDate(TDateTime AFromDateTime) const;
    TDateTime GetThisOrNextDueDate() const;
    bool HasNextDueDate(TDateTime AFromDateTime) const;
    bool HasNextDueDate() const;
    bool HasThisOrNextDueDate(TDateTime AFromDateTime) const;
    bool HasThisOrNextDueDate() const;
    // The last due date before the day of the moment; after the end of a bounded series its last due date.
    TDateTime GetPrevDueDate(TDateTime AFromDateTime) const;
    TDateTime GetPrevDueDate() const;
    // The date (its date part) is one of the series' due dates.
    bool IsADueDate(TDateTime ADate) const;
    // The number of due dates from AStartDate to AEndDate, both included, of the series as if it began at
    // AStartDate; the description's own end is not consulted.
    int GetRecurrenceTimesBetweenDates(TDateTime AStartDate, TDateTime AEndDate) const;
    // The date of the last of ARecurrenceTimes occurrences from AStartDate (the end date the editor stores for a
    // series that ends after N occurrences); the last supported date when the series would run past it.
    TDateTime GetRecurrenceEndDateAfterTimes(TDateTime AStartDate, int ARecurrenceTimes) const;

protected:
    // The calendar the series counts in (none when the description names no calendar).
    const TCalendarArithmetic* ByCalendar() const;

    virtual TDateTime GetMaxSupportedDate() const;
    virtual TDateTime GetMinSupportedDate() const;
    // ADate is after AFirstDueDate for both.
    virtual TDateTime GetFirstDueDateOnOrAfter(TDateTime ADate, TDateTime AFirstDueDate) const = 0;
    virtual TDateTime GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const = 0;
    // Both dates are due dates.
    virtual int GetOccurrenceCountUntil(TDateTime AFirstDueDate, TDateTime ALastDueDate) const = 0;
    virtual TDateTime GetDateOfOccurrence(int ARecurrenceTimes, TDateTime AFirstDueDate) const = 0;
    // Whether a date can be a first due date.
    virtual bool MatchesDayKind(TDateTime ADate) const = 0;
    virtual TDateTime AdjustStartDate(TDateTime ADate) const;
    // The description has what the pattern needs (a weekday, a workday, a calendar).
    virtual bool HasPatternContent() const = 0;

    int Frequency() const;

    const IRecurrenceInfo* FRecurrenceInfo;

private:
    TDateTime FirstDueDateFrom(TDateTime AStartDate) const;
    // The first due date of the series from its start date (held during a hold).
    TDateTime SeriesFirstDueDate() const;
    // The null date for a due date after the end of a bounded series or outside the supported range.
    TDateTime KeepInSeries(TDateTime ADueDate) const;
    // The last day a due date may fall on.
    TDateTime LastAllowedDay() const;
    // Moments in whole milliseconds.
    long long BeginOf(TDateTime ADueDate) const;
    long long EndOf(TDateTime ADueDate) const;
    TDateTime LastDueDateOnOrBefore(TDateTime ADay, TDateTime AFirstDueDate) const;
    TDateTime NextOrCurrent(TDateTime AFromDateTime, bool AExcludeCurrent) const;

    mutable const TCalendarArithmetic* FCallCalendar = nullptr;
    mutable bool FCallCalendarKnown = false;
    mutable bool FHeld = false;
    mutable TDateTime FHeldFirstDueDate = 0;
};

// Every N days, every workday or every weekend day.
class TDailyRecurrence : public TRecurrencePatternBase {
public:
    using TRecurrencePatternBase::TRecurrencePatternBase;

protected:
    TDateTime GetFirstDueDateOnOrAfter(TDateTime ADate, TDateTime AFirstDueDate) const override;
    TDateTime GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const override;
    int GetOccurrenceCountUntil(TDateTime AFirstDueDate, TDateTime ALastDueDate) const override;
    TDateTime GetDateOfOccurrence(int ARecurrenceTimes, TDateTime AFirstDueDate) const override;
    bool MatchesDayKind(TDateTime ADate) const override;
    bool HasPatternContent() const override;

private:
    // The days of a workday or weekend-day series; every day for rdpEveryDay.
    TDaysOfWeek DaySet() const;
};

// The weekdays of WeeklyPattern in every N-th week, weeks beginning on FirstDayOfWeek and counted from the first
// due date's week.
class TWeeklyRecurrence : public TRecurrencePatternBase {
public:
    using TRecurrencePatternBase::TRecurrencePatternBase;

protected:
    TDateTime GetFirstDueDateOnOrAfter(TDateTime ADate, TDateTime AFirstDueDate) const override;
    TDateTime GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const override;
    int GetOccurrenceCountUntil(TDateTime AFirstDueDate, TDateTime ALastDueDate) const override;
    TDateTime GetDateOfOccurrence(int ARecurrenceTimes, TDateTime AFirstDueDate) const override;
    bool MatchesDayKind(TDateTime ADate) const override;
    bool HasPatternContent() const override;

private:
    int WeekStartDay() const;
    // The date with the first due date's weekday in the active week that holds ADate, or the next active week.
    TDateTime AlignToActiveWeek(TDateTime ADate, TDateTime AFirstDueDate) const;
    TDateTime WeekStartOf(TDateTime ADate) const;
};

namespace TRecurrencePatternFactory {
// The engine of the description's pattern; none for a once-only recurrence. The caller owns it.
std::unique_ptr<TRecurrencePatternBase> CreateRecurrencePattern(const IRecurrenceInfo* ARecurrenceInfo);
}  // namespace TRecurrencePatternFactory
