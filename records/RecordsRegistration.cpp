#include "RecordsRegistration.h"

#include "CalendarMgr.h"
#include "GregorianCalendar.h"
#include "LunarCalendar.h"

void RegisterRecords()
{
    TCalendarRegistry::Clear();
    RegisterLunarCalendar();
    RegisterGregorianCalendar();
    TMapperRegistry::RegisterMapperClass(TCalendar::ClassType(), TMapperRegistry::MapperClass<TCalendarMapper>());
    RegisterCalendarMgr();
}

void FinalizeRecords()
{
    UnregisterCalendarMgr();
    UnregisterLunarCalendar();
    TCalendarRegistry::Clear();
}
