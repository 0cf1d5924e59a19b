#pragma once
// The Firebird client (fbclient's ISC API), wrapped once: attachments, transactions and statements. A plain file path
// opens the file with the embedded engine inside this process; "host[/port]:path" goes to a server.

#include "qxDataSet.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

// fbclient's handle type (FB_API_HANDLE).
using TFbHandle = unsigned int;

// An error reported by the Firebird client: the status vector's message, its error codes and SQL code.
class EFbError : public EDatabaseError {
public:
    EFbError(QString AMessage, std::vector<long> AErrorCodes, int ASqlCode);
    // The first error code of the status vector (isc_...), 0 when there is none.
    long ErrorCode() const { return FErrorCodes.empty() ? 0 : FErrorCodes.front(); }
    const std::vector<long>& ErrorCodes() const { return FErrorCodes; }
    bool HasErrorCode(long ACode) const;
    int SqlCode() const { return FSqlCode; }
    // The attachment is gone: the network broke, the server went down or shut the attachment.
    bool IsLostConnection() const;
    // Another transaction changed or holds the row: a lock conflict or an update conflict.
    bool IsUpdateConflict() const override;
    // An insert or update gave a unique or primary key a value another row holds.
    bool IsKeyViolation() const override;
    // The engine's I/O error.
    bool IsStorageFailure() const override;

private:
    std::vector<long> FErrorCodes;
    int FSqlCode;
};

class TFbTransaction;
class TFbStatement;
class TFbStatementLease;

// A statement's text with its hash, worked out once: a text that repeats (a record's write) is looked up in the
// attachment's cache without hashing it again.
struct TFbStatementText {
    TFbStatementText() = default;
    explicit TFbStatementText(QString ASql) : Sql(std::move(ASql)), Hash(qHash(Sql)) {}
    QString Sql;
    size_t Hash = 0;
};

// One attachment to a database. Owned by its connection; used by one thread at a time.
class TFbDatabase {
public:
    TFbDatabase();
    ~TFbDatabase();
    TFbDatabase(const TFbDatabase&) = delete;
    TFbDatabase& operator=(const TFbDatabase&) = delete;

    // charset "UTF8" reads and writes text as UTF-8; any other (or none) as the "ANSI" code page.
    void Connect(const QString& ADatabaseName, const QString& AUserName, const QString& APassword,
                 const QString& ACharset, int ASqlDialect = 3);
    // Ends the attachment; a dead link is dropped without an error.
    void Disconnect();
    bool Connected() const { return FHandle != 0; }
    // Disconnects and connects again with the arguments of the last Connect.
    void Reconnect();

    const QString& DatabaseName() const { return FDatabaseName; }
    const QString& UserName() const { return FUserName; }
    const QString& Charset() const { return FCharset; }
    int SqlDialect() const { return FSqlDialect; }
    bool Utf8() const;
    QByteArray EncodeText(const QString& AText) const;
    QString DecodeText(const QByteArray& ABytes) const;

    TFbHandle* Handle() { return &FHandle; }
    // Counts the connects, so statements prepared on an earlier attachment prepare again.
    int Generation() const { return FGeneration; }

    // Creates a database file (embedded for a path, on the server for "host[/port]:path") and detaches again.
    // An empty default character set leaves the engine's own (NONE), and a page size of 0 the engine's default.
    static void CreateDatabase(const QString& ADatabaseName, const QString& AUserName, const QString& APassword,
                               int APageSize = 8192, const QString& ADefaultCharSet = QStringLiteral("UTF8"));
    // Drops the database the attachment is connected to.
    void DropDatabase();
    // The user names of the attachments to this database that the server lets this one see.
    QStringList AttachedUserNames();

    // A prepared statement of the text, set to run in the transaction, from the attachment's cache of statements
    // that repeat (a record's writes, key reads, generators, save points); prepared afresh when the cache has
    // none idle. The lease gives it back when it ends. The cache keeps the most recently used statements.
    TFbStatementLease TakeStatement(const QString& ASql, TFbTransaction& ATransaction);
    TFbStatementLease TakeStatement(const TFbStatementText& AText, TFbTransaction& ATransaction);
    // Frees the cached statements, and those on lease when they come back: the database structure changed.
    void ClearStatementCache();
    // Counts the clearings (structure changes, reconnects): what was read of the structure before one is stale.
    int StatementEpoch() const { return FStatementEpoch; }
    static constexpr int StatementCacheSize = 64;

private:
    friend class TFbTransaction;
    friend class TFbStatementLease;
    // A text's place in the cache. Its statement is null while on lease (or when it could not be kept); the
    // lease finds its way back by the entry's address, so a statement is looked up once per use.
    struct TCachedStatement {
        std::unique_ptr<TFbStatement> Statement;
        quint64 LastUse = 0;
        bool Leased = false;
    };
    void TransactionStarted(TFbTransaction* ATransaction);
    void TransactionEnded(TFbTransaction* ATransaction);
    void ReturnStatement(std::unique_ptr<TFbStatement> AStatement, int AEpoch, TCachedStatement* AEntry);
    // A place for a text not cached yet, making room first; null when every place is on lease.
    TCachedStatement* NewCacheEntry(const QString& ASql);

    // The texts as the cache finds them: by a hash given with the text, or worked out.
    struct TTextHash {
        using is_transparent = void;
        size_t operator()(const QString& AText) const noexcept { return qHash(AText); }
        size_t operator()(const TFbStatementText& AText) const noexcept { return AText.Hash; }
    };
    struct TTextEqual {
        using is_transparent = void;
        // A repeated text mostly shares the cached one's characters.
        static bool Same(const QString& AA, const QString& AB)
        {
            return (AA.constData() == AB.constData() && AA.size() == AB.size()) || AA == AB;
        }
        bool operator()(const QString& AA, const QString& AB) const { return Same(AA, AB); }
        bool operator()(const TFbStatementText& AA, const QString& AB) const { return Same(AA.Sql, AB); }
        bool operator()(const QString& AA, const TFbStatementText& AB) const { return Same(AA, AB.Sql); }
    };
    template <class TText>
    TFbStatementLease Take(const TText& AText, const QString& ASql, TFbTransaction& ATransaction);

    std::unordered_map<QString, TCachedStatement, TTextHash, TTextEqual> FStatements;
    quint64 FStatementUses = 0;
    // Counts the cache's clearings: a statement leased before one is not taken back.
    int FStatementEpoch = 0;

    TFbHandle FHandle = 0;
    QString FDatabaseName;
    QString FUserName;
    QString FPassword;
    QString FCharset;
    bool FUtf8 = false;
    int FSqlDialect = 3;
    int FGeneration = 0;
    std::vector<TFbTransaction*> FTransactions;
};

// Told before its transaction ends, so it can read the rest of its rows and close its cursor.
class IFbTransactionClient {
public:
    virtual ~IFbTransactionClient() = default;
    virtual void TransactionEnding() = 0;
};

// A transaction on one attachment: read committed, record versions, no waiting on locks.
class TFbTransaction {
public:
    explicit TFbTransaction(TFbDatabase& ADatabase, bool AReadOnly = false);
    ~TFbTransaction();  // rolls back when still active
    TFbTransaction(const TFbTransaction&) = delete;
    TFbTransaction& operator=(const TFbTransaction&) = delete;

    TFbDatabase& Database() const { return FDatabase; }
    bool ReadOnly() const { return FReadOnly; }
    void Start();
    void Commit();
    void Rollback();
    bool Active() const { return FHandle != 0; }
    // Runs a statement without parameters and results (SAVEPOINT, RELEASE SAVEPOINT, DDL...).
    void ExecuteImmediate(const QString& ASql);
    TFbHandle* Handle() { return &FHandle; }
    // Counts the statements run in the transaction, so a caller tells whether any ran since it last looked.
    quint64 Executions() const { return FExecutions; }

    void AddClient(IFbTransactionClient* AClient);
    void RemoveClient(IFbTransactionClient* AClient);

private:
    friend class TFbDatabase;
    friend class TFbStatement;
    void NotifyEnding();
    // The attachment was dropped under the transaction.
    void Forget() { FHandle = 0; }

    TFbDatabase& FDatabase;
    bool FReadOnly;
    TFbHandle FHandle = 0;
    std::vector<IFbTransactionClient*> FClients;
    quint64 FExecutions = 0;
};

// A result column of a statement.
struct TFbColumn {
    QString Name;          // the alias, as the row's field name
    QString FieldName;     // the column in its table, empty for an expression
    QString RelationName;  // the table or view, empty for an expression
    TFieldType DataType = ftUnknown;
    int Size = 0;  // characters of a text column
    bool Nullable = true;
};

// One prepared statement with "?" parameters. A SELECT opens a cursor that Fetch reads row by row.
class TFbStatement {
public:
    TFbStatement(TFbDatabase& ADatabase, TFbTransaction& ATransaction);
    ~TFbStatement();
    TFbStatement(const TFbStatement&) = delete;
    TFbStatement& operator=(const TFbStatement&) = delete;

    void SetTransaction(TFbTransaction& ATransaction);
    TFbTransaction& Transaction() const { return *FTransaction; }
    void Prepare(const QString& ASql);
    bool Prepared() const { return FHandle != 0; }
    const QString& SQL() const { return FSQL; }
    bool IsSelect() const;
    // A stored procedure run with EXECUTE PROCEDURE, returning at most one row.
    bool IsExecProcedure() const;
    // CREATE, ALTER, DROP and the like: the database structure changes.
    bool IsDDL() const;

    int ParamCount() const;
    // NULL for a null QVariant; other values are converted to the parameter's type.
    void SetParam(int AIndex, const QVariant& AValue);
    void SetParams(const QVariantList& AValues);

    // Runs the statement; a SELECT opens its cursor, an EXECUTE PROCEDURE fills the row at once.
    void Execute();
    // The next row of an open cursor; false at the end (and the cursor closed).
    bool Fetch();
    void CloseCursor();
    bool CursorOpen() const { return FCursorOpen; }
    qint64 RowsAffected() const;

    const std::vector<TFbColumn>& Columns() const { return FColumns; }
    // The current row's value of a column; a null QVariant for NULL. Blobs are read whole.
    QVariant Value(int AColumn) const;
    void ReadRow(std::vector<QVariant>& AValues) const;

    void Free();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    TFbDatabase& FDatabase;
    TFbTransaction* FTransaction;
    TFbHandle FHandle = 0;
    int FGeneration = -1;
    QString FSQL;
    std::vector<TFbColumn> FColumns;
    bool FCursorOpen = false;
};

// A statement on lease from its attachment's cache (TFbDatabase::TakeStatement), given back when the lease ends
// or is reset. Lives shorter than the attachment; movable, not copyable.
class TFbStatementLease {
public:
    TFbStatementLease() = default;
    TFbStatementLease(TFbDatabase& ADatabase, std::unique_ptr<TFbStatement> AStatement, int AEpoch,
                      TFbDatabase::TCachedStatement* AEntry);
    ~TFbStatementLease() { Reset(); }
    TFbStatementLease(TFbStatementLease&& AOther) noexcept;
    TFbStatementLease& operator=(TFbStatementLease&& AOther) noexcept;
    TFbStatementLease(const TFbStatementLease&) = delete;
    TFbStatementLease& operator=(const TFbStatementLease&) = delete;

    TFbStatement* operator->() const { return FStatement.get(); }
    TFbStatement& operator*() const { return *FStatement; }
    explicit operator bool() const { return FStatement != nullptr; }
    // Gives the statement back now.
    void Reset() noexcept;

private:
    TFbDatabase* FDatabase = nullptr;
    std::unique_ptr<TFbStatement> FStatement;
    int FEpoch = 0;
    TFbDatabase::TCachedStatement* FEntry = nullptr;  // null: freed when given back
};
