#include "qxDomainNotificationMgr.h"

#include "qxDB.h"
#include "qxDataMapperBase.h"
#include "qxDomainBase.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>

namespace {

// A record that sits on a shared row may move before the observers look at it: they get a copy of the row as saved.
TDomainObjectPtr DetachedCopy(TDomainObject& AObject, TqxConnectionBase& AConn)
{
    const TDomainClass cls = AObject.DomainClassType();
    IDataSetSourcePtr holder = AConn.CreateDataHolder(cls->GetTableName(), false);
    holder->Insert();
    TDataMapper::CopyDataHolder(*AObject.DataHolder(), *holder, false);
    return cls->CreateOver(holder, false, false, false, false);
}

}  // namespace

void RunOnMainThreadAndWait(const std::function<void()>& AWork)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        AWork();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                AWork();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

TDomainNotificationMgr& TDomainNotificationMgr::Sole()
{
    static TDomainNotificationMgr sole;
    return sole;
}

void TDomainNotificationMgr::InsertNotification(IDomainObserver* AObserver, TDomainClass ASubject, bool ADoRegister)
{
    FSubjectInsertObserversMap.RegisterObserver(AObserver, ASubject, ADoRegister);
}

void TDomainNotificationMgr::UpdateNotification(IDomainObserver* AObserver, TDomainClass ASubject, bool ADoRegister)
{
    FSubjectUpdateObserversMap.RegisterObserver(AObserver, ASubject, ADoRegister);
}

void TDomainNotificationMgr::DeleteNotification(IDomainObserver* AObserver, TDomainClass ASubject, bool ADoRegister)
{
    FSubjectDeleteObserversMap.RegisterObserver(AObserver, ASubject, ADoRegister);
}

void TDomainNotificationMgr::DeletedFlagChangedNotification(IDomainObserverEx* AObserver, TDomainClass ASubject,
                                                            bool ADoRegister)
{
    FSubjectDeletedFlagChangedObserversMap.RegisterObserver(AObserver, ASubject, ADoRegister);
}

void TDomainNotificationMgr::RecordDeletedNotification(IDomainObserverEx* AObserver, TDomainClass ASubject,
                                                       bool ADoRegister)
{
    FSubjectRecordDeletedObserversMap.RegisterObserver(AObserver, ASubject, ADoRegister);
}

void TDomainNotificationMgr::RemoveInsertNotification(IDomainObserver* AObserver, TDomainClass ASubject)
{
    InsertNotification(AObserver, ASubject, false);
}

void TDomainNotificationMgr::RemoveUpdateNotification(IDomainObserver* AObserver, TDomainClass ASubject)
{
    UpdateNotification(AObserver, ASubject, false);
}

void TDomainNotificationMgr::RemoveDeleteNotification(IDomainObserver* AObserver, TDomainClass ASubject)
{
    DeleteNotification(AObserver, ASubject, false);
}

void TDomainNotificationMgr::RemoveDeletedFlagChangedNotification(IDomainObserverEx* AObserver, TDomainClass ASubject)
{
    DeletedFlagChangedNotification(AObserver, ASubject, false);
}

void TDomainNotificationMgr::RemoveRecordDeletedNotification(IDomainObserverEx* AObserver, TDomainClass ASubject)
{
    RecordDeletedNotification(AObserver, ASubject, false);
}

void TDomainNotificationMgr::DomainInserted(TDomainObject* AObject, TqxConnectionBase* AConn)
{
    Broadcast(TChange::Inserted, AObject, AConn);
}

void TDomainNotificationMgr::DomainUpdated(TDomainObject* AObject, TqxConnectionBase* AConn)
{
    Broadcast(TChange::Updated, AObject, AConn);
}

void TDomainNotificationMgr::DomainDeleted(TDomainObject* AObject, TqxConnectionBase* AConn)
{
    Broadcast(TChange::Deleted, AObject, AConn);
}

struct TDomainNotificationMgr::THeldChanges::TItem {
    TChange Change;
    TDomainObject* Subject;
    TDomainObjectPtr Copy;
};

namespace {
thread_local TDomainNotificationMgr::THeldChanges* GHeldChanges = nullptr;
}

TDomainNotificationMgr::THeldChanges::THeldChanges()
{
    if (!GHeldChanges) {
        GHeldChanges = this;
        FOuter = true;
    }
}

TDomainNotificationMgr::THeldChanges::~THeldChanges()
{
    if (FOuter)
        GHeldChanges = nullptr;
}

void TDomainNotificationMgr::THeldChanges::Send()
{
    if (!FOuter)
        return;
    GHeldChanges = nullptr;
    FOuter = false;
    std::vector<TItem> items = std::move(FItems);
    for (TItem& item : items)
        RunOnMainThreadAndWait([&] { Sole().Notify(item.Change, item.Subject); });
}

void TDomainNotificationMgr::Broadcast(TChange AChange, TDomainObject* AObject, TqxConnectionBase* AConn)
{
    // The copy is made here, on the raising thread and with its connection, before the hand-over.
    TDomainObjectPtr copy;
    TDomainObject* subject = AObject;
    if (!AObject->OwnsDataHolder() && AConn) {
        copy = DetachedCopy(*AObject, *AConn);
        subject = copy.get();
    }
    if (GHeldChanges) {
        GHeldChanges->FItems.push_back({AChange, subject, std::move(copy)});
        return;
    }
    RunOnMainThreadAndWait([&] { Notify(AChange, subject); });
}

void TDomainNotificationMgr::Notify(TChange AChange, TDomainObject* ASubject)
{
    const TSubjectObserversMap<IDomainObserver>& map = AChange == TChange::Inserted  ? FSubjectInsertObserversMap
                                                       : AChange == TChange::Updated ? FSubjectUpdateObserversMap
                                                                                    : FSubjectDeleteObserversMap;
    for (auto it = map.CreateIterator(ASubject->DomainClassType()); !it.IsDone(); it.Next()) {
        IDomainObserver* observer = it.CurrentItem();
        if (!observer)
            continue;
        switch (AChange) {
        case TChange::Inserted:
            observer->DomainInserted(ASubject);
            break;
        case TChange::Updated:
            observer->DomainUpdated(ASubject);
            break;
        case TChange::Deleted:
            observer->DomainDeleted(ASubject);
            break;
        }
    }
}

void TDomainNotificationMgr::DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys,
                                                bool ANewDeletedFlag)
{
    for (auto it = FSubjectDeletedFlagChangedObserversMap.CreateIterator(ADomainClass); !it.IsDone(); it.Next())
        if (IDomainObserverEx* observer = it.CurrentItem())
            observer->DeletedFlagChanged(ADomainClass, AKeys, ANewDeletedFlag);
}

void TDomainNotificationMgr::RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    for (auto it = FSubjectRecordDeletedObserversMap.CreateIterator(ADomainClass); !it.IsDone(); it.Next())
        if (IDomainObserverEx* observer = it.CurrentItem())
            observer->RecordDeleted(ADomainClass, AKeys);
}
