#include "ServerDBBackup.h"

#include "qxDBUtils.h"
#include "qxException.h"
#include "qxFileUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace TServerDBBackup {
namespace {

QString& Gbak()
{
    static QString program = QStringLiteral("/usr/bin/gbak");
    return program;
}

// A large file takes its time; a server that stops answering does not hold the window for ever.
constexpr int GbakDeadlineMs = 30 * 60 * 1000;

void RunGbak(const QStringList& AArguments, const QString& AUser, const QString& APassword)
{
    QProcess gbak;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), AUser);
    env.insert(QStringLiteral("ISC_PASSWORD"), APassword);
    gbak.setProcessEnvironment(env);
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(Gbak(), AArguments);
    const bool finished = gbak.waitForStarted() && gbak.waitForFinished(GbakDeadlineMs);
    if (!finished)
        gbak.kill();
    const QString output = QString::fromLocal8Bit(gbak.readAll()).trimmed();
    if (!finished || gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0)
        throw EInOutError(QStringLiteral("%1 %2: %3")
                              .arg(Gbak(), AArguments.value(0), output.isEmpty() ? gbak.errorString() : output));
}

}  // namespace

QString GbakProgram() { return Gbak(); }
void SetGbakProgram(const QString& AProgram) { Gbak() = AProgram; }

void CopyDatabase(const QString& AServer, const QString& ADBFile, const QString& ATarget, const QString& AUser,
                  const QString& APassword)
{
    // The server's read-out lies in a folder of this user's alone while it lasts.
    QTemporaryDir scratch(QDir(TFileUtils::GetTempPath()).filePath(QStringLiteral("gbak-XXXXXX")));
    if (!scratch.isValid())
        throw EInOutError(QStringLiteral("Cannot make a temporary folder"));
    const QString backup = scratch.filePath(QStringLiteral("backup.fbk"));
    QFile::remove(ATarget);
    try {
        RunGbak({QStringLiteral("-b"), QStringLiteral("-g"), TDBUtils::GenerateDataSource(AServer, ADBFile), backup},
                AUser, APassword);
        // Built by this process's own engine: the copy belongs to this user, wherever the server keeps its files,
        // and is this user's alone whatever the umask.
        RunGbak({QStringLiteral("-c"), backup, ATarget}, AUser, APassword);
        if (!QFile::setPermissions(ATarget, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw EInOutError(QStringLiteral("Cannot make %1 private").arg(ATarget));
    } catch (...) {
        QFile::remove(ATarget);
        throw;
    }
}

}  // namespace TServerDBBackup
