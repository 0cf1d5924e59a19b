#include "FirebirdServer.h"

#include "TestSupport.h"
#include "qxFbClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>

namespace TestSupport {

namespace {

// Debian's Firebird 3: the engine's folder and the security database the private server starts from.
const char* const FirebirdRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char* const SecurityDatabase = "/var/lib/firebird/3.0/system/security3.fdb";
const char* const ServerProgram = "/usr/sbin/firebird";
const char* const IsqlProgram = "/usr/bin/isql-fb";

int FreeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool PortAnswers(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(200);
}

}  // namespace

QString CreateEmbeddedDatabase(const QString& dir, const QString& fileName)
{
    const QString path = QDir(dir).filePath(fileName);
    TFbDatabase::CreateDatabase(path, EmbeddedUser, QString());
    return path;
}

TFirebirdServer::TFirebirdServer() = default;

TFirebirdServer::~TFirebirdServer()
{
    Stop();
    if (!FFolder.isEmpty())
        QDir(FFolder).removeRecursively();
}

TFirebirdServer* TFirebirdServer::Shared(QString* error)
{
    static TFirebirdServer* server = nullptr;
    static QString failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto* s = new TFirebirdServer();
        if (s->Start(&failure)) {
            server = s;
            // Stopped when the tests end, while the application object still lives.
            struct TStopServer : ::testing::Environment {
                void TearDown() override
                {
                    delete server;
                    server = nullptr;
                }
            };
            ::testing::AddGlobalTestEnvironment(new TStopServer);
        } else {
            delete s;
        }
    }
    if (error)
        *error = failure;
    return server;
}

TFirebirdServer& Server()
{
    QString error;
    TFirebirdServer* server = TFirebirdServer::Shared(&error);
    if (!server)
        throw std::runtime_error(("the test server did not start: " + error).toStdString());
    return *server;
}

QString TFirebirdServer::Host() const { return QStringLiteral("127.0.0.1/%1").arg(FPort); }

QString TFirebirdServer::DataFolder() const { return QDir(FFolder).filePath(QStringLiteral("data")); }

bool TFirebirdServer::Running() const { return FProcess && FProcess->state() == QProcess::Running; }

QProcessEnvironment TFirebirdServer::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), FFolder);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QDir(FFolder).filePath(QStringLiteral("lock")));
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    return env;
}

bool TFirebirdServer::Prepare(QString* error)
{
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        if (!FFolder.isEmpty())
            QDir(FFolder).removeRecursively();
        FFolder.clear();
        return false;
    };
    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/tarvin-fbserver-XXXXXX"));
    if (!temp.isValid())
        return failed(QStringLiteral("cannot make a temporary folder"));
    temp.setAutoRemove(false);
    FFolder = temp.path();
    QDir folder(FFolder);
    folder.mkpath(QStringLiteral("data"));
    folder.mkpath(QStringLiteral("lock"));
    for (const char* name : {"UDF", "intl", "lib", "plugins", "firebird.msg", "plugins.conf"})
        if (!QFile::link(QDir(QLatin1String(FirebirdRoot)).filePath(QLatin1String(name)),
                         folder.filePath(QLatin1String(name))))
            return failed(QStringLiteral("cannot link %1 into %2").arg(QLatin1String(name), FFolder));
    const QString security = folder.filePath(QStringLiteral("security3.fdb"));
    if (!QFile::copy(QLatin1String(SecurityDatabase), security))
        return failed(QStringLiteral("cannot copy %1").arg(QLatin1String(SecurityDatabase)));
    QFile::setPermissions(security, QFile::ReadOwner | QFile::WriteOwner);

    FPort = FreeLoopbackPort();
    if (FPort == 0)
        return failed(QStringLiteral("no free loopback port"));
    QFile conf(folder.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Text))
        return failed(QStringLiteral("cannot write firebird.conf"));
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n")
                   .arg(FPort)
                   .arg(security)
                   .toUtf8());
    conf.close();

    // A fresh password for this run; the embedded engine with this folder as its root writes it into the copy.
    FAdminPassword = QStringLiteral("t%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    const QProcessEnvironment env = Environment();
    {
        QProcess isql;
        isql.setProcessEnvironment(env);
        isql.start(QLatin1String(IsqlProgram),
                   {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"), AdminUser(), security});
        if (!isql.waitForStarted(EventDeadlineMs))
            return failed(QStringLiteral("cannot start isql-fb"));
        isql.write(
            QStringLiteral("CREATE OR ALTER USER SYSDBA PASSWORD '%1';\nCOMMIT;\n").arg(FAdminPassword).toUtf8());
        isql.closeWriteChannel();
        if (!isql.waitForFinished(EventDeadlineMs) || isql.exitCode() != 0)
            return failed(QStringLiteral("setting the administrator password failed: %1")
                              .arg(QString::fromUtf8(isql.readAllStandardError())));
    }

    return true;
}

bool TFirebirdServer::Start(QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        Stop();
        return false;
    };
    if (Running())
        return true;
    for (const char* program : {ServerProgram, IsqlProgram})
        if (!QFile::exists(QLatin1String(program)))
            return fail(QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(QLatin1String(program)));

    // A stopped server starts again from the same folder, on the same port, with the same databases.
    if (FFolder.isEmpty() && !Prepare(error))
        return fail(error ? *error : QString());
    QProcessEnvironment env = Environment();
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessEnvironment(env);
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    FProcess->start(QLatin1String(ServerProgram), {});
    if (!FProcess->waitForStarted(EventDeadlineMs))
        return fail(QStringLiteral("cannot start %1").arg(QLatin1String(ServerProgram)));
    QElapsedTimer timer;
    timer.start();
    while (!PortAnswers(FPort)) {
        if (FProcess->state() != QProcess::Running)
            return fail(QStringLiteral("the server ended: %1").arg(QString::fromUtf8(FProcess->readAll())));
        if (timer.elapsed() > EventDeadlineMs)
            return fail(QStringLiteral("the server does not answer on port %1").arg(FPort));
        QThread::msleep(50);
    }
    return true;
}

void TFirebirdServer::Stop()
{
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        // SIGTERM shuts the engine down (databases closed, lock files gone) and then closes the listening port; the
        // process itself leaves only when its last client connection closes or its 60-second poll ends, so a test's
        // attachment or event connection that outlives the stop would hold it that long. Once the port refuses,
        // nothing of the engine is left, and the process is ended. On a busy machine the server's signal thread
        // sometimes ends as soon as it starts; such a server never shuts down on a signal and goes on taking
        // connections, so after a second it is ended as well. Its databases lose nothing: pages are written through.
        FProcess->terminate();
        QElapsedTimer timer;
        timer.start();
        while (!FProcess->waitForFinished(20)) {
            if (!PortAnswers(FPort) || timer.elapsed() > 1000) {
                FProcess->kill();
                FProcess->waitForFinished(5000);
                break;
            }
        }
    }
    FProcess.reset();
}

void TFirebirdServer::Kill()
{
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->kill();
        FProcess->waitForFinished(EventDeadlineMs);
    }
    FProcess.reset();
}

QString TFirebirdServer::CreateDatabase(const QString& fileName)
{
    const QString dataSource = Host() + QLatin1Char(':') + QDir(DataFolder()).filePath(fileName);
    TFbDatabase::CreateDatabase(dataSource, AdminUser(), FAdminPassword);
    return dataSource;
}

}  // namespace TestSupport
