/*
 * Checks who hears a broadcast about a record, in what order and on which thread. Observers
 * register with the single shared manager per record class and per kind of event, and a broadcast
 * calls those registered for exactly that class. The recording observers write into one common
 * log, so a single list comparison shows both the calls and their order. Broadcasts raised on a
 * worker thread are carried out on the main thread while the worker waits. Because the manager
 * outlives each test, the fixture has to take back every registration it may have made.
 */
#include "qxDomainBase.h"
#include "qxDomainNotificationMgr.h"
#include "qxUntoldChanges.h"
#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <functional>

namespace {

class TNoteRecord : public TDomainObject {
    QX_DOMAIN_OBJECT
};
class TSubNoteRecord : public TNoteRecord {
    QX_DOMAIN_OBJECT
};
QX_DEFINE_DOMAIN_CLASS(TNoteRecord, TDomainObject)
QX_DEFINE_DOMAIN_CLASS(TSubNoteRecord, TNoteRecord)

// Records what it was told and runs an optional action when told of an insert.
class TRecordingObserver : public IDomainObserver, public IDomainObserverEx {
public:
    explicit TRecordingObserver(QString name, QStringList* log) : FName(std::move(name)), FLog(log) {}
    // Logs the bare name, without a suffix as the other events have, and does so before running
    // the action. An action that throws or changes the registrations therefore still leaves its
    // entry.
    void DomainInserted(TDomainObject*) override
    {
        *FLog << FName;
        InsertedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (OnInserted)
            OnInserted();
    }
    void DomainUpdated(TDomainObject*) override { *FLog << FName + ":updated"; }
    void DomainDeleted(TDomainObject*) override { *FLog << FName + ":deleted"; }
    // Writes the class, the number of keys and the flag as 1 or 0: observer B told of three keys
    // with the flag set logs "B:flag TNoteRecord 3 1".
    void DeletedFlagChanged(TDomainClass cls, const QList<int>& keys, bool flag) override
    {
        FlagThread = QThread::currentThread();
        *FLog << QStringLiteral("%1:flag %2 %3 %4").arg(FName, cls->ClassName()).arg(keys.size()).arg(flag);
    }
    void RecordDeleted(TDomainClass, const QList<int>& keys) override
    {
        *FLog << QStringLiteral("%1:removed %2").arg(FName).arg(keys.size());
    }
    std::function<void()> OnInserted;
    bool InsertedOnMainThread = false;
    QThread* FlagThread = nullptr;

private:
    QString FName;
    QStringList* FLog;
};

class DomainNotificationMgrTest : public ::testing::Test {
public:
    // The manager would go on calling observers that die with the fixture, so every observer is
    // removed for every class and event kind used here. Most of these pairs were not registered in
    // a given test, so removing an unknown one has to be harmless. A class or event kind newly
    // used by a test must be added to these loops.
    void TearDown() override
    {
        for (TRecordingObserver* o : {&A, &B, &C, &D}) {
            for (TDomainClass cls :
                 {TNoteRecord::ClassType(), TSubNoteRecord::ClassType(), TDomainObject::ClassType()}) {
                Mgr.RemoveInsertNotification(o, cls);
                Mgr.RemoveUpdateNotification(o, cls);
                Mgr.RemoveDeleteNotification(o, cls);
                Mgr.RemoveDeletedFlagChangedNotification(o, cls);
                Mgr.RemoveRecordDeletedNotification(o, cls);
            }
        }
    }
    // A record object without a holder: enough for the broadcaster, which looks only at its class.
    TDomainObjectPtr NewNote() { return TDomainObjectPtr(new TNoteRecord); }

    TDomainNotificationMgr& Mgr = TDomainNotificationMgr::Sole();
    // Declared before the observers, which keep a pointer to it, so it is constructed before them
    // and destroyed after them.
    QStringList Log;
    TRecordingObserver A{"A", &Log}, B{"B", &Log}, C{"C", &Log}, D{"D", &Log};
};

TEST_F(DomainNotificationMgrTest, ObserversAreFoundByExactClassAndCalledOnce)
{
    Mgr.InsertNotification(&A, TNoteRecord::ClassType());
    // The second registration of the same observer and class adds nothing: A is logged once, and
    // the single removal further down is enough to silence it.
    Mgr.InsertNotification(&A, TNoteRecord::ClassType());
    Mgr.InsertNotification(&B, TDomainObject::ClassType());   // a parent class is not told of its subclasses
    Mgr.InsertNotification(&C, TSubNoteRecord::ClassType());  // nor a subclass of its parent
    Mgr.UpdateNotification(&B, TNoteRecord::ClassType());
    Mgr.DeleteNotification(&C, TNoteRecord::ClassType());
    TDomainObjectPtr note = NewNote();
    Mgr.DomainInserted(note.get(), nullptr);
    Mgr.DomainUpdated(note.get(), nullptr);
    Mgr.DomainDeleted(note.get(), nullptr);
    EXPECT_EQ(Log, (QStringList{"A", "B:updated", "C:deleted"}));

    Log.clear();
    Mgr.RemoveInsertNotification(&A, TNoteRecord::ClassType());
    Mgr.DomainInserted(note.get(), nullptr);
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(DomainNotificationMgrTest, ListChangesDuringABroadcast)
{
    struct TCase {
        const char* Name;
        std::function<void(DomainNotificationMgrTest&)> ActionOfA;
        QStringList Expected;
    };
    // When A leaves during its own call, B moves up into the place the walk has just passed and C
    // is next, which gives A, C. When D joins at the end, the walk still stops after the three
    // observers it began with.
    const std::vector<TCase> cases = {
        // A removes itself: the walk goes on over the shortened list, calls no one twice and stops in time.
        {"A unregisters itself",
         [](DomainNotificationMgrTest& t) { t.Mgr.RemoveInsertNotification(&t.A, TNoteRecord::ClassType()); },
         {"A", "C"}},
        // D is appended during the broadcast and waits for the next one.
        {"A registers D",
         [](DomainNotificationMgrTest& t) { t.Mgr.InsertNotification(&t.D, TNoteRecord::ClassType()); },
         {"A", "B", "C"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears what the previous case registered, so each case starts with A, B, C in that order
        // and without D.
        TearDown();
        Log.clear();
        for (TRecordingObserver* o : {&A, &B, &C})
            Mgr.InsertNotification(o, TNoteRecord::ClassType());
        A.OnInserted = [&] { c.ActionOfA(*this); };
        TDomainObjectPtr note = NewNote();
        Mgr.DomainInserted(note.get(), nullptr);
        EXPECT_EQ(Log, c.Expected);
        // A belongs to the fixture and lives on after the loop, while the action refers to the
        // case at hand, so it is dropped before the next round.
        A.OnInserted = nullptr;
    }
}

TEST_F(DomainNotificationMgrTest, ObserverFailurePassesToTheCaller)
{
    Mgr.InsertNotification(&A, TNoteRecord::ClassType());
    Mgr.InsertNotification(&B, TNoteRecord::ClassType());
    // A logs its name first and then throws. The exception ends the broadcast, so B is not called,
    // and it reaches the code that raised the event.
    A.OnInserted = [] { throw Exception("observer failed"); };
    TDomainObjectPtr note = NewNote();
    EXPECT_THROW(Mgr.DomainInserted(note.get(), nullptr), Exception);
    EXPECT_EQ(Log, QStringList{"A"});
}

TEST_F(DomainNotificationMgrTest, BackgroundBroadcastRunsOnTheMainThreadWhileTheCallerWaits)
{
    Mgr.InsertNotification(&A, TNoteRecord::ClassType());
    Mgr.DeletedFlagChangedNotification(&B, TNoteRecord::ClassType());
    std::atomic<bool> observerRanBeforeReturn = false;
    std::atomic<bool> flagRanBeforeReturn = false;
    QThread* raisingThread = nullptr;
    // The results are read right after this call, so it has to last until the lambda is done.
    // Meanwhile the main thread must be able to carry out the observer calls the worker waits for.
    RunOnWorkerThread([&] {
        raisingThread = QThread::currentThread();
        TDomainObjectPtr note(new TNoteRecord);
        Mgr.DomainInserted(note.get(), nullptr);
        // Read on the worker straight after the broadcast: the entry is there only if the call did
        // not return before the observer had run on the main thread.
        observerRanBeforeReturn = Log.contains("A");
        Mgr.DeletedFlagChanged(TNoteRecord::ClassType(), {3, 5, 8}, true);
        flagRanBeforeReturn = Log.contains("B:flag TNoteRecord 3 1");
    });
    EXPECT_TRUE(observerRanBeforeReturn);
    EXPECT_TRUE(flagRanBeforeReturn);
    EXPECT_TRUE(A.InsertedOnMainThread);
    EXPECT_NE(raisingThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(B.FlagThread, QCoreApplication::instance()->thread()) << "key broadcasts run where the lists live";
    EXPECT_EQ(Log, (QStringList{"A", "B:flag TNoteRecord 3 1"}));
}

TEST_F(DomainNotificationMgrTest, KeyBroadcastsReachEachObserverOnceWithAllKeys)
{
    Mgr.DeletedFlagChangedNotification(&A, TNoteRecord::ClassType());
    Mgr.DeletedFlagChangedNotification(&A, TNoteRecord::ClassType());
    Mgr.RecordDeletedNotification(&B, TNoteRecord::ClassType());
    Mgr.RecordDeletedNotification(&C, TSubNoteRecord::ClassType());
    // A is registered twice but hears one call, which carries all three keys together and the
    // cleared flag, hence "3 0".
    Mgr.DeletedFlagChanged(TNoteRecord::ClassType(), {3, 5, 8}, false);
    // C is registered for the subclass only, so the parent's broadcast reaches B alone.
    Mgr.RecordDeleted(TNoteRecord::ClassType(), {3, 5});
    EXPECT_EQ(Log, (QStringList{"A:flag TNoteRecord 3 0", "B:removed 2"}));
}

// While an untold scope lives, its classes' broadcasts of every kind reach nobody; other classes are still told, and
// an inner scope's end leaves the outer one's classes untold until it ends too.
TEST_F(DomainNotificationMgrTest, AnUntoldScopeSilencesItsClassesUntilItEnds)
{
    // A hears every kind of event for both classes, so an entry missing below can only be due to a
    // scope.
    for (TDomainClass cls : {TNoteRecord::ClassType(), TSubNoteRecord::ClassType()}) {
        Mgr.InsertNotification(&A, cls);
        Mgr.UpdateNotification(&A, cls);
        Mgr.DeleteNotification(&A, cls);
        Mgr.DeletedFlagChangedNotification(&A, cls);
        Mgr.RecordDeletedNotification(&A, cls);
    }
    TDomainObjectPtr note = NewNote();
    TDomainObjectPtr sub(new TSubNoteRecord);
    // Raises all five kinds for the parent record and then for the subclass record. With no scope
    // alive the log is therefore the parent's five entries followed by the subclass's five.
    const auto tellAll = [&] {
        for (TDomainObject* record : {note.get(), sub.get()}) {
            Mgr.DomainInserted(record, nullptr);
            Mgr.DomainUpdated(record, nullptr);
            Mgr.DomainDeleted(record, nullptr);
            Mgr.DeletedFlagChanged(record->DomainClassType(), {1}, true);
            Mgr.RecordDeleted(record->DomainClassType(), {1});
        }
    };
    const QStringList subTold{"A", "A:updated", "A:deleted", "A:flag TSubNoteRecord 1 1", "A:removed 1"};
    const QStringList noteTold{"A", "A:updated", "A:deleted", "A:flag TNoteRecord 1 1", "A:removed 1"};
    {
        // The scopes are named objects so that they last to the end of their block. This one
        // silences TNoteRecord alone: its subclass is told again as soon as the inner scope ends.
        const TUntoldChanges outer({TNoteRecord::ClassType()});
        {
            const TUntoldChanges inner({TSubNoteRecord::ClassType()});
            tellAll();
            EXPECT_TRUE(Log.isEmpty()) << Log.join(',').toStdString();
        }
        tellAll();
        EXPECT_EQ(Log, subTold) << "the inner scope ended, the outer one lives";
        Log.clear();
    }
    tellAll();
    EXPECT_EQ(Log, noteTold + subTold);
}

}  // namespace
