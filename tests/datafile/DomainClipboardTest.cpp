// The record clipboard in a real data file: records pasted into another folder as new records, a list paste that
// stops part-way and says so, a cut that one undeletable record stops before anything is cut, and what a pasted
// info object is given before it is saved (folders, parent, order).
#include "FirebirdFileFixture.h"
#include "ListTaskStandIn.h"

#include "Folder.h"
#include "InfoObjectMapperBase.h"
#include "InfoTypeRegistry.h"
#include "PasteInfoObjectMgr.h"
#include "qxDomainClipbrd.h"

#include <QDialog>
#include <QLabel>

namespace {

using namespace FirebirdFileTest;
using TqxUtils::InvalidID;

// Records named "keep" may not be deleted.
class TGuardedTaskMapper : public TInfoObjectMapper {
public:
    // Refuses by name before the usual check runs; a record with another name goes through the
    // base class as always.
    void CheckForDelete(TDomainObject& AObject) override
    {
        if (AObject.Name() == QStringLiteral("keep"))
            throw Exception("This task is kept.");
        TInfoObjectMapper::CheckForDelete(AObject);
    }
};

// The fraction .5 is noon. With the clock fixed here, the creation time of a pasted record can be
// compared exactly.
const TDateTime PasteTime = 46000.5;

class DomainClipboardTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // Type and mapper are registered before the file is opened and the first task is made, so
        // the tasks in these tests go through the guarded mapper.
        TInfoTypeRegistry::RegisterInfoType(TListTask::InfoClass());
        TMapperRegistry::RegisterMapperClass(TListTask::ClassType(),
                                             TMapperRegistry::MapperClass<TGuardedTaskMapper>());
        const QString path = CopyOfNewFile(QStringLiteral("clip.tcfw"));
        QStringList folders;
        // The id fills every %1 of the statement, the end of the GUID included. It must have two
        // digits there, to complete the last group of twelve.
        for (int id : {20, 21, 22})
            folders << QStringLiteral("INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, "
                                      "C_InfoTypeID, C_Order, C_Name, C_IsDefault) VALUES (%1, CURRENT_TIMESTAMP, "
                                      "CURRENT_TIMESTAMP, '{00000000-0000-0000-0000-0000000000%1}', 3, %1, 'F%1', 0)")
                           .arg(id);
        Alter(path, folders);
        File().Open(path, QString());
        SetNowProvider([] { return PasteTime; });
    }
    void TearDown() override
    {
        // Undone in reverse: the clock first, then the file, and the type registry only after the
        // fixture has finished with the file.
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
        TInfoTypeRegistry::Clear();
    }
    static TDomainClass Task() { return TListTask::ClassType(); }
    // Saves a task and returns its key alone, so that the tests load the record afresh when they
    // need it.
    static int NewTask(const QString& ASubject, const QList<int>& AFolders, int AParentID = InvalidID)
    {
        auto task = TDomainObject::Create<TListTask>();
        task->SetName(ASubject);
        task->Folders().Add(AFolders);
        if (AParentID != InvalidID)
            task->SetParentID(AParentID);
        task->Save();
        return task->Key();
    }
    QStringList Rows(const QString& ASql) const { return Values(File().FilePathName(), ASql); }
    static TBeforePasteDomainObjectProc BeforePaste()
    {
        return TBeforePasteDomainObjectProc(TPasteInfoObjectMgr::Sole(), &TPasteInfoObjectMgr::BeforePaste);
    }
    // The next message box is closed; its text lands in AShown.
    static void CloseNextBox(QString& AShown)
    {
        // Must be set up before the action that opens the box, since a modal box blocks its
        // caller. AShown is captured by reference and has to live until then; it collects the text
        // of every label.
        TestSupport::OnNextModal([&AShown](QWidget* ABox) {
            for (QLabel* l : ABox->findChildren<QLabel*>())
                AShown += l->text();
            qobject_cast<QDialog*>(ABox)->done(0);
        });
    }
};

}  // namespace

TEST_F(DomainClipboardTest, TwelveRecordsPasteIntoAnotherFolderAsNewRecords)
{
    QList<int> keys;
    // The number is padded to two digits, giving "task 01" to "task 12".
    for (int i = 1; i <= 12; ++i)
        keys << NewTask(QStringLiteral("task %1").arg(i, 2, 10, QLatin1Char('0')), {20, 22});
    TDomainObject::Create<TListTask>(keys[3])->Delete();  // one of them lies in the recycle bin
    TDomainClipboard& clipboard = *TDomainClipboard::Sole();
    // Nothing has been copied for this class yet, so there is nothing to paste.
    EXPECT_FALSE(clipboard.CanPaste(Task()));
    clipboard.Copy(Task(), keys);
    ASSERT_TRUE(clipboard.CanPaste(Task()));

    // The originals lie in folders 20 and 22 and not in 21, so the pasted copies lie in 21 alone.
    TPasteInfoObjectMgr::Sole()->SetDefaultFolderID(21);
    EXPECT_TRUE(clipboard.Paste(Task(), BeforePaste(), nullptr));
    EXPECT_TRUE(clipboard.Paste(Task(), BeforePaste(), nullptr)) << "the clipboard keeps its records";
    // The manager is shared, so its default folder is reset and the later paste does not inherit
    // it.
    TPasteInfoObjectMgr::Sole()->SetDefaultFolderID(InvalidID);

    // New keys are higher than those of the originals, so everything above the last original key
    // was pasted.
    const QString pasted = QStringLiteral(" FROM T_Task WHERE C_ID > %1").arg(keys.last());
    // Two pastes of twelve records, the one in the recycle bin included.
    EXPECT_EQ(Rows("SELECT COUNT(*)" + pasted), QStringList{"24"});
    // All copies have GUIDs of their own; the join after this also rules out a GUID shared with an
    // original.
    EXPECT_EQ(Rows("SELECT COUNT(DISTINCT C_GUID)" + pasted), QStringList{"24"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM T_Task t JOIN T_Task s ON s.C_GUID = t.C_GUID WHERE t.C_ID > " +
                   QString::number(keys.last()) + " AND s.C_ID <= " + QString::number(keys.last())),
              QStringList{"0"});
    // The deleted flag is 0 even for the copies of the recycled task, and the creation time is the
    // moment of pasting and not that of the original.
    EXPECT_EQ(Rows("SELECT COUNT(*)" + pasted +
                   " AND C_DeletedFlag = 0 AND C_Folders = '21' AND "
                   "C_CreationTime = '" +
                   FormatDateTime("yyyy-mm-dd hh:nn:ss", PasteTime) + "'"),
              QStringList{"24"});
    // The folder rows must agree with the C_Folders text checked just before.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoTypeID = 3 AND C_FolderID = 21"), QStringList{"24"});
    // The pasted records sort after the existing ones, in the order they were pasted.
    EXPECT_EQ(Rows("SELECT FIRST 1 C_Subject" + pasted + " ORDER BY C_Order"), QStringList{"task 01"});
    // Every one of the 24 copies has an order above the highest order among the originals.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM T_Task WHERE C_Order > (SELECT MAX(C_Order) FROM T_Task WHERE C_ID <= " +
                   QString::number(keys.last()) + ")"),
              QStringList{"24"});

    // Copying other records of the class replaces the entry; Clear empties it.
    clipboard.Copy(*TDomainObject::Create<TListTask>(keys[0]));
    EXPECT_TRUE(clipboard.Paste(Task(), BeforePaste(), nullptr));
    // One more than 24: the single record took the place of the twelve, which would have made it
    // 36.
    EXPECT_EQ(Rows("SELECT COUNT(*)" + pasted), QStringList{"25"});
    clipboard.Clear(Task());
    EXPECT_FALSE(clipboard.Paste(Task(), BeforePaste(), nullptr));
}

TEST_F(DomainClipboardTest, AListPasteThatFailsAtTheEighthSaysSevenWerePastedAndNamesIt)
{
    QList<int> keys;
    for (int i = 1; i <= 9; ++i)
        keys << NewTask(QStringLiteral("task %1").arg(i), {20});
    TDomainClipboard& clipboard = *TDomainClipboard::Sole();
    clipboard.Copy(Task(), keys);
    // Stands in for the usual preparation and fails on the eighth record, when seven are already
    // pasted.
    const TBeforePasteDomainObjectProc failing(this, [](TDomainObject& AObject) {
        if (AObject.Name() == QStringLiteral("task 8"))
            throw Exception("the disk is full");
    });
    QString shown;
    CloseNextBox(shown);
    EXPECT_FALSE(clipboard.Paste(Task(), failing, nullptr));
    EXPECT_TRUE(shown.contains("7 of 9 items were pasted")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"task 8\"")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("the disk is full")) << shown.toStdString();
    // The seven stay although the paste reports failure, and the ninth was not pasted after the
    // error.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_ID > %1").arg(keys.last())), QStringList{"7"});
}

TEST_F(DomainClipboardTest, ACutWithOneUndeletableRecordCutsNone)
{
    // The protected record is in the middle: a cut that checked and deleted one record at a time
    // would already have removed "one".
    const QList<int> keys = {NewTask("one", {20}), NewTask("keep", {20}), NewTask("three", {20})};
    TDomainClipboard& clipboard = *TDomainClipboard::Sole();
    QString shown;
    CloseNextBox(shown);
    EXPECT_FALSE(clipboard.Cut(Task(), keys, nullptr));
    EXPECT_TRUE(shown.contains("This task is kept.")) << shown.toStdString();
    // The refused cut must not leave its records on the clipboard either.
    EXPECT_FALSE(clipboard.CanPaste(Task()));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM T_Task WHERE C_DeletedFlag = 0"), QStringList{"3"});

    // Without the protected record the same cut succeeds and leaves "keep" as the only active
    // task.
    EXPECT_TRUE(clipboard.Cut(Task(), {keys[0], keys[2]}, nullptr));
    EXPECT_EQ(Rows("SELECT C_Subject FROM T_Task WHERE C_DeletedFlag = 0"), QStringList{"keep"});
    EXPECT_TRUE(clipboard.Paste(Task(), BeforePaste(), nullptr));
    // The pasted tasks sort behind "keep" and keep their order among themselves.
    EXPECT_EQ(Rows("SELECT C_Subject FROM T_Task WHERE C_DeletedFlag = 0 ORDER BY C_Order"),
              (QStringList{"keep", "one", "three"}))
        << "pasted out of the recycle bin";
}

TEST_F(DomainClipboardTest, APastedRecordGetsSurvivingFoldersAndAnExistingParent)
{
    const int parent = NewTask("parent", {20});
    const int child = NewTask("child", {20, 22}, parent);
    const int lonely = NewTask("lonely", {22});
    TDomainClipboard& clipboard = *TDomainClipboard::Sole();
    clipboard.Copy(Task(), {child, lonely});
    // Parent and folder go between copy and paste, so the paste has to check them against the file
    // as it is then and not as it was at the copy.
    TDomainObject::Create<TListTask>(parent)->Delete();
    File().Conn()->ExecuteNonQueryInTrans("DELETE FROM T_Folder WHERE C_ID = 22");

    EXPECT_TRUE(clipboard.Paste(Task(), BeforePaste(), nullptr));
    const QString pasted = QStringLiteral(" FROM T_Task WHERE C_ID > %1 ORDER BY C_ID").arg(lonely);
    // The copy of the sub-task keeps the folder that survives and becomes a root record, its parent being in the
    // recycle bin; the record whose only folder went lies in the type's default folder.
    EXPECT_EQ(Rows("SELECT C_Subject || ':' || C_Folders || ':' || COALESCE(C_ParentID, 0)" + pasted),
              (QStringList{"child:20:0", "lonely:3:0"}));

    // Into a folder the record already lies in: it keeps all its folders.
    File().Conn()->ExecuteNonQueryInTrans(
        QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (3, %1, 21)").arg(child));
    // The task now lies in 20 and 21, and 20 is the default folder. Two folder rows on the newest
    // record show that it was not narrowed down to the default.
    TPasteInfoObjectMgr::Sole()->SetDefaultFolderID(20);
    clipboard.Copy(*TDomainObject::Create<TListTask>(child));
    EXPECT_TRUE(clipboard.Paste(Task(), BeforePaste(), nullptr));
    TPasteInfoObjectMgr::Sole()->SetDefaultFolderID(InvalidID);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoID = (SELECT MAX(C_ID) FROM T_Task)")),
              QStringList{"2"});
}
