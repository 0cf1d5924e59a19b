// The reminder engine over 10,000 due reminder rows of the login user in a data file of the current generation:
// one timer tick of the switched-on engine (the due check over the loaded rows, each reported to a listener),
// beside the bare SELECT of the same rows from V_Reminder through the connection's reader. Real time.
#include "BenchApplication.h"
#include "KdDBFileBase.h"
#include "Reminder.h"
#include "ReminderManager.h"
#include "qxDateUtils.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace {

constexpr int PendingRows = 10000;
const TDateTime Noon = EncodeDateTime(2024, 6, 15, 12, 0, 0, 0);

// Counts what it is told, as the reminders window reads each reminder.
class TCountingListener : public IReminderManagerListener {
public:
    void BeginProcessReminding() override {}
    void EndProcessReminding() override {}
    void RemindingAdded(TReminder& AReminder) override { Count += AReminder.Content().size() > 0; }
    void RemindingRemoved(TReminder&) override {}
    void RemindingUpdated(TReminder& AReminder) override { Count += AReminder.Content().size() > 0; }
    void RemindingsCleared() override {}
    qint64 Count = 0;
};

// A new open file whose administrator has PendingRows reminders, all due before noon.
void OpenFileWithReminders()
{
    static QTemporaryDir folder;
    TKdDBFileBase::Sole().New(
        folder.filePath(QStringLiteral("reminders%1.tcfw").arg(QDateTime::currentMSecsSinceEpoch())), QString());
    TKdDBFileBase::Sole().Conn()->ExecuteNonQueryInTrans(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN i = i + 1; "
            "INSERT INTO T_Reminder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_SyncFlag, C_UserID, "
            "C_InfoTypeID, C_InfoID, C_Subject, C_Location, C_AllDayFlag, C_DueTime, C_RemindTime, C_RemindSound) "
            "VALUES (:i, '2024-06-01', '2024-06-01', '{' || LPAD(:i, 36, '0') || '}', 0, 1, 2, :i, 'event ' || :i, "
            "'room', 0, DATEADD(:i SECOND TO TIMESTAMP '2024-06-15 08:00'), "
            "DATEADD(:i SECOND TO TIMESTAMP '2024-06-15 07:45'), 'Alarm.wav'); END END")
            .arg(PendingRows));
    TKdDBFileBase::Sole().Conn()->ExecuteNonQueryInTrans(
        QStringLiteral("SET GENERATOR G_Reminder_ID TO %1").arg(PendingRows));
}

void BM_EngineTick(benchmark::State& AState)
{
    SetNowProvider([] { return Noon; });
    OpenFileWithReminders();
    TCountingListener listener;
    TReminderManager::RegisterListener(&listener);
    TReminderManager& engine = *TReminderManager::Sole();
    engine.SetActive(true);
    for (auto _ : AState)
        engine.TimerTick();
    AState.counters["rows"] = double(listener.Count) / double(AState.iterations() + 1);
    TReminderManager::FreeSole();
    TKdDBFileBase::Sole().TempClose();
    SetNowProvider({});
}

void BM_BareSelectOfTheReminders(benchmark::State& AState)
{
    SetNowProvider([] { return Noon; });
    OpenFileWithReminders();
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    const QString sql =
        QStringLiteral("SELECT * FROM V_Reminder WHERE C_RemindTime <= %1").arg(conn.DateTimeToSQL(Noon + 10));
    int rows = 0;
    for (auto _ : AState) {
        rows = 0;
        for (IDataSetSourcePtr reader = conn.ExecuteReader(sql); !reader->Eof(); reader->Next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    AState.counters["rows"] = rows;
    TKdDBFileBase::Sole().TempClose();
    SetNowProvider({});
}

BENCHMARK(BM_EngineTick)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectOfTheReminders)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv, RegisterBenchDataFileLibraries, FinalizeBenchDataFileLibraries);
}
