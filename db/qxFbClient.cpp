/*
 * Wraps the Firebird client C API in database, transaction and statement objects. SQL text goes to
 * the database, which lends out a prepared statement from its cache or prepares a new one; the
 * caller sets parameters, executes, fetches and reads values, and the lease hands the statement
 * back. Status vectors are turned into EFbError exceptions. A generation counter marks statements
 * that belong to an earlier attachment, and an epoch counter marks leases that outlived a cleared
 * cache. A database must be connected and a transaction started before anything is prepared, and
 * both must outlive the statements that refer to them.
 */
#include "qxFbClient.h"

#include "DBLog.h"
#include "qxAnsi.h"
#include "qxFbIsc.h"
#include "qxFieldValue.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// Handles are passed to the library by address, so the header's type has to be the very type the
// API expects.
static_assert(std::is_same_v<TFbHandle, FB_API_HANDLE>, "TFbHandle must be fbclient's handle type");

// ---- errors ----

EFbError::EFbError(QString AMessage, std::vector<long> AErrorCodes, int ASqlCode)
    : EDatabaseError(std::move(AMessage)), FErrorCodes(std::move(AErrorCodes)), FSqlCode(ASqlCode)
{
}

// Looks through the whole list of codes, not just the first, because Firebird often reports a
// general code followed by the specific one.
bool EFbError::HasErrorCode(long ACode) const
{
    return std::find(FErrorCodes.begin(), FErrorCodes.end(), ACode) != FErrorCodes.end();
}

// Commit and Rollback rely on this answer to decide whether a transaction handle still means
// anything after a failure.
bool EFbError::IsLostConnection() const
{
    static const long codes[] = {isc_network_error, isc_net_read_err, isc_net_write_err,      isc_lost_db_connection,
                                 isc_att_shutdown,  isc_shutdown,     isc_net_server_shutdown};
    for (long code : codes)
        if (HasErrorCode(code))
            return true;
    return false;
}

// Transactions here start with nowait, so a row held by another transaction shows up at once as
// one of these codes instead of as a delay.
bool EFbError::IsUpdateConflict() const
{
    return HasErrorCode(isc_lock_conflict) || HasErrorCode(isc_update_conflict) || HasErrorCode(isc_deadlock);
}

// Two codes cover this: one for a violated primary or unique constraint, the other for a duplicate
// in a plain unique index.
bool EFbError::IsKeyViolation() const { return HasErrorCode(isc_unique_key_violation) || HasErrorCode(isc_no_dup); }

bool EFbError::IsStorageFailure() const { return HasErrorCode(isc_io_error); }

namespace FbIsc {

// Reads the status vector twice: once to collect the numeric codes, once through fb_interpret for
// the text. The vector must hold an error and end with isc_arg_end, as the first loop has no other
// bound.
EFbError MakeError(const ISC_STATUS* AStatus)
{
    std::vector<long> codes;
    // The vector is a run of tagged arguments. A tag is normally followed by one value, but a
    // counted string takes two, its length and its pointer; stepping by the wrong amount would
    // read a value as a tag.
    for (const ISC_STATUS* p = AStatus; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        switch (kind) {
        case isc_arg_gds: codes.push_back(long(*p++)); break;
        case isc_arg_cstring: p += 2; break;
        case isc_arg_warning:
            // Warnings follow the errors; they are not part of the error.
            goto done;
        default: ++p; break;
        }
    }
done:
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS* p = AStatus;
    // fb_interpret moves p on to the next message at each call and returns 0 when none is left, so
    // nested causes end up as separate lines.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        parts << QString::fromUtf8(buffer);
    const int sqlCode = int(isc_sqlcode(AStatus));
    QString message = parts.join(QLatin1Char('\n'));
    // Keeps the exception from being blank when the library has no text: the first code is shown,
    // or 0 if there were none. This has to come before codes is moved into the exception.
    if (message.isEmpty())
        message = QStringLiteral("Firebird error %1").arg(codes.empty() ? 0 : codes.front());
    return EFbError(message, std::move(codes), sqlCode);
}

// A status vector reports failure when it starts with the error tag, 1, and a nonzero code
// follows. A vector holding just warnings does not pass this test, so warnings do not throw.
void Check(const ISC_STATUS* AStatus)
{
    if (AStatus[0] == 1 && AStatus[1] != 0)
        throw MakeError(AStatus);
}

// Appends an item as tag, one length byte, then the bytes: the value "ab" becomes tag, 2, 'a',
// 'b'. One byte can count to 255, so a longer value is cut there and the length still matches what
// follows.
void PutItem(QByteArray& ABuffer, char AItem, const QByteArray& AValue)
{
    ABuffer.append(AItem);
    ABuffer.append(char(std::min<qsizetype>(AValue.size(), 255)));
    ABuffer.append(AValue.left(255));
}

// Same layout as PutItem but with a two-byte length, low byte first: 300 bytes give 0x2C, 0x01.
// Values are cut at 65535 bytes.
void PutItem2(QByteArray& ABuffer, char AItem, const QByteArray& AValue)
{
    ABuffer.append(AItem);
    const quint16 len = quint16(std::min<qsizetype>(AValue.size(), 65535));
    ABuffer.append(char(len & 0xFF));
    ABuffer.append(char(len >> 8));
    ABuffer.append(AValue.left(len));
}

}  // namespace FbIsc

using namespace FbIsc;

// ---- dates ----

namespace {

// Day 0 of the client library's dates (1858-11-17) as a Julian day.
constexpr qint64 IscDateBase = 2400001;

// Splits a date and time into days from the base date and ten-thousandths of a second since
// midnight. One second past midnight on 1858-11-18 gives date 1 and time 1000 * 10 = 10000. The
// date and clock time are taken as the value shows them, without a time zone conversion.
ISC_TIMESTAMP ToIscTimestamp(const QDateTime& AValue)
{
    ISC_TIMESTAMP ts;
    ts.timestamp_date = ISC_DATE(AValue.date().toJulianDay() - IscDateBase);
    ts.timestamp_time = ISC_TIME(AValue.time().msecsSinceStartOfDay()) * 10;
    return ts;
}

// ISC_DATE is signed, so days before the base date are negative and still convert. The sum is made
// in 64 bits.
QDate FromIscDate(ISC_DATE ADate) { return QDate::fromJulianDay(qint64(ADate) + IscDateBase); }
// The library counts in tenths of a millisecond and QTime in whole ones, so the last digit is
// dropped: 12345 becomes 1234 ms.
QTime FromIscTime(ISC_TIME ATime) { return QTime::fromMSecsSinceStartOfDay(int(ATime / 10)); }

// Gives the widest character of a character set in bytes, which Prepare uses to turn a column's
// byte length into characters. The id sits in the low byte of the sub type, hence the mask; ids
// not listed count as one byte per character.
int BytesPerChar(int ACharsetId)
{
    switch (ACharsetId & 0xFF) {
    case 3:  // UNICODE_FSS
        return 3;
    case 4:   // UTF8
    case 69:  // GB18030
        return 4;
    case 5:
    case 6:
    case 44:
    case 56:
    case 57:
    case 64:
    case 67:
    case 68: return 2;
    default: return 1;
    }
}

constexpr int OctetsCharset = 1;
constexpr int Utf8Charset = 4;

}  // namespace

// ---- database ----

TFbDatabase::TFbDatabase() = default;

// Disconnect returns at once when there is no attachment, so destroying an unconnected object
// makes no library call.
TFbDatabase::~TFbDatabase() { Disconnect(); }

bool TFbDatabase::Utf8() const { return FUtf8; }

// Text sent to the server has to be in the character set the connection was opened with. Anything
// other than UTF8, an empty character set included, goes through the ANSI code page; DecodeText is
// the mirror image.
QByteArray TFbDatabase::EncodeText(const QString& AText) const
{
    return Utf8() ? AText.toUtf8() : TAnsiCodePage::FromUnicode(AText);
}

QString TFbDatabase::DecodeText(const QByteArray& ABytes) const
{
    return Utf8() ? QString::fromUtf8(ABytes) : TAnsiCodePage::ToUnicode(ABytes);
}

namespace {

// Builds the parameter block for attaching: a version byte, then tagged items. Empty user,
// password or character set values are left out altogether rather than sent as empty items.
QByteArray ConnectParams(const QString& AUserName, const QString& APassword, const QString& ACharset, int ADialect)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // An item with no value, acting as a flag: it tells the library that the strings are UTF-8,
    // which is how Connect encodes the file name and how the user name and password are encoded
    // below.
    PutItem(dpb, isc_dpb_utf8_filename, QByteArray());
    if (!AUserName.isEmpty())
        PutItem(dpb, isc_dpb_user_name, AUserName.toUtf8());
    if (!APassword.isEmpty())
        PutItem(dpb, isc_dpb_password, APassword.toUtf8());
    if (!ACharset.isEmpty())
        PutItem(dpb, isc_dpb_lc_ctype, ACharset.toLatin1());
    dpb.append(char(isc_dpb_sql_dialect));
    dpb.append(char(1));
    dpb.append(char(ADialect));
    return dpb;
}

}  // namespace

// Closes any current attachment first, so a failed attempt leaves the object disconnected. The
// members are set after Check succeeds, which means that a failure keeps the previous connection
// settings for a later Reconnect.
void TFbDatabase::Connect(const QString& ADatabaseName, const QString& AUserName, const QString& APassword,
                          const QString& ACharset, int ASqlDialect)
{
    Disconnect();
    const QByteArray dpb = ConnectParams(AUserName, APassword, ACharset, ASqlDialect);
    const QByteArray name = ADatabaseName.toUtf8();
    ISC_STATUS_ARRAY status;
    FB_API_HANDLE handle = 0;
    isc_attach_database(status, short(name.size()), name.constData(), &handle, short(dpb.size()), dpb.constData());
    Check(status);
    FHandle = handle;
    // Statements remember the generation they were prepared in. Raising it makes handles from an
    // earlier attachment recognisable as stale, so they are neither used nor freed against the new
    // one.
    ++FGeneration;
    FDatabaseName = ADatabaseName;
    FUserName = AUserName;
    FPassword = APassword;
    FCharset = ACharset;
    // Every text parameter and value asks.
    FUtf8 = FCharset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
    FSqlDialect = ASqlDialect;
}

// Ends active transactions, detaches and empties the statement cache. The status of the library
// calls is not checked, so a broken link does not keep the object from reaching its disconnected
// state.
void TFbDatabase::Disconnect()
{
    if (FHandle == 0)
        return;
    for (TFbTransaction* t : FTransactions) {
        if (t->Active()) {
            // Clients are told while the transaction and the attachment still exist, so they can
            // close what depends on them before the rollback.
            t->NotifyEnding();
            ISC_STATUS_ARRAY status;
            isc_rollback_transaction(status, t->Handle());
        }
        t->Forget();
    }
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &FHandle);
    // A dead link cannot be detached cleanly; its handle is dropped all the same.
    FHandle = 0;
    // The attachment took its statements with it.
    ClearStatementCache();
}

void TFbDatabase::Reconnect()
{
    // Copies are taken because Connect receives its arguments by reference and assigns to these
    // same members.
    const QString name = FDatabaseName, user = FUserName, password = FPassword, charset = FCharset;
    Disconnect();
    Connect(name, user, password, charset, FSqlDialect);
}

// Composes a CREATE DATABASE statement and runs it without using this object's own attachment. The
// new database is detached again at the end, so the caller still has to Connect to it.
void TFbDatabase::CreateDatabase(const QString& ADatabaseName, const QString& AUserName, const QString& APassword,
                                 int APageSize, const QString& ADefaultCharSet)
{
    // Doubles single quotes and wraps the result in quotes, so it's.fdb becomes 'it''s.fdb' and a
    // quote inside a value does not end the literal.
    auto quote = [](QString AS) {
        return QLatin1Char('\'') + AS.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    };
    QString sql = QStringLiteral("CREATE DATABASE %1").arg(quote(ADatabaseName));
    if (!AUserName.isEmpty())
        sql += QStringLiteral(" USER %1").arg(quote(AUserName));
    if (!APassword.isEmpty())
        sql += QStringLiteral(" PASSWORD %1").arg(quote(APassword));
    if (APageSize > 0)
        sql += QStringLiteral(" PAGE_SIZE %1").arg(APageSize);
    // A character set name goes into the SQL as an identifier, where the quoting above does not
    // apply, so it is matched against a pattern of letters, digits and underscores first.
    static const QRegularExpression charSetName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!ADefaultCharSet.isEmpty()) {
        if (!charSetName.match(ADefaultCharSet).hasMatch())
            throw EDatabaseError(QStringLiteral("Invalid character set name: %1").arg(ADefaultCharSet));
        sql += QStringLiteral(" DEFAULT CHARACTER SET %1").arg(ADefaultCharSet);
    }
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status;
    FB_API_HANDLE db = 0, tr = 0;
    // Both handles start at 0 because no database exists yet; the library fills in db with an
    // attachment to the new one, which has to be released below.
    isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), 3, nullptr);
    Check(status);
    isc_detach_database(status, &db);
    Check(status);
}

// Does nothing without an attachment. Unlike Disconnect it uses Rollback, so a rollback error
// other than a lost link stops the drop and reaches the caller.
void TFbDatabase::DropDatabase()
{
    if (FHandle == 0)
        return;
    for (TFbTransaction* t : FTransactions)
        if (t->Active())
            t->Rollback();
    ISC_STATUS_ARRAY status;
    isc_drop_database(status, &FHandle);
    Check(status);
    FHandle = 0;
}

TFbStatementLease TFbDatabase::TakeStatement(const QString& ASql, TFbTransaction& ATransaction)
{
    return Take(ASql, ASql, ATransaction);
}

// Searches the cache with AText itself and falls back on its Sql when a statement has to be
// prepared or a new entry made.
TFbStatementLease TFbDatabase::TakeStatement(const TFbStatementText& AText, TFbTransaction& ATransaction)
{
    return Take(AText, AText.Sql, ATransaction);
}

// Three outcomes: an entry on lease leads to an extra statement outside the cache, an idle one
// gives up its statement, and an empty or absent one leads to a fresh Prepare. A null entry in the
// lease means that the statement is freed on return instead of kept.
template <class TText>
TFbStatementLease TFbDatabase::Take(const TText& AText, const QString& ASql, TFbTransaction& ATransaction)
{
    const auto it = FStatements.find(AText);
    TCachedStatement* entry = it != FStatements.end() ? &it->second : nullptr;
    // A statement already on lease (its cursor may be open) is not handed out twice: a second one is made.
    if (entry && entry->Leased) {
        auto statement = std::make_unique<TFbStatement>(*this, ATransaction);
        statement->Prepare(ASql);
        return TFbStatementLease(*this, std::move(statement), FStatementEpoch, nullptr);
    }
    std::unique_ptr<TFbStatement> statement;
    // An entry can exist without a statement, for example when the last one came back after the
    // connection was gone. It is then filled again on return, without a second entry.
    if (entry && entry->Statement) {
        statement = std::move(entry->Statement);
        statement->SetTransaction(ATransaction);
    } else {
        statement = std::make_unique<TFbStatement>(*this, ATransaction);
        // Prepare comes before NewCacheEntry, so SQL that the server rejects neither takes up a
        // place in the cache nor pushes out another statement.
        statement->Prepare(ASql);
        if (!entry)
            entry = NewCacheEntry(ASql);
    }
    if (entry)
        entry->Leased = true;
    return TFbStatementLease(*this, std::move(statement), FStatementEpoch, entry);
}

// Makes room when the cache is full by dropping the idle entry with the lowest LastUse: of idle
// entries last used at 5, 9 and 7, the one at 5 goes. Entries on lease are passed over because
// their leases hold pointers to them. If all are on lease the result is null and the caller goes
// uncached.
TFbDatabase::TCachedStatement* TFbDatabase::NewCacheEntry(const QString& ASql)
{
    if (FStatements.size() >= size_t(StatementCacheSize)) {
        auto oldest = FStatements.end();
        for (auto it = FStatements.begin(); it != FStatements.end(); ++it)
            if (!it->second.Leased && (oldest == FStatements.end() || it->second.LastUse < oldest->second.LastUse))
                oldest = it;
        if (oldest == FStatements.end())
            return nullptr;
        FStatements.erase(oldest);
    }
    return &FStatements[ASql];
}

// Takes ownership of the statement, so every early return here frees it. The epoch is compared
// before AEntry is touched, since after a clearing that pointer no longer refers to a live entry.
void TFbDatabase::ReturnStatement(std::unique_ptr<TFbStatement> AStatement, int AEpoch, TCachedStatement* AEntry)
{
    // After a clearing the entry is gone with the old statements.
    if (!AEntry || AEpoch != FStatementEpoch)
        return;
    // The entry is released before anything that can fail, so it does not stay marked as leased if
    // the statement itself cannot be kept.
    AEntry->Leased = false;
    AEntry->LastUse = ++FStatementUses;
    if (!Connected() || !AStatement->Prepared())
        return;
    // The next borrower must get a statement without an open cursor, and an idle one should not
    // hold a result set open on the server.
    AStatement->CloseCursor();
    AEntry->Statement = std::move(AStatement);
}

void TFbDatabase::ClearStatementCache()
{
    // Raising the epoch tells leases still outstanding that their entry pointers are dead;
    // ReturnStatement then simply frees their statements.
    ++FStatementEpoch;
    FStatements.clear();
}

TFbStatementLease::TFbStatementLease(TFbDatabase& ADatabase, std::unique_ptr<TFbStatement> AStatement, int AEpoch,
                                     TFbDatabase::TCachedStatement* AEntry)
    : FDatabase(&ADatabase), FStatement(std::move(AStatement)), FEpoch(AEpoch), FEntry(AEntry)
{
}

// The source is left without a statement or an entry, so its later Reset does nothing and the
// statement is returned once.
TFbStatementLease::TFbStatementLease(TFbStatementLease&& AOther) noexcept
    : FDatabase(AOther.FDatabase),
      FStatement(std::move(AOther.FStatement)),
      FEpoch(AOther.FEpoch),
      FEntry(std::exchange(AOther.FEntry, nullptr))
{
}

TFbStatementLease& TFbStatementLease::operator=(TFbStatementLease&& AOther) noexcept
{
    if (this != &AOther) {
        // The statement held so far goes back to its own database before the members are
        // overwritten; otherwise its entry would stay marked as leased.
        Reset();
        FDatabase = AOther.FDatabase;
        FStatement = std::move(AOther.FStatement);
        FEpoch = AOther.FEpoch;
        FEntry = std::exchange(AOther.FEntry, nullptr);
    }
    return *this;
}

// Hands the statement back and leaves the lease empty, so calling it again has no effect. It is
// noexcept, so exceptions from the return are logged here and go no further.
void TFbStatementLease::Reset() noexcept
{
    if (!FStatement)
        return;
    try {
        FDatabase->ReturnStatement(std::move(FStatement), FEpoch, std::exchange(FEntry, nullptr));
    } catch (...) {
        // Closing its cursor failed: the statement is freed instead of kept.
        qCWarning(lcDB) << "A cached statement could not be closed:" << ExceptionMessage(std::current_exception());
    }
    FStatement.reset();
}

// Registers the transaction so that Disconnect and DropDatabase can end it. The list holds plain
// pointers without owning them, and a transaction already listed is not added twice.
void TFbDatabase::TransactionStarted(TFbTransaction* ATransaction)
{
    if (std::find(FTransactions.begin(), FTransactions.end(), ATransaction) == FTransactions.end())
        FTransactions.push_back(ATransaction);
}

void TFbDatabase::TransactionEnded(TFbTransaction* ATransaction) { std::erase(FTransactions, ATransaction); }

// ---- transaction ----

TFbTransaction::TFbTransaction(TFbDatabase& ADatabase, bool AReadOnly) : FDatabase(ADatabase), FReadOnly(AReadOnly)
{
    // Registration covers the object's whole life, not just the time between Start and Commit; the
    // destructor takes it off the list again.
    FDatabase.TransactionStarted(this);
}

// A transaction still active is rolled back, so work not committed explicitly is lost. The status
// is ignored because a destructor is no place to throw.
TFbTransaction::~TFbTransaction()
{
    if (Active()) {
        NotifyEnding();
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &FHandle);
        FHandle = 0;
    }
    FDatabase.TransactionEnded(this);
}

// Needs a connected database and no transaction in progress. On failure Check throws and the
// transaction stays inactive.
void TFbTransaction::Start()
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Transaction is already active"));
    if (!FDatabase.Connected())
        throw EDatabaseError(QStringLiteral("Database not connected"));
    // The parameter block asks for read committed with record versions: statements see the latest
    // committed version of a row even while another transaction is changing it. With nowait, a
    // write conflict is reported immediately.
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3));
    tpb.append(char(FReadOnly ? isc_tpb_read : isc_tpb_write));
    tpb.append(char(isc_tpb_read_committed));
    tpb.append(char(isc_tpb_rec_version));
    tpb.append(char(isc_tpb_nowait));
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &FHandle, 1, FDatabase.Handle(), short(tpb.size()), tpb.constData());
    Check(status);
}

void TFbTransaction::NotifyEnding()
{
    // Loops over a copy because a client may remove itself from FClients in its callback, which
    // would invalidate an iterator over the original.
    const auto clients = FClients;
    for (IFbTransactionClient* c : clients)
        c->TransactionEnding();
}

// Clients are notified before the commit, while their cursors and blobs can still be used. They
// have been told even if the commit then fails.
void TFbTransaction::Commit()
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Transaction is not active"));
    NotifyEnding();
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &FHandle);
    if (status[0] == 1 && status[1] != 0) {
        EFbError error = MakeError(status);
        // With the link gone the handle refers to nothing, so the transaction becomes inactive.
        // After other errors it stays active and the caller can still roll back. The error is
        // thrown either way, as the commit did not demonstrably happen.
        if (error.IsLostConnection())
            FHandle = 0;
        throw error;
    }
    FHandle = 0;
}

// Differs from Commit in that a lost connection counts as success: the server discards the
// unfinished work anyway, which is what the caller asked for. Other errors are thrown and the
// transaction stays active.
void TFbTransaction::Rollback()
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Transaction is not active"));
    NotifyEnding();
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &FHandle);
    const bool failed = status[0] == 1 && status[1] != 0;
    EFbError error = failed ? MakeError(status) : EFbError(QString(), {}, 0);
    // A transaction whose link is gone is over all the same.
    if (!failed || error.IsLostConnection()) {
        FHandle = 0;
        return;
    }
    throw error;
}

// Runs a statement once without parameters, result rows or the statement cache. The execution is
// counted before the call, so failed attempts count too.
void TFbTransaction::ExecuteImmediate(const QString& ASql)
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Transaction is not active"));
    const QByteArray text = FDatabase.EncodeText(ASql);
    ++FExecutions;
    ISC_STATUS_ARRAY status;
    isc_dsql_execute_immediate(status, FDatabase.Handle(), &FHandle, 0, text.constData(),
                               ISC_USHORT(FDatabase.SqlDialect()), nullptr);
    Check(status);
}

void TFbTransaction::AddClient(IFbTransactionClient* AClient)
{
    if (std::find(FClients.begin(), FClients.end(), AClient) == FClients.end())
        FClients.push_back(AClient);
}

// Removing a client that is not in the list does nothing.
void TFbTransaction::RemoveClient(IFbTransactionClient* AClient) { std::erase(FClients, AClient); }

// ---- statement ----

struct TFbStatement::TImpl {
    // In and Out are the library's descriptors for parameters and columns. Their sqldata and
    // sqlind pointers lead into the vectors below, so resizing a vector or reallocating a buffer
    // means setting those pointers again.
    XSQLDA* In = nullptr;
    XSQLDA* Out = nullptr;
    std::vector<QByteArray> InData;  // one buffer per parameter
    std::vector<short> InNull;
    // Each parameter as the statement declares it: its type without the NULL bit, length, scale and sub type.
    struct TDeclared {
        short Type = 0;
        short Length = 0;
        short Scale = 0;
        short SubType = 0;
    };
    // SetParam overwrites the type, length and scale in the descriptor to suit the value it is
    // given, so the original declaration is kept here for the next value.
    std::vector<TDeclared> InDeclared;
    std::vector<QByteArray> OutData;  // one buffer per column
    std::vector<short> OutNull;
    int StatementType = 0;

    ~TImpl()
    {
        std::free(In);
        std::free(Out);
    }

    // Allocates a zeroed descriptor with room for ACount entries and at least one, since the
    // structure itself includes one. sqln states the room available; the library answers with the
    // number needed in sqld. It comes from calloc, so it is released with free.
    static XSQLDA* Allocate(int ACount)
    {
        const int n = std::max(ACount, 1);
        auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
        da->version = SQLDA_VERSION1;
        da->sqln = short(n);
        return da;
    }
};

TFbStatement::TFbStatement(TFbDatabase& ADatabase, TFbTransaction& ATransaction)
    : FImpl(std::make_unique<TImpl>()), FDatabase(ADatabase), FTransaction(&ATransaction)
{
}

TFbStatement::~TFbStatement() { Free(); }

// A cursor lives in the transaction that opened it, so it is closed before the statement moves to
// another one. Passing the current transaction leaves the cursor open.
void TFbStatement::SetTransaction(TFbTransaction& ATransaction)
{
    if (FCursorOpen && &ATransaction != FTransaction)
        CloseCursor();
    FTransaction = &ATransaction;
}

// Returns the statement to its unprepared state but keeps FSQL, from which Execute can prepare it
// again.
void TFbStatement::Free()
{
    // The handle is dropped on the server only while the attachment it came from is still the
    // current one; after a reconnect the same number could mean something else.
    if (FHandle != 0 && FGeneration == FDatabase.Generation() && FDatabase.Connected()) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &FHandle, DSQL_drop);
    }
    FHandle = 0;
    FCursorOpen = false;
    FColumns.clear();
    FImpl = std::make_unique<TImpl>();
}

namespace {

// Maps a column's library type to the data-set type. The lowest bit of sqltype says whether NULL
// is allowed and is masked off. Integers with a negative scale are decimals: a NUMERIC(9,2)
// arrives as SQL_LONG with scale -2 and becomes ftBCD.
TFieldType FieldTypeOf(const XSQLVAR& AV)
{
    switch (AV.sqltype & ~1) {
    case SQL_TEXT: return ftFixedChar;
    case SQL_VARYING: return ftString;
    case SQL_SHORT: return AV.sqlscale < 0 ? ftBCD : ftSmallint;
    case SQL_LONG: return AV.sqlscale < 0 ? ftBCD : ftInteger;
    case SQL_INT64: return AV.sqlscale < 0 ? ftBCD : ftLargeint;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return ftFloat;
    case SQL_TIMESTAMP: return ftDateTime;
    case SQL_TYPE_DATE: return ftDate;
    case SQL_TYPE_TIME: return ftTime;
    case SQL_BLOB: return AV.sqlsubtype == 1 ? ftMemo : ftBlob;
    case SQL_BOOLEAN: return ftBoolean;
    default: return ftUnknown;
    }
}

// Walks a buffer of items laid out as tag, two-byte length, value, and returns the value of the
// wanted one. For tag, 4, 0, 1, 0, 0, 0 the length 4 is read at offset 1 and the value 1 at offset
// 3. Returns 0 if the item does not occur.
int StatementInfoInt(const char* ABuffer, int ALength, char AItem)
{
    for (int i = 0; i < ALength && ABuffer[i] != char(isc_info_end);) {
        const char kind = ABuffer[i++];
        const int len = int(isc_vax_integer(ABuffer + i, 2));
        i += 2;
        if (kind == AItem)
            return int(isc_vax_integer(ABuffer + i, short(len)));
        i += len;
    }
    return 0;
}

}  // namespace

// Has the server compile the SQL, learns the layout of columns and parameters, and binds a buffer
// to each. What was prepared before is freed first, and all parameters start out as NULL.
void TFbStatement::Prepare(const QString& ASql)
{
    Free();
    if (!FDatabase.Connected())
        throw EDatabaseError(QStringLiteral("Database not connected"));
    if (!FTransaction->Active())
        throw EDatabaseError(QStringLiteral("Transaction is not active"));
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, FDatabase.Handle(), &FHandle);
    Check(status);
    FGeneration = FDatabase.Generation();
    FSQL = ASql;
    const QByteArray text = FDatabase.EncodeText(ASql);
    TImpl& d = *FImpl;
    // Twenty entries are a first guess that spares most statements a second call.
    d.Out = TImpl::Allocate(20);
    isc_dsql_prepare(status, FTransaction->Handle(), &FHandle, 0, text.constData(), ISC_USHORT(FDatabase.SqlDialect()),
                     d.Out);
    if (status[0] == 1 && status[1] != 0) {
        // The error is built before the handle is dropped because that call writes to the same
        // status vector.
        EFbError error = MakeError(status);
        isc_dsql_free_statement(status, &FHandle, DSQL_drop);
        FHandle = 0;
        throw error;
    }
    // With 35 columns the library sets sqld to 35 but can describe just the 20 there is room for,
    // so a larger descriptor is allocated and filled by a separate describe call.
    if (d.Out->sqld > d.Out->sqln) {
        const int n = d.Out->sqld;
        std::free(d.Out);
        d.Out = TImpl::Allocate(n);
        isc_dsql_describe(status, &FHandle, 1, d.Out);
        Check(status);
    }
    d.In = TImpl::Allocate(20);
    isc_dsql_describe_bind(status, &FHandle, 1, d.In);
    Check(status);
    if (d.In->sqld > d.In->sqln) {
        const int n = d.In->sqld;
        std::free(d.In);
        d.In = TImpl::Allocate(n);
        isc_dsql_describe_bind(status, &FHandle, 1, d.In);
        Check(status);
    }
    // The statement type decides how Execute runs it and whether there is a cursor to fetch from.
    const char items[] = {isc_info_sql_stmt_type};
    char info[64];
    isc_dsql_sql_info(status, &FHandle, sizeof items, items, sizeof info, info);
    Check(status);
    d.StatementType = StatementInfoInt(info, sizeof info, isc_info_sql_stmt_type);

    // Output buffers, and the columns as the data-set layer sees them.
    const int columns = d.Out->sqld;
    d.OutData.assign(size_t(columns), QByteArray());
    d.OutNull.assign(size_t(columns), 0);
    FColumns.clear();
    for (int i = 0; i < columns; ++i) {
        XSQLVAR& v = d.Out->sqlvar[i];
        const int type = v.sqltype & ~1;
        int len = v.sqllen;
        // A varying string is stored with a two-byte length in front, which sqllen does not count.
        if (type == SQL_VARYING)
            len += 2;
        if (type == SQL_NULL)
            len = 1;
        d.OutData[size_t(i)] = QByteArray(std::max(len, 1), '\0');
        v.sqldata = d.OutData[size_t(i)].data();
        v.sqlind = &d.OutNull[size_t(i)];
        TFbColumn c;
        c.Name = FDatabase.DecodeText(QByteArray(v.aliasname, v.aliasname_length));
        c.FieldName = FDatabase.DecodeText(QByteArray(v.sqlname, v.sqlname_length));
        c.RelationName = FDatabase.DecodeText(QByteArray(v.relname, v.relname_length));
        c.DataType = FieldTypeOf(v);
        if (c.DataType == ftFixedChar || c.DataType == ftString) {
            // Strings in the OCTETS character set are raw bytes, so they are presented as binary
            // and get no character size.
            if ((v.sqlsubtype & 0xFF) == OctetsCharset)
                c.DataType = ftBlob;
            else
                c.Size = v.sqllen / BytesPerChar(v.sqlsubtype);
        }
        c.Nullable = (v.sqltype & 1) != 0;
        // The nullable bit is set for every column once its real state has been saved in Nullable,
        // so the library reports NULL through sqlind.
        v.sqltype = short(type | 1);
        FColumns.push_back(c);
    }
    d.InData.assign(size_t(d.In->sqld), QByteArray());
    // An indicator of -1 means NULL, so a parameter that is never set is sent as NULL.
    d.InNull.assign(size_t(d.In->sqld), -1);
    d.InDeclared.assign(size_t(d.In->sqld), {});
    for (int i = 0; i < d.In->sqld; ++i) {
        XSQLVAR& v = d.In->sqlvar[i];
        d.InDeclared[size_t(i)] = {short(v.sqltype & ~1), v.sqllen, v.sqlscale, v.sqlsubtype};
        v.sqlind = &d.InNull[size_t(i)];
        // NULL until set; the declared type keeps a buffer the library may look at.
        d.InData[size_t(i)] = QByteArray(std::max<int>(v.sqllen + 2, 8), '\0');
        v.sqldata = d.InData[size_t(i)].data();
        v.sqltype = short(v.sqltype | 1);
    }
}

bool TFbStatement::IsSelect() const
{
    return FImpl->StatementType == isc_info_sql_stmt_select || FImpl->StatementType == isc_info_sql_stmt_select_for_upd;
}

bool TFbStatement::IsExecProcedure() const { return FImpl->StatementType == isc_info_sql_stmt_exec_procedure; }

bool TFbStatement::IsDDL() const { return FImpl->StatementType == isc_info_sql_stmt_ddl; }

// An unprepared statement has no descriptor and reports 0, which makes SetParam refuse any index.
int TFbStatement::ParamCount() const { return FImpl->In ? FImpl->In->sqld : 0; }

namespace {

// Creates a new blob, writes the data in pieces and returns the raw bytes of its id, which is what
// a blob parameter carries. Empty data writes no segment and yields an empty blob.
QByteArray WriteBlob(TFbDatabase& ADb, TFbTransaction& ATr, const QByteArray& AData, ISC_QUAD& AId)
{
    ISC_STATUS_ARRAY status;
    FB_API_HANDLE blob = 0;
    isc_create_blob2(status, ADb.Handle(), ATr.Handle(), &blob, &AId, 0, nullptr);
    Check(status);
    for (qsizetype pos = 0; pos < AData.size();) {
        // A segment length is a 16-bit number, so longer data is split: 70000 bytes go as 32768,
        // 32768 and 4464.
        const ISC_USHORT n = ISC_USHORT(std::min<qsizetype>(AData.size() - pos, 32768));
        isc_put_segment(status, &blob, n, AData.constData() + pos);
        if (status[0] == 1 && status[1] != 0) {
            EFbError error = MakeError(status);
            // Cancelling discards the half-written blob, where closing would keep it. The error is
            // taken first because the cancel call reuses the status vector.
            isc_cancel_blob(status, &blob);
            throw error;
        }
        pos += n;
    }
    isc_close_blob(status, &blob);
    Check(status);
    return QByteArray(reinterpret_cast<const char*>(&AId), sizeof AId);
}

// Opens the blob by its id and joins its segments until the library reports the end.
QByteArray ReadBlob(TFbDatabase& ADb, TFbTransaction& ATr, ISC_QUAD AId)
{
    ISC_STATUS_ARRAY status;
    FB_API_HANDLE blob = 0;
    isc_open_blob2(status, ADb.Handle(), ATr.Handle(), &blob, &AId, 0, nullptr);
    Check(status);
    QByteArray data;
    char segment[32768];
    while (true) {
        ISC_USHORT got = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof segment, segment);
        // isc_segment means that the segment was longer than the buffer and the rest follows at
        // the next call, so it is handled as data and not as an error.
        if (rc == 0 || rc == isc_segment) {
            data.append(segment, got);
            continue;
        }
        if (rc == isc_segstr_eof)
            break;
        EFbError error = MakeError(status);
        isc_close_blob(status, &blob);
        throw error;
    }
    isc_close_blob(status, &blob);
    Check(status);
    return data;
}

// Column buffers are not aligned for their types: values are copied in and out.
template <class T>
T Load(const char* AData)
{
    T value;
    std::memcpy(&value, AData, sizeof value);
    return value;
}

// Grows the buffer when it is too small but does not shrink it. Growing can move the data, so
// SetParam calls setType afterwards to point the descriptor at it again.
template <class T>
void Store(QByteArray& ABuffer, T AValue)
{
    if (ABuffer.size() < qsizetype(sizeof(T)))
        ABuffer.resize(sizeof(T));
    std::memcpy(ABuffer.data(), &AValue, sizeof(T));
}

}  // namespace

// Chooses a wire type from the declared parameter and the value's own type, fills the buffer and
// adapts the descriptor. The statement must be prepared. Value types without a case of their own,
// such as unsigned 64-bit integers, are sent as text.
void TFbStatement::SetParam(int AIndex, const QVariant& AValue)
{
    TImpl& d = *FImpl;
    if (AIndex < 0 || AIndex >= ParamCount())
        throw EArgumentOutOfRangeException();
    XSQLVAR& v = d.In->sqlvar[AIndex];
    QByteArray& buf = d.InData[size_t(AIndex)];
    short& ind = d.InNull[size_t(AIndex)];
    // For NULL the indicator alone matters; the type and buffer of an earlier value may stay.
    if (AValue.isNull() || !AValue.isValid()) {
        ind = -1;
        return;
    }
    ind = 0;
    const TImpl::TDeclared& declaredAs = d.InDeclared[size_t(AIndex)];
    const short declared = declaredAs.Type;
    const short declaredLength = declaredAs.Length;
    auto setType = [&](int AType, int ALen, int AScale = 0) {
        v.sqltype = short(AType | 1);
        v.sqllen = short(ALen);
        v.sqlscale = short(AScale);
        v.sqldata = buf.data();
    };
    // Values go in the parameter's own type where they fit: a message laid out as the statement declares it is
    // taken by the engine as it stands, where any other layout is converted parameter by parameter at every
    // execution. A value that does not fit goes as before, and the engine refuses it with its own error.
    auto setInteger = [&](qint64 AValue) {
        if (declared == SQL_LONG && declaredAs.Scale == 0 && AValue >= std::numeric_limits<ISC_LONG>::min() &&
            AValue <= std::numeric_limits<ISC_LONG>::max()) {
            Store<ISC_LONG>(buf, ISC_LONG(AValue));
            setType(SQL_LONG, sizeof(ISC_LONG));
        } else if (declared == SQL_SHORT && declaredAs.Scale == 0 && AValue >= std::numeric_limits<short>::min() &&
                   AValue <= std::numeric_limits<short>::max()) {
            Store<short>(buf, short(AValue));
            setType(SQL_SHORT, sizeof(short));
        } else {
            Store<ISC_INT64>(buf, AValue);
            setType(SQL_INT64, sizeof(ISC_INT64));
        }
    };
    // Comes before the switch on the value's type, since a blob parameter needs an id whatever the
    // value is. The blob is written right here, in the current transaction, and not at Execute.
    // Byte arrays go as they are; other values are turned into text first.
    if (declared == SQL_BLOB) {
        QByteArray bytes = AValue.typeId() == QMetaType::QByteArray
                               ? AValue.toByteArray()
                               : FDatabase.EncodeText(ConvertFieldValue(ftString, AValue).toString());
        ISC_QUAD id{};
        buf = WriteBlob(FDatabase, *FTransaction, bytes, id);
        setType(SQL_BLOB, sizeof(ISC_QUAD));
        return;
    }
    switch (AValue.typeId()) {
    case QMetaType::Bool:
        if (declared == SQL_BOOLEAN) {
            Store<FB_BOOLEAN>(buf, AValue.toBool() ? FB_TRUE : FB_FALSE);
            setType(SQL_BOOLEAN, sizeof(FB_BOOLEAN));
        } else {
            setInteger(AValue.toBool() ? 1 : 0);
        }
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: setInteger(AValue.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float:
        Store<double>(buf, AValue.toDouble());
        setType(SQL_DOUBLE, sizeof(double));
        return;
    // Date and time values are sent in their own library types whatever the parameter's declared
    // type, leaving any conversion to the engine.
    case QMetaType::QDateTime:
        Store<ISC_TIMESTAMP>(buf, ToIscTimestamp(ConvertFieldValue(ftDateTime, AValue).toDateTime()));
        setType(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
        return;
    case QMetaType::QDate:
        Store<ISC_DATE>(buf, ISC_DATE(AValue.toDate().toJulianDay() - IscDateBase));
        setType(SQL_TYPE_DATE, sizeof(ISC_DATE));
        return;
    case QMetaType::QTime:
        Store<ISC_TIME>(buf, ISC_TIME(AValue.toTime().msecsSinceStartOfDay()) * 10);
        setType(SQL_TYPE_TIME, sizeof(ISC_TIME));
        return;
    default: break;
    }
    const QByteArray bytes = AValue.typeId() == QMetaType::QByteArray ? AValue.toByteArray()
                             : AValue.typeId() == QMetaType::QString
                                 ? FDatabase.EncodeText(*static_cast<const QString*>(AValue.constData()))
                                 : FDatabase.EncodeText(ConvertFieldValue(ftString, AValue).toString());
    // Lengths are held in a short, whose maximum is 32767, and a varying string needs two of those
    // bytes for its length: that leaves 32765.
    if (bytes.size() > 32765)
        throw EDatabaseError(QStringLiteral("Text parameter too long"));
    // The data's character set is the connection's (octets for bytes). On a UTF8 link a parameter the statement
    // declares in UTF8 is labelled so, which is what the text is; any other is sent without a character set, as
    // the engine then takes the bytes as they are.
    const short charset = AValue.typeId() == QMetaType::QByteArray                         ? OctetsCharset
                          : FDatabase.Utf8() && (declaredAs.SubType & 0xFF) == Utf8Charset ? declaredAs.SubType
                                                                                           : 0;
    // For a parameter declared with 40 bytes, "abc" fills a 42-byte buffer with the length 3 and
    // three characters, while sqllen stays 40. Text beyond the declared length takes the path
    // below with its real length.
    if ((declared == SQL_TEXT || declared == SQL_VARYING) && bytes.size() <= declaredLength) {
        // A text column's parameter keeps one layout from execution to execution, so the client library and the
        // engine take the message as they took the last one instead of working out a new format for each length.
        const qsizetype capacity = qsizetype(declaredLength) + 2;
        // An earlier value that was too long may have replaced the buffer with one of exactly its
        // own size, for instance 41 bytes where 42 are needed now.
        if (buf.size() < capacity)
            buf.resize(capacity);
        char* data = buf.data();
        const ISC_USHORT length = ISC_USHORT(bytes.size());
        std::memcpy(data, &length, sizeof length);
        std::memcpy(data + sizeof length, bytes.constData(), size_t(bytes.size()));
        setType(SQL_VARYING, declaredLength);
        v.sqlsubtype = charset;
        return;
    }
    buf = bytes;
    // Keeps at least one byte behind sqldata for an empty value; the length sent is still 0, as it
    // is taken from bytes.
    if (buf.isEmpty())
        buf.resize(1);
    setType(SQL_TEXT, int(bytes.size()));
    v.sqlsubtype = charset;
}

// Values beyond the last parameter are ignored, and parameters without a value keep what they
// have.
void TFbStatement::SetParams(const QVariantList& AValues)
{
    for (int i = 0; i < AValues.size() && i < ParamCount(); ++i)
        SetParam(i, AValues[i]);
}

// Prepares again from the stored SQL if the statement has no handle or its attachment has been
// replaced, then runs it in the current transaction. Rows of a SELECT are read with Fetch
// afterwards.
void TFbStatement::Execute()
{
    if (!Prepared() || FGeneration != FDatabase.Generation())
        Prepare(FSQL);
    // The server does not execute a statement again while its cursor is open.
    if (FCursorOpen)
        CloseCursor();
    TImpl& d = *FImpl;
    ++FTransaction->FExecutions;
    ISC_STATUS_ARRAY status;
    const ISC_USHORT dialect = ISC_USHORT(FDatabase.SqlDialect());
    // A procedure with output returns a single row straight into the column buffers. No cursor is
    // opened, so Value can be used at once and Fetch returns false.
    if (IsExecProcedure() && d.Out->sqld > 0) {
        isc_dsql_execute2(status, FTransaction->Handle(), &FHandle, dialect, d.In->sqld > 0 ? d.In : nullptr, d.Out);
        Check(status);
        return;
    }
    isc_dsql_execute(status, FTransaction->Handle(), &FHandle, dialect, d.In->sqld > 0 ? d.In : nullptr);
    Check(status);
    // Set after Check, so a failed execution leaves no cursor marked as open.
    FCursorOpen = IsSelect();
}

// Overwrites the column buffers with the next row; values of the previous row have to be read
// before.
bool TFbStatement::Fetch()
{
    if (!FCursorOpen)
        return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS rc = isc_dsql_fetch(status, &FHandle, ISC_USHORT(FDatabase.SqlDialect()), FImpl->Out);
    // 100 is the library's answer for no more rows. The cursor is closed straight away, and
    // further calls return false without reaching the server.
    if (rc == 100) {
        CloseCursor();
        return false;
    }
    Check(status);
    return true;
}

// Ends the result set but keeps the statement prepared, because DSQL_close is used here where Free
// uses DSQL_drop. The flag is cleared first, and after a lost or replaced attachment nothing else
// is done.
void TFbStatement::CloseCursor()
{
    if (!FCursorOpen)
        return;
    FCursorOpen = false;
    if (FGeneration != FDatabase.Generation() || !FDatabase.Connected())
        return;
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &FHandle, DSQL_close);
}

// Asks the server for the record counts of the last execution and adds up inserts, updates and
// deletes. An execution that updated 3 rows and deleted 2 gives 5; rows merely read are not
// counted.
qint64 TFbStatement::RowsAffected() const
{
    const char items[] = {isc_info_sql_records};
    char info[128];
    ISC_STATUS_ARRAY status;
    isc_dsql_sql_info(status, const_cast<FB_API_HANDLE*>(&FHandle), sizeof items, items, sizeof info, info);
    Check(status);
    if (info[0] != char(isc_info_sql_records))
        return 0;
    qint64 total = 0;
    // The counts are items nested inside the records item, so the walk starts at 3, past its tag
    // and two-byte length.
    for (int i = 3; i < int(sizeof info) && info[i] != char(isc_info_end);) {
        const char kind = info[i++];
        const int len = int(isc_vax_integer(info + i, 2));
        i += 2;
        const qint64 count = isc_vax_integer(info + i, short(len));
        i += len;
        if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count || kind == isc_info_req_delete_count)
            total += count;
    }
    return total;
}

// Converts the current row's buffer into a QVariant that holds its own copy, so it stays valid
// after the next Fetch. NULL gives an invalid QVariant.
QVariant TFbStatement::Value(int AColumn) const
{
    const TImpl& d = *FImpl;
    if (AColumn < 0 || AColumn >= d.Out->sqld)
        throw EArgumentOutOfRangeException();
    const XSQLVAR& v = d.Out->sqlvar[AColumn];
    if (d.OutNull[size_t(AColumn)] < 0)
        return {};
    const char* p = v.sqldata;
    // A decimal arrives as an integer with a negative power of ten: 12345 with scale -2 is 12345 /
    // 100 = 123.45. The result is a double; without a scale the integer is returned unchanged.
    auto scaled = [&](qint64 AN) -> QVariant {
        if (v.sqlscale >= 0)
            return AN;
        return double(AN) / std::pow(10.0, -v.sqlscale);
    };
    switch (v.sqltype & ~1) {
    case SQL_TEXT: {
        const QByteArray bytes(p, v.sqllen);
        if ((v.sqlsubtype & 0xFF) == OctetsCharset)
            return bytes;
        QString s = FDatabase.DecodeText(bytes);
        // A multi-byte character set pads to its byte length: keep the declared number of characters.
        const int chars = FColumns[size_t(AColumn)].Size;
        qsizetype keep = s.size();
        // A CHAR(10) in UTF8 occupies 40 bytes, so "abc" decodes to 40 characters and is cut back
        // to 10. The loop stops at the declared size or at the first character that is not a
        // space, so padding within the size stays.
        while (chars > 0 && keep > chars && s[keep - 1] == QLatin1Char(' '))
            --keep;
        s.truncate(keep);
        return s;
    }
    case SQL_VARYING: {
        // The first two bytes hold the actual length; whatever lies behind that many bytes is left
        // over and must not be read.
        const short len = qFromLittleEndian<short>(p);
        const QByteArray bytes(p + 2, len);
        if ((v.sqlsubtype & 0xFF) == OctetsCharset)
            return bytes;
        return FDatabase.DecodeText(bytes);
    }
    case SQL_SHORT: return v.sqlscale < 0 ? scaled(Load<short>(p)) : QVariant(int(Load<short>(p)));
    case SQL_LONG: return v.sqlscale < 0 ? scaled(Load<ISC_LONG>(p)) : QVariant(int(Load<ISC_LONG>(p)));
    case SQL_INT64: return scaled(Load<ISC_INT64>(p));
    case SQL_FLOAT: return double(Load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Load<double>(p);
    case SQL_TIMESTAMP: {
        const auto ts = Load<ISC_TIMESTAMP>(p);
        // Marking the value as UTC keeps the stored clock time as it is; in local time, hours
        // skipped by daylight saving would not exist.
        return QDateTime(FromIscDate(ts.timestamp_date), FromIscTime(ts.timestamp_time), Qt::UTC);
    }
    case SQL_TYPE_DATE: return FromIscDate(Load<ISC_DATE>(p));
    case SQL_TYPE_TIME: return FromIscTime(Load<ISC_TIME>(p));
    case SQL_BOOLEAN: return *reinterpret_cast<const FB_BOOLEAN*>(p) != FB_FALSE;
    case SQL_BLOB: {
        // The row holds just the blob's id, so the content is fetched here, anew at each call, and
        // the transaction has to be still active. Sub type 1 is text and gets decoded.
        const QByteArray data = ReadBlob(FDatabase, *FTransaction, Load<ISC_QUAD>(p));
        return v.sqlsubtype == 1 ? QVariant(FDatabase.DecodeText(data)) : QVariant(data);
    }
    default: return {};
    }
}

// Resizes the caller's vector to the number of columns, so one vector can serve for row after row.
// With nothing prepared it comes out empty.
void TFbStatement::ReadRow(std::vector<QVariant>& AValues) const
{
    const int n = FImpl->Out ? FImpl->Out->sqld : 0;
    AValues.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        AValues[size_t(i)] = Value(i);
}

// Asks the server for the users attached to this database. A user with several attachments can
// appear more than once, as the names are passed on without removing duplicates.
QStringList TFbDatabase::AttachedUserNames()
{
    const char items[] = {isc_info_user_names, isc_info_end};
    QByteArray buffer(65535, '\0');
    ISC_STATUS_ARRAY status;
    isc_database_info(status, &FHandle, sizeof items, items, short(buffer.size()), buffer.data());
    Check(status);
    QStringList names;
    const char* p = buffer.constData();
    const char* end = p + buffer.size();
    // An entry is a tag, a two-byte length, a one-byte name length and the name. For a six-letter
    // name the length is 7, the name starts at offset 4 and the next entry at 3 + 7 = 10. Any
    // other tag ends the list.
    while (p < end && *p == char(isc_info_user_names)) {
        const int len = int(isc_vax_integer(p + 1, 2));
        const int nameLen = static_cast<unsigned char>(p[3]);
        names << QString::fromUtf8(p + 4, nameLen);
        p += 3 + len;
    }
    return names;
}
