// The start of TarvinCalendar with its last file holding 50,000 events: from making the main window to the window
// painted with the file open (the first showing opens the last file, as at a visible start), beside the bare open
// of the same file through the data file. The window is shut down and freed outside the timed part. Times are real
// time, so the waits for the disk count.
#include "BenchFilledFile.h"
#include "BenchHome.h"
#include "CalendarRegistration.h"
#include "DataFileRegistration.h"
#include "FoundationRegistration.h"
#include "MainFrm.h"
#include "Options.h"
#include "PersistenceRegistration.h"
#include "RecentFileList.h"
#include "RecordsRegistration.h"
#include "TarvinCalendarProgram.h"
#include "ViewsRegistration.h"
#include "qxForms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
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

void BM_StartToPaintedMainWindow(benchmark::State& AState)
{
    const QString path = FilledFile();
    for (auto _ : AState) {
        auto form = std::make_unique<TMainForm>(true);
        Application::SetMainForm(form.get());
        form->show();
        QElapsedTimer deadline;
        deadline.start();
        while (!form->StartupFinished()) {
            if (deadline.hasExpired(60000))
                throw std::runtime_error("the last file did not open");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        form->repaint();
        AState.PauseTiming();
        if (TKdDBFileBase::Sole().FilePathName() != path)
            throw std::runtime_error("another file than the last one opened");
        form->ShutDown(false, true);
        Application::SetMainForm(nullptr);
        form.reset();
        QCoreApplication::processEvents();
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

BENCHMARK(BM_StartToPaintedMainWindow)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareOpenOfTheLastFile)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    UseTemporaryUserFolders();
    // The documents and backup folders lie under the home folder: a temporary one too.
    qputenv("HOME", qgetenv("XDG_DATA_HOME"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterFoundation();
    RegisterPersistence();
    RegisterRecords();
    RegisterDataFile();
    RegisterViews();
    RegisterCalendarLibrary();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeShell();
    FinalizeCalendarLibrary();
    FinalizeViews();
    FinalizeDataFile();
    FinalizeRecords();
    FinalizePersistence();
    return 0;
}
