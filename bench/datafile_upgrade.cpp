// Upgrading a third-generation file that holds 50,000 notes into a new current file, beside the bare fbclient
// work of the same rows: read them from the old file and insert them into an empty current file with one
// prepared statement. The ratio is what the upgrader adds (its batches by key, the column copy by name, a save
// point per row). Times are real time; making and deleting the target is outside the timed part of the bare pair.
#include "BenchApplication.h"
#include "Kd5FirebirdDBFile.h"
#include "qxFIBDB.h"

#include <ibase.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr int NoteRows = 50000;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The old file with its notes, made once.
QString ThirdGenerationFile()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = Folder().filePath(QStringLiteral("old.tcfx"));
    TKdFirebirdDBFile third;
    third.NewForPrevVer(path, QString(), [&third](TqxConnectionBase& AConn, const QString& APassword) {
        third.InitThirdGenerationFileRecords(AConn, APassword);
    });
    third.Conn()->ExecuteNonQueryInTrans(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN i = i + 1; "
            "INSERT INTO T_Note (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_DeletedFlag, C_AttachmentFlag, "
            "C_Priority, C_Title) VALUES (:i, 0, '2026-01-01', '2026-01-01', 0, 0, 1, 'note ' || :i); END END")
            .arg(NoteRows));
    third.TempClose();
    return path;
}

// An empty current file, made once and copied for each round of the bare pair.
QString EmptyCurrentFile()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = Folder().filePath(QStringLiteral("empty.tcfw"));
    TKd5FirebirdDBFile current;
    current.NewForPrevVer(path, QString(), {});
    current.TempClose();
    return path;
}

void Check(const ISC_STATUS* AStatus)
{
    if (AStatus[0] == 1 && AStatus[1] != 0)
        throw std::runtime_error("fbclient call failed");
}

isc_db_handle Attach(const QString& APath)
{
    const QByteArray path = QFile::encodeName(APath);
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
    isc_attach_database(status, 0, path.constData(), &db, sizeof dpb, dpb);
    Check(status);
    return db;
}

void BM_UpgradeThirdGenerationFile(benchmark::State& AState)
{
    const QString source = ThirdGenerationFile();
    const QString target = Folder().filePath(QStringLiteral("new.tcfw"));
    for (auto _ : AState) {
        QFile::remove(target);
        TKd5FirebirdDBFile current;
        std::unique_ptr<IDBFileUpgrader> upgrader = current.UpgradeFromFileOfPreviousVer(
            [&source]() -> std::unique_ptr<TKdDBFileBase> {
                auto file = std::make_unique<TKdFirebirdDBFile>();
                file->Open(source, QString());
                return file;
            },
            source, target);
        upgrader->StartUpgrade();
        AState.SetItemsProcessed(AState.items_processed() + NoteRows);
    }
}
BENCHMARK(BM_UpgradeThirdGenerationFile)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareReadAndInsert(benchmark::State& AState)
{
    const QString source = ThirdGenerationFile();
    const QString target = Folder().filePath(QStringLiteral("bare.tcfw"));
    for (auto _ : AState) {
        AState.PauseTiming();
        QFile::remove(target);
        QFile::copy(EmptyCurrentFile(), target);
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        AState.ResumeTiming();
        ISC_STATUS_ARRAY status;
        isc_db_handle from = Attach(source);
        isc_db_handle to = Attach(target);
        isc_tr_handle readTr = 0, writeTr = 0;
        isc_start_transaction(status, &readTr, 1, &from, 0, nullptr);
        isc_start_transaction(status, &writeTr, 1, &to, 0, nullptr);
        Check(status);
        isc_stmt_handle read = 0, write = 0;
        isc_dsql_allocate_statement(status, &from, &read);
        isc_dsql_allocate_statement(status, &to, &write);
        auto* out = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(2)));
        out->version = SQLDA_VERSION1;
        out->sqln = 2;
        isc_dsql_prepare(status, &readTr, &read, 0, "SELECT C_ID, C_Title FROM T_Note ORDER BY C_ID", 3, out);
        Check(status);
        std::vector<std::vector<char>> buffers(2);
        std::vector<short> nulls(2);
        for (int i = 0; i < 2; ++i) {
            buffers[size_t(i)].resize(size_t(out->sqlvar[i].sqllen) + 2);
            out->sqlvar[i].sqldata = buffers[size_t(i)].data();
            out->sqlvar[i].sqlind = &nulls[size_t(i)];
        }
        isc_dsql_prepare(
            status, &writeTr, &write, 0,
            "INSERT INTO T_Note (C_ID, C_Title, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, "
            "C_DeletedFlag, C_AttachmentFlag, C_Priority) VALUES (?, ?, 0, CURRENT_TIMESTAMP, "
            "CURRENT_TIMESTAMP, UUID_TO_CHAR(GEN_UUID()), 0, 0, 1)",
            3, nullptr);
        Check(status);
        // The insert takes the fetched values as they are: the same descriptors as input.
        isc_dsql_execute(status, &readTr, &read, 3, nullptr);
        Check(status);
        int rows = 0;
        while (isc_dsql_fetch(status, &read, 3, out) == 0) {
            isc_dsql_execute(status, &writeTr, &write, 3, out);
            Check(status);
            ++rows;
        }
        isc_dsql_free_statement(status, &read, DSQL_drop);
        isc_dsql_free_statement(status, &write, DSQL_drop);
        std::free(out);
        isc_commit_transaction(status, &readTr);
        isc_commit_transaction(status, &writeTr);
        Check(status);
        isc_detach_database(status, &from);
        isc_detach_database(status, &to);
        AState.SetItemsProcessed(AState.items_processed() + rows);
    }
}
BENCHMARK(BM_BareReadAndInsert)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv, RegisterBenchDataFileLibraries, FinalizeBenchDataFileLibraries);
}
