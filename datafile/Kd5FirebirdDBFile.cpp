#include "Kd5FirebirdDBFile.h"

#include "CustomFields.h"
#include "Kd3FirebirdDBFileUpgrader.h"
#include "GeneralFileOptions.h"
#include "KdDBFileSchema.h"
#include "KdRSStore.h"
#include "qxBusyForm.h"
#include "qxFIBDB.h"
#include "qxForms.h"
#include "qxRSStore.h"
#include "qxValueUtils.h"

#include <QRegularExpression>

namespace {

// The tables whose rows carry a GUID, in the order the GUID step mends them.
const QStringList GUIDTables = {
    QStringLiteral("T_Folder"),     QStringLiteral("T_Contact"),      QStringLiteral("T_Event"),
    QStringLiteral("T_EventItem"),  QStringLiteral("T_Task"),         QStringLiteral("T_Reminder"),
    QStringLiteral("T_Diary"),      QStringLiteral("T_StickyNote"),   QStringLiteral("T_Note"),
    QStringLiteral("T_Password"),   QStringLiteral("T_SoftRegCode"),  QStringLiteral("T_EmailAccount"),
    QStringLiteral("T_FTPAccount"), QStringLiteral("T_FavoriteURL")};
constexpr int ContactInfoTypeID = 1;
// The rights bit every user gets with revision 4 (the right to edit tasks that other users assigned).
constexpr int RightsBitOfRevision4 = 0x2000;

// The work so far is committed and the rest runs in a new transaction: an index made here serves the statements
// that follow it.
void CommitAndGoOn(TqxConnectionBase& AConn)
{
    if (!AConn.InTransaction())
        return;
    AConn.CommitTrans();
    AConn.BeginTrans();
}

QList<int> KeysOf(TqxConnectionBase& AConn, const QString& ASql)
{
    QList<int> keys;
    for (IDataSetSourcePtr rows = AConn.ExecuteReader(ASql); !rows->Eof(); rows->Next())
        keys << rows->Fields()[0].AsInteger();
    return keys;
}

// Revision 1: the synchronisation state stays only as the two rows of one pair of partners, each the mirror of
// the other; anything else is dropped, and the next synchronisation starts afresh.
void KeepOnlyMirroredSyncInfo(TqxConnectionBase& AConn)
{
    struct TRow {
        QString From, To;
        QVariant LastSyncTime, SyncVersion;
    };
    QList<TRow> rows;
    for (IDataSetSourcePtr info =
             AConn.ExecuteReader(QStringLiteral("SELECT C_From, C_To, C_LastSyncTime, C_SyncVersion FROM T_SyncInfo"));
         !info->Eof(); info->Next())
        rows.append({info->Fields()[0].AsString(), info->Fields()[1].AsString(), info->Fields()[2].Value(),
                     info->Fields()[3].Value()});
    if (rows.isEmpty())
        return;
    const bool mirrored = rows.size() == 2 && rows[0].From == rows[1].To && rows[0].To == rows[1].From &&
                          rows[0].LastSyncTime == rows[1].LastSyncTime && rows[0].SyncVersion == rows[1].SyncVersion;
    if (!mirrored)
        AConn.ExecuteNonQuery(QStringLiteral("DELETE FROM T_SyncInfo"));
}

// Revision 2: every GUID column indexed, cut to its 38 characters, and unique: a row whose GUID an older row
// (a lower key) has, or whose GUID has another length, gets a new one.
void MendRecordGUIDs(TqxConnectionBase& AConn, const QString& ATable)
{
    const QString index = QStringLiteral("I") + ATable.mid(1).toUpper() + QStringLiteral("_GUID");
    if (AConn.ExecuteReader(QStringLiteral("SELECT * FROM RDB$INDICES WHERE RDB$INDEX_NAME = %1").arg(AConn.StrToSQL(index)))
            ->Eof()) {
        AConn.ExecuteNonQuery(QStringLiteral("CREATE INDEX %1 ON %2 (C_GUID)").arg(index, ATable));
        CommitAndGoOn(AConn);
    }
    AConn.ExecuteNonQuery(
        QStringLiteral("update %1 set c_guid = SUBSTRING(c_guid FROM 1 FOR 38) where CHAR_LENGTH(c_guid) > 38").arg(ATable));
    const auto renew = [&](const QList<int>& AKeys) {
        for (int key : AKeys)
            AConn.ExecuteNonQuery(QStringLiteral("update %1 set c_guid = %2 where c_id = %3")
                                      .arg(ATable, AConn.StrToSQL(TqxUtils::GetNewGUIDAsString()))
                                      .arg(key));
    };
    renew(KeysOf(AConn, QStringLiteral("select t1.c_id from %1 t1, %1 t2 where t1.c_guid = t2.c_guid and t1.c_id > t2.c_id")
                            .arg(ATable)));
    renew(KeysOf(AConn, QStringLiteral("select c_id from %1 where CHAR_LENGTH(c_guid) <> 38").arg(ATable)));
}

// Revision 3: the eight contact custom fields, which the file-wide options named, become definitions of text
// fields over the columns C_Custom1 to C_Custom8.
void DefineContactCustomFields(TqxConnectionBase& AConn)
{
    IDataSetSourcePtr row = AConn.ExecuteReader(QStringLiteral("SELECT C_GeneralFileOptions FROM T_GlobalFileOptions"));
    const TGlobalGeneralFileOptions options(row->Eof() ? QString() : row->Fields()[0].AsString());
    TCustomFieldInfos fields;
    for (int i = 1; i <= TGlobalGeneralFileOptions::ContactCustomFieldCount; ++i)
        fields.AddField(ContactInfoTypeID, options.ContactCustomFieldName(i), QStringLiteral("C_Custom%1").arg(i), cftText);
    fields.SetMaxID(TGlobalGeneralFileOptions::ContactCustomFieldCount);
    AConn.ExecuteNonQuery(
        QStringLiteral("UPDATE T_GlobalFileOptions SET C_CustomFields = %1").arg(AConn.StrToSQL(fields.AsString())));
}

// The statements of the current create script that a file made before V_User lacks: the view, and the
// privileges of the triggers and procedures, which read what a standard user no longer reaches.
QStringList UserViewStatements()
{
    QStringList statements;
    for (const QString& statement : TqxConnectionBase::SplitStatements(TKdDBFileSQLProvider::GetCreateTablesSQL(TKdDBFileSQLVer::current)))
        if (statement.contains(QRegularExpression(QStringLiteral("^CREATE VIEW V_User[\\s(]"),
                                                  QRegularExpression::CaseInsensitiveOption)) ||
            statement.startsWith(QLatin1String("GRANT "), Qt::CaseInsensitive))
            statements << statement;
    if (statements.isEmpty() || !statements.first().startsWith(QLatin1String("CREATE VIEW"), Qt::CaseInsensitive))
        throw EResNotFound(QStringLiteral("The create script makes no V_User."));
    return statements;
}

}  // namespace

void TKd5FirebirdDBFile::FillDBParams(TKdDBCreateParams& AParams) const
{
    TKdFirebirdDBFile::FillDBParams(AParams);
    AParams.PageSize = 8192;
    AParams.DefaultCharSet = QStringLiteral("UTF8");
}

void TKd5FirebirdDBFile::CreateTables(TqxConnectionBase& AConn)
{
    auto* conn = dynamic_cast<TqxFIBConnection*>(&AConn);
    if (!conn)
        throw EqxDBException(QStringLiteral("A Firebird data file needs a Firebird connection."));
    TKdDBFileSchema::CreateTables(*conn, TKdDBFileSQLVer::current);
}

void TKd5FirebirdDBFile::CheckFile(TqxConnectionBase& AConn, const QString& APassword, const QString& AUserName,
                                   const QString& AServer)
{
    TKdFirebirdDBFile::CheckFile(AConn, APassword, AUserName, AServer);
    if (AConn.ExecuteReader(QStringLiteral("SELECT RDB$CONSTRAINT_NAME FROM RDB$REF_CONSTRAINTS WHERE "
                                           "UPPER(RDB$CONSTRAINT_NAME)=%1")
                                .arg(AConn.StrToSQL(QStringLiteral("FK_TASK_PARENTID"))))
            ->Eof())
        throw EqxDBInvalidFileFormat(TqxRSStore::Sole().Get(QStringLiteral("InvalidFileFormat")));
    if (!AConn.ExecuteReader(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'V_USER'"))->Eof())
        return;
    CheckUpgradePermission(AConn, AUserName, AServer, true);
    for (const QString& statement : UserViewStatements()) {
        TqxTransaction transaction(AConn);
        AConn.ExecuteNonQuery(statement);
        transaction.Commit();
    }
    AConn.SchemaChanged();
    if (AServer.isEmpty())
        return;
    // The users' privileges as the grant scripts give them now: through V_User instead of T_User.
    for (IDataSetSourcePtr users = AConn.ExecuteReader(QStringLiteral("SELECT C_Name, C_Super FROM T_User"));
         !users->Eof(); users->Next()) {
        const QString name = users->Fields()[0].AsString();
        if (name.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) != 0)
            TKdDBFileSchema::GrantPrivileges(AConn, name, users->Fields()[1].AsBoolean());
    }
}

bool TKd5FirebirdDBFile::NeedsMinorUpgrade(int AMajorVer, int AMinorVer, int ARevisionVer) const
{
    return TKdFirebirdDBFile::NeedsMinorUpgrade(AMajorVer, AMinorVer, ARevisionVer) || (AMajorVer == 5 && AMinorVer == 0);
}

void TKd5FirebirdDBFile::MinorUpgrade(TqxConnectionBase& AConn, int, int, int ARevisionVer, const QString&)
{
    if (ARevisionVer < 1)
        KeepOnlyMirroredSyncInfo(AConn);
    if (ARevisionVer < 2)
        // A file opened before the main window shows is upgraded without the window.
        TqxBusyForm::Show<QString>(
            nullptr, TKdRSStore::Sole().Get(QStringLiteral("UpgradingFilePrompt")), GUIDTables,
            [&AConn](const QString& ATable) { MendRecordGUIDs(AConn, ATable); },
            [] { return Application::MainForm() != nullptr; });
    if (ARevisionVer < 3)
        DefineContactCustomFields(AConn);
    if (ARevisionVer < 4)
        AConn.ExecuteNonQuery(QStringLiteral("UPDATE T_User SET C_Rights = BIN_OR(C_Rights, %1)").arg(RightsBitOfRevision4));
}

std::unique_ptr<IDBFileUpgrader> TKd5FirebirdDBFile::UpgradeFromFileOfPreviousVer(const TCreateKdDBFileProc& AOriginalDBFile,
                                                                                  const QString& AOriginalFile,
                                                                                  const QString& ATargetFile)
{
    return std::make_unique<TKd3FirebirdDBFileUpgrader>(AOriginalDBFile, AOriginalFile, ATargetFile, false);
}
