#pragma once
// Every date computation that is not plain Gregorian goes through TCalendarArithmetic: conversion between a
// calendar's (year, month, day) and the Gregorian date, month lengths, leap months, names, stepping, range and
// festivals. TCalendarRegistry knows the calendar kinds by GUID; TCalendarArithmeticFactory makes the arithmetic of
// a kind (the caller owns it).
//
// Month values carry a leap flag: the low 16 bits are the month number 1..12, LeapMonthFlag added marks the leap
// month that follows the month of that number. Answers that do not exist are the null date, never an exception,
// except ToGregorian of a calendar date that does not exist (EConvertError).

#include "qxCalendarUtils.h"
#include "qxDBUtils.h"
#include "qxDateUtils.h"
#include "qxDateTime.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QUuid>
#include <memory>

using TMonthIndex = int;

inline constexpr int LeapMonthFlag = 0x10000;

inline constexpr QUuid GregorianCalendarGUID{0x18BDB340, 0x2564, 0x4BF5, 0x8C, 0x92, 0xB1,
                                             0x82,       0x01,   0x69,   0x39, 0x49};
inline constexpr QUuid LunarCalendarGUID{0xF4507597, 0xE5E4, 0x434A, 0xAF, 0x5A, 0x75, 0x07, 0x61, 0x3F, 0xEF, 0x82};

enum TGetDayNameOption {
    gdnoIncludeMonth = 0x01,
    gdnoIncludeFestival = 0x02,
    gdnoOnlyMonthNameForFirstDayOfMonth = 0x04,
    gdnoIncludeChineseEra = 0x08,
    gdnoOnlyChineseEra = 0x10,
};
Q_DECLARE_FLAGS(TGetDayNameOptions, TGetDayNameOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGetDayNameOptions)

class TCalendarArithmetic {
public:
    virtual ~TCalendarArithmetic() = default;

    virtual QUuid GetCalendarGUID() const = 0;
    virtual QString GetCalendarName() const = 0;
    virtual bool IsGregorianCalendar() const = 0;
    // The first and last supported date in the calendar's own terms.
    virtual void SupportsMinDate(int& AYear, int& AMonth, int& ADay) const = 0;
    virtual void SupportsMaxDate(int& AYear, int& AMonth, int& ADay) const = 0;
    virtual int MonthCountExcludeLeapMonth() const = 0;
    virtual int MaxDaysPerMonth() const = 0;
    virtual int MaxDaysOfMonth(int AMonth) const = 0;
    virtual QList<int> GetFestivalIdentifiers() const = 0;
    virtual bool IsGregorianFestival(int AFestivalIdentifier) const = 0;
    virtual QString GetFestivalName(int AFestivalIdentifier) const = 0;
    // Gregorian terms for a Gregorian festival, else the calendar's.
    virtual void FestivalSupportsMinDate(int AFestivalIdentifier, int& AYear, int& AMonth, int& ADay) const = 0;
    virtual void FestivalSupportsMaxDate(int AFestivalIdentifier, int& AYear, int& AMonth, int& ADay) const = 0;
    // False when the year or the identifier lies outside the festival's range.
    virtual bool FestivalDayOfYear(int AYear, int AFestivalIdentifier, int& AMonth, int& ADay) const = 0;
    virtual int MonthsOfYear(int AYear) const = 0;
    virtual int DaysOfMonth(int AYear, int AMonth) const = 0;
    virtual int MonthOfYearFromMonthIndex(int AYear, TMonthIndex AMonthIndex) const = 0;
    virtual TMonthIndex MonthIndexOfYearFromMonth(int AYear, int AMonth) const = 0;
    virtual bool ContainsMonth(int AYear, int AMonth) const = 0;
    virtual void ToGregorian(int AYear, int AMonth, int ADay, int& AGregorianYear, int& AGregorianMonth,
                             int& AGregorianDay) const = 0;
    virtual void FromGregorian(int AGregorianYear, int AGregorianMonth, int AGregorianDay, int& AYear, int& AMonth,
                               int& ADay) const = 0;
    virtual QString GetMonthName(int AMonth) const = 0;
    virtual QString GetShortDateName(int AYear, int AMonth, int ADay) const = 0;
    virtual QString GetLongDateName(int AYear, int AMonth, int ADay, bool AUseTraditional) const = 0;
    virtual QString AppendCalendarNameOnDateName(const QString& ADateName) const;
    // Short text for one day cell of a calendar view.
    virtual QString GetDayName(int AYear, int AMonth, int ADay, TGetDayNameOptions AOptions) const = 0;
    virtual TCalendarYMDOrderKind GetYMDOrderKind() const;
    // The Gregorian dates of the first and last supported date.
    virtual TDateTime SupportsMinDate() const;
    virtual TDateTime SupportsMaxDate() const;
    virtual QString GetShortDateName(TDateTime ADate) const;
    virtual QString GetLongDateName(TDateTime ADate, bool AUseTraditional) const;
    virtual TDateTime IncMonth(TDateTime AValue, int ANumberOfMonths) const = 0;
    virtual TDateTime IncYear(TDateTime AValue, int ANumberOfYears) const = 0;
    // Month steps between the two dates' months, never negative.
    virtual int MonthsBetween(TDateTime ANow, TDateTime AThen) const = 0;

    // Raises EConvertError for a calendar date that does not exist. By default through the Gregorian date; a
    // calendar that counts days itself overrides them.
    virtual TDateTime ToGregorian(int AYear, int AMonth, int ADay) const;
    virtual void FromGregorian(TDateTime ADate, int& AYear, int& AMonth, int& ADay) const;
    // Date parts only: the last supported day at 23:59 is in range.
    bool InRange(TDateTime ADate) const;
    bool InSameYear(TDateTime ANow, TDateTime AThen) const;
    bool InSameMonth(TDateTime ANow, TDateTime AThen) const;
    int YearsBetween(TDateTime ANow, TDateTime AThen) const;
    // Moved by days, time of day kept; with AInSameYear a result outside the value's calendar year stops at that
    // year's first day (moving back) or last day (moving on).
    TDateTime IncDay(TDateTime AValue, int ANumberOfDays, bool AInSameYear) const;
    QString GetMonthName(TDateTime ADayOfTheMonth) const;
    QString GetDayName(TDateTime ADate, TGetDayNameOptions AOptions) const;

    static int ClearLeapInfoOfMonth(int AMonth) { return AMonth & 0xFFFF; }
    static int SetLeapInfoOfMonth(int AMonth) { return (AMonth & 0xFFFF) + LeapMonthFlag; }
    static bool IsLeapMonth(int AMonth) { return AMonth > 0xFFFF; }

    // The festival's Gregorian date in a year (the Gregorian year for a Gregorian festival, else the calendar's);
    // the null date when it has none.
    TDateTime FestivalDayOfYear(int AYear, int AFestivalIdentifier) const;
    TDateTime FestivalDayOfYear(TDateTime ADayOfTheYear, int AFestivalIdentifier) const;
    TDateTime FestivalSupportsMinDate(int AFestivalIdentifier) const;
    TDateTime FestivalSupportsMaxDate(int AFestivalIdentifier) const;
    bool IsFestivalDay(int AYear, int AMonth, int ADay, int AFestivalIdentifier) const;
    bool IsFestivalDay(TDateTime ADate, int AFestivalIdentifier) const;
    QList<int> CorrespondingFestivalsOfDay(TDateTime ADate) const;
    QList<int> GetGregorianFestivalIdentifiers() const;
    QList<int> GetNonGregorianFestivalIdentifiers() const;
    bool HasGregorianFestival() const;
    bool HasNonGregorianFestival() const;
};

// The calendar kinds known to the process, filled at start-up registration.
namespace TCalendarRegistry {
// With AIsGregorianCalendar the GUID becomes the Gregorian one (the last such registration wins).
void RegisterCalendar(const QUuid& ACalendarGUID, const QString& ACalendarName, bool AIsGregorianCalendar);
// Always the two built-in kinds, Gregorian first: the rows a new data file gets.
QList<QUuid> GetCalendarGUIDs();
// The name registered for the first matching GUID; empty for a GUID never registered.
QString GetCalendarName(const QUuid& ACalendarGUID);
bool IsGregorianCalendar(const QUuid& ACalendarGUID);
void Clear();
}  // namespace TCalendarRegistry

namespace TCalendarArithmeticFactory {
// None for a GUID that names no calendar kind.
std::unique_ptr<TCalendarArithmetic> CreateCalendarArithmetic(const QUuid& AGUID);
// None for an empty text or one that is not a GUID in registry form ("{...}", any letter case).
std::unique_ptr<TCalendarArithmetic> CreateCalendarArithmetic(const QString& AGUIDString);
}  // namespace TCalendarArithmeticFactory
