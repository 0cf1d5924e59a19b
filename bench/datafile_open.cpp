// Opening a data file of the current generation that holds 50,000 events, as the program opens it (the attach,
// the header, password and structural checks, the observers, the per-file options), beside a bare fbclient attach
// of the same file: the ratio is what the data-file layer adds to the engine's attach. And making a new file (the
// database, the schema script, the first rows) beside the bare fbclient creation of an empty database. The file is
// closed again outside the timed part. Times are real time, so the waits for the disk count.
#include "BenchHome.h"
#include "DataFileRegistration.h"
#include "FoundationRegistration.h"
#include "KdDBFileBase.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"
#include "qxFIBDB.h"
#include "qxFbClient.h"

#include <benchmark/benchmark.h>
#include <ibase.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

namespace {

constexpr int EventRows = 50000;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A new data file with the events, made once.
QString FilledFile()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = Folder().filePath(QStringLiteral("filled.tcfw"));
    TKdDBFileBase::Sole().New(path, QString());
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    conn.ExecuteNonQueryInTrans(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN i = i + 1; "
        "INSERT INTO T_Event (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
        "C_AttachmentFlag, C_HasSpecialItem, C_Subject, C_StartTime, C_EndTime, C_AllDayFlag, C_Priority, "
        "C_RemindType, C_RecurrencePattern, C_CalendarID, C_Workdays, C_FirstDayOfWeek) VALUES (:i, 0, "
        "'2026-01-01', '2026-01-01', '{' || LPAD(:i, 36, '0') || '}', 0, 0, 0, 'event ' || :i, "
        "DATEADD(:i MINUTE TO TIMESTAMP '2026-01-01 08:00'), DATEADD(:i + 30 MINUTE TO TIMESTAMP '2026-01-01 08:00'), "
        "0, 2, 0, 0, 1, 31, 1); END END")
                                    .arg(EventRows));
    conn.ExecuteNonQueryInTrans(QStringLiteral("SET GENERATOR G_Event_ID TO %1").arg(EventRows));
    TKdDBFileBase::Sole().TempClose();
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
    std::vector<char> dpb = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                             isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8'};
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
    UseTemporaryUserFolders();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterFoundation();
    RegisterPersistence();
    RegisterRecords();
    RegisterDataFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeDataFile();
    FinalizeRecords();
    FinalizePersistence();
    return 0;
}
