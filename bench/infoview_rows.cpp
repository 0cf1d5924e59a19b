// A record list's rows: 50,000 tasks of a current-generation data file loaded into the info-view data set of all
// tasks (read offline through the info-object gateway, then ordered), beside the same SELECT read by the data-set
// layer alone; the fetched rows re-sorted in memory; and 1,000 update broadcasts applied to the loaded view. Real
// time, so the waits for the disk count.
#include "BenchApplication.h"
#include "BenchFilledFile.h"
#include "InfoObjectMapperBase.h"
#include "InfoTypeRegistry.h"
#include "InfoViewDataSet.h"
#include "KdDBFileBase.h"
#include "KdInfoTypeGUIDs.h"
#include "qxDomainNotificationMgr.h"

#include <QTemporaryDir>
#include <stdexcept>

namespace {

constexpr int RowCount = 50000;

class TBenchViewTask : public TInfoObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TInfoObjectMeta {
    public:
        using TInfoObjectMeta::TInfoObjectMeta;
        QString GetTableNameWithoutPrefix() const override { return QStringLiteral("Task"); }
        QString GetNameFieldName() const override { return QStringLiteral("C_Subject"); }
        QString GetOrderFieldName() const override { return QStringLiteral("C_Order"); }
        QString GetParentIDFieldName() const override { return QStringLiteral("C_ParentID"); }
        QString InfoTypeGUID() const override { return QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[2]); }
    };
};
QX_DEFINE_DOMAIN_CLASS(TBenchViewTask, TInfoObject)

TInfoClass TaskClass() { return AsInfoClass(TBenchViewTask::ClassType()); }

// A new data file with 50,000 tasks, opened once for the program.
void OpenFileWithTasks()
{
    static QTemporaryDir dir;
    if (TKdDBFileBase::Sole().Active())
        return;
    TKdDBFileBase::Sole().New(dir.filePath(QStringLiteral("rows.tcfw")), QString());
    InsertBenchTasks(*TKdDBFileBase::Sole().Conn(), RowCount);
}

void BM_InfoViewLoad(benchmark::State& AState)
{
    OpenFileWithTasks();
    for (auto _ : AState) {
        std::unique_ptr<TInfoViewDataSet> view =
            TInfoViewDataSet::Create(TaskClass(), TqxUtils::InvalidID, true, false, QString(), false, {});
        if (view->DataSet().RecordCount() != RowCount)
            throw std::runtime_error("not every row was read");
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

void BM_BareOfflineSelect(benchmark::State& AState)
{
    OpenFileWithTasks();
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    for (auto _ : AState) {
        IDataSetSourcePtr rows =
            conn.ExecuteOffline(QStringLiteral("SELECT * FROM V_Task WHERE C_DeletedFlag = 0 ORDER BY C_Order"));
        if (rows->DataSet().RecordCount() != RowCount)
            throw std::runtime_error("not every row was read");
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

void BM_InfoViewReSort(benchmark::State& AState)
{
    OpenFileWithTasks();
    std::unique_ptr<TInfoViewDataSet> view =
        TInfoViewDataSet::Create(TaskClass(), TqxUtils::InvalidID, true, false, QString(), false, {});
    bool descending = false;
    for (auto _ : AState) {
        descending = !descending;
        view->SetSort(descending ? QStringLiteral("C_Subject DESC") : QStringLiteral("C_Subject"));
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

void BM_InfoViewBroadcasts(benchmark::State& AState)
{
    OpenFileWithTasks();
    std::unique_ptr<TInfoViewDataSet> view =
        TInfoViewDataSet::Create(TaskClass(), TqxUtils::InvalidID, true, false, QString(), false, {});
    // A thousand records spread over the table, each told as updated with a new subject (never saved).
    std::vector<TDomainPtr<TBenchViewTask>> records;
    for (int key = 1; key <= RowCount; key += RowCount / 1000) {
        records.push_back(TDomainObject::Create<TBenchViewTask>(key));
        records.back()->SetName(QStringLiteral("told %1").arg(key));
    }
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    for (auto _ : AState)
        for (const auto& record : records)
            mgr.DomainUpdated(record.get(), nullptr);
    AState.SetItemsProcessed(AState.iterations() * int64_t(records.size()));
}

BENCHMARK(BM_InfoViewLoad)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOfflineSelect)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoViewReSort)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoViewBroadcasts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(
        argc, argv,
        [] {
            RegisterBenchDataFileLibraries();
            TInfoTypeRegistry::RegisterInfoType(TaskClass());
            TMapperRegistry::RegisterMapperClass(TBenchViewTask::ClassType(),
                                                 TMapperRegistry::MapperClass<TInfoObjectMapper>());
        },
        [] {
            TKdDBFileBase::Sole().TempClose();
            FinalizeBenchDataFileLibraries();
        });
}
