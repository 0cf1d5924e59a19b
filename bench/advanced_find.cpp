// The advanced find over 50,000 events: the panel building its condition and the search it hands over (the keys of
// the hits read), beside the bare SELECT with the same condition written by hand; and the global search over
// 50,000 events and 50,000 tasks (the page's two SELECTs and its grid filled), beside the two bare SELECTs. A
// narrow text (few hits) and a wide one (thousands of hits per type). Real time.
#include "AdvancedFindForm.h"
#include "BenchFilledFile.h"
#include "BenchHome.h"
#include "DataFileRegistration.h"
#include "Event.h"
#include "FoundationRegistration.h"
#include "GlobalSearchResultForm.h"
#include "KdDBFileBase.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"
#include "Task.h"
#include "ViewsRegistration.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// Times two searches through the program's own forms, each beside plain SELECTs that read
// comparable rows directly. The benchmarks share one data file, which the first of them to run
// fills and leaves open for the rest, so the filling stays outside the timed loops. Each benchmark
// takes an index into Texts and reports its hits as a counter, so that a form and its bare
// counterpart can be compared on the rows found as well as on time.
constexpr int TaskRows = 50000;
// The narrow and the wide text, each with what the bare SELECT says by hand.
const char* const Texts[] = {"event 4999", "12"};

// Every benchmark calls this first; only a call that finds no active file does the work. The
// folder is static so that the file in it lasts until the program ends.
void OpenFile()
{
    static QTemporaryDir dir;
    if (TKdDBFileBase::Sole().Active())
        return;
    const QString path = dir.filePath(QStringLiteral("find.tcfw"));
    MakeFilledDataFile(path);
    // MakeFilledDataFile closes the file it made, so it has to be opened again before the tasks
    // can go in.
    TKdDBFileBase::Sole().Open(path, QString());
    // Each task takes its key from the generator, and its subject repeats that key, as in "task
    // 12".
    TKdDBFileBase::Sole().Conn()->ExecuteNonQueryInTrans(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE k INTEGER; BEGIN WHILE (i < %1) DO BEGIN "
            "k = GEN_ID(G_Task_ID, 1); "
            "INSERT INTO T_Task (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_Order, "
            "C_DeletedFlag, C_AttachmentFlag, C_EndTimeIsNull, C_AllDayFlag, C_Priority, C_State, C_CompletedFlag, "
            "C_CompletionPercent, C_RemindType, C_RecurrencePattern, C_RecurrenceOnCompletionTime, C_CalendarID, "
            "C_Workdays, C_FirstDayOfWeek, C_Subject) VALUES (:k, 0, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
            "UUID_TO_CHAR(GEN_UUID()), :k * 1E0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 'task ' || :k); "
            "i = i + 1; END END")
            .arg(TaskRows));
}

// Walks the whole result and returns its row count. The key must be the first column of ASql, as
// only field 0 is read; DoNotOptimize keeps that read from being dropped.
int ReadKeys(const QString& ASql)
{
    int count = 0;
    for (IDataSetSourcePtr rows = TKdDBFileBase::Sole().Conn()->ExecuteReader(ASql); !rows->Eof(); rows->Next()) {
        benchmark::DoNotOptimize(rows->Fields()[0].AsInteger());
        ++count;
    }
    return count;
}

// The subject and place of the events, as a list page's executor runs the panel's condition.
class TEventSearch : public IFindExecutor, public IFindFieldInfoProvider {
public:
    int ExecuteFind(const QString& AConditionSQL, const TFindCondition&, const TFindConditionBuilder&) override
    {
        // The brackets matter: the condition may contain OR, which binds weaker than AND, and
        // without them the deleted-flag test would cover only its first part.
        return ReadKeys(QStringLiteral("SELECT C_ID FROM V_Event WHERE C_DeletedFlag = 0 AND (%1)").arg(AConditionSQL));
    }
    void NewSearch() override {}
    void GetFindFieldInfos(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields) override
    {
        // Text gets one entry that spans two columns; any other kind gets the creation time.
        AFields = AKind == fdkText ? TFindFieldInfoDynArray{{"Subject and place", {"C_Subject", "C_Location"}}}
                                   : TFindFieldInfoDynArray{{"Created", {"C_CreationTime"}}};
    }
};

QString BareTextCondition(const char* AText)
{
    const QString upper = QString::fromLatin1(AText).toUpper();
    // Only %1 is a placeholder, the percent signs around it stay as wildcards: "12" gives LIKE
    // '%12%'. Both sides are in upper case, so the match ignores case.
    return QStringLiteral("UPPER(C_Subject) LIKE '%%1%' ESCAPE '\\' OR UPPER(C_Location) LIKE '%%1%' ESCAPE '\\'")
        .arg(upper);
}

void BM_AdvancedFind(benchmark::State& AState)
{
    OpenFile();
    // Declared before the panel, so it is destroyed after it; the panel is given this one object
    // both as executor and as source of the fields.
    TEventSearch search;
    TAdvancedFindForm panel(nullptr);
    panel.Initialize(AsInfoClass(TEvent::ClassType()), &search, QString(), &search);
    panel.edtTextConditionValue->setEditText(QString::fromLatin1(Texts[AState.range(0)]));
    int hits = 0;
    for (auto _ : AState) {
        panel.FindNow();
        hits = panel.FindResultRecordCount();
    }
    AState.counters["hits"] = hits;
}

void BM_BareSelectOfTheFind(benchmark::State& AState)
{
    OpenFile();
    // The event subjects run from "event 1" to "event 50000". Text 0 therefore matches 4999 and
    // 49990 to 49999, 11 subjects, and text 1 matches the 2475 numbers that contain "12".
    const QString sql = QStringLiteral("SELECT C_ID FROM V_Event WHERE C_DeletedFlag = 0 AND (%1)")
                            .arg(BareTextCondition(Texts[AState.range(0)]));
    int hits = 0;
    for (auto _ : AState)
        hits = ReadKeys(sql);
    AState.counters["hits"] = hits;
}

// Names events and tasks as the types to search and gives neither folder keys nor a folder
// condition.
class TEventsAndTasks : public IFindInfoFoldersConditionInfo {
public:
    QList<int> GetFolderIDs() override { return {}; }
    bool GetIncludeSubFolders() override { return true; }
    QString GetFoldersConditionAsSQL() override { return {}; }
    QList<int> GetInfoTypeIDs() override
    {
        return {AsInfoClass(TEvent::ClassType())->InfoTypeID(), AsInfoClass(TTask::ClassType())->InfoTypeID()};
    }
};

void BM_GlobalSearch(benchmark::State& AState)
{
    OpenFile();
    // Must outlive the page, which is handed its address.
    TEventsAndTasks types;
    TGlobalSearchResultForm page(nullptr);
    page.SetFindInfoFoldersConditionInfo(&types);
    TAdvancedFindForm& panel = *page.AdvancedFindForm();
    panel.cbTextField->setCurrentIndex(1);  // "Title"
    panel.edtTextConditionValue->setEditText(QString::fromLatin1(Texts[AState.range(0)]));
    for (auto _ : AState)
        panel.FindNow();
    // Read once after the loop, so it is the row count that the last search left in the page.
    AState.counters["hits"] = page.RowCount();
}

void BM_BareSelectsOfTheGlobalSearch(benchmark::State& AState)
{
    OpenFile();
    const QString upper = QString::fromLatin1(Texts[AState.range(0)]).toUpper();
    QStringList sqls;
    for (const char* table : {"V_Event", "V_Task"})
        sqls << QStringLiteral("SELECT C_ID, C_Subject, C_CreationTime, C_LastModificationTime FROM %1 WHERE "
                               "(UPPER(C_Subject) LIKE '%%2%' ESCAPE '\\') AND (C_DeletedFlag = 0)")
                    .arg(QLatin1String(table), upper);
    int hits = 0;
    for (auto _ : AState) {
        // Reset on every pass; otherwise the counter would grow with the number of iterations.
        hits = 0;
        for (const QString& sql : sqls)
            for (IDataSetSourcePtr rows = TKdDBFileBase::Sole().Conn()->ExecuteReader(sql); !rows->Eof();
                 rows->Next()) {
                // All four columns are read as text, so the bare side also pays for fetching the
                // values and not just for counting rows.
                for (int f = 0; f < 4; ++f)
                    benchmark::DoNotOptimize(rows->Fields()[f].AsString());
                ++hits;
            }
    }
    AState.counters["hits"] = hits;
}

// The arguments are indexes into Texts: 0 is the narrow text, 1 the wide one.
BENCHMARK(BM_AdvancedFind)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectOfTheFind)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalSearch)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectsOfTheGlobalSearch)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The folders and the platform go into the environment before QApplication is made, since Qt
    // reads the platform there. The platform is set unconditionally, replacing a value given by
    // the caller.
    UseTemporaryUserFolders();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has already taken Qt's own options out of argv, and this call takes the
    // benchmark ones; whatever remains is reported as unrecognized and ends the program before any
    // library is registered.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterFoundation();
    RegisterPersistence();
    RegisterRecords();
    RegisterDataFile();
    RegisterViews();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // OpenFile leaves the file open, so it is closed here while the libraries are still
    // registered; they are then finalized in the reverse of their start-up order.
    TKdDBFileBase::Sole().TempClose();
    FinalizeViews();
    FinalizeDataFile();
    FinalizeRecords();
    FinalizePersistence();
    return 0;
}
