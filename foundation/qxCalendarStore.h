#pragma once
// The calendar store of the date controls: every calendar operation addressed by calendar id, so that the
// foundation's date editor can show dates in any calendar without knowing calendar arithmetic. The record layer
// implements it over the calendars of the open data file and installs the getter at start-up.

#include "qxDateTime.h"

#include <QList>
#include <QString>
#include <functional>

class IqxCalendarStore {
public:
    virtual ~IqxCalendarStore() = default;

    // AKind 0: Gregorian, the spare calendar, and all others when the options allow all calendars; 1: Gregorian
    // only; 2: Gregorian and spare; 3: Gregorian, spare and all others.
    virtual QList<int> GetCalendarIDs(int AKind) = 0;
    virtual QString GetCalendarName(int ACalendarID) = 0;
    virtual int GetGregorianCalendarID() = 0;
    virtual bool CalendarExists(int ACalendarID) = 0;
    // The Gregorian range the calendar supports.
    virtual TDateTime GetMinDate(int ACalendarID) = 0;
    virtual TDateTime GetMaxDate(int ACalendarID) = 0;
    virtual int ClearLeapInfoOfMonth(int ACalendarID, int AMonth) = 0;
    virtual int MonthsOfYear(int ACalendarID, int AYear) = 0;
    virtual bool ContainsMonth(int ACalendarID, int AYear, int AMonth) = 0;
    virtual int MonthOfYearFromMonthIndex(int ACalendarID, int AYear, int AIndex) = 0;
    virtual int MonthIndexOfYearFromMonth(int ACalendarID, int AYear, int AMonth) = 0;
    virtual QString GetMonthName(int ACalendarID, int AYear, int AMonth) = 0;
    virtual int DaysOfMonth(int ACalendarID, int AYear, int AMonth) = 0;
    virtual QString GetDayName(int ACalendarID, int AYear, int AMonth, int ADay) = 0;
    virtual TDateTime ToGregorian(int ACalendarID, int AYear, int AMonth, int ADay) = 0;
    virtual void FromGregorian(int ACalendarID, TDateTime ADate, int& AYear, int& AMonth, int& ADay) = 0;
    virtual QString GetShortDateName(int ACalendarID, TDateTime ADate) = 0;
    // 0 = the user's system order, 1 = year-month-day, 2 = year-day-month, 3 = month-year-day, 4 = month-day-year,
    // 5 = day-year-month, 6 = day-month-year.
    virtual int GetYMDOrderKind(int ACalendarID) = 0;
};

using TCalendarStoreGetter = std::function<IqxCalendarStore*()>;

// An empty getter uninstalls the store.
void SetCalendarStoreGetter(TCalendarStoreGetter AGetter);
// The installed store, or none.
IqxCalendarStore* GetCalendarStore();

// The calendar's own year of the first and of the last date it supports.
int GetCalendarMinYear(IqxCalendarStore* AStore, int ACalendarID);
int GetCalendarMaxYear(IqxCalendarStore* AStore, int ACalendarID);
