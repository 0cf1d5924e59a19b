/*
 * Wires the record layer together at start-up and takes it apart at the end. RegisterRecords fills
 * the calendar, record-type and mapper registries, then installs callbacks through which lower
 * layers ask questions they cannot answer themselves, such as whether a record may be deleted. The
 * callbacks live in shared hook tables and look up current objects when they are called.
 * FinalizeRecords therefore clears them as well as freeing the shared objects behind them.
 */
#include "RecordsRegistration.h"

#include "CalendarMgr.h"
#include "ContactMapper.h"
#include "CustomFieldManager.h"
#include "Event.h"
#include "EventTaskLabel.h"
#include "FileOptions.h"
#include "FolderUtils.h"
#include "GeneralFileOptions.h"
#include "GregorianCalendar.h"
#include "InfoObjectBase.h"
#include "InfoType.h"
#include "InfoTypeMapper.h"
#include "InfoTypeRegistry.h"
#include "KdAttachmentOptions.h"
#include "KdDBFileBase.h"
#include "Local.h"
#include "LunarCalendar.h"
#include "DiaryNote.h"
#include "Options.h"
#include "PasswordRecords.h"
#include "User.h"
#include "UserRights.h"
#include "Reminder.h"
#include "StickyNote.h"
#include "Task.h"
#include "qxFontOptions.h"

void RegisterRecords()
{
    // Starting from an empty registry keeps calendars of an earlier run from piling up when this
    // is called again, as test fixtures may do.
    TCalendarRegistry::Clear();
    RegisterLunarCalendar();
    RegisterGregorianCalendar();
    TMapperRegistry::RegisterMapperClass(TCalendar::ClassType(), TMapperRegistry::MapperClass<TCalendarMapper>());
    TMapperRegistry::RegisterMapperClass(TUser::ClassType(), TMapperRegistry::MapperClass<TUserMapper>());
    // Lets the database file load the logged-in user by id and receive it as a plain domain
    // object, with the choice of TUser made here.
    TKdDBFileBase::Hooks().LoadLoginUser = [](int AUserID) -> TDomainObjectPtr {
        return TDomainObject::Create<TUser>(AUserID);
    };
    TMapperRegistry::RegisterMapperClass(TInfoType::ClassType(), TMapperRegistry::MapperClass<TInfoTypeMapper>());
    // The record types in registry order: tasks first, then events.
    TInfoTypeRegistry::RegisterInfoType(AsInfoClass(TTask::ClassType()));
    TInfoTypeRegistry::RegisterInfoType(AsInfoClass(TEvent::ClassType()));
    TMapperRegistry::RegisterMapperClass(TTask::ClassType(), TMapperRegistry::MapperClass<TTaskMapper>());
    TMapperRegistry::RegisterMapperClass(TEvent::ClassType(), TMapperRegistry::MapperClass<TEventMapper>());
    // Event items, reminders and labels get a mapper but are not entered in TInfoTypeRegistry:
    // they are objects to be mapped, not record types of their own.
    TMapperRegistry::RegisterMapperClass(TEventItem::ClassType(), TMapperRegistry::MapperClass<TEventItemMapper>());
    TMapperRegistry::RegisterMapperClass(TReminder::ClassType(), TMapperRegistry::MapperClass<TReminderMapper>());
    TMapperRegistry::RegisterMapperClass(TEventLabel::ClassType(), TMapperRegistry::MapperClass<TEventLabelMapper>());
    TMapperRegistry::RegisterMapperClass(TTaskLabel::ClassType(), TMapperRegistry::MapperClass<TTaskLabelMapper>());
    // Then diary entries, desktop notes and notes, then the password-like records.
    TInfoTypeRegistry::RegisterInfoType(AsInfoClass(TDiary::ClassType()));
    TInfoTypeRegistry::RegisterInfoType(AsInfoClass(TStickyNote::ClassType()));
    TInfoTypeRegistry::RegisterInfoType(AsInfoClass(TNote::ClassType()));
    TMapperRegistry::RegisterMapperClass(TDiary::ClassType(), TMapperRegistry::MapperClass<TDiaryMapper>());
    TMapperRegistry::RegisterMapperClass(TStickyNote::ClassType(), TMapperRegistry::MapperClass<TStickyNoteMapper>());
    TMapperRegistry::RegisterMapperClass(TNote::ClassType(), TMapperRegistry::MapperClass<TNoteMapper>());
    // Enters five more types in the registry, so its place among these calls decides where they
    // come in the type order.
    RegisterPasswordRecords();
    RegisterContacts();
    SetFileOptionsObjectFactory(MakeGeneralFileOptionsObject);
    // The file options name a record type by its GUID string. The lookup runs when asked, so it
    // sees the types registered above and later ones too.
    TGeneralFileOptions::SetInfoClassOfGUID(
        [](const QString& AGUIDString) -> TDomainClass { return TInfoTypeRegistry::GetInfoClass(AGUIDString); });
    // A reference, so the assignments below fill the shared hook table and not a copy.
    TInfoObjectHooks& info = TInfoObject::Hooks();
    info.CanDeleteInfoObject = [](TDomainObject& AObject, bool AShowMessage) {
        return TUserRights::CanDeleteInfoObject(&AObject, AShowMessage);
    };
    info.CanUnDeleteInfoObject = [](TDomainObject& AObject, bool AShowMessage) {
        return TUserRights::CanUnDeleteInfoObject(&AObject, AShowMessage);
    };
    info.InfoDefaultPrivate = [](TDomainClass AInfoClass) {
        // The current options are fetched on each call. With none current, the answer is false and
        // new records are not private by default.
        const TGeneralFileOptions* general = TGeneralFileOptions::Current();
        return general && general->GetInfoDefaultPrivate(AInfoClass);
    };
    // Collects the database column names of the boolean custom fields of one record type; if it
    // has none, the list is empty.
    info.BooleanCustomFieldNames = [](int AInfoTypeID) {
        QStringList columns;
        for (const TCustomFieldInfo* field : TCustomFieldManager::Sole().GetFields(AInfoTypeID))
            if (field->FieldType() == ctfBoolean)
                columns << field->DBFieldName();
        return columns;
    };
    TFolderUtils::InstallInfoObjectHooks();
    RegisterCalendarMgr();
    RegisterOptions();
    RegisterAttachmentOptions();
}

void FinalizeRecords()
{
    UnregisterContacts();
    UnregisterAttachmentOptions();
    UnregisterOptions();
    // From here on the hooks are emptied, so that no callback installed by RegisterRecords can run
    // against objects that are being freed.
    TKdDBFileBase::Hooks().LoadLoginUser = nullptr;
    SetFileOptionsObjectFactory({});
    TGeneralFileOptions::SetInfoClassOfGUID({});
    TInfoObjectHooks& info = TInfoObject::Hooks();
    info.CanDeleteInfoObject = nullptr;
    info.CanUnDeleteInfoObject = nullptr;
    info.InfoDefaultPrivate = nullptr;
    info.BooleanCustomFieldNames = nullptr;
    // Comes after BooleanCustomFieldNames is cleared, because that callback calls
    // TCustomFieldManager::Sole().
    TCustomFieldManager::FreeSole();
    info.IsDefaultFolder = nullptr;
    info.IsOneOfChildFolders = nullptr;
    TqxFontOptions::RegisterFontOptions(nullptr);
    TLocal::FreeSole();
    UnregisterCalendarMgr();
    UnregisterLunarCalendar();
    // Also drops the Gregorian calendar, which has no unregister call of its own here. It comes
    // last, mirroring the start where the calendars were registered first.
    TCalendarRegistry::Clear();
}
