#pragma once
// The calendar settings the calendar code reads: first day of the week, workdays, the spare calendar and whether
// every calendar may be chosen. The application options implement ICalendarOptions and install it at start-up;
// until they do, TCalendarOptionsFactory hands out the built-in defaults.

#include "qxCalendarUtils.h"
#include "qxDBUtils.h"
#include "qxDateUtils.h"

#include <QUuid>
#include <functional>

class TCalendar;

class ICalendarOptions {
public:
    virtual ~ICalendarOptions() = default;

    virtual bool HasSpareCalendar() const = 0;
    virtual QUuid SpareCalendarGUID() const = 0;
    // A record of the calendar manager, or none.
    virtual TCalendar* SpareCalendar() const = 0;
    virtual bool AllowUseAllCalendars() const = 0;
    // ISO day number 1..7.
    virtual int FirstDayOfWeek() const = 0;
    virtual TDaysOfWeek Workdays() const = 0;
    virtual TDaysOfWeek Workends() const = 0;
    virtual TFirstWeekOfYear FirstWeekOfYear() const = 0;
};

namespace TCalendarOptionsFactory {
// The installed options, else the defaults: Monday to Friday, the locale's first day of the week, no spare
// calendar, the system's first week of the year.
ICalendarOptions* GetCalendarOptions();
// The application options install their getter; an empty one goes back to the defaults.
void SetCalendarOptionsGetter(std::function<ICalendarOptions*()> AGetter);
}  // namespace TCalendarOptionsFactory
