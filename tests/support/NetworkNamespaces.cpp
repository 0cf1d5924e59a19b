/*
 * Builds a small switched network out of Linux namespaces by running the ip command, and starts
 * and collects the processes that talk over it. Start clears leftovers, makes one namespace for
 * the bridge and one per host, wires them and waits for the links; StartIn and StartPeerTest then
 * run programs inside. FinishAll and WaitForOutput follow those processes through the Qt event
 * loop. FMade records each namespace as soon as it exists, and the destructor works from that
 * list, so a Start that fails halfway is undone too.
 */
#include "NetworkNamespaces.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// Runs "ip AArguments" until its output holds AText, a minute at most; whether it came.
bool WaitForIp(const QStringList& AArguments, const QString& AText)
{
    // The command runs at least once, and the clock is read only between runs.
    QElapsedTimer clock;
    clock.start();
    do {
        if (RunCommand(QStringLiteral("ip"), AArguments).Output.contains(AText))
            return true;
        ::usleep(50000);
    } while (clock.elapsed() < 60000);
    return false;
}

// Processes are killed before the name is removed, because the kernel keeps a namespace alive
// while a process is still in it. The output may also hold an error message: toInt turns such a
// line into 0, and kill(0) would hit the test's own process group, hence the id > 1 test.
void DeleteNamespace(const QString& AName)
{
    const QString pids = RunCommand(QStringLiteral("ip"), {"netns", "pids", AName}).Output;
    for (const QString& pid : pids.split('\n', Qt::SkipEmptyParts))
        if (const pid_t id = pid.trimmed().toInt(); id > 1)
            ::kill(id, SIGKILL);
    RunCommand(QStringLiteral("ip"), {"netns", "del", AName});
}

}  // namespace

TCommandResult RunCommand(const QString& AProgram, const QStringList& AArguments)
{
    QProcess process;
    // Merged, so that the error text of a failed command reaches Output, from which Start builds
    // its Why.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(AProgram, AArguments);
    const bool ended = process.waitForStarted(60000) && process.waitForFinished(60000);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    return {ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromLocal8Bit(process.readAll())};
}

QList<TProcessEnd> FinishAll(const QList<QProcess*>& AProcesses, int ATimeoutMs)
{
    QList<TProcessEnd> ends;
    QList<QByteArray> outputs(AProcesses.size());
    const auto read = [&] {
        for (int i = 0; i < AProcesses.size(); ++i)
            outputs[i] += AProcesses[i]->readAllStandardOutput() + AProcesses[i]->readAllStandardError();
    };
    // Each poll drains the pipes before looking at the states, so no process blocks on a full pipe
    // while the others are awaited.
    const auto allEnded = [&] {
        read();
        return std::all_of(AProcesses.begin(), AProcesses.end(),
                           [](QProcess* AProcess) { return AProcess->state() == QProcess::NotRunning; });
    };
    if (!QTest::qWaitFor(allEnded, ATimeoutMs))
        qWarning() << "processes still ran after" << ATimeoutMs << "ms: killed";
    for (int i = 0; i < AProcesses.size(); ++i) {
        QProcess& process = *AProcesses[i];
        // Taken before the kill, so a process ended here reports -1 whatever its exit status says.
        const bool byItself = process.state() == QProcess::NotRunning;
        if (!byItself) {
            process.kill();
            process.waitForFinished(5000);
        }
        // Once more after the end, to pick up the last bytes written since the previous poll.
        read();
        ends.append({QString::fromUtf8(outputs[i]),
                     byItself && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1});
    }
    return ends;
}

// AOutput is appended to and never cleared, so text left from an earlier call counts as found at
// once. The wait also stops when the process ends, which is why the text is looked for again
// afterwards. What is read here no longer shows up in the output of FinishAll.
bool WaitForOutput(QProcess& AProcess, const QString& AText, QString& AOutput, int ATimeoutMs)
{
    return QTest::qWaitFor(
               [&] {
                   AOutput += QString::fromUtf8(AProcess.readAllStandardOutput());
                   return AOutput.contains(AText) || AProcess.state() == QProcess::NotRunning;
               },
               ATimeoutMs) &&
           AOutput.contains(AText);
}

// With the prefix "tvlan-" and process id 4321 the tag is "tvlan-4321", and host "a" lives in
// "tvlan-4321-a". DeleteStale relies on this form.
TNetworkNamespaces::TNetworkNamespaces(const QString& APrefix)
    : FPrefix(APrefix), FTag(APrefix + QString::number(::getpid()))
{
}

TNetworkNamespaces::~TNetworkNamespaces()
{
    for (auto name = FMade.crbegin(); name != FMade.crend(); ++name)
        DeleteNamespace(*name);
}

QString TNetworkNamespaces::Namespace(const QString& AHost) const { return FTag + '-' + AHost; }

TNetworkNamespaces::TStart TNetworkNamespaces::Start(const QList<THost>& AHosts)
{
    if (::geteuid() != 0)
        return {true, QStringLiteral("making network namespaces needs root")};
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty() &&
        !QFileInfo::exists(QStringLiteral("/usr/sbin/ip")))
        return {true, QStringLiteral("no \"ip\" command (iproute2) to make network namespaces")};
    DeleteStale();
    // The bridge's namespace is named like a host, so no host may be called "switch".
    const QString hub = Namespace(QStringLiteral("switch"));
    QStringList names{hub};
    for (const THost& host : AHosts)
        names << Namespace(host.Name);
    for (const QString& name : names) {
        const TCommandResult made = RunCommand(QStringLiteral("ip"), {"netns", "add", name});
        if (!made.Ok)
            return {true, "this machine cannot make network namespaces: " + made.Output.trimmed()};
        FMade << name;
    }
    // The steps run in this order and stop at the first failure: the bridge has to exist before a
    // port can join it.
    QList<QStringList> steps{{"-n", hub, "link", "add", "br0", "type", "bridge"},
                             {"-n", hub, "link", "set", "br0", "up"}};
    for (const THost& host : AHosts) {
        const QString ns = Namespace(host.Name);
        const QString port = "p" + host.Name;
        steps << QStringList{"link", "add", "eth0", "netns", ns, "type", "veth", "peer", "name", port, "netns", hub}
              << QStringList{"-n", hub, "link", "set", port, "master", "br0"}
              << QStringList{"-n", hub, "link", "set", port, "up"}
              << QStringList{"-n", ns, "addr", "add", host.Address, "brd", "+", "dev", "eth0"}
              << QStringList{"-n", ns, "link", "set", "eth0", "up"} << QStringList{"-n", ns, "link", "set", "lo", "up"};
    }
    for (const QStringList& step : steps)
        if (const TCommandResult done = RunCommand(QStringLiteral("ip"), step); !done.Ok)
            return {false, "ip " + step.join(' ') + ": " + done.Output.trimmed()};
    // The kernel reports a new link's carrier a little later; until then nothing goes through.
    for (const THost& host : AHosts)
        if (!WaitForIp({"-n", Namespace(host.Name), "-o", "link", "show", "dev", "eth0"}, QStringLiteral("state UP")))
            return {false, QStringLiteral("the link of %1 never came up").arg(host.Name)};
    return {};
}

std::unique_ptr<QProcess> TNetworkNamespaces::StartIn(const QString& AHost, const QString& AProgram,
                                                      const QStringList& AArguments,
                                                      const QProcessEnvironment& AEnvironment) const
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(AEnvironment);
    // Runs in the child before it becomes ip, and the setting survives as ip replaces itself with
    // the program. Linux ties the signal to the thread that started the child, so call this from a
    // thread that outlives the process.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start(QStringLiteral("ip"), QStringList{"netns", "exec", Namespace(AHost), AProgram} + AArguments);
    return process;
}

std::unique_ptr<QProcess> TNetworkNamespaces::StartPeerTest(const QString& AHost, const QString& ATest,
                                                            const QMap<QString, QString>& AVariables) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = AVariables.begin(); it != AVariables.end(); ++it)
        environment.insert(it.key(), it.value());
    // gtest passes over tests named DISABLED_ even when the filter matches them, so the second
    // flag is needed.
    return StartIn(AHost, QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=" + ATest, QStringLiteral("--gtest_also_run_disabled_tests")}, environment);
}

void TNetworkNamespaces::DeleteStale() const
{
    // A line such as "tvlan-4321-a (id: 3)" yields 4321, and the namespace goes only if /proc/4321
    // is absent. Those of this process and of running ones with the same prefix therefore stay.
    // The section call cuts off the id that ip may print after the name.
    const QRegularExpression ours(QStringLiteral("^%1(\\d+)-").arg(QRegularExpression::escape(FPrefix)));
    for (const QString& line : RunCommand(QStringLiteral("ip"), {"netns", "list"}).Output.split('\n')) {
        const QRegularExpressionMatch m = ours.match(line);
        if (m.hasMatch() && !QFileInfo::exists("/proc/" + m.captured(1)))
            DeleteNamespace(line.section(' ', 0, 0));
    }
}

}  // namespace TestSupport
