/*
 * Ties one handler to a database event named after the login user: Register remembers the alerter
 * it used, and Unregister, which the destructor also runs, gives the same name and handler back to
 * that alerter.
 */
#include "UserDBEvent.h"

#include "CalendarLog.h"
#include "KdDBFileBase.h"
#include "qxException.h"

TUserDBEvent::~TUserDBEvent()
{
    try {
        Unregister();
    } catch (...) {
        qCWarning(lcCalendar) << "The database event" << FName
                              << "was not unregistered:" << ExceptionMessage(std::current_exception());
    }
}

QString TUserDBEvent::NameFor(const QString& APrefix)
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    TDomainObject* user = file ? file->LoginUser() : nullptr;
    return APrefix + (user ? user->Name() : QString());
}

void TUserDBEvent::Register(TKdDBFileBase& AFile)
{
    if (!AFile.NetworkMode() || FAlerter)
        return;
    TqxConnectionBase* conn = AFile.Conn();
    IDBEventAlerter* alerter = conn ? conn->EventAlerter() : nullptr;
    if (!alerter)
        return;
    FName = NameFor(FPrefix);
    alerter->RegisterEvents({FName}, FHandler);
    FAlerter = alerter;
}

void TUserDBEvent::Unregister()
{
    // FAlerter is emptied before the call, so a second Unregister does nothing, even after a
    // failed one.
    if (IDBEventAlerter* alerter = std::exchange(FAlerter, nullptr))
        alerter->UnregisterEvents({FName}, FHandler);
}
