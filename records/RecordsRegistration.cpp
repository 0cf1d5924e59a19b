#include "RecordsRegistration.h"

#include "CalendarMgr.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "GregorianCalendar.h"
#include "KdAttachmentOptions.h"
#include "KdDBFileBase.h"
#include "Local.h"
#include "LunarCalendar.h"
#include "Options.h"
#include "User.h"
#include "qxFontOptions.h"

void RegisterRecords()
{
    TCalendarRegistry::Clear();
    RegisterLunarCalendar();
    RegisterGregorianCalendar();
    TMapperRegistry::RegisterMapperClass(TCalendar::ClassType(), TMapperRegistry::MapperClass<TCalendarMapper>());
    TMapperRegistry::RegisterMapperClass(TUser::ClassType(), TMapperRegistry::MapperClass<TUserMapper>());
    TKdDBFileBase::Hooks().LoadLoginUser = [](int AUserID) -> TDomainObjectPtr {
        return TDomainObject::Create<TUser>(AUserID);
    };
    SetFileOptionsObjectFactory(MakeGeneralFileOptionsObject);
    RegisterCalendarMgr();
    RegisterOptions();
    RegisterAttachmentOptions();
}

void FinalizeRecords()
{
    UnregisterAttachmentOptions();
    UnregisterOptions();
    TKdDBFileBase::Hooks().LoadLoginUser = nullptr;
    SetFileOptionsObjectFactory({});
    TqxFontOptions::RegisterFontOptions(nullptr);
    TLocal::FreeSole();
    UnregisterCalendarMgr();
    UnregisterLunarCalendar();
    TCalendarRegistry::Clear();
}
