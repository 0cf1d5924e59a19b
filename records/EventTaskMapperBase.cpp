/*
 * Keeps the stored reminder rows in step with the events and tasks being saved, deleted and
 * restored, and tells the rest of the program about the changes. The public operations clear the
 * three remembered reminder ids, run the inherited operation and then broadcast; the Do methods
 * change the reminder rows, which sets those ids. On a save the record has already decided what
 * happens to its reminders, while deleting and restoring use a fixed operation.
 */
#include "EventTaskMapperBase.h"

#include "EventTaskBase.h"
#include "KdRSStore.h"
#include "Reminder.h"
#include "qxDataSchema.h"
#include "qxDateUtils.h"
#include "qxDomainNotificationMgr.h"

namespace {

using TqxUtils::InvalidID;

// A record that is neither event nor task makes the cast throw std::bad_cast.
TEventTaskBase& AsEventTask(TDomainObject& AObject) { return dynamic_cast<TEventTaskBase&>(AObject); }

}  // namespace

// The ids outlive a single operation of the mapper, so one left over would be announced again with
// the next.
void TEventTaskMapperBase::ResetReminderIDs()
{
    FLastInsertedReminderID = InvalidID;
    FLastUpdatedReminderID = InvalidID;
    FLastDeletedReminderID = InvalidID;
}

void TEventTaskMapperBase::CheckForSave(TDomainObject& AObject)
{
    TInfoObjectMapper::CheckForSave(AObject);
    const TEventTaskBase& record = AsEventTask(AObject);
    const TDateTime start = record.StartTime();
    const TDateTime end = record.EndTime();
    // Checked only when both times are valid; equal times pass. A start of 10:00 with an end of
    // 9:00 on the same day is refused, and the exception names the start column.
    if (!TDateUtils::InvalidDateTime(start) && !TDateUtils::InvalidDateTime(end) &&
        TDateUtils::CompareDateTime(start, end, true) > 0)
        throw EqxInvalidFieldValueException(TKdRSStore::Sole().Get(QStringLiteral("StartTimeCannotLaterThanEndTime")),
                                            AObject.DomainClassType()->GetPhysicalTableName(),
                                            QStringLiteral("C_StartTime"));
}

void TEventTaskMapperBase::Save(TDomainObject& AObject)
{
    ResetReminderIDs();
    // If this throws, nothing is broadcast, and the next operation clears whatever ids were set.
    TInfoObjectMapper::Save(AObject);
    BroadcastReminderChanges();
}

void TEventTaskMapperBase::Delete(TDomainObject& AObject)
{
    ResetReminderIDs();
    TInfoObjectMapper::Delete(AObject);
    BroadcastReminderChanges();
}

void TEventTaskMapperBase::DeleteOwned(TDomainObject& AObject)
{
    ResetReminderIDs();
    TInfoObjectMapper::DeleteOwned(AObject);
    BroadcastReminderChanges();
}

void TEventTaskMapperBase::UnDelete(TDomainObject& AObject)
{
    ResetReminderIDs();
    TInfoObjectMapper::UnDelete(AObject);
    BroadcastReminderChanges();
}

void TEventTaskMapperBase::DoSave(TDomainObject& AObject, QString& AWaitMessage,
                                  std::function<void()>& ADoBeforeCommitTrans)
{
    TInfoObjectMapper::DoSave(AObject, AWaitMessage, ADoBeforeCommitTrans);
    TEventTaskBase& record = AsEventTask(AObject);
    ExecuteReminderRecordsOperation(record, record.ReminderRecordsOperationKind());
}

void TEventTaskMapperBase::DoDelete(TDomainObject& AObject)
{
    TInfoObjectMapper::DoDelete(AObject);
    TEventTaskBase& record = AsEventTask(AObject);
    if (record.RemindType() != rtNoRemind)
        ExecuteReminderRecordsOperation(record, rrokDelete);
}

void TEventTaskMapperBase::DoUnDelete(TDomainObject& AObject)
{
    TInfoObjectMapper::DoUnDelete(AObject);
    TEventTaskBase& record = AsEventTask(AObject);
    // DoDelete removed the reminder rows, so they are built anew from the record.
    if (record.RemindType() != rtNoRemind)
        ExecuteReminderRecordsOperation(record, rrokInsert);
}

void TEventTaskMapperBase::AddReminderRecords(TEventTaskBase& AEventTask, bool AProcessDomainNotification)
{
    ResetReminderIDs();
    ExecuteReminderRecordsOperation(AEventTask, rrokInsert);
    // Without the broadcast the ids stay set until the next operation resets them.
    if (AProcessDomainNotification)
        BroadcastReminderChanges();
}

void TEventTaskMapperBase::ExecuteReminderRecordsOperation(TEventTaskBase& AEventTask,
                                                           TReminderRecordsOperationKind AOperation)
{
    if (AOperation == rrokNone)
        return;
    TReminderMapper reminders;
    const int infoTypeID = AEventTask.InfoTypeID();
    const int key = AEventTask.Key();
    // Called only in the cases that need the reminder, so the two plain delete kinds never build
    // it.
    const auto info = [&] { return AEventTask.GetReminderInfo(TDateUtils::NullDateTime); };
    const auto reminds = [](const TReminderInfo& AInfo) { return !TDateUtils::InvalidDateTime(AInfo.NextRemindTime); };
    switch (AOperation) {
    case rrokInsert:
        if (const auto i = info(); reminds(*i))
            reminders.Insert(infoTypeID, key, *i, AEventTask.Modifier(), AEventTask.IsPrivate());
        break;
    case rrokDelete: reminders.Delete(infoTypeID, key); break;
    // When nothing is left to remind of, the old rows must still go, hence the delete in the other
    // branch.
    case rrokReInsert:
        if (const auto i = info(); reminds(*i))
            reminders.ReInsert(infoTypeID, key, *i, AEventTask.Modifier(), AEventTask.IsPrivate());
        else
            reminders.Delete(infoTypeID, key);
        break;
    // Passes just the texts, actions and sound, so it needs no check of the remind time.
    case rrokModify: {
        const auto i = info();
        reminders.Update(infoTypeID, key, i->RemindActions, i->RemindSoundFile, i->Place, i->Content);
        break;
    }
    // This kind and the next pass OldModifier(), the user before this save, where the other
    // inserts pass the current Modifier().
    case rrokInsertOtherUsers:
        if (const auto i = info(); reminds(*i))
            reminders.InsertExcept(infoTypeID, key, *i, AEventTask.OldModifier());
        else
            reminders.Delete(infoTypeID, key);
        break;
    case rrokDeleteOtherUsers: reminders.DeleteExcept(infoTypeID, key, AEventTask.OldModifier()); break;
    case rrokNone: break;
    }
    // Copied only when set, so an operation that touches no row of a kind keeps the id remembered
    // before. One id per kind is kept, the last.
    if (reminders.LastInsertedID() != InvalidID)
        FLastInsertedReminderID = reminders.LastInsertedID();
    if (reminders.LastUpdatedID() != InvalidID)
        FLastUpdatedReminderID = reminders.LastUpdatedID();
    if (reminders.LastDeletedID() != InvalidID)
        FLastDeletedReminderID = reminders.LastDeletedID();
}

void TEventTaskMapperBase::BroadcastReminderChanges()
{
    TqxConnectionBase& conn = GetConnection();
    TDomainNotificationMgr& broadcaster = TDomainNotificationMgr::Sole();
    if (FLastInsertedReminderID != InvalidID) {
        const TDomainPtr<TReminder> reminder = TDomainObject::Create<TReminder>(FLastInsertedReminderID);
        // The reminder is loaded by its id; IsNew() means no such row was found, and then nothing
        // is announced.
        if (!reminder->IsNew())
            broadcaster.DomainInserted(reminder.get(), &conn);
    }
    if (FLastUpdatedReminderID != InvalidID) {
        const TDomainPtr<TReminder> reminder = TDomainObject::Create<TReminder>(FLastUpdatedReminderID);
        if (!reminder->IsNew())
            broadcaster.DomainUpdated(reminder.get(), &conn);
    }
    // The row is gone, so the class and the id are sent instead of a loaded record.
    if (FLastDeletedReminderID != InvalidID)
        broadcaster.RecordDeleted(TReminder::ClassType(), {FLastDeletedReminderID}, &conn);
    ResetReminderIDs();
}
