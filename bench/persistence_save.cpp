// Records saved per second through the record layer beside the same work done with bare fbclient calls, whose
// statements are prepared once: inserts drawing their keys from the same generator (one per transaction, a hundred
// in one transaction, one into a table of 300,000 rows) and updates that load a record by its key, change a column
// and save it (a bare SELECT and UPDATE). The ratio of a pair is the record layer's overhead. Times are real time,
// so the waits for the disk count: every pair runs on a file on disk and on one in a tmpfs folder given with
// --tmpfs_folder=DIR (the disk pairs alone without it), which shows the layer's own cost beside the disk's. Every
// run starts on a new copy of its file, so no run pays for the rows of another.
#include "BenchBareAttachment.h"
#include "BenchSchema.h"
#include "KdDataMapperBase.h"
#include "PersistenceRegistration.h"
#include "qxDomainBase.h"
#include "qxFIBDB.h"
#include "qxFbClient.h"
#include "qxTransaction.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

class TNote : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    QString Text() const { return FieldByName(QStringLiteral("C_Text")).AsString(); }
    void SetText(const QString& AValue) { FieldByName(QStringLiteral("C_Text")).SetAsString(AValue); }
};
QX_DEFINE_DOMAIN_CLASS(TNote, TDomainObject)

const char* const CreateNoteTable =
    "CREATE TABLE T_Note (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(100), C_Text VARCHAR(200))";

// The rows the updates go round.
constexpr int UpdatedRows = 1000;
constexpr int UpdatesPerTransaction = 100;

// A database file whose note table holds `rows` rows, made once per row count and copied for every run.
QString FilledDatabase(int ARows)
{
    static QTemporaryDir dir;
    static QHash<int, QString> made;
    if (made.contains(ARows))
        return made.value(ARows);
    const QString path = dir.filePath(QStringLiteral("filled%1.fdb").arg(ARows));
    TFbDatabase::CreateDatabase(path, QStringLiteral("SYSDBA"), QString());
    TqxFIBConnection conn;
    conn.Open(path, QStringLiteral("SYSDBA"), QString());
    conn.SetAutoCommit();
    conn.ExecuteNonQuery(QString::fromLatin1(CreateNoteTable));
    conn.ExecuteNonQuery(QStringLiteral("CREATE GENERATOR G_Note_ID"));
    if (ARows > 0) {
        conn.ExecuteNonQuery(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                            "i = i + 1; INSERT INTO T_Note VALUES (:i, 'old note ' || :i, "
                                            "'an older line of text'); END END")
                                 .arg(ARows));
        conn.ExecuteNonQuery(QStringLiteral("SET GENERATOR G_Note_ID TO %1").arg(ARows));
    }
    conn.Close();
    made.insert(ARows, path);
    return path;
}

// A new copy of the database file with `rows` rows in `folder`, open through the record layer's connection.
struct TBenchDatabase {
    TBenchDatabase(const QString& AFolder, int ARows) : Dir(QDir(AFolder).filePath(QStringLiteral("bench-XXXXXX")))
    {
        Path = Dir.filePath(QStringLiteral("bench.fdb"));
        if (!Dir.isValid() || !QFile::copy(FilledDatabase(ARows), Path))
            throw std::runtime_error("cannot copy the database file");
        Conn.Open(Path, QStringLiteral("SYSDBA"), QString());
        SetKdConnectionGetter([this] { return &Conn; });
    }
    ~TBenchDatabase() { SetKdConnectionGetter({}); }
    QTemporaryDir Dir;
    QString Path;
    TqxFIBConnection Conn;
};

void SaveOneNote(int AIndex)
{
    TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
    note->SetName(QStringLiteral("note %1").arg(AIndex));
    note->SetText(QStringLiteral("a line of text"));
    note->Save();
}

// Bare fbclient: an attachment of its own, statements prepared once, text parameters and an integer key.
class TBareNotes : public TBenchBareAttachment {
public:
    explicit TBareNotes(const QString& ADatabasePath) : TBenchBareAttachment(ADatabasePath)
    {
        Begin();
        FInsert = PrepareWithParams("INSERT INTO T_Note (C_ID, C_Name, C_Text) VALUES (GEN_ID(G_Note_ID, 1), ?, ?)", 2);
        FSelect = PrepareWithParams("SELECT C_ID, C_Name, C_Text FROM T_Note WHERE C_ID = ?", 1);
        FUpdate = PrepareWithParams("UPDATE T_Note SET C_Text = ? WHERE C_ID = ?", 2);
        FSelectRow = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(3)));
        FSelectRow->version = SQLDA_VERSION1;
        FSelectRow->sqln = 3;
        Check(isc_dsql_describe(FStatus, &FSelect.Handle, SQLDA_VERSION1, FSelectRow));
        for (int c = 0; c < 3; ++c) {
            XSQLVAR& var = FSelectRow->sqlvar[c];
            var.sqldata = FRowBuffers[c];
            var.sqlind = &FRowNulls[c];
        }
        Commit();
    }
    ~TBareNotes()
    {
        for (TStatement* s : {&FInsert, &FSelect, &FUpdate}) {
            isc_dsql_free_statement(FStatus, &s->Handle, DSQL_drop);
            std::free(s->Params);
        }
        std::free(FSelectRow);
    }
    void Insert(int AIndex)
    {
        SetText(FInsert, 0, QStringLiteral("note %1").arg(AIndex).toUtf8());
        SetText(FInsert, 1, QByteArrayLiteral("a line of text"));
        Check(isc_dsql_execute(FStatus, &FTr, &FInsert.Handle, SQLDA_VERSION1, FInsert.Params));
    }
    // Reads the row of the key, then writes its text column.
    void Update(int AKey, const QByteArray& AText)
    {
        SetInteger(FSelect, 0, AKey);
        Check(isc_dsql_execute(FStatus, &FTr, &FSelect.Handle, SQLDA_VERSION1, FSelect.Params));
        if (isc_dsql_fetch(FStatus, &FSelect.Handle, SQLDA_VERSION1, FSelectRow) != 0)
            throw std::runtime_error("the row to update is missing");
        Check(isc_dsql_free_statement(FStatus, &FSelect.Handle, DSQL_close));
        SetText(FUpdate, 0, AText);
        SetInteger(FUpdate, 1, AKey);
        Check(isc_dsql_execute(FStatus, &FTr, &FUpdate.Handle, SQLDA_VERSION1, FUpdate.Params));
    }

private:
    struct TStatement {
        isc_stmt_handle Handle = 0;
        XSQLDA* Params = nullptr;
        char Buffers[2][1024]{};
        short Nulls[2]{};
        ISC_LONG Integer = 0;
    };

    TStatement PrepareWithParams(const char* ASql, int AParams)
    {
        TStatement s;
        s.Handle = Prepare(ASql);
        s.Params = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(AParams)));
        s.Params->version = SQLDA_VERSION1;
        s.Params->sqln = short(AParams);
        Check(isc_dsql_describe_bind(FStatus, &s.Handle, SQLDA_VERSION1, s.Params));
        return s;
    }
    void SetText(TStatement& AStatement, int AParam, const QByteArray& AText)
    {
        XSQLVAR& var = AStatement.Params->sqlvar[AParam];
        const short length = short(AText.size());
        std::memcpy(AStatement.Buffers[AParam], &length, sizeof(length));
        std::memcpy(AStatement.Buffers[AParam] + sizeof(length), AText.constData(), size_t(length));
        var.sqltype = SQL_VARYING + 1;
        var.sqllen = short(sizeof(AStatement.Buffers[AParam]) - sizeof(length));
        var.sqldata = AStatement.Buffers[AParam];
        var.sqlind = &AStatement.Nulls[AParam];
    }
    void SetInteger(TStatement& AStatement, int AParam, int AValue)
    {
        XSQLVAR& var = AStatement.Params->sqlvar[AParam];
        AStatement.Integer = AValue;
        var.sqltype = SQL_LONG + 1;
        var.sqllen = sizeof(ISC_LONG);
        var.sqlscale = 0;
        var.sqldata = reinterpret_cast<char*>(&AStatement.Integer);
        var.sqlind = &AStatement.Nulls[AParam];
    }

    TStatement FInsert, FSelect, FUpdate;
    XSQLDA* FSelectRow = nullptr;
    char FRowBuffers[3][1024]{};
    short FRowNulls[3]{};
};

// Inserts. Arguments: records per transaction (1: each save is its own transaction; more: that many saves inside
// one outer transaction) and rows already in the table.
void RecordInserts(benchmark::State& AState, const QString& AFolder)
{
    const int perTransaction = int(AState.range(0));
    TBenchDatabase database(AFolder, int(AState.range(1)));
    int i = 0;
    for (auto _ : AState) {
        if (perTransaction == 1) {
            SaveOneNote(++i);
            continue;
        }
        TqxTransaction transaction(database.Conn);
        for (int n = 0; n < perTransaction; ++n)
            SaveOneNote(++i);
        transaction.Commit();
    }
    AState.SetItemsProcessed(AState.iterations() * perTransaction);
}

void BareInserts(benchmark::State& AState, const QString& AFolder)
{
    const int perTransaction = int(AState.range(0));
    TBenchDatabase database(AFolder, int(AState.range(1)));
    database.Conn.Close();
    TBareNotes bare(database.Path);
    int i = 0;
    for (auto _ : AState) {
        bare.Begin();
        for (int n = 0; n < perTransaction; ++n)
            bare.Insert(++i);
        bare.Commit();
    }
    AState.SetItemsProcessed(AState.iterations() * perTransaction);
}

// The text the n-th update of a run writes into its row, and its key.
int UpdatedKey(int AUpdate) { return AUpdate % UpdatedRows + 1; }
QString UpdatedText(int AUpdate) { return QStringLiteral("text of update %1").arg(AUpdate); }

// After the timed loop: the last update's text is in its row, read with a connection of its own.
void CheckLastUpdate(benchmark::State& AState, const QString& APath, int AUpdate)
{
    TqxFIBConnection check;
    check.Open(APath, QStringLiteral("SYSDBA"), QString());
    const IDataSetSourcePtr row =
        check.ExecuteReader(QStringLiteral("SELECT C_Text FROM T_Note WHERE C_ID = %1").arg(UpdatedKey(AUpdate)));
    if (row->Eof() || row->FieldByName(QStringLiteral("C_Text")).AsString() != UpdatedText(AUpdate))
        AState.SkipWithError("the updated text did not reach the table");
}

// A hundred updates in one transaction: each loads a record by key, changes its text and saves it.
void RecordUpdates(benchmark::State& AState, const QString& AFolder)
{
    TBenchDatabase database(AFolder, UpdatedRows);
    int update = 0;
    for (auto _ : AState) {
        TqxTransaction transaction(database.Conn);
        for (int n = 0; n < UpdatesPerTransaction; ++n) {
            ++update;
            TDomainPtr<TNote> note = TDomainObject::Create<TNote>(UpdatedKey(update));
            note->SetText(UpdatedText(update));
            note->Save();
        }
        transaction.Commit();
    }
    AState.SetItemsProcessed(AState.iterations() * UpdatesPerTransaction);
    CheckLastUpdate(AState, database.Path, update);
}

void BareUpdates(benchmark::State& AState, const QString& AFolder)
{
    TBenchDatabase database(AFolder, UpdatedRows);
    database.Conn.Close();
    int update = 0;
    {
        TBareNotes bare(database.Path);
        for (auto _ : AState) {
            bare.Begin();
            for (int n = 0; n < UpdatesPerTransaction; ++n) {
                ++update;
                bare.Update(UpdatedKey(update), UpdatedText(update).toUtf8());
            }
            bare.Commit();
        }
    }
    AState.SetItemsProcessed(AState.iterations() * UpdatesPerTransaction);
    CheckLastUpdate(AState, database.Path, update);
}

using TBenchmarkFunction = void (*)(benchmark::State&, const QString&);

// Each pair next to each other, for every folder.
void RegisterPairs(const QList<QPair<QString, QString>>& AFolders)
{
    struct TPair {
        const char* Ours;
        TBenchmarkFunction OursFunction;
        const char* Bare;
        TBenchmarkFunction BareFunction;
        bool Inserts;
    };
    const TPair pairs[] = {
        {"BM_RecordInserts", RecordInserts, "BM_BareInserts", BareInserts, true},
        {"BM_RecordUpdates", RecordUpdates, "BM_BareUpdates", BareUpdates, false},
    };
    for (const TPair& pair : pairs)
        for (const auto& [place, placeFolder] : AFolders)
            for (int side = 0; side < 2; ++side) {
                const auto folder = placeFolder;
                const std::string name = std::string(side == 0 ? pair.Ours : pair.Bare) + '/' + place.toStdString();
                const TBenchmarkFunction function = side == 0 ? pair.OursFunction : pair.BareFunction;
                benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
                    name.c_str(), [function, folder](benchmark::State& AState) { function(AState, folder); });
                b->UseRealTime()->Unit(benchmark::kMicrosecond);
                if (pair.Inserts)
                    b->ArgNames({"records_per_transaction", "rows_in_table"})
                        ->Args({1, 0})
                        ->Args({100, 0})
                        ->Args({1, 300000});
            }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<QPair<QString, QString>> folders = {{QStringLiteral("disk"), QDir::tempPath()}};
    // Our own flag is taken out before Google Benchmark reads the rest.
    const std::string flag = "--tmpfs_folder=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(flag, 0) == 0)
            folders.append({QStringLiteral("tmpfs"), QString::fromStdString(arg.substr(flag.size()))});
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterPersistence();
    TqxDataSchema::RegisterSoleClass<TBenchSchema>();
    RegisterPairs(folders);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
