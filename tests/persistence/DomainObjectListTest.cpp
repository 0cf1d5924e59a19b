// Records edited together and saved as one unit of work, against a real embedded database file.
#include "EmbeddedRecordsFixture.h"
#include "KdDataMapperBase.h"
#include "qxDataGateway.h"
#include "qxDomainNotificationMgr.h"
#include "qxDomainObjectList.h"

namespace {

class TLabel : public TDomainObject {
    QX_DOMAIN_OBJECT
};
QX_DEFINE_DOMAIN_CLASS(TLabel, TDomainObject)

// Names are unique among labels.
class TLabelSchema : public TPrefixSchema {
public:
    // Describes the label table with a uniqueness rule on C_Name, which the list's Check goes by.
    // The table list takes over each new definition and hands back a pointer for filling it in.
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
    void DoSave(TDomainObject& object, QString& waitMessage, std::function<void()>& doBeforeCommitTrans) override
    {
        // The inherited save runs first, so the row is already written inside the transaction when
        // the exception comes. Throwing before it would leave nothing of this record to roll back.
        TKdDataMapper::DoSave(object, waitMessage, doBeforeCommitTrans);
        if (object.Name() == QStringLiteral("refused"))
            throw EqxDBException("write refused");
    }
};

class TLog : public IDomainObserver {
public:
    void DomainInserted(TDomainObject* o) override { Log << "inserted " + o->Name(); }
    void DomainUpdated(TDomainObject* o) override { Log << "updated " + o->Name(); }
    void DomainDeleted(TDomainObject* o) override { Log << "deleted " + o->Name(); }
    QStringList Log;
};

// The connection getter is a lambda without captures, so the fixture's connection reaches it
// through this pointer.
TqxConnectionBase* GConn = nullptr;

class DomainObjectListTest : public TEmbeddedRecordsTest {
protected:
    // The inherited set-up comes first, as the statements below need its connection. The schema,
    // mapper and connection getter have to be in place before the records are created by key at
    // the end.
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
        // Moves the key generator past the three stored rows, so keys given to new labels cannot
        // collide with 1 to 3.
        FConn.ExecuteNonQueryInTrans("SET GENERATOR G_Label_ID TO 10");
        FConn.SchemaChanged();
        GConn = &FConn;
        SetKdConnectionGetter([] { return GConn; });
        Observe(true);
        // The list holds the stored records in key order. Later additions follow them, and the
        // order of the save broadcasts below reflects this.
        for (int key : {1, 2, 3})
            FList.AddDomainObject(TDomainObject::Create<TLabel>(key));
    }
    // The list is emptied while the connection and schema are still there. The getter, the mapper
    // and the observer are registered outside the fixture and would outlast it, so they are taken
    // back, the mapper by registering the plain one again.
    void TearDown() override
    {
        FList.Clear();
        Observe(false);
        SetKdConnectionGetter({});
        TMapperRegistry::RegisterMapperClass(TLabel::ClassType(), TMapperRegistry::MapperClass<TKdDataMapper>());
        TEmbeddedRecordsTest::TearDown();
    }
    // The flag decides between registering and removing, so set-up and tear-down cover the same
    // three event kinds.
    void Observe(bool on)
    {
        TDomainNotificationMgr::Sole().InsertNotification(&FLog, TLabel::ClassType(), on);
        TDomainNotificationMgr::Sole().UpdateNotification(&FLog, TLabel::ClassType(), on);
        TDomainNotificationMgr::Sole().DeleteNotification(&FLog, TLabel::ClassType(), on);
    }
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
        // The pointer is taken before the move, which leaves "o" empty. The list owns the record
        // from then on, so the result may be used only while the list holds it.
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
    // A record that was added and then dropped before the save is neither inserted nor deleted: it
    // causes no broadcast and remains new.
    FList.RegisterDeleted(dropped);
    FList.RegisterDeleted(FList.GetObjectByID(3));
    // Marking the same record twice counts once, as the single "deleted Old" in the log shows.
    FList.RegisterDeleted(FList.GetObjectByID(3));
    ASSERT_TRUE(FList.Modified());

    FList.Save();

    EXPECT_EQ(StoredNames(), (QStringList{"Garden", "House", "Work"}));
    // Saves come first in list order, the stored record before the added one, and deletes follow.
    EXPECT_EQ(FLog.Log, (QStringList{"updated House", "inserted Garden", "deleted Old"}));
    EXPECT_TRUE(dropped->IsNew());
    // Three loaded and two added records: marking one as deleted, or saving that deletion, does
    // not take it out of the list.
    EXPECT_EQ(FList.Count(), 5);
    EXPECT_TRUE(FList.Modified());  // the stored record marked deleted stays marked
    FList.UnRegisterDeleted(FList.GetObjectByID(3));
    FList.UnRegisterDeleted(dropped);
    // With the stored record unmarked, the only mark left is on a record that was never stored.
    // That gives a save nothing to do, so the list counts as unmodified.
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

    // "House" is saved before the refused record, so its row has already been changed when the
    // failure comes and has to return to "Home".
    EXPECT_THROW(FList.Save(), EqxDBException);
    EXPECT_EQ(StoredNames(), (QStringList{"Home", "Old", "Work"}));
    // Broadcasts wait for the commit, so observers hear nothing of a unit that was rolled back,
    // not even of the record whose own save succeeded.
    EXPECT_TRUE(FLog.Log.isEmpty());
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
    // Neither "Sport" is stored yet; the clash is found between the records of the list.
    EXPECT_THROW(FList.Check(*second), EqxDupFieldValueException);
    // A record marked as deleted gives up its name, so the other one may take it.
    FList.RegisterDeleted(first);
    EXPECT_NO_THROW(FList.Check(*second));
    // Only the list counts: a stored row of another name is no conflict, and the list's own rows are.
    second->SetName("Work");
    // "Work" is the name of the list's own record 2, which is not marked as deleted.
    EXPECT_THROW(FList.Check(*second), EqxDupFieldValueException);
}

}  // namespace
