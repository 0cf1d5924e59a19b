/*
 * Stores reminders for events and tasks as one row per user and item, and keeps them in step with
 * the item. TReminder reads and writes one row by its columns, and dismissing it either moves it
 * to the next occurrence that reminds or deletes it. TReminderGateway looks rows up, and
 * TReminderMapper writes them with direct SQL, for one user or for all active users. The mapper's
 * public operations first clear the last inserted, updated and deleted ids and then note only the
 * login user's row, so those ids describe the latest operation alone.
 */
#include "Reminder.h"

#include "Event.h"
#include "EventTaskBase.h"
#include "EventTaskUtils.h"
#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "User.h"
#include "qxDateUtils.h"
#include "qxFormat.h"

namespace {

using TqxUtils::InvalidID;

const QString UserIDColumn = QStringLiteral("C_UserID");
const QString InfoTypeIDColumn = QStringLiteral("C_InfoTypeID");
const QString InfoIDColumn = QStringLiteral("C_InfoID");
const QString SubjectColumn = QStringLiteral("C_Subject");
const QString LocationColumn = QStringLiteral("C_Location");
const QString AllDayFlagColumn = QStringLiteral("C_AllDayFlag");
const QString ScheduledTimeColumn = QStringLiteral("C_ScheduledTime");
const QString DueTimeColumn = QStringLiteral("C_DueTime");
const QString RemindTimeColumn = QStringLiteral("C_RemindTime");
const QString RemindSoundColumn = QStringLiteral("C_RemindSound");
const QString RemindActionsColumn = QStringLiteral("C_RemindActions");

// These numbers are stored in C_InfoTypeID, so changing them would make EventTaskType() misread
// existing rows.
constexpr int EventInfoTypeID = 2;
constexpr int TaskInfoTypeID = 3;
// A series whose next occurrences all stay silent (overrides without a reminder) is not walked for ever.
constexpr int MaxSilentOccurrencesSkipped = 1000;

// Row stamps go through the file's own adjustment of the time; with no file at hand the plain
// clock is used.
TDateTime AdjustedNow()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file ? file->GetAdjustedCreationTimeOfInfo(Now()) : Now();
}

}  // namespace

QX_DEFINE_DOMAIN_CLASS(TReminder, TKdModificationTrackObjectBase)

QString TReminder::TMeta::RecordTypePluralName() const { return TKdRSStore::Sole().Get(QStringLiteral("Events")); }

int TReminder::UserID() const { return GetIDValue(UserIDColumn); }
void TReminder::SetUserID(int AValue) { SetIDValue(UserIDColumn, AValue); }
int TReminder::InfoTypeID() const { return GetIDValue(InfoTypeIDColumn); }
void TReminder::SetInfoTypeID(int AValue) { SetIDValue(InfoTypeIDColumn, AValue); }
int TReminder::InfoID() const { return GetIDValue(InfoIDColumn); }
void TReminder::SetInfoID(int AValue) { SetIDValue(InfoIDColumn, AValue); }

TEventOrTaskType TReminder::EventTaskType() const
{
    switch (InfoTypeID()) {
    case EventInfoTypeID: return eottEvent;
    case TaskInfoTypeID: return eottTask;
    // Any other stored number counts as neither event nor task; Dismiss then simply deletes the
    // reminder.
    default: return eottNone;
    }
}

QString TReminder::Content() const { return FieldByName(SubjectColumn).AsString(); }
void TReminder::SetContent(const QString& AValue) { FieldByName(SubjectColumn).SetAsString(AValue); }
QString TReminder::Place() const { return FieldByName(LocationColumn).AsString(); }
void TReminder::SetPlace(const QString& AValue) { FieldByName(LocationColumn).SetAsString(AValue); }
bool TReminder::WholeDayFlag() const { return FieldByName(AllDayFlagColumn).AsBoolean(); }
void TReminder::SetWholeDayFlag(bool AValue) { FieldByName(AllDayFlagColumn).SetAsBoolean(AValue); }
TDateTime TReminder::ScheduledTime() const { return GetDateTimeValue(ScheduledTimeColumn); }
void TReminder::SetScheduledTime(TDateTime AValue)
{
    // The mapper's insert and update pass the scheduled time through the same function, so both
    // ways of writing store the same value. Due and remind times are stored as given.
    SetDateTimeValue(ScheduledTimeColumn, TEventTaskUtils::WholeSeconds(AValue));
}
TDateTime TReminder::DueTime() const { return GetDateTimeValue(DueTimeColumn); }
void TReminder::SetDueTime(TDateTime AValue) { SetDateTimeValue(DueTimeColumn, AValue); }
TDateTime TReminder::RemindTime() const { return GetDateTimeValue(RemindTimeColumn); }
void TReminder::SetRemindTime(TDateTime AValue) { SetDateTimeValue(RemindTimeColumn, AValue); }
QString TReminder::RemindSoundFile() const { return FieldByName(RemindSoundColumn).AsString(); }
void TReminder::SetRemindSoundFile(const QString& AValue) { FieldByName(RemindSoundColumn).SetAsString(AValue); }
QString TReminder::RemindActions() const { return FieldByName(RemindActionsColumn).AsString(); }
void TReminder::SetRemindActions(const QString& AValue) { FieldByName(RemindActionsColumn).SetAsString(AValue); }

void TReminder::Dismiss(int AReminderID)
{
    TDomainPtr<TReminder> reminder = TDomainObject::Create<TReminder>(AReminderID, true);
    // An object that is still new stands for no stored reminder, so there is nothing to move or
    // delete.
    if (reminder->IsNew())
        return;
    // Only a recurring event with a valid scheduled time can move on to another occurrence. Tasks,
    // once-only events and events that are gone fall through to the deletion at the end.
    if (!TDateUtils::InvalidDateTime(reminder->ScheduledTime()) && reminder->EventTaskType() == eottEvent) {
        const TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(reminder->InfoID());
        if (!event->IsNew() && event->RecurrencePattern() != rpOnce) {
            TDateTime from = reminder->ScheduledTime();
            const TDateTime now = Now();
            // Searching from the later of the two times skips occurrences that were missed. For a
            // daily event at 09:00 scheduled for Monday and dismissed on Thursday at 10:00, the
            // next one is Friday's, not Tuesday's.
            if (TDateUtils::CompareDateTime(now, from) > 0)
                from = now;
            // Occurrences whose override does not remind are passed over, so the series keeps its reminder.
            for (int i = 0; i < MaxSilentOccurrencesSkipped; ++i) {
                const TDateTime occurrence = event->GetNextDueDateTime(from);
                // The series has ended, so the reminder is deleted below.
                if (TDateUtils::InvalidDateTime(occurrence))
                    break;
                const std::unique_ptr<TReminderInfo> info = event->GetReminderInfo(occurrence);
                if (!TDateUtils::InvalidDateTime(info->NextRemindTime)) {
                    // The three times belong to the same occurrence and must change together. The
                    // row keeps its id, texts, sound and actions, and the return keeps it from
                    // being deleted.
                    reminder->SetScheduledTime(occurrence);
                    reminder->SetDueTime(info->DueTime);
                    reminder->SetRemindTime(info->NextRemindTime);
                    reminder->Save();
                    return;
                }
                // The next search has to start from the silent occurrence; with the old start it
                // would find the same one again.
                from = occurrence;
            }
        }
    }
    // Reached also when the limit of silent occurrences is used up; the reminder then goes
    // although the series may continue.
    reminder->Delete();
}

namespace TReminderGateway {

int GetInfoReminderIDForAUser(int AInfoTypeID, int AInfoID, int AUserID)
{
    // Only the first row found is used, so callers count on one row for an item and user.
    // InvalidID means there is none.
    const IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(
        Format(QStringLiteral("SELECT C_ID FROM V_Reminder_All WHERE C_InfoTypeID = %d AND C_InfoID = %d AND "
                              "C_UserID = %d"),
               {AInfoTypeID, AInfoID, AUserID}));
    return rows->Eof() ? InvalidID : rows->Fields()[0].AsInteger();
}

IDataSetSourcePtr FindRemindsInRange(TDateTime ARemindMaxDateTime)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // There is no lower bound, so overdue reminders are returned too, and one due exactly at the
    // given moment is included. A row with a NULL remind time does not match. Unlike the mapper's
    // statements, this reads V_Reminder and not V_Reminder_All.
    return conn.ExecuteOffline(Format(QStringLiteral("SELECT * FROM %0:s WHERE C_RemindTime <= %1:s"),
                                      {QStringLiteral("V_Reminder"), conn.DateTimeToSQL(ARemindMaxDateTime)}));
}

}  // namespace TReminderGateway

// ---- TReminderMapper ----

void TReminderMapper::ResetLastIDs()
{
    FLastInsertedID = InvalidID;
    FLastUpdatedID = InvalidID;
    FLastDeletedID = InvalidID;
}

int TReminderMapper::LoginUserID() const
{
    const TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    // Without a file the login user is taken to be user 1.
    return file ? file->UserID() : 1;
}

QList<int> TReminderMapper::ActiveUserIDs()
{
    QList<int> ids;
    // The ids are gathered in a list first, so reading the users is finished before the callers
    // begin to write rows.
    for (IDataSetSourcePtr rows = TUserGateway::FindActiveUsers(TqxDataSetType::dstReader, QStringLiteral("C_ID"), {});
         !rows->Eof(); rows->Next())
        ids << rows->Fields()[0].AsInteger();
    return ids;
}

void TReminderMapper::InsertRow(int AInfoTypeID, int AInfoID, const TReminderInfo& AInfo, int AUserID)
{
    TqxConnectionBase& conn = GetConnection();
    // The id is drawn before the insert, so it can be remembered afterwards without asking the
    // database for it.
    const int id = TKeyGeneratorBase::Sole()->NextID(QStringLiteral("T_Reminder"), QStringLiteral("C_ID"));
    // Taken once, so a new row has equal creation and modification times.
    const QString now = conn.DateTimeToSQL(AdjustedNow());
    // The values must stand in the order of the column list. Texts, dates and flags are turned
    // into SQL literals by the connection and therefore use %s, while plain numbers use %d.
    ExecuteNonQuery(Format(
        QStringLiteral(
            "INSERT INTO V_Reminder_All (C_ID,C_CreationTime,C_LastModificationTime,C_GUID,C_SyncFlag,"
            "C_UserID,C_InfoTypeID,C_InfoID,C_Subject,C_Location,C_AllDayFlag,C_ScheduledTime,C_DueTime,"
            "C_RemindTime,C_RemindSound,C_RemindActions) VALUES (%d,%s,%s,%s,%d,%d,%d,%d,%s,%s,%s,%s,%s,%s,%s,%s)"),
        {id, now, now, conn.StrToSQL(TqxUtils::GetNewGUIDAsString()), 0, AUserID, AInfoTypeID, AInfoID,
         conn.StrToSQL(AInfo.Content), conn.StrToSQL(AInfo.Place), conn.BoolToSQL(AInfo.WholeDayFlag),
         conn.DateTimeToSQL(TEventTaskUtils::WholeSeconds(AInfo.ScheduledTime)), conn.DateTimeToSQL(AInfo.DueTime),
         conn.DateTimeToSQL(AInfo.NextRemindTime), conn.StrToSQL(AInfo.RemindSoundFile),
         conn.StrToSQL(AInfo.RemindActions)}));
    // Rows written for other users leave the remembered id alone, so a pass over all users ends
    // with the login user's row whatever the order.
    if (AUserID == LoginUserID())
        FLastInsertedID = id;
}

void TReminderMapper::UpdateRow(int AReminderID, int AUserID, const TReminderInfo& AInfo)
{
    TqxConnectionBase& conn = GetConnection();
    // The row is found by its id alone; AUserID serves only to decide whether the id is
    // remembered. Creation time, GUID, user and item stay as they were.
    ExecuteNonQuery(Format(
        QStringLiteral("UPDATE V_Reminder_All SET C_LastModificationTime=%s,C_Subject=%s,C_Location=%s,C_AllDayFlag=%s,"
                       "C_ScheduledTime=%s,C_DueTime=%s,C_RemindTime=%s,C_RemindSound=%s,C_RemindActions=%s "
                       "WHERE C_ID = %d"),
        {conn.DateTimeToSQL(AdjustedNow()), conn.StrToSQL(AInfo.Content), conn.StrToSQL(AInfo.Place),
         conn.BoolToSQL(AInfo.WholeDayFlag), conn.DateTimeToSQL(TEventTaskUtils::WholeSeconds(AInfo.ScheduledTime)),
         conn.DateTimeToSQL(AInfo.DueTime), conn.DateTimeToSQL(AInfo.NextRemindTime),
         conn.StrToSQL(AInfo.RemindSoundFile), conn.StrToSQL(AInfo.RemindActions), AReminderID}));
    if (AUserID == LoginUserID())
        FLastUpdatedID = AReminderID;
}

void TReminderMapper::InsertOrUpdateRow(int AInfoTypeID, int AInfoID, const TReminderInfo& AInfo, int AUserID)
{
    // Looking first keeps an existing row and its id, and avoids a second row for the same user
    // and item.
    const int id = TReminderGateway::GetInfoReminderIDForAUser(AInfoTypeID, AInfoID, AUserID);
    if (id == InvalidID)
        InsertRow(AInfoTypeID, AInfoID, AInfo, AUserID);
    else
        UpdateRow(id, AUserID, AInfo);
}

void TReminderMapper::Insert(int AInfoTypeID, int AInfoID, const TReminderInfo& AInfo, int AUserID, bool AInfoIsPrivate)
{
    // A shared item gets a row for each active user, and AUserID plays no part. InvalidID excludes
    // nobody, and InsertExcept clears the remembered ids itself.
    if (!AInfoIsPrivate) {
        InsertExcept(AInfoTypeID, AInfoID, AInfo, InvalidID);
        return;
    }
    ResetLastIDs();
    InsertRow(AInfoTypeID, AInfoID, AInfo, AUserID);
}

void TReminderMapper::InsertExcept(int AInfoTypeID, int AInfoID, const TReminderInfo& AInfo, int AExcludeUserID)
{
    ResetLastIDs();
    // Existing rows are not looked for, so this suits an item that has no reminders yet; ReInsert
    // handles one that may have some.
    for (int userID : ActiveUserIDs())
        if (userID != AExcludeUserID)
            InsertRow(AInfoTypeID, AInfoID, AInfo, userID);
}

void TReminderMapper::ReInsert(int AInfoTypeID, int AInfoID, const TReminderInfo& AInfo, int AUserID,
                               bool AInfoIsPrivate)
{
    ResetLastIDs();
    if (AInfoIsPrivate) {
        // The login user's row goes with the others' when someone else owns the private record.
        const int loginUser = LoginUserID();
        // Must be read before the deletion below, after which the row could no longer be found.
        // When the login user is the owner, the row survives and there is no deleted id to report.
        const int loginRow = AUserID == loginUser
                                 ? InvalidID
                                 : TReminderGateway::GetInfoReminderIDForAUser(AInfoTypeID, AInfoID, loginUser);
        // The owner's row is spared, so the following call can update it in place and keep its id.
        ExecuteNonQuery(Format(
            QStringLiteral("DELETE FROM V_Reminder_All WHERE C_InfoTypeID= %d AND C_InfoID = %d AND C_UserID <> %d"),
            {AInfoTypeID, AInfoID, AUserID}));
        FLastDeletedID = loginRow;
        InsertOrUpdateRow(AInfoTypeID, AInfoID, AInfo, AUserID);
        return;
    }
    // Rows of users who are no longer active are neither refreshed nor removed here.
    for (int userID : ActiveUserIDs())
        InsertOrUpdateRow(AInfoTypeID, AInfoID, AInfo, userID);
}

void TReminderMapper::Update(int AInfoTypeID, int AInfoID, const QString& ARemindActions,
                             const QString& ARemindSoundFile, const QString& APlace, const QString& AContent)
{
    // Changes texts, sound and actions for all users' rows of the item at once. The scheduled, due
    // and remind times are left out, so a user whose reminder has moved on to a later occurrence
    // keeps that position.
    ResetLastIDs();
    TqxConnectionBase& conn = GetConnection();
    FLastUpdatedID = TReminderGateway::GetInfoReminderIDForAUser(AInfoTypeID, AInfoID, LoginUserID());
    ExecuteNonQuery(Format(QStringLiteral("UPDATE V_Reminder_All SET C_LastModificationTime=%s, C_Subject = %s, "
                                          "C_Location = %s, C_RemindSound = %s, C_RemindActions = %s "
                                          "WHERE C_InfoTypeID = %d AND C_InfoID = %d"),
                           {conn.DateTimeToSQL(AdjustedNow()), conn.StrToSQL(AContent), conn.StrToSQL(APlace),
                            conn.StrToSQL(ARemindSoundFile), conn.StrToSQL(ARemindActions), AInfoTypeID, AInfoID}));
}

void TReminderMapper::Delete(int AInfoTypeID, int AInfoID)
{
    ResetLastIDs();
    // The id has to be fetched while the row still exists; it stays InvalidID when the login user
    // has no reminder for the item.
    FLastDeletedID = TReminderGateway::GetInfoReminderIDForAUser(AInfoTypeID, AInfoID, LoginUserID());
    ExecuteNonQuery(Format(QStringLiteral("DELETE FROM V_Reminder_All WHERE C_InfoTypeID = %d AND C_InfoID = %d"),
                           {AInfoTypeID, AInfoID}));
}

void TReminderMapper::DeleteExcept(int AInfoTypeID, int AInfoID, int AExcludeUserID)
{
    ResetLastIDs();
    const int loginUser = LoginUserID();
    // If the login user is the one spared, their row remains and FLastDeletedID stays InvalidID.
    // Otherwise the id is read before the deletion removes the row.
    if (AExcludeUserID != loginUser)
        FLastDeletedID = TReminderGateway::GetInfoReminderIDForAUser(AInfoTypeID, AInfoID, loginUser);
    ExecuteNonQuery(Format(QStringLiteral("DELETE FROM V_Reminder_All WHERE C_InfoTypeID = %d AND C_InfoID = %d AND "
                                          "C_UserID <> %d"),
                           {AInfoTypeID, AInfoID, AExcludeUserID}));
}
