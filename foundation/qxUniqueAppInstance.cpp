/*
 * Everything follows from the attempt to take the lock file in the constructor. The process that
 * gets it goes on to Listen, and the lines its socket receives end in Received. A process that
 * does not get it acts as a client in BroadcastFocusMessage, sending one number and leaving. Lock
 * and socket paths both come from PathFor, so two starts meet only when they pass the same text.
 * The restore hook and the process-wide guard live in function-local statics behind the static
 * methods.
 */
#include "qxUniqueAppInstance.h"

#include "qxForms.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

namespace {

// These numbers travel between processes, so changing one breaks the exchange with an instance
// that is already running.
constexpr int MessageToFront = 0;
constexpr int MessageQuit = 1;
// Applied to connecting and to writing separately, so a second start can wait up to about 4
// seconds in all.
constexpr int SendTimeoutMs = 2000;

TUniqueAppInstance::TRestoreMainFormHook& RestoreHook()
{
    // Built on the first call, so the hook can be installed whatever the order of static
    // initialisation.
    static TUniqueAppInstance::TRestoreMainFormHook hook;
    return hook;
}

std::unique_ptr<TUniqueAppInstance>& ProcessGuard()
{
    static std::unique_ptr<TUniqueAppInstance> guard;
    return guard;
}

// The per-session folder and a file name made of the identifying text (only its safe characters).
QString PathFor(const QString& AText, const char* ASuffix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QString name;
    // Texts that differ only in replaced characters share one name: "a b" and "a_b" both give
    // "a_b".
    for (QChar c : AText)
        name += (c.isLetterOrNumber() || c == '{' || c == '}' || c == '-') ? c : QChar('_');
    return folder + '/' + name + QLatin1String(ASuffix);
}

void ComeToFront()
{
    // An empty std::function throws when called, hence the test before the call. The hook runs
    // even without a QApplication; the window work below needs one.
    const auto& hook = RestoreHook();
    const bool restored = hook && hook();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QWidget* front = QApplication::activeWindow();
    // Hidden windows are passed over, so only the hook can bring those back. The first visible
    // window stands in when none is active.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (!restored && w->isMinimized())
            w->showNormal();
        if (!front)
            front = w;
    }
    if (front) {
        front->raise();
        front->activateWindow();
    }
}

}  // namespace

TUniqueAppInstance::TUniqueAppInstance(const QString& AUniqueAppStr, bool& AExisted, bool ACheckOnly, bool AQuitApp)
    : FUniqueAppStr(AUniqueAppStr)
{
    auto lock = std::make_unique<QLockFile>(PathFor(AUniqueAppStr, ".lock"));
    lock->setStaleLockTime(0);  // held for the program's life; only a dead holder makes it stale
    // tryLock(0) does not wait. Only LockFailedError means another holder; on other errors, such
    // as a folder without write permission, AExisted stays false and the program starts without a
    // lock.
    AExisted = !lock->tryLock(0) && lock->error() == QLockFile::LockFailedError;
    if (AExisted) {
        if (!ACheckOnly)
            BroadcastFocusMessage(AQuitApp);
        return;
    }
    FMutex = std::move(lock);
    Listen();
}

TUniqueAppInstance::~TUniqueAppInstance()
{
    // This runs before the members are destroyed, so the socket closes while the lock is still
    // held and cannot clash with the one a successor opens.
    if (FServer)
        FServer->close();
}

void TUniqueAppInstance::Listen()
{
    // Without the lock, removeServer below could take away the socket of a running instance.
    if (!QCoreApplication::instance() || !FMutex->isLocked())
        return;
    const QString name = PathFor(FUniqueAppStr, ".socket");
    QLocalServer::removeServer(name);  // left behind by a holder that died; we hold the lock now
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    // On failure the lock is kept: later starts still see this instance, but cannot reach it.
    if (!FServer->listen(name)) {
        FServer.reset();
        return;
    }
    QObject::connect(FServer.get(), &QLocalServer::newConnection, FServer.get(), [server = FServer.get()] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                // Waits until a whole line or 16 bytes have arrived, which bounds what a client
                // without a newline can make it hold back. "1\n" is complete at once and reads as
                // 1; text that is no number counts as come to the front.
                if (!socket->canReadLine() && socket->bytesAvailable() < 16)
                    return;
                const QByteArray line = socket->readLine(16).trimmed();
                socket->disconnectFromServer();
                bool ok = false;
                const int message = line.toInt(&ok);
                Application::Guarded([&] { Received(ok ? message : MessageToFront); });
            });
        }
    });
}

void TUniqueAppInstance::Received(int AMessage)
{
    // Exit, not quit: Qt's quit first asks every window to close, and a window that hides in the notification
    // area refuses, so the program would keep running.
    if (AMessage == MessageQuit)
        QCoreApplication::exit(0);
    else
        ComeToFront();
}

void TUniqueAppInstance::BroadcastFocusMessage(bool AQuitApp)
{
    QLocalSocket socket;
    socket.connectToServer(PathFor(FUniqueAppStr, ".socket"));
    // With nobody listening the message is dropped silently; the caller still knows from AExisted
    // that the lock is held.
    if (!socket.waitForConnected(SendTimeoutMs))
        return;
    socket.write(QByteArray::number(AQuitApp ? MessageQuit : MessageToFront) + '\n');
    // No event loop is needed here: the blocking wait pushes the bytes out before the local socket
    // object is destroyed.
    socket.waitForBytesWritten(SendTimeoutMs);
    socket.disconnectFromServer();
}

bool TUniqueAppInstance::Existed(const QString& AUniqueAppStr, bool ACheckOnly, bool AQuitApp)
{
    bool existed = false;
    auto& guard = ProcessGuard();
    // Releases the lock of an earlier call first; otherwise a repeated call with the same text
    // would find this process's own lock and report another instance.
    guard.reset();
    guard = std::make_unique<TUniqueAppInstance>(AUniqueAppStr, existed, ACheckOnly, AQuitApp);
    // Gone with the application object, before the event machinery it listens with.
    if (QCoreApplication::instance())
        qAddPostRoutine([] { ProcessGuard().reset(); });
    return existed;
}

void TUniqueAppInstance::SetRestoreMainFormHook(TRestoreMainFormHook AHook) { RestoreHook() = std::move(AHook); }

const TUniqueAppInstance::TRestoreMainFormHook& TUniqueAppInstance::InstalledRestoreMainFormHook()
{
    return RestoreHook();
}
