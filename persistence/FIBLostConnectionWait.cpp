/*
 * Blocks the failed statement behind a retrying message form until the connection is back or the
 * user aborts. Run sends other threads to a single reconnect, and lets one wait show at a time
 * through the shared Waiting flag.
 */
#include "FIBLostConnectionWait.h"

#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxFIBDB.h"
#include "qxMessageForm.h"
#include "qxRSStore.h"

#include <QApplication>
#include <QScopeGuard>
#include <QThread>
#include <cstdlib>

namespace {

TFIBLostConnectionWait::TEndProgram& EndProgram()
{
    static TFIBLostConnectionWait::TEndProgram end;
    return end;
}

// Timers and slots keep running while the wait shows; a statement of theirs that meets the lost connection too
// must not open a second wait over the first.
bool& Waiting()
{
    static bool waiting = false;
    return waiting;
}

bool OnGuiThread()
{
    // The cast fails for a null instance and for an application without widgets, so the thread
    // test after it has an instance to ask.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

namespace TFIBLostConnectionWait {

void SetEndProgram(TEndProgram AEndProgram) { EndProgram() = std::move(AEndProgram); }

bool Run(TqxFIBConnection& AConnection)
{
    if (!OnGuiThread())
        return AConnection.Reconnect();
    if (Waiting())
        return false;
    Waiting() = true;
    // Clears the flag on each way out, exceptions included; left set, it would turn later waits
    // away.
    const auto done = qScopeGuard([] { Waiting() = false; });

    const TqxRSStore& texts = TqxRSStore::Sole();
    const int result =
        MessageFormDlg(TUIUtils::GetActualActiveForm(), texts.Get(QStringLiteral("TryingToReconnectToTheServerPrompt")),
                       TMsgDlgType::mtError, {TMsgDlgBtn::mbAbort}, -1, -1, nullptr, {}, {},
                       [&AConnection](TqxMessageForm*, bool& ARetry, int& AWaitSeconds) {
                           if (AConnection.Reconnect())
                               return;
                           ARetry = true;
                           AWaitSeconds = RetrySeconds;
                       });
    if (result == mrOk)
        return true;

    TMsgBoxUtils::ShowInfo(texts.Get(QStringLiteral("DBLostConnectErrMsg")));
    if (EndProgram())
        EndProgram()();
    else
        std::_Exit(0);
    // Reached only when an installed end function returns, since std::_Exit does not.
    return false;
}

}  // namespace TFIBLostConnectionWait
