#pragma once
// Real Firebird for tests: database files made with the embedded engine, and a private Firebird 3 server on a free
// loopback port with its own configuration and security database (no system service).

#include <QString>
#include <memory>

#include <QProcessEnvironment>

class QProcess;

namespace TestSupport {

// The user and password of every database the tests create with the embedded engine (which checks no password).
inline const QString EmbeddedUser = QStringLiteral("SYSDBA");

// Creates an empty database file `fileName` in `dir` through the embedded engine; answers its path.
QString CreateEmbeddedDatabase(const QString& dir, const QString& fileName = QStringLiteral("test.fdb"));

// A Firebird 3 server started from a temporary folder: links to the installed engine's folders, a copy of the
// security database with SYSDBA's password set, and a firebird.conf naming a free port on 127.0.0.1. Stopped by its
// process id when the object dies.
class TFirebirdServer {
public:
    TFirebirdServer();
    ~TFirebirdServer();
    TFirebirdServer(const TFirebirdServer&) = delete;
    TFirebirdServer& operator=(const TFirebirdServer&) = delete;

    // One server per test program, started on first use; null (with the reason in `error`) when it cannot start.
    static TFirebirdServer* Shared(QString* error = nullptr);

    // Starts the server; after Stop it starts again on the same folder and port.
    bool Start(QString* error);
    // Ends the server process by its id; its folder and databases stay for the next Start.
    void Stop();
    // Ends the server process at once (SIGKILL), as a crash does: it waits for no open transaction to end.
    void Kill();
    bool Running() const;

    int Port() const { return FPort; }
    // "127.0.0.1/<port>", the server part of a data source.
    QString Host() const;
    static QString AdminUser() { return QStringLiteral("SYSDBA"); }
    const QString& AdminPassword() const { return FAdminPassword; }
    // The folder where the server keeps the tests' database files.
    QString DataFolder() const;
    // Creates a database file on the server (as SYSDBA); answers its data source "127.0.0.1/<port>:<path>".
    QString CreateDatabase(const QString& fileName);

private:
    bool Prepare(QString* error);
    QProcessEnvironment Environment() const;

    QString FFolder;
    QString FAdminPassword;
    int FPort = 0;
    std::unique_ptr<QProcess> FProcess;
};

// The shared server; throws (failing the test that asked) when it cannot start.
TFirebirdServer& Server();

}  // namespace TestSupport
