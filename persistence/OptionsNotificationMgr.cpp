#include "OptionsNotificationMgr.h"

#include "KdDBFileObserverSole.h"

namespace {

const QString EventLabelEvent = QStringLiteral("EventLabel");
const QString TaskLabelEvent = QStringLiteral("TaskLabel");

}  // namespace

TOptionsNotificationMgr* TOptionsNotificationMgr::Sole(bool ACreate)
{
    // Made while a file is open, its label events count from then on.
    return TKdDBFileObserverSole<TOptionsNotificationMgr>::Get(ACreate, [] { return new TOptionsNotificationMgr; });
}

void TOptionsNotificationMgr::FreeSole() { TKdDBFileObserverSole<TOptionsNotificationMgr>::Free(); }

TOptionsNotificationMgr::~TOptionsNotificationMgr()
{
    if (TKdDBFileBase* file = TKdDBFileBase::Sole(false))
        DBFileClosing(file);
    TKdDBFileBase::UnregisterObserver(this);
}

void TOptionsNotificationMgr::AttachObserver(IOptionsObserver* AObserver)
{
    if (AObserver && !FObservers.contains(AObserver))
        FObservers.append(AObserver);
}

void TOptionsNotificationMgr::DetachObserver(IOptionsObserver* AObserver) { FObservers.removeAll(AObserver); }

void TOptionsNotificationMgr::AddOnOptionsModifiedEvent(const TOptionsModifiedEvent& AEvent)
{
    if (FOnOptionsModifiedEvents.IndexOf(AEvent) < 0)
        FOnOptionsModifiedEvents.Add(AEvent);
}

void TOptionsNotificationMgr::RemoveOnOptionsModifiedEvent(const TOptionsModifiedEvent& AEvent)
{
    FOnOptionsModifiedEvents.Remove(AEvent);
}

void TOptionsNotificationMgr::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    // A snapshot: an observer may detach itself or others while it is told.
    const QList<IOptionsObserver*> observers = FObservers;
    for (IOptionsObserver* observer : observers)
        if (FObservers.contains(observer))
            observer->OptionsModified(AModifiedOptionsKinds);
    FOnOptionsModifiedEvents.Call(AModifiedOptionsKinds);
}

void TOptionsNotificationMgr::DBFileOpened(TKdDBFileBase* AFile)
{
    // The events tell of other clients' label changes. A local file is held by the embedded engine inside this
    // process alone (no other program can open it), so it has no other client and nothing to listen for.
    if (!AFile || AFile != TKdDBFileBase::Sole(false) || FEventAlerter || !AFile->NetworkMode())
        return;
    TqxConnectionBase* conn = AFile->Conn();
    IDBEventAlerter* alerter = conn ? conn->EventAlerter() : nullptr;
    if (!alerter)
        return;
    alerter->RegisterEvents({EventLabelEvent}, TqxProc(this, &TOptionsNotificationMgr::EventLabelChanged));
    alerter->RegisterEvents({TaskLabelEvent}, TqxProc(this, &TOptionsNotificationMgr::TaskLabelChanged));
    FEventAlerter = alerter;
}

void TOptionsNotificationMgr::DBFileClosing(TKdDBFileBase* AFile)
{
    if (!AFile || AFile != TKdDBFileBase::Sole(false) || !FEventAlerter)
        return;
    FEventAlerter->UnregisterEvents({EventLabelEvent}, TqxProc(this, &TOptionsNotificationMgr::EventLabelChanged));
    FEventAlerter->UnregisterEvents({TaskLabelEvent}, TqxProc(this, &TOptionsNotificationMgr::TaskLabelChanged));
    FEventAlerter = nullptr;
}
