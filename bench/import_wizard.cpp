// The import wizard on a started program: the main window on its new file with the event list shown, Tools >
// Import..., the wizard's pages clicked through on a CSV file of event rows (the file as the browse dialog hands it
// over), from Import clicked to the main window usable again (the wizard closed with "&Close", the pages refreshed,
// the events that followed handled). Beside it the engine's own import of the same rows into a new file. And how
// soon the wizard answers a Cancel clicked while the rows are saved and once the progress is full: from the click
// to the question shown, and from Yes to the wizard closed with nothing imported.
#include "AppInfo.h"
#include "BenchApplication.h"
#include "BenchEventsCSV.h"
#include "BenchMainWindow.h"
#include "CSVFileReader.h"
#include "DesktopRegistration.h"
#include "Event.h"
#include "ImportFieldMatchRule.h"
#include "ImportForm.h"
#include "ImportInfoHelper.h"
#include "Importer.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "MainForm.h"
#include "Options.h"
#include "qxForms.h"
#include "qxIniFile.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

int EventTypeID() { return AsInfoClass(TEvent::ClassType())->InfoTypeID(); }

int StoredEvents()
{
    return TKdDataGateway::GetConn()
        .ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_Event"))
        ->Fields()[0]
        .AsInteger();
}

// The iteration's time; the file emptied of the events for the next one, outside the time.
void EndIteration(benchmark::State& AState, double ASeconds)
{
    AState.SetIterationTime(ASeconds);
    AState.PauseTiming();
    for (const char* sql : {"DELETE FROM T_InfoFolder", "DELETE FROM T_Event"})
        TKdDataGateway::GetConn().ExecuteNonQueryInTrans(QLatin1String(sql));
    AState.ResumeTiming();
}

// Lets every posted event run, the paints and deferred deletions included.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The program as started: its first start makes a new data file in the documents folder; the event list shown.
std::unique_ptr<TMainForm> StartProgram()
{
    std::unique_ptr<TMainForm> form = StartMainWindow(120000);
    form->ShowWorkPageByKind(TWorkPageKind::wpkInfo, EventTypeID());
    Settle();
    return form;
}

void ShutDown(std::unique_ptr<TMainForm>& AForm)
{
    ShutDownMainWindow(AForm);
    Settle();
}

// Runs AWork on the first modal window of the type once it is shown, polling from the event loop that shows it;
// the poll ends with AContext.
template <class TWindow>
void OnModal(QObject* AContext, std::function<void(TWindow&)> AWork)
{
    auto* timer = new QTimer(AContext);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work = std::move(AWork)] {
        auto* window = qobject_cast<TWindow*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        work(*window);
    });
    timer->start();
}

void Click(QPushButton* AButton)
{
    if (!AButton->isEnabled())
        throw std::runtime_error("the button is not enabled: " + AButton->text().toStdString());
    QTest::mouseClick(AButton, Qt::LeftButton);
}

// The first two pages as a user passes them: the file chosen, the proposed pairing taken, on to the last page.
double ToTheLastPage(TImportForm& AWizard, const QString& AFile)
{
    QElapsedTimer reading;
    reading.start();
    if (!AWizard.LoadImportFile(AFile))
        throw std::runtime_error("the wizard refused the file");
    const double seconds = reading.nsecsElapsed() / 1e9;
    Click(AWizard.btnNextStep);
    Click(AWizard.btnNextStep);
    if (AWizard.CurrStep() != isImporting)
        throw std::runtime_error("the wizard did not reach its last page");
    return seconds;
}

void BM_ImportWizardToTheWindowUsable(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    const QString file = EventsCSVFile(Folder().path(), rows);
    std::unique_ptr<TMainForm> form = StartProgram();
    double reading = 0, imported = 0, usable = 0;
    for (auto _ : AState) {
        QElapsedTimer clock;
        bool finished = false;
        OnModal<TImportForm>(form.get(), [&](TImportForm& AWizard) {
            reading = ToTheLastPage(AWizard, file);
            clock.start();
            Click(AWizard.btnStartImport);
            finished = AWizard.btnCancel->text() == QStringLiteral("&Close");
            imported = clock.nsecsElapsed() / 1e9;
            if (finished)
                Click(AWizard.btnCancel);
            else
                AWizard.close();
        });
        form->Action(QStringLiteral("actToolsImport"))->trigger();
        Settle();
        usable = clock.nsecsElapsed() / 1e9;
        if (!finished || StoredEvents() != rows)
            AState.SkipWithError("the wizard did not import every row");
        EndIteration(AState, usable);
    }
    ShutDown(form);
    AState.counters["reading_s"] = reading;
    AState.counters["to_finish_page_s"] = imported;
    AState.counters["to_window_usable_s"] = usable;
}

// The phases a Cancel is clicked in: while the rows are saved (half of them), and once the bar is full.
enum TCancelPhase { cpSaving, cpProgressFull };

void BM_ImportWizardAnswersCancel(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    const auto phase = TCancelPhase(AState.range(1));
    const QString file = EventsCSVFile(Folder().path(), rows);
    std::unique_ptr<TMainForm> form = StartProgram();
    double asked = -1, stopped = -1;
    bool rolledBack = false;
    for (auto _ : AState) {
        QElapsedTimer sinceClick;
        QElapsedTimer sinceYes;
        bool cancelled = false;
        OnModal<TImportForm>(form.get(), [&](TImportForm& AWizard) {
            ToTheLastPage(AWizard, file);
            // The click is due a moment after the phase is reached; it is handled when the wizard next looks at
            // its events, and the time runs from when it was due.
            auto* watch = new QTimer(&AWizard);
            watch->setInterval(0);
            QObject::connect(watch, &QTimer::timeout, &AWizard, [&, watch, wizard = &AWizard] {
                const QProgressBar* bar = wizard->pbProgress;
                const bool reached = phase == cpSaving ? bar->value() >= bar->maximum() / 2 && bar->maximum() > 1
                                                       : bar->value() >= bar->maximum() && bar->maximum() > 1;
                if (!reached)
                    return;
                watch->stop();
                sinceClick.start();
                QTimer::singleShot(20, wizard, [&, wizard] {
                    OnModal<QMessageBox>(wizard, [&](QMessageBox& ABox) {
                        asked = sinceClick.nsecsElapsed() / 1e9 - 0.02;
                        sinceYes.start();
                        cancelled = true;
                        QTest::mouseClick(ABox.button(QMessageBox::Yes), Qt::LeftButton);
                    });
                    Click(wizard->btnCancel);
                });
            });
            watch->start();
            Click(AWizard.btnStartImport);
            // Past the import: a wizard that did not ask is closed here.
            if (AWizard.isVisible() && AWizard.btnCancel->text() == QStringLiteral("&Close"))
                Click(AWizard.btnCancel);
        });
        form->Action(QStringLiteral("actToolsImport"))->trigger();
        stopped = cancelled ? sinceYes.nsecsElapsed() / 1e9 : -1;
        if (!cancelled)
            asked = sinceClick.nsecsElapsed() / 1e9 - 0.02;
        Settle();
        rolledBack = StoredEvents() == 0;
        EndIteration(AState, std::max(asked, 0.0));
    }
    ShutDown(form);
    AState.counters["click_to_question_s"] = asked;
    AState.counters["yes_to_wizard_closed_s"] = stopped;
    AState.counters["rolled_back"] = rolledBack;
}

// The engine alone on the same rows into a new file, as bench_csv_import does.
void BM_EngineImportOfTheRows(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    const QString file = EventsCSVFile(Folder().path(), rows);
    const TFieldNameDisplayNamePairDynArray targets{
        {"C_Subject", "Subject"},         {"C_Location", "Location"},   {"StartTime_Date", "Start Date"},
        {"StartTime_Time", "Start Time"}, {"EndTime_Date", "End Date"}, {"EndTime_Time", "End Time"},
        {"C_FolderID", "Group"},
    };
    int saved = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        TKdDBFileBase::Sole().New(
            Folder().filePath(QStringLiteral("engine%1.tcfw").arg(QDateTime::currentMSecsSinceEpoch())), QString());
        const IImportDataProviderPtr provider = TCSVFileReader::Create(file);
        QStringList columns;
        for (int i = 0; i < provider->GetFieldCount(); ++i)
            columns << provider->GetFieldName(i);
        const TImportTableDataFieldMapping mapping(columns, TImportFieldBaseMatchRule(), targets);
        const TImportOriginalDataParser parser(QStringLiteral("T_Event"));
        const int folderID = TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID());
        QElapsedTimer clock;
        clock.start();
        AState.ResumeTiming();
        saved = TImporter::Execute(mapping, *provider, parser, EventTypeID(), folderID, false, 0, {}).Saved;
        AState.SetIterationTime(clock.nsecsElapsed() / 1e9);
        AState.PauseTiming();
        const QString path = TKdDBFileBase::Sole().FilePathName();
        TKdDBFileBase::Sole().TempClose();
        QFile::remove(path);
        AState.ResumeTiming();
    }
    if (saved != rows)
        AState.SkipWithError("not every row was imported");
}

BENCHMARK(BM_EngineImportOfTheRows)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ImportWizardToTheWindowUsable)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ImportWizardAnswersCancel)
    ->Args({10000, cpSaving})
    ->Args({10000, cpProgressFull})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(
        argc, argv,
        [] {
            RegisterDesktopProgram();
            {
                // No online service reaches out: the installation is counted, news and updates are not due.
                TqxIniFile options(TAppInfo::OptionsFile(), TIniMode::tiomWriteThrough);
                options.WriteBool(QStringLiteral("General"), QStringLiteral("6"), true);
                options.WriteBool(QStringLiteral("General"), QStringLiteral("CheckForUpdatesAtStartup"), false);
                options.WriteInteger(QStringLiteral("General"), QStringLiteral("CheckForNewsNextDate"), 200000);
            }
            TOptions::Sole().SetShowTipsAtStartup(false);
        },
        [] { FinalizeDesktopProgram(); });
}
