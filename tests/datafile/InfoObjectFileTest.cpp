// Info objects in a real data file of the current generation: info types and folders, a record with its links and
// attachment rows through the recycle bin and back, user order, and the schema's triggers behind a purge.
#include "FirebirdFileFixture.h"

#include "Folder.h"
#include "FolderGateway.h"
#include "FolderMapper.h"
#include "InfoObjectGatewayBase.h"
#include "InfoObjectMapperBase.h"
#include "InfoTypeMgr.h"
#include "InfoTypeRegistry.h"
#include "KdInfoTypeGUIDs.h"
#include "TestNames.h"
#include "qxAttachmentListEx.h"
#include "qxDomainNotificationMgr.h"
#include "qxRichView.h"

#include <QDir>
#include <QTextDocument>
#include <cmath>

namespace {

using TqxUtils::InvalidID;

// Ids count from 1 while the GUID table counts from 0, so id 3 reads element 2. The id must be at
// least 1: 0 would turn into a huge index through the size_t cast.
QString GUIDOf(int AInfoTypeID) { return QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[size_t(AInfoTypeID - 1)]); }

// Stand-ins of the record types, on their real tables.
class TTestTask : public TInfoObject {
    QX_DOMAIN_OBJECT
public:
    // Ties the class to its table and columns. The name goes without the prefix: the rows saved
    // through this class are read back from T_Task. The order and parent fields named here are the
    // columns the move tests and the sub-record tests rely on.
    class TMeta : public TInfoObjectMeta {
    public:
        using TInfoObjectMeta::TInfoObjectMeta;
        QString GetTableNameWithoutPrefix() const override { return QStringLiteral("Task"); }
        QString GetNameFieldName() const override { return QStringLiteral("C_Subject"); }
        QString GetOrderFieldName() const override { return QStringLiteral("C_Order"); }
        QString GetParentIDFieldName() const override { return QStringLiteral("C_ParentID"); }
        // The GUID is what makes this class info type 3. The SQL in these tests filters on
        // C_InfoTypeID = 3, so a change here would leave those queries looking at rows of another
        // type.
        QString InfoTypeGUID() const override { return GUIDOf(3); }
        QString InfoTypePluralName() const override { return QStringLiteral("Tasks"); }
        QString InfoTypeName() const override { return QStringLiteral("Task"); }
    };

protected:
    // Runs the base initialisation first, then fills the task columns that the test class answers
    // for itself. The bulk insert of the five-thousand-row test writes the same columns with the
    // same values by hand, so a column added here probably belongs there too.
    void InitNew() override
    {
        TInfoObject::InitNew();
        for (const char* column :
             {"C_EndTimeIsNull", "C_AllDayFlag", "C_State", "C_CompletedFlag", "C_CompletionPercent", "C_RemindType",
              "C_RecurrencePattern", "C_RecurrenceOnCompletionTime", "C_Workdays", "C_FirstDayOfWeek"})
            FieldByName(QString::fromLatin1(column)).SetAsInteger(0);
        // Stands outside the loop because its starting value is 1, not 0.
        FieldByName(QStringLiteral("C_CalendarID")).SetAsInteger(1);
    }
};
QX_DEFINE_DOMAIN_CLASS(TTestTask, TInfoObject)

TInfoClass TaskClass() { return AsInfoClass(TTestTask::ClassType()); }

// Derived from a record type but none itself: not in the fixed table.
class TTestSubTask : public TTestTask {
    // Adds nothing to TTestTask, so it shares the parent's table and columns. Even so the first
    // test expects -1 as its RecordTypeID, not the 3 of its parent.
    QX_DOMAIN_OBJECT
};
QX_DEFINE_DOMAIN_CLASS(TTestSubTask, TTestTask)

class TTestContact : public TInfoObject {
    QX_DOMAIN_OBJECT
public:
    // Names no order field and no parent field, unlike the task's TMeta: contacts are neither
    // moved nor nested in these tests. Its GUID makes it info type 1.
    class TMeta : public TInfoObjectMeta {
    public:
        using TInfoObjectMeta::TInfoObjectMeta;
        QString GetTableNameWithoutPrefix() const override { return QStringLiteral("Contact"); }
        QString GetNameFieldName() const override { return QStringLiteral("C_FullName"); }
        QString InfoTypeGUID() const override { return GUIDOf(1); }
        QString InfoTypePluralName() const override { return QStringLiteral("Contacts"); }
    };
};
QX_DEFINE_DOMAIN_CLASS(TTestContact, TInfoObject)

// Everything the broadcast tells about tasks, in order, as "what key(s)".
class TTaskLog : public IDomainObserver, public IDomainObserverEx {
public:
    // The single-record events carry the object, but the line keeps just its key, so that tests
    // can compare whole lists of lines with plain strings.
    void DomainInserted(TDomainObject* AObject) override { Lines << QStringLiteral("inserted %1").arg(AObject->Key()); }
    void DomainUpdated(TDomainObject* AObject) override { Lines << QStringLiteral("updated %1").arg(AObject->Key()); }
    void DomainDeleted(TDomainObject* AObject) override { Lines << QStringLiteral("deleted %1").arg(AObject->Key()); }
    void DeletedFlagChanged(TDomainClass, const QList<int>& AKeys, bool AFlag) override
    {
        // A bulk change gives one line for all its keys, for example "flag on 7,8". The number of
        // lines thus also shows how many broadcasts were sent.
        Lines << QStringLiteral("flag %1 %2").arg(AFlag ? "on" : "off", Keys(AKeys));
    }
    void RecordDeleted(TDomainClass, const QList<int>& AKeys) override
    {
        // Up to ten keys are written out; from eleven on the line holds the count, as in "gone
        // 5000 keys", which keeps the expected text of the mass purge short.
        Lines << QStringLiteral("gone %1").arg(AKeys.size() > 10 ? QString::number(AKeys.size()) + " keys"
                                                                 : Keys(AKeys));
    }
    // Takes the list by value because it sorts it. Both the log and the expected texts go through
    // here, so the order in which a broadcast delivers its keys does not matter. The sort is by
    // number: 9 comes before 10.
    static QString Keys(QList<int> AKeys)
    {
        std::sort(AKeys.begin(), AKeys.end());
        QStringList texts;
        for (int key : AKeys)
            texts << QString::number(key);
        return texts.join(',');
    }
    // Grows through the whole test, including the inserts made while preparing data; tests clear
    // it just before the step they want to look at.
    QStringList Lines;
};

// Common ground of the tests on real records: a fresh copy of a new data file, the two record
// classes registered, and a log subscribed to everything said about tasks. SetUp prepares the file
// without opening it; each test calls Open itself, so that it can put its own rows or triggers in
// first.
class InfoObjectFileTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the steps below use what it provides, CopyOfNewFile
        // among them.
        FirebirdFileFixture::SetUp();
        // Only the two test classes, so that the other ids stay without a class.
        TInfoTypeRegistry::Clear();
        TInfoTypeRegistry::RegisterInfoType(TaskClass());
        TInfoTypeRegistry::RegisterInfoType(AsInfoClass(TTestContact::ClassType()));
        // Tasks alone get a mapper here. A test that creates contacts or another task class
        // through TDomainObject registers their mappers itself.
        TMapperRegistry::RegisterMapperClass(TTestTask::ClassType(), TMapperRegistry::MapperClass<TInfoObjectMapper>());
        // Task records created while this hook is set listen for changes of contacts of this
        // class. The hook is global, so TearDown has to reset it.
        TInfoObject::Hooks().ContactClass = TTestContact::ClassType();
        FPath = CopyOfNewFile(QStringLiteral("info.tcfw"));
        TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
        // Each kind of event is subscribed separately, and TearDown must take back exactly the
        // same five. The manager outlives the test while FLog is a member of the fixture, so a
        // subscription left behind would point into a destroyed object.
        mgr.InsertNotification(&FLog, TTestTask::ClassType());
        mgr.UpdateNotification(&FLog, TTestTask::ClassType());
        mgr.DeleteNotification(&FLog, TTestTask::ClassType());
        mgr.DeletedFlagChangedNotification(&FLog, TTestTask::ClassType());
        mgr.RecordDeletedNotification(&FLog, TTestTask::ClassType());
    }
    void TearDown() override
    {
        TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
        // The log is unsubscribed before the base fixture is torn down, so nothing broadcast
        // during that step is written to it.
        mgr.RemoveInsertNotification(&FLog, TTestTask::ClassType());
        mgr.RemoveUpdateNotification(&FLog, TTestTask::ClassType());
        mgr.RemoveDeleteNotification(&FLog, TTestTask::ClassType());
        mgr.RemoveDeletedFlagChangedNotification(&FLog, TTestTask::ClassType());
        mgr.RemoveRecordDeletedNotification(&FLog, TTestTask::ClassType());
        FirebirdFileFixture::TearDown();
        // The hook and the registry are still filled while the base fixture tears down and are
        // emptied afterwards, so that the next test does not find these classes.
        TInfoObject::Hooks().ContactClass = nullptr;
        TInfoTypeRegistry::Clear();
    }

    // Alters the copy first and opens it afterwards, so that the statements are already part of
    // the file when the program reads it on opening. Without statements the file is opened as it
    // was copied.
    void Open(const QStringList& AStatements = {})
    {
        if (!AStatements.isEmpty())
            Alter(FPath, AStatements);
        File().Open(FPath, QString());
    }
    TqxConnectionBase& Conn() { return *File().Conn(); }
    // Returns the first column of every row, in query order, as text. Trimming removes the blanks
    // with which a fixed-length CHAR column is padded, so keys and names compare directly.
    QStringList Column(const QString& ASql)
    {
        QStringList values;
        for (IDataSetSourcePtr rows = Conn().ExecuteReader(ASql); !rows->Eof(); rows->Next())
            values << rows->Fields()[0].AsString().trimmed();
        return values;
    }
    // A query without rows gives 0, as value(0) then yields an empty text. It therefore serves for
    // COUNT(*) and for other single numbers such as MAX(C_ID), but cannot tell a missing row from
    // a zero.
    int Count(const QString& ASql) { return Column(ASql).value(0).toInt(); }
    // Saves a task through the normal record path and returns its key, read after Save. With
    // InvalidID no parent is set and the task stands at the top level. Each call adds an
    // "inserted" line to FLog.
    int NewTask(const QString& ASubject, int AParentID = InvalidID)
    {
        auto task = TDomainObject::Create<TTestTask>();
        task->SetName(ASubject);
        if (AParentID != InvalidID)
            task->SetParentID(AParentID);
        task->Save();
        return task->Key();
    }
    // The QFile closes when the function returns, so the bytes are on disk before the caller uses
    // the path. An existing file of that name is overwritten.
    QString WriteFile(const QString& AName, const QByteArray& AData)
    {
        const QString path = FDir + u'/' + AName;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(AData);
        return path;
    }

    // Kept as a member because the folder test closes the file and opens the same copy again.
    QString FPath;
    // Subscribed by address, so it has to live as long as the subscriptions do.
    TTaskLog FLog;
};

// ---- info types and folders ----

TEST_F(InfoObjectFileTest, InfoTypesAndFoldersFollowTheOpenFile)
{
    // The folders form one chain, 20 "Work" over 21 "Plans" over 22 "2026", with the orders 30, 70
    // and 40. The highest order sits in the middle of the chain, so the expected next order of 71
    // cannot come from the last row or the deepest folder. The last statement renames the default
    // folder in the table to show that the name presented does not come from there.
    Open({"INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_ParentID, C_InfoTypeID, "
          "C_Order, C_Name, C_IsDefault) VALUES (20, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
          "'{00000000-0000-0000-0000-000000000020}', NULL, 3, 30, 'Work', 0)",
          "INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_ParentID, C_InfoTypeID, "
          "C_Order, C_Name, C_IsDefault) VALUES (21, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
          "'{00000000-0000-0000-0000-000000000021}', 20, 3, 70, 'Plans', 0)",
          "INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_ParentID, C_InfoTypeID, "
          "C_Order, C_Name, C_IsDefault) VALUES (22, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
          "'{00000000-0000-0000-0000-000000000022}', 21, 3, 40, '2026', 0)",
          "UPDATE T_Folder SET C_Name = 'renamed' WHERE C_ID = 3"});
    TInfoTypeMgr& types = *TInfoTypeMgr::Sole();
    // Every answer is turned into text, so ids, names and yes/no results fit in one table. A
    // condition prints as "1" or "0". The lambdas run in the loop below, so a failure carries the
    // name of its case.
    struct TCase {
        const char* What;
        std::function<QString()> Actual;
        QString Expected;
    };
    const std::vector<TCase> cases = {
        {"id of the task class", [] { return QString::number(TaskClass()->RecordTypeID()); }, "3"},
        {"a class derived from it",
         [] { return QString::number(AsInfoClass(TTestSubTask::ClassType())->RecordTypeID()); }, "-1"},
        {"class of id 3", [] { return TInfoTypeMgr::GetInfoClass(3)->ClassName(); }, "TTestTask"},
        {"class of an unregistered id", [] { return QString::number(TInfoTypeMgr::GetInfoClass(4) == nullptr); }, "1"},
        {"type by lower-case GUID text",
         [&] { return QString::number(types.ItemByInfoTypeGUIDString(GUIDOf(3).toLower())->Key()); }, "3"},
        {"its class", [&] { return types.ItemByInfoTypeID(3)->InfoClass()->ClassName(); }, "TTestTask"},
        {"a type without a class", [&] { return QString::number(types.ItemByInfoTypeID(4)->InfoClass() == nullptr); },
         "1"},
        {"classes by name",
         [&] {
             // The first name is in lower case and must still be found, or the call would throw as
             // it does for "TNothing" below. last() then picks the class of the second name, which
             // shows that the result keeps the order asked for.
             return types.GetInfoClasses({"ttesttask", "TTestContact"}).last()->ClassName();
         },
         "TTestContact"},
        {"default folder", [&] { return QString::number(types.GetDefaultFolderID(3)); }, "3"},
        {"its name, whatever C_Name holds", [&] { return types.GetDefaultFolder(3).Name; }, "Default Group"},
        {"default folder path", [] { return TDomainObject::Create<TFolder>(3)->PathName(); }, "Default Group"},
        {"path two levels down", [] { return TDomainObject::Create<TFolder>(22)->PathName(); }, "Work\\Plans\\2026"},
        {"children, default last",
         [] {
             // The two folders without a parent are 20 and the default folder 3; 21 and 22 are
             // deeper and must be absent. The default comes last although its id is the lower one.
             QStringList keys;
             for (auto rows = TFolderGateway::FindRoot(3, dstReader); !rows->Eof(); rows->Next())
                 keys << rows->Fields()[0].AsString();
             return keys.join(',');
         },
         "20,3"},
        {"root is an ancestor", [] { return QString::number(TFolderGateway::IsAncestorFolder(20, 22)); }, "1"},
        {"not its own ancestor", [] { return QString::number(TFolderGateway::IsAncestorFolder(22, 22)); }, "0"},
        {"name compared by the database",
         [] { return QString::number(TFolderGateway::ContainsSubFolder(3, 20, "plans")); }, "0"},
        {"next order", [] { return QString::number(TFolderGateway::GetNextOrder()); }, "71"},
    };
    // The ancestor case climbs 22 to 21 to 20, two steps. The name case asks for "plans" under
    // folder 20, which holds "Plans": the database compares letter case, so the answer is no.
    for (const TCase& c : cases)
        EXPECT_EQ(c.Actual(), c.Expected) << c.What;
    // Ids outside the fixed table throw. That differs from id 4 above, which is in the table but
    // has no class registered and gives null. Callers must be ready for both.
    EXPECT_THROW(TInfoTypeMgr::GetInfoClass(0), Exception);
    EXPECT_THROW(TInfoTypeMgr::GetInfoClass(12), Exception);
    EXPECT_THROW(types.GetInfoClasses({"TNothing"}), Exception);

    // A new folder takes the next order of the whole table; two folders swap their orders and are told once each.
    auto folder = TDomainObject::Create<TFolder>();
    // The folder belongs to type 2, yet it gets 71, one more than the 70 of a type 3 folder: the
    // order is counted over the whole table and not per type.
    folder->SetName("Home");
    folder->SetInfoTypeID(2);
    folder->Save();
    EXPECT_EQ(folder->Order(), 71);
    EXPECT_TRUE(folder->Visible());
    // Folder 20 had order 30 and folder 21 had 70, so the query must now return 70 and 30.
    TFolderMapper::ExchangeOrder(20, 21);
    EXPECT_EQ(Column("SELECT C_Order FROM T_Folder WHERE C_ID IN (20, 21) ORDER BY C_ID"), QStringList({"70", "30"}));
    // With a folder that does not exist the exchange fails as a whole. Folder 20 exists and still
    // keeps its 70, so no half of the swap stays behind.
    EXPECT_THROW(TFolderMapper::ExchangeOrder(20, 999), EqxDBException);
    EXPECT_EQ(Column("SELECT C_Order FROM T_Folder WHERE C_ID IN (20, 21) ORDER BY C_ID"), QStringList({"70", "30"}));

    // A parent chain that loops (two users moving folders into each other) ends instead of running forever.
    Conn().ExecuteNonQueryInTrans("UPDATE T_Folder SET C_ParentID = 22 WHERE C_ID = 20");
    // The chain now runs 22, 21, 20 and back to 22. The path holds each name once, so the climb
    // stops where it would meet a folder for the second time. The ancestor question has no such
    // lucky end: folder 3 is not in the loop, and the search must give up and say no.
    EXPECT_EQ(TDomainObject::Create<TFolder>(22)->PathName(), "Work\\Plans\\2026");
    EXPECT_FALSE(TFolderGateway::IsAncestorFolder(3, 22));

    File().TempClose();
    // Closing the file empties the manager, though the manager object itself stays and the
    // reference remains valid. A lookup by id answers null, while asking for a default folder
    // throws. Opening the file again fills it.
    EXPECT_EQ(types.ItemByInfoTypeID(3), nullptr);
    EXPECT_THROW(types.GetDefaultFolder(3), Exception);
    File().Open(FPath, QString());
    EXPECT_NE(types.ItemByInfoTypeID(3), nullptr);
}

// ---- a record, its links and attachments ----

TEST_F(InfoObjectFileTest, ARecordWithLinksAndAnAttachmentGoesThroughTheRecycleBinAndIsPurged)
{
    // The folder names sort the other way round from their ids: "Errands" is 21 and "Work" is 20.
    // That lets the checks below tell a list ordered by id from one ordered by name.
    Open({"INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_InfoTypeID, C_Order, C_Name, "
          "C_IsDefault) VALUES (20, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, '{00000000-0000-0000-0000-000000000020}', 3, "
          "20, 'Work', 0)",
          "INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_InfoTypeID, C_Order, C_Name, "
          "C_IsDefault) VALUES (21, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, '{00000000-0000-0000-0000-000000000021}', 3, "
          "21, 'Errands', 0)",
          "INSERT INTO T_Contact (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
          "C_AttachmentFlag, C_PhotoFlag, C_Priority, C_FullName, C_FullNameOrder, C_TitleOrder, C_Gender, "
          "C_BirthdayCalendarID, C_RemindBirthday, C_AnniversaryCalendarID, C_RemindAnniversary, "
          "C_MailingAddressType) VALUES (5, 0, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
          "'{00000000-0000-0000-0000-000000000005}', 0, 0, 0, 2, 'Ann Lee', 0, 0, 0, 1, 0, 1, 0, 0)"});
    // A local file has no private records, whatever the per-file default says.
    TInfoObject::Hooks().InfoDefaultPrivate = [](TDomainClass) { return true; };
    // The hook is global. The guard resets it on every way out, including the early return of a
    // failing ASSERT.
    const auto resetHook = qScopeGuard([] { TInfoObject::Hooks().InfoDefaultPrivate = nullptr; });
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end: 14 characters before it, the zero, and 11 after it make 26. Comparing all 26 later
    // proves that the bytes are not cut there.
    const QByteArray bytes("attached bytes\0with a zero", 26);
    const QString file = WriteFile("notes.bin", bytes);

    auto task = TDomainObject::Create<TTestTask>();
    EXPECT_FALSE(task->IsPrivate());
    task->SetName("Plan the trip");
    task->Folders().Add(20);
    task->Folders().Add(21);
    task->Contacts().Add(5, "Ann Lee");
    // The list holds two kinds of entry: Add names a file whose content is to be stored, AddLink
    // just a path to be remembered. The record takes the list in its text form, so list.AsString()
    // must be called after both were added.
    TqxAttachmentListEx list;
    list.Add(file);
    list.AddLink(QStringLiteral("/srv/shared/map.pdf"));
    task->SetAttachments(list.AsString());
    task->Save();
    const int key = task->Key();
    // One line for the whole save, although it also wrote folder links, a contact link and an
    // attachment row.
    EXPECT_EQ(FLog.Lines, QStringList({QStringLiteral("inserted %1").arg(key)}));
    EXPECT_DOUBLE_EQ(task->Order(), TInfoObject::GetDefaultOrder(key));

    // The row names its links and the stored attachment, whose row holds the file's bytes under the record's key.
    const QString where = QStringLiteral(" WHERE C_InfoTypeID = 3 AND C_InfoID = %1").arg(key);
    EXPECT_EQ(Column("SELECT C_FolderID FROM T_InfoFolder" + where + " ORDER BY C_FolderID"),
              QStringList({"20", "21"}));
    EXPECT_EQ(Column("SELECT C_ContactID FROM T_InfoContact" + where), QStringList({"5"}));
    // One row for two entries: the linked file gets none. The ASSERT stops the test here if the
    // count is off, since attachmentKeys[0] is read further down.
    const QStringList attachmentKeys = Column("SELECT C_ID FROM T_Attachment" + where);
    ASSERT_EQ(attachmentKeys.size(), 1);
    EXPECT_EQ(Conn().ExecuteReader("SELECT C_Data FROM T_Attachment" + where)->Fields()[0].AsBytes(), bytes);
    // The record row repeats its links in short form: folders by id, contacts by name, and a flag
    // for attachments. In SQL a null part would make the joined text null, so this one comparison
    // also shows that all three are filled.
    EXPECT_EQ(Column(QStringLiteral("SELECT C_Folders || '|' || C_Contacts || '|' || C_AttachmentFlag FROM T_Task "
                                    "WHERE C_ID = %1")
                         .arg(key)),
              QStringList({"20,21|Ann Lee|1"}));
    // After the save the text lists the entries one per line and ends with their row keys in the
    // same order. With a row key of 7 it ends in "?Keys=7,0": 7 for the stored file, 0 for the
    // link. The stored file has lost its folder path, since its bytes now come from the row; the
    // link keeps its full path.
    EXPECT_EQ(task->Attachments(),
              QStringLiteral("notes.bin\r\n/srv/shared/map.pdf\r\n?Keys=%1,0").arg(attachmentKeys[0]));

    // Reloaded: the links come back; a change writes only its own columns, so another user's change stays, and
    // links never loaded stay as they are.
    auto reloaded = TDomainObject::Create<TTestTask>(key);
    // Names come sorted by name, so "Errands" (21) stands before "Work" (20), unlike the id order
    // in C_Folders.
    EXPECT_EQ(reloaded->Folders().Names(), "Errands, Work");
    EXPECT_EQ(reloaded->Contacts().NameArray(), QStringList({"Ann Lee"}));
    Conn().ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Task SET C_Categories = 'theirs' WHERE C_ID = %1").arg(key));
    auto edited = TDomainObject::Create<TTestTask>(key);
    edited->SetName("Plan the long trip");
    edited->Save();
    EXPECT_EQ(Column(QStringLiteral("SELECT C_Subject || '|' || C_Categories FROM T_Task WHERE C_ID = %1").arg(key)),
              QStringList({"Plan the long trip|theirs"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_InfoFolder" + where), 2);

    // A copy gets rows of its own for the stored attachment, with the same bytes; the source's row is untouched.
    auto copy = TDomainObject::CreateCopy<TTestTask>(*edited, false);
    // Must come before Save, so that the copy is inserted as a record of its own. Its key is read
    // after the save to build copyWhere.
    copy->SetAsNew();
    copy->Save();
    const QString copyWhere = QStringLiteral(" WHERE C_InfoTypeID = 3 AND C_InfoID = %1").arg(copy->Key());
    EXPECT_EQ(Conn().ExecuteReader("SELECT C_Data FROM T_Attachment" + copyWhere)->Fields()[0].AsBytes(), bytes);
    EXPECT_NE(Column("SELECT C_ID FROM T_Attachment" + copyWhere), attachmentKeys);
    // The copy has both folder links as well, although the code here never asked its source for
    // them.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_InfoFolder" + copyWhere), 2);

    // Sub-records go to the recycle bin with the record; restoring the lowest brings its ancestors back.
    const int child = NewTask("Book the train", key);
    const int grandchild = NewTask("Compare fares", child);
    FLog.Lines.clear();
    edited->Delete();
    // The sub-records are told together in one bulk line and first; the record the user deleted
    // follows on its own. The object in memory then carries the flag and counts as unmodified, so
    // the delete leaves nothing pending on it.
    EXPECT_EQ(FLog.Lines, QStringList({QStringLiteral("flag on %1").arg(TTaskLog::Keys({child, grandchild})),
                                       QStringLiteral("deleted %1").arg(key)}));
    EXPECT_TRUE(edited->DeletedFlag());
    EXPECT_FALSE(edited->Modified());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_DeletedFlag = 1 AND C_ID IN (%1, %2, %3)")
                        .arg(key)
                        .arg(child)
                        .arg(grandchild)),
              3);
    FLog.Lines.clear();
    // Loaded after the delete, so this object knows that it is in the recycle bin. Its two
    // ancestors come back in one bulk "flag off" line, while the record itself is told as updated.
    auto lowest = TDomainObject::Create<TTestTask>(grandchild);
    TInfoObjectMapper::ExecuteUnDelete(*lowest);
    EXPECT_EQ(FLog.Lines, QStringList({QStringLiteral("flag off %1").arg(TTaskLog::Keys({key, child})),
                                       QStringLiteral("updated %1").arg(grandchild)}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Task WHERE C_DeletedFlag = 1"), 0);
    FLog.Lines.clear();
    // The object is no longer flagged as deleted, so the second call has nothing to do and must
    // stay silent.
    TInfoObjectMapper::ExecuteUnDelete(*lowest);
    EXPECT_TRUE(FLog.Lines.isEmpty());

    // Purged from the recycle bin: the rows, their links and attachment rows go, and the triggers log each GUID.
    auto purged = TDomainObject::Create<TTestTask>(key);
    // The same call does two things: the first Delete sets the deleted flag, the second finds it
    // set and removes the rows. The log is not cleared in between and holds lines of both steps,
    // so the checks look at the last line and search for the "gone" line instead of comparing the
    // whole list.
    purged->Delete();
    purged->Delete();
    EXPECT_EQ(FLog.Lines.last(), QStringLiteral("deleted %1").arg(key));
    EXPECT_TRUE(FLog.Lines.contains(QStringLiteral("gone %1").arg(TTaskLog::Keys({child, grandchild}))));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_ID IN (%1, %2, %3)")
                        .arg(key)
                        .arg(child)
                        .arg(grandchild)),
              0);
    // The condition in "where" names the top record's key, so this checks the link and attachment
    // rows of that record, not those of its descendants.
    for (const char* table : {"T_InfoFolder", "T_InfoContact", "T_Attachment"})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table) + where), 0) << table;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_DeleteLog WHERE C_InfoTypeID = 3 AND C_InfoGUID = '%1'")
                        .arg(purged->GUID())),
              1);
    // Three entries for one user action: the record, its child and its grandchild each leave their
    // own GUID.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_DeleteLog WHERE C_InfoTypeID = 3"), 3);
}

// Adding an unusable path to the list succeeds; the failure shows in Save. The two rounds cover a
// file that has disappeared and a path that exists but has no readable content.
TEST_F(InfoObjectFileTest, AnAttachmentThatCannotBeReadFailsTheSaveWithItsNameAndLeavesNothing)
{
    Open();
    for (const bool vanished : {true, false}) {
        FLog.Lines.clear();
        // A folder in the file's place cannot be read by any user, root included.
        const QString path = WriteFile(vanished ? "gone.txt" : "unreadable.txt", "text");
        // Both rounds start from a real file and remove it. The second then creates a folder under
        // the same path, so that the path exists and still cannot be read as a file.
        QFile::remove(path);
        if (!vanished) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        auto task = TDomainObject::Create<TTestTask>();
        task->SetName("With a file");
        TqxAttachmentListEx list;
        list.Add(path);
        task->SetAttachments(list.AsString());
        // A try block instead of EXPECT_THROW, because the message has to be examined: it must
        // contain the path, so the user learns which attachment is at fault. An exception of
        // another type is not caught here and fails the test.
        try {
            task->Save();
            ADD_FAILURE() << "saved";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        }
        // The record must still count as new, or a later Save would try to update a row that does
        // not exist. No listener may hear of it, and neither table may keep a row, since record
        // and attachments are saved as one unit.
        EXPECT_TRUE(task->IsNew());
        EXPECT_TRUE(FLog.Lines.isEmpty());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Task"), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Attachment"), 0);
    }
}

// A save whose row the engine refuses after the attachment rows were made: the record keeps the attachment text it
// had, so the retry stores the files' bytes, the copies' clones and the removals.
TEST_F(InfoObjectFileTest, AFailedSaveLeavesTheAttachmentsAsTheyWereAndTheRetryStoresThem)
{
    // The trigger refuses each insert or update of a task as long as T_TestRefuse holds a row. The
    // test can thus switch the refusal on and off with plain data, without changing the schema
    // while the file is open.
    Open({"CREATE EXCEPTION E_TestRefused 'refused by the test'", "CREATE TABLE T_TestRefuse (C_On INTEGER)",
          "CREATE TRIGGER TR_TestRefuse FOR T_Task BEFORE INSERT OR UPDATE AS BEGIN "
          "IF (EXISTS (SELECT 1 FROM T_TestRefuse)) THEN EXCEPTION E_TestRefused; END"});
    const QByteArray first("first file"), second("second file");
    const QString firstPath = WriteFile("first.txt", first);
    const QString secondPath = WriteFile("second.txt", second);
    const auto refuse = [this](bool AOn) {
        Conn().ExecuteNonQueryInTrans(AOn ? QStringLiteral("INSERT INTO T_TestRefuse VALUES (1)")
                                          : QStringLiteral("DELETE FROM T_TestRefuse"));
    };
    // The stored bytes of the record's attachment rows, and whether its text names exactly those rows.
    const auto storedBytes = [this](int AKey) {
        // Ordered by row key, so the bytes of several attachments come back in the order their
        // rows were made. The conversion through Latin-1 maps each byte to one character and loses
        // nothing.
        QStringList bytes;
        for (IDataSetSourcePtr rows = Conn().ExecuteReader(
                 QStringLiteral("SELECT C_Data FROM T_Attachment WHERE C_InfoTypeID = 3 AND C_InfoID = %1 "
                                "ORDER BY C_ID")
                     .arg(AKey));
             !rows->Eof(); rows->Next())
            bytes << QString::fromLatin1(rows->Fields()[0].AsBytes());
        return bytes;
    };
    // Compares the keys found in the record's text with the keys in the table. A text naming a row
    // that was rolled back fails, and so does a row the text does not mention.
    const auto namesItsRows = [this](TTestTask& ATask) {
        TqxAttachmentListEx list;
        list.SetAsString(ATask.Attachments());
        QStringList keys;
        for (int key : list.ExistsAttachmentKeys())
            keys << QString::number(key);
        // Both lists are sorted as text. "10" then precedes "9", which does no harm as long as
        // both sides use the same order.
        std::sort(keys.begin(), keys.end());
        QStringList rows = Column(QStringLiteral("SELECT C_ID FROM T_Attachment WHERE C_InfoTypeID = 3 AND "
                                                 "C_InfoID = %1")
                                      .arg(ATask.Key()));
        std::sort(rows.begin(), rows.end());
        return keys == rows;
    };
    // The sequence shared by all three scenes: remember the state, let the trigger refuse the
    // save, compare, lift the refusal, and save the same object again. The object is deliberately
    // not reloaded, as its state after the failure is what the retry depends on.
    const auto failThenRetry = [&](TTestTask& ATask) {
        const QString before = ATask.Attachments();
        const int rowsBefore = Count("SELECT COUNT(*) FROM T_Attachment");
        refuse(true);
        EXPECT_THROW(ATask.Save(), EDatabaseError);
        // If the text already named the new row keys, the retry would take the files for stored
        // and write nothing, while the rollback had removed those very rows.
        EXPECT_EQ(ATask.Attachments(), before) << "as it was before the save";
        // Counts the whole table: 0, 1 and 2 rows in the three scenes. An equal number after the
        // failure shows that added rows were undone.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Attachment"), rowsBefore);
        refuse(false);
        ATask.Save();
        EXPECT_TRUE(namesItsRows(ATask)) << ATask.Attachments().toStdString();
    };

    {
        SCOPED_TRACE("a new record with a file");
        auto task = TDomainObject::Create<TTestTask>();
        task->SetName("With a file");
        TqxAttachmentListEx list;
        list.Add(firstPath);
        task->SetAttachments(list.AsString());
        failThenRetry(*task);
        EXPECT_EQ(storedBytes(task->Key()), QStringList({first}));
    }
    // The first scene's record object is gone with its block. Its task is the only one in the
    // table, so the highest id is its key.
    const int key = Count("SELECT MAX(C_ID) FROM T_Task");
    {
        SCOPED_TRACE("a pasted copy");
        auto source = TDomainObject::Create<TTestTask>(key);
        auto copy = TDomainObject::CreateCopy<TTestTask>(*source, false);
        copy->SetAsNew();
        // The clone of the source's row made by the failed save disappears with the rollback, so
        // the retry has to make another. The copy must end with exactly one row and the source
        // must keep its own.
        failThenRetry(*copy);
        EXPECT_EQ(storedBytes(copy->Key()), QStringList({first}));
        EXPECT_EQ(storedBytes(key), QStringList({first})) << "the source keeps its row";
    }
    {
        SCOPED_TRACE("an edit that removes one file and adds another");
        auto task = TDomainObject::Create<TTestTask>(key);
        TqxAttachmentListEx list;
        list.SetAsString(task->Attachments());
        ASSERT_EQ(list.Count(), 1);
        // Removes the stored file and adds a new one in a single edit. After the retry the record
        // must hold just the second file's bytes: a forgotten removal would leave both, a
        // forgotten file would leave none.
        list.Delete(0);
        list.Add(secondPath);
        task->SetAttachments(list.AsString());
        failThenRetry(*task);
        EXPECT_EQ(storedBytes(key), QStringList({second}));
    }
}

TEST_F(InfoObjectFileTest, ThePlainTextFollowsEveryChangeOfTheComment)
{
    Open();
    auto task = TDomainObject::Create<TTestTask>();
    QTextDocument document;
    for (const QString& text : {QStringLiteral("First words"), QStringLiteral("  Second\nparagraph  ")}) {
        document.setPlainText(text);
        task->CommentField()->SetAsBytes(TRichViewDocument::Save(document));
        // The plain text is trimmed at both ends and uses carriage return plus line feed between
        // lines: "  Second\nparagraph  " becomes "Second\r\nparagraph".
        EXPECT_EQ(task->CommentPlainText(), text.trimmed().replace('\n', "\r\n"));
    }
    // A document of an earlier program is never parsed: its stored plain text stays.
    task->CommentField()->SetAsBytes("{\\rtf1 older format}");
    EXPECT_EQ(task->CommentPlainText(), "Second\r\nparagraph");
    // Clearing is different from storing something unreadable: here the plain text goes too.
    task->CommentField()->Clear();
    EXPECT_TRUE(task->CommentPlainText().isEmpty());
}

// A task that counts the contact changes told to it.
class THearingTask : public TTestTask {
    QX_DOMAIN_OBJECT
public:
    void DomainUpdated(TDomainObject* AObject) override
    {
        // The pointer may be null, and changes of other classes may arrive here, so both are
        // checked before counting. The base class is called in every case, so the record reacts as
        // a normal task does.
        if (AObject && AObject->DomainClassType() == TTestContact::ClassType())
            ++ContactChanges;
        TTestTask::DomainUpdated(AObject);
    }
    int ContactChanges = 0;
};
QX_DEFINE_DOMAIN_CLASS(THearingTask, TTestTask)

// A record let go after the contact class left the hook (the records layer finalised while it lived) hears no
// more contact changes: a contact saved later never reaches the freed record.
TEST_F(InfoObjectFileTest, ARecordLetGoAfterTheContactHookChangedHearsNoMoreContacts)
{
    Open();
    // SetUp registers a mapper for TTestTask alone, so both classes created here need one of their
    // own.
    for (TDomainClass cls : {THearingTask::ClassType(), TTestContact::ClassType()})
        TMapperRegistry::RegisterMapperClass(cls, TMapperRegistry::MapperClass<TInfoObjectMapper>());
    auto contact = TDomainObject::Create<TTestContact>();
    auto task = TDomainObject::Create<THearingTask>();
    // Broadcasts by hand, without saving the contact. The count of 1 proves that the task is
    // subscribed; without it, the unchanged count at the end would prove nothing.
    TDomainNotificationMgr::Sole().DomainUpdated(contact.get(), nullptr);
    EXPECT_EQ(task->ContactChanges, 1);
    // What the record's deleter does first, here while the record can still count.
    TInfoObject::Hooks().ContactClass = nullptr;
    // The record must leave the class it subscribed to, not the one the hook names now, which is
    // null. The task object is still alive, so a notification that reaches it by mistake raises
    // the count to 2 instead of touching freed memory. The deleter runs this step once more at the
    // end of the test, so it has to bear being called twice.
    task->BeforeDestruction();
    TInfoObject::Hooks().ContactClass = TTestContact::ClassType();
    TDomainNotificationMgr::Sole().DomainUpdated(contact.get(), nullptr);
    EXPECT_EQ(task->ContactChanges, 1);
}

// ---- user order ----

struct TMoveCase {
    // Moved and Target are positions from 1 to 5 in the order of creation. Expected lists the same
    // numbers as they should stand after the move.
    const char* Name;
    int Moved;
    int Target;
    TMoveRecordPosition Position;
    QList<int> Expected;
};

// Adds the move case as a parameter to the normal fixture, so each case runs on a fresh copy of
// the data file.
class UserOrder : public InfoObjectFileTest, public ::testing::WithParamInterface<TMoveCase> {};

TEST_P(UserOrder, MovesPutTheRecordWhereTheUserDroppedIt)
{
    Open();
    // Created one after the other, the tasks start in the user order 1, 2, 3, 4, 5, because the
    // default order follows the key.
    QList<int> keys;
    for (int i = 1; i <= 5; ++i)
        keys << NewTask(QStringLiteral("task %1").arg(i));
    // Translates the keys in the table back into creation numbers, so the expected lists do not
    // depend on the keys the database hands out. A key not created here would show as 0.
    const auto order = [&] {
        QList<int> sequence;
        for (const QString& k : Column("SELECT C_ID FROM T_Task ORDER BY C_Order"))
            sequence << keys.indexOf(k.toInt()) + 1;
        return sequence;
    };
    const TMoveCase& c = GetParam();
    FLog.Lines.clear();
    TInfoObjectMapper::ExecuteMoveRecord(TaskClass(), keys[c.Moved - 1], keys[c.Target - 1], c.Position, InvalidID,
                                         false);
    EXPECT_EQ(order(), c.Expected);
    // A move that changes nothing must be silent, and one that changes something must be told.
    // Both directions are checked: the log is empty exactly when the result is the starting
    // sequence.
    EXPECT_EQ(FLog.Lines.isEmpty(), c.Expected == QList<int>({1, 2, 3, 4, 5}));
}

// In "Between", record 1 is dropped after record 3 and gives 2, 3, 1, 4, 5. The two swap cases
// reach the same result from opposite sides, and in "AlreadyThere" record 3 is dropped after 2,
// where it stands already.
INSTANTIATE_TEST_SUITE_P(
    Moves, UserOrder,
    ::testing::Values(TMoveCase{"Between", 1, 3, TMoveRecordPosition::mrpAfter, {2, 3, 1, 4, 5}},
                      TMoveCase{"BeforeTheFirst", 4, 1, TMoveRecordPosition::mrpBefore, {4, 1, 2, 3, 5}},
                      TMoveCase{"AfterTheLast", 2, 5, TMoveRecordPosition::mrpAfter, {1, 3, 4, 5, 2}},
                      TMoveCase{"SwapWithTheNext", 2, 3, TMoveRecordPosition::mrpAfter, {1, 3, 2, 4, 5}},
                      TMoveCase{"SwapWithThePrevious", 3, 2, TMoveRecordPosition::mrpBefore, {1, 3, 2, 4, 5}},
                      TMoveCase{"AlreadyThere", 3, 2, TMoveRecordPosition::mrpAfter, {1, 2, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<TMoveCase>& AInfo) { return TestSupport::TestNameOf(AInfo.param.Name); });

TEST_F(InfoObjectFileTest, MidpointMovesIntoOneGapSpreadTheOrdersAndKeepThemIncreasing)
{
    Open();
    QList<int> keys;
    for (int i = 0; i < 62; ++i)
        keys << NewTask(QStringLiteral("task %1").arg(i));
    // Replaces the default orders by the keys, so that the gaps between the tasks start small and
    // known.
    Conn().ExecuteNonQueryInTrans("UPDATE T_Task SET C_Order = C_ID");
    // Each move goes directly after the first task, so the gap there halves every time until it must be spread.
    FLog.Lines.clear();
    // Sixty moves into the same place. The first lands halfway between the first two tasks, the
    // next halfway between the first task and that one, and so on. A double has 53 significant
    // bits, so sixty halvings next to a non-zero number exceed what it can tell apart, and
    // neighbours would end up with equal orders unless the rows are spread.
    for (int i = 2; i < 62; ++i)
        TInfoObjectMapper::ExecuteMoveRecord(TaskClass(), keys[i], keys[0], TMoveRecordPosition::mrpAfter, InvalidID,
                                             false);
    // Every move tells its record; the spreading tells the rows it shifted as well.
    EXPECT_GT(FLog.Lines.size(), 60);
    // Each moved task pushes the earlier ones back, so the last one moved, keys[61], stands
    // directly after the first task. keys[1] was never moved itself and ends up last.
    QList<int> expected{keys[0]};
    for (int i = 61; i >= 1; --i)
        expected << keys[i];
    QList<int> actual;
    double previous = -INFINITY;
    for (IDataSetSourcePtr rows = Conn().ExecuteReader("SELECT C_ID, C_Order FROM T_Task ORDER BY C_Order");
         !rows->Eof(); rows->Next()) {
        actual << rows->Fields()[0].AsInteger();
        // Strictly greater, because ORDER BY would also return equal orders without complaint, and
        // two equal orders leave no room between them. Starting from minus infinity lets the first
        // row pass.
        EXPECT_GT(rows->Fields()[1].AsFloat(), previous);
        previous = rows->Fields()[1].AsFloat();
    }
    EXPECT_EQ(actual, expected);
}

// ---- many sub-records ----

TEST_F(InfoObjectFileTest, APurgeOfFiveThousandSubRecordsChunksItsKeyLists)
{
    Open();
    // Its key must lie below 1000, as the block below takes the ids from 1000 to 5999 for the
    // sub-records.
    const int root = NewTask("root");
    Conn().ExecuteNonQueryInTrans(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 5000) DO BEGIN "
            "INSERT INTO T_Task (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_Order, "
            "C_DeletedFlag, C_AttachmentFlag, C_EndTimeIsNull, C_AllDayFlag, C_Priority, C_State, "
            "C_CompletedFlag, C_CompletionPercent, C_RemindType, C_RecurrencePattern, "
            "C_RecurrenceOnCompletionTime, C_CalendarID, C_Workdays, C_FirstDayOfWeek, C_ParentID) VALUES "
            "(1000 + :i, 0, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, UUID_TO_CHAR(GEN_UUID()), 1000 + :i, 0, 0, "
            "0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, %1); "
            "INSERT INTO T_InfoFolder VALUES (3, 1000 + :i, 3); i = i + 1; END END")
            .arg(root));
    // Loaded after the rows were inserted past the program. The first Delete flags the 5000
    // sub-records and the root, hence 5001. Older Firebird engines accept at most 1500 values in
    // an IN list, so 5000 keys cannot go into one statement there.
    auto task = TDomainObject::Create<TTestTask>(root);
    task->Delete();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Task WHERE C_DeletedFlag = 1"), 5001);
    FLog.Lines.clear();
    task->Delete();
    // However many statements the purge needs, listeners hear of the sub-records once, followed by
    // the record itself.
    EXPECT_EQ(FLog.Lines, QStringList({"gone 5000 keys", QStringLiteral("deleted %1").arg(root)}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Task"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoTypeID = 3"), 0);
}

TEST_F(InfoObjectFileTest, EmptyingTheRecycleBinIsOneTransactionToldToTheLists)
{
    Open();
    const int kept = NewTask("kept");
    const int first = NewTask("first");
    const int second = NewTask("second");
    // One Delete each, which moves both to the recycle bin and leaves "kept" alone.
    for (int key : {first, second})
        TDomainObject::Create<TTestTask>(key)->Delete();
    FLog.Lines.clear();
    TInfoObjectGateway::ClearDeletedInfos(TaskClass());
    // The records are removed by a set operation without record objects, so there is one bulk line
    // and no "deleted" line for either.
    EXPECT_EQ(FLog.Lines, QStringList({QStringLiteral("gone %1").arg(TTaskLog::Keys({first, second}))}));
    EXPECT_EQ(Column("SELECT C_ID FROM T_Task"), QStringList({QString::number(kept)}));
    // The triggers write their entries for this path as well, one for each removed row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_DeleteLog WHERE C_InfoTypeID = 3"), 2);
}

}  // namespace
