// Rows read and written per second through the data-set layer and the connection, beside the same work done with
// bare fbclient calls, on a database file of the embedded engine. items_per_second is rows; compare the pairs.

#include "qxFIBDB.h"
#include "qxFbClient.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ibase.h>

#include <cstring>
#include <memory>

namespace {

constexpr int RowCount = 10000;

// One database for the whole program: T_Item with RowCount rows of typical record columns.
struct TFixture {
    QTemporaryDir Dir;
    QString Path;

    TFixture()
    {
        Path = QDir(Dir.path()).filePath(QStringLiteral("bench.fdb"));
        TFbDatabase::CreateDatabase(Path, QStringLiteral("SYSDBA"), QString());
        TqxFIBConnection conn;
        conn.Open(Path, QStringLiteral("SYSDBA"), QString());
        // With autocommit each statement below stands committed before the next, so the insert
        // finds the new T_Item; Firebird makes a table usable only after its CREATE is committed.
        conn.SetAutoCommit();
        conn.ExecuteNonQuery(QStringLiteral(
            "CREATE TABLE T_Item (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(100), C_StartTime TIMESTAMP, "
            "C_Priority SMALLINT, C_Order DOUBLE PRECISION)"));
        conn.ExecuteNonQuery(QStringLiteral("CREATE TABLE T_Copy (C_ID INTEGER NOT NULL, C_Name VARCHAR(100), "
                                            "C_StartTime TIMESTAMP, C_Priority SMALLINT, C_Order DOUBLE PRECISION)"));
        // Crossing RDB$FIELDS with itself only supplies enough rows to number; it needs at least
        // 100 rows there, as 100 x 100 gives the 10,000 that FIRST takes. The keys run from 1, and
        // the row with key 1 is named 'Record name 1'.
        conn.ExecuteNonQuery(
            QStringLiteral(
                "INSERT INTO T_Item SELECT FIRST %1 ROW_NUMBER() OVER (), 'Record name ' || ROW_NUMBER() OVER (), "
                "CURRENT_TIMESTAMP, 1, 0.5 FROM RDB$FIELDS a CROSS JOIN RDB$FIELDS b")
                .arg(RowCount));
    }
};

// Built on first use. The benchmarks reach it while connecting, before their timed loops, so
// filling the database is not measured.
TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

// A status vector that begins 1, 0 means success; 1 followed by a non-zero code is an error and
// throws.
void Check(const ISC_STATUS* status)
{
    if (status[0] == 1 && status[1] != 0)
        throw std::runtime_error("fbclient call failed");
}

isc_db_handle AttachBare()
{
    const QByteArray path = Fixture().Path.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    // After the version byte come tag, length and bytes with no terminator: 6 for SYSDBA, 4 for
    // UTF8, 15 bytes in total. A changed name needs its length byte changed too.
    const char dpb[] = {
        isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A', isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8'};
    // A path length of 0 tells the call that the path ends with a null byte. The caller owns the
    // returned handle and has to detach it.
    isc_attach_database(status, 0, path.constData(), &db, sizeof dpb, dpb);
    Check(status);
    return db;
}

// ---- reading ----

void BM_ReadRows_BareFbclient(benchmark::State& state)
{
    ISC_STATUS_ARRAY status;
    isc_db_handle db = AttachBare();
    for (auto _ : state) {
        // A handle has to be zero before the call that fills it. The transaction and the prepare
        // are repeated in each round; only the attachment is made once outside.
        isc_tr_handle tr = 0;
        isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
        Check(status);
        isc_stmt_handle stmt = 0;
        isc_dsql_allocate_statement(status, &db, &stmt);
        // XSQLDA ends in a variable array, so its size comes from XSQLDA_LENGTH, and sqln states
        // the room for columns. Both fives must match the select list, as must the loop below.
        auto* out = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(5)));
        out->version = SQLDA_VERSION1;
        out->sqln = 5;
        isc_dsql_prepare(status, &tr, &stmt, 0, "SELECT C_ID, C_Name, C_StartTime, C_Priority, C_Order FROM T_Item", 3,
                         out);
        Check(status);
        std::vector<std::vector<char>> buffers(5);
        std::vector<short> nulls(5);
        for (int i = 0; i < 5; ++i) {
            // sqllen of a VARCHAR leaves out the two-byte length that precedes its text, hence the
            // 2 extra bytes; the fixed-size columns simply do not use them.
            buffers[size_t(i)].resize(size_t(out->sqlvar[i].sqllen) + 2);
            out->sqlvar[i].sqldata = buffers[size_t(i)].data();
            out->sqlvar[i].sqlind = &nulls[size_t(i)];
        }
        isc_dsql_execute(status, &tr, &stmt, 3, nullptr);
        Check(status);
        int rows = 0;
        long long sum = 0;
        while (isc_dsql_fetch(status, &stmt, 3, out) == 0) {
            ISC_LONG id;
            std::memcpy(&id, out->sqlvar[0].sqldata, sizeof id);
            // The short at the start of a VARCHAR buffer is its text length. The row with key 1
            // adds 1 + 13, 'Record name 1' having 13 characters, the same sum as the data-set loop
            // builds.
            sum += id + *reinterpret_cast<short*>(out->sqlvar[1].sqldata);
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        isc_dsql_free_statement(status, &stmt, DSQL_drop);
        std::free(out);
        isc_commit_transaction(status, &tr);
        state.SetItemsProcessed(state.items_processed() + rows);
    }
    isc_detach_database(status, &db);
}
BENCHMARK(BM_ReadRows_BareFbclient)->Unit(benchmark::kMillisecond);

void ReadThroughDataSets(benchmark::State& state, TqxDataSetType kind)
{
    TqxFIBConnection conn;
    conn.Open(Fixture().Path, QStringLiteral("SYSDBA"), QString());
    for (auto _ : state) {
        IDataSetSourcePtr rows = conn.ExecuteQuery(
            QStringLiteral("SELECT C_ID, C_Name, C_StartTime, C_Priority, C_Order FROM T_Item"), kind);
        // The fields are looked up by name once per query and then read again after each Next, so
        // the look-up is not a cost per row.
        TqxField& id = rows->FieldByName(QStringLiteral("C_ID"));
        TqxField& name = rows->FieldByName(QStringLiteral("C_Name"));
        int count = 0;
        long long sum = 0;
        for (; !rows->Eof(); rows->Next()) {
            sum += id.AsInteger() + name.AsString().size();
            ++count;
        }
        benchmark::DoNotOptimize(sum);
        state.SetItemsProcessed(state.items_processed() + count);
    }
}

void BM_ReadRows_Reader(benchmark::State& state) { ReadThroughDataSets(state, dstReader); }
void BM_ReadRows_Offline(benchmark::State& state) { ReadThroughDataSets(state, dstOffline); }
BENCHMARK(BM_ReadRows_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRows_Offline)->Unit(benchmark::kMillisecond);

// ---- writing: rows posted in one transaction ----

constexpr int WriteBatch = 1000;

void BM_WriteRows_BareFbclient(benchmark::State& state)
{
    ISC_STATUS_ARRAY status;
    isc_db_handle db = AttachBare();
    for (auto _ : state) {
        isc_tr_handle tr = 0;
        isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
        Check(status);
        isc_stmt_handle stmt = 0;
        isc_dsql_allocate_statement(status, &db, &stmt);
        auto* in = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(3)));
        in->version = SQLDA_VERSION1;
        in->sqln = 3;
        isc_dsql_prepare(status, &tr, &stmt, 0, "INSERT INTO T_Copy (C_ID, C_Name, C_Priority) VALUES (?, ?, ?)", 3,
                         nullptr);
        Check(status);
        isc_dsql_describe_bind(status, &stmt, 1, in);
        // The parameters are bound to the addresses of these locals, so changing id is enough to
        // send another key; they must outlive the executes.
        ISC_LONG id = 0;
        short priority = 1;
        char name[] = "Record name";
        short noNull = 0;
        // The described types are replaced by those of the variables. Adding 1 marks a value as
        // nullable, which makes the indicator count.
        in->sqlvar[0].sqltype = SQL_LONG + 1;
        in->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
        in->sqlvar[1].sqltype = SQL_TEXT + 1;
        in->sqlvar[1].sqllen = short(std::strlen(name));
        in->sqlvar[1].sqldata = name;
        in->sqlvar[2].sqltype = SQL_SHORT + 1;
        in->sqlvar[2].sqldata = reinterpret_cast<char*>(&priority);
        for (int i = 0; i < 3; ++i)
            in->sqlvar[i].sqlind = &noNull;
        for (int i = 0; i < WriteBatch; ++i) {
            id = i;
            isc_dsql_execute(status, &tr, &stmt, 3, in);
            Check(status);
        }
        isc_dsql_free_statement(status, &stmt, DSQL_drop);
        std::free(in);
        // Rolled back, so every round writes into the same empty table.
        isc_rollback_transaction(status, &tr);
        state.SetItemsProcessed(state.items_processed() + WriteBatch);
    }
    isc_detach_database(status, &db);
}
BENCHMARK(BM_WriteRows_BareFbclient)->Unit(benchmark::kMillisecond);

void BM_WriteRows_OnlineDataSet(benchmark::State& state)
{
    TqxFIBConnection conn;
    conn.Open(Fixture().Path, QStringLiteral("SYSDBA"), QString());
    for (auto _ : state) {
        conn.BeginTrans();
        // The condition is never true, so the query brings no rows and only gives the data set its
        // columns to insert into.
        IDataSetSourcePtr rows =
            conn.ExecuteOnline(QStringLiteral("SELECT C_ID, C_Name, C_Priority FROM T_Copy WHERE 1<>1"));
        for (int i = 0; i < WriteBatch; ++i) {
            rows->Insert();
            rows->FieldByName(QStringLiteral("C_ID")).SetAsInteger(i);
            rows->FieldByName(QStringLiteral("C_Name")).SetAsString(QStringLiteral("Record name"));
            rows->FieldByName(QStringLiteral("C_Priority")).SetAsInteger(1);
            rows->Post();
        }
        conn.RollbackTrans();
        state.SetItemsProcessed(state.items_processed() + WriteBatch);
    }
}
BENCHMARK(BM_WriteRows_OnlineDataSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
