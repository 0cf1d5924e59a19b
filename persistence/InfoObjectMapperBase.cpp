/*
 * Saves, deletes, restores and moves info objects together with their contact and folder links and
 * attachment rows. Save reads new attachment files first; DoSave makes rows for them without data
 * and puts their keys into the record's text, the insert or update writes record and links, and a
 * callback before the commit stores the data. FToBeInsertedAttachments carries this work from Save
 * to DoSave and lives as long as the Save. Deleting has two stages, the recycle bin and then
 * removal, and both take descendants along. Moves carry out a plan made by TInfoObjectGateway.
 */
#include "InfoObjectMapperBase.h"

#include "AssociatedInfoType.h"
#include "Attachment.h"
#include "Folder.h"
#include "FolderGateway.h"
#include "InfoObjectGatewayBase.h"
#include "KdDBFileBase.h"
#include "KdRSStore.h"
#include "qxAttachmentListEx.h"
#include "qxDomainNotificationMgr.h"
#include "qxFileUtils.h"
#include "qxFormat.h"
#include "qxRSStore.h"

#include <QFile>
#include <QFileInfo>

using TqxUtils::InvalidID;

namespace {

// Throws instead of returning null, so callers can use the reference at once.
TInfoObject& AsInfoObject(TDomainObject& AObject)
{
    auto* info = dynamic_cast<TInfoObject*>(&AObject);
    if (!info)
        throw EqxDBException(QStringLiteral("%1 is no info object.").arg(AObject.DomainClassType()->ClassName()));
    return *info;
}

// Null when the data set has no such column; Save and DoSave then skip the attachment work.
TqxField* AttachmentsField(TInfoObject& AObject)
{
    return AObject.DataHolder()->DataSet().FindField(AObject.InfoClassType()->GetAttachmentsFieldName());
}

// The adjusted clock of the open file, as the record stamps use it.
QString NowSQL(TqxConnectionBase& AConn)
{
    return AConn.DateTimeToSQL(TKdDBFileBase::Sole().GetAdjustedModifyTimeOfInfo(Now()));
}

// A link row names its record by info type and key together, so the keys alone would not be
// enough.
void DeleteLinks(TqxConnectionBase& AConn, int AInfoTypeID, const QList<int>& AKeys)
{
    for (const TAssociatedInfoType kind : {TAssociatedInfoType::iaitContact, TAssociatedInfoType::iaitFolder})
        AConn.ExecuteNonQueryForKeys(TAssociatedInfoTypeUtils::GetDeleteAssociatedInfosSQLPattern(kind, AInfoTypeID),
                                     AKeys);
}

void DeleteAttachmentRows(TqxConnectionBase& AConn, const QList<int>& AKeys)
{
    AConn.ExecuteNonQueryForKeys(QStringLiteral("DELETE FROM V_Attachment WHERE C_ID IN (%s)"), AKeys);
}

}  // namespace

// ---- the attachment work of a save ----

void TToBeInsertedAttachments::ReadFiles(const QString& AAttachments)
{
    // Runs before the base class starts the save, so a missing or unreadable file throws before
    // any row is made. A path listed twice is read once, though each entry gets its own row later.
    TqxAttachmentListEx list;
    list.SetAsString(AAttachments);
    for (int i = 0; i < list.Count(); ++i) {
        if (!list.IsNewAttachment(i))
            continue;
        const QString path = list.Attachments(i);
        if (FFileData.contains(path))
            continue;
        if (!QFileInfo(path).isFile())
            throw EInOutError(TqxRSStore::Sole().Fmt(QStringLiteral("FileNotExistsErrorFmt"), {path}));
        // A file skipped here has no entry in FFileData, so InsertAttachment returns InvalidID for
        // it and DoSave drops it from the list while the save goes on.
        if (!TFileUtils::WaitForReadFile(path))
            continue;
        QFile file(path);
        QByteArray data;
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        // Covers both a failed open and a read that broke off, which would otherwise be stored as
        // an empty or shortened file. A file that really is empty passes.
        if (!file.isOpen() || file.error() != QFileDevice::NoError)
            throw EInOutError(TqxRSStore::Sole().Fmt(QStringLiteral("CannotOpenFileFmt"), {path}) + u' ' +
                              file.errorString());
        FFileData.insert(path, data);
    }
}

int TToBeInsertedAttachments::InsertAttachment(int AInfoTypeID, int AInfoID, const QString& AFilePath)
{
    if (!FFileData.contains(AFilePath))
        return InvalidID;
    // Saved without data just to obtain a key, because the record's text must hold that key before
    // the record is written. Execute fills in the data.
    TDomainPtr<TAttachment> row = TDomainObject::Create<TAttachment>(InvalidID, true);
    row->SetInfoTypeID(AInfoTypeID);
    row->SetInfoID(AInfoID);
    row->Save();
    FToBeInsertedAttachments.push_back({AFilePath, row->Key()});
    return row->Key();
}

int TToBeInsertedAttachments::CloneAttachment(int AInfoTypeID, int AInfoID, int ASourceKey)
{
    TDomainPtr<TAttachment> row = TDomainObject::Create<TAttachment>(InvalidID, true);
    row->SetInfoTypeID(AInfoTypeID);
    row->SetInfoID(AInfoID);
    row->Save();
    // TEntry has one Source for both lists, a path for new files and a key as text here; Execute
    // turns it back into a number.
    FToBeClonedAttachments.push_back({QString::number(ASourceKey), row->Key()});
    return row->Key();
}

void TToBeInsertedAttachments::Execute()
{
    for (const TEntry& entry : FToBeInsertedAttachments) {
        TDomainPtr<TAttachment> row = TDomainObject::Create<TAttachment>(entry.Key, true);
        row->DataField()->SetAsBytes(FFileData.value(entry.Source));
        row->Save();
    }
    for (const TEntry& entry : FToBeClonedAttachments) {
        TDomainPtr<TAttachment> source = TDomainObject::Create<TAttachment>(entry.Source.toInt(), false);
        // The source row may have been deleted since the copy was made. Throwing before the commit
        // keeps a clone without data from being stored.
        if (source->IsNew())
            throw EqxDBException(TqxRSStore::Sole().Get(QStringLiteral("RecordHasDeletedByOtherUser")));
        TDomainPtr<TAttachment> row = TDomainObject::Create<TAttachment>(entry.Key, true);
        row->DataField()->SetAsBytes(source->DataField()->AsBytes());
        row->Save();
    }
}

// ---- saving ----

void TInfoObjectMapper::Save(TDomainObject& AObject)
{
    // The work belongs to one Save. The guard drops it on return and on exceptions alike, so files
    // read for one record cannot reach the next.
    FToBeInsertedAttachments = std::make_unique<TToBeInsertedAttachments>();
    const auto done = qScopeGuard([this] { FToBeInsertedAttachments.reset(); });
    TInfoObject& info = AsInfoObject(AObject);
    TqxField* field = AttachmentsField(info);
    if (!field || !field->IsModified()) {
        TKdModificationTrackObjectMapperBase::Save(AObject);
        return;
    }
    FToBeInsertedAttachments->ReadFiles(info.Attachments());
    // The save rewrites the text with the keys of rows it makes (new files, clones of a pasted copy) and drops the
    // keys it deletes; a save that fails rolls those rows back, so the text the user had goes back as well, and
    // a retry makes the rows again.
    const QVariant attachments = field->Value();
    try {
        TKdModificationTrackObjectMapperBase::Save(AObject);
    } catch (...) {
        // Unequal only if DoSave got as far as rewriting the text; after an earlier failure the
        // field is left alone.
        if (field->Value() != attachments)
            field->SetValue(attachments);
        throw;
    }
}

void TInfoObjectMapper::DoSave(TDomainObject& AObject, QString& AWaitMessage,
                               std::function<void()>& ADoBeforeCommitTrans)
{
    TInfoObject& info = AsInfoObject(AObject);
    bool rowsMade = false;
    if (TqxField* field = AttachmentsField(info); field && field->IsModified() && FToBeInsertedAttachments) {
        TqxAttachmentListEx list;
        list.SetAsString(info.Attachments());
        DeleteAttachmentRows(GetConnection(), list.DeletedAttachmentKeys());
        // The rows name their record by its key: a new record gets its key reserved now, and its insert uses it.
        const auto recordKey = [&] {
            if (!info.IsNew())
                return info.Key();
            // The key is reserved on first need, so a new record without attachments to store
            // takes none here, and several attachments of one record share the same key.
            if (info.PreGeneratedKey() == InvalidID) {
                const TDomainClass cls = info.DomainClassType();
                info.SetPreGeneratedKey(TKeyGeneratorBase::Sole()->NextID(cls->GetTableName(), cls->GetKeyFieldName()));
            }
            return info.PreGeneratedKey();
        };
        // The loop head has no step because deleting entry i brings the next one to the same
        // index. If the second of three entries is dropped, the third is handled next, as index 1.
        for (int i = 0; i < list.Count();) {
            const int key = list.Key(i);
            if (list.IsNewAttachment(i)) {
                const int newKey =
                    FToBeInsertedAttachments->InsertAttachment(info.InfoTypeID(), recordKey(), list.Attachments(i));
                if (newKey == InvalidID) {
                    list.Delete(i);
                    continue;
                }
                list.SetKey(i, newKey);
                rowsMade = true;
            } else if (TqxAttachmentListEx::IsExistsAttachmentKey(key) && list.IsClone()) {
                // A pasted copy still lists the keys of the original's rows. Each gets a row of
                // its own under this record, so deleting one record does not take the other's
                // attachments.
                list.SetKey(i, FToBeInsertedAttachments->CloneAttachment(info.InfoTypeID(), recordKey(), key));
                rowsMade = true;
            }
            ++i;
        }
        // Must come before the base DoSave, so that the record is written with the new keys.
        info.SetAttachments(list.AsDBString());
    }
    TKdModificationTrackObjectMapperBase::DoSave(AObject, AWaitMessage, ADoBeforeCommitTrans);
    if (rowsMade) {
        AWaitMessage = TKdRSStore::Sole().Get(QStringLiteral("SavingAttachPrompt"));
        // Assigned after the base call, so these values replace any it has set. The lambda holds a
        // plain pointer, which stays valid because the callback runs before Save returns and its
        // guard frees the object.
        TToBeInsertedAttachments* work = FToBeInsertedAttachments.get();
        ADoBeforeCommitTrans = [work] { work->Execute(); };
    }
}

void TInfoObjectMapper::DoInsert(TDomainObject& AObject)
{
    // The record goes in first, as the link rows need its key.
    TKdModificationTrackObjectMapperBase::DoInsert(AObject);
    WriteLinks(AsInfoObject(AObject), true);
}

void TInfoObjectMapper::DoUpdate(TDomainObject& AObject)
{
    TKdModificationTrackObjectMapperBase::DoUpdate(AObject);
    TInfoObject& info = AsInfoObject(AObject);
    // Read after the row was written, so inside the save's transaction and with the row held: a record another user
    // moved to the recycle bin before this save is refused as deleted, and its reminder and link rows are not
    // written back; one binned at the same time meets the row lock instead.
    if (!info.DeletedFlag()) {
        const TDomainClass cls = info.DomainClassType();
        // The key as a parameter: one prepared statement per table serves every save.
        const IDataSetSourcePtr row =
            GetConnection().ExecuteReader(Format(QStringLiteral("SELECT C_DeletedFlag FROM %s WHERE %s = ?"),
                                                 {cls->GetActualTableName(), cls->GetKeyFieldName()}),
                                          {info.Key()});
        // No row means the record is gone altogether, a set flag that it is in the recycle bin;
        // both refuse the save.
        if (row->Eof() || row->Fields()[0].AsBoolean())
            throw EqxDBException(TqxRSStore::Sole().Get(QStringLiteral("RecordHasDeletedByOtherUser")));
    }
    WriteLinks(info, false);
}

void TInfoObjectMapper::WriteLinks(TInfoObject& AObject, bool AInserted)
{
    TqxConnectionBase& conn = GetConnection();
    const QVariantList record{AObject.InfoTypeID(), AObject.Key()};
    const auto write = [&](TAssociatedInfoType AKind, const TAssociatedInfos* AList) {
        // A null or unchanged list leaves the stored links alone. A list changed to empty does go
        // on: its old rows are deleted and none are inserted.
        if (!AList || !AList->Modified())
            return;
        // A key the insert has just given names no link rows yet.
        if (!AInserted)
            conn.ExecuteNonQueryWithParams(TAssociatedInfoTypeUtils::GetDeleteAssociatedInfosSQL(AKind), record);
        const QString insert = TAssociatedInfoTypeUtils::GetInsertAssociatedInfoSQL(AKind);
        // The parameters are info type, record key and linked key: contacts 4 and 7 of record 12
        // with type 3 give (3, 12, 4) and (3, 12, 7).
        for (int id : AList->IDs())
            conn.ExecuteNonQueryWithParams(insert, record + QVariantList{id});
    };
    write(TAssociatedInfoType::iaitContact, AObject.ContactsObject());
    write(TAssociatedInfoType::iaitFolder, AObject.FoldersObject());
}

void TInfoObjectMapper::GetInfoContacts(TInfoContacts& AContacts)
{
    TInfoObject& info = *AContacts.InfoObject();
    // The hooks may have no contact class set; the name column is then C_FullName.
    const TDomainClass contactClass = TInfoObject::Hooks().ContactClass;
    const QString nameColumn = contactClass ? contactClass->GetNameFieldName() : QStringLiteral("C_FullName");
    const IDataSetSourcePtr rows = GetConnection().ExecuteReader(TAssociatedInfoTypeUtils::GetFindAssociatedInfosSQL(
        TAssociatedInfoType::iaitContact, nameColumn, info.InfoTypeID(), info.Key()));
    // Cleared after the query has run, so a failing query leaves the old list in place.
    AContacts.Clear();
    for (; !rows->Eof(); rows->Next())
        AContacts.Add(rows->Fields()[0].AsInteger(), rows->Fields()[1].AsString());
}

void TInfoObjectMapper::GetInfoFolders(TInfoFolders& AFolders)
{
    TInfoObject& info = *AFolders.InfoObject();
    const int infoTypeID = info.InfoTypeID();
    const IDataSetSourcePtr rows = TFolderGateway::FindByInfoID(infoTypeID, info.Key(), dstReader);
    AFolders.Clear();
    for (; !rows->Eof(); rows->Next()) {
        const bool isDefault = rows->FieldByName(QStringLiteral("C_IsDefault")).AsBoolean();
        AFolders.Add(
            rows->FieldByName(QStringLiteral("C_ID")).AsInteger(),
            TFolder::DisplayNameOf(isDefault, infoTypeID, rows->FieldByName(QStringLiteral("C_Name")).AsString()),
            isDefault);
    }
}

// ---- the recycle bin ----

void TInfoObjectMapper::Delete(TDomainObject& AObject)
{
    // An unset hook allows the delete. A refusal ends this call quietly, whereas CheckForDelete
    // throws EAbort.
    const auto& allowed = TInfoObject::Hooks().CanDeleteInfoObject;
    if (allowed && !allowed(AObject, true))
        return;
    DeleteOwned(AObject);
}

void TInfoObjectMapper::DeleteOwned(TDomainObject& AObject)
{
    // The sub-records' broadcasts go out with the record's, after the commit.
    TDomainNotificationMgr::THeldChanges held;
    // If the base Delete throws, the shown flag is put back and Send is not reached.
    KeepingDeletedFlagOnFailure(AsInfoObject(AObject), [&] { TKdModificationTrackObjectMapperBase::Delete(AObject); });
    held.Send();
}

namespace {

// The record shows the flag without becoming modified.
void ShowDeletedFlag(TInfoObject& AObject, bool AValue)
{
    if (AObject.DeletedFlag() == AValue)
        return;
    TqxDataSet& holder = AObject.DataHolder()->DataSet();
    holder.DisableControls();
    const auto enable = qScopeGuard([&] { holder.EnableControls(); });
    // The flag is shown to match the database, so it must not make the record look in need of
    // saving. Restoring the earlier state also keeps unsaved edits of other fields marked.
    const bool modified = AObject.Modified();
    AObject.EnsureEditMode();
    AObject.SetDeletedFlag(AValue);
    AObject.SetModified(modified);
}

}  // namespace

void TInfoObjectMapper::KeepingDeletedFlagOnFailure(TInfoObject& AObject, const std::function<void()>& AWork)
{
    // The flag is shown changed before the reminder rows go; when a later statement fails (another user's save
    // holds them), the transaction rolls back and the record must not look binned, or a retry would purge it.
    const bool deleted = AObject.DeletedFlag();
    try {
        AWork();
    } catch (...) {
        // Returns at once if the failure came before the flag was changed.
        ShowDeletedFlag(AObject, deleted);
        throw;
    }
}

void TInfoObjectMapper::CheckForDelete(TDomainObject& AObject)
{
    const auto& allowed = TInfoObject::Hooks().CanDeleteInfoObject;
    if (allowed && !allowed(AObject, false))
        throw EAbort();
}

void TInfoObjectMapper::DoDelete(TDomainObject& AObject)
{
    TInfoObject& info = AsInfoObject(AObject);
    // The flag selects the stage: the first delete moves a record to the recycle bin, a second one
    // removes it for good.
    if (info.DeletedFlag())
        Purge(info);
    else
        ChangeDeletedFlag(info, true);
}

void TInfoObjectMapper::Purge(TInfoObject& AObject)
{
    TqxConnectionBase& conn = GetConnection();
    const TInfoClass cls = AObject.InfoClassType();
    const int infoTypeID = AObject.InfoTypeID();
    if (const QString parentColumn = cls->GetParentIDFieldName(); !parentColumn.isEmpty()) {
        // Every record comes before its ancestors, so each chunk goes from the bottom of the tree up.
        const QList<int> descendants = TInfoObjectGateway::GetChildRecordIDs(
            cls->GetTableName(), cls->GetKeyFieldName(), parentColumn, AObject.Key(), true);
        if (!descendants.isEmpty()) {
            DeleteLinks(conn, infoTypeID, descendants);
            // The last %s is added outside Format, which would otherwise consume it;
            // ExecuteNonQueryForKeys puts the keys there.
            conn.ExecuteNonQueryForKeys(Format(QStringLiteral("DELETE FROM %s_All WHERE %s IN ("),
                                               {cls->GetTableName(), cls->GetKeyFieldName()}) +
                                            QStringLiteral("%s)"),
                                        descendants);
            // The transaction is still open here; the THeldChanges in DeleteOwned keeps this
            // message back until after the commit.
            TDomainNotificationMgr::Sole().RecordDeleted(cls, descendants, &conn);
        }
    }
    DeleteLinks(conn, infoTypeID, {AObject.Key()});
    // Covers the attachment rows that this record's own text names. The record itself goes last,
    // through the base class.
    TqxAttachmentListEx list;
    list.SetAsString(AObject.Attachments());
    DeleteAttachmentRows(conn, list.ExistsAttachmentKeys());
    TKdModificationTrackObjectMapperBase::DoDelete(AObject);
}

void TInfoObjectMapper::ChangeDeletedFlag(TInfoObject& AObject, bool ANewDeletedFlag)
{
    TqxConnectionBase& conn = GetConnection();
    const TInfoClass cls = AObject.InfoClassType();
    QList<int> others;
    // Binning takes the descendants along and restoring the ancestors, so that no record outside
    // the bin hangs under a binned one. In a chain 1, 2, 3, binning 2 flags 2 and 3, and restoring
    // 3 clears 3, 2 and 1. Restoring 2 leaves 3 in the bin.
    if (const QString parentColumn = cls->GetParentIDFieldName(); !parentColumn.isEmpty())
        others = ANewDeletedFlag ? TInfoObjectGateway::GetChildRecordIDs(cls->GetTableName(), cls->GetKeyFieldName(),
                                                                         parentColumn, AObject.Key(), true)
                                 : TInfoObjectGateway::GetParentRecordIDs(cls->GetTableName(), cls->GetKeyFieldName(),
                                                                          parentColumn, AObject.Key(), true);
    // The time is put into the text once, so all these records get the same stamp, including those
    // that already had the wanted flag.
    conn.ExecuteNonQueryForKeys(
        Format(QStringLiteral("UPDATE %s SET C_DeletedFlag = %s, C_LastModificationTime = %s WHERE C_ID IN ("),
               {cls->GetTableName(), conn.BoolToSQL(ANewDeletedFlag), NowSQL(conn)}) +
            QStringLiteral("%s)"),
        others + QList<int>{AObject.Key()});
    // The object shows the flag only after the update has succeeded. The message below is for the
    // other records; the record itself is announced by its caller.
    ShowDeletedFlag(AObject, ANewDeletedFlag);
    if (!others.isEmpty())
        TDomainNotificationMgr::Sole().DeletedFlagChanged(cls, others, ANewDeletedFlag, &conn);
}

void TInfoObjectMapper::UnDelete(TDomainObject& AObject)
{
    TInfoObject& info = AsInfoObject(AObject);
    if (!info.DeletedFlag())
        return;
    const auto& allowed = TInfoObject::Hooks().CanUnDeleteInfoObject;
    if (allowed && !allowed(AObject, true))
        return;
    TqxConnectionBase& conn = GetConnection();
    TDomainNotificationMgr::THeldChanges held;
    KeepingDeletedFlagOnFailure(info, [&] {
        // The transaction object is already destroyed when the inner handler runs. The exception
        // raised there then passes through the outer wrapper, which puts the shown flag back.
        try {
            TqxTransaction transaction(conn);
            DoUnDelete(AObject);
            transaction.Commit();
        } catch (...) {
            RethrowConflictAsChangedByOtherUser();
        }
    });
    // Reached only after the commit. The ancestors' changes are among the held messages, so the
    // record's own update is told separately.
    TDomainNotificationMgr::Sole().DomainUpdated(&AObject, &conn);
    held.Send();
}

void TInfoObjectMapper::DoUnDelete(TDomainObject& AObject) { ChangeDeletedFlag(AsInfoObject(AObject), false); }

// For callers without a mapper at hand: the class of the object determines which mapper does the
// work.
void TInfoObjectMapper::ExecuteUnDelete(TDomainObject& AObject)
{
    WithMapperOf(AObject.DomainClassType(), [&](TInfoObjectMapper& AMapper) { AMapper.UnDelete(AObject); });
}

// ---- user order ----

void TInfoObjectMapper::ExecuteMoveRecord(TInfoClass AInfoClass, int AMovedKey, int ATargetKey,
                                          TMoveRecordPosition APosition, int ANewParentID, bool ASetParent)
{
    WithMapperOf(AInfoClass, [&](TInfoObjectMapper& AMapper) {
        AMapper.MoveRecord(AInfoClass, AMovedKey, ATargetKey, APosition, ANewParentID, ASetParent);
    });
}

// Carries out a plan in one transaction and tells observers afterwards. Every position other than
// mrpAfter counts as before. With ASetParent the parent is written even if the order stays as it
// is.
void TInfoObjectMapper::MoveRecord(TInfoClass AInfoClass, int AMovedKey, int ATargetKey, TMoveRecordPosition APosition,
                                   int ANewParentID, bool ASetParent)
{
    // Spreading, when the plan needs it, commits before the move begins.
    TRecordNewOrderInfo plan = APosition == TMoveRecordPosition::mrpAfter
                                   ? TInfoObjectGateway::GetNewOrderAfterARecord(AInfoClass, AMovedKey, ATargetKey)
                                   : TInfoObjectGateway::GetNewOrderBeforeARecord(AInfoClass, AMovedKey, ATargetKey);
    TqxConnectionBase& conn = GetConnection();
    const QString table = AInfoClass->GetTableName();
    const QString orderColumn = AInfoClass->GetOrderFieldName();
    const auto setOrder = [&](int AKey, double AOrder) {
        conn.ExecuteNonQuery(Format(QStringLiteral("UPDATE %s SET %s = %s WHERE C_ID = %d"),
                                    {table, orderColumn, conn.FloatToSQL(AOrder), AKey}));
    };
    bool wrote = false;
    {
        TqxTransaction transaction(conn);
        if (ASetParent) {
            // InvalidID makes the record a root, stored as NULL, which is where GetParentRecordIDs
            // ends its climb.
            const QString parent = ANewParentID == InvalidID ? QStringLiteral("NULL") : QString::number(ANewParentID);
            const QString parentColumn = AInfoClass->GetParentIDFieldName();
            // Order and parent share one statement when a new order is due. In a swap, or with the
            // record already in place, this step writes the parent alone.
            if (plan.NeedsSetNewOrder)
                conn.ExecuteNonQuery(
                    Format(QStringLiteral("UPDATE %s SET %s = %s, %s = %s WHERE C_ID = %d"),
                           {table, orderColumn, conn.FloatToSQL(plan.NewOrder), parentColumn, parent, AMovedKey}));
            else
                conn.ExecuteNonQuery(Format(QStringLiteral("UPDATE %s SET %s = %s WHERE C_ID = %d"),
                                            {table, parentColumn, parent, AMovedKey}));
            wrote = true;
        } else if (plan.NeedsSetNewOrder) {
            setOrder(AMovedKey, plan.NewOrder);
            wrote = true;
        }
        // NewOrder is the moved record's old order at this point: A at 1 swapping with B at 2
        // writes A 2 and B 1.
        if (plan.NeedsExchangeOrder) {
            setOrder(AMovedKey, plan.OrderOfExchangeWithRecord);
            setOrder(plan.ExchangeOrderWithRecordID, plan.NewOrder);
            // The moved record now holds the partner's former order. A second swap must hand on
            // that value, not the one the record started with.
            plan.NewOrder = plan.OrderOfExchangeWithRecord;
            wrote = true;
        }
        // Happens when the target ends the sequence. With X, Y, Z, T at 1, 2, 3, 4 and X moved
        // after T, X first gets 3.5, between Z and T; this swap then writes X 4 and T 3.5.
        if (plan.ReNeedsExchangeOrder) {
            setOrder(AMovedKey, plan.OrderOfReExchangeWithRecord);
            setOrder(plan.ReExchangeOrderWithRecordID, plan.NewOrder);
            wrote = true;
        }
        // Only the moved record gets a new modification time, not the partners it swapped orders
        // with.
        if (wrote)
            conn.ExecuteNonQuery(Format(QStringLiteral("UPDATE %s SET C_LastModificationTime = %s WHERE C_ID = %d"),
                                        {table, NowSQL(conn), AMovedKey}));
        transaction.Commit();
    }
    const auto tell = [&](int AKey) {
        // Created from the key after the commit, so observers are told with the stored values.
        TDomainObjectPtr record = AInfoClass->Create(AKey, false);
        TDomainNotificationMgr::Sole().DomainUpdated(record.get(), &conn);
    };
    // If nothing was written, the record already stood in place and no parent was to be set, so no
    // one is told.
    if (wrote)
        tell(AMovedKey);
    if (plan.NeedsExchangeOrder)
        tell(plan.ExchangeOrderWithRecordID);
    if (plan.ReNeedsExchangeOrder)
        tell(plan.ReExchangeOrderWithRecordID);
}
