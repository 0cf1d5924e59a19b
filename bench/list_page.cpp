// The list page over 50,000 tasks of a current-generation data file: loading the page (its data set, the view
// setting, the binding) and painting it, beside the bare SELECT and fetch of the same rows; sorting the page by a
// column (the grid's sort written into the data set) beside sorting the data set alone; and scrolling the table in
// grid mode (rows handed over 200 at a time) beside a plain QTableView over the same model. Real time.
#include "BenchApplication.h"
#include "BenchFilledFile.h"
#include "InfoViewBaseForm.h"
#include "KdDBFileBase.h"
#include "Task.h"
#include "ViewsRegistration.h"
#include "qxDataSetModel.h"

#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

constexpr int RowCount = 50000;

TInfoClass TaskClass() { return AsInfoClass(TTask::ClassType()); }

// Each benchmark calls this before its timed loop. The first call makes and fills the file; later
// ones return at once because the sole data file is still active, so the benchmarks share the same
// rows and must leave them unchanged.
void OpenFileWithTasks()
{
    // Static, because the folder is deleted with its contents when this object is destroyed: as a
    // plain local it would go on return, while the file in it is still open.
    static QTemporaryDir dir;
    if (TKdDBFileBase::Sole().Active())
        return;
    TKdDBFileBase::Sole().New(dir.filePath(QStringLiteral("list.tcfw")), QString());
    InsertBenchTasks(*TKdDBFileBase::Sole().Conn(), RowCount);
}

// The base list page of tasks as a table, 1000 x 700.
std::unique_ptr<TInfoViewBaseForm> TablePage()
{
    auto page = std::make_unique<TInfoViewBaseForm>(nullptr, TaskClass());
    page->resize(1000, 700);
    // The page is returned already filled, so a caller that times loading has to load it again
    // inside its own loop.
    page->ShowAllInfos();
    page->SetViewType(gvtTable);
    return page;
}

void BM_ListPageLoadAndPaint(benchmark::State& AState)
{
    OpenFileWithTasks();
    std::unique_ptr<TInfoViewBaseForm> page = TablePage();
    for (auto _ : AState) {
        page->ShowAllInfos();
        if (page->InfoViewDataSet()->DataSet().RecordCount() != RowCount)
            throw std::runtime_error("not every row was read");
        // grab renders the widget into a pixmap, so the paint happens without showing the page on
        // screen, and DoNotOptimize keeps the result in use.
        benchmark::DoNotOptimize(page->grab());
    }
    // The rate counts rows loaded, not rows painted: a round adds 50,000 although the picture is
    // 700 pixels high.
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

void BM_BareSelectAndFetch(benchmark::State& AState)
{
    OpenFileWithTasks();
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    for (auto _ : AState) {
        IDataSetSourcePtr rows = conn.ExecuteOffline(QStringLiteral("SELECT * FROM V_Task WHERE C_DeletedFlag = 0"));
        if (rows->DataSet().RecordCount() != RowCount)
            throw std::runtime_error("not every row was read");
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

void BM_ListPageSortByColumn(benchmark::State& AState)
{
    OpenFileWithTasks();
    std::unique_ptr<TInfoViewBaseForm> page = TablePage();
    // The page must have a column for C_Subject, because the found pointer is dereferenced at
    // once. Choosing the column is not timed; the loop changes only the direction.
    page->SortBy(*page->grdListMainView->Columns().FindByFieldName(QStringLiteral("C_Subject")));
    bool descending = false;
    for (auto _ : AState) {
        // Flipped before use, so the first round sorts descending, the second ascending, and no
        // round repeats the order of the round before.
        descending = !descending;
        page->SortDirection(descending ? sdDescending : sdAscending);
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

void BM_DataSetSortAlone(benchmark::State& AState)
{
    OpenFileWithTasks();
    std::unique_ptr<TInfoViewDataSet> view =
        TInfoViewDataSet::Create(TaskClass(), TqxUtils::InvalidID, true, false, QString(), false, {});
    bool descending = false;
    for (auto _ : AState) {
        descending = !descending;
        view->SetSort(descending ? QStringLiteral(" ORDER BY C_SUBJECT DESC") : QStringLiteral(" ORDER BY C_SUBJECT"));
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

// From the top to the last row in steps of 200 rows (one grid-mode fetch each), painting at every step.
template <class View>
void ScrollToEnd(View& AView)
{
    QScrollBar* bar = AView.verticalScrollBar();
    bar->setValue(0);
    // The bar's value is used as a row number: 0, 200, 400 up to 49,800, which makes 250 steps.
    for (int row = 0; row < RowCount; row += 200) {
        bar->setValue(row);
        // repaint draws at once, whereas update would let Qt merge several steps into one paint.
        AView.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    if (AView.model()->rowCount() != RowCount)
        throw std::runtime_error("the view did not reach the last row");
}

void BM_GridModeScroll(benchmark::State& AState)
{
    OpenFileWithTasks();
    std::unique_ptr<TInfoViewDataSet> rows =
        TInfoViewDataSet::Create(TaskClass(), TqxUtils::InvalidID, true, false, QString(), false, {});
    // The model is given the data set's address and the view the model's; declared in this order,
    // they are destroyed view first and data set last.
    TqxDataSetModel model(&rows->DataSet(), {QStringLiteral("C_ID"), QStringLiteral("C_Subject"),
                                             QStringLiteral("C_StartTime"), QStringLiteral("C_Priority")});
    TqxGridTableView view(QStringLiteral("grdListMainView"));
    for (const char* field : {"C_ID", "C_Subject", "C_StartTime", "C_Priority"}) {
        TqxGridColumn column;
        column.Name = view.Name() + QLatin1String(field);
        column.FieldName = field;
        column.Caption = field;
        column.Width = 150;
        view.Columns().Add(column);
    }
    view.resize(800, 600);
    view.show();
    view.SetSourceModel(&model);
    for (auto _ : AState) {
        // Switching the mode off and on makes each round begin grid mode anew, instead of
        // scrolling over rows handed out in the round before. The switch is inside the timed loop
        // and is part of the result.
        view.ColumnsModel().SetGridMode(false);
        view.ColumnsModel().SetGridMode(true);
        ScrollToEnd(view);
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

void BM_PlainTableViewScroll(benchmark::State& AState)
{
    OpenFileWithTasks();
    std::unique_ptr<TInfoViewDataSet> rows =
        TInfoViewDataSet::Create(TaskClass(), TqxUtils::InvalidID, true, false, QString(), false, {});
    TqxDataSetModel model(&rows->DataSet(), {QStringLiteral("C_ID"), QStringLiteral("C_Subject"),
                                             QStringLiteral("C_StartTime"), QStringLiteral("C_Priority")});
    QTableView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    for (auto _ : AState)
        ScrollToEnd(view);
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

BENCHMARK(BM_ListPageLoadAndPaint)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectAndFetch)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPageSortByColumn)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetSortAlone)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridModeScroll)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTableViewScroll)->UseRealTime()->Unit(benchmark::kMillisecond);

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
            // The file is closed while the libraries are still registered, and the views are
            // finalized before the data file libraries, the reverse of their registration.
            TKdDBFileBase::Sole().TempClose();
            FinalizeViews();
            FinalizeBenchDataFileLibraries();
        });
}
