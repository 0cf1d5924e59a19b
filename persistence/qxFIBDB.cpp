#include "qxFIBDB.h"

#include "PersistenceLog.h"
#include "qxFbClient.h"
#include "qxFbDataSet.h"
#include "qxFirebirdEventAlerter.h"
#include "qxFirebirdUserManager.h"
#include "qxDBDataSetUtils.h"
#include "qxDBUtils.h"
#include "qxException.h"
#include "qxFileUtils.h"
#include "qxRSStore.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <optional>

namespace {

QString& AdminPassword()
{
    // The server's factory password for its administrator, replaceable as a setting.
    static QString password = QStringLiteral("masterkey");
    return password;
}

// The catalogue's lost-connection text without its last line, which speaks of ending the program.
TLostConnectionHandler& LostConnectionHandler()
{
    static TLostConnectionHandler handler;
    return handler;
}

// The first word after " from ", in lower case: the table that posted rows go to.
QString UpdateTableOf(const QString& ASql)
{
    const QString lower = ASql.toLower();
    const qsizetype at = lower.indexOf(QLatin1String(" from "));
    if (at < 0)
        return {};
    const QString rest = lower.mid(at + 6).trimmed();
    static const QRegularExpression word(QStringLiteral("^\\S+"));
    return word.match(rest).captured(0);
}

QString GeneratorIdentifier(const QString& AName)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (plain.match(AName).hasMatch())
        return AName;
    return TqxConnectionBase::DelimitedIdentifier(AName);
}

// Controls of a data set stay quiet while it is reopened or re-sorted.
TFbDataSet& FbDataSetOf(IDataSetSource& ASource)
{
    auto* ds = dynamic_cast<TFbDataSet*>(&ASource.DataSet());
    if (!ds)
        throw EqxDBException(QStringLiteral("The data set does not belong to a Firebird connection"));
    return *ds;
}

}  // namespace

TqxFIBConnection::TqxFIBConnection(bool AUtf8Connect)
    : FUTF8Connect(AUtf8Connect),
      FDatabase(std::make_unique<TFbDatabase>()),
      FTransaction(std::make_unique<TFbTransaction>(*FDatabase, true)),
      FUpdateTransaction(std::make_unique<TFbTransaction>(*FDatabase, false)),
      FQuery(std::make_unique<TFbStatement>(*FDatabase, *FUpdateTransaction))
{
}

void TqxFIBConnection::CreateDatabase(const QString& ADataSource, const QString& AUserName, const QString& APassword,
                                      int APageSize, const QString& ADefaultCharSet)
{
    TFbDatabase::CreateDatabase(ADataSource, AUserName, APassword, APageSize, ADefaultCharSet);
}

TqxFIBConnection::~TqxFIBConnection()
{
    FEventAlerter.reset();
    FUserManager.reset();
    // Close, not DoClose: the cached data holders use the database object and must go before it.
    try {
        Close();
    } catch (...) {
        qCWarning(lcPersistence) << "A connection did not close cleanly:" << ExceptionMessage(std::current_exception());
    }
}

void TqxFIBConnection::SetLostConnectionHandler(TLostConnectionHandler AHandler)
{
    LostConnectionHandler() = std::move(AHandler);
}

const TLostConnectionHandler& TqxFIBConnection::InstalledLostConnectionHandler() { return LostConnectionHandler(); }

void TqxFIBConnection::SetDefaultAdminPassword(const QString& APassword) { AdminPassword() = APassword; }
QString TqxFIBConnection::DefaultAdminPassword() { return AdminPassword(); }

template <class F>
auto TqxFIBConnection::Guarded(F&& AWork) -> decltype(AWork())
{
    const bool inTransaction = FUpdateTransaction->Active();
    try {
        return AWork();
    } catch (const EFbError& error) {
        if (!FOpened || !error.IsLostConnection())
            throw;
        ForgetSavePoints();
        const TLostConnectionHandler& handler = LostConnectionHandler();
        const bool restored = handler ? handler(*this) : Reconnect();
        // The work of an open transaction died with the old attachment: repeating one statement of it would
        // report a half-done transaction as done.
        if (!restored || inTransaction)
            throw EqxDBConnectionLost();
    }
    return AWork();
}

bool TqxFIBConnection::Reconnect()
{
    if (FEventAlerter)
        FEventAlerter->Detach();
    try {
        FDatabase->Reconnect();
    } catch (const EFbError&) {
        return false;
    }
    ForgetSavePoints();
    SchemaChanged();
    if (FEventAlerter)
        FEventAlerter->Attach();
    return true;
}

// ---- opening ----

void TqxFIBConnection::DoOpen(const QString& ADataSource, const QString& AUserName, const QString& APassword, bool)
{
    const bool admin = AUserName.isEmpty();
    const QString user = admin ? QStringLiteral("SYSDBA") : AUserName;
    const QString pass = admin ? DefaultAdminPassword() : APassword;
    try {
        FDatabase->Connect(ADataSource, user, pass, FUTF8Connect ? QStringLiteral("UTF8") : QString());
    } catch (const EFbError& e) {
        const TqxRSStore& texts = TqxRSStore::Sole();
        // The engine's own words follow, so that a damaged, foreign or unwritable file says which it is.
        const QString invalidFormat =
            texts.Get(QStringLiteral("InvalidFileFormat")) + QStringLiteral("\r\n") + e.Message();
        QString server, file;
        TDBUtils::ExtractDataSource(ADataSource, server, file);
        if (e.SqlCode() != -902)
            throw EqxDBInvalidFileFormat(invalidFormat);
        if (e.HasErrorCode(335544344L)) {  // I/O error
            if (server.isEmpty() && TFileUtils::FileInRemoteDrive(file))
                throw EqxDBCannotOpenRemoteFile(texts.Get(QStringLiteral("CannotOpenRemoteFile")));
            throw EqxDBFileNotExists(texts.Fmt(QStringLiteral("FileNotExistsErrorFmt"), {file}));
        }
        if (e.HasErrorCode(335544472L))  // login refused
            throw EqxDBInvalidUserPassword(texts.Get(QStringLiteral("InvalidUsernameOrPassword")));
        if (e.HasErrorCode(335544721L))  // network error
            throw EqxDBCannotConnectToServer(texts.Fmt(QStringLiteral("CannotConnectToServerFmt"), {server}));
        throw EqxDBInvalidFileFormat(invalidFormat);
    } catch (const EDatabaseError& e) {
        throw EqxDBInvalidFileFormat(TqxRSStore::Sole().Get(QStringLiteral("InvalidFileFormat")) +
                                     QStringLiteral("\r\n") + e.Message());
    }
    ForgetSavePoints();
    SchemaChanged();
    FOpened = true;
    FDataSource = ADataSource;
    FUserName = user;
    FPassword = pass;
    if (FEventAlerter)
        FEventAlerter->Attach();
}

void TqxFIBConnection::DoClose()
{
    if (FEventAlerter)
        FEventAlerter->Detach();
    if (FDatabase->Connected()) {
        if (FUpdateTransaction->Active()) {
            try {
                FUpdateTransaction->Rollback();
            } catch (const EDatabaseError& e) {
                // The engine ends the transaction with the attachment all the same.
                qCWarning(lcPersistence) << "An open transaction did not roll back before closing:" << e.Message();
            }
        }
        FQuery->Free();
        FDatabase->Disconnect();
    }
    ForgetSavePoints();
    FOpened = false;
}

bool TqxFIBConnection::GetActive() { return FDatabase->Connected(); }

void TqxFIBConnection::SchemaChanged()
{
    TqxConnectionBase::SchemaChanged();
    // Prepared statements and the tables' templates describe the old structure.
    FQuery->Free();
    FDatabase->ClearStatementCache();
    ClearDataHolders();
}

IDBUserManager* TqxFIBConnection::UserManager()
{
    if (!FUserManager)
        FUserManager = std::make_unique<TFirebirdUserManager>(*this);
    return FUserManager.get();
}

IDBEventAlerter* TqxFIBConnection::EventAlerter()
{
    if (!FEventAlerter)
        FEventAlerter = std::make_unique<TFirebirdEventAlerter>(*FDatabase);
    return FEventAlerter.get();
}

// ---- transactions ----

int TqxFIBConnection::BeginTrans()
{
    return Guarded([&]() {
        if (!FUpdateTransaction->Active()) {
            FUpdateTransaction->Start();
            ForgetSavePoints();
            return 1;
        }
        // Nothing ran since the caller's save point (a save called at once inside a bulk writer's row): rolling
        // back to that one undoes just what this level does, so the level shares it. Inside a batch every level
        // shares the batch's.
        if (!FSavePoints.isEmpty() &&
            (FBatchLevel >= 0 || FUpdateTransaction->Executions() == FExecutionsAtSavePoint)) {
            FSavePoints << FSavePoints.back();
            return int(FSavePoints.size()) + 1;
        }
        return MakeSavePoint();
    });
}

int TqxFIBConnection::BeginBatchTrans()
{
    if (!InTransaction() || FBatchLevel >= 0)
        return BeginTrans();
    return Guarded([&]() {
        const int depth = MakeSavePoint();
        FBatchLevel = int(FSavePoints.size()) - 1;
        FBatchUndone = false;
        return depth;
    });
}

int TqxFIBConnection::MakeSavePoint()
{
    const QString name = QStringLiteral("sp%1").arg(FSavePoints.size());
    RunSavePointStatement(QStringLiteral("SAVEPOINT ") + name);
    FSavePoints << name;
    FExecutionsAtSavePoint = FUpdateTransaction->Executions();
    return int(FSavePoints.size()) + 1;
}

void TqxFIBConnection::ForgetSavePoints()
{
    FSavePoints.clear();
    FBatchLevel = -1;
    FBatchUndone = false;
}

void TqxFIBConnection::CommitTrans()
{
    Guarded([&]() {
        if (FSavePoints.isEmpty()) {
            FUpdateTransaction->Commit();
            return;
        }
        const bool batch = FBatchLevel == int(FSavePoints.size()) - 1;
        // A level inside the batch rolled back to the batch's save point, and with it the batch's earlier work:
        // what is left must not pass for the whole.
        if (batch && FBatchUndone)
            throw EqxDBException(QStringLiteral("A part of the batch failed and undid the batch"));
        if (!SharedSavePoint())
            RunSavePointStatement(QStringLiteral("RELEASE SAVEPOINT ") + FSavePoints.back() + QStringLiteral(" ONLY"));
        FSavePoints.removeLast();
        if (batch)
            FBatchLevel = -1;
    });
    StructureSettled();
}

void TqxFIBConnection::StructureSettled()
{
    if (!FStructureChangedInTransaction || FUpdateTransaction->Active())
        return;
    FStructureChangedInTransaction = false;
    SchemaChanged();
}

void TqxFIBConnection::RollbackTrans()
{
    const auto settled = qScopeGuard([this] { StructureSettled(); });
    // A transaction that a lost connection already ended has nothing to roll back; callers roll back from
    // their error handlers, where a second error would hide the first.
    if (!FUpdateTransaction->Active()) {
        ForgetSavePoints();
        return;
    }
    try {
        if (FSavePoints.isEmpty()) {
            FUpdateTransaction->Rollback();
            return;
        }
        const bool shared = SharedSavePoint();
        const QString name = FSavePoints.back();
        FSavePoints.removeLast();
        const int level = int(FSavePoints.size());
        if (FBatchLevel == level)
            FBatchLevel = -1;
        else if (FBatchLevel >= 0 && FBatchLevel < level)
            FBatchUndone = true;
        // The engine keeps a save point it rolls back to: a shared one stays for the outer level.
        RunSavePointStatement(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        if (!shared)
            RunSavePointStatement(QStringLiteral("RELEASE SAVEPOINT ") + name + QStringLiteral(" ONLY"));
    } catch (const EFbError& error) {
        if (!error.IsLostConnection())
            throw;
        ForgetSavePoints();
    }
}

bool TqxFIBConnection::InTransaction() { return FUpdateTransaction->Active(); }

bool TqxFIBConnection::SharedSavePoint() const
{
    const qsizetype count = FSavePoints.size();
    return count >= 2 && FSavePoints.at(count - 1) == FSavePoints.at(count - 2);
}

void TqxFIBConnection::RunSavePointStatement(const QString& ASql)
{
    // Saves nest in their callers' transactions one save point each: the few statements stay prepared.
    FDatabase->TakeStatement(ASql, *FUpdateTransaction)->Execute();
}

// ---- data sets ----

TFbTransaction& TqxFIBConnection::ReadTransaction()
{
    if (FUpdateTransaction->Active())
        return *FUpdateTransaction;
    if (!FTransaction->Active())
        FTransaction->Start();
    return *FTransaction;
}

std::unique_ptr<TFbDataSet> TqxFIBConnection::NewDataSet(const QString& ASql, TqxDataSetType ADataSetType,
                                                         const QVariantList& AParams)
{
    auto ds = std::make_unique<TFbDataSet>(*FDatabase, ReadTransaction(), *FUpdateTransaction);
    ds->SetSelectSQL(ASql);
    ds->SetParams(AParams);
    QString table = ADataSetType == dstReader ? QString() : UpdateTableOf(ASql);
    TqxDataSetType kind = ADataSetType;
    // A selectable procedure cannot take posted rows at once; they are cached.
    if (kind == dstOnline && table.startsWith(QLatin1String("p_")))
        kind = dstOffline;
    if (table.isEmpty()) {
        ds->SetReadOnly(true);
    } else {
        ds->SetUpdateTableName(table);
        const QString keys = OnGetKeyFields() ? OnGetKeyFields()(table) : QString();
        ds->SetKeyFields(keys.isEmpty() ? QStringLiteral("C_ID") : keys);
    }
    ds->SetUniDirectional(kind == dstReader);
    ds->SetReadOnly(ds->ReadOnly() || kind == dstReader);
    ds->SetCachedUpdates(kind == dstOffline);
    ds->Open();
    return ds;
}

IDataSetSourcePtr TqxFIBConnection::OpenDataSet(const QString& sql, TqxDataSetType ADataSetType,
                                                const QVariantList& AParams)
{
    return Guarded([&]() {
        try {
            return TDataSetSource::Make(NewDataSet(sql, ADataSetType, AParams));
        } catch (const EFbError& error) {
            if (error.IsLostConnection())
                throw;
            // A failed open is tried once more.
            return TDataSetSource::Make(NewDataSet(sql, ADataSetType, AParams));
        }
    });
}

std::unique_ptr<TqxDataSet> TqxFIBConnection::CreateTableDataSet(const QString& ATableName, bool AOnline)
{
    const QString sql = EmptySelectSQL(ATableName);
    return Guarded([&]() { return NewDataSet(sql, AOnline ? dstOnline : dstOffline); });
}

namespace {

// A table's template that its empty copies can be made of.
TFbDataSet* CopiedTemplate(TqxDataSet& ADataSet)
{
    auto* table = dynamic_cast<TFbDataSet*>(&ADataSet);
    return table && !table->Columns().empty() && !table->UpdateTableName().isEmpty() ? table : nullptr;
}

// As NewDataSet makes them: a selectable procedure's rows are cached all the same.
bool CachedCopy(const TFbDataSet& ATemplate, bool AOnline)
{
    return !AOnline || ATemplate.UpdateTableName().startsWith(QLatin1String("p_"));
}

}  // namespace

std::unique_ptr<TqxDataSet> TqxFIBConnection::CloneDataSet(TqxDataSet& ADataSet, bool AOnline)
{
    // A table's empty data set has no rows to read: its columns come from the template, so the database is asked
    // nothing.
    TFbDataSet* table = CopiedTemplate(ADataSet);
    if (!table)
        return nullptr;
    return Guarded([&]() { return table->EmptyCopy(ReadTransaction(), CachedCopy(*table, AOnline)); });
}

bool TqxFIBConnection::RenewClone(TqxDataSet& ATemplate, TqxDataSet& AClone, bool AOnline)
{
    TFbDataSet* table = CopiedTemplate(ATemplate);
    auto* clone = dynamic_cast<TFbDataSet*>(&AClone);
    return table && clone && clone->RenewAsEmptyCopy(*table, ReadTransaction(), CachedCopy(*table, AOnline));
}

IDataSetSourcePtr TqxFIBConnection::ExecuteReader(const QString& ASql, const QVariantList& AParams)
{
    return OpenDataSet(ASql, dstReader, AParams);
}

IDataSetSourcePtr TqxFIBConnection::ExecuteOffline(const QString& ASql, const QVariantList& AParams)
{
    return OpenDataSet(ASql, dstOffline, AParams);
}

IDataSetSourcePtr TqxFIBConnection::ExecuteOnline(const QString& ASql, const QVariantList& AParams)
{
    return OpenDataSet(ASql, dstOnline, AParams);
}

bool TqxFIBConnection::IsOnlineDataSet(TqxDataSet& ADataSet) { return !ADataSet.CachedUpdates(); }

qint64 TqxFIBConnection::WriteChangedRow(IDataSetSource& AHolder, const QString& ATableName,
                                         const QString& AKeyFieldName)
{
    auto* ds = dynamic_cast<TFbDataSet*>(&AHolder.DataSet());
    if (!ds || &ds->Database() != FDatabase.get() || &ds->UpdateTransaction() != FUpdateTransaction.get() ||
        !FUpdateTransaction->Active() || !SameFieldName(ds->UpdateTableName(), ATableName) ||
        !SameFieldName(ds->KeyFields(), AKeyFieldName))
        return -1;
    // An update finds its row by the key as stored.
    const TqxField* key = ds->FindField(AKeyFieldName);
    if (!key || (ds->State() != dsInsert && (key->IsNull() || key->IsModified())))
        return -1;
    return Guarded([&]() { return ds->WriteEditedRow(); });
}

void TqxFIBConnection::ReQuery(IDataSetSource& ADataSetSource, const QString& ASql)
{
    TFbDataSet& ds = FbDataSetOf(ADataSetSource);
    TDataSetControlsDisabled quiet(ds);
    Guarded([&]() {
        ds.Close();
        ds.SetSelectSQL(ASql);
        ds.SetTransaction(ReadTransaction());
        ds.Open();
    });
}

void TqxFIBConnection::ReSort(IDataSetSource& ADataSetSource, const QString& ASort, bool AReQuery)
{
    QList<TqxSortField> fields;
    for (const QString& part : TDataSetSortInfo::ExcludeOrderBy(ASort).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = part.trimmed().toUpper();
        if (item.isEmpty())
            continue;
        if (item.endsWith(QLatin1String(" DESC")))
            fields.append({item.chopped(5).trimmed(), true});
        else if (item.endsWith(QLatin1String(" ASC")))
            fields.append({item.chopped(4).trimmed(), false});
        else
            fields.append({item, false});
    }
    TqxDataSet& ds = ADataSetSource.DataSet();
    TDataSetControlsDisabled quiet(ds);
    if (AReQuery)
        Guarded([&]() {
            if (auto* fb = dynamic_cast<TFbDataSet*>(&ds))
                fb->SetTransaction(ReadTransaction());
            ds.FullRefresh();
        });
    ds.SortBy(fields);
}

// ---- statements ----

int TqxFIBConnection::ExecuteNonQuery(const QString& ASql)
{
    QString statement = ASql;
    // Writes aimed at a selectable procedure go to the view of the same name.
    static const QRegularExpression procedureWrite(QStringLiteral("^(\\s*)(DELETE\\s+FROM\\s+|UPDATE\\s+)P_"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = procedureWrite.match(statement);
    if (m.hasMatch())
        statement.replace(m.capturedEnd() - 2, 2, QStringLiteral("V_"));
    bool structure = false;
    const int rows = Guarded([&]() {
        const bool own = FAutoCommit && !FUpdateTransaction->Active();
        if (own)
            FUpdateTransaction->Start();
        try {
            if (FQuery->SQL() != statement || !FQuery->Prepared())
                FQuery->Prepare(statement);
            FQuery->Execute();
            structure = FQuery->IsDDL();
            const int rows = int(FQuery->RowsAffected());
            if (own)
                FUpdateTransaction->Commit();
            return rows;
        } catch (...) {
            if (own && FUpdateTransaction->Active())
                FUpdateTransaction->Rollback();
            throw;
        }
    });
    // What this connection keeps of the tables (templates, prepared statements) describes the old structure; a
    // change inside a transaction takes effect with its end, so the end forgets them again.
    if (structure) {
        SchemaChanged();
        FStructureChangedInTransaction = FUpdateTransaction->Active();
    }
    return rows;
}

void TqxFIBConnection::ExecuteNonQueryWithParams(const QString& ASql, const QVariantList& AParams)
{
    Guarded([&]() {
        const bool own = FAutoCommit && !FUpdateTransaction->Active();
        if (own)
            FUpdateTransaction->Start();
        try {
            const TFbStatementLease statement = FDatabase->TakeStatement(ASql, *FUpdateTransaction);
            for (int i = 0; i < statement->ParamCount(); ++i)
                statement->SetParam(i, i < AParams.size() ? AParams[i] : QVariant());
            statement->Execute();
            if (own)
                FUpdateTransaction->Commit();
        } catch (...) {
            if (own && FUpdateTransaction->Active())
                FUpdateTransaction->Rollback();
            throw;
        }
    });
}

void TqxFIBConnection::ExecuteStoredProc(const QString& AStoredProcName, const QVariantList& AParams)
{
    QStringList marks;
    for (qsizetype i = 0; i < AParams.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql =
        QStringLiteral("EXECUTE PROCEDURE %1%2")
            .arg(GeneratorIdentifier(AStoredProcName),
                 marks.isEmpty() ? QString() : QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    TqxTransaction transaction(*this);
    Guarded([&]() {
        TFbStatement statement(*FDatabase, *FUpdateTransaction);
        statement.Prepare(sql);
        statement.SetParams(AParams);
        statement.Execute();
    });
    transaction.Commit();
}

QString TqxFIBConnection::BoolToSQL(bool AValue) { return AValue ? QStringLiteral("1") : QStringLiteral("0"); }

QString TqxFIBConnection::DateTimeToSQL(TDateTime AValue)
{
    if (TDBUtils::IsNullDate(AValue))
        return QStringLiteral("NULL");
    int y, m, d, h, n, s, z;
    DecodeDateTime(AValue, y, m, d, h, n, s, z);
    QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                       .arg(y, 4, 10, QLatin1Char('0'))
                       .arg(m, 2, 10, QLatin1Char('0'))
                       .arg(d, 2, 10, QLatin1Char('0'))
                       .arg(h, 2, 10, QLatin1Char('0'))
                       .arg(n, 2, 10, QLatin1Char('0'))
                       .arg(s, 2, 10, QLatin1Char('0'));
    // Milliseconds only when there are any, so stored times come back exactly.
    if (z != 0)
        text += QStringLiteral(".%1").arg(z, 3, 10, QLatin1Char('0'));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

void TqxFIBConnection::SetAutoCommit() { FAutoCommit = true; }
void TqxFIBConnection::ClearAutoCommit() { FAutoCommit = false; }

void TqxFIBConnection::ExecuteScript(const QString& ASql)
{
    const QStringList statements = SplitStatements(ASql);
    if (FAutoCommit || InTransaction()) {
        for (const QString& statement : statements)
            ExecuteNonQuery(statement);
        return;
    }
    TqxTransaction transaction(*this);
    for (const QString& statement : statements)
        ExecuteNonQuery(statement);
    transaction.Commit();
}

QString TqxFIBConnection::GenIdExpression(const QString& AGeneratorName)
{
    return QStringLiteral("GEN_ID(%1, 1)").arg(GeneratorIdentifier(AGeneratorName));
}

qint64 TqxFIBConnection::Gen_ID(const QString& AGeneratorName)
{
    auto known = FGeneratorSQL.constFind(AGeneratorName);
    if (known == FGeneratorSQL.cend())
        known = FGeneratorSQL.insert(
            AGeneratorName, QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(GenIdExpression(AGeneratorName)));
    const QString& sql = *known;
    // Generators stand outside transactions: a short one of its own serves when none is open.
    std::optional<TqxTransaction> own;
    if (!InTransaction())
        own.emplace(*this);
    const qint64 value = Guarded([&]() {
        // Every new record draws a key: the statement stays prepared.
        const TFbStatementLease statement = FDatabase->TakeStatement(sql, *FUpdateTransaction);
        statement->Execute();
        if (!statement->Fetch())
            throw EqxDBException(QStringLiteral("Generator %1 gave no value").arg(AGeneratorName));
        return statement->Value(0).toLongLong();
    });
    if (own)
        own->Commit();
    return value;
}
