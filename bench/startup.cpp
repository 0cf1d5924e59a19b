// The start of TarvinCalendar with its last file holding 50,000 events: from making the main window to the window
// painted with the file open (the first showing opens the last file, as at a visible start), beside the bare open
// of the same file through the data file, and beside that open plus an empty main window of the same size shown
// and painted. The same start on a day among the events, to the Calendar page painted
// with them loaded, beside the bare open and the SELECT of the shown month's rows. The window is shut down and
// freed outside the timed part. Times are real time, so the waits for the disk count. The Calendar pair also report
// the process's peak resident memory over their runs.
#include "BenchApplication.h"
#include "BenchFilledFile.h"
#include "BenchMainWindow.h"
#include "CalendarForm.h"
#include "CalendarRegistration.h"
#include "KdCxSchedulerStorage.h"
#include "MainForm.h"
#include "Options.h"
#include "RecentFileList.h"
#include "ShellRegistration.h"
#include "ViewsRegistration.h"
#include "qxForms.h"
#include "qxDB.h"
#include "qxDateTime.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace {

QString FilledFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("last.tcfw"));
        MakeFilledDataFile(path);
        TRecentFileList recent;
        recent.Add(path);
        TOptions::Sole().SaveRecentFiles(recent);
        TOptions::Sole().Save();
    }
    return path;
}

// Resident memory in MiB from the process's status: the current size or its high-water mark.
double ResidentMiB(const char* AKey)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(AKey))
            return line.mid(int(qstrlen(AKey))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The high-water mark starts again from the current size, so a benchmark's peak is its own.
void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void ReportPeakResident(benchmark::State& AState, double AStartMiB)
{
    AState.counters["start_rss_MiB"] = AStartMiB;
    AState.counters["peak_rss_MiB"] = ResidentMiB("VmHWM:");
}

// The size the main window was painted at, for the empty window beside it.
QSize& MainWindowSize()
{
    static QSize size;
    return size;
}

// A main window made, shown and painted with the last file open; the shut-down is left to the caller.
std::unique_ptr<TMainForm> StartToPaintedMainWindow()
{
    std::unique_ptr<TMainForm> form = StartMainWindow(60000);
    form->repaint();
    MainWindowSize() = form->size();
    return form;
}

void ShutDown(std::unique_ptr<TMainForm>& AForm)
{
    ShutDownMainWindow(AForm);
    QCoreApplication::processEvents();
}

// The events run from 1 January 2026 08:00 one a minute: the middle of January shows them.
TDateTime DayAmongTheEvents() { return EncodeDateTime(2026, 1, 15, 9, 0, 0, 0); }

void BM_StartToPaintedCalendarPage(benchmark::State& AState)
{
    const QString path = FilledFile();
    SetNowProvider(DayAmongTheEvents);
    ResetPeakResident();
    const double start = ResidentMiB("VmRSS:");
    int items = 0;
    for (auto _ : AState) {
        std::unique_ptr<TMainForm> form = StartToPaintedMainWindow();
        AState.PauseTiming();
        auto* page = dynamic_cast<TCalendarForm*>(form->GetCurrWorkPage());
        if (!page)
            throw std::runtime_error("the Calendar page is not shown");
        items = page->Storage().cxSchedulerStorage().Count();
        if (items < FilledFileEventRows)
            throw std::runtime_error("the events are not loaded");
        ShutDown(form);
        AState.ResumeTiming();
    }
    AState.counters["items"] = items;
    ReportPeakResident(AState, start);
    SetNowProvider({});
}

void BM_BareOpenAndMonthSelect(benchmark::State& AState)
{
    const QString path = FilledFile();
    TKdDBFileBase& file = TKdDBFileBase::Sole();
    ResetPeakResident();
    const double start = ResidentMiB("VmRSS:");
    int rows = 0;
    for (auto _ : AState) {
        file.Open(path, QString());
        TqxConnectionBase& conn = *file.Conn();
        rows = 0;
        for (IDataSetSourcePtr reader = conn.ExecuteReader(
                 QStringLiteral("SELECT * FROM V_Event WHERE (C_DeletedFlag = 0) AND (C_StartTime >= %1) AND "
                                "(C_StartTime < %2)")
                     .arg(conn.DateTimeToSQL(EncodeDate(2026, 1, 1)), conn.DateTimeToSQL(EncodeDate(2026, 2, 1))));
             !reader->Eof(); reader->Next())
            ++rows;
        AState.PauseTiming();
        file.Close({}, false, false);
        AState.ResumeTiming();
    }
    AState.counters["rows"] = rows;
    ReportPeakResident(AState, start);
}

void BM_StartToPaintedMainWindow(benchmark::State& AState)
{
    const QString path = FilledFile();
    for (auto _ : AState) {
        std::unique_ptr<TMainForm> form = StartToPaintedMainWindow();
        AState.PauseTiming();
        if (TKdDBFileBase::Sole().FilePathName() != path)
            throw std::runtime_error("another file than the last one opened");
        ShutDown(form);
        AState.ResumeTiming();
    }
}

void BM_BareOpenOfTheLastFile(benchmark::State& AState)
{
    const QString path = FilledFile();
    TKdDBFileBase& file = TKdDBFileBase::Sole();
    for (auto _ : AState) {
        file.Open(path, QString());
        AState.PauseTiming();
        file.Close({}, false, false);
        AState.ResumeTiming();
    }
}

void BM_BareOpenAndEmptyMainWindow(benchmark::State& AState)
{
    const QString path = FilledFile();
    if (MainWindowSize().isEmpty()) {
        std::unique_ptr<TMainForm> form = StartToPaintedMainWindow();
        ShutDown(form);
    }
    TKdDBFileBase& file = TKdDBFileBase::Sole();
    for (auto _ : AState) {
        file.Open(path, QString());
        auto window = std::make_unique<QMainWindow>();
        window->resize(MainWindowSize());
        window->show();
        QCoreApplication::processEvents();
        window->repaint();
        AState.PauseTiming();
        window.reset();
        file.Close({}, false, false);
        QCoreApplication::processEvents();
        AState.ResumeTiming();
    }
}

BENCHMARK(BM_StartToPaintedMainWindow)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareOpenOfTheLastFile)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareOpenAndEmptyMainWindow)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToPaintedCalendarPage)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareOpenAndMonthSelect)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(
        argc, argv,
        [] {
            RegisterBenchDataFileLibraries();
            RegisterViews();
            RegisterCalendarLibrary();
        },
        [] {
            FinalizeShell();
            FinalizeCalendarLibrary();
            FinalizeViews();
            FinalizeBenchDataFileLibraries();
        });
}
