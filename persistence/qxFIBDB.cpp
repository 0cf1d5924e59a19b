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
#include <optional>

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

TqxFIBConnection::~TqxFIBConnection()
{
    FEventAlerter.reset();
    FUserManager.reset();
    // Close, not DoClose: the cached data holders use the database object and must go before it.
    try {
        Close();
    } catch (...) {
    }
}

void TqxFIBConnection::SetLostConnectionHandler(TLostConnectionHandler AHandler)
{
    LostConnectionHandler() = std::move(AHandler);
}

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
        FSavePoints.clear();
        const TLostConnectionHandler& handler = LostConnectionHandler();
        const bool restored = handler ? handler(*this) : Reconnect();
        // The work of an open transaction died with the old attachment: repeating one statement of it would
        // report a half-done transaction as done.
        if (!restored || inTransaction)
            throw EqxDBConnectionLost(LostConnectionText());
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
    FSavePoints.clear();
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
        const QString invalidFormat = texts.Get(QStringLiteral("InvalidFileFormat")) + QStringLiteral("\r\n") + e.Message();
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
        throw EqxDBInvalidFileFormat(TqxRSStore::Sole().Get(QStringLiteral("InvalidFileFormat")) + QStringLiteral("\r\n") +
                                     e.Message());
    }
    FSavePoints.clear();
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

std::unique_ptr<TqxDataSet> TqxFIBConnection::NewDataSet(const QString& ASql, TqxDataSetType ADataSetType)
{
    auto ds = std::make_unique<TFbDataSet>(*FDatabase, ReadTransaction(), *FUpdateTransaction);
    ds->SetSelectSQL(ASql);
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

IDataSetSourcePtr TqxFIBConnection::OpenDataSet(const QString& sql, TqxDataSetType ADataSetType)
{
    return Guarded([&]() {
        try {
            return TDataSetSource::Make(NewDataSet(sql, ADataSetType));
        } catch (const EFbError& error) {
            if (error.IsLostConnection())
                throw;
            // A failed open is tried once more.
            return TDataSetSource::Make(NewDataSet(sql, ADataSetType));
        }
    });
}

std::unique_ptr<TqxDataSet> TqxFIBConnection::CreateTableDataSet(const QString& ATableName, bool AOnline)
{
    const QString sql = EmptySelectSQL(ATableName);
    return Guarded([&]() { return NewDataSet(sql, AOnline ? dstOnline : dstOffline); });
}

IDataSetSourcePtr TqxFIBConnection::ExecuteReader(const QString& ASql) { return OpenDataSet(ASql, dstReader); }
IDataSetSourcePtr TqxFIBConnection::ExecuteOffline(const QString& ASql) { return OpenDataSet(ASql, dstOffline); }
IDataSetSourcePtr TqxFIBConnection::ExecuteOnline(const QString& ASql) { return OpenDataSet(ASql, dstOnline); }

bool TqxFIBConnection::IsOnlineDataSet(TqxDataSet& ADataSet)
{
    return !ADataSet.CachedUpdates();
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

void TqxFIBConnection::ExecuteStoredProc(const QString& AStoredProcName, const QVariantList& AParams)
{
    QStringList marks;
    for (qsizetype i = 0; i < AParams.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("EXECUTE PROCEDURE %1%2")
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

QString TqxFIBConnection::BoolToSQL(bool AValue)
{
    return AValue ? QStringLiteral("1") : QStringLiteral("0");
}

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

qint64 TqxFIBConnection::Gen_ID(const QString& AGeneratorName)
{
    const QString sql = QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(GeneratorIdentifier(AGeneratorName));
    // Generators stand outside transactions: a short one of its own serves when none is open.
    std::optional<TqxTransaction> own;
    if (!InTransaction())
        own.emplace(*this);
    const qint64 value = Guarded([&]() {
        TFbStatement statement(*FDatabase, *FUpdateTransaction);
        statement.Prepare(sql);
        statement.Execute();
        if (!statement.Fetch())
            throw EqxDBException(QStringLiteral("Generator %1 gave no value").arg(AGeneratorName));
        return statement.Value(0).toLongLong();
    });
    if (own)
        own->Commit();
    return value;
}
