#pragma once
// TEventTaskMapperBase: the mapper base of events and tasks. On top of the info-object mapper it refuses a start
// later than the end, carries out inside the save's transaction the reminder-row operation the record decided
// while it was prepared, and broadcasts the change of the login user's reminder row after the record's own
// broadcast, which the calendar, the reminder engine and the editors rely on.

#include "EventTaskTypes.h"
#include "InfoObjectMapperBase.h"

class TEventTaskBase;

class TEventTaskMapperBase : public TInfoObjectMapper {
public:
    void CheckForSave(TDomainObject& AObject) override;
    void Save(TDomainObject& AObject) override;
    void Delete(TDomainObject& AObject) override;
    void DeleteOwned(TDomainObject& AObject) override;
    void UnDelete(TDomainObject& AObject) override;
    using TInfoObjectMapper::Delete;
    // Inserts the reminder rows of a stored record (written by other means, as imported holidays are); with
    // AProcessDomainNotification the login user's row is broadcast at once.
    void AddReminderRecords(TEventTaskBase& AEventTask, bool AProcessDomainNotification);

protected:
    void DoSave(TDomainObject& AObject, QString& AWaitMessage, std::function<void()>& ADoBeforeCommitTrans) override;
    void DoDelete(TDomainObject& AObject) override;
    void DoUnDelete(TDomainObject& AObject) override;
    void ExecuteReminderRecordsOperation(TEventTaskBase& AEventTask, TReminderRecordsOperationKind AOperation);
    // Raised after the record's own broadcast (inside a caller's transaction they wait for its commit, in order).
    void BroadcastReminderChanges();
    void ResetReminderIDs();

private:
    int FLastInsertedReminderID = TqxUtils::InvalidID;
    int FLastUpdatedReminderID = TqxUtils::InvalidID;
    int FLastDeletedReminderID = TqxUtils::InvalidID;
};
