#include "FirebirdServerSetup.h"

#include "KdRSStore.h"
#include "ServerLog.h"
#include "qxException.h"
#include "qxNetworkUtils.h"
#include "qxServiceUtils.h"
#include "qxTarvinSoftwareOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int FirstPort = 3050;

QStringList& Folders()
{
    static QStringList folders{QStringLiteral("/etc/firebird/3.0/")};
    return folders;
}

std::function<bool(int)>& PortInUseTest()
{
    static std::function<bool(int)> test;
    return test;
}

bool PortInUse(int APort)
{
    const auto& test = PortInUseTest();
    return test ? test(APort) : TNetworkUtils::PortInUse(APort);
}

// Comments out every line that begins with AKey (in any case); AText begins with a line feed.
void CommentOut(QString& AText, const QString& AKey)
{
    const QRegularExpression key(QStringLiteral("\n(") + QRegularExpression::escape(AKey) + ')',
                                 QRegularExpression::CaseInsensitiveOption);
    AText.replace(key, QStringLiteral("\n#\\1"));
}

// The file's bytes, one character each: every byte is kept whatever the file's encoding, and the keys are ASCII.
QString ReadConfig(const QString& AFile)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot read the file \"%1\". %2").arg(AFile, file.errorString()));
    return QString::fromLatin1(file.readAll());
}

// Writes beside the file and renames over it, with the old file's owner and mode, so a failure leaves it whole.
void ReplaceConfig(const QString& AFile, const QString& AText)
{
    const QFileInfo info(AFile);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : AFile;
    struct stat old {};
    const bool known = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Cannot write the file \"%1\". %2").arg(target, file.errorString()));
    if (known) {
        if (::fchown(file.handle(), old.st_uid, old.st_gid) != 0) {
            // Only the owner's own copy then: a user who may write the file keeps it as theirs.
        }
        ::fchmod(file.handle(), old.st_mode & 07777);
    }
    const QByteArray bytes = AText.toLatin1();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write the file \"%1\". %2").arg(target, file.errorString()));
}

// Starts the server's services when it goes out of scope, however the work ended.
struct TServicesRestart {
    ~TServicesRestart()
    {
        for (const QString& service : {TFirebirdServerSetup::GuardianService(), TFirebirdServerSetup::ServerService()})
            if (!TServiceUtils::StartService(service))
                qCWarning(lcServer) << "The database server's service" << service << "did not start again";
    }
};

}  // namespace

namespace TFirebirdServerSetup {

QString GuardianService() { return QStringLiteral("FirebirdGuardianDefaultInstance"); }
QString ServerService() { return QStringLiteral("FirebirdServerDefaultInstance"); }

QStringList StandardFolders() { return Folders(); }
void SetStandardFolders(const QStringList& AFolders) { Folders() = AFolders; }

void SetPortInUseTest(std::function<bool(int APort)> ATest) { PortInUseTest() = std::move(ATest); }

int FindFreePortPair()
{
    for (int p = FirstPort; p + 1 <= 65535; p += 2)
        if (!PortInUse(p) && !PortInUse(p + 1))
            return p;
    return 0;
}

QString SetPortsInConfig(const QString& AText, int APort)
{
    const bool crlf = AText.contains(QStringLiteral("\r\n"));
    // One line feed before every line, the first included, and one after the last.
    QString text = '\n' + QString(AText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    if (!text.endsWith('\n'))
        text += '\n';

    CommentOut(text, QStringLiteral("RemoteServiceName"));
    bool appended = false;
    for (const auto& [key, port] : {std::pair{QStringLiteral("RemoteServicePort"), APort},
                                    std::pair{QStringLiteral("RemoteAuxPort"), APort + 1}}) {
        const QString setting = key + QStringLiteral(" = ") + QString::number(port);
        if (text.contains('\n' + setting + '\n', Qt::CaseInsensitive))
            continue;
        CommentOut(text, key);
        text += '\n' + setting;
        appended = true;
    }
    if (appended)
        text += '\n';

    text.remove(0, 1);
    if (!AText.endsWith('\n') && !AText.endsWith('\r') && !appended)
        text.chop(1);
    if (crlf)
        text.replace('\n', QStringLiteral("\r\n"));
    return text;
}

QString SetupFolder(const QString& APath)
{
    const QString conf = QDir(APath).filePath(QStringLiteral("firebird.conf"));
    if (!QFileInfo(conf).isFile())
        return {};
    const TKdRSStore& texts = TKdRSStore::Sole();
    int port = 0;
    try {
        TServicesRestart restart;
        TServiceUtils::StopService(GuardianService());
        TServiceUtils::StopService(ServerService());
        // The server is down now, so its own ports count as free.
        port = FindFreePortPair();
        if (port == 0) {
            qCWarning(lcServer) << "No free port pair for the database server;" << conf << "stays as it was";
            return texts.Fmt(QStringLiteral("FirebirdSetupNoFreePortsFmt"), {conf});
        }
        const QString text = ReadConfig(conf);
        const QString changed = SetPortsInConfig(text, port);
        if (changed != text)
            ReplaceConfig(conf, changed);
        TTwOptions::Sole().SetDBPort(port);
        TTwOptions::Sole().SetDBAuxPort(port + 1);
        return {};
    } catch (const std::exception& e) {
        // The file stays as it was (it belongs to root as installed): the user is told which lines to set.
        qCWarning(lcServer) << "Setting the database server's ports in" << conf << "failed:" << e.what();
        const QString lines =
            port == 0 ? QString()
                      : QStringLiteral("RemoteServicePort = %1\nRemoteAuxPort = %2").arg(port).arg(port + 1);
        return texts.Fmt(QStringLiteral("FirebirdSetupCannotWriteFmt"),
                         {conf, ExceptionMessage(std::current_exception()), lines});
    }
}

QString Execute(const QString& AFirebirdPath)
{
    if (!AFirebirdPath.isEmpty())
        return SetupFolder(AFirebirdPath);
    QStringList failures;
    for (const QString& folder : StandardFolders())
        if (const QString failure = SetupFolder(folder); !failure.isEmpty())
            failures << failure;
    return failures.join(QLatin1Char('\n'));
}

}  // namespace TFirebirdServerSetup
