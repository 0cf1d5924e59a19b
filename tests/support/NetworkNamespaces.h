#pragma once
// Network namespaces that a test makes and deletes itself, so that broadcasts and connections between processes
// never touch the machine's own interfaces: one namespace per host, each with one address on a veth pair whose
// other end sits on a bridge in a switch namespace of its own. Only root can make them; elsewhere Start says to
// skip. The destructor ends the processes left inside and deletes every namespace, however the test ended;
// namespaces left by a test process that died are deleted by the next one that uses the same prefix.

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace TestSupport {

struct TCommandResult {
    bool Ok = false;
    QString Output;  // standard output and error
};
// Runs a command to its end, a minute at most; Ok when it exited with 0.
TCommandResult RunCommand(const QString& AProgram, const QStringList& AArguments);

struct TProcessEnd {
    QString Output;     // standard output and error
    int ExitCode = -1;  // -1: killed, crashed or never ended
};
// Waits until every process has ended by itself, ATimeoutMs at most, reading their output all the while (a
// peer whose pipe fills up would stall), then kills what is left.
QList<TProcessEnd> FinishAll(const QList<QProcess*>& AProcesses, int ATimeoutMs);
// Reads the process's output until a line holds AText (true), the process ends or ATimeoutMs pass.
bool WaitForOutput(QProcess& AProcess, const QString& AText, QString& AOutput, int ATimeoutMs);

class TNetworkNamespaces {
public:
    struct THost {
        QString Name;     // short, e.g. "a"
        QString Address;  // with its prefix length, e.g. "192.168.79.1/24" (private addresses only)
    };
    struct TStart {
        bool Skip = false;  // the machine cannot make network namespaces
        QString Why;        // empty: the network stands
    };

    // APrefix names this test's namespaces ("tvlan-"); it must be the prefix of no other test.
    explicit TNetworkNamespaces(const QString& APrefix);
    ~TNetworkNamespaces();
    TNetworkNamespaces(const TNetworkNamespaces&) = delete;
    TNetworkNamespaces& operator=(const TNetworkNamespaces&) = delete;

    TStart Start(const QList<THost>& AHosts);
    // The namespace of a host.
    QString Namespace(const QString& AHost) const;
    // A process started in the host's namespace ("ip netns exec"); it dies with the test process.
    std::unique_ptr<QProcess> StartIn(const QString& AHost, const QString& AProgram, const QStringList& AArguments,
                                      const QProcessEnvironment& AEnvironment) const;
    // This test program in the host's namespace, running only the disabled test ATest ("Suite.DISABLED_Name"):
    // a peer of the test that starts it, told its part through AVariables (added to this process's environment).
    std::unique_ptr<QProcess> StartPeerTest(const QString& AHost, const QString& ATest,
                                            const QMap<QString, QString>& AVariables) const;

private:
    void DeleteStale() const;

    QString FPrefix;
    QString FTag;  // the prefix and this process's id
    QStringList FMade;
};

}  // namespace TestSupport
