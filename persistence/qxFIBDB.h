#pragma once
// The connection of a data file to its Firebird database: a local file through the embedded engine, or
// "host[/port]:path" on a server. Writes, stored procedures, scripts and save points run in one write transaction;
// reads run in it while it is active, else in a read transaction.

#include "qxDB.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class TFbDatabase;
class TFbDataSet;
class TFbTransaction;
class TFbStatement;
class TFirebirdUserManager;
class TFirebirdEventAlerter;
class TqxFIBConnection;

// What happens when the server connection is lost under a statement. The user interface installs a modal wait
// that keeps reconnecting and answers true once the connection is back; answering false (the user gave up) ends
// the statement with EqxDBConnectionLost, and the hook may end the program instead of returning. Without a hook
// the connection tries one reconnect. Either way a statement runs again only when no transaction was open.
using TLostConnectionHandler = std::function<bool(TqxFIBConnection& AConnection)>;

class TqxFIBConnection : public TqxConnectionBase {
public:
    // `utf8Connect`: the connection's character set is "UTF8" (the current generation of data files).
    explicit TqxFIBConnection(bool AUtf8Connect = true);
    ~TqxFIBConnection() override;

    // Creates a database file (embedded for a path, on the server for "host[/port]:path") and detaches again; an
    // empty default character set leaves the engine's own, a page size of 0 the engine's default.
    static void CreateDatabase(const QString& ADataSource, const QString& AUserName, const QString& APassword,
                               int APageSize, const QString& ADefaultCharSet);

    std::unique_ptr<TqxDataSet> CreateTableDataSet(const QString& ATableName, bool AOnline) override;
    std::unique_ptr<TqxDataSet> CloneDataSet(TqxDataSet& ADataSet, bool AOnline) override;
    bool RenewClone(TqxDataSet& ATemplate, TqxDataSet& AClone, bool AOnline) override;
    bool GetActive() override;
    void SchemaChanged() override;
    IDBUserManager* UserManager() override;
    IDBEventAlerter* EventAlerter() override;
    int BeginTrans() override;
    int BeginBatchTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    bool InTransaction() override;
    IDataSetSourcePtr ExecuteReader(const QString& ASql, const QVariantList& AParams = {}) override;
    IDataSetSourcePtr ExecuteOffline(const QString& ASql, const QVariantList& AParams = {}) override;
    IDataSetSourcePtr ExecuteOnline(const QString& ASql, const QVariantList& AParams = {}) override;
    int ExecuteNonQuery(const QString& ASql) override;
    void ExecuteNonQueryWithParams(const QString& ASql, const QVariantList& AParams) override;
    void ExecuteStoredProc(const QString& AStoredProcName, const QVariantList& AParams) override;
    bool IsOnlineDataSet(TqxDataSet& ADataSet) override;
    qint64 WriteChangedRow(IDataSetSource& AHolder, const QString& ATableName, const QString& AKeyFieldName) override;
    void ReQuery(IDataSetSource& ADataSetSource, const QString& ASql) override;
    void ReSort(IDataSetSource& ADataSetSource, const QString& ASort, bool AReQuery) override;
    QString BoolToSQL(bool AValue) override;
    // 'yyyy-mm-dd hh:nn:ss' (milliseconds added when there are any), NULL for the null date.
    QString DateTimeToSQL(TDateTime AValue) override;
    QString GetTopClause() override { return QStringLiteral("FIRST"); }
    using TqxConnectionBase::IsOnlineDataSet;

    // The update statement commits by itself (for schema scripts and the key generator) or not.
    void SetAutoCommit();
    void ClearAutoCommit();
    // Runs a script of statements separated by ";" in the write transaction.
    void ExecuteScript(const QString& ASql);
    // The next value of a generator.
    qint64 Gen_ID(const QString& AGeneratorName);
    // The SQL expression of a generator's next value, "GEN_ID(<name>, 1)" (the name quoted where it must be).
    static QString GenIdExpression(const QString& AGeneratorName);

    // The data source, user name and password of the last successful connect.
    const QString& DatabaseName() const { return FDataSource; }
    const QString& UserName() const { return FUserName; }
    const QString& Password() const { return FPassword; }
    // The user manager changed the logged-in user's own password.
    void SetPassword(const QString& AValue) { FPassword = AValue; }
    // Disconnects and connects again; false when the server is not back.
    bool Reconnect();

    TFbDatabase& Database() { return *FDatabase; }

    static void SetLostConnectionHandler(TLostConnectionHandler AHandler);
    static const TLostConnectionHandler& InstalledLostConnectionHandler();
    // The administrator's password used when the user name is empty; a setting defaulting to the server's
    // factory password for that account.
    static void SetDefaultAdminPassword(const QString& APassword);
    static QString DefaultAdminPassword();

protected:
    void DoOpen(const QString& ADataSource, const QString& AUserName, const QString& APassword,
                bool AExclusive) override;
    void DoClose() override;

private:
    IDataSetSourcePtr OpenDataSet(const QString& ASql, TqxDataSetType ADataSetType, const QVariantList& AParams);
    std::unique_ptr<TFbDataSet> NewDataSet(const QString& ASql, TqxDataSetType ADataSetType,
                                           const QVariantList& AParams = {});
    void RunSavePointStatement(const QString& ASql);
    // A new save point for the next level; returns its depth.
    int MakeSavePoint();
    void ForgetSavePoints();
    // Whether the innermost level shares its save point with the level around it.
    bool SharedSavePoint() const;
    // After the transaction that changed the database structure ended: forgets what describes the old one.
    void StructureSettled();
    template <class F>
    auto Guarded(F&& AWork) -> decltype(AWork());
    TFbTransaction& ReadTransaction();

    bool FUTF8Connect;
    std::unique_ptr<TFbDatabase> FDatabase;
    std::unique_ptr<TFbTransaction> FTransaction;
    std::unique_ptr<TFbTransaction> FUpdateTransaction;
    // The save point of each nested level, innermost last; a level begun when nothing had run since the one
    // around it began repeats that one's name.
    QStringList FSavePoints;
    // The update transaction's statement count once the innermost save point was made.
    quint64 FExecutionsAtSavePoint = 0;
    // The index in FSavePoints of the open batch's own save point, -1 without one; whether a level inside it
    // rolled back (and so undid the whole batch).
    int FBatchLevel = -1;
    bool FBatchUndone = false;
    std::unique_ptr<TFbStatement> FQuery;
    bool FAutoCommit = false;
    bool FStructureChangedInTransaction = false;
    // The statement text of each generator asked for.
    QHash<QString, QString> FGeneratorSQL;
    bool FOpened = false;
    QString FDataSource;
    QString FUserName;
    QString FPassword;
    std::unique_ptr<TFirebirdUserManager> FUserManager;
    std::unique_ptr<TFirebirdEventAlerter> FEventAlerter;
};
