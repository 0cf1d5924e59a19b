/*
 * Runs the server manager as a child process to set up the local database server, blocking the
 * caller meanwhile. The program path comes from a setting that falls back to the default whenever
 * it is empty. What the process printed reaches the user only through the failure path of Run().
 */
#include "LocalServerSetup.h"

#include "AppInfo.h"
#include "DataFileLog.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"

#include <QFileInfo>
#include <QProcess>

namespace TLocalServerSetup {
namespace {

QString& Program()
{
    static QString program;
    return program;
}

constexpr int SetupDeadlineMs = 60000;

}  // namespace

QString ServerManagerProgram()
{
    return Program().isEmpty() ? TAppInfo::ExePath() + QStringLiteral("TarvinOrganizerServer") : Program();
}

void SetServerManagerProgram(const QString& AProgram) { Program() = AProgram; }

bool Run()
{
    const QString program = ServerManagerProgram();
    if (!QFileInfo(program).isExecutable())
        return false;
    QProcess setup;
    // Error output joins standard output, so the report read below holds both.
    setup.setProcessChannelMode(QProcess::MergedChannels);
    {
        // The block ends the busy cursor before a message box can appear.
        TUIUtils::TBusyCursor busy;
        setup.start(program, {QStringLiteral("/firebirdsetup")});
        if (!setup.waitForFinished(SetupDeadlineMs))
            setup.kill();
    }
    if (setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0)
        return true;
    const QString report = QString::fromLocal8Bit(setup.readAll()).trimmed();
    qCWarning(lcDataFile) << "The database server's set-up failed:" << report << setup.errorString();
    // Without any output no box is shown, and only the log tells of the failure.
    if (!report.isEmpty())
        TMsgBoxUtils::ShowWarning(report);
    return false;
}

}  // namespace TLocalServerSetup
