/*
 * Controls systemd units, power and the login session by running command-line tools and judging
 * them by their exit code. Every operation goes through the virtual Run, which blocks the caller
 * until the program ends or is given up. Only QueryUnit reads the output, turning systemd's load
 * and active states into a TUnitState. The process-wide instance sits in a pluggable slot, where
 * registering a factory replaces it.
 */
#include "qxSystemd.h"

#include "qxPluggableSole.h"

#include <QProcess>

namespace {

TqxPluggableSole<TSystemd>& Slot()
{
    // Never destroyed (qxSoleSlot.h).
    static auto& slot = *new TqxPluggableSole<TSystemd>();
    return slot;
}

constexpr int RunTimeoutMs = 30000;

}  // namespace

TSystemd& TSystemd::Sole()
{
    // The real class is registered only when nothing else is, so a factory registered before the
    // first use stays in force.
    if (!Slot().Registered())
        Slot().Register([] { return std::make_unique<TSystemd>(); });
    return *Slot().Get(true);
}

void TSystemd::RegisterSoleFactory(std::function<std::unique_ptr<TSystemd>()> AFactory)
{
    Slot().Register(std::move(AFactory));
}

int TSystemd::Run(const QString& AProgram, const QStringList& AArguments, QByteArray* AOutput)
{
    QProcess p;
    // Keeps error text out of AOutput, which QueryUnit parses.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(AProgram, AArguments);
    if (!p.waitForStarted() || !p.waitForFinished(RunTimeoutMs)) {
        p.kill();
        // Waits for the killed process to end before the QProcess is destroyed.
        p.waitForFinished();
        return -1;
    }
    if (AOutput)
        *AOutput = p.readAllStandardOutput();
    // After a crash the exit code means nothing, so it is answered like a failed start.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TUnitState TSystemd::QueryUnit(const QString& AUnit)
{
    QByteArray out;
    if (AUnit.isEmpty() || Run(QStringLiteral("systemctl"),
                               {QStringLiteral("show"), QStringLiteral("--property=LoadState"),
                                QStringLiteral("--property=ActiveState"), QStringLiteral("--"), AUnit},
                               &out) != 0)
        return TUnitState::None;
    QByteArray load, active;
    // The lines may come in either order; "ActiveState=active" loses its 12-character prefix and
    // leaves "active".
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("LoadState="))
            load = line.mid(10).trimmed();
        else if (line.startsWith("ActiveState="))
            active = line.mid(12).trimmed();
    }
    // Must come before the active state: systemctl reports an unknown unit as "inactive" too,
    // which would otherwise pass for Stopped.
    if (load.isEmpty() || load == "not-found" || load == "bad-setting" || load == "error")
        return TUnitState::None;
    if (active == "active" || active == "reloading")
        return TUnitState::Running;
    if (active == "activating")
        return TUnitState::StartPending;
    if (active == "deactivating")
        return TUnitState::StopPending;
    // A failed unit counts as stopped, since it is not running.
    if (active == "inactive" || active == "failed")
        return TUnitState::Stopped;
    return TUnitState::None;
}

bool TSystemd::StartUnit(const QString& AUnit)
{
    // An empty name is refused without running anything. A start that outlasts RunTimeoutMs also
    // answers false.
    return !AUnit.isEmpty() &&
           Run(QStringLiteral("systemctl"),
               {QStringLiteral("--no-ask-password"), QStringLiteral("start"), QStringLiteral("--"), AUnit},
               nullptr) == 0;
}

bool TSystemd::StopUnit(const QString& AUnit)
{
    return !AUnit.isEmpty() &&
           Run(QStringLiteral("systemctl"),
               {QStringLiteral("--no-ask-password"), QStringLiteral("stop"), QStringLiteral("--"), AUnit},
               nullptr) == 0;
}

bool TSystemd::PowerOff() { return Run(QStringLiteral("systemctl"), {QStringLiteral("poweroff")}, nullptr) == 0; }

bool TSystemd::Reboot() { return Run(QStringLiteral("systemctl"), {QStringLiteral("reboot")}, nullptr) == 0; }

bool TSystemd::LogOff()
{
    const QString session = qEnvironmentVariable("XDG_SESSION_ID");
    if (!session.isEmpty())
        return Run(QStringLiteral("loginctl"), {QStringLiteral("terminate-session"), session}, nullptr) == 0;
    // Without a session id this ends all sessions of the user, not just the current one.
    return Run(QStringLiteral("loginctl"), {QStringLiteral("terminate-user"), qEnvironmentVariable("USER")}, nullptr) ==
           0;
}
