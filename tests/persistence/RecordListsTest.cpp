// Lists of records against a real embedded database file: records edited together and saved as one unit of work,
// and the live data set that follows the change broadcast.
#include "EmbeddedRecordsFixture.h"
#include "KdDataMapperBase.h"
#include "qxDataGateway.h"
#include "qxDomainNotificationMgr.h"
#include "qxDomainObjectList.h"
#include "qxDataSetModel.h"
#include "qxLiveDomainDataSet.h"

#include <QDialog>
#include <QLabel>

namespace {

// Bare record class; the tests use only its key and its name, stored in T_Label.
class TLabel : public TDomainObject {
    QX_DOMAIN_OBJECT
};
QX_DEFINE_DOMAIN_CLASS(TLabel, TDomainObject)

// Names are unique among labels.
class TLabelSchema : public TPrefixSchema {
public:
    // Each Add takes ownership and returns a plain pointer. The field goes into the table first
    // because the unique definition refers to that same field object.
    TLabelSchema()
    {
        TqxTableDef* t = TableDefs().Add(std::make_unique<TqxTableDef>(QStringLiteral("T_Label")));
        TqxFieldDef* name = t->FieldDefs().Add(std::make_unique<TqxFieldDef>("C_Name", "Name", ftString, false, 0));
        t->UniqueDefs().Add(std::make_unique<TqxUniqueDef>())->Add(name);
    }
};

// A save of a label named "refused" fails after its row was written.
class TRefusingMapper : public TKdDataMapper {
protected:
    // The base class writes the row first and the exception follows, so only a rollback can take
    // the row away again. That makes this mapper a test of the transaction and not just of error
    // reporting.
    void DoSave(TDomainObject& object, QString& waitMessage, std::function<void()>& doBeforeCommitTrans) override
    {
        TKdDataMapper::DoSave(object, waitMessage, doBeforeCommitTrans);
        if (object.Name() == QStringLiteral("refused"))
            throw EqxDBException("write refused");
    }
};

// Notes broadcasts in the order they arrive. The name is copied during the call, so the log does
// not depend on how long the record lives.
class TLog : public IDomainObserver {
public:
    void DomainInserted(TDomainObject* o) override { Log << "inserted " + o->Name(); }
    void DomainUpdated(TDomainObject* o) override { Log << "updated " + o->Name(); }
    void DomainDeleted(TDomainObject* o) override { Log << "deleted " + o->Name(); }
    QStringList Log;
};

// Connection of the running fixture, read by the captureless getter that SetUp installs.
TqxConnectionBase* GConn = nullptr;

class DomainObjectListTest : public TEmbeddedRecordsTest {
protected:
    // The order matters: schema, mapper, table and connection getter must be in place before the
    // last loop can load records 1 to 3 by key.
    void SetUp() override
    {
        TEmbeddedRecordsTest::SetUp();
        TqxDataSchema::RegisterSoleClass<TLabelSchema>();
        TMapperRegistry::RegisterMapperClass(TLabel::ClassType(), TMapperRegistry::MapperClass<TRefusingMapper>());
        FConn.ExecuteNonQueryInTrans("CREATE TABLE T_Label (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(100))");
        FConn.ExecuteNonQueryInTrans("CREATE GENERATOR G_Label_ID");
        FConn.ExecuteNonQueryInTrans("INSERT INTO T_Label VALUES (1, 'Home')");
        FConn.ExecuteNonQueryInTrans("INSERT INTO T_Label VALUES (2, 'Work')");
        FConn.ExecuteNonQueryInTrans("INSERT INTO T_Label VALUES (3, 'Old')");
        // Rows 1 to 3 were inserted with fixed keys. Starting the generator at 10 makes the next
        // key 11, clear of them.
        FConn.ExecuteNonQueryInTrans("SET GENERATOR G_Label_ID TO 10");
        FConn.SchemaChanged();
        GConn = &FConn;
        SetKdConnectionGetter([] { return GConn; });
        Observe(true);
        for (int key : {1, 2, 3})
            FList.AddDomainObject(TDomainObject::Create<TLabel>(key));
    }
    void TearDown() override
    {
        // The records go first, while connection and mapper are still in place. FLog must leave
        // the notification manager before it is destroyed, and the plain mapper replaces the
        // refusing one because the registry outlives the fixture.
        FList.Clear();
        Observe(false);
        SetKdConnectionGetter({});
        TMapperRegistry::RegisterMapperClass(TLabel::ClassType(), TMapperRegistry::MapperClass<TKdDataMapper>());
        TEmbeddedRecordsTest::TearDown();
    }
    void Observe(bool on)
    {
        // The last argument attaches the log when true and detaches it when false, so SetUp and
        // TearDown share this method.
        TDomainNotificationMgr::Sole().InsertNotification(&FLog, TLabel::ClassType(), on);
        TDomainNotificationMgr::Sole().UpdateNotification(&FLog, TLabel::ClassType(), on);
        TDomainNotificationMgr::Sole().DeleteNotification(&FLog, TLabel::ClassType(), on);
    }
    // Asks the table directly and not the record objects, so it shows what was really stored. The
    // order is by name, unlike the row order of the live lists.
    QStringList StoredNames()
    {
        QStringList names;
        for (auto r = FConn.ExecuteReader("SELECT C_Name FROM T_Label ORDER BY C_Name"); !r->Eof(); r->Next())
            names << r->Fields()[0].AsString();
        return names;
    }
    TDomainObject* AddNew(const QString& name)
    {
        TDomainObjectPtr o = TDomainObject::Create<TLabel>();
        o->SetName(name);
        // The pointer is taken before the move. The list owns the record from then on, so the
        // pointer is good only as long as the list keeps it.
        TDomainObject* raw = o.get();
        FList.RegisterAdded(std::move(o));
        return raw;
    }

    TDomainObjectList FList;
    TLog FLog;
};

TEST_F(DomainObjectListTest, SavesChangesAndDeletesAsOneUnitAndBroadcastsAfterTheCommit)
{
    FList.GetObjectByID(1)->SetName("House");
    AddNew("Garden");
    TDomainObject* dropped = AddNew("Never stored");
    // New and deleted before any save: such a record must cause no insert, no delete and no
    // broadcast.
    FList.RegisterDeleted(dropped);
    FList.RegisterDeleted(FList.GetObjectByID(3));
    // Marked a second time on purpose; the log below must still hold just one "deleted Old".
    FList.RegisterDeleted(FList.GetObjectByID(3));
    ASSERT_TRUE(FList.Modified());

    FList.Save();

    EXPECT_EQ(StoredNames(), (QStringList{"Garden", "House", "Work"}));
    // Updates come first, then inserts, then deletes, whatever order the test made the changes in.
    EXPECT_EQ(FLog.Log, (QStringList{"updated House", "inserted Garden", "deleted Old"}));
    EXPECT_TRUE(dropped->IsNew());
    // Three loaded and two added records: those marked deleted stay in the list after the save.
    EXPECT_EQ(FList.Count(), 5);
    EXPECT_TRUE(FList.Modified());  // the stored record marked deleted stays marked
    // With record 3 unmarked, only the new record is left. Unmarked it would be a pending insert;
    // marked again it has nothing to store or delete, so the list counts as unmodified.
    FList.UnRegisterDeleted(FList.GetObjectByID(3));
    FList.UnRegisterDeleted(dropped);
    FList.RegisterDeleted(dropped);
    EXPECT_FALSE(FList.Modified());
}

TEST_F(DomainObjectListTest, OneFailureRollsBackTheWholeUnitAndLeavesEveryRecordPending)
{
    FList.GetObjectByID(1)->SetName("House");
    TDomainObject* added = AddNew("Garden");
    TDomainObject* refused = FList.GetObjectByID(2);
    refused->SetName("refused");
    FList.RegisterDeleted(FList.GetObjectByID(3));

    EXPECT_THROW(FList.Save(), EqxDBException);
    // The successful save below writes House before record 2. Finding Home still stored therefore
    // shows that an earlier write was undone together with the refused one.
    EXPECT_EQ(StoredNames(), (QStringList{"Home", "Old", "Work"}));
    // Broadcasts wait for the commit, so observers never hear of a change that was rolled back.
    EXPECT_TRUE(FLog.Log.isEmpty());
    // The added record must count as new again and the renamed one as modified, or the next Save
    // would skip them. The transaction must be closed as well.
    EXPECT_TRUE(added->IsNew());
    EXPECT_TRUE(FList.GetObjectByID(1)->Modified());
    EXPECT_FALSE(FConn.InTransaction());

    // Mended, the same list saves everything it held: no change was lost with the rollback.
    refused->SetName("Office");
    FList.Save();
    EXPECT_EQ(StoredNames(), (QStringList{"Garden", "House", "Office"}));
    EXPECT_EQ(FLog.Log, (QStringList{"updated House", "updated Office", "inserted Garden", "deleted Old"}));
}

TEST_F(DomainObjectListTest, UniqueColumnsAreCheckedAmongTheListsUnmarkedRecords)
{
    TDomainObject* first = AddNew("Sport");
    TDomainObject* second = AddNew("Sport");
    EXPECT_THROW(FList.Check(*second), EqxDupFieldValueException);
    // A record marked deleted gives up its name, so the second "Sport" becomes acceptable without
    // anything being saved.
    FList.RegisterDeleted(first);
    EXPECT_NO_THROW(FList.Check(*second));
    // Only the list counts: a stored row of another name is no conflict, and the list's own rows are.
    second->SetName("Work");
    EXPECT_THROW(FList.Check(*second), EqxDupFieldValueException);
}

// Labels whose name starts with "x" are not shown.
class TShownLabels : public TLiveDomainDataSet {
public:
    using TLiveDomainDataSet::TLiveDomainDataSet;

protected:
    // Decides which records the list shows. The comparison is case-sensitive, so only a small x
    // hides a label.
    bool ObjectBelongsToView(TDomainObject& AObject) override { return !AObject.Name().startsWith('x'); }
};

class LiveDomainDataSetTest : public DomainObjectListTest {
protected:
    std::unique_ptr<TShownLabels> OpenLive()
    {
        // Ordered by key, so every list starts as Home, Work, Old, and rows that join later stand
        // at the end.
        return std::make_unique<TShownLabels>(FConn.ExecuteQuery("SELECT * FROM T_Label ORDER BY C_ID", dstOffline),
                                              TLabel::ClassType(), nullptr, false);
    }
    static QStringList Rows(TLiveDomainDataSet& live)
    {
        QStringList names;
        TqxDataSet& ds = live.DataSet();
        // Walking the rows moves the cursor. The bookmark puts it back, since the tests check
        // afterwards which row is current.
        const TBookmark at = ds.GetBookmark();
        for (ds.First(); !ds.Eof(); ds.Next())
            names << ds.FieldByName("C_Name").AsString();
        ds.GotoBookmark(at);
        return names;
    }
    static void Rename(int key, const QString& name)
    {
        // Works on a fresh object loaded by key, so the live lists can learn of the change only
        // through the broadcast.
        TDomainObjectPtr o = TDomainObject::Create<TLabel>(key);
        o->SetName(name);
        o->Save();
    }
    static int Insert(const QString& name)
    {
        TDomainObjectPtr o = TDomainObject::Create<TLabel>();
        o->SetName(name);
        o->Save();
        return o->Key();
    }
    static void Remove(int key) { TDomainObject::Create<TLabel>(key)->Delete(); }
    // The next message box is closed; its text lands in AShown.
    static void CloseNextBox(QString& AShown)
    {
        // Takes effect for one box only and must be armed again for the next. The callback holds a
        // reference to AShown, so the string has to live until the box has been closed.
        TestSupport::OnNextModal([&AShown](QWidget* box) {
            for (QLabel* l : box->findChildren<QLabel*>())
                AShown += l->text();
            qobject_cast<QDialog*>(box)->done(0);
        });
    }
};

TEST_F(LiveDomainDataSetTest, FollowsInsertUpdateAndDeleteBroadcastsAndKeepsTheCursor)
{
    std::unique_ptr<TShownLabels> live = OpenLive();
    ASSERT_TRUE(live->LocateKey(2));
    // Keys filled in by earlier steps and used by later ones. The steps build on each other, so
    // each expected list assumes that all steps before it have run, in this order.
    int hidden = 0, garden = 0;
    struct Step {
        const char* What;
        std::function<void()> Act;
        QStringList Expected;
    };
    const Step steps[] = {
        {"an insert that belongs is appended", [&] { garden = Insert("Garden"); }, {"Home", "Work", "Old", "Garden"}},
        {"an insert that does not belong is left out",
         [&] { hidden = Insert("xHidden"); },
         {"Home", "Work", "Old", "Garden"}},
        {"an update of a shown row refreshes it in place",
         [] { Rename(1, "House"); },
         {"House", "Work", "Old", "Garden"}},
        {"a shown row that no longer belongs is removed", [] { Rename(3, "xOld"); }, {"House", "Work", "Garden"}},
        {"a row that comes to belong is appended",
         [&] { Rename(hidden, "Shown"); },
         {"House", "Work", "Garden", "Shown"}},
        {"an update of a row neither shown nor belonging changes nothing",
         [] { Rename(3, "xOlder"); },
         {"House", "Work", "Garden", "Shown"}},
        {"a delete removes the row", [&] { Remove(garden); }, {"House", "Work", "Shown"}},
        {"a delete of a row not shown changes nothing", [] { Remove(3); }, {"House", "Work", "Shown"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        s.Act();
        EXPECT_EQ(Rows(*live), s.Expected);
        // Key 2 is the one row no step touches, so the cursor must stay on Work while rows around
        // it are added, changed and removed.
        EXPECT_EQ(live->DomainObject().Name(), QStringLiteral("Work")) << "the cursor stays on its row";
    }
}

TEST_F(LiveDomainDataSetTest, ARowPostedHereIsSavedOnceAndOtherListsFollow)
{
    std::unique_ptr<TShownLabels> live = OpenLive();
    std::unique_ptr<TShownLabels> other = OpenLive();

    ASSERT_TRUE(live->LocateKey(2));
    live->DataSet().Edit();
    live->DataSet().FieldByName("C_Name").SetAsString("Office");
    // The save broadcasts to every list, this one included. The list must recognise its own
    // change, or the row appended next would show up twice.
    live->Post();
    live->DataSet().Append();
    live->DataSet().FieldByName("C_Name").SetAsString("Garden");
    live->Post();

    EXPECT_EQ(StoredNames(), (QStringList{"Garden", "Home", "Office", "Old"}));
    EXPECT_EQ(Rows(*live), (QStringList{"Home", "Office", "Old", "Garden"})) << "its own broadcasts add nothing";
    EXPECT_EQ(Rows(*other), (QStringList{"Home", "Office", "Old", "Garden"}));
    EXPECT_EQ(FLog.Log, (QStringList{"updated Office", "inserted Garden"}));

    // The row being edited keeps the user's column when another user's change of the record arrives.
    ASSERT_TRUE(other->LocateKey(1));
    other->DataSet().Edit();
    other->DataSet().FieldByName("C_Name").SetAsString("typed here");
    // Arrives while the other list has the same row open for editing. The typed text and the edit
    // state must survive it.
    Rename(1, "House");
    EXPECT_EQ(other->DataSet().FieldByName("C_Name").AsString(), QStringLiteral("typed here"));
    EXPECT_EQ(other->DataSet().State(), dsEdit) << "the edit stays open and unsaved";
    other->DataSet().Cancel();

    // A row deleted here deletes its record, once.
    ASSERT_TRUE(live->LocateKey(3));
    live->Delete();
    EXPECT_EQ(StoredNames(), (QStringList{"Garden", "House", "Office"}));
    EXPECT_EQ(Rows(*live), (QStringList{"House", "Office", "Garden"}));
    // The other list drops the row on the broadcast and goes from four rows to three.
    EXPECT_FALSE(other->FindKey(3));
    EXPECT_EQ(other->DataSet().RecordCount(), 3);
}

TEST_F(LiveDomainDataSetTest, AFailedSaveLetsTheNextBroadcastThroughAndARefusedChangeIsShownAndKept)
{
    {
        std::unique_ptr<TShownLabels> live = OpenLive();
        ASSERT_TRUE(live->LocateKey(2));
        live->DataSet().Edit();
        live->DataSet().FieldByName("C_Name").SetAsString("refused");
        // The post fails in the mapper, after the row was written. A list that ignores its own
        // broadcasts while saving must stop ignoring them on this path too; the rename that
        // follows proves it by reaching the list.
        EXPECT_THROW(live->Post(), EqxDBException);
        live->DataSet().Cancel();
        Rename(3, "Older");
        EXPECT_EQ(Rows(*live), (QStringList{"Home", "Work", "Older"}));
        // Emptied here so that the final check covers only the refused attempts, none of which may
        // be broadcast.
        FLog.Log.clear();

        ASSERT_TRUE(live->LocateKey(1));
        live->DataSet().Edit();
        live->DataSet().FieldByName("C_Name").SetAsString("Work");  // the name is taken
        QString msg;
        // The text is kept, because the boxes shown later must contain this same message.
        EXPECT_FALSE(live->Check(msg));
        EXPECT_FALSE(msg.isEmpty());

        // A filter change cannot leave the row: the refusal is shown and the edit stays, the filter as it was.
        QString shown;
        CloseNextBox(shown);
        EXPECT_THROW(live->SetFilter("C_ID > 1"), EAbort);
        EXPECT_TRUE(shown.contains(msg)) << shown.toStdString();
        EXPECT_EQ(live->DataSet().State(), dsEdit);
        EXPECT_EQ(live->DataSet().FieldByName("C_Name").AsString(), "Work");
        // The filter must be neither stored nor switched on, since the move away from the row was
        // refused.
        EXPECT_TRUE(live->Filter().isEmpty());
        EXPECT_FALSE(live->DataSet().Filtered());

        // A failing save is shown too, not dropped.
        live->DataSet().FieldByName("C_Name").SetAsString("refused");
        // "refused" is a free name, so it passes the uniqueness check and fails only in the
        // mapper. SafeSave reports that with a box and a false result, where Post throws.
        shown.clear();
        CloseNextBox(shown);
        EXPECT_FALSE(live->SafeSave());
        EXPECT_TRUE(shown.contains("write refused")) << shown.toStdString();
        EXPECT_EQ(live->DataSet().State(), dsEdit);

        // Closing the list ends the edit, after its message (the list goes while `shown` still lives).
        live->DataSet().FieldByName("C_Name").SetAsString("Work");
        shown.clear();
        CloseNextBox(shown);
        // The name is the taken one again, so closing meets the same refusal. The explicit reset
        // is needed because live was declared before shown and would otherwise be destroyed after
        // it.
        live.reset();
        EXPECT_TRUE(shown.contains(msg)) << shown.toStdString();
    }
    EXPECT_EQ(StoredNames(), (QStringList{"Home", "Older", "Work"}));
    EXPECT_TRUE(FLog.Log.isEmpty());
}

}  // namespace

namespace {

TEST_F(LiveDomainDataSetTest, AModelOverTheListShowsBroadcastRowsAndSavesItsEdits)
{
    std::unique_ptr<TShownLabels> live = OpenLive();
    // The model works on the live list's own data set, so broadcasts reach it through that set and
    // its edits are saved through the list. Declared after the list, it is destroyed before it.
    TqxDataSetModel model(&live->DataSet(), {"C_Name"});
    const auto names = [&] {
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown << model.index(r, 0).data().toString();
        return shown;
    };
    const int garden = Insert("Garden");
    Rename(1, "House");
    Remove(3);
    EXPECT_EQ(names(), (QStringList{"House", "Work", "Garden"}));
    // Row 2 is Garden, the record inserted above. The new name must reach the table without a
    // separate call to Post.
    EXPECT_TRUE(model.setData(model.index(2, 0), "Orchard"));
    EXPECT_EQ(StoredNames(), (QStringList{"House", "Orchard", "Work"}));
    EXPECT_EQ(live->DomainObject().Key(), garden) << "the edit moved the cursor to its row";
    QString shown;
    CloseNextBox(shown);
    // Row 0 is House, and Work belongs to another label. After the refusal the model shows House
    // again, so no half-finished edit remains in the row.
    EXPECT_FALSE(model.setData(model.index(0, 0), "Work")) << "a taken name is refused by the checker";
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(names(), (QStringList{"House", "Work", "Orchard"}));
}

}  // namespace
