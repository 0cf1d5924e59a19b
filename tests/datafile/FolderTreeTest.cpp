// The folder tree of a record type in a real data file: the tree with its "all" and groups nodes, hidden and
// default folders, the descendant and ancestor walks, and the repair of broken parent chains (a 2-cycle, a 3-cycle
// and an orphan), saved for a user with the right to edit folders and only shown for one without.
#include "FirebirdFileFixture.h"
#include "ListTaskStandIn.h"

#include "FolderUtils.h"
#include "InfoTypeRegistry.h"
#include "TreeViewUtils.h"
#include "UserRights.h"

#include <QTreeWidget>

namespace {

using namespace FirebirdFileTest;

// AParent goes into the statement as raw SQL, so pass "NULL" for a root folder or an id as text.
// AName is not escaped, so it must not hold a quote. AID also ends the GUID, whose last group has
// ten zeros before it, so only a two-digit id gives the full twelve digits.
QString FolderRow(int AID, const QString& AParent, const QString& AName, int AOrder, bool AVisible = true)
{
    return QStringLiteral("INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_ParentID, "
                          "C_InfoTypeID, C_Order, C_Name, C_IsDefault, C_Visible) VALUES (%1, CURRENT_TIMESTAMP, "
                          "CURRENT_TIMESTAMP, '{00000000-0000-0000-0000-0000000000%1}', %2, 3, %3, '%4', 0, %5)")
        .arg(AID)
        .arg(AParent)
        .arg(AOrder)
        .arg(AName)
        .arg(int(AVisible));
}

// Work (20) > Plans (21), Zeta (22, first in folder order); a 2-cycle Alpha (30) <-> Beta (31); a 3-cycle
// Cyc1 (40) -> Cyc3 (42) -> Cyc2 (41) -> Cyc1; Orphan (50) under a folder that is gone. Default folder 3.
const QStringList BrokenFolders = {
    "ALTER TABLE T_Folder DROP CONSTRAINT FK_Folder_ParentID",
    FolderRow(20, "NULL", "Work", 10),
    FolderRow(21, "20", "Plans", 12),
    FolderRow(22, "20", "Zeta", 11),
    FolderRow(30, "NULL", "Alpha", 30),
    FolderRow(31, "30", "Beta", 31),
    "UPDATE T_Folder SET C_ParentID = 31 WHERE C_ID = 30",
    FolderRow(40, "NULL", "Cyc1", 40),
    FolderRow(41, "40", "Cyc2", 41),
    FolderRow(42, "41", "Cyc3", 42),
    "UPDATE T_Folder SET C_ParentID = 42 WHERE C_ID = 40",
    FolderRow(50, "999", "Orphan", 50),
};

// Each node as its depth in blanks and its text, top to bottom.
QStringList Outline(const QTreeWidget& ATree)
{
    QStringList lines;
    // The lambda is held in a std::function and captured by reference so that it can call itself.
    // Plans under Work under Groups comes out with two blanks, as "  Plans".
    const std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* ANode, int ADepth) {
        lines << QString(ADepth, u' ') + ANode->text(0);
        for (int i = 0; i < ANode->childCount(); ++i)
            walk(ANode->child(i), ADepth + 1);
    };
    for (int i = 0; i < ATree.topLevelItemCount(); ++i)
        walk(ATree.topLevelItem(i), 0);
    return lines;
}

class FolderTreeTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        // The base goes first because it registers the data file code and creates FDir, and
        // CopyOfNewFile needs both.
        FirebirdFileFixture::SetUp();
        TInfoTypeRegistry::RegisterInfoType(TListTask::InfoClass());
        FPath = CopyOfNewFile(QStringLiteral("folders.tcfw"));
    }
    void TearDown() override
    {
        FirebirdFileFixture::TearDown();
        TInfoTypeRegistry::Clear();
    }
    // Answers "id:parent" for each folder from 30 up, with "-" for no parent, which leaves out the
    // healthy folders 20 to 22 and the default folder 3. It reads through a connection of its own,
    // so while the file is open it sees only what has been committed.
    QStringList Parents() const
    {
        return Values(FPath, "SELECT C_ID || ':' || COALESCE(C_ParentID, '-') FROM T_Folder WHERE C_ID >= 30 "
                             "ORDER BY C_ID");
    }

    QString FPath;
};

}  // namespace

TEST_F(FolderTreeTest, BrokenParentChainsAreRepairedAndSavedOnlyUnderTheFolderRight)
{
    // Siblings stand in name order, not in C_Order: Work has order 10 but comes after Orphan with
    // 50. The default folder closes the list.
    const QStringList repairedTree = {"All Tasks", "Groups",  " Alpha", "  Beta",  " Cyc1",  "  Cyc2",
                                      "   Cyc3",   " Orphan", " Work",  "  Plans", "  Zeta", " Default Group"};
    const QStringList broken = {"30:31", "31:30", "40:42", "41:40", "42:41", "50:999"};
    struct TCase {
        const char* Name;
        bool Right;
        QStringList StoredAfter;
    };
    // A repair clears one parent per broken chain and keeps the other links. In the 3-cycle only
    // 40 becomes a root; 41 stays under 40 and 42 under 41.
    const std::vector<TCase> cases = {
        {"with the right the repairs are saved", true, {"30:-", "31:30", "40:-", "41:40", "42:41", "50:-"}},
        {"without it nothing is written", false, broken},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList statements = BrokenFolders;
        // Clearing bit 5 of the default rights takes away the folder right. The cast writes the
        // mask as a signed 32-bit number, so a set top bit gives a negative value instead of one
        // out of that range.
        if (!c.Right)
            statements << QStringLiteral("UPDATE T_User SET C_Name = 'CAROL', C_Super = 0, C_Rights = %1 "
                                         "WHERE C_ID = 1")
                              .arg(qint32(TUserRightsRecord::DefaultCommonUserRights() & ~(1u << 5)));
        // Each case starts from a fresh copy, as the case before may have saved repairs. The name
        // must stay the one used in SetUp, because Parents() reads FPath.
        const QString path = CopyOfNewFile(QStringLiteral("folders.tcfw"));
        Alter(path, statements);
        File().Open(path, QString());
        ASSERT_EQ(TUserRights::CanEditGroup(), c.Right);
        // Opening the file alone repairs nothing; the chains are still broken until FillFolderList
        // runs.
        EXPECT_EQ(Parents(), broken);

        QTreeWidget tree;
        TFolderUtils::FillFolderList(3, &tree, true, true, true);
        // The tree is the same in both cases, so a user without the right also sees every folder,
        // although nothing is stored.
        EXPECT_EQ(Outline(tree), repairedTree);
        EXPECT_TRUE(TFolderUtils::IsAllInfosNode(tree.topLevelItem(0)));
        EXPECT_TRUE(TFolderUtils::IsMyInfosNode(tree.topLevelItem(1)));
        EXPECT_TRUE(TFolderUtils::IsCommonFolderNode(tree.topLevelItem(1)));
        EXPECT_FALSE(TFolderUtils::IsCommonFolderNode(tree.topLevelItem(0)));
        // Closing comes before the last read, so that it shows what stays in the file, and before
        // the next case replaces the file.
        File().TempClose();
        EXPECT_EQ(Parents(), c.StoredAfter);
    }
}

TEST_F(FolderTreeTest, TreesWalksAndOrder)
{
    // Parents come before their children because the foreign key on C_ParentID is still in force
    // here. Zeta has a lower order than Plans, so name order and folder order give different
    // results. Folder 25 is itself visible and is hidden only through 24.
    Alter(FPath, {FolderRow(20, "NULL", "Work", 10), FolderRow(21, "20", "Plans", 12), FolderRow(22, "20", "Zeta", 11),
                  FolderRow(23, "22", "Deep", 13), FolderRow(24, "20", "hidden", 14, false),
                  FolderRow(25, "24", "under hidden", 15), FolderRow(26, "NULL", "Aardvark", 16)});
    File().Open(FPath, QString());

    struct TFill {
        const char* Name;
        bool AllNode, GroupsNode, DefaultFolder;
        QStringList Outline;
    };
    const std::vector<TFill> fills = {
        {"plain tree: hidden folders and all below them left out, the default folder last",
         false,
         false,
         true,
         {"Aardvark", "Work", " Plans", " Zeta", "  Deep", "Default Group"}},
        {"without the default folder", false, false, false, {"Aardvark", "Work", " Plans", " Zeta", "  Deep"}},
    };
    for (const TFill& f : fills) {
        QTreeWidget tree;
        TFolderUtils::FillFolderList(3, &tree, f.AllNode, f.GroupsNode, f.DefaultFolder);
        EXPECT_EQ(Outline(tree), f.Outline) << f.Name;
    }
    EXPECT_EQ(Values(FPath, "SELECT COUNT(*) FROM T_Folder WHERE C_ID = 25 AND C_ParentID = 24"), QStringList{"1"})
        << "folders under a hidden one are skipped, not repaired";

    using TFolderUtils::GetSubFolderIDs;
    // Unlike the tree, this walk takes in hidden folders: 22 (order 11) with its child 23, then 21
    // (12), then 24 (14) with 25. The last argument decides whether the starting folder leads the
    // list.
    EXPECT_EQ(GetSubFolderIDs(3, 20, false), (QList<int>{22, 23, 21, 24, 25})) << "depth first in folder order";
    EXPECT_EQ(GetSubFolderIDs(3, 20, true).first(), 20);
    EXPECT_TRUE(GetSubFolderIDs(3, 21, false).isEmpty());
    EXPECT_EQ(GetSubFolderIDs(3, 21, true), QList<int>{21});
    // The folder comes before the supposed ancestor: 23 lies under 22, which lies under 20. A
    // folder does not count as its own child.
    EXPECT_TRUE(TFolderUtils::IsOneOfChildFolders(3, 23, 20));
    EXPECT_FALSE(TFolderUtils::IsOneOfChildFolders(3, 20, 20));
    EXPECT_FALSE(TFolderUtils::IsOneOfChildFolders(3, 20, 23));
    EXPECT_TRUE(TFolderUtils::IsDefaultFolder(3, 3));
    EXPECT_FALSE(TFolderUtils::IsDefaultFolder(3, 20));

    // A node added for a folder lands under its parent's node.
    QTreeWidget tree;
    TFolderUtils::FillFolderList(3, &tree, false, false, true);
    // Folder 24 is hidden, so the fill left it out, yet adding it by id still gives it a node.
    QTreeWidgetItem* added = TFolderUtils::AddFolderToList(TListTask::InfoClass(), 24, &tree);
    EXPECT_EQ(added->parent(), TTreeViewUtils::FindNode(&tree, 20));
    EXPECT_EQ(TTreeViewUtils::GetID(added), 24);

    // A loop made meanwhile (two users moving folders into each other) still ends every walk.
    File().Conn()->ExecuteNonQueryInTrans("UPDATE T_Folder SET C_ParentID = 23 WHERE C_ID = 20");
    // The parents now run 21, 20, 23, 22 and back to 20 without ever meeting 99, so the walk has
    // to notice the repeat to end.
    EXPECT_FALSE(TFolderUtils::IsOneOfChildFolders(3, 21, 99));
    // Going down from 20, the walk meets 20 again as a child of 23 and must not list it a second
    // time.
    EXPECT_EQ(GetSubFolderIDs(3, 20, false), (QList<int>{22, 23, 21, 24, 25}));
}

TEST(NoProcessedFolderIDs, ChoosesTheFolderToMakeARootFolder)
{
    struct TCase {
        const char* Name;
        std::vector<std::pair<int, int>> Pairs;
        int Chosen;
    };
    const int none = TqxUtils::InvalidID;
    // Each pair is a folder and its parent. Folder 6, its own parent, wins over the lower 5, which
    // only hangs on an absent 4. In the last case 10 and 11 form the cycle: with 11 as root the
    // longest chain is 11, 12, 13, while with 10 it would be 10, 11, 12, 13.
    const std::vector<TCase> cases = {
        {"none", {}, none},
        {"no cycle: the lowest id", {{9, 100}, {7, 9}, {8, 7}}, 7},
        {"its own parent", {{5, 4}, {6, 6}}, 6},
        {"two alike: the lower id", {{31, 30}, {30, 31}}, 30},
        {"the cut that leaves shorter chains", {{10, 11}, {11, 10}, {12, 11}, {13, 12}}, 11},
    };
    for (const TCase& c : cases) {
        TNoProcessedFolderIDs ids;
        for (const auto& [folder, parent] : c.Pairs)
            ids.Add(folder, parent);
        EXPECT_EQ(ids.GetNeedSetAsRootFolderID(), c.Chosen) << c.Name;
    }
}
