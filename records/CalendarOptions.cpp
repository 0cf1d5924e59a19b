/*
 * Gives the calendar code its settings: GetCalendarOptions() asks the installed getter on every
 * call and keeps no result, and one shared object of built-in defaults answers when no getter is
 * installed or it returns null.
 */
#include "CalendarOptions.h"

#include "CalendarMgr.h"
#include "qxDateTime.h"

namespace {

class TDefaultCalendarOptions : public ICalendarOptions {
public:
    bool HasSpareCalendar() const override { return false; }
    QUuid SpareCalendarGUID() const override { return {}; }
    TCalendar* SpareCalendar() const override { return nullptr; }
    bool AllowUseAllCalendars() const override { return false; }
    int FirstDayOfWeek() const override { return FormatSettings().FirstDayOfWeek; }
    TDaysOfWeek Workdays() const override { return TDaysOfWeek{1, 2, 3, 4, 5}; }
    TDaysOfWeek Workends() const override { return TCalendarUtils::GetOtherDaysOfWeek(Workdays()); }
    TFirstWeekOfYear FirstWeekOfYear() const override { return fwoySystem; }
};

// A function-local static is built on its first use, so a getter may be installed even while other
// units are still initialising their globals.
std::function<ICalendarOptions*()>& OptionsGetter()
{
    static std::function<ICalendarOptions*()> getter;
    return getter;
}

}  // namespace

namespace TCalendarOptionsFactory {

ICalendarOptions* GetCalendarOptions()
{
    if (OptionsGetter())
        if (ICalendarOptions* options = OptionsGetter()())
            return options;
    static TDefaultCalendarOptions defaults;
    return &defaults;
}

void SetCalendarOptionsGetter(std::function<ICalendarOptions*()> AGetter) { OptionsGetter() = std::move(AGetter); }

}  // namespace TCalendarOptionsFactory
