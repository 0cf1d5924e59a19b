/*
 * Turns requests to add, rename, reorder or delete a custom field into edits of the definition
 * list and matching changes to the table, the view and the desktop note procedure. Add,
 * ChangeTitle, Delete and Move edit FFieldInfos first and then call SaveToDB, which runs the
 * schema statements and writes the whole list in one transaction; a scope guard undoes the edit in
 * memory if that throws. Load refills the list at construction and when the followed data file
 * opens, and closing that file empties it. Pointers handed out by the lookups therefore last only
 * until a reload, a close or the field's deletion.
 */
#include "CustomFieldManager.h"

#include "AppSplitUtils.h"
#include "KdDataMapperBase.h"
#include "KdRSStore.h"
#include "RecordsLog.h"
#include "qxDB.h"
#include "qxFormat.h"
#include "qxImagePicker.h"
#include "qxSoleSlot.h"
#include "qxStrings.h"
#include "qxTransaction.h"

#include <QScopeGuard>

namespace {

constexpr int StickyNoteInfoTypeID = 6;

// The position is the record type's id less one: id 6 finds "StickyNote" at index 5. Reordering
// the names would send a type's fields to another table.
const char* const TableNames[] = {"Contact",  "Event",       "Task",         "Diary",      "Note",       "StickyNote",
                                  "Password", "SoftRegCode", "EmailAccount", "FTPAccount", "FavoriteURL"};

// ProcedureType is the type as P_StickyNote declares it for a return parameter. It parts from
// ColumnType where the column carries a default and NOT NULL, which belong to the table only.
struct TFieldTypeInfo {
    const char* NameKey;
    const char* ColumnType;
    const char* ProcedureType;
};
// Indexed by the ordinal of TCustomFieldType, so the rows must keep the enumeration's order:
// ctfDate is 2 and finds the third row.
const TFieldTypeInfo FieldTypes[] = {
    {"CFTText", "VARCHAR(128) CHARACTER SET UTF8", "VARCHAR(128) CHARACTER SET UTF8"},
    {"CFTNumber", "NUMERIC(18,4)", "NUMERIC(18,4)"},
    {"CFTDate", "TIMESTAMP", "TIMESTAMP"},
    {"CFTDateTime", "TIMESTAMP", "TIMESTAMP"},
    {"CFTBoolean", "D_BOOLEAN DEFAULT 0 NOT NULL", "D_BOOLEAN"},
};

// Lets a row through when it is not private, when the connected database user is marked C_Super,
// or when that user is the row's C_Modifier. Both ways of redefining a view append it; a view
// defined without it would show private rows to everyone who reads it.
const QString PrivacyRule =
    QStringLiteral("WHERE (C_Private = 0) or ((SELECT C_Super FROM T_User WHERE C_Name = USER) = 1) or "
                   "((SELECT C_ID FROM T_User WHERE C_Name=USER) = C_Modifier)");

// The schema's P_StickyNote with the places where the custom columns go: %1 the return parameters, %2 the selected
// columns, %3 the variables they go into.
const QString StickyNoteProcedure = QStringLiteral(
    "SET TERM ^ ;\n"
    "Alter Procedure P_StickyNote\n"
    "RETURNS (\n"
    "  C_ID INTEGER,\n  C_Creator INTEGER,\n  C_Modifier INTEGER,\n  C_Private D_BOOLEAN,\n"
    "  C_CreationTime TIMESTAMP,\n  C_LastModificationTime TIMESTAMP,\n  C_GUID D_GUID,\n  C_SyncFlag SMALLINT,\n"
    "  C_DeletedFlag D_BOOLEAN,\n  C_AttachmentFlag D_BOOLEAN,\n  C_Priority SMALLINT,\n  C_ShowOnDesktop D_BOOLEAN,\n"
    "  C_Folders VARCHAR(256) CHARACTER SET UTF8,\n  C_Categories VARCHAR(512),\n  C_Contacts VARCHAR(512),\n"
    "  C_Attachments BLOB SUB_TYPE TEXT CHARACTER SET UTF8,\n  C_Content BLOB SUB_TYPE TEXT CHARACTER SET UTF8,\n"
    "  C_Settings BLOB SUB_TYPE TEXT CHARACTER SET UTF8,\n  C_FormBounds BLOB SUB_TYPE TEXT CHARACTER SET UTF8%1)\n"
    "AS\n"
    "BEGIN\n"
    "  FOR SELECT S.C_ID, S.C_Creator, S.C_Modifier, S.C_Private, S.C_CreationTime, S.C_LastModificationTime, S.C_GUID, "
    "S.C_SyncFlag, S.C_DeletedFlag, S.C_AttachmentFlag, S.C_Priority, CASE WHEN U.C_StickyNoteID IS NULL THEN "
    "S.C_ShowOnDesktop ELSE U.C_ShowOnDesktop END, S.C_Folders, S.C_Categories, S.C_Contacts, S.C_Attachments, "
    "S.C_Content, CASE WHEN U.C_StickyNoteID IS NULL THEN S.C_Settings ELSE U.C_Settings END, CASE WHEN "
    "U.C_StickyNoteID IS NULL THEN S.C_FormBounds ELSE U.C_FormBounds END%2\n"
    "  FROM V_StickyNote S LEFT JOIN V_UserStickyNote U ON U.C_StickyNoteID = S.C_ID\n"
    "  INTO :C_ID, :C_Creator, :C_Modifier, :C_Private, :C_CreationTime, :C_LastModificationTime, :C_GUID, "
    ":C_SyncFlag, :C_DeletedFlag, :C_AttachmentFlag, :C_Priority, :C_ShowOnDesktop, :C_Folders, :C_Categories, "
    ":C_Contacts, :C_Attachments, :C_Content, :C_Settings, :C_FormBounds%3\n"
    "  DO SUSPEND;\n"
    "END^\n"
    "SET TERM ; ^\n");

// The condition is false for every row, so the query brings no data but still describes the
// table's columns, in their order.
QStringList ColumnsOf(TqxConnectionBase& AConn, const QString& ATableName)
{
    QStringList columns;
    const IDataSetSourcePtr rows = AConn.ExecuteReader(QStringLiteral("SELECT * FROM %1 WHERE 1<>1").arg(ATableName));
    for (const auto& field : rows->DataSet().Fields())
        columns << field->FieldName();
    return columns;
}

}  // namespace

TCustomFieldManager* TCustomFieldManager::Sole(bool ACreate)
{
    return TqxSoleSlot<TCustomFieldManager>::Get(ACreate, [] { return new TCustomFieldManager; });
}

TCustomFieldManager& TCustomFieldManager::Sole() { return *Sole(true); }

void TCustomFieldManager::FreeSole() { TqxSoleSlot<TCustomFieldManager>::Free(); }

TCustomFieldManager::TCustomFieldManager(TqxConnectionBase* AConn) : FConn(AConn)
{
    TKdDBFileBase::RegisterObserver(this);
    Load();
}

// The constructor registered this object's address, so it has to be withdrawn before the object
// goes.
TCustomFieldManager::~TCustomFieldManager() { TKdDBFileBase::UnregisterObserver(this); }

// Ids run from 1 to 11. Add and Load take the empty result as the sign of an unknown record type.
QString TCustomFieldManager::PhysicalTableName(int AInfoTypeID)
{
    if (AInfoTypeID < 1 || AInfoTypeID > int(std::size(TableNames)))
        return {};
    return QStringLiteral("T_") + QLatin1String(TableNames[AInfoTypeID - 1]);
}

QString TCustomFieldManager::ViewName(int AInfoTypeID) const
{
    // Swaps the prefix: "T_Contact" loses its first two characters and becomes "V_Contact".
    return QStringLiteral("V_") + PhysicalTableName(AInfoTypeID).mid(2);
}

// A connection given at construction wins. Otherwise the data file is asked at each call and
// nothing is kept, because the file may be closed or replaced while the manager lives; null means
// that no file is active.
TqxConnectionBase* TCustomFieldManager::Conn() const
{
    if (FConn)
        return FConn;
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file && file->Active() ? file->Conn() : nullptr;
}

bool TCustomFieldManager::UsesConnectionOf(TKdDBFileBase* AFile) const
{
    // Without a connection of its own the manager follows whichever file reports; with one, it
    // reacts only to an active file on that same connection.
    return !FConn || (AFile && AFile->Active() && AFile->Conn() == FConn);
}

void TCustomFieldManager::Load()
{
    // Whatever the previous file left is reset before the early return below. A leftover MaxID
    // would carry one file's numbering into another, and leftover marks would suppress the
    // clean-ups.
    FFieldInfos.Clear();
    FFieldInfos.SetMaxID(0);
    FFieldInfos.SetStickyNoteFieldsAreValid(false);
    FFieldInfos.SetInvalidFieldsAreDeleted(false);
    TqxConnectionBase* conn = Conn();
    if (!conn || !conn->Active())
        return;
    try {
        const IDataSetSourcePtr rows =
            conn->ExecuteReader(QStringLiteral("SELECT C_CustomFields FROM T_GlobalFileOptions WHERE C_ID = 1"));
        if (!rows->Eof())
            FFieldInfos.SetAsString(rows->Fields()[0].AsString());
    } catch (const std::exception& e) {
        qCWarning(lcRecords) << "custom field definitions unreadable:" << e.what();
        FFieldInfos.Clear();
    }
    // Both marks are properties of the stored list, so a list saved with them set skips the
    // clean-ups.
    if (FFieldInfos.Count() > 0 && !FFieldInfos.StickyNoteFieldsAreValid())
        FFieldInfos.DeleteStickyNoteCustomFields();
    // A definition with an unknown record type counts as having no column and goes as well.
    if (FFieldInfos.Count() > 0 && !FFieldInfos.InvalidFieldsAreDeleted())
        FFieldInfos.DeleteInvalidFields([conn](const TCustomFieldInfo& AField) {
            const QString table = PhysicalTableName(AField.InfoTypeID());
            return !table.isEmpty() && conn->TableFieldExists(table, AField.DBFieldName());
        });
    // Set in memory only: the marks reach the file with the next SaveToDB, and until then every
    // load repeats the clean-ups.
    FFieldInfos.SetStickyNoteFieldsAreValid(true);
    FFieldInfos.SetInvalidFieldsAreDeleted(true);
}

void TCustomFieldManager::DBFileOpened(TKdDBFileBase* AFile)
{
    if (UsesConnectionOf(AFile))
        Load();
}

void TCustomFieldManager::DBFileClosing(TKdDBFileBase* AFile)
{
    if (UsesConnectionOf(AFile))
        FFieldInfos.Clear();
}

// An exception from AProc or from the update leaves before Commit, so the schema statements and
// the stored definitions stand or fall together. Callers restore FFieldInfos themselves.
void TCustomFieldManager::SaveToDB(const std::function<void(TqxConnectionBase&)>& AProc)
{
    TqxConnectionBase* conn = Conn();
    if (!conn)
        throw EqxDBException(QStringLiteral("No data file is open."));
    TqxTransaction transaction(*conn);
    if (AProc)
        AProc(*conn);
    // Writes the list as it stands now, which is why callers edit FFieldInfos before they call.
    conn->ExecuteNonQuery(QStringLiteral("UPDATE T_GlobalFileOptions SET C_CustomFields = %1")
                              .arg(conn->StrToSQL(FFieldInfos.AsString())));
    transaction.Commit();
}

// The engine fixes a view's columns when the view is defined, so the same SELECT * has to be
// issued again after ALTER TABLE for the new column to show.
void TCustomFieldManager::RedefineViewAfterAdd(TqxConnectionBase& AConn, int AInfoTypeID)
{
    const QString view = AInfoTypeID == StickyNoteInfoTypeID ? QStringLiteral("V_StickyNote") : ViewName(AInfoTypeID);
    AConn.ExecuteNonQuery(
        QStringLiteral("ALTER VIEW %1 AS SELECT * FROM %2 %3").arg(view, PhysicalTableName(AInfoTypeID), PrivacyRule));
}

// The column is still in the table at this point, so SELECT * would take it in again and keep the
// view dependent on it. The remaining columns are named one by one instead.
void TCustomFieldManager::RedefineViewWithout(TqxConnectionBase& AConn, int AInfoTypeID, const QString& ADBFieldName)
{
    const QString table = PhysicalTableName(AInfoTypeID);
    QStringList columns = ColumnsOf(AConn, table);
    columns.removeIf([&](const QString& AColumn) { return AColumn.compare(ADBFieldName, Qt::CaseInsensitive) == 0; });
    const QString view = AInfoTypeID == StickyNoteInfoTypeID ? QStringLiteral("V_StickyNote") : ViewName(AInfoTypeID);
    AConn.ExecuteNonQuery(QStringLiteral("ALTER VIEW %1 AS SELECT %2 FROM %3 %4")
                              .arg(view, columns.join(QLatin1Char(',')), table, PrivacyRule));
}

// Fills the fixed procedure text with the custom columns. The three lists grow together in one
// loop because FOR SELECT assigns to its INTO variables by position. A number field C_Custom3 adds
// ",C_Custom3 NUMERIC(18,4)", ",S.C_Custom3" and ",:C_Custom3".
void TCustomFieldManager::RedefineStickyNoteProcedure(TqxConnectionBase& AConn, const QString& AWithoutField)
{
    QString returns, selects, intos;
    for (const QString& column : ColumnsOf(AConn, QStringLiteral("T_StickyNote"))) {
        const TCustomFieldInfo* field = FFieldInfos.GetCustomFieldInfo(column);
        // Columns without a definition are skipped, the built-in ones among them, which the fixed
        // text already names. The second test leaves out a column about to be dropped; an empty
        // AWithoutField matches no column.
        if (!field || column.compare(AWithoutField, Qt::CaseInsensitive) == 0)
            continue;
        returns += QStringLiteral(",") + column + QLatin1Char(' ') +
                   QLatin1String(FieldTypes[field->FieldType()].ProcedureType);
        // The procedure names the desktop note's row "S".
        selects += QStringLiteral(",S.") + column;
        intos += QStringLiteral(",:") + column;
    }
    AConn.ExecuteMultiQuery(StickyNoteProcedure.arg(returns, selects, intos));
}

void TCustomFieldManager::Add(int AInfoTypeID, const QString& AFieldTitle, TCustomFieldType AFieldType)
{
    const QString table = PhysicalTableName(AInfoTypeID);
    if (table.isEmpty() || AFieldType < cftText || AFieldType > ctfBoolean)
        throw Exception(QStringLiteral("Invalid custom field."));
    // The number is used up even when the addition fails: after a failed C_Custom8 the next
    // attempt gets C_Custom9.
    const QString column = FFieldInfos.GetCustomDBFieldName();
    // The definition must be listed before SaveToDB runs, since the procedure's columns are looked
    // up in the list and the stored text is made from it.
    FFieldInfos.AddField(AInfoTypeID, AFieldTitle, column, AFieldType);
    // The definition goes with the column in the one transaction; a failure takes both back.
    auto forget = qScopeGuard([this] { FFieldInfos.RemoveField(FFieldInfos.Count() - 1); });
    SaveToDB([&](TqxConnectionBase& AConn) {
        AConn.ExecuteNonQuery(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                                  .arg(table, column, QLatin1String(FieldTypes[AFieldType].ColumnType)));
        // The view comes before the procedure, which selects the new column from V_StickyNote.
        RedefineViewAfterAdd(AConn, AInfoTypeID);
        if (AInfoTypeID == StickyNoteInfoTypeID)
            RedefineStickyNoteProcedure(AConn, {});
    });
    forget.dismiss();
}

void TCustomFieldManager::ChangeTitle(int AInfoTypeID, const QString& ADBFieldName, const QString& ANewTitle)
{
    TCustomFieldInfo* field = GetField(AInfoTypeID, ADBFieldName);
    if (!field)
        return;
    const QString oldTitle = field->FieldTitle();
    field->SetFieldTitle(ANewTitle);
    auto restore = qScopeGuard([&] { field->SetFieldTitle(oldTitle); });
    SaveToDB();
    restore.dismiss();
}

void TCustomFieldManager::Delete(int AInfoTypeID, const QString& ADBFieldName)
{
    const int index = IndexOf(AInfoTypeID, ADBFieldName);
    if (index < 0)
        return;
    TqxConnectionBase* conn = Conn();
    const QString table = PhysicalTableName(AInfoTypeID);
    // Without the column only the definition has to go. Without a connection this is false too,
    // and SaveToDB then throws and the guard puts the definition back.
    const bool hasColumn = conn && conn->TableFieldExists(table, ADBFieldName);
    std::unique_ptr<TCustomFieldInfo> removed = FFieldInfos.TakeField(index);
    // The same object returns to the same index, so the display order and pointers to the
    // definition survive a failed deletion.
    auto putBack = qScopeGuard([&] { FFieldInfos.InsertField(index, std::move(removed)); });
    if (!hasColumn) {
        SaveToDB();
        putBack.dismiss();
        return;
    }
    SaveToDB([&](TqxConnectionBase& AConn) {
        RedefineViewWithout(AConn, AInfoTypeID, ADBFieldName);
        if (AInfoTypeID == StickyNoteInfoTypeID)
            RedefineStickyNoteProcedure(AConn, ADBFieldName);
    });
    putBack.dismiss();
    // The engine drops a column only once no committed view names it: the drop follows the commit of the view's
    // change (the caller's commit, when the change ran inside its transaction).
    const QString drop = QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, ADBFieldName);
    // SaveToDB's own transaction has ended here, so an outermost one is the caller's. The callback
    // may run after this method has returned and therefore holds the statement by value.
    if (TqxTransaction* outer = TqxTransaction::Outermost(*conn))
        outer->AfterCommit([this, drop] { SaveToDB([&](TqxConnectionBase& AConn) { AConn.ExecuteNonQuery(drop); }); });
    else
        SaveToDB([&](TqxConnectionBase& AConn) { AConn.ExecuteNonQuery(drop); });
}

// Compares the column name exactly, unlike GetCustomFieldInfo, which ignores letter case.
int TCustomFieldManager::IndexOf(int AInfoTypeID, const QString& ADBFieldName) const
{
    for (int i = 0; i < FFieldInfos.Count(); ++i) {
        const TCustomFieldInfo& field = FFieldInfos.Field(i);
        if (field.InfoTypeID() == AInfoTypeID && field.DBFieldName() == ADBFieldName)
            return i;
    }
    return -1;
}

void TCustomFieldManager::Move(int AInfoTypeID, const QString& ADBFieldName, int AStep)
{
    const int index = IndexOf(AInfoTypeID, ADBFieldName);
    if (index < 0)
        return;
    // Steps over fields of other record types, which keep their places. With types 1, 2, 1 in the
    // list, moving the last one up skips index 1 and exchanges 2 with 0. Without a neighbour in
    // that direction nothing is changed or stored.
    for (int other = index + AStep; other >= 0 && other < FFieldInfos.Count(); other += AStep)
        if (FFieldInfos.Field(other).InfoTypeID() == AInfoTypeID) {
            FFieldInfos.ExchangeFields(index, other);
            // Exchanging the same two positions again restores the old order.
            auto undo = qScopeGuard([&] { FFieldInfos.ExchangeFields(index, other); });
            SaveToDB();
            undo.dismiss();
            return;
        }
}

void TCustomFieldManager::MoveUp(int AInfoTypeID, const QString& ADBFieldName) { Move(AInfoTypeID, ADBFieldName, -1); }

void TCustomFieldManager::MoveDown(int AInfoTypeID, const QString& ADBFieldName) { Move(AInfoTypeID, ADBFieldName, 1); }

bool TCustomFieldManager::Exists(int AInfoTypeID) const { return !GetFields(AInfoTypeID).isEmpty(); }

bool TCustomFieldManager::TitleExists(int AInfoTypeID, const QString& ATitle) const
{
    // Only the given record type is searched, so two types may use the same title.
    for (const TCustomFieldInfo* field : GetFields(AInfoTypeID))
        if (field->FieldTitle() == ATitle)
            return true;
    return false;
}

TCustomFieldInfo* TCustomFieldManager::GetField(int AInfoTypeID, const QString& ADBFieldName) const
{
    const int index = IndexOf(AInfoTypeID, ADBFieldName);
    return index < 0 ? nullptr : &FFieldInfos.Field(index);
}

// The list's order is kept, so the result is in display order. The manager still owns the
// definitions.
QList<TCustomFieldInfo*> TCustomFieldManager::GetFields(int AInfoTypeID) const
{
    QList<TCustomFieldInfo*> fields;
    for (int i = 0; i < FFieldInfos.Count(); ++i)
        if (FFieldInfos.Field(i).InfoTypeID() == AInfoTypeID)
            fields << &FFieldInfos.Field(i);
    return fields;
}

TCustomFieldInfo* TCustomFieldManager::GetLastAddedField() const
{
    // Add appends, so right after it the new field stands last; a later move can put another one
    // there.
    return FFieldInfos.Count() == 0 ? nullptr : &FFieldInfos.Field(FFieldInfos.Count() - 1);
}

bool TCustomFieldManager::CanAdd(int) const { return true; }

QString TCustomFieldManager::GetFieldTypeName(TCustomFieldType AFieldType)
{
    if (AFieldType < cftText || AFieldType > ctfBoolean)
        return {};
    return TKdRSStore::Sole().Get(QString::fromLatin1(FieldTypes[AFieldType].NameKey));
}

void TCustomFieldManager::FillFieldTypeList(TStrings& AStrings)
{
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    // Runs through the ordinals in order, so the names are added in the order of TCustomFieldType.
    for (int type = cftText; type <= ctfBoolean; ++type)
        AStrings.Add(GetFieldTypeName(TCustomFieldType(type)));
}

void TCustomFieldManager::FillInfoTypeList(TqxImageComboBoxProperties& AItems) const
{
    AItems.Clear();
    for (const TInfoClass cls : TAppSplitUtils::GetSupportedInfoClasses())
        if (CanAdd(cls->InfoTypeID()))
            AItems.AddItem(cls->InfoTypePluralName(), cls->InfoTypeID(), cls->ImageIndex());
}
