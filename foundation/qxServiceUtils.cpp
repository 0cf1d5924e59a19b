/*
 * Answers state questions and start and stop requests for services by turning the service name
 * into a unit name and asking the one TSystemd object. Queries go through State, which gives None
 * for another machine before systemd is asked. The name table is shared and can be changed at run
 * time, so a mapping set with SetUnitName holds from the next call on.
 */
#include "qxServiceUtils.h"

#include "qxSystemd.h"

#include <QHash>
#include "qxHostUtils.h"

namespace {

QHash<QString, QString>& Units()
{
    static QHash<QString, QString> units{
        {QStringLiteral("firebirdserverdefaultinstance"), QStringLiteral("firebird3.0.service")},
        {QStringLiteral("firebirdguardiandefaultinstance"), QStringLiteral("firebird3.0.service")},
    };
    return units;
}

bool IsLocalMachine(const QString& AMachine)
{
    QString m = AMachine.trimmed();
    while (m.startsWith('\\'))
        m.remove(0, 1);
    return m.isEmpty() || m == QLatin1String(".") || m.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           m == QLatin1String("127.0.0.1") || m.compare(TqxUtils::GetHostName(), Qt::CaseInsensitive) == 0;
}

TUnitState State(const QString& AMachine, const QString& AService)
{
    if (!IsLocalMachine(AMachine))
        return TUnitState::None;
    return TSystemd::Sole().QueryUnit(TServiceUtils::UnitName(AService));
}

}  // namespace

namespace TServiceUtils {

// Keys are kept in lower case, so the lookup ignores case; a name without an entry comes back with
// its case unchanged.
QString UnitName(const QString& AService) { return Units().value(AService.toLower(), AService); }

void SetUnitName(const QString& AService, const QString& AUnit) { Units().insert(AService.toLower(), AUnit); }

bool ServiceRunning(const QString& ASMachine, const QString& ASService)
{
    return State(ASMachine, ASService) == TUnitState::Running;
}

bool ServiceStopped(const QString& ASMachine, const QString& ASService)
{
    return State(ASMachine, ASService) == TUnitState::Stopped;
}

bool ServiceUninstalled(const QString& ASMachine, const QString& ASService)
{
    return State(ASMachine, ASService) == TUnitState::None;
}

bool StartService(const QString& AServName)
{
    const TUnitState state = State({}, AServName);
    if (state == TUnitState::None)
        return false;
    return state == TUnitState::Running || TSystemd::Sole().StartUnit(UnitName(AServName));
}

bool StopService(const QString& AServName)
{
    return State({}, AServName) != TUnitState::None && TSystemd::Sole().StopUnit(UnitName(AServName));
}

}  // namespace TServiceUtils
