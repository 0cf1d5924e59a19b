#pragma once
// The connection of a data file to its Firebird database: a local file through the embedded engine, or
// "host[/port]:path" on a server. Writes, stored procedures, scripts and save points run in one write transaction;
// reads run in it while it is active, else in a read transaction.

#include "qxDB.h"

#include <QStringList>
#include <functional>
#include <memory>

class TFbDatabase;
class TFbTransaction;
class TFbStatement;
class TFirebirdUserManager;
class TFirebirdEventAlerter;
class TqxFIBConnection;

// What happens when the server connection is lost under a statement. The user interface installs a modal wait
// that keeps reconnecting and answers true once the connection is back; answering false (the user gave up) ends
// the statement with EqxDBConnectionLost, and the hook may end the program instead of returning. Without a hook
// the connection tries one reconnect. Either way a statement runs again only when no transaction was open.
using TLostConnectionHandler = std::function<bool(TqxFIBConnection& connection)>;

class TqxFIBConnection : public TqxConnectionBase {
public:
    // `utf8Connect`: the connection's character set is "UTF8" (the current generation of data files).
    explicit TqxFIBConnection(bool utf8Connect = true);
    ~TqxFIBConnection() override;

    std::unique_ptr<TqxDataSet> CreateTableDataSet(const QString& tableName, bool online) override;
    bool CanCloneTableDataSet() override { return false; }
    bool GetActive() override;
    void SchemaChanged() override;
    IDBUserManager* UserManager() override;
    IDBEventAlerter* EventAlerter() override;
    int BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    bool InTransaction() override;
    IDataSetSourcePtr ExecuteReader(const QString& sql) override;
    IDataSetSourcePtr ExecuteOffline(const QString& sql) override;
    IDataSetSourcePtr ExecuteOnline(const QString& sql) override;
    int ExecuteNonQuery(const QString& sql) override;
    void ExecuteStoredProc(const QString& storedProcName, const QVariantList& params) override;
    bool IsOnlineDataSet(TqxDataSet& dataSet) override;
    void ReQuery(IDataSetSource& dataSetSource, const QString& sql) override;
    void ReSort(IDataSetSource& dataSetSource, const QString& sort, bool reQuery) override;
    QString BoolToSQL(bool value) override;
    // 'yyyy-mm-dd hh:nn:ss' (milliseconds added when there are any), NULL for the null date.
    QString DateTimeToSQL(TDateTime value) override;
    QString GetTopClause() override { return QStringLiteral("FIRST"); }
    using TqxConnectionBase::IsOnlineDataSet;

    // The update statement commits by itself (for schema scripts and the key generator) or not.
    void SetAutoCommit();
    void ClearAutoCommit();
    // Runs a script of statements separated by ";" in the write transaction.
    void ExecuteScript(const QString& sql);
    // The next value of a generator.
    qint64 Gen_ID(const QString& generatorName);

    // The data source, user name and password of the last successful connect.
    const QString& DatabaseName() const { return FDataSource; }
    const QString& UserName() const { return FUserName; }
    const QString& Password() const { return FPassword; }
    // The user manager changed the logged-in user's own password.
    void SetPassword(const QString& value) { FPassword = value; }
    // Disconnects and connects again; false when the server is not back.
    bool Reconnect();

    TFbDatabase& Database() { return *FDatabase; }

    static void SetLostConnectionHandler(TLostConnectionHandler handler);
    // The administrator's password used when the user name is empty; a setting defaulting to the server's
    // factory password for that account.
    static void SetDefaultAdminPassword(const QString& password);
    static QString DefaultAdminPassword();

protected:
    void DoOpen(const QString& dataSource, const QString& userName, const QString& password,
                bool exclusive) override;
    void DoClose() override;

private:
    IDataSetSourcePtr OpenDataSet(const QString& sql, TqxDataSetType dataSetType);
    std::unique_ptr<TqxDataSet> NewDataSet(const QString& sql, TqxDataSetType dataSetType);
    template <class F>
    auto Guarded(F&& work) -> decltype(work());
    TFbTransaction& ReadTransaction();

    bool FUTF8Connect;
    std::unique_ptr<TFbDatabase> FDatabase;
    std::unique_ptr<TFbTransaction> FTransaction;
    std::unique_ptr<TFbTransaction> FUpdateTransaction;
    QStringList FSavePoints;
    std::unique_ptr<TFbStatement> FQuery;
    bool FAutoCommit = false;
    bool FOpened = false;
    QString FDataSource;
    QString FUserName;
    QString FPassword;
    std::unique_ptr<TFirebirdUserManager> FUserManager;
    std::unique_ptr<TFirebirdEventAlerter> FEventAlerter;
};
