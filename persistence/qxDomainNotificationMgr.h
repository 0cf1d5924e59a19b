#pragma once
// The process-wide broadcaster of record changes. Mappers call it after a successful commit; observers register
// per record class, by exact class name, for each kind of change. Every broadcast raised on another thread runs on
// the main thread while the raising thread waits. Observers are not owned and unregister themselves before they die.

#include "qxDomainClass.h"

#include <QHash>
#include <functional>
#include <QList>
#include <QString>
#include <memory>
#include <vector>
#include <mutex>

class TqxConnectionBase;

// Runs the work on the main thread: at once there, else as a blocking queued call (the caller waits); the work's
// exception reaches the caller.
void RunOnMainThreadAndWait(const std::function<void()>& AWork);

// The observers of one record class in registration order; every single access is locked, so a list may change
// while a broadcast walks it.
template <class TObserver>
class TObserverList {
public:
    // Appends unless the observer is already there.
    void Add(TObserver* AObserver)
    {
        std::lock_guard guard(FLock);
        if (!FItems.contains(AObserver))
            FItems.append(AObserver);
    }
    void Remove(TObserver* AObserver)
    {
        std::lock_guard guard(FLock);
        FItems.removeOne(AObserver);
    }
    int Count() const
    {
        std::lock_guard guard(FLock);
        return int(FItems.size());
    }
    // Null past the end.
    TObserver* Item(int AIndex) const
    {
        std::lock_guard guard(FLock);
        return AIndex >= 0 && AIndex < FItems.size() ? FItems[AIndex] : nullptr;
    }

private:
    mutable std::mutex FLock;
    QList<TObserver*> FItems;
};

// Walks a live observer list by index and stops at the smaller of its current count and its count at the start:
// an observer added during the walk is not called, and a removal never makes the walk call anyone twice or run
// past the end.
template <class TObserver>
class TObserversIterator {
public:
    explicit TObserversIterator(std::shared_ptr<TObserverList<TObserver>> AList)
        : FList(std::move(AList)), FListCount(FList ? FList->Count() : 0)
    {
    }
    void First() { FCurrIndex = 0; }
    void Next() { ++FCurrIndex; }
    bool IsDone() const { return !FList || FCurrIndex < 0 || FCurrIndex >= std::min(FList->Count(), FListCount); }
    TObserver* CurrentItem() const { return FList->Item(FCurrIndex); }

private:
    std::shared_ptr<TObserverList<TObserver>> FList;
    int FCurrIndex = 0;
    int FListCount;
};

// Record class name (case-sensitive) to its observers. A list made by the first registration stays, possibly
// empty, as long as the map.
template <class TObserver>
class TSubjectObserversMap {
public:
    void RegisterObserver(TObserver* AObserver, TDomainClass ASubject, bool ADoRegister)
    {
        std::lock_guard guard(FLock);
        auto it = FSubjectObserversMap.find(ASubject->ClassName());
        if (ADoRegister) {
            if (it == FSubjectObserversMap.end())
                it = FSubjectObserversMap.insert(ASubject->ClassName(), std::make_shared<TObserverList<TObserver>>());
            it.value()->Add(AObserver);
        } else if (it != FSubjectObserversMap.end()) {
            it.value()->Remove(AObserver);
        }
    }
    TObserversIterator<TObserver> CreateIterator(TDomainClass ASubject) const
    {
        std::lock_guard guard(FLock);
        return TObserversIterator<TObserver>(FSubjectObserversMap.value(ASubject->ClassName()));
    }
    bool HasObservers(TDomainClass ASubject) const
    {
        std::lock_guard guard(FLock);
        const auto it = FSubjectObserversMap.constFind(ASubject->ClassName());
        return it != FSubjectObserversMap.cend() && it.value()->Count() > 0;
    }

private:
    mutable std::mutex FLock;
    QHash<QString, std::shared_ptr<TObserverList<TObserver>>> FSubjectObserversMap;
};

class TDomainNotificationMgr {
public:
    // Created on first use (the persistence registration makes it at start-up); lives until the program ends.
    static TDomainNotificationMgr& Sole();

    void InsertNotification(IDomainObserver* AObserver, TDomainClass ASubject, bool ADoRegister = true);
    void UpdateNotification(IDomainObserver* AObserver, TDomainClass ASubject, bool ADoRegister = true);
    void DeleteNotification(IDomainObserver* AObserver, TDomainClass ASubject, bool ADoRegister = true);
    void DeletedFlagChangedNotification(IDomainObserverEx* AObserver, TDomainClass ASubject, bool ADoRegister = true);
    void RecordDeletedNotification(IDomainObserverEx* AObserver, TDomainClass ASubject, bool ADoRegister = true);
    void RemoveInsertNotification(IDomainObserver* AObserver, TDomainClass ASubject);
    void RemoveUpdateNotification(IDomainObserver* AObserver, TDomainClass ASubject);
    void RemoveDeleteNotification(IDomainObserver* AObserver, TDomainClass ASubject);
    void RemoveDeletedFlagChangedNotification(IDomainObserverEx* AObserver, TDomainClass ASubject);
    void RemoveRecordDeletedNotification(IDomainObserverEx* AObserver, TDomainClass ASubject);

    // `conn` is the connection the record was written on; a record on a shared row is broadcast as a detached
    // copy made with it. An observer's exception ends the broadcast and passes to the caller.
    void DomainInserted(TDomainObject* AObject, TqxConnectionBase* AConn);
    void DomainUpdated(TDomainObject* AObject, TqxConnectionBase* AConn);
    void DomainDeleted(TDomainObject* AObject, TqxConnectionBase* AConn);
    // `conn`, when given, is the connection the change was written on: inside a transaction still open there the
    // broadcast waits for its commit.
    void DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag,
                            TqxConnectionBase* AConn = nullptr);
    void RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys, TqxConnectionBase* AConn = nullptr);

    // While one lives on a thread, that thread's broadcasts wait in it: Send raises them in their order (after the
    // work they describe committed); destruction without Send drops them (after a rollback). A hold made while
    // another is active on the thread leaves the decision to the outer one. A change written inside a transaction
    // that is still open after Send (or with no hold at all) waits for that transaction's outermost commit, so a
    // save nested in a caller's transaction is told only once the caller commits, and never after a rollback.
    class THeldChanges {
    public:
        THeldChanges();
        ~THeldChanges();
        THeldChanges(const THeldChanges&) = delete;
        THeldChanges& operator=(const THeldChanges&) = delete;
        void Send();

    private:
        struct TItem;
        std::vector<TItem> FItems;
        bool FOuter = false;
        friend class TDomainNotificationMgr;
    };

private:
    enum class TChange { Inserted, Updated, Deleted, DeletedFlagChanged, RecordDeleted };
    void Broadcast(TChange AChange, TDomainObject* AObject, TqxConnectionBase* AConn);
    // True when the change waits for the commit of the transaction open on AConn.
    bool DeferToOpenTransaction(TChange AChange, TDomainObject& ASubject, TDomainObjectPtr& ACopy,
                                TqxConnectionBase* AConn);
    void BroadcastEx(TChange AChange, TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag,
                     TqxConnectionBase* AConn);
    bool DeferExToOpenTransaction(TChange AChange, TDomainClass ADomainClass, const QList<int>& AKeys,
                                  bool ANewDeletedFlag, TqxConnectionBase* AConn);
    void Notify(TChange AChange, TDomainObject* ASubject);
    const TSubjectObserversMap<IDomainObserver>& ObserversOf(TChange AChange) const;
    void NotifyEx(TChange AChange, TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag);

    TSubjectObserversMap<IDomainObserver> FSubjectInsertObserversMap;
    TSubjectObserversMap<IDomainObserver> FSubjectUpdateObserversMap;
    TSubjectObserversMap<IDomainObserver> FSubjectDeleteObserversMap;
    TSubjectObserversMap<IDomainObserverEx> FSubjectDeletedFlagChangedObserversMap;
    TSubjectObserversMap<IDomainObserverEx> FSubjectRecordDeletedObserversMap;
};

// Runs `work` on the main thread and waits for it; at once when already there or when there is no application
// object. An exception of `work` passes to the caller.
void RunOnMainThreadAndWait(const std::function<void()>& AWork);
