/*
 * Carries record changes from the writing thread to the observers registered for that class and
 * kind of change. A broadcast goes into the hold active on its thread, else waits for the commit
 * of a transaction open on its connection, else is delivered at once on the main thread. Inserts,
 * updates and deletes carry a record, copied where the original may move or vanish; the other two
 * kinds carry a class and keys. Send puts each held item through the transaction check again.
 * Scopes of untold classes drop a change before any of these steps.
 */
#include "qxDomainNotificationMgr.h"

#include "qxDB.h"
#include "qxDataMapperBase.h"
#include "qxDomainBase.h"
#include "qxSoleSlot.h"
#include "qxUntoldChanges.h"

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
    // The new holder needs a row in insert mode before the values can be copied into it.
    holder->Insert();
    TDataMapper::CopyDataHolder(*AObject.DataHolder(), *holder, false);
    return cls->CreateOver(holder, false, false, false, false);
}

}  // namespace

void RunOnMainThreadAndWait(const std::function<void()>& AWork)
{
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call from the main thread to itself would deadlock, so there the work runs
    // directly. Without an application object there is no thread to hand it to.
    if (!app || QThread::currentThread() == app->thread()) {
        AWork();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&] {
            // An exception must not escape into Qt's event loop, so it is kept in failure and
            // rethrown on the waiting thread. The captured references stay valid because
            // invokeMethod returns only after the lambda has ended.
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
    return *TqxSoleSlot<TDomainNotificationMgr>::Get(true, [] { return new TDomainNotificationMgr; });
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

// One held change in either of two shapes. Inserts, updates and deletes fill Subject, and Copy
// when a detached copy was made; Subject then points at the object Copy owns. Changes told by key
// leave both null and use DomainClass, Keys and NewDeletedFlag. Send must look at Change before it
// touches Subject.
struct TDomainNotificationMgr::THeldChanges::TItem {
    TChange Change;
    TDomainObject* Subject;
    TDomainObjectPtr Copy;
    TqxConnectionBase* Conn;
    // The changes told by key.
    TDomainClass DomainClass;
    QList<int> Keys;
    bool NewDeletedFlag;
};

namespace {
// Points at the outermost hold of this thread, or null. Being thread-local, a hold does not catch
// broadcasts raised on other threads.
thread_local TDomainNotificationMgr::THeldChanges* GHeldChanges = nullptr;
thread_local TUntoldChanges* GUntoldChanges = nullptr;
}  // namespace

// The scopes of a thread form a chain through FOuter with the innermost at its head, so creating
// one adds its classes to those already untold.
TUntoldChanges::TUntoldChanges(std::vector<TDomainClass> AClasses)
    : FClasses(std::move(AClasses)), FOuter(GUntoldChanges)
{
    GUntoldChanges = this;
}

// Puts the enclosing scope back at the head, which is right only when scopes end in the reverse
// order of their creation, as local variables do.
TUntoldChanges::~TUntoldChanges() { GUntoldChanges = FOuter; }

bool TUntoldChanges::Untold(TDomainClass AClass)
{
    // One match in any enclosing scope is enough. Class names are compared exactly, so naming a
    // class does not cover its descendants.
    for (const TUntoldChanges* scope = GUntoldChanges; scope; scope = scope->FOuter)
        for (TDomainClass cls : scope->FClasses)
            if (cls->ClassName() == AClass->ClassName())
                return true;
    return false;
}

TDomainNotificationMgr::THeldChanges::THeldChanges()
{
    // Only the first hold on the thread becomes the outer one. A nested hold keeps FOuter false,
    // stays empty, and its Send and destructor do nothing.
    if (!GHeldChanges) {
        GHeldChanges = this;
        FOuter = true;
    }
}

TDomainNotificationMgr::THeldChanges::~THeldChanges()
{
    // After Send, FOuter is false, so a hold started on the thread since then is not cleared here.
    // Items never sent go with FItems.
    if (FOuter)
        GHeldChanges = nullptr;
}

void TDomainNotificationMgr::THeldChanges::Send()
{
    if (!FOuter)
        return;
    // The hold is released before anything is delivered, so a change that an observer raises on
    // this thread takes the normal path instead of joining a list already being sent. A second
    // Send returns at the check above.
    GHeldChanges = nullptr;
    FOuter = false;
    std::vector<TItem> items = std::move(FItems);
    TDomainNotificationMgr& mgr = Sole();
    // An exception from an observer leaves the loop, and the items after it are dropped with the
    // local vector.
    for (TItem& item : items) {
        if (item.Change == TChange::DeletedFlagChanged || item.Change == TChange::RecordDeleted) {
            if (!mgr.DeferExToOpenTransaction(item.Change, item.DomainClass, item.Keys, item.NewDeletedFlag, item.Conn))
                RunOnMainThreadAndWait(
                    [&] { mgr.NotifyEx(item.Change, item.DomainClass, item.Keys, item.NewDeletedFlag); });
        } else if (!mgr.DeferToOpenTransaction(item.Change, *item.Subject, item.Copy, item.Conn))
            RunOnMainThreadAndWait([&] { mgr.Notify(item.Change, item.Subject); });
    }
}

bool TDomainNotificationMgr::DeferToOpenTransaction(TChange AChange, TDomainObject& ASubject, TDomainObjectPtr& ACopy,
                                                    TqxConnectionBase* AConn)
{
    // Without a connection no transaction can be looked up, so the change is not deferred. On
    // false ACopy is untouched and the caller still owns it; on true its object has passed to the
    // callback.
    TqxTransaction* outermost = AConn ? TqxTransaction::Outermost(*AConn) : nullptr;
    if (!outermost)
        return false;
    // The caller's record may be gone by the commit: the observers get a copy of the row as written.
    std::shared_ptr<TDomainObject> copy(ACopy ? ACopy.release() : DetachedCopy(ASubject, *AConn).release(),
                                        TDomainObjectDeleter());
    // The callback shares ownership of the copy, which therefore lives as long as the callback is
    // kept. The observers are looked up when it runs, not now.
    outermost->AfterCommit([this, AChange, copy] { RunOnMainThreadAndWait([&] { Notify(AChange, copy.get()); }); });
    return true;
}

void TDomainNotificationMgr::Broadcast(TChange AChange, TDomainObject* AObject, TqxConnectionBase* AConn)
{
    // Nobody listens for this change of the class: nothing to copy, hold or defer (a save inside a long
    // transaction would otherwise keep a copy of every record it wrote until the commit).
    if (!ObserversOf(AChange).HasObservers(AObject->DomainClassType()) ||
        TUntoldChanges::Untold(AObject->DomainClassType()))
        return;
    // The copy is made here, on the raising thread and with its connection, before the hand-over.
    TDomainObjectPtr copy;
    TDomainObject* subject = AObject;
    // A record that owns its data holder is passed on as it is. One on a shared row can be copied
    // only with a connection; without one the observers get the live record.
    if (!AObject->OwnsDataHolder() && AConn) {
        copy = DetachedCopy(*AObject, *AConn);
        subject = copy.get();
    }
    // The hold comes before the transaction check: inside both, the change is queued here, and the
    // transaction is looked up only at Send.
    if (GHeldChanges) {
        // The record may be gone by the time the hold is sent (a row a save wrote through another mapper).
        if (!copy && AConn) {
            copy = DetachedCopy(*AObject, *AConn);
            subject = copy.get();
        }
        // Moving the pointer does not move the record, so subject stays valid beside the moved
        // copy. When no connection was given there is no copy, and the caller's record must live
        // until Send.
        GHeldChanges->FItems.push_back({AChange, subject, std::move(copy), AConn, nullptr, {}, false});
        return;
    }
    if (DeferToOpenTransaction(AChange, *subject, copy, AConn))
        return;
    RunOnMainThreadAndWait([&] { Notify(AChange, subject); });
}

const TSubjectObserversMap<IDomainObserver>& TDomainNotificationMgr::ObserversOf(TChange AChange) const
{
    // Any kind other than Inserted and Updated yields the delete observers, so the two kinds told
    // by key must not be passed here; NotifyEx picks their maps itself.
    return AChange == TChange::Inserted  ? FSubjectInsertObserversMap
           : AChange == TChange::Updated ? FSubjectUpdateObserversMap
                                         : FSubjectDeleteObserversMap;
}

void TDomainNotificationMgr::Notify(TChange AChange, TDomainObject* ASubject)
{
    const TSubjectObserversMap<IDomainObserver>& map = ObserversOf(AChange);
    for (auto it = map.CreateIterator(ASubject->DomainClassType()); !it.IsDone(); it.Next()) {
        IDomainObserver* observer = it.CurrentItem();
        // The list may shrink between IsDone and CurrentItem, as each locks it separately, and the
        // item is then null.
        if (!observer)
            continue;
        switch (AChange) {
        case TChange::Inserted: observer->DomainInserted(ASubject); break;
        case TChange::Updated: observer->DomainUpdated(ASubject); break;
        default: observer->DomainDeleted(ASubject); break;
        }
    }
}

void TDomainNotificationMgr::NotifyEx(TChange AChange, TDomainClass ADomainClass, const QList<int>& AKeys,
                                      bool ANewDeletedFlag)
{
    const bool flag = AChange == TChange::DeletedFlagChanged;
    // The flag value matters only to DeletedFlagChanged; for RecordDeleted it is ignored.
    const auto& map = flag ? FSubjectDeletedFlagChangedObserversMap : FSubjectRecordDeletedObserversMap;
    for (auto it = map.CreateIterator(ADomainClass); !it.IsDone(); it.Next())
        if (IDomainObserverEx* observer = it.CurrentItem()) {
            if (flag)
                observer->DeletedFlagChanged(ADomainClass, AKeys, ANewDeletedFlag);
            else
                observer->RecordDeleted(ADomainClass, AKeys);
        }
}

bool TDomainNotificationMgr::DeferExToOpenTransaction(TChange AChange, TDomainClass ADomainClass,
                                                      const QList<int>& AKeys, bool ANewDeletedFlag,
                                                      TqxConnectionBase* AConn)
{
    TqxTransaction* outermost = AConn ? TqxTransaction::Outermost(*AConn) : nullptr;
    if (!outermost)
        return false;
    // Captures by value, since the caller's key list may be gone by the commit. The inner lambda
    // can use references because RunOnMainThreadAndWait returns only when the work is done.
    outermost->AfterCommit(
        [=, this] { RunOnMainThreadAndWait([&] { NotifyEx(AChange, ADomainClass, AKeys, ANewDeletedFlag); }); });
    return true;
}

void TDomainNotificationMgr::BroadcastEx(TChange AChange, TDomainClass ADomainClass, const QList<int>& AKeys,
                                         bool ANewDeletedFlag, TqxConnectionBase* AConn)
{
    if (TUntoldChanges::Untold(ADomainClass))
        return;
    // Keys need no detached copy, so unlike Broadcast nothing is prepared first, and a class
    // without observers is simply walked over in NotifyEx.
    if (GHeldChanges) {
        GHeldChanges->FItems.push_back({AChange, nullptr, nullptr, AConn, ADomainClass, AKeys, ANewDeletedFlag});
        return;
    }
    // Lists and their bound controls belong to the main thread, like the observers of the other broadcasts.
    if (!DeferExToOpenTransaction(AChange, ADomainClass, AKeys, ANewDeletedFlag, AConn))
        RunOnMainThreadAndWait([&] { NotifyEx(AChange, ADomainClass, AKeys, ANewDeletedFlag); });
}

void TDomainNotificationMgr::DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys,
                                                bool ANewDeletedFlag, TqxConnectionBase* AConn)
{
    BroadcastEx(TChange::DeletedFlagChanged, ADomainClass, AKeys, ANewDeletedFlag, AConn);
}

void TDomainNotificationMgr::RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys, TqxConnectionBase* AConn)
{
    // The false only fills the flag parameter, which this kind of change does not use.
    BroadcastEx(TChange::RecordDeleted, ADomainClass, AKeys, false, AConn);
}
