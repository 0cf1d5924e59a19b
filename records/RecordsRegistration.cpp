#include "RecordsRegistration.h"

#include "CalendarMgr.h"
#include "GregorianCalendar.h"
#include "LunarCalendar.h"

void RegisterRecords()
{
    TCalendarRegistry::Clear();
    RegisterLunarCalendar();
    RegisterGregorianCalendar();
    RegisterCalendarMgr();
}

void FinalizeRecords()
{
    UnregisterCalendarMgr();
    UnregisterLunarCalendar();
    TCalendarRegistry::Clear();
}
