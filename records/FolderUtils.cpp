/*
 * Reads one record type's folders into memory once per call and answers questions about ancestors
 * and descendants from that snapshot, not from further queries. FillFolderList builds a tree by
 * placing folders level by level from the roots, gathers those it could not reach in a
 * TNoProcessedFolderIDs, turns one of them into a root and builds again until none is left.
 * Sorting comes after that loop, and the "all records" node is inserted last so that sorting
 * cannot move it. InstallInfoObjectHooks hands two of the queries to the info objects.
 */
#include "FolderUtils.h"

#include "FileOptions.h"
#include "Folder.h"
#include "FolderGateway.h"
#include "GeneralFileOptions.h"
#include "InfoTypeMgr.h"
#include "KdRSStore.h"
#include "RecordsLog.h"
#include "TreeViewUtils.h"
#include "UserRights.h"

#include <QCollator>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QTreeWidget>
#include <algorithm>

namespace {

using TqxUtils::InvalidID;

// One folder row as the walks need it, in load order (the default folder last, then by C_Order).
struct TFolderRow {
    int ID;
    // InvalidID when the column is null, which is how the walks recognise a root folder.
    int ParentID;
    QString Name;
    bool IsDefault;
    // True when the column is absent or null, so a folder is hidden only by an explicit false.
    bool Visible;
};

std::vector<TFolderRow> LoadFolders(int AInfoTypeID)
{
    std::vector<TFolderRow> rows;
    IDataSetSourcePtr source = TFolderGateway::FindAllByInfoTypeID(AInfoTypeID, dstReader);
    TqxDataSet& ds = source->DataSet();
    // The field references are taken once and read again after every Next, when they give the
    // values of the new current row.
    const TqxField& id = ds.FieldByName(QStringLiteral("C_ID"));
    const TqxField& parent = ds.FieldByName(QStringLiteral("C_ParentID"));
    const TqxField& name = ds.FieldByName(QStringLiteral("C_Name"));
    const TqxField& isDefault = ds.FieldByName(QStringLiteral("C_IsDefault"));
    const TqxField* visible = ds.FindField(QStringLiteral("C_Visible"));
    for (; !ds.Eof(); ds.Next())
        rows.push_back({id.AsInteger(), parent.IsNull() ? InvalidID : parent.AsInteger(), name.AsString(),
                        isDefault.AsBoolean(), !visible || visible->IsNull() || visible->AsBoolean()});
    return rows;
}

// Lets a walk upwards find each parent by hash lookup instead of scanning the rows for every step.
QHash<int, int> ParentsOf(const std::vector<TFolderRow>& ARows)
{
    QHash<int, int> parents;
    for (const TFolderRow& row : ARows)
        parents.insert(row.ID, row.ParentID);
    return parents;
}

// Adds a folder before its own sub-folders, so rows 2 (parent 1), 3 (parent 2) and 4 (parent 1)
// give 2, 3, 4 for parent 1. AMet belongs to the caller and is extended here; put AParentID in it
// first if a loop must not list that folder as its own descendant.
void AppendDescendants(const std::vector<TFolderRow>& ARows, int AParentID, QSet<int>& AMet, QList<int>& AResult)
{
    for (const TFolderRow& row : ARows)
        if (row.ParentID == AParentID && !AMet.contains(row.ID)) {
            // Marked before the recursion, so a loop leading back to this folder finds it met and
            // stops.
            AMet.insert(row.ID);
            AResult.append(row.ID);
            AppendDescendants(ARows, row.ID, AMet, AResult);
        }
}

// The new item belongs to its parent item, or to the tree when AParent is null. Without a record
// class both image indexes are -1.
QTreeWidgetItem* AddNode(TInfoClass AInfoClass, QTreeWidget* ATree, QTreeWidgetItem* AParent, int AID,
                         const QString& AText)
{
    auto* node = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(ATree);
    node->setText(0, AText);
    TTreeViewUtils::SetID(node, AID);
    node->setData(0, TFolderUtils::ImageIndexRole, AInfoClass ? AInfoClass->ImageIndexOfSubFolder() : -1);
    node->setData(0, TFolderUtils::SelectedIndexRole, AInfoClass ? AInfoClass->SelectedIndexOfSubFolder() : -1);
    return node;
}

// Works on the children of AParent, or on the top-level items of ATree when AParent is null; one
// of the two must be given. The items are detached, sorted as a list and put back, so the node
// objects stay the same.
void SortChildren(QTreeWidgetItem* AParent, QTreeWidget* ATree, int ADefaultFolderID, bool ARecurse)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto before = [&](const QTreeWidgetItem* AN1, const QTreeWidgetItem* AN2) {
        const bool firstIsDefault = TTreeViewUtils::GetID(AN1) == ADefaultFolderID;
        const bool secondIsDefault = TTreeViewUtils::GetID(AN2) == ADefaultFolderID;
        // When exactly one of the two is the default folder, the first goes before only if the
        // second is the default one. This keeps the default folder last whatever its name.
        if (firstIsDefault != secondIsDefault)
            return secondIsDefault;
        return collator.compare(AN1->text(0), AN2->text(0)) < 0;
    };
    QList<QTreeWidgetItem*> children = AParent ? AParent->takeChildren() : [&] {
        QList<QTreeWidgetItem*> top;
        while (ATree->topLevelItemCount() > 0)
            top.append(ATree->takeTopLevelItem(0));
        return top;
    }();
    // Stable, so folders whose names compare equal keep the order they were loaded in.
    std::stable_sort(children.begin(), children.end(), before);
    if (AParent)
        AParent->addChildren(children);
    else
        ATree->addTopLevelItems(children);
    if (ARecurse)
        for (QTreeWidgetItem* child : children)
            SortChildren(child, nullptr, ADefaultFolderID, true);
}

}  // namespace

// ---- TNoProcessedFolderIDs ----

void TNoProcessedFolderIDs::Add(int AFolderID, int AParentID)
{
    FItems.push_back({AFolderID, AParentID});
    // IndexOf searches by halves, so the pairs must be in id order again after every addition.
    Sort();
}

void TNoProcessedFolderIDs::Sort()
{
    std::sort(FItems.begin(), FItems.end(), [](const TItem& AA, const TItem& AB) { return AA.FolderID < AB.FolderID; });
}

// Valid only while FItems is sorted by folder id; lower_bound gives the first id not below the
// wanted one, which still has to be compared for equality.
int TNoProcessedFolderIDs::IndexOf(int AFolderID) const
{
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), AFolderID,
                                     [](const TItem& AItem, int AID) { return AItem.FolderID < AID; });
    return it != FItems.end() && it->FolderID == AFolderID ? int(it - FItems.begin()) : -1;
}

// The measure by which two cuts are compared. For 1 under 2 and 2 under 1 each walk passes both
// folders, giving 4; with the parent of 1 cleared, only the walk from 2 passes a folder, giving 1.
int TNoProcessedFolderIDs::ChainLengthSum() const
{
    int sum = 0;
    for (const TItem& item : FItems) {
        QSet<int> passed;
        for (int i = IndexOf(item.ParentID); i >= 0 && !passed.contains(FItems[size_t(i)].FolderID);
             i = IndexOf(FItems[size_t(i)].ParentID)) {
            passed.insert(FItems[size_t(i)].FolderID);
            ++sum;
        }
    }
    return sum;
}

int TNoProcessedFolderIDs::GetNeedSetAsRootFolderID()
{
    if (FItems.empty())
        return InvalidID;
    Sort();
    // The first folder, in id order, that lies on a cycle: the walk up from its parent comes back to it.
    int cycleA = -1, cycleB = -1;
    for (int a = 0; a < int(FItems.size()) && cycleA < 0; ++a) {
        const int b = IndexOf(FItems[size_t(a)].ParentID);
        if (b < 0)
            continue;
        QSet<int> passed;
        // The passed set ends a walk that enters a loop not containing folder a. With 1 under 2, 2
        // under 3 and 3 under 2, the walk for 1 circles through 2 and 3 and stops without a match;
        // the loop is then found at 2.
        for (int i = b; i >= 0 && !passed.contains(i); i = IndexOf(FItems[size_t(i)].ParentID)) {
            passed.insert(i);
            if (FItems[size_t(i)].ParentID == FItems[size_t(a)].FolderID) {
                cycleA = a;
                cycleB = b;
                break;
            }
        }
    }
    // No loop, so the chains break at a parent outside the pairs. With 4 under a missing 9 and 6
    // under 4, the answer is 4, and 6 is reached through it on the next pass.
    if (cycleA < 0)
        return FItems.front().FolderID;
    // A folder that is its own parent leaves one possible cut, so there is nothing to compare.
    if (cycleA == cycleB)
        return FItems[size_t(cycleA)].FolderID;
    // Try both cuts; the one that leaves the shorter chains wins, the lower id when they are alike.
    const int low = FItems[size_t(cycleA)].FolderID < FItems[size_t(cycleB)].FolderID ? cycleA : cycleB;
    const int high = low == cycleA ? cycleB : cycleA;
    // Clears one parent for the length of the count and puts it back, so the pairs end unchanged.
    // With 1 under 2, 2 under 1 and 3 under 2, cutting 1 gives 0+1+2=3 and cutting 2 gives
    // 1+0+1=2, so 2 becomes the root.
    const auto sumWithout = [this](int AIndex) {
        const int kept = FItems[size_t(AIndex)].ParentID;
        FItems[size_t(AIndex)].ParentID = InvalidID;
        const int sum = ChainLengthSum();
        FItems[size_t(AIndex)].ParentID = kept;
        return sum;
    };
    return sumWithout(low) <= sumWithout(high) ? FItems[size_t(low)].FolderID : FItems[size_t(high)].FolderID;
}

// ---- TFolderUtils ----

namespace TFolderUtils {

int GetFolderIDOfAllInfos() { return InvalidID; }

QList<int> GetSubFolderIDs(int AInfoTypeID, int AParentFolderID, bool AIncludeParentFolderID)
{
    QList<int> result;
    if (AIncludeParentFolderID)
        result.append(AParentFolderID);
    // Starting with the parent as met keeps a loop from listing it again among its own
    // descendants.
    QSet<int> met{AParentFolderID};
    AppendDescendants(LoadFolders(AInfoTypeID), AParentFolderID, met, result);
    return result;
}

bool IsOneOfChildFolders(int AInfoTypeID, int AChildFolderID, int AParentFolderID)
{
    const QHash<int, int> parents = ParentsOf(LoadFolders(AInfoTypeID));
    QSet<int> met{AChildFolderID};
    // Climbs one parent at a time; a folder that is not in the rows ends the climb with false.
    // With 7 under 5 and 5 under 2, asking about 7 and 2 looks at 5, then finds 2.
    for (auto it = parents.constFind(AChildFolderID); it != parents.cend(); it = parents.constFind(*it)) {
        // Tested before the match, so the null id is no folder's ancestor and a folder inside a
        // loop is not reported as its own.
        if (TqxUtils::IsInvalidID(*it) || met.contains(*it))
            return false;
        if (*it == AParentFolderID)
            return true;
        met.insert(*it);
    }
    return false;
}

bool IsDefaultFolder(int AInfoTypeID, int AFolderID)
{
    return TInfoTypeMgr::Sole()->GetDefaultFolderID(AInfoTypeID) == AFolderID;
}

QTreeWidgetItem* AddFolderToList(TInfoClass AInfoClass, TFolder& AFolder, QTreeWidget* ATreeNodes,
                                 QTreeWidgetItem* AParentNode)
{
    return AddNode(AInfoClass, ATreeNodes, AParentNode, AFolder.Key(), AFolder.GetName());
}

QTreeWidgetItem* AddFolderToList(TInfoClass AInfoClass, int AFolderID, QTreeWidget* ATreeNodes)
{
    TDomainPtr<TFolder> folder = TDomainObject::Create<TFolder>(AFolderID);
    // A parent's node must already be in the tree for the folder to nest under it, so add parents
    // before their sub-folders.
    return AddFolderToList(AInfoClass, *folder, ATreeNodes, TTreeViewUtils::FindNode(ATreeNodes, folder->ParentID()));
}

void FillFolderList(int AInfoTypeID, QTreeWidget* ATreeNodes, bool AIncludeAllInfosNode, bool AIncludeMyInfosNode,
                    bool AIncludeDefaultFolder)
{
    const TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(AInfoTypeID);
    std::vector<TFolderRow> rows = LoadFolders(AInfoTypeID);
    TGeneralFileOptions* options = TGeneralFileOptions::Current();
    // With no options object hidden folders stay out of the tree.
    const bool showHidden = options && options->GetInfoFolderShowHidden(infoClass);
    // Repairs are written only for a user who may edit folders; the others see the tree repaired.
    const bool mayRepair = TUserRights::CanEditGroup();
    ATreeNodes->setUpdatesEnabled(false);
    // Turns painting back on however the function is left, an exception included.
    const auto updates = qScopeGuard([ATreeNodes] { ATreeNodes->setUpdatesEnabled(true); });
    int defaultFolderID = InvalidID;
    // Each further pass has one more root among the rows, and that folder is then reached, so the
    // loop ends after at most one pass per folder plus one.
    for (;;) {
        // Drops the nodes of the previous pass, the groups node among them, which is why that node
        // is made anew inside the loop.
        ATreeNodes->clear();
        QSet<int> reached;
        QTreeWidgetItem* rootParent = nullptr;
        if (AIncludeMyInfosNode) {
            rootParent = new QTreeWidgetItem(ATreeNodes);
            rootParent->setText(0, TKdRSStore::Sole().Get(QStringLiteral("Folders")));
            TTreeViewUtils::SetID(rootParent, MyInfosNodeID);
            rootParent->setData(0, ImageIndexRole, infoClass ? infoClass->ImageIndexOfRootFolder() : -1);
            rootParent->setData(0, SelectedIndexRole, infoClass ? infoClass->ImageIndexOfRootFolder() : -1);
        }
        // Level by level from the roots; what is left out takes its sub-folders with it (skipped, not repaired).
        std::vector<std::pair<int, QTreeWidgetItem*>> level{{InvalidID, rootParent}};
        // Each entry pairs a folder id with its node; the first pair stands for the roots and
        // carries the groups node, or null for top level.
        while (!level.empty()) {
            std::vector<std::pair<int, QTreeWidgetItem*>> next;
            for (const auto& [parentID, parentNode] : level)
                for (const TFolderRow& row : rows) {
                    if (row.ParentID != parentID || reached.contains(row.ID))
                        continue;
                    reached.insert(row.ID);
                    if (row.IsDefault)
                        defaultFolderID = row.ID;
                    if ((row.IsDefault && !AIncludeDefaultFolder) || (!row.Visible && !showHidden)) {
                        QList<int> below;
                        // Run for its effect on the reached set; the list is thrown away. Without
                        // it the sub-folders of an omitted folder would count as unreached and be
                        // made roots.
                        AppendDescendants(rows, row.ID, reached, below);
                        continue;
                    }
                    const QString text = TFolder::DisplayNameOf(row.IsDefault, AInfoTypeID, row.Name);
                    next.emplace_back(row.ID, AddNode(infoClass, ATreeNodes, parentNode, row.ID, text));
                }
            level = std::move(next);
        }
        TNoProcessedFolderIDs unreached;
        for (const TFolderRow& row : rows)
            if (!reached.contains(row.ID))
                unreached.Add(row.ID, row.ParentID);
        if (unreached.IsEmpty())
            break;
        const int repaired = unreached.GetNeedSetAsRootFolderID();
        // Changing the row in memory is what lets the next pass reach the folder, whether or not
        // the repair is also saved.
        for (TFolderRow& row : rows)
            if (row.ID == repaired)
                row.ParentID = InvalidID;
        if (mayRepair) {
            TDomainPtr<TFolder> folder = TDomainObject::Create<TFolder>(repaired);
            folder->SetParentID(InvalidID);
            folder->Save();
        } else {
            qCInfo(lcRecords) << "Folder" << repaired << "shown as a root folder; the repair needs the right to edit"
                              << "folders and is not saved";
        }
    }
    // Without options the tree is sorted by name. Otherwise the nodes keep the load order in which
    // they were added.
    if (!options || options->GetInfoFolderSortKind(infoClass) == TInfoFolderSortKind::ifskByName)
        SortFolderList(ATreeNodes, defaultFolderID, true);
    if (AIncludeAllInfosNode) {
        auto* all = new QTreeWidgetItem();
        all->setText(0, infoClass ? infoClass->TitleOfAll() : QString());
        TTreeViewUtils::SetID(all, GetFolderIDOfAllInfos());
        all->setData(0, ImageIndexRole, infoClass ? infoClass->ImageIndexOfAll() : -1);
        all->setData(0, SelectedIndexRole, infoClass ? infoClass->SelectedIndexOfAll() : -1);
        ATreeNodes->insertTopLevelItem(0, all);
    }
}

bool IsAllInfosNode(const QTreeWidgetItem* ANode)
{
    return ANode && TTreeViewUtils::GetID(ANode) == GetFolderIDOfAllInfos();
}

bool IsMyInfosNode(const QTreeWidgetItem* ANode) { return ANode && TTreeViewUtils::GetID(ANode) == MyInfosNodeID; }

// True for the groups node and for null as well, since just the "all records" node is excluded.
bool IsCommonFolderNode(const QTreeWidgetItem* ANode) { return !IsAllInfosNode(ANode); }

void SortFolderList(QTreeWidget* ATreeView, int ADefaultFolderID, bool ARecurse)
{
    SortChildren(nullptr, ATreeView, ADefaultFolderID, ARecurse);
}

void SortFolderList(QTreeWidgetItem* ATreeNode, int ADefaultFolderID, bool ARecurse)
{
    // ATreeNode must not be null: SortChildren would then turn to the tree, which is null here.
    SortChildren(ATreeNode, nullptr, ADefaultFolderID, ARecurse);
}

void InstallInfoObjectHooks()
{
    TInfoObjectHooks& hooks = TInfoObject::Hooks();
    hooks.IsDefaultFolder = IsDefaultFolder;
    hooks.IsOneOfChildFolders = IsOneOfChildFolders;
}

}  // namespace TFolderUtils
