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
TDomainObjectPtr DetachedCopy(TDomainObject& object, TqxConnectionBase& conn)
{
    const TDomainClass cls = object.DomainClassType();
    IDataSetSourcePtr holder = conn.CreateDataHolder(cls->GetTableName(), false);
    holder->Insert();
    TDataMapper::CopyDataHolder(*object.DataHolder(), *holder, false);
    return cls->CreateOver(holder, false, false, false, false);
}

}  // namespace

void RunOnMainThreadAndWait(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                work();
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

void TDomainNotificationMgr::InsertNotification(IDomainObserver* observer, TDomainClass subject, bool doRegister)
{
    FSubjectInsertObserversMap.RegisterObserver(observer, subject, doRegister);
}

void TDomainNotificationMgr::UpdateNotification(IDomainObserver* observer, TDomainClass subject, bool doRegister)
{
    FSubjectUpdateObserversMap.RegisterObserver(observer, subject, doRegister);
}

void TDomainNotificationMgr::DeleteNotification(IDomainObserver* observer, TDomainClass subject, bool doRegister)
{
    FSubjectDeleteObserversMap.RegisterObserver(observer, subject, doRegister);
}

void TDomainNotificationMgr::DeletedFlagChangedNotification(IDomainObserverEx* observer, TDomainClass subject,
                                                            bool doRegister)
{
    FSubjectDeletedFlagChangedObserversMap.RegisterObserver(observer, subject, doRegister);
}

void TDomainNotificationMgr::RecordDeletedNotification(IDomainObserverEx* observer, TDomainClass subject,
                                                       bool doRegister)
{
    FSubjectRecordDeletedObserversMap.RegisterObserver(observer, subject, doRegister);
}

void TDomainNotificationMgr::RemoveInsertNotification(IDomainObserver* observer, TDomainClass subject)
{
    InsertNotification(observer, subject, false);
}

void TDomainNotificationMgr::RemoveUpdateNotification(IDomainObserver* observer, TDomainClass subject)
{
    UpdateNotification(observer, subject, false);
}

void TDomainNotificationMgr::RemoveDeleteNotification(IDomainObserver* observer, TDomainClass subject)
{
    DeleteNotification(observer, subject, false);
}

void TDomainNotificationMgr::RemoveDeletedFlagChangedNotification(IDomainObserverEx* observer, TDomainClass subject)
{
    DeletedFlagChangedNotification(observer, subject, false);
}

void TDomainNotificationMgr::RemoveRecordDeletedNotification(IDomainObserverEx* observer, TDomainClass subject)
{
    RecordDeletedNotification(observer, subject, false);
}

void TDomainNotificationMgr::DomainInserted(TDomainObject* object, TqxConnectionBase* conn)
{
    Broadcast(TChange::Inserted, object, conn);
}

void TDomainNotificationMgr::DomainUpdated(TDomainObject* object, TqxConnectionBase* conn)
{
    Broadcast(TChange::Updated, object, conn);
}

void TDomainNotificationMgr::DomainDeleted(TDomainObject* object, TqxConnectionBase* conn)
{
    Broadcast(TChange::Deleted, object, conn);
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

void TDomainNotificationMgr::Broadcast(TChange change, TDomainObject* object, TqxConnectionBase* conn)
{
    // The copy is made here, on the raising thread and with its connection, before the hand-over.
    TDomainObjectPtr copy;
    TDomainObject* subject = object;
    if (!object->OwnsDataHolder() && conn) {
        copy = DetachedCopy(*object, *conn);
        subject = copy.get();
    }
    if (GHeldChanges) {
        GHeldChanges->FItems.push_back({change, subject, std::move(copy)});
        return;
    }
    RunOnMainThreadAndWait([&] { Notify(change, subject); });
}

void TDomainNotificationMgr::Notify(TChange change, TDomainObject* subject)
{
    const TSubjectObserversMap<IDomainObserver>& map = change == TChange::Inserted  ? FSubjectInsertObserversMap
                                                       : change == TChange::Updated ? FSubjectUpdateObserversMap
                                                                                    : FSubjectDeleteObserversMap;
    for (auto it = map.CreateIterator(subject->DomainClassType()); !it.IsDone(); it.Next()) {
        IDomainObserver* observer = it.CurrentItem();
        if (!observer)
            continue;
        switch (change) {
        case TChange::Inserted:
            observer->DomainInserted(subject);
            break;
        case TChange::Updated:
            observer->DomainUpdated(subject);
            break;
        case TChange::Deleted:
            observer->DomainDeleted(subject);
            break;
        }
    }
}

void TDomainNotificationMgr::DeletedFlagChanged(TDomainClass domainClass, const QList<int>& keys,
                                                bool newDeletedFlag)
{
    for (auto it = FSubjectDeletedFlagChangedObserversMap.CreateIterator(domainClass); !it.IsDone(); it.Next())
        if (IDomainObserverEx* observer = it.CurrentItem())
            observer->DeletedFlagChanged(domainClass, keys, newDeletedFlag);
}

void TDomainNotificationMgr::RecordDeleted(TDomainClass domainClass, const QList<int>& keys)
{
    for (auto it = FSubjectRecordDeletedObserversMap.CreateIterator(domainClass); !it.IsDone(); it.Next())
        if (IDomainObserverEx* observer = it.CurrentItem())
            observer->RecordDeleted(domainClass, keys);
}
