#include "TarvinCalendarProgram.h"

#include "AppInfo.h"
#include "AppParamInfo.h"
#include "DesktopLog.h"
#include "DesktopStickyNoteForm.h"
#include "ExchangeRegistration.h"
#include "ImagesForm.h"
#include "KdUtils.h"
#include "MainForm.h"
#include "Options.h"
#include "RVStyleForm.h"
#include "ReminderForm.h"
#include "qxDataSchema.h"
#include "qxDxSkins.h"
#include "qxForms.h"
#include "qxImagesForm.h"
#include "qxMultiLang.h"
#include "qxShellUtils.h"
#include "qxUniqueAppInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <memory>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// SIGTERM is blocked in every thread from the start (BlockTermSignal) and read from a signal descriptor on the
// main thread, so neither the default action nor a handler the database engine installs for itself takes it.
class TTermWatcher {
public:
    explicit TTermWatcher(std::function<void()> AOnTerm)
    {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        FDescriptor = ::signalfd(-1, &term, SFD_NONBLOCK | SFD_CLOEXEC);
        if (FDescriptor < 0) {
            qCWarning(lcDesktop) << "No signal descriptor for SIGTERM: the signal is not heard";
            return;
        }
        FNotifier = std::make_unique<QSocketNotifier>(FDescriptor, QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this, AOnTerm] {
            signalfd_siginfo info{};
            while (::read(FDescriptor, &info, sizeof info) == ssize_t(sizeof info)) {
            }
            Application::Guarded(AOnTerm);
        });
    }
    ~TTermWatcher()
    {
        FNotifier.reset();
        if (FDescriptor >= 0)
            ::close(FDescriptor);
    }
    TTermWatcher(const TTermWatcher&) = delete;
    TTermWatcher& operator=(const TTermWatcher&) = delete;

private:
    int FDescriptor = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

// The main window while the message loop may run. The windowing system can end the process with exit() (the
// display's connection broke): the open file is then closed from exit's handlers, enciphered and backed up as at
// the end of a session. Only the file: the windows cannot be taken down without their display.
TMainForm*& RunningMainForm()
{
    static TMainForm* form = nullptr;
    return form;
}

void CloseFileAtExit();

// Exit's handlers run in the reverse order of their registration, and the database engine registers its own end
// when it first opens a file: ours is registered after that, so that it runs while the engine still works.
class TCloseAtExitRegistrar : public IKdDBFileObserver {
public:
    TCloseAtExitRegistrar() { TKdDBFileBase::RegisterObserver(this); }
    ~TCloseAtExitRegistrar() override { TKdDBFileBase::UnregisterObserver(this); }
    TCloseAtExitRegistrar(const TCloseAtExitRegistrar&) = delete;
    TCloseAtExitRegistrar& operator=(const TCloseAtExitRegistrar&) = delete;
    void DBFileOpened(TKdDBFileBase*) override
    {
        static const bool registered = std::atexit(CloseFileAtExit) == 0;
        if (!registered)
            qCWarning(lcDesktop) << "No close at exit: a lost display leaves the open file as it is";
    }
    void DBFileClosing(TKdDBFileBase*) override {}
};

void CloseFileAtExit()
{
    TMainForm* form = RunningMainForm();
    if (!form || form->Finalized())
        return;
    RunningMainForm() = nullptr;
    qCWarning(lcDesktop) << "The program ends without its message loop: the data file is closed now";
    try {
        TKdDBFileBase* file = TKdDBFileBase::Sole(false);
        if (file && file->Active())
            file->Close({}, true, true);
    } catch (...) {
        qCWarning(lcDesktop) << "Closing the data file at exit failed:" << ExceptionMessage(std::current_exception());
    }
}

}  // namespace

namespace TTarvinCalendarProgram {

TVersionResource VersionResource()
{
    return TqxVersionInfo::ProjectResource(QStringLiteral("TarvinCalendar"), QStringLiteral("TarvinCalendar"));
}

int Run(const QStringList& AArguments)
{
    TAppParamInfo::SetArguments(AArguments);
    TOptions& options = TOptions::Sole();
    if (!options.AllowMultipleInstances() && TUniqueAppInstance::Existed(TMainForm::UniqueAppStr(), false, false))
        return 0;
    TqxMultiLang::Sole().Localize();
    CountOnlineServicesRun();
    // Desktop notes appear once a data file opens.
    TDesktopStickyNoteManager::Sole();
    TQxDxSkins::InitializeSkins();
    TqxDataSchema::Sole();
    TKdUtils::InitRuntimeSettings();
    TKdUtils::UpdateAppTitle();
    if (options.NetworkVersion()) {
        // Started beside the program when it is there; never stopped from here.
        const QString serverManager = TAppInfo::ExePath() + QStringLiteral("TarvinOrganizerServer");
        if (QFileInfo(serverManager).isFile())
            TShellUtils::OpenFile(serverManager, QString(), 0);
    }
    const bool showMainForm = !(TAppParamInfo::RequireMinimizeOnStartup() && options.MinimizeToSystemTray());
    QApplication::setQuitOnLastWindowClosed(false);

    auto mainForm = std::make_unique<TMainForm>(showMainForm);
    Application::SetMainForm(mainForm.get());
    const auto noMainForm = qScopeGuard([] { Application::SetMainForm(nullptr); });
    TqxImagesForm::Sole();
    TImagesForm::Sole();
    TRVStyleForm::Sole();
    std::unique_ptr<QWidget> reminders(new TReminderForm(mainForm.get()));
    mainForm->SetReminderForm(reminders.get());

    TMainForm& form = *mainForm;
    const TCloseAtExitRegistrar closeAtExit;
    RunningMainForm() = &form;
    const auto notRunning = qScopeGuard([] { RunningMainForm() = nullptr; });
    QObject::connect(&form, &TMainForm::Closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // SIGTERM: nobody may be there to answer a question, so none is asked. Every event loop ends, the modal ones
    // too, and a dialog that opens from now on returns at once; the shut-down below runs as at the end of a
    // session (an editor's unsaved changes go as at its "No").
    bool terminated = false;
    // exit(), not quit(): the window system's quit first sends every window a close event and gives up when one
    // refuses (the main window that closes to the tray, an editor kept for its next use).
    const TTermWatcher term([&terminated] {
        terminated = true;
        QCoreApplication::exit(0);
    });
    // The session manager asks first; only a session that really ends quits the application, and then the
    // shut-down knows it is the session's end. A cancelled log-off changes nothing.
    bool sessionMayEnd = false;
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &form,
                     [&form, &sessionMayEnd](QSessionManager& AManager) {
                         Application::Guarded([&] {
                             sessionMayEnd = form.QueryEndSession();
                             if (!sessionMayEnd)
                                 AManager.cancel();
                         });
                     });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &form, [&form, &sessionMayEnd] {
        if (sessionMayEnd)
            Application::Guarded([&form] { form.ShutDown(true, true); });
    });

    int result = 0;
    if (showMainForm) {
        form.show();
        result = QApplication::exec();
    } else {
        form.OpenLastFile();
        // A SIGTERM meanwhile ended the start-up chooser's loop; the main loop would forget it.
        if (!form.Finalized() && !terminated)
            result = QApplication::exec();
    }
    const bool shutDown = form.ShutDown(terminated, true);
    reminders.reset();
    mainForm.reset();
    return shutDown ? result : 1;
}

}  // namespace TTarvinCalendarProgram

void TTarvinCalendarProgram::BlockTermSignal()
{
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &term, nullptr);
}
