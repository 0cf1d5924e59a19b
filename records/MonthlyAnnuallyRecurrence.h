#pragma once
// The patterns that count in months and years of the description's calendar, so that a lunar series repeats in
// lunar months (leap months included) and years: every N months, every N years, and every N years on a festival
// shifted by a fixed number of days. The monthly and annual ones place the occurrence inside a period by the
// sub-pattern, at the position the first due date holds in its month.

#include "RecurrencePattern.h"

class TMonthlyAnnuallyRecurrenceBase : public TRecurrencePatternBase {
public:
    using TRecurrencePatternBase::TRecurrencePatternBase;

protected:
    virtual int GetSubPattern() const = 0;
    virtual TDateTime IncPeriods(TDateTime ADate, int ANumber) const = 0;
    virtual int PeriodsBetween(TDateTime ANow, TDateTime AThen) const = 0;
    // The date that stands for the period in which the occurrence is placed.
    virtual TDateTime GetPeriodAnchor(TDateTime APeriodDate, TDateTime AFirstDueDate) const = 0;

    TDateTime GetFirstDueDateOnOrAfter(TDateTime ADate, TDateTime AFirstDueDate) const override;
    TDateTime GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const override;
    int GetOccurrenceCountUntil(TDateTime AFirstDueDate, TDateTime ALastDueDate) const override;
    TDateTime GetDateOfOccurrence(int ARecurrenceTimes, TDateTime AFirstDueDate) const override;
    bool MatchesDayKind(TDateTime ADate) const override;
    bool HasPatternContent() const override;

    const TCalendarArithmetic* Calendar() const { return FRecurrenceInfo->CalendarArithmetic(); }
    // The occurrence in the month of AAnchor, placed as AFirstDueDate is placed in its month.
    TDateTime Occurrence(TDateTime AAnchor, TDateTime AFirstDueDate) const;

private:
    // The anchor of the active period that holds ADate, or of the next active one.
    TDateTime AlignedPeriod(TDateTime ADate, TDateTime AFirstDueDate) const;
};

class TMonthlyRecurrence : public TMonthlyAnnuallyRecurrenceBase {
public:
    using TMonthlyAnnuallyRecurrenceBase::TMonthlyAnnuallyRecurrenceBase;

protected:
    int GetSubPattern() const override;
    TDateTime IncPeriods(TDateTime ADate, int ANumber) const override;
    int PeriodsBetween(TDateTime ANow, TDateTime AThen) const override;
    TDateTime GetPeriodAnchor(TDateTime APeriodDate, TDateTime AFirstDueDate) const override;
};

class TAnnuallyRecurrence : public TMonthlyAnnuallyRecurrenceBase {
public:
    using TMonthlyAnnuallyRecurrenceBase::TMonthlyAnnuallyRecurrenceBase;

protected:
    int GetSubPattern() const override;
    TDateTime IncPeriods(TDateTime ADate, int ANumber) const override;
    int PeriodsBetween(TDateTime ANow, TDateTime AThen) const override;
    // Day 1 of the first due date's month in the period's year (a leap month the year lacks becomes its regular
    // month).
    TDateTime GetPeriodAnchor(TDateTime APeriodDate, TDateTime AFirstDueDate) const override;
};

// Every N years on a festival, shifted by the days the start date lies from the festival in its own year; a shift
// that would leave the festival's year stops at its first or last day. A festival with Gregorian dates (Easter,
// the solar terms) counts Gregorian years whatever calendar the description names.
class TRegularRecurrence : public TRecurrencePatternBase {
public:
    using TRecurrencePatternBase::TRecurrencePatternBase;

protected:
    TDateTime GetMaxSupportedDate() const override;
    TDateTime GetMinSupportedDate() const override;
    TDateTime GetFirstDueDateOnOrAfter(TDateTime ADate, TDateTime AFirstDueDate) const override;
    TDateTime GetLastDueDateBefore(TDateTime ADate, TDateTime AFirstDueDate) const override;
    int GetOccurrenceCountUntil(TDateTime AFirstDueDate, TDateTime ALastDueDate) const override;
    TDateTime GetDateOfOccurrence(int ARecurrenceTimes, TDateTime AFirstDueDate) const override;
    bool MatchesDayKind(TDateTime ADate) const override;
    bool HasPatternContent() const override;

private:
    // The occurrence in the (festival's) year of ADate.
    TDateTime OccurrenceInYearOf(TDateTime ADate) const;
    TDateTime AlignedYear(TDateTime ADate, TDateTime AFirstDueDate) const;
};
