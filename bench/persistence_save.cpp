// Records saved per second through the record layer (one transaction per record, and many records in one
// transaction), beside the same inserts made with bare fbclient calls: a prepared INSERT drawing its key from the
// same generator. The ratio of the two is the record layer's overhead. Every run starts on a new file (empty, or a
// copy of one whose table already holds many rows), so no run pays for the rows of another; the filled table shows
// what a save costs that grows with the table.
#include "BenchSchema.h"
#include "KdDataMapperBase.h"
#include "PersistenceRegistration.h"
#include "qxDomainBase.h"
#include "qxFIBDB.h"
#include "qxFbClient.h"

#include <benchmark/benchmark.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

class TNote : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    void SetText(const QString& value) { FieldByName("C_Text").SetAsString(value); }
};
QX_DEFINE_DOMAIN_CLASS(TNote, TDomainObject)

const char* const CreateNoteTable =
    "CREATE TABLE T_Note (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(100), C_Text VARCHAR(200))";

// A database file whose note table holds `rows` rows, made once per row count and copied for every run.
QString FilledDatabase(int rows)
{
    static QTemporaryDir dir;
    static QHash<int, QString> made;
    if (made.contains(rows))
        return made.value(rows);
    const QString path = dir.filePath(QStringLiteral("filled%1.fdb").arg(rows));
    TFbDatabase::CreateDatabase(path, QStringLiteral("SYSDBA"), QString());
    TqxFIBConnection conn;
    conn.Open(path, QStringLiteral("SYSDBA"), QString());
    conn.SetAutoCommit();
    conn.ExecuteNonQuery(QString::fromLatin1(CreateNoteTable));
    conn.ExecuteNonQuery(QStringLiteral("CREATE GENERATOR G_Note_ID"));
    if (rows > 0) {
        conn.ExecuteNonQuery(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                            "i = i + 1; INSERT INTO T_Note VALUES (:i, 'old note ' || :i, "
                                            "'an older line of text'); END END")
                                 .arg(rows));
        conn.ExecuteNonQuery(QStringLiteral("SET GENERATOR G_Note_ID TO %1").arg(rows));
    }
    conn.Close();
    made.insert(rows, path);
    return path;
}

// A new database file with the note table (holding `rows` rows), open through the record layer's connection.
struct TBenchDatabase {
    explicit TBenchDatabase(int rows)
    {
        Path = Dir.filePath(QStringLiteral("bench.fdb"));
        if (!QFile::copy(FilledDatabase(rows), Path))
            throw std::runtime_error("cannot copy the database file");
        Conn.Open(Path, QStringLiteral("SYSDBA"), QString());
        SetKdConnectionGetter([this] { return &Conn; });
    }
    ~TBenchDatabase() { SetKdConnectionGetter({}); }
    QTemporaryDir Dir;
    QString Path;
    TqxFIBConnection Conn;
};

// Both sides run alike: saves one at a time and a hundred per transaction into an empty table, and one at a time
// into a table of 300,000 rows.
void SaveRuns(benchmark::internal::Benchmark* runs)
{
    runs->ArgNames({"records_per_transaction", "rows_in_table"})
        ->Args({1, 0})
        ->Args({100, 0})
        ->Args({1, 300000})
        ->Unit(benchmark::kMicrosecond);
}

void SaveOneNote(int i)
{
    TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
    note->SetName(QStringLiteral("note %1").arg(i));
    note->SetText(QStringLiteral("a line of text"));
    note->Save();
}

// First arg 1: each save is its own transaction; more: that many saves inside one outer transaction (save points).
// Second arg: rows already in the table.
void BM_RecordLayer(benchmark::State& state)
{
    const int perTransaction = int(state.range(0));
    TBenchDatabase database(int(state.range(1)));
    int i = 0;
    for (auto _ : state) {
        if (perTransaction > 1)
            database.Conn.BeginTrans();
        for (int n = 0; n < perTransaction; ++n)
            SaveOneNote(++i);
        if (perTransaction > 1)
            database.Conn.CommitTrans();
    }
    state.SetItemsProcessed(state.iterations() * perTransaction);
}
BENCHMARK(BM_RecordLayer)->Apply(SaveRuns);

// Bare fbclient: an attachment of its own and one prepared INSERT with two text parameters.
class TBareInsert {
public:
    explicit TBareInsert(const QString& databasePath)
    {
        const QByteArray path = databasePath.toUtf8();
        std::vector<char> dpb = {isc_dpb_version1};
        AddDpb(dpb, isc_dpb_user_name, "SYSDBA");
        AddDpb(dpb, isc_dpb_lc_ctype, "UTF8");
        Check(isc_attach_database(FStatus, 0, path.constData(), &FDb, short(dpb.size()), dpb.data()));
        Begin();
        Check(isc_dsql_allocate_statement(FStatus, &FDb, &FStmt));
        const char* sql = "INSERT INTO T_Note (C_ID, C_Name, C_Text) VALUES (GEN_ID(G_Note_ID, 1), ?, ?)";
        Check(isc_dsql_prepare(FStatus, &FTr, &FStmt, 0, sql, SQL_DIALECT_V6, nullptr));
        FParams = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(2)));
        FParams->version = SQLDA_VERSION1;
        FParams->sqln = 2;
        Check(isc_dsql_describe_bind(FStatus, &FStmt, SQLDA_VERSION1, FParams));
        for (int p = 0; p < 2; ++p) {
            XSQLVAR& var = FParams->sqlvar[p];
            var.sqltype = SQL_VARYING + 1;
            var.sqldata = FBuffers[p];
            var.sqlind = &FNullFlags[p];
            FNullFlags[p] = 0;
        }
        Commit();
    }
    ~TBareInsert()
    {
        isc_dsql_free_statement(FStatus, &FStmt, DSQL_drop);
        std::free(FParams);
        isc_detach_database(FStatus, &FDb);
    }
    void Begin()
    {
        static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                             isc_tpb_nowait};
        Check(isc_start_transaction(FStatus, &FTr, 1, &FDb, short(sizeof(tpb)), tpb));
    }
    void Commit() { Check(isc_commit_transaction(FStatus, &FTr)); }
    void Insert(int i)
    {
        SetText(0, QStringLiteral("note %1").arg(i).toUtf8());
        SetText(1, QByteArrayLiteral("a line of text"));
        Check(isc_dsql_execute(FStatus, &FTr, &FStmt, SQLDA_VERSION1, FParams));
    }

private:
    static void AddDpb(std::vector<char>& dpb, char tag, const char* value)
    {
        dpb.push_back(tag);
        dpb.push_back(char(std::strlen(value)));
        dpb.insert(dpb.end(), value, value + std::strlen(value));
    }
    void SetText(int p, const QByteArray& text)
    {
        const short length = short(text.size());
        std::memcpy(FBuffers[p], &length, sizeof(length));
        std::memcpy(FBuffers[p] + sizeof(length), text.constData(), size_t(length));
        FParams->sqlvar[p].sqllen = short(sizeof(FBuffers[p]) - sizeof(length));
    }
    void Check(ISC_STATUS)
    {
        if (FStatus[0] == 1 && FStatus[1]) {
            char message[512];
            const ISC_STATUS* vector = FStatus;
            fb_interpret(message, sizeof(message), &vector);
            throw std::runtime_error(message);
        }
    }

    ISC_STATUS_ARRAY FStatus{};
    isc_db_handle FDb = 0;
    isc_tr_handle FTr = 0;
    isc_stmt_handle FStmt = 0;
    XSQLDA* FParams = nullptr;
    char FBuffers[2][1024]{};
    short FNullFlags[2]{};
};

void BM_BareFbclient(benchmark::State& state)
{
    const int perTransaction = int(state.range(0));
    TBenchDatabase database(int(state.range(1)));
    database.Conn.Close();
    TBareInsert bare(database.Path);
    int i = 0;
    for (auto _ : state) {
        bare.Begin();
        for (int n = 0; n < perTransaction; ++n)
            bare.Insert(++i);
        bare.Commit();
    }
    state.SetItemsProcessed(state.iterations() * perTransaction);
}
BENCHMARK(BM_BareFbclient)->Apply(SaveRuns);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RegisterPersistence();
    TqxDataSchema::RegisterSoleClass<TBenchSchema>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
