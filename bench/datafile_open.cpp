// Opening a data file of the current generation that holds 50,000 events, as the program opens it (the attach,
// the header, password and structural checks, the observers, the per-file options), beside a bare fbclient attach
// of the same file: the ratio is what the data-file layer adds to the engine's attach. And making a new file (the
// database, the schema script, the first rows) beside the bare fbclient creation of an empty database. The file is
// closed again outside the timed part. Times are real time, so the waits for the disk count.
#include "BenchApplication.h"
#include "BenchFilledFile.h"
#include "KdDBFileBase.h"
#include "qxFIBDB.h"
#include "qxFbClient.h"

#include <ibase.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The filled file, made once.
QString FilledFile()
{
    static QString path;
    if (path.isEmpty()) {
        path = Folder().filePath(QStringLiteral("filled.tcfw"));
        MakeFilledDataFile(path);
    }
    return path;
}

void Check(const ISC_STATUS* AStatus)
{
    if (AStatus[0] == 1 && AStatus[1] != 0)
        throw std::runtime_error("fbclient call failed");
}

void BM_OpenDataFile(benchmark::State& AState)
{
    const QString path = FilledFile();
    TKdDBFileBase& file = TKdDBFileBase::Sole();
    for (auto _ : AState) {
        file.Open(path, QString());
        AState.PauseTiming();
        file.TempClose();
        AState.ResumeTiming();
    }
}

void BM_BareAttach(benchmark::State& AState)
{
    const QByteArray path = FilledFile().toUtf8();
    std::vector<char> dpb = {
        isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A', isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8'};
    ISC_STATUS_ARRAY status;
    for (auto _ : AState) {
        isc_db_handle db = 0;
        isc_attach_database(status, 0, path.constData(), &db, short(dpb.size()), dpb.data());
        Check(status);
        AState.PauseTiming();
        isc_detach_database(status, &db);
        Check(status);
        AState.ResumeTiming();
    }
}

void BM_NewDataFile(benchmark::State& AState)
{
    TKdDBFileBase& file = TKdDBFileBase::Sole();
    const QString path = Folder().filePath(QStringLiteral("new.tcfw"));
    for (auto _ : AState) {
        file.New(path, QString());
        AState.PauseTiming();
        file.TempClose();
        QFile::remove(path);
        AState.ResumeTiming();
    }
}

void BM_BareCreateDatabase(benchmark::State& AState)
{
    const QString path = Folder().filePath(QStringLiteral("bare.fdb"));
    for (auto _ : AState) {
        TFbDatabase::CreateDatabase(path, QStringLiteral("SYSDBA"), QString(), 8192, QStringLiteral("UTF8"));
        AState.PauseTiming();
        QFile::remove(path);
        AState.ResumeTiming();
    }
}

BENCHMARK(BM_OpenDataFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAttach)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewDataFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCreateDatabase)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv, RegisterBenchDataFileLibraries, FinalizeBenchDataFileLibraries);
}
