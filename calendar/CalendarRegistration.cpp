#include "CalendarRegistration.h"

#include "SchedulerDayText.h"

void RegisterCalendarLibrary()
{
    SetSchedulerDayTextHook(&GetSchedulerDayText);
}

void FinalizeCalendarLibrary()
{
    SetSchedulerDayTextHook({});
}
