#include "qxFIBDB.h"

#include "qxFbClient.h"
#include "qxFbDataSet.h"
#include "qxFirebirdEventAlerter.h"
#include "qxFirebirdUserManager.h"
#include "qxDBDataSetUtils.h"
#include "qxDBUtils.h"
#include "qxFileUtils.h"
#include "qxRSStore.h"

#include <QRegularExpression>

namespace {

QString& AdminPassword()
{
    // The server's factory password for its administrator, replaceable as a setting.
    static QString password = QStringLiteral("masterkey");
    return password;
}

// The catalogue's lost-connection text without its last line, which speaks of ending the program.
QString LostConnectionText()
{
    const QString text = TqxRSStore::Sole().Get(QStringLiteral("DBLostConnectErrMsg"));
    return text.left(text.indexOf(QLatin1Char('\r')) < 0 ? text.size() : text.indexOf(QLatin1Char('\r'))).trimmed();
}

TLostConnectionHandler& LostConnectionHandler()
{
    static TLostConnectionHandler handler;
    return handler;
}

// The first word after " from ", in lower case: the table that posted rows go to.
QString UpdateTableOf(const QString& sql)
{
    const QString lower = sql.toLower();
    const qsizetype at = lower.indexOf(QLatin1String(" from "));
    if (at < 0)
        return {};
    const QString rest = lower.mid(at + 6).trimmed();
    static const QRegularExpression word(QStringLiteral("^\\S+"));
    return word.match(rest).captured(0);
}

QString GeneratorIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    return TqxConnectionBase::DelimitedIdentifier(name);
}

// Controls of a data set stay quiet while it is reopened or re-sorted.
TFbDataSet& FbDataSetOf(IDataSetSource& source)
{
    auto* ds = dynamic_cast<TFbDataSet*>(&source.DataSet());
    if (!ds)
        throw EqxDBException(QStringLiteral("The data set does not belong to a Firebird connection"));
    return *ds;
}

}  // namespace

TqxFIBConnection::TqxFIBConnection(bool utf8Connect)
    : FUTF8Connect(utf8Connect),
      FDatabase(std::make_unique<TFbDatabase>()),
      FTransaction(std::make_unique<TFbTransaction>(*FDatabase, true)),
      FUpdateTransaction(std::make_unique<TFbTransaction>(*FDatabase, false)),
      FQuery(std::make_unique<TFbStatement>(*FDatabase, *FUpdateTransaction))
{
}

TqxFIBConnection::~TqxFIBConnection()
{
    FEventAlerter.reset();
    FUserManager.reset();
    try {
        DoClose();
    } catch (...) {
    }
}

void TqxFIBConnection::SetLostConnectionHandler(TLostConnectionHandler handler)
{
    LostConnectionHandler() = std::move(handler);
}

void TqxFIBConnection::SetDefaultAdminPassword(const QString& password) { AdminPassword() = password; }
QString TqxFIBConnection::DefaultAdminPassword() { return AdminPassword(); }

template <class F>
auto TqxFIBConnection::Guarded(F&& work) -> decltype(work())
{
    const bool inTransaction = FUpdateTransaction->Active();
    try {
        return work();
    } catch (const EFbError& error) {
        if (!FOpened || !error.IsLostConnection())
            throw;
        FSavePoints.clear();
        const TLostConnectionHandler& handler = LostConnectionHandler();
        const bool restored = handler ? handler(*this) : Reconnect();
        // The work of an open transaction died with the old attachment: repeating one statement of it would
        // report a half-done transaction as done.
        if (!restored || inTransaction)
            throw EqxDBConnectionLost(LostConnectionText());
    }
    return work();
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
    FSavePoints.clear();
    SchemaChanged();
    if (FEventAlerter)
        FEventAlerter->Attach();
    return true;
}

// ---- opening ----

void TqxFIBConnection::DoOpen(const QString& dataSource, const QString& userName, const QString& password, bool)
{
    const bool admin = userName.isEmpty();
    const QString user = admin ? QStringLiteral("SYSDBA") : userName;
    const QString pass = admin ? DefaultAdminPassword() : password;
    try {
        FDatabase->Connect(dataSource, user, pass, FUTF8Connect ? QStringLiteral("UTF8") : QString());
    } catch (const EFbError& e) {
        const TqxRSStore& texts = TqxRSStore::Sole();
        QString server, file;
        TDBUtils::ExtractDataSource(dataSource, server, file);
        if (e.SqlCode() != -902)
            throw EqxDBInvalidFileFormat(texts.Get(QStringLiteral("InvalidFileFormat")));
        if (e.HasErrorCode(335544344L)) {  // I/O error
            if (server.isEmpty() && TFileUtils::FileInRemoteDrive(file))
                throw EqxDBCannotOpenRemoteFile(texts.Get(QStringLiteral("CannotOpenRemoteFile")));
            throw EqxDBFileNotExists(texts.Fmt(QStringLiteral("FileNotExistsErrorFmt"), {file}));
        }
        if (e.HasErrorCode(335544472L))  // login refused
            throw EqxDBInvalidUserPassword(texts.Get(QStringLiteral("InvalidUsernameOrPassword")));
        if (e.HasErrorCode(335544721L))  // network error
            throw EqxDBCannotConnectToServer(texts.Fmt(QStringLiteral("CannotConnectToServerFmt"), {server}));
        throw EqxDBInvalidFileFormat(texts.Get(QStringLiteral("InvalidFileFormat")));
    } catch (const EDatabaseError&) {
        throw EqxDBInvalidFileFormat(TqxRSStore::Sole().Get(QStringLiteral("InvalidFileFormat")));
    }
    FSavePoints.clear();
    SchemaChanged();
    FOpened = true;
    FDataSource = dataSource;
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
            } catch (const EDatabaseError&) {
            }
        }
        FQuery->Free();
        FDatabase->Disconnect();
    }
    FSavePoints.clear();
    FOpened = false;
}

bool TqxFIBConnection::GetActive()
{
    return FDatabase->Connected();
}

void TqxFIBConnection::SchemaChanged()
{
    TqxConnectionBase::SchemaChanged();
    // Prepared statements describe the old structure.
    FQuery->Free();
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
            FSavePoints.clear();
            return 1;
        }
        const QString name = QStringLiteral("sp%1").arg(FSavePoints.size());
        FUpdateTransaction->ExecuteImmediate(QStringLiteral("SAVEPOINT ") + name);
        FSavePoints << name;
        return int(FSavePoints.size()) + 1;
    });
}

void TqxFIBConnection::CommitTrans()
{
    Guarded([&]() {
        if (FSavePoints.isEmpty()) {
            FUpdateTransaction->Commit();
            return;
        }
        FUpdateTransaction->ExecuteImmediate(QStringLiteral("RELEASE SAVEPOINT ") + FSavePoints.back() + QStringLiteral(" ONLY"));
        FSavePoints.removeLast();
    });
}

void TqxFIBConnection::RollbackTrans()
{
    // A transaction that a lost connection already ended has nothing to roll back; callers roll back from
    // their error handlers, where a second error would hide the first.
    if (!FUpdateTransaction->Active()) {
        FSavePoints.clear();
        return;
    }
    try {
        if (FSavePoints.isEmpty()) {
            FUpdateTransaction->Rollback();
            return;
        }
        const QString name = FSavePoints.back();
        FSavePoints.removeLast();
        FUpdateTransaction->ExecuteImmediate(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        FUpdateTransaction->ExecuteImmediate(QStringLiteral("RELEASE SAVEPOINT ") + name + QStringLiteral(" ONLY"));
    } catch (const EFbError& error) {
        if (!error.IsLostConnection())
            throw;
        FSavePoints.clear();
    }
}

bool TqxFIBConnection::InTransaction()
{
    return FUpdateTransaction->Active();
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

std::unique_ptr<TqxDataSet> TqxFIBConnection::NewDataSet(const QString& sql, TqxDataSetType dataSetType)
{
    auto ds = std::make_unique<TFbDataSet>(*FDatabase, ReadTransaction(), *FUpdateTransaction);
    ds->SetSelectSQL(sql);
    QString table = dataSetType == dstReader ? QString() : UpdateTableOf(sql);
    TqxDataSetType kind = dataSetType;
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

IDataSetSourcePtr TqxFIBConnection::OpenDataSet(const QString& sql, TqxDataSetType dataSetType)
{
    return Guarded([&]() {
        try {
            return TDataSetSource::Make(NewDataSet(sql, dataSetType));
        } catch (const EFbError& error) {
            if (error.IsLostConnection())
                throw;
            // A failed open is tried once more.
            return TDataSetSource::Make(NewDataSet(sql, dataSetType));
        }
    });
}

std::unique_ptr<TqxDataSet> TqxFIBConnection::CreateTableDataSet(const QString& tableName, bool online)
{
    const QString sql = EmptySelectSQL(tableName);
    return Guarded([&]() { return NewDataSet(sql, online ? dstOnline : dstOffline); });
}

IDataSetSourcePtr TqxFIBConnection::ExecuteReader(const QString& sql) { return OpenDataSet(sql, dstReader); }
IDataSetSourcePtr TqxFIBConnection::ExecuteOffline(const QString& sql) { return OpenDataSet(sql, dstOffline); }
IDataSetSourcePtr TqxFIBConnection::ExecuteOnline(const QString& sql) { return OpenDataSet(sql, dstOnline); }

bool TqxFIBConnection::IsOnlineDataSet(TqxDataSet& dataSet)
{
    return !dataSet.CachedUpdates();
}

void TqxFIBConnection::ReQuery(IDataSetSource& dataSetSource, const QString& sql)
{
    TFbDataSet& ds = FbDataSetOf(dataSetSource);
    TDataSetControlsDisabled quiet(ds);
    Guarded([&]() {
        ds.Close();
        ds.SetSelectSQL(sql);
        ds.SetTransaction(ReadTransaction());
        ds.Open();
    });
}

void TqxFIBConnection::ReSort(IDataSetSource& dataSetSource, const QString& sort, bool reQuery)
{
    QList<TqxSortField> fields;
    for (const QString& part : TDataSetSortInfo::ExcludeOrderBy(sort).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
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
    TqxDataSet& ds = dataSetSource.DataSet();
    TDataSetControlsDisabled quiet(ds);
    if (reQuery)
        Guarded([&]() {
            if (auto* fb = dynamic_cast<TFbDataSet*>(&ds))
                fb->SetTransaction(ReadTransaction());
            ds.FullRefresh();
        });
    ds.SortBy(fields);
}

// ---- statements ----

int TqxFIBConnection::ExecuteNonQuery(const QString& sql)
{
    QString statement = sql;
    // Writes aimed at a selectable procedure go to the view of the same name.
    static const QRegularExpression procedureWrite(QStringLiteral("^(\\s*)(DELETE\\s+FROM\\s+|UPDATE\\s+)P_"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = procedureWrite.match(statement);
    if (m.hasMatch())
        statement.replace(m.capturedEnd() - 2, 2, QStringLiteral("V_"));
    return Guarded([&]() {
        const bool own = FAutoCommit && !FUpdateTransaction->Active();
        if (own)
            FUpdateTransaction->Start();
        try {
            if (FQuery->SQL() != statement || !FQuery->Prepared())
                FQuery->Prepare(statement);
            FQuery->Execute();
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
}

void TqxFIBConnection::ExecuteStoredProc(const QString& storedProcName, const QVariantList& params)
{
    QStringList marks;
    for (qsizetype i = 0; i < params.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("EXECUTE PROCEDURE %1%2")
                            .arg(GeneratorIdentifier(storedProcName),
                                 marks.isEmpty() ? QString() : QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    BeginTrans();
    try {
        Guarded([&]() {
            TFbStatement statement(*FDatabase, *FUpdateTransaction);
            statement.Prepare(sql);
            statement.SetParams(params);
            statement.Execute();
        });
        CommitTrans();
    } catch (...) {
        if (InTransaction())
            RollbackTrans();
        throw;
    }
}

QString TqxFIBConnection::BoolToSQL(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString TqxFIBConnection::DateTimeToSQL(TDateTime value)
{
    if (TDBUtils::IsNullDate(value))
        return QStringLiteral("NULL");
    int y, m, d, h, n, s, z;
    DecodeDateTime(value, y, m, d, h, n, s, z);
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

void TqxFIBConnection::ExecuteScript(const QString& sql)
{
    const QStringList statements = SplitStatements(sql);
    if (FAutoCommit || InTransaction()) {
        for (const QString& statement : statements)
            ExecuteNonQuery(statement);
        return;
    }
    BeginTrans();
    try {
        for (const QString& statement : statements)
            ExecuteNonQuery(statement);
        CommitTrans();
    } catch (...) {
        RollbackTrans();
        throw;
    }
}

qint64 TqxFIBConnection::Gen_ID(const QString& generatorName)
{
    const QString sql = QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(GeneratorIdentifier(generatorName));
    // Generators stand outside transactions: a short one of its own serves when none is open.
    const bool own = !InTransaction();
    if (own)
        BeginTrans();
    try {
        const qint64 value = Guarded([&]() {
            TFbStatement statement(*FDatabase, *FUpdateTransaction);
            statement.Prepare(sql);
            statement.Execute();
            if (!statement.Fetch())
                throw EqxDBException(QStringLiteral("Generator %1 gave no value").arg(generatorName));
            return statement.Value(0).toLongLong();
        });
        if (own)
            CommitTrans();
        return value;
    } catch (...) {
        if (own)
            RollbackTrans();
        throw;
    }
}
