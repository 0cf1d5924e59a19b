// The long crash run: a thousand times the data-file helper is killed with SIGKILL at a random instant while it
// backs up a password-protected file (enciphering it at close, making the automatic backup, copying, deciphering and
// reopening it) or restores a backup into its open file; after each kill every file must open with every committed
// record. A failed trial stops the run with its reason. The time per trial is reported, not judged.
#include "BenchApplication.h"
#include "CrashTrial.h"
#include "DataFileFixture.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <string>

namespace {

QString MakeFile(const QString& APath, int ARecords)
{
    std::unique_ptr<TKdDBFileBase> file = TKdDBFileBase::CreateOfSoleClass();
    file->New(APath, QString());
    for (int i = 1; i <= ARecords; ++i)
        file->Conn()->ExecuteNonQueryInTrans(
            QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (%1, 'record')").arg(1000 + i));
    file->TempClose();
    return APath;
}

void BM_KilledAtRandom(benchmark::State& AState)
{
    QTemporaryDir dir;
    const QString helper = QStringLiteral(DATAFILE_TEST_HELPER);
    const QString file = MakeFile(dir.filePath(QStringLiteral("Crash.tcft")), 5);
    const QString backup = MakeFile(dir.filePath(QStringLiteral("Backup.tcft")), 7);
    const QString restored = dir.filePath(QStringLiteral("Restored.tcft"));
    QFile::copy(file, restored);
    const QString target = dir.filePath(QStringLiteral("Crash.bak"));
    const QString autoBackup = dir.filePath(QStringLiteral("auto/"));
    QRandomGenerator random(1000);
    int trial = 0;
    for (auto _ : AState) {
        const int workMs = int(random.bounded(20, 2000));
        QString output;
        QString failure;
        if (++trial % 2 == 1) {
            const int before = CrashTrial::RecordsIn(file);
            const int committed = CrashTrial::RunAndKill(helper, {"backup", file, target, autoBackup}, workMs, output);
            failure = committed < 0 ? output : CrashTrial::CheckBackupRun(file, before, committed, target, autoBackup);
        } else if (CrashTrial::RunAndKill(helper, {"restore", backup, restored}, workMs, output) < 0) {
            failure = output;
        } else if (CrashTrial::RecordsIn(restored) < 55) {
            failure = QStringLiteral("the restored file does not open");
        }
        if (!failure.isEmpty()) {
            // The files stay for a look at what went wrong.
            dir.setAutoRemove(false);
            static std::string reason;
            reason = QStringLiteral("trial %1 (%2 ms): %3; helper said: %4")
                         .arg(trial)
                         .arg(workMs)
                         .arg(failure, output.right(400))
                         .toStdString();
            AState.SkipWithError(reason.c_str());
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_KilledAtRandom)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(
        argc, argv,
        [] {
            RegisterFoundation();
            RegisterPersistence();
            TKdDBFileBase::RegisterSoleClass<TTestDBFile>();
        },
        FinalizePersistence);
}
