#pragma once
// The service manager and the session: units (the database server's among them) are queried, started and stopped
// through "systemctl", the session ended through "loginctl". Tests register a fake.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The service control manager's state numbers; None: no state could be read (no such unit, no systemd).
enum class TUnitState { None = 0, Stopped = 1, StartPending = 2, StopPending = 3, Running = 4 };

class TSystemd {
public:
    virtual ~TSystemd() = default;

    static TSystemd& Sole();
    // Replaces the process-wide instance by one of class T, made at the next use (a fake for tests; TSystemd itself
    // puts the real one back).
    template <class T>
    static void RegisterSoleClass()
    {
        RegisterSoleFactory([] { return std::make_unique<T>(); });
    }

    virtual TUnitState QueryUnit(const QString& AUnit);
    // True when systemctl accepted the job; no password is asked for.
    virtual bool StartUnit(const QString& AUnit);
    virtual bool StopUnit(const QString& AUnit);
    virtual bool PowerOff();
    virtual bool Reboot();
    virtual bool LogOff();

protected:
    // Runs a program and answers its exit code, -1 when it did not run (or ran too long).
    virtual int Run(const QString& AProgram, const QStringList& AArguments, QByteArray* AOutput);

private:
    static void RegisterSoleFactory(std::function<std::unique_ptr<TSystemd>()> AFactory);
};
