// The Search navigator over a real data file: what "Look in" offers and shows, its folder condition over a tree of
// more than two thousand folders (several IN lists) against a recursive SELECT of the same sub-groups, and the
// record type's list page running the search in the folders chosen.
#include "AdvancedFindNavigatorFrame.h"

#include "FakePageListener.h"
#include "FirebirdFileFixture.h"
#include "TestSupport.h"

#include "Event.h"
#include "Task.h"
#include "GlobalSearchResultForm.h"
#include "InfoViewBaseForm.h"
#include "KdDataGatewayBase.h"
#include "TreeViewUtils.h"
#include "ViewsRegistration.h"
#include "WorkPageBaseForm.h"

#include "qxDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

namespace {

// Sub-group number i gets the ID RootFolder + i, so the tree fills 500000 to 502100 and a test can
// name a folder by its number, as RootFolder + 140 does.
constexpr int RootFolder = 500000;
// A multiple of 210 and of 70: the parent step of 210 then gives ten full levels, and an event in
// every 70th folder plus the root gives 2100 / 70 + 1 = 31 events, the number the condition test
// expects.
constexpr int SubFolderCount = 2100;

class AdvancedFindNavigatorFixture : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        File().Open(CopyOfNewFile("navigator.tcfw"), QString());
        EventType = AsInfoClass(TEvent::ClassType())->InfoTypeID();
    }
    void TearDown() override
    {
        // The widgets go first, while the data file is still open and the views are still
        // registered; only then are the file closed and the views finalized.
        Navigator.reset();
        Listener.Page.reset();
        if (TKdDBFileBase::Sole(false))
            File().TempClose();
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }

    // Replaces the navigator of an earlier call. The listener is attached before any page is asked
    // for, because the tests read the page, its caption and the count of pages shown from it. The
    // reference is good until the next call or TearDown.
    TAdvancedFindNavigatorFrame& OpenNavigator()
    {
        Navigator = std::make_unique<TAdvancedFindNavigatorFrame>(nullptr);
        Navigator->SetListener(&Listener);
        return *Navigator;
    }
    // A root folder of events with 2100 sub-groups below it, ten levels deep in places, and an event in every
    // 70th of them; one more event in the root and one deleted event in a sub-group.
    void MakeFolderTree()
    {
        TqxConnectionBase& conn = TKdDataGateway::GetConn();
        // One block on the server inserts all 2101 folders. Numbers 1 to 210 hang on the root and
        // each later one on the folder 210 before it, so 2100 has the parent 1890 and its chain
        // ends at 210, ten levels down. Counting upwards means that a parent exists before its
        // children.
        conn.ExecuteNonQueryInTrans(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN "
                "INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_ParentID, C_InfoTypeID, "
                "C_Order, C_Name, C_IsDefault) VALUES (%1, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
                "'{' || UUID_TO_CHAR(GEN_UUID()) || '}', NULL, %3, 1, 'Root', 0); "
                "WHILE (i < %2) DO BEGIN i = i + 1; "
                "INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_ParentID, C_InfoTypeID, "
                "C_Order, C_Name, C_IsDefault) VALUES (%1 + :i, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
                "'{' || UUID_TO_CHAR(GEN_UUID()) || '}', "
                "IIF(:i <= 210, %1, %1 + :i - 210), %3, :i, 'Sub ' || :i, 0); END END")
                .arg(RootFolder)
                .arg(SubFolderCount)
                .arg(EventType));
        // Starts at 0, so the first event, "in 0", belongs to the root itself. The number in the
        // subject is that of the folder, which lets a test look up the event of folder 140 as "in
        // 140".
        for (int i = 0; i <= SubFolderCount; i += 70)
            Link(NewEvent(QStringLiteral("in %1").arg(i)), RootFolder + i);
        // This event shares folder 140 with the live "in 140". A condition that looked at folders
        // alone would find two events there instead of one.
        const int deleted = NewEvent("deleted");
        Link(deleted, RootFolder + 140);
        // The flag is set directly in the table after linking, so the row in T_InfoFolder stays
        // and the deleted event still counts as a member of its folder.
        conn.ExecuteNonQueryInTrans(
            QStringLiteral("UPDATE T_Event SET C_DeletedFlag = 1 WHERE C_ID = %1").arg(deleted));
        NewEvent("in no folder of the tree");
    }
    int NewEvent(const QString& ASubject)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetName(ASubject);
        event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
        event->Save();
        return event->Key();
    }
    // A link is identified by record type and record ID together, so a query over T_InfoFolder has
    // to compare both.
    void Link(int AEventID, int AFolderID)
    {
        TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
            QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (%1, %2, %3)")
                .arg(EventType)
                .arg(AEventID)
                .arg(AFolderID));
    }
    // Reads the first column of each row as a number. Sorting makes results comparable with ==
    // although the queries name no order. Duplicates are kept, so a record found twice makes a
    // comparison fail.
    static QList<int> Keys(const QString& ASql)
    {
        QList<int> keys;
        for (IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(ASql); !rows->Eof(); rows->Next())
            keys << rows->Fields()[0].AsInteger();
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // The events the navigator's condition admits.
    QList<int> Found()
    {
        // The condition is asked for anew on each call and so follows the current state of the
        // navigator's controls. It has to be a complete WHERE expression, even when no folder is
        // selected.
        return Keys(QStringLiteral("SELECT C_ID FROM V_Event WHERE %1").arg(Navigator->GetFoldersConditionAsSQL()));
    }

    int EventType = 0;
    // Declared before Navigator, which holds its address: members are destroyed in reverse order,
    // so the listener outlives the navigator.
    TestSupport::TFakePageListener Listener;
    std::unique_ptr<TAdvancedFindNavigatorFrame> Navigator;
};

TEST_F(AdvancedFindNavigatorFixture, LooksInTheEditionsTypesAndShowsTheirPages)
{
    TAdvancedFindNavigatorFrame& navigator = OpenNavigator();
    QStringList offered;
    for (int i = 0; i < navigator.cbInfoType->count(); ++i)
        offered << navigator.cbInfoType->itemText(i);
    // The order matters below: index 0 is the global search, 1 the events and 2 the tasks.
    EXPECT_EQ(offered, QStringList({"Global Search", "Events", "Tasks"}));
    // Without an earlier choice the first record type offered, not a type the edition hides.
    EXPECT_EQ(navigator.SelectedInfoTypeID(), EventType);

    navigator.ShowWorkPage();
    EXPECT_NE(dynamic_cast<TInfoViewBaseForm*>(Listener.Page.get()), nullptr);
    EXPECT_EQ(Listener.Caption, "Search Events");
    EXPECT_EQ(navigator.GetInfoTypeIDs(), QList<int>({EventType}));

    // Changing the box is enough to bring up the other page; ShowWorkPage is not called again.
    navigator.cbInfoType->setCurrentIndex(0);
    auto* search = dynamic_cast<TGlobalSearchResultForm*>(Listener.Page.get());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(Listener.Caption, "Global Search");
    // Stops the test here if the number differs, since the next lines index into the list. The two
    // boxes stand for events and tasks, so clearing the first leaves the task type alone.
    ASSERT_EQ(navigator.InfoTypeCheckBoxes().size(), 2);
    EXPECT_TRUE(navigator.InfoTypeCheckBoxes()[0]->isChecked());
    navigator.InfoTypeCheckBoxes()[0]->setChecked(false);
    EXPECT_EQ(navigator.GetInfoTypeIDs(), QList<int>({AsInfoClass(TTask::ClassType())->InfoTypeID()}));
    // The navigator itself is not shown in this test, so visibility is asked relative to it;
    // isVisible() would be false whatever the state of the tree.
    EXPECT_FALSE(navigator.tvFolders->isVisibleTo(&navigator));
    TWorkPageKind kind;
    int id;
    // Both variables are filled by the call. The global search reports the kind of an advanced
    // find, but with an invalid ID in place of a record type.
    navigator.GetShownWorkPageKind(kind, id);
    EXPECT_EQ(kind, TWorkPageKind::wpkAdvancedFind);
    EXPECT_TRUE(TqxUtils::IsInvalidID(id));

    // A page that may not be left keeps the box where it was.
    Listener.Refusal = "Save first.";
    const int shown = Listener.Shown;
    // Closes whatever modal window the refusal opens; without it the modal loop would wait for a
    // user.
    TestSupport::TModalAnswerer answerer([](QWidget* AWindow) { AWindow->close(); });
    navigator.cbInfoType->setCurrentIndex(2);
    EXPECT_EQ(navigator.cbInfoType->currentIndex(), 0);
    EXPECT_EQ(Listener.Shown, shown);
}

TEST_F(AdvancedFindNavigatorFixture, FolderConditionOverThousandsOfSubGroupsFindsWhatARecursiveSelectFinds)
{
    MakeFolderTree();
    TAdvancedFindNavigatorFrame& navigator = OpenNavigator();
    navigator.ShowWorkPageByKind(TWorkPageKind::wpkAdvancedFind, EventType);
    EXPECT_EQ(navigator.GetFoldersConditionAsSQL(), "C_DeletedFlag=0");

    navigator.rbMemberOf->setChecked(true);
    EXPECT_TRUE(navigator.tvFolders->isEnabled());
    // Belonging to no folder finds nothing.
    EXPECT_EQ(navigator.GetFoldersConditionAsSQL(), "1<>1");
    QTreeWidgetItem* root = TTreeViewUtils::FindNode(navigator.tvFolders, RootFolder);
    ASSERT_NE(root, nullptr);
    root->setSelected(true);
    // Selecting the root item alone yields its own ID and those of all 2100 descendants, 2101 in
    // total.
    EXPECT_EQ(navigator.GetFolderIDs().size(), SubFolderCount + 1);
    // Firebird releases have limited one IN list to 1500 values, so 2101 IDs need at least two
    // lists. The exact split is left open.
    EXPECT_GE(navigator.GetFoldersConditionAsSQL().count("IN ("), 2);
    // The recursion starts at the root and adds the children of what it has found so far. DISTINCT
    // counts an event once even if it were linked to several of the folders.
    const QList<int> subGroups = Keys(
        QStringLiteral(
            "WITH RECURSIVE sub (id) AS (SELECT C_ID FROM T_Folder WHERE C_ID = %1 UNION ALL "
            "SELECT f.C_ID FROM T_Folder f JOIN sub ON f.C_ParentID = sub.id) "
            "SELECT DISTINCT e.C_ID FROM T_Event e JOIN T_InfoFolder l ON l.C_InfoTypeID = %2 AND l.C_InfoID = e.C_ID "
            "WHERE e.C_DeletedFlag = 0 AND l.C_FolderID IN (SELECT id FROM sub)")
            .arg(RootFolder)
            .arg(EventType));
    // Fixes the size of the reference result at 31, so that two empty lists cannot pass as equal.
    EXPECT_EQ(subGroups.size(), SubFolderCount / 70 + 1);
    EXPECT_EQ(Found(), subGroups);

    // Without the sub-groups only the chosen folder counts.
    navigator.cbIncludeSubFolders->setChecked(false);
    EXPECT_EQ(navigator.GetFolderIDs(), QList<int>({RootFolder}));
    // This reference leaves out the deleted flag, which works because the root holds one event,
    // "in 0", and that one is not deleted.
    EXPECT_EQ(Found(), Keys(QStringLiteral("SELECT C_InfoID FROM T_InfoFolder WHERE C_FolderID = %1").arg(RootFolder)));
}

TEST_F(AdvancedFindNavigatorFixture, TheListPageFindsItsRecordsInTheChosenFolders)
{
    MakeFolderTree();
    TAdvancedFindNavigatorFrame& navigator = OpenNavigator();
    navigator.ShowWorkPageByKind(TWorkPageKind::wpkAdvancedFind, EventType);
    auto* page = dynamic_cast<TInfoViewBaseForm*>(Listener.Page.get());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->ShowingAdvancedFind());
    TAdvancedFindForm& form = *page->AdvancedFindForm();
    EXPECT_EQ(form.FindState(), fsNewSearch);
    // Walks the rows of the page's own data set, moving its cursor to the end, and sorts the keys
    // to match Keys().
    const auto shown = [page] {
        QList<int> keys;
        TqxDataSet& rows = page->InfoViewDataSet()->DataSet();
        for (rows.First(); !rows.Eof(); rows.Next())
            keys << rows.FieldByName("C_ID").AsInteger();
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    EXPECT_TRUE(shown().isEmpty()) << "nothing before the first search";

    // Anywhere: what a plain SELECT of the subjects finds, without the deleted event.
    form.edtTextConditionValue->setEditText("  in 1 ");
    form.FindNow();
    const QList<int> expected = Keys("SELECT C_ID FROM T_Event WHERE C_DeletedFlag = 0 AND C_Subject LIKE '%in 1%'");
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(form.FindState(), fsSearchCompleted);
    EXPECT_EQ(form.FindResultRecordCount(), expected.size());

    // In one sub-group alone: its own event, not the deleted one linked there too.
    navigator.rbMemberOf->setChecked(true);
    navigator.cbIncludeSubFolders->setChecked(false);
    QTreeWidgetItem* group = TTreeViewUtils::FindNode(navigator.tvFolders, RootFolder + 140);
    ASSERT_NE(group, nullptr);
    group->setSelected(true);
    // The text must go for the check to mean anything: with "in 1" still set, the event named
    // "deleted" would be kept out by its subject, whether or not its flag was respected.
    form.edtTextConditionValue->setEditText(QString());
    form.FindNow();
    EXPECT_EQ(shown(), Keys("SELECT C_ID FROM T_Event WHERE C_Subject = 'in 140'"));

    // A new search empties the list again.
    page->ShowAdvancedFind();
    EXPECT_TRUE(shown().isEmpty());
}

}  // namespace
