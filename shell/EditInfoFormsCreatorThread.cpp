/*
 * Makes editors ahead of need from a background thread. Execute waits for the main thread to come
 * to rest, then hands it one CreateForm call after another through Synchronize, with a pause after
 * each. A stop request is looked for on both sides of the hand-over, because it can arrive while a
 * call waits for its turn on the main thread.
 */
#include "EditInfoFormsCreatorThread.h"

#include "EditInfoBaseForm.h"
#include "MainFormLifeCycle.h"
#include "ShellLog.h"
#include "qxException.h"
#include "qxForms.h"

#include <QCoreApplication>

namespace {

constexpr std::uint32_t IdleWait = 5000;
constexpr std::uint32_t IdleStep = 20;

}  // namespace

// Ended here rather than left to the base class, whose destructor runs when the overriding Execute
// is already gone.
TEditInfoFormsCreatorThread::~TEditInfoFormsCreatorThread() { EndThread(); }

std::unique_ptr<TEditInfoFormsCreatorThread> TEditInfoFormsCreatorThread::StartNew()
{
    auto thread = std::make_unique<TEditInfoFormsCreatorThread>();
    thread->Start();
    // QThread accepts a priority only while it is running, so this must follow Start.
    thread->setPriority(QThread::LowestPriority);
    return thread;
}

void TEditInfoFormsCreatorThread::WaitForIdle()
{
    // The main thread runs queued work once the events before it are done: then its user interface is idle.
    // The flag outlives the thread: a thread freed meanwhile leaves the queued call harmless.
    const auto idle = std::make_shared<std::atomic<bool>>(false);
    TqxThread::Queue([idle] { *idle = true; });
    // At most 5000 / 20 = 250 sleeps; running out of them is no failure, and Execute goes on to
    // make the editors.
    for (std::uint32_t waited = 0; waited < IdleWait && !*idle; waited += IdleStep)
        if (!SleepUnlessTerminated(IdleStep))
            return;
}

void TEditInfoFormsCreatorThread::Execute()
{
    WaitForIdle();
    for (const char* infoClassName : {"TEvent", "TTask"}) {
        if (Terminated())
            return;
        const QString name = QString::fromLatin1(infoClassName);
        Synchronize([this, name] { CreateForm(name); });
        if (!SleepUnlessTerminated(100))
            return;
    }
}

void TEditInfoFormsCreatorThread::CreateForm(const QString& AInfoClassName)
{
    if (Terminated() || !QCoreApplication::instance() || QCoreApplication::closingDown())
        return;
    QWidget* mainForm = Application::MainForm();
    if (const auto* shell = dynamic_cast<const IMainFormLifeCycle*>(mainForm);
        !mainForm || (shell && shell->Finalized()))
        return;
    TEditInfoFormClass formClass = TEditInfoBaseForm::GetEditInfoFormClass(AInfoClassName);
    if (!formClass)
        return;
    try {
        TEditInfoBaseForm* form = TEditInfoBaseForm::CreateForNew(formClass, mainForm, {}, TqxUtils::InvalidID);
        form->FreeInfoObject();
    } catch (...) {
        // A failure is only logged, so the other record class still gets its turn.
        qCWarning(lcShell) << "The hidden editor of" << AInfoClassName
                           << "was not prepared:" << ExceptionMessage(std::current_exception());
    }
}
