#include "RecordsRegistration.h"

#include "CalendarMgr.h"
#include "GregorianCalendar.h"
#include "KdAttachmentOptions.h"
#include "Local.h"
#include "LunarCalendar.h"
#include "Options.h"
#include "qxFontOptions.h"

void RegisterRecords()
{
    TCalendarRegistry::Clear();
    RegisterLunarCalendar();
    RegisterGregorianCalendar();
    TMapperRegistry::RegisterMapperClass(TCalendar::ClassType(), TMapperRegistry::MapperClass<TCalendarMapper>());
    RegisterCalendarMgr();
    RegisterOptions();
    RegisterAttachmentOptions();
}

void FinalizeRecords()
{
    UnregisterAttachmentOptions();
    UnregisterOptions();
    TqxFontOptions::RegisterFontOptions(nullptr);
    TLocal::FreeSole();
    UnregisterCalendarMgr();
    UnregisterLunarCalendar();
    TCalendarRegistry::Clear();
}
