// Records saved, loaded, changed, deleted and broadcast against a real embedded database file.
#include "FirebirdServer.h"
#include "KdDataMapperBase.h"
#include "PersistenceRegistration.h"
#include "TestSupport.h"
#include "WorkerThread.h"
#include "qxDataGateway.h"
#include "qxDataSchema.h"
#include "qxDomainBase.h"
#include "qxDomainNotificationMgr.h"
#include "qxFIBDB.h"
#include "qxMessageForm.h"
#include "qxRSStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>

namespace {

// The smallest int stands for "no key". The tests expect it from Key() before the first save and
// from PreGeneratedKey() once a key set aside has been used.
constexpr int NullID = std::numeric_limits<int>::min();

// The accessors keep no state of their own: every read and write goes to the record's current row
// by column name, so a record whose row changes under it shows the new values at once.
class TNote : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    QString Text() const { return FieldByName("C_Text").AsString(); }
    void SetText(const QString& value) { FieldByName("C_Text").SetAsString(value); }
    // Hands out the field itself rather than a number, so a test can ask IsNull() as well as set a
    // value; a plain double could not tell null from 0.
    TqxField& Order() const { return FieldByName("C_Order"); }

protected:
    // Gives each new record a known text. Tests look for "new note" to see that a record went
    // through this step, and the value must not count as a change: Modified() is expected to be
    // false right after creation.
    void InitNew() override { FieldByName("C_Text").SetAsString("new note"); }
};
QX_DEFINE_DOMAIN_CLASS(TNote, TDomainObject)

class TSubNote : public TNote {
    QX_DOMAIN_OBJECT
};
// No mapper is ever registered for this class, and SubclassWithoutItsOwnMapperGetsTheDefault
// depends on that.
QX_DEFINE_DOMAIN_CLASS(TSubNote, TNote)

// The schema of the test table: names are unique.
class TNoteSchema : public TqxDataSchema {
public:
    TNoteSchema()
    {
        // The prefixes have to agree with the names that SetUp creates in the database, such as
        // T_Note and C_Name.
        FTableNamePrefix = QStringLiteral("T_");
        FFieldNamePrefix = QStringLiteral("C_");
        TqxTableDef* t = TableDefs().Add(std::make_unique<TqxTableDef>(QStringLiteral("T_Note")));
        TqxFieldDef* name = t->FieldDefs().Add(std::make_unique<TqxFieldDef>("C_Name", "Name", ftString, false, 0));
        // The table definition owns the field, and the unique definition only points at it, so the
        // field is added first. The rule exists in this schema alone: the SQL table has no unique
        // constraint, so CheckForSave() refuses a repeated name while a plain INSERT accepts it.
        t->UniqueDefs().Add(std::make_unique<TqxUniqueDef>())->Add(name);
    }
};

// Where a save fails: after its row was written, or just before the commit.
enum class TFailPoint { None, AfterWrite, BeforeCommit };
// Read by the mapper during each save and left as it is afterwards, so a test that wants a retry
// to succeed must set it back to None itself. SetUp clears it between tests.
TFailPoint GFailPoint = TFailPoint::None;
// The wait message the mapper asks for, and the text of the message form that showed as the commit began.
QString GWaitMessage;
QString GShownAtCommit;

// Does a real save through the default mapper and then interferes. A failure therefore always
// meets a row that is already written in the open transaction, which gives the rollback something
// to undo.
class TFailingMapper : public TKdDataMapper {
protected:
    void DoSave(TDomainObject& object, QString& waitMessage, std::function<void()>& doBeforeCommitTrans) override
    {
        TKdDataMapper::DoSave(object, waitMessage, doBeforeCommitTrans);
        // Set after the base call, so that the test's message wins over whatever the base left in
        // this out parameter.
        waitMessage = GWaitMessage;
        if (GFailPoint == TFailPoint::AfterWrite)
            throw EqxDBException("write failed");
        // This runs later than DoSave, so it captures nothing and reads the globals at the moment
        // it is called. GFailPoint must still hold the wanted value by then.
        doBeforeCommitTrans = [] {
            // Widgets may only be touched on the GUI thread, so on a worker the lookup is skipped
            // and the recorded text is empty.
            const bool onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            // The cast gives null both when no modal widget is open and when the open one is of
            // another class; either way the text below ends up empty.
            auto* form = onMain ? qobject_cast<TqxMessageForm*>(QApplication::activeModalWidget()) : nullptr;
            GShownAtCommit = form ? form->Message->text() : QString();
            // The text is recorded before the throw, so the refused commit can be checked for its
            // wait message as well.
            if (GFailPoint == TFailPoint::BeforeCommit)
                throw EqxDBException("commit refused");
        };
    }
};

// Writes each broadcast down as one line of event, key and name, for example "inserted 1
// Groceries", so a test can compare the order and content of several broadcasts in a single check.
class TLogObserver : public IDomainObserver {
public:
    void DomainInserted(TDomainObject* o) override { Heard(QStringLiteral("inserted"), o); }
    void DomainUpdated(TDomainObject* o) override { Heard(QStringLiteral("updated"), o); }
    void DomainDeleted(TDomainObject* o) override { Heard(QStringLiteral("deleted"), o); }
    QStringList Log;
    // Kept only to compare addresses. The object may be gone once the broadcast is over, so it
    // must not be dereferenced later.
    TDomainObject* LastSubject = nullptr;
    bool OnMainThread = true;

private:
    void Heard(const QString& what, TDomainObject* o)
    {
        // The name is filled in last on purpose: QString::arg replaces the lowest numbered
        // placeholder left, so a name containing something like %1 cannot swallow a later
        // argument.
        Log << QStringLiteral("%1 %2 %3").arg(what).arg(o->Key()).arg(o->Name());
        LastSubject = o;
        // Once false it stays false, so a single broadcast on the wrong thread is still visible
        // after later ones on the right thread.
        OnMainThread = OnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
};

// Each thread starts with null here. A worker must open a connection of its own and store it
// before it creates records, because it does not inherit the one that SetUp stored for the main
// thread.
thread_local TqxConnectionBase* GThreadConnection = nullptr;

// Gives each test a fresh database file with an empty T_Note table, and an observer that hears
// every kind of change to TNote. Schema, mapper, connection getter and observers are process-wide
// registrations, so whatever SetUp registers TearDown has to take back.
class RecordPersistenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPersistence();
        TqxDataSchema::RegisterSoleClass<TNoteSchema>();
        // The failing mapper is in place for all tests of this fixture; with TFailPoint::None it
        // saves like the default one, apart from the wait message and the callback. Tests that
        // need the plain mapper register it themselves.
        TMapperRegistry::RegisterMapperClass(TNote::ClassType(), TMapperRegistry::MapperClass<TFailingMapper>());
        GFailPoint = TFailPoint::None;
        GWaitMessage.clear();
        // The path is kept because workers and "other users" open further connections to the same
        // file.
        FPath = TestSupport::CreateEmbeddedDatabase(TestSupport::NewTempDir(FDir));
        FConn.Open(FPath, TestSupport::EmbeddedUser, QString());
        // Table and generator are created in transactions of their own, since Firebird lets a new
        // table be used only after the statement that created it has been committed.
        FConn.ExecuteNonQueryInTrans("CREATE TABLE T_Note (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(100), "
                                     "C_Text VARCHAR(200), C_Order DOUBLE PRECISION)");
        // A new generator stands at 0, so the first record saved gets key 1 and the second key 2.
        // StaleConnectionState counts on these numbers.
        FConn.ExecuteNonQueryInTrans("CREATE GENERATOR G_Note_ID");
        FConn.SchemaChanged();
        GThreadConnection = &FConn;
        // The getter looks the pointer up on every call, on the calling thread, so replacing
        // GThreadConnection takes effect without registering again.
        SetKdConnectionGetter([] { return GThreadConnection; });
        // The three registration methods share one signature, so a single loop over member
        // pointers covers them all. The last argument is true to register and false, in TearDown,
        // to unregister.
        for (TDomainClass cls = TNote::ClassType();
             auto reg : {&TDomainNotificationMgr::InsertNotification, &TDomainNotificationMgr::UpdateNotification,
                         &TDomainNotificationMgr::DeleteNotification})
            (TDomainNotificationMgr::Sole().*reg)(&FObserver, cls, true);
    }
    // The observer is a member of the fixture and is destroyed with it, so the manager must forget
    // it here, or a save in a later test would call a dead object.
    void TearDown() override
    {
        for (TDomainClass cls = TNote::ClassType();
             auto reg : {&TDomainNotificationMgr::InsertNotification, &TDomainNotificationMgr::UpdateNotification,
                         &TDomainNotificationMgr::DeleteNotification})
            (TDomainNotificationMgr::Sole().*reg)(&FObserver, cls, false);
        SetKdConnectionGetter({});
        GThreadConnection = nullptr;
        TqxDataSchema::RegisterSoleFactory({});
        // Puts the default mapper back whatever the test registered last, as some tests replace
        // the failing one halfway.
        TMapperRegistry::RegisterMapperClass(TNote::ClassType(), TMapperRegistry::MapperClass<TKdDataMapper>());
        FConn.Close();
    }

    // The condition is pasted into the SQL unchanged, so text values need their own quotes. COUNT
    // always yields one row, which is why the first field can be read without checking for the
    // end.
    int RowCount(const QString& where = QStringLiteral("1=1"))
    {
        return FConn.ExecuteReader("SELECT COUNT(*) FROM T_Note WHERE " + where)->Fields()[0].AsInteger();
    }
    // Reads the stored value straight from the table, so a check compares with the database and
    // not with what some record holds in memory.
    QVariant Column(int key, const QString& column)
    {
        return TDataGateway::GetFieldValue(FConn, "T_Note", "C_ID", key, column);
    }
    qint64 GeneratorValue()
    {
        // A step of 0 returns the generator's current value without advancing it, so looking does
        // not use up a key. RDB$DATABASE has exactly one row and serves to carry the expression.
        return FConn.ExecuteReader("SELECT GEN_ID(G_Note_ID, 0) FROM RDB$DATABASE")->Fields()[0].AsLargeInt();
    }

    // Declared before the connection so that it is destroyed after it: the directory is removed
    // only when nothing holds the database file open any more.
    QTemporaryDir FDir;
    QString FPath;
    TqxFIBConnection FConn;
    TLogObserver FObserver;
};

TEST_F(RecordPersistenceTest, RecordIsSavedLoadedChangedAndDeleted)
{
    TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
    EXPECT_TRUE(note->IsNew());
    EXPECT_FALSE(note->Modified());
    EXPECT_EQ(note->Text(), QStringLiteral("new note"));
    note->SetName("Groceries");
    note->Save();
    const int key = note->Key();
    EXPECT_NE(key, NullID);
    // One insert took one key, so the generator must still stand at the key just handed out; a
    // second request during the save would leave it one further.
    EXPECT_EQ(key, GeneratorValue());
    EXPECT_FALSE(note->Modified());
    EXPECT_EQ(FObserver.Log, QStringList{QStringLiteral("inserted %1 Groceries").arg(key)});

    // Another user changes the text while this copy is loaded offline; saving the name keeps their text.
    TDomainPtr<TNote> loaded = TDomainObject::Create<TNote>(key);
    EXPECT_FALSE(loaded->IsNew());
    EXPECT_EQ(loaded->Name(), QStringLiteral("Groceries"));
    FConn.ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Note SET C_Text = 'by someone else' WHERE C_ID = %1").arg(key));
    // Only the name differs from what was loaded, so the update may name only C_Name. Writing the
    // whole row would put "new note" back over the other user's text.
    loaded->SetName("Groceries and milk");
    loaded->Save();
    EXPECT_EQ(Column(key, "C_Name").toString(), QStringLiteral("Groceries and milk"));
    EXPECT_EQ(Column(key, "C_Text").toString(), QStringLiteral("by someone else"));
    EXPECT_EQ(FObserver.Log.last(), QStringLiteral("updated %1 Groceries and milk").arg(key));

    loaded->Delete();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(FObserver.Log.last(), QStringLiteral("deleted %1 Groceries and milk").arg(key));
    // Loading a key that has no row gives a new record instead of an error, which makes IsNew()
    // the way to tell that a row is gone.
    EXPECT_TRUE(TDomainObject::Create<TNote>(key)->IsNew());

    // Deleting a new record does nothing and tells no one.
    const qsizetype heard = FObserver.Log.size();
    TDomainObject::Create<TNote>()->Delete();
    EXPECT_EQ(FObserver.Log.size(), heard);
}

// A record made after another was freed starts as new as the first did, whether the freed one was saved or not:
// its columns, its key and its row come from nothing of the other's, though it may get the other's data set.
TEST_F(RecordPersistenceTest, ANewRecordMadeAfterAFreedOneHoldsNothingOfIt)
{
    const auto order = [](TNote& ANote) -> TqxField& { return ANote.Order(); };
    TDomainPtr<TNote> first = TDomainObject::Create<TNote>();
    // Remembered for its address alone, to recognise the data set when it turns up again under
    // another record.
    const TqxDataSet* firstDataSet = &first->DataHolder()->DataSet();
    first->SetName("first");
    first->SetText("first text");
    order(*first).SetAsFloat(2.5);
    first->Save();
    const int firstKey = first->Key();
    // The record has to be freed before the next one is created, since only a data set that nobody
    // holds can be handed on.
    first.reset();

    TDomainPtr<TNote> unsaved = TDomainObject::Create<TNote>();
    EXPECT_EQ(&unsaved->DataHolder()->DataSet(), firstDataSet) << "the freed record's data set serves the next one";
    EXPECT_TRUE(unsaved->IsNew());
    unsaved->SetName("never saved");
    order(*unsaved).SetAsFloat(9.0);
    // Dropped with unsaved edits, so the data set goes back with a name and an order of 9.0 still
    // pending in it. Those must not show up in the next record.
    unsaved.reset();

    TDomainPtr<TNote> second = TDomainObject::Create<TNote>();
    EXPECT_TRUE(second->IsNew());
    EXPECT_FALSE(second->Modified());
    EXPECT_EQ(second->Key(), NullID);
    EXPECT_TRUE(second->Name().isEmpty());
    EXPECT_EQ(second->Text(), QStringLiteral("new note"));
    // 2.5 from the first record or 9.0 from the unsaved one would appear here if the row were
    // reused without being cleared.
    EXPECT_TRUE(order(*second).IsNull());
    second->SetName("second");
    second->Save();
    const int secondKey = second->Key();
    EXPECT_NE(secondKey, firstKey);
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(Column(secondKey, "C_Name").toString(), QStringLiteral("second"));
    EXPECT_EQ(Column(secondKey, "C_Text").toString(), QStringLiteral("new note"));
    EXPECT_TRUE(Column(secondKey, "C_Order").isNull());
    EXPECT_EQ(Column(firstKey, "C_Name").toString(), QStringLiteral("first"));
    EXPECT_EQ(Column(firstKey, "C_Order").toDouble(), 2.5);

    // Saved again, it changes only its own row.
    second->SetText("second text");
    second->Save();
    EXPECT_EQ(Column(firstKey, "C_Text").toString(), QStringLiteral("first text"));
    EXPECT_EQ(Column(secondKey, "C_Text").toString(), QStringLiteral("second text"));
}

TEST_F(RecordPersistenceTest, LaterSavesWriteOnlyWhatChangedSinceTheLastSave)
{
    // A record inserted by this copy, and one loaded and saved once: either way another user's name stays when
    // this copy then saves a change of its text only.
    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "loaded and saved" : "inserted");
        TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
        note->SetName("mine");
        note->Save();
        const int key = note->Key();
        if (reload) {
            // The assignment releases the copy that did the insert, so the rest of the round works
            // on a record that was read from the table.
            note = TDomainObject::Create<TNote>(key);
            note->SetName("mine again");
            note->Save();
        }
        FConn.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Note SET C_Name = 'theirs' WHERE C_ID = %1").arg(key));
        note->SetText("my text");
        note->Save();
        // A save that wrote the name again would turn "theirs" back into "mine" in the first round
        // or "mine again" in the second.
        EXPECT_EQ(Column(key, "C_Name").toString(), QStringLiteral("theirs"));
        EXPECT_EQ(Column(key, "C_Text").toString(), QStringLiteral("my text"));
    }
}

TEST_F(RecordPersistenceTest, FailedSaveRollsBackBroadcastsNothingAndTheRetryInserts)
{
    for (TFailPoint failPoint : {TFailPoint::AfterWrite, TFailPoint::BeforeCommit}) {
        SCOPED_TRACE(int(failPoint));
        // The round begins with an empty table, because the check after the failed save expects a
        // count of exactly 0.
        FConn.ExecuteNonQueryInTrans("DELETE FROM T_Note");
        FObserver.Log.clear();
        TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
        note->SetName("Call the plumber");
        GFailPoint = failPoint;
        EXPECT_THROW(note->Save(), EqxDBException);
        EXPECT_EQ(RowCount(), 0);
        EXPECT_TRUE(FObserver.Log.isEmpty());
        // Both flags must survive the failure. If the record no longer counted as new, the retry
        // would try to update a row that the rollback removed.
        EXPECT_TRUE(note->Modified());
        EXPECT_TRUE(note->IsNew());
        EXPECT_FALSE(FConn.InTransaction());

        GFailPoint = TFailPoint::None;
        note->Save();
        EXPECT_EQ(RowCount(QStringLiteral("C_ID = %1").arg(note->Key())), 1);
        // One line in all: the failed attempt must not leave a broadcast behind that the retry
        // then sends along with its own.
        EXPECT_EQ(FObserver.Log.size(), 1);
    }
}

TEST_F(RecordPersistenceTest, CommitRunsBehindTheWaitMessageAndItsErrorFailsTheSave)
{
    struct TCase {
        const char* Name;
        TFailPoint FailPoint;
        bool OnWorker;
        QString Shown;  // the form's text as the commit began; none off the main thread
    };
    const QString wait = QStringLiteral("Saving the note...");
    const std::vector<TCase> cases = {
        {"commit", TFailPoint::None, false, wait},
        {"refused commit", TFailPoint::BeforeCommit, false, wait},
        {"commit on a worker thread", TFailPoint::None, true, QString()},
    };
    GWaitMessage = wait;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FConn.ExecuteNonQueryInTrans("DELETE FROM T_Note");
        GFailPoint = c.FailPoint;
        // A marker that the callback always overwrites. It tells "the callback never ran" from the
        // empty text expected on a worker, where the callback runs but looks at no form.
        GShownAtCommit = QStringLiteral("not run");
        bool failed = false;
        // Catches inside the lambda so that the exception never leaves the worker thread; the
        // outcome travels back through the captured flag.
        auto save = [&] {
            TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
            note->SetName("Pay the rent");
            try {
                note->Save();
            } catch (const EqxDBException&) {
                failed = true;
            }
        };
        if (c.OnWorker) {
            RunOnWorkerThread([&] {
                // The worker uses a second connection to the same file. The row it commits is then
                // counted below through FConn.
                TqxFIBConnection own;
                own.Open(FPath, TestSupport::EmbeddedUser, QString());
                GThreadConnection = &own;
                save();
                // Cleared before the connection goes out of scope, so the thread is not left with
                // a pointer to a destroyed object.
                GThreadConnection = nullptr;
            });
        } else {
            save();
        }
        EXPECT_EQ(GShownAtCommit, c.Shown);
        EXPECT_EQ(failed, c.FailPoint != TFailPoint::None);
        EXPECT_EQ(RowCount(), failed ? 0 : 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the wait message closed";
        EXPECT_FALSE(FConn.InTransaction());
    }
}

TEST_F(RecordPersistenceTest, PreGeneratedKeyIsStoredWithoutAskingTheGenerator)
{
    TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
    note->SetPreGeneratedKey(57);
    GFailPoint = TFailPoint::AfterWrite;
    EXPECT_THROW(note->Save(), EqxDBException);
    // The failed save must not use the key up, as the caller may already have given 57 to
    // something else.
    EXPECT_EQ(note->PreGeneratedKey(), 57);  // kept for the retry
    GFailPoint = TFailPoint::None;
    note->Save();
    EXPECT_EQ(note->Key(), 57);
    // Cleared after success, so that the key cannot be used a second time.
    EXPECT_EQ(note->PreGeneratedKey(), NullID);
    // Still at the starting value, which shows that neither the failed save nor the retry took a
    // key from the generator.
    EXPECT_EQ(GeneratorValue(), 0);
    EXPECT_EQ(RowCount("C_ID = 57"), 1);
}

TEST_F(RecordPersistenceTest, InnerRollbackUndoesOnlyItsSavePoint)
{
    // This call opens the real transaction; each BeginTrans inside it only sets a save point, so
    // the matching rollback goes back no further than that point.
    FConn.BeginTrans();
    TDomainPtr<TNote> kept = TDomainObject::Create<TNote>();
    kept->SetName("kept");
    kept->Save();  // a save point of its own, released
    FConn.BeginTrans();
    FConn.ExecuteNonQuery("INSERT INTO T_Note (C_ID, C_Name) VALUES (900, 'undone')");
    // Takes away row 900 alone. The row saved before the inner BeginTrans must still be there.
    FConn.RollbackTrans();
    TDomainPtr<TNote> failed = TDomainObject::Create<TNote>();
    failed->SetName("failed");
    GFailPoint = TFailPoint::AfterWrite;
    EXPECT_THROW(failed->Save(), EqxDBException);  // its save point rolled back, the outer transaction goes on
    GFailPoint = TFailPoint::None;
    EXPECT_TRUE(FConn.InTransaction());
    FConn.CommitTrans();
    // Three rows were written in this transaction; the explicit rollback and the failed save
    // removed one each, which leaves "kept".
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(RowCount("C_Name = 'kept'"), 1);
}

TEST_F(RecordPersistenceTest, FailedSaveOfOneStatementLeavesTheCallersTransactionAsItWas)
{
    // The default mapper writes one statement and takes no save point inside a caller's transaction: what the
    // engine refuses it undoes whole, its trigger's write included, and the caller's earlier work stays.
    TMapperRegistry::RegisterMapperClass(TNote::ClassType(), TMapperRegistry::MapperClass<TKdDataMapper>());
    FConn.ExecuteNonQueryInTrans("CREATE TABLE T_NoteLog (C_Name VARCHAR(100))");
    // The trigger fires before the row itself is written, so by the time the engine refuses a
    // statement its log line already exists. That makes T_NoteLog show whether the refused
    // statement was undone completely.
    FConn.ExecuteNonQueryInTrans("CREATE TRIGGER T_Note_Log FOR T_Note BEFORE INSERT OR UPDATE AS BEGIN "
                                 "INSERT INTO T_NoteLog VALUES (NEW.C_Name); END");
    FConn.ExecuteNonQueryInTrans("INSERT INTO T_Note (C_ID, C_Name) VALUES (1, 'shared')");
    struct TCase {
        const char* Name;
        std::function<TDomainPtr<TNote>()> FailingSave;  // the record whose save the engine refuses
        bool Conflict = false;                           // another user's change: told in our words, not the engine's
    };
    // Plays the other user: a separate connection whose transaction can hold a row while FConn
    // tries to change it.
    TqxFIBConnection other;
    other.Open(FPath, TestSupport::EmbeddedUser, QString());
    const std::vector<TCase> cases = {
        {"insert with a key the caller stored",
         [] {
             TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
             // The loop saves "kept" with key 2 just before this record, so the insert breaks the
             // primary key.
             note->SetPreGeneratedKey(2);
             note->SetName("twin");
             return note;
         }},
        {"update of a row another user is changing",
         [&] {
             // The transaction is left open on purpose so that row 1 stays claimed while the save
             // under test runs. The loop rolls it back afterwards.
             other.BeginTrans();
             other.ExecuteNonQuery("UPDATE T_Note SET C_Text = 'theirs' WHERE C_ID = 1");
             TDomainPtr<TNote> note = TDomainObject::Create<TNote>(1);
             note->SetName("mine");
             return note;
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Row 1 stays for the update case; the row with key 2 from the round before has to go, or
        // saving "kept" would itself break the primary key.
        FConn.ExecuteNonQueryInTrans("DELETE FROM T_Note WHERE C_ID <> 1");
        FConn.ExecuteNonQueryInTrans("DELETE FROM T_NoteLog");
        FObserver.Log.clear();
        FConn.BeginTrans();
        TDomainPtr<TNote> kept = TDomainObject::Create<TNote>();
        kept->SetPreGeneratedKey(2);
        kept->SetName("kept");
        kept->Save();
        // Called only now, inside the open transaction and after "kept" is stored, because both
        // cases depend on that state.
        TDomainPtr<TNote> refused = c.FailingSave();
        if (c.Conflict) {
            try {
                refused->Save();
                ADD_FAILURE() << "saved";
            } catch (const EqxDBException& e) {
                // The user sees the application's own text here, so the check goes through the
                // string store and not a fixed wording.
                EXPECT_EQ(e.Message(), TqxRSStore::Sole().Get(QStringLiteral("RecordHasChangedByOtherUser")));
            }
        } else {
            EXPECT_THROW(refused->Save(), EDatabaseError);
        }
        EXPECT_TRUE(refused->Modified());
        // The refusal must not end the caller's transaction; the commit that follows still has to
        // store "kept".
        EXPECT_TRUE(FConn.InTransaction());
        FConn.CommitTrans();
        if (other.InTransaction())
            other.RollbackTrans();
        EXPECT_EQ(RowCount(), 2);
        EXPECT_EQ(Column(1, "C_Name").toString(), QStringLiteral("shared"));
        EXPECT_EQ(Column(2, "C_Name").toString(), QStringLiteral("kept"));
        EXPECT_EQ(FObserver.Log, QStringList{QStringLiteral("inserted 2 kept")});
        // LIST joins the logged names with commas. If the refused statement's trigger line had
        // survived, the result would be longer than the single "kept".
        EXPECT_EQ(FConn.ExecuteReader("SELECT LIST(C_Name) FROM T_NoteLog")->Fields()[0].AsString(),
                  QStringLiteral("kept"));
    }
}

// A save inside a caller's transaction is told once the caller commits (the record itself may be gone by then),
// and never when the caller rolls back; held broadcasts that outlive their hold wait the same way.
TEST_F(RecordPersistenceTest, SavesInsideACallersTransactionAreToldAfterItsCommit)
{
    for (const bool commit : {true, false}) {
        FObserver.Log.clear();
        int key = NullID;
        {
            // Leaving the scope without Commit() rolls everything back, which is how the second
            // round undoes its saves.
            TqxTransaction outer(FConn);
            {
                TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
                note->SetName(commit ? "kept" : "undone");
                note->Save();
                key = note->Key();
                // Created after the first save, so the insert waits for the commit on its own
                // while the update is held here first. Both paths are tested together.
                TDomainNotificationMgr::THeldChanges held;
                note->SetName(commit ? "kept, edited" : "undone, edited");
                note->Save();
                // Releases the held update while the outer transaction is still open, so it must
                // go on waiting for the commit instead of reaching the observer now.
                held.Send();
            }
            // The record has already been destroyed at this point, so what is still waiting cannot
            // depend on it.
            EXPECT_TRUE(FObserver.Log.isEmpty()) << FObserver.Log.join("; ").toStdString();
            if (commit)
                outer.Commit();
        }
        // The insert is told as "kept" although the record was renamed before the commit: each
        // broadcast carries the state of its own save, and they arrive in the order of the saves.
        if (commit)
            EXPECT_EQ(FObserver.Log, QStringList({QStringLiteral("inserted %1 kept").arg(key),
                                                  QStringLiteral("updated %1 kept, edited").arg(key)}));
        else
            EXPECT_TRUE(FObserver.Log.isEmpty()) << FObserver.Log.join("; ").toStdString();
        EXPECT_EQ(RowCount(QStringLiteral("C_ID = %1").arg(key)), commit ? 1 : 0);
    }
}

TEST_F(RecordPersistenceTest, TextsRoundTripUnchanged)
{
    // Quotes and backslashes could end or bend an SQL literal, % and _ are wildcards in LIKE, and
    // the last two texts leave Latin script, the emoji even needing two UTF-16 units.
    const QStringList texts = {
        QStringLiteral("O'Brien"),
        QStringLiteral("''"),
        QStringLiteral("C:\\dir\\'quoted'\\"),
        QStringLiteral("50%_off"),
        QStringLiteral("%"),
        QStringLiteral("_"),
        QStringLiteral("日本語と中文 — Ελληνικά, русский"),
        QStringLiteral("emoji 🎉 and \\%_'"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
        note->SetName(text);
        note->SetText(text);
        // Passes because each text differs from all those stored by earlier rounds. Two equal
        // entries in the list would fail here.
        note->CheckForSave();
        note->Save();
        EXPECT_EQ(TDomainObject::Create<TNote>(note->Key())->Name(), text);
        EXPECT_TRUE(TDataGateway::FieldValueExists(FConn, "T_Note", "C_Text", text));
        IDataSetSourcePtr found = TDataGateway::FindByFieldValue(FConn, "T_Note", "C_Name", text, dstReader);
        ASSERT_FALSE(found->Eof());
        EXPECT_EQ(found->FieldByName("C_ID").AsInteger(), note->Key());
        // The unique check finds the stored text through a literal, and the record itself is not a duplicate.
        EXPECT_NO_THROW(note->CheckForSave());
        TDomainPtr<TNote> twin = TDomainObject::Create<TNote>();
        twin->SetName(text);
        // The twin has the same name but no row of its own, so the stored one counts as a
        // duplicate. Its save is never tried.
        EXPECT_THROW(twin->CheckForSave(), EqxDupFieldValueException);
    }
    // A wildcard in a literal matches only itself.
    EXPECT_FALSE(TDataGateway::FieldValueExists(FConn, "T_Note", "C_Text", "50x_off"));
}

TEST_F(RecordPersistenceTest, UniqueCheckOfANullValueLooksForNullRows)
{
    FConn.ExecuteNonQueryInTrans("INSERT INTO T_Note (C_ID, C_Name) VALUES (1, NULL)");
    TDomainPtr<TNote> unnamed = TDomainObject::Create<TNote>();
    // In SQL a comparison with NULL is never true, so a check written as "= NULL" would miss the
    // stored row. The lookup has to ask for IS NULL.
    EXPECT_THROW(unnamed->CheckForSave(), EqxDupFieldValueException);
    EXPECT_NO_THROW(TDomainObject::Create<TNote>(1)->CheckForSave());  // its own row does not count
    // With no null name left in the table the same unsaved record passes, so the refusal above
    // came from the row and not from the empty name itself.
    FConn.ExecuteNonQueryInTrans("UPDATE T_Note SET C_Name = 'named'");
    EXPECT_NO_THROW(unnamed->CheckForSave());
}

TEST_F(RecordPersistenceTest, BackupRestoresTheRowAndCloneAndMatchLeaveTheRecordAlone)
{
    TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
    note->SetName("before");
    note->Save();
    // Taken after the save, so the backup holds the stored name and text, and Restore has to bring
    // back both columns changed below.
    IDomainMementoPtr saved = note->Backup();
    note->SetName("after");
    note->SetText("changed too");
    EXPECT_TRUE(note->Match("C_Name", "after"));
    // The comparison respects upper and lower case.
    EXPECT_FALSE(note->Match("C_Name", "AFTER"));
    TDomainObjectPtr copy = note->Clone(false);
    EXPECT_EQ(copy->Name(), QStringLiteral("after"));
    EXPECT_TRUE(copy->OwnsDataHolder());
    note->Restore(saved);
    EXPECT_EQ(note->Name(), QStringLiteral("before"));
    EXPECT_EQ(note->Text(), QStringLiteral("new note"));
    // The copy was made before the restore and must keep its own values; sharing the row would
    // have turned it back to "before" as well.
    EXPECT_EQ(copy->Name(), QStringLiteral("after"));
}

TEST_F(RecordPersistenceTest, CloneMadeNewIsInsertedAsARowOfItsOwnAndLaterSavesChangeOnlyIt)
{
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online clone" : "offline clone");
        FConn.ExecuteNonQueryInTrans("DELETE FROM T_Note");
        int key = 0;
        {
            TDomainPtr<TNote> stored = TDomainObject::Create<TNote>();
            stored->SetName("source");
            stored->SetText("kept");
            stored->Save();
            key = stored->Key();
        }
        FObserver.Log.clear();
        TDomainPtr<TNote> source = TDomainObject::Create<TNote>(key);
        TDomainObjectPtr object = source->Clone(online);
        // The cast holds because the copy of a TNote is a TNote. The reference is good only as
        // long as the pointer above keeps the object alive.
        auto& copy = static_cast<TNote&>(*object);
        // Without this the copy would still stand for the source's row, and saving it would rename
        // that row instead of adding one.
        copy.SetAsNew();
        copy.SetName("copy");
        copy.Save();
        // Stops the test on failure, because the checks below would otherwise read the source's
        // row and mislead.
        ASSERT_NE(copy.Key(), key);
        EXPECT_EQ(RowCount(), 2);
        EXPECT_EQ(Column(key, "C_Name").toString(), QStringLiteral("source"));
        EXPECT_EQ(Column(copy.Key(), "C_Name").toString(), QStringLiteral("copy"));
        // The text was never set on the copy, so the insert must write the values taken from the
        // source too, not only those changed since.
        EXPECT_EQ(Column(copy.Key(), "C_Text").toString(), QStringLiteral("kept"));
        EXPECT_EQ(FObserver.Log, QStringList{QStringLiteral("inserted %1 copy").arg(copy.Key())});

        copy.SetText("the copy's own");
        // The second save is an update and must use the copy's new key. With the key it was loaded
        // with, the source's text would be overwritten.
        copy.Save();
        EXPECT_EQ(Column(copy.Key(), "C_Text").toString(), QStringLiteral("the copy's own"));
        EXPECT_EQ(Column(key, "C_Text").toString(), QStringLiteral("kept"));
        EXPECT_EQ(RowCount(), 2);
    }
}

TEST_F(RecordPersistenceTest, FindByKeysReadsLongKeyListsInChunks)
{
    // One block on the server creates rows 1 to 3200, which is much quicker than saving as many
    // records.
    FConn.ExecuteNonQueryInTrans("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 3200) DO BEGIN "
                                 "INSERT INTO T_Note (C_ID, C_Name) VALUES (:i, 'n'); i = i + 1; END END");
    QList<int> keys;
    // The keys run to 3600, so the last 400 have no row and must simply be missing from the
    // result.
    for (int k = 1; k <= 3600; k += 1)
        keys << k;
    struct TCase {
        const char* Name;
        QList<int> Keys;
        int Rows;
    };
    // 1500 keys fill one chunk exactly, and 3600 split into 1500, 1500 and 600. An empty list must
    // give an empty result, not every row and not an SQL error.
    const std::vector<TCase> cases = {
        {"no keys", {}, 0},
        {"one chunk", keys.mid(0, 1500), 1500},
        {"three chunks, some keys without rows", keys, 3200},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both kinds of data set must run through the chunks as one list, with the end reported
        // only after the last chunk.
        for (TqxDataSetType kind : {dstReader, dstOffline}) {
            IDataSetSourcePtr rows = TDataGateway::FindByKeys(FConn, "T_Note", "C_ID", c.Keys, kind, "C_ID");
            int count = 0;
            for (; !rows->Eof(); rows->Next())
                ++count;
            EXPECT_EQ(count, c.Rows);
        }
    }
}

TEST_F(RecordPersistenceTest, UpdateOfARowDeletedMeanwhileFailsAndDoesNotBringItBack)
{
    TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
    note->SetName("shared");
    note->Save();
    FConn.ExecuteNonQueryInTrans("DELETE FROM T_Note");
    note->SetName("changed");
    // The record is no longer new, so this save is an update that meets no row. It has to fail:
    // reporting success would lose the change, and inserting would undo the other user's deletion.
    EXPECT_THROW(note->Save(), EqxDBException);
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(RecordPersistenceTest, RecordOnASharedRowIsBroadcastAsADetachedCopy)
{
    FConn.ExecuteNonQueryInTrans("INSERT INTO T_Note (C_ID, C_Name) VALUES (1, 'first')");
    FConn.ExecuteNonQueryInTrans("INSERT INTO T_Note (C_ID, C_Name) VALUES (2, 'second')");
    IDataSetSourcePtr rows = FConn.ExecuteOffline("SELECT * FROM T_Note ORDER BY C_ID");
    // The record is laid over the list's current row and holds no copy of it, so moving the list
    // changes what the record shows.
    TDomainPtr<TNote> onRow = TDomainObject::CreateOver<TNote>(rows, false, false, true, false);
    onRow->EnsureEditMode();
    onRow->SetName("first, edited");
    // The observer moves the list on; what it was handed must still be the saved row.
    QString seen;
    struct TMovingObserver : IDomainObserver {
        IDataSetSourcePtr Rows;
        QString* Seen;
        void DomainInserted(TDomainObject*) override {}
        void DomainUpdated(TDomainObject* o) override
        {
            // Moves the list to row 2. An observer handed the original record would now read
            // "second", while a detached copy still says "first, edited".
            Rows->Next();
            *Seen = o->Name();
        }
        void DomainDeleted(TDomainObject*) override {}
    } mover;
    mover.Rows = rows;
    mover.Seen = &seen;
    TDomainNotificationMgr::Sole().UpdateNotification(&mover, TNote::ClassType());
    onRow->Save();
    // The observer is a local variable, so it must be unregistered before the test ends.
    TDomainNotificationMgr::Sole().RemoveUpdateNotification(&mover, TNote::ClassType());
    EXPECT_EQ(seen, QStringLiteral("first, edited"));
    // Compares addresses only: the fixture's observer, too, was given something other than the
    // record that was saved.
    EXPECT_NE(FObserver.LastSubject, onRow.get());
    EXPECT_EQ(Column(1, "C_Name").toString(), QStringLiteral("first, edited"));
}

TEST_F(RecordPersistenceTest, RecordSavedOnABackgroundThreadIsBroadcastOnTheMainThreadBeforeTheSaveReturns)
{
    // Atomic because the worker writes it and the main thread reads it.
    std::atomic<bool> heardBeforeReturn = false;
    QString failure;
    RunOnWorkerThread([&] {
        try {
            TqxFIBConnection own;
            own.Open(FPath, TestSupport::EmbeddedUser, QString());
            GThreadConnection = &own;
            TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
            note->SetName("from the worker");
            note->Save();
            // Read on the worker straight after Save(). The main thread must have finished the
            // broadcast by then, so this also shows that Save() waited for it.
            heardBeforeReturn = FObserver.Log.size() == 1;
            // The record is freed while its connection is still open and set for this thread.
            note.reset();
            GThreadConnection = nullptr;
        } catch (const std::exception& e) {
            // The error is carried over as text, so that the main thread can report it in a check
            // instead of losing it on the worker.
            failure = QString::fromUtf8(e.what());
        }
    });
    EXPECT_EQ(failure, QString());
    EXPECT_TRUE(heardBeforeReturn);
    EXPECT_TRUE(FObserver.OnMainThread);
    EXPECT_EQ(RowCount("C_Name = 'from the worker'"), 1);
}

TEST_F(RecordPersistenceTest, SubclassWithoutItsOwnMapperGetsTheDefault)
{
    IDataMapperSourcePtr own = TDataMapper::GetDataMapper(TNote::ClassType());
    EXPECT_NE(dynamic_cast<TFailingMapper*>(&own->DataMapper()), nullptr);
    IDataMapperSourcePtr sub = TDataMapper::GetDataMapper(TSubNote::ClassType());
    // Both checks are needed: TFailingMapper derives from TKdDataMapper, so the second alone would
    // also pass if the subclass had taken over its parent's mapper.
    EXPECT_EQ(dynamic_cast<TFailingMapper*>(&sub->DataMapper()), nullptr);
    EXPECT_NE(dynamic_cast<TKdDataMapper*>(&sub->DataMapper()), nullptr);
}

// The thread's mapper of a class serves one job at a time, and a new registration replaces it.
TEST_F(RecordPersistenceTest, KeptMapperIsNotSharedWhileBusyAndFollowsANewRegistration)
{
    IDataMapperSourcePtr busy = TDataMapper::GetDataMapper(TNote::ClassType());
    IDataMapperSourcePtr second = TDataMapper::GetDataMapper(TNote::ClassType());
    // The first one is still held, so the second request must get another object; two jobs on one
    // mapper would mix their state.
    EXPECT_NE(&busy->DataMapper(), &second->DataMapper());
    // Both are released first, so the thread is free to keep a mapper for reuse. Handing out that
    // kept one after the new registration would be the mistake.
    busy.reset();
    second.reset();
    TMapperRegistry::RegisterMapperClass(TNote::ClassType(), TMapperRegistry::MapperClass<TKdDataMapper>());
    IDataMapperSourcePtr after = TDataMapper::GetDataMapper(TNote::ClassType());
    EXPECT_EQ(dynamic_cast<TFailingMapper*>(&after->DataMapper()), nullptr);
}

// What a connection keeps between saves (each table's structure, the prepared writes, key reads and generator
// statements) must not outlive what it describes: after each of these a save still writes the right row, with a key
// from the current file's generator.
struct TStaleCase {
    const char* Name;
    // Makes the kept things stale; answers the key the file's generator gives next.
    std::function<int(TqxFIBConnection& AConn, const QString& AOtherFile)> MakeStale;
    // A column the change added, with the value the row got by default; none when nothing was added.
    const char* NewColumn = nullptr;
    const char* NewColumnDefault = nullptr;
    // The connection then stands on the other file.
    bool OtherFile = false;
};

// GoogleTest finds this by its name and prints the case's name; otherwise it would fall back to
// dumping the bytes of the struct.
void PrintTo(const TStaleCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class StaleConnectionState : public RecordPersistenceTest, public ::testing::WithParamInterface<TStaleCase> {};

TEST_P(StaleConnectionState, ASaveStillWritesTheRightRow)
{
    // A second file whose note table holds a row and whose generator stands elsewhere.
    QTemporaryDir otherDir;
    const QString other = TestSupport::CreateEmbeddedDatabase(TestSupport::NewTempDir(otherDir));
    {
        TqxFIBConnection setup;
        setup.Open(other, TestSupport::EmbeddedUser, QString());
        setup.ExecuteNonQueryInTrans("CREATE TABLE T_Note (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(100), "
                                     "C_Text VARCHAR(200), C_Order DOUBLE PRECISION)");
        setup.ExecuteNonQueryInTrans("CREATE GENERATOR G_Note_ID");
        setup.ExecuteNonQueryInTrans("INSERT INTO T_Note (C_ID, C_Name) VALUES (500, 'other file')");
        // The next key from this file is 501, far from the 2 that the first file would give, so a
        // key from the wrong generator cannot pass unnoticed.
        setup.ExecuteNonQueryInTrans("SET GENERATOR G_Note_ID TO 500");
    }
    // Everything kept is in use: an insert, a load by key and an update.
    TDomainPtr<TNote> first = TDomainObject::Create<TNote>();
    first->SetName("first");
    first->Save();
    TDomainPtr<TNote> loaded = TDomainObject::Create<TNote>(first->Key());
    loaded->SetText("changed once");
    loaded->Save();

    // The change is made after an insert, a load and an update have filled whatever the connection
    // keeps, and before any further save.
    const int expectedKey = GetParam().MakeStale(FConn, other);
    // A record read before, on the same file, still writes its change to its row.
    if (!GetParam().OtherFile) {
        loaded->SetText("changed after it");
        loaded->Save();
        EXPECT_EQ(Column(first->Key(), "C_Text").toString(), "changed after it");
        EXPECT_EQ(Column(first->Key(), "C_Name").toString(), "first");
    }

    TDomainPtr<TNote> second = TDomainObject::Create<TNote>();
    second->SetName("second");
    second->SetText("after");
    second->Save();
    // The first record took key 1, so the first file gives 2 here and the other file 501.
    EXPECT_EQ(second->Key(), expectedKey);
    EXPECT_EQ(Column(second->Key(), "C_Name").toString(), "second");
    EXPECT_EQ(Column(second->Key(), "C_Text").toString(), "after");
    // An update through a load by key changes that row alone.
    TDomainPtr<TNote> again = TDomainObject::Create<TNote>(second->Key());
    ASSERT_FALSE(again->IsNew());
    if (GetParam().NewColumn) {
        // Nobody set this column on the record. A null written for it by the insert would have
        // replaced the default, so the insert has to leave it out.
        EXPECT_EQ(again->DataHolder()->FieldByName(GetParam().NewColumn).AsString(), GetParam().NewColumnDefault);
    }
    again->SetText("changed after");
    again->Save();
    EXPECT_EQ(Column(second->Key(), "C_Text").toString(), "changed after");
    // Counts over the whole table, so an update that also hit the first record or row 500 would
    // show as more than 1.
    EXPECT_EQ(RowCount("C_Text = 'changed after'"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleConnectionState,
    ::testing::Values(
        // A column goes and another comes; the connection sees the change in the statements it runs itself.
        TStaleCase{"TableAltered",
                   [](TqxFIBConnection& AConn, const QString&) {
                       // C_Order is a column that statements prepared earlier may name, so reusing
                       // one of them after this would fail in the engine.
                       AConn.ExecuteNonQueryInTrans("ALTER TABLE T_Note DROP C_Order");
                       AConn.ExecuteNonQueryInTrans("ALTER TABLE T_Note ADD C_Extra VARCHAR(20) DEFAULT 'x'");
                       return 2;
                   },
                   "C_Extra", "x"},
        TStaleCase{"Reconnected",
                   [](TqxFIBConnection& AConn, const QString&) {
                       // The file stays the same, so its generator goes on from 1, but nothing
                       // prepared on the old connection can be used on the new one.
                       EXPECT_TRUE(AConn.Reconnect());
                       return 2;
                   }},
        TStaleCase{"OtherFileOpened",
                   [](TqxFIBConnection& AConn, const QString& AOtherFile) {
                       // Same connection object, different file: table and generator have the same
                       // names there, so leftovers from the first file would look valid.
                       AConn.Close();
                       AConn.Open(AOtherFile, TestSupport::EmbeddedUser, QString());
                       return 501;
                   },
                   nullptr, nullptr, true}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
