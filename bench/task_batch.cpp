// The task list page changing the state of 1,000 selected tasks in one batch (each task located, changed, checked
// and saved in its own transaction, behind the progress window), beside the bare UPDATE of the same rows: one
// statement for all of them, and one statement per task inside one transaction. Real time.
#include "BenchApplication.h"
#include "BenchFilledFile.h"
#include "KdDBFileBase.h"
#include "Task.h"
#include "TaskViewForm.h"
#include "ViewsRegistration.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

constexpr int TaskCount = 1000;

void OpenFileWithTasks()
{
    static QTemporaryDir dir;
    if (TKdDBFileBase::Sole().Active())
        return;
    const QString path = dir.filePath(QStringLiteral("batch.tcfw"));
    TKdDBFileBase::Sole().New(path, QString());
    InsertBenchTasks(*TKdDBFileBase::Sole().Conn(), TaskCount);
    // Opened again as a user does, so the login user's rights allow the changes.
    TKdDBFileBase::Sole().TempClose();
    TKdDBFileBase::Sole().Open(path, QString());
}

int StoredInProgress()
{
    return TKdDBFileBase::Sole()
        .Conn()
        ->ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_State = %1").arg(int(tsInProgress)))
        ->Fields()[0]
        .AsInteger();
}

// Every other run sets the tasks back, so each run changes all of them.
TTaskState NextState(bool& AInProgress)
{
    AInProgress = !AInProgress;
    return AInProgress ? tsInProgress : tsAwaiting;
}

void BM_TaskPageSetStateOfSelection(benchmark::State& AState)
{
    OpenFileWithTasks();
    TTaskViewForm page(nullptr);
    page.resize(1000, 700);
    page.ShowAllInfos();
    page.SetViewType(gvtTable);
    // Every row fetched once, as a user scrolling to the end would have them, so Select All takes them all.
    QAbstractItemModel* rows = page.CurrentView()->ItemView()->model();
    while (rows->canFetchMore(QModelIndex()))
        rows->fetchMore(QModelIndex());
    bool inProgress = false;
    for (auto _ : AState) {
        page.CurrentView()->ItemView()->selectAll();
        QCoreApplication::processEvents();
        if (page.GetSelectedRecordIDs().size() != TaskCount)
            throw std::runtime_error(std::to_string(page.GetSelectedRecordIDs().size()) + " tasks selected");
        page.SetState(NextState(inProgress));
    }
    if (StoredInProgress() != (inProgress ? TaskCount : 0))
        throw std::runtime_error("not every task was changed");
    AState.SetItemsProcessed(AState.iterations() * TaskCount);
}

void BM_BareUpdateOfAllTasks(benchmark::State& AState)
{
    OpenFileWithTasks();
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    bool inProgress = false;
    for (auto _ : AState)
        conn.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Task SET C_State = %1, C_LastModificationTime = "
                                                   "CURRENT_TIMESTAMP")
                                        .arg(int(NextState(inProgress))));
    AState.SetItemsProcessed(AState.iterations() * TaskCount);
}

void BM_BareUpdatePerTask(benchmark::State& AState)
{
    OpenFileWithTasks();
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    QList<int> ids;
    for (IDataSetSourcePtr rows = conn.ExecuteReader(QStringLiteral("SELECT C_ID FROM T_Task")); !rows->Eof();
         rows->Next())
        ids << rows->Fields()[0].AsInteger();
    bool inProgress = false;
    for (auto _ : AState) {
        const int state = int(NextState(inProgress));
        TqxTransaction transaction(conn);
        for (const int id : ids)
            conn.ExecuteNonQuery(QStringLiteral("UPDATE T_Task SET C_State = %1, C_LastModificationTime = "
                                                "CURRENT_TIMESTAMP WHERE C_ID = %2")
                                     .arg(state)
                                     .arg(id));
        transaction.Commit();
    }
    AState.SetItemsProcessed(AState.iterations() * TaskCount);
}

BENCHMARK(BM_TaskPageSetStateOfSelection)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareUpdateOfAllTasks)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareUpdatePerTask)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(
        argc, argv,
        [] {
            RegisterBenchDataFileLibraries();
            RegisterViews();
        },
        [] {
            TKdDBFileBase::Sole().TempClose();
            FinalizeViews();
            FinalizeBenchDataFileLibraries();
        });
}
