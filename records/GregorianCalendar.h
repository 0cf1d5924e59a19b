#pragma once
// The ordinary Gregorian calendar as a calendar arithmetic, supported from 0100-01-01 to 9999-12-31. Its one
// festival is Easter Sunday (identifier 1, years 1900-2099). The factory makes instances for their creators;
// Sole() is the process-wide one for code that needs Gregorian arithmetic without a calendar record.

#include "CalendarArithmetic.h"

class TGregorianCalendar : public TCalendarArithmetic {
public:
    static constexpr int EasterFestivalIdentifier = 1;

    // The process-wide instance, created on first use when ACreate is set (any thread may ask); else it or none.
    static TGregorianCalendar* Sole(bool ACreate = true);

    using TCalendarArithmetic::FestivalDayOfYear;
    using TCalendarArithmetic::FestivalSupportsMaxDate;
    using TCalendarArithmetic::FestivalSupportsMinDate;
    using TCalendarArithmetic::FromGregorian;
    using TCalendarArithmetic::GetDayName;
    using TCalendarArithmetic::GetLongDateName;
    using TCalendarArithmetic::GetMonthName;
    using TCalendarArithmetic::GetShortDateName;
    using TCalendarArithmetic::SupportsMaxDate;
    using TCalendarArithmetic::SupportsMinDate;
    using TCalendarArithmetic::ToGregorian;

    QUuid GetCalendarGUID() const override;
    QString GetCalendarName() const override;
    bool IsGregorianCalendar() const override;
    void SupportsMinDate(int& AYear, int& AMonth, int& ADay) const override;
    void SupportsMaxDate(int& AYear, int& AMonth, int& ADay) const override;
    int MonthCountExcludeLeapMonth() const override;
    int MaxDaysPerMonth() const override;
    int MaxDaysOfMonth(int AMonth) const override;
    QList<int> GetFestivalIdentifiers() const override;
    bool IsGregorianFestival(int AFestivalIdentifier) const override;
    QString GetFestivalName(int AFestivalIdentifier) const override;
    void FestivalSupportsMinDate(int AFestivalIdentifier, int& AYear, int& AMonth, int& ADay) const override;
    void FestivalSupportsMaxDate(int AFestivalIdentifier, int& AYear, int& AMonth, int& ADay) const override;
    bool FestivalDayOfYear(int AYear, int AFestivalIdentifier, int& AMonth, int& ADay) const override;
    int MonthsOfYear(int AYear) const override;
    int DaysOfMonth(int AYear, int AMonth) const override;
    int MonthOfYearFromMonthIndex(int AYear, TMonthIndex AMonthIndex) const override;
    TMonthIndex MonthIndexOfYearFromMonth(int AYear, int AMonth) const override;
    bool ContainsMonth(int AYear, int AMonth) const override;
    void ToGregorian(int AYear, int AMonth, int ADay, int& AGregorianYear, int& AGregorianMonth,
                     int& AGregorianDay) const override;
    void FromGregorian(int AGregorianYear, int AGregorianMonth, int AGregorianDay, int& AYear, int& AMonth,
                       int& ADay) const override;
    QString GetMonthName(int AMonth) const override;
    QString GetShortDateName(int AYear, int AMonth, int ADay) const override;
    QString GetLongDateName(int AYear, int AMonth, int ADay, bool AUseTraditional) const override;
    QString GetDayName(int AYear, int AMonth, int ADay, TGetDayNameOptions AOptions) const override;
    TDateTime SupportsMinDate() const override;
    TDateTime SupportsMaxDate() const override;
    QString GetShortDateName(TDateTime ADate) const override;
    QString GetLongDateName(TDateTime ADate, bool AUseTraditional) const override;
    // The null date when the step leaves 0100-01-01 .. 9999-12-31.
    TDateTime IncMonth(TDateTime AValue, int ANumberOfMonths) const override;
    TDateTime IncYear(TDateTime AValue, int ANumberOfYears) const override;
    int MonthsBetween(TDateTime ANow, TDateTime AThen) const override;
};

// Easter Sunday of a Gregorian year; the formula holds for 1900-2099 only, so callers keep within those years.
namespace TEasterCalc {
TDateTime Calc(int AYear);
}

// Start-up registration: the Gregorian kind in the calendar registry.
void RegisterGregorianCalendar();
