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

#include <QMap>
#include <QRegularExpression>

namespace {

// The tables whose rows carry a GUID, in the order the GUID step mends them.
const QStringList GUIDTables = {
    QStringLiteral("T_Folder"),     QStringLiteral("T_Contact"),     QStringLiteral("T_Event"),
    QStringLiteral("T_EventItem"),  QStringLiteral("T_Task"),        QStringLiteral("T_Reminder"),
    QStringLiteral("T_Diary"),      QStringLiteral("T_StickyNote"),  QStringLiteral("T_Note"),
    QStringLiteral("T_Password"),   QStringLiteral("T_SoftRegCode"), QStringLiteral("T_EmailAccount"),
    QStringLiteral("T_FTPAccount"), QStringLiteral("T_FavoriteURL")};
constexpr int ContactInfoTypeID = 1;
const QStringList ReplacedTriggers = {QStringLiteral("BUO_EventLabel"), QStringLiteral("BUO_TaskLabel")};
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

// The statements of the current create script, and the one among them that makes AIndex.
QStringList CreateScriptStatements()
{
    return TqxConnectionBase::SplitStatements(TKdDBFileSQLProvider::GetCreateTablesSQL(TKdDBFileSQLVer::current));
}

QString IndexStatement(const QStringList& AStatements, const QString& AIndex)
{
    const QString made = QStringLiteral("CREATE INDEX %1 ").arg(AIndex);
    for (const QString& statement : AStatements)
        if (statement.contains(made, Qt::CaseInsensitive))
            return statement;
    throw EResNotFound(QStringLiteral("The create script makes no index %1.").arg(AIndex));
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
    if (AConn
            .ExecuteReader(
                QStringLiteral("SELECT * FROM RDB$INDICES WHERE RDB$INDEX_NAME = %1").arg(AConn.StrToSQL(index)))
            ->Eof()) {
        AConn.ExecuteNonQuery(QStringLiteral("CREATE INDEX %1 ON %2 (C_GUID)").arg(index, ATable));
        CommitAndGoOn(AConn);
    }
    AConn.ExecuteNonQuery(
        QStringLiteral("update %1 set c_guid = SUBSTRING(c_guid FROM 1 FOR 38) where CHAR_LENGTH(c_guid) > 38")
            .arg(ATable));
    const auto renew = [&](const QList<int>& AKeys) {
        for (int key : AKeys)
            AConn.ExecuteNonQuery(QStringLiteral("update %1 set c_guid = %2 where c_id = %3")
                                      .arg(ATable, AConn.StrToSQL(TqxUtils::GetNewGUIDAsString()))
                                      .arg(key));
    };
    renew(KeysOf(AConn,
                 QStringLiteral("select t1.c_id from %1 t1, %1 t2 where t1.c_guid = t2.c_guid and t1.c_id > t2.c_id")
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
        fields.AddField(ContactInfoTypeID, options.ContactCustomFieldName(i), QStringLiteral("C_Custom%1").arg(i),
                        cftText);
    fields.SetMaxID(TGlobalGeneralFileOptions::ContactCustomFieldCount);
    AConn.ExecuteNonQuery(
        QStringLiteral("UPDATE T_GlobalFileOptions SET C_CustomFields = %1").arg(AConn.StrToSQL(fields.AsString())));
}

// The statements of the current create script that bring an older file's rules up to date: every object made
// with "CREATE OR ALTER" (the rules, the views over side tables, the triggers that check rights) and the privileges
// of the triggers, procedures and functions, which read and write what a standard user does not reach.
QStringList RulesStatements()
{
    QStringList statements;
    for (const QString& statement : CreateScriptStatements())
        if (statement.startsWith(QLatin1String("CREATE OR ALTER "), Qt::CaseInsensitive) ||
            statement.startsWith(QLatin1String("GRANT "), Qt::CaseInsensitive))
            statements << statement;
    if (statements.isEmpty())
        throw EResNotFound(QStringLiteral("The create script makes no rules."));
    return statements;
}

// Whether the file holds every object of the rules and none they replaced.
bool RulesUpToDate(TqxConnectionBase& AConn, const QStringList& ARules)
{
    struct TCatalogue {
        const char* Kind;
        const char* Table;
        const char* Column;
    };
    static const TCatalogue catalogues[] = {{"VIEW", "RDB$RELATIONS", "RDB$RELATION_NAME"},
                                            {"FUNCTION", "RDB$FUNCTIONS", "RDB$FUNCTION_NAME"},
                                            {"PROCEDURE", "RDB$PROCEDURES", "RDB$PROCEDURE_NAME"},
                                            {"TRIGGER", "RDB$TRIGGERS", "RDB$TRIGGER_NAME"},
                                            {"EXCEPTION", "RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME"}};
    static const QRegularExpression made(QStringLiteral("^CREATE OR ALTER (\\w+) (\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QStringList> names;
    for (const QString& statement : ARules)
        if (const QRegularExpressionMatch m = made.match(statement); m.hasMatch())
            names[m.captured(1).toUpper()] << AConn.StrToSQL(m.captured(2).toUpper());
    // All the looks in one statement, each a count of the names its catalogue holds and the count it must give:
    // every file open runs it.
    QStringList counts;
    QList<qsizetype> wanted;
    const auto look = [&](const TCatalogue& ACatalogue, const QStringList& ANames, qsizetype AWanted) {
        counts << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2 IN (%3)) AS C%4")
                      .arg(QLatin1String(ACatalogue.Table), QLatin1String(ACatalogue.Column),
                           ANames.join(QLatin1Char(',')))
                      .arg(counts.size());
        wanted << AWanted;
    };
    for (const TCatalogue& catalogue : catalogues)
        if (const QStringList kindNames = names.value(QLatin1String(catalogue.Kind)); !kindNames.isEmpty())
            look(catalogue, kindNames, kindNames.size());
    QStringList replaced;
    for (const QString& trigger : ReplacedTriggers)
        replaced << AConn.StrToSQL(trigger.toUpper());
    look(catalogues[3], replaced, 0);
    IDataSetSourcePtr found =
        AConn.ExecuteReader(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(counts.join(QLatin1Char(','))));
    for (int i = 0; i < wanted.size(); ++i)
        if (found->Fields()[i].AsInteger() != wanted[i])
            return false;
    return true;
}

bool Exists(TqxConnectionBase& AConn, const QString& ACatalogue, const QString& AColumn, const QString& AName)
{
    return !AConn
                .ExecuteReader(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = %3")
                                   .arg(ACatalogue, AColumn, AConn.StrToSQL(AName.toUpper())))
                ->Eof();
}

// Revision 5: the reminder rows indexed by their record, which every save's reminder statements look them up by,
// and the events by their pattern with their start or end time, which the date-range reads go through; each as
// the current script makes it.
void AddIndexesOfRevision5(TqxConnectionBase& AConn)
{
    QStringList statements;
    for (const QString& index : {QStringLiteral("I_Reminder_Info"), QStringLiteral("I_Event_RP_StartTime"),
                                 QStringLiteral("I_Event_RP_EndTime")}) {
        if (Exists(AConn, QStringLiteral("RDB$INDICES"), QStringLiteral("RDB$INDEX_NAME"), index))
            continue;
        if (statements.isEmpty())
            statements = CreateScriptStatements();
        AConn.ExecuteNonQuery(IndexStatement(statements, index));
        CommitAndGoOn(AConn);
    }
}

void InTransaction(TqxConnectionBase& AConn, const QString& AStatement)
{
    TqxTransaction transaction(AConn);
    AConn.ExecuteNonQuery(AStatement);
    transaction.Commit();
}

// The rules of an older file: the triggers the current script replaced go, each statement of the rules runs (in a
// transaction of its own, so later ones see the objects made before them), and the passwords older versions kept
// in T_User are cleared (the server's security database holds the logins).
void BringRulesUpToDate(TqxConnectionBase& AConn, const QStringList& ARules)
{
    for (const QString& trigger : ReplacedTriggers)
        if (Exists(AConn, QStringLiteral("RDB$TRIGGERS"), QStringLiteral("RDB$TRIGGER_NAME"), trigger))
            InTransaction(AConn, QStringLiteral("DROP TRIGGER %1").arg(trigger));
    for (const QString& statement : ARules)
        InTransaction(AConn, statement);
    InTransaction(AConn, QStringLiteral("UPDATE T_User SET C_Password = NULL WHERE C_Password IS NOT NULL"));
    AConn.SchemaChanged();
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
    if (AConn
            .ExecuteReader(QStringLiteral("SELECT RDB$CONSTRAINT_NAME FROM RDB$REF_CONSTRAINTS WHERE "
                                          "UPPER(RDB$CONSTRAINT_NAME)=%1")
                               .arg(AConn.StrToSQL(QStringLiteral("FK_TASK_PARENTID"))))
            ->Eof())
        throw EqxDBInvalidFileFormat(TqxRSStore::Sole().Get(QStringLiteral("InvalidFileFormat")));
    const QStringList rules = RulesStatements();
    if (RulesUpToDate(AConn, rules))
        return;
    CheckUpgradePermission(AConn, AUserName, AServer, true);
    BringRulesUpToDate(AConn, rules);
    if (AServer.isEmpty())
        return;
    // The users' privileges as the grant scripts give them now: side tables through their views.
    for (IDataSetSourcePtr users = AConn.ExecuteReader(QStringLiteral("SELECT C_Name, C_Super FROM T_User"));
         !users->Eof(); users->Next()) {
        const QString name = users->Fields()[0].AsString().trimmed();
        if (name.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) != 0)
            TKdDBFileSchema::GrantPrivileges(AConn, name, users->Fields()[1].AsBoolean());
    }
}

bool TKd5FirebirdDBFile::NeedsMinorUpgrade(int AMajorVer, int AMinorVer, int ARevisionVer) const
{
    return TKdFirebirdDBFile::NeedsMinorUpgrade(AMajorVer, AMinorVer, ARevisionVer) ||
           (AMajorVer == 5 && AMinorVer == 0);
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
        AConn.ExecuteNonQuery(
            QStringLiteral("UPDATE T_User SET C_Rights = BIN_OR(C_Rights, %1)").arg(RightsBitOfRevision4));
    if (ARevisionVer < 5)
        AddIndexesOfRevision5(AConn);
}

std::unique_ptr<IDBFileUpgrader> TKd5FirebirdDBFile::UpgradeFromFileOfPreviousVer(
    const TCreateKdDBFileProc& AOriginalDBFile, const QString& AOriginalFile, const QString& ATargetFile)
{
    return std::make_unique<TKd3FirebirdDBFileUpgrader>(AOriginalDBFile, AOriginalFile, ATargetFile, false);
}
