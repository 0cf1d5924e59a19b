#pragma once
// Stored reminders: one row of T_Reminder per event or task and per user to be reminded, carrying what the
// reminders window shows, so that the reminder engine finds due reminders with one query on its own rows. A public
// record reminds every active user, a private one only its modifier. The schema's triggers post "Reminder-<user>"
// when another user's rows change, so that user's client reloads. A TReminder is a row of the login user's own
// (V_Reminder); the mapper writes every user's rows of a record through V_Reminder_All, the rows of the records
// the login user may see, which the server lets a user change only with the record's rights.

#include "EventTaskTypes.h"
#include "KdModificationTrackObjectBase.h"
#include "KdModificationTrackObjectMapperBase.h"

class TReminderInfo;

class TReminder : public TKdModificationTrackObjectBase {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TKdModificationTrackMeta {
    public:
        using TKdModificationTrackMeta::TKdModificationTrackMeta;
        int RecordTypeID() const override { return -3; }
        QString RecordTypePluralName() const override;
        QString GetNameFieldName() const override { return QStringLiteral("C_Subject"); }
        QString GetTableName() const override { return u'V' + TKdModificationTrackMeta::GetTableName().mid(1); }
    };

    // A recurring event's row moves on to the event's next occurrence that reminds; every other row is deleted.
    static void Dismiss(int AReminderID);

    int UserID() const;
    void SetUserID(int AValue);
    int InfoTypeID() const;
    void SetInfoTypeID(int AValue);
    int InfoID() const;
    void SetInfoID(int AValue);
    TEventOrTaskType EventTaskType() const;
    QString Content() const;
    void SetContent(const QString& AValue);
    QString Place() const;
    void SetPlace(const QString& AValue);
    bool WholeDayFlag() const;
    void SetWholeDayFlag(bool AValue);
    // The null date for a row that is not of a recurring event.
    TDateTime ScheduledTime() const;
    void SetScheduledTime(TDateTime AValue);
    TDateTime DueTime() const;
    void SetDueTime(TDateTime AValue);
    TDateTime RemindTime() const;
    void SetRemindTime(TDateTime AValue);
    QString RemindSoundFile() const;
    void SetRemindSoundFile(const QString& AValue);
    QString RemindActions() const;
    void SetRemindActions(const QString& AValue);
};

namespace TReminderGateway {
// The null identifier when the user has no row for the record.
int GetInfoReminderIDForAUser(int AInfoTypeID, int AInfoID, int AUserID);
// The login user's reminders due up to that moment, read through V_Reminder (offline).
IDataSetSourcePtr FindRemindsInRange(TDateTime ARemindMaxDateTime);
}  // namespace TReminderGateway

// Writes the reminder rows of one record inside the caller's transaction; remembers the login user's row it last
// inserted, updated and deleted for the change broadcast (each reset by every public operation).
class TReminderMapper : public TKdModificationTrackObjectMapperBase {
public:
    // Private: one row for AUserID; public: one row for every active user.
    void Insert(int AInfoTypeID, int AInfoID, const TReminderInfo& AInfo, int AUserID, bool AInfoIsPrivate);
    // One row for every active user but AExcludeUserID (the null identifier excludes none).
    void InsertExcept(int AInfoTypeID, int AInfoID, const TReminderInfo& AInfo, int AExcludeUserID);
    // Updates each user's row, or inserts one; a private record keeps only AUserID's row.
    void ReInsert(int AInfoTypeID, int AInfoID, const TReminderInfo& AInfo, int AUserID, bool AInfoIsPrivate);
    // The texts of every row of the record; the times stay.
    void Update(int AInfoTypeID, int AInfoID, const QString& ARemindActions, const QString& ARemindSoundFile,
                const QString& APlace, const QString& AContent);
    void Delete(int AInfoTypeID, int AInfoID);
    void DeleteExcept(int AInfoTypeID, int AInfoID, int AExcludeUserID);
    using TKdModificationTrackObjectMapperBase::Delete;

    int LastInsertedID() const { return FLastInsertedID; }
    int LastUpdatedID() const { return FLastUpdatedID; }
    int LastDeletedID() const { return FLastDeletedID; }

private:
    void ResetLastIDs();
    QList<int> ActiveUserIDs();
    void InsertRow(int AInfoTypeID, int AInfoID, const TReminderInfo& AInfo, int AUserID);
    void UpdateRow(int AReminderID, int AUserID, const TReminderInfo& AInfo);
    void InsertOrUpdateRow(int AInfoTypeID, int AInfoID, const TReminderInfo& AInfo, int AUserID);
    int LoginUserID() const;

    int FLastInsertedID = TqxUtils::InvalidID;
    int FLastUpdatedID = TqxUtils::InvalidID;
    int FLastDeletedID = TqxUtils::InvalidID;
};
