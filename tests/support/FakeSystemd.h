#pragma once
// A systemd that keeps unit states in memory and records what it was asked, for tests of service control.
// Register with TSystemd::RegisterSoleClass<TFakeSystemd>() and put the real one back with
// TSystemd::RegisterSoleClass<TSystemd>().

#include "qxSystemd.h"

#include <QMap>
#include <QStringList>

class TFakeSystemd : public TSystemd {
public:
    static TFakeSystemd& Sole() { return static_cast<TFakeSystemd&>(TSystemd::Sole()); }

    QMap<QString, TUnitState> Units;  // a unit missing here is not installed
    QStringList Calls;                // "start unit", "stop unit", "poweroff", ...
    bool Refuse = false;              // every job fails (no rights)

    TUnitState QueryUnit(const QString& AUnit) override { return Units.value(AUnit, TUnitState::None); }
    bool StartUnit(const QString& AUnit) override { return Job(QStringLiteral("start "), AUnit, TUnitState::Running); }
    bool StopUnit(const QString& AUnit) override { return Job(QStringLiteral("stop "), AUnit, TUnitState::Stopped); }
    bool PowerOff() override { return Record(QStringLiteral("poweroff")); }
    bool Reboot() override { return Record(QStringLiteral("reboot")); }
    bool LogOff() override { return Record(QStringLiteral("logoff")); }

private:
    bool Record(const QString& call)
    {
        Calls << call;
        return !Refuse;
    }
    bool Job(const QString& verb, const QString& unit, TUnitState after)
    {
        Calls << verb + unit;
        if (Refuse || !Units.contains(unit))
            return false;
        Units[unit] = after;
        return true;
    }
};
