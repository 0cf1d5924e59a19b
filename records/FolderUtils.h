#pragma once
// TFolderUtils: the folder hierarchy (the groups) of one record type, and the trees the navigators, folder dialogs
// and pickers show of it. Filling a tree repairs folders whose parent chain is broken (a missing parent or a
// cycle) by making one of them a root folder at a time, TNoProcessedFolderIDs choosing which; the repair is saved
// only for a user with the right to edit folders, otherwise the tree is shown repaired and nothing is written.
// Every walk along parents ends at a folder met twice, so a chain that loops cannot hang it.
//
// Tree nodes are QTreeWidgetItems holding the folder id in the first column (TTreeViewUtils), the record class's
// image index of the node and of the selected node under ImageIndexRole and SelectedIndexRole.

#include "InfoObjectBase.h"

#include <QList>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TFolder;

// The folders a fill left unreached, as (folder id, parent id), kept sorted by folder id. A parent that is not
// one of them (a root's null id, or a folder that was reached) ends every walk along parents.
class TNoProcessedFolderIDs {
public:
    void Add(int AFolderID, int AParentID);
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // The folder to make a root folder next: on a cycle the cut that leaves the shorter chains (the lower id when
    // both cuts are alike), else the lowest id. The null id when there are none.
    int GetNeedSetAsRootFolderID();

private:
    struct TItem {
        int FolderID;
        int ParentID;
    };
    void Sort();
    // The index of the pair of that folder; -1 when it is none of them.
    int IndexOf(int AFolderID) const;
    // Over every pair: the folders the walk from the pair's parent passes within the pairs.
    int ChainLengthSum() const;

    std::vector<TItem> FItems;
};

namespace TFolderUtils {

constexpr int ImageIndexRole = 0x0101;     // Qt::UserRole + 1
constexpr int SelectedIndexRole = 0x0102;  // Qt::UserRole + 2
// The node of the root folders, under the "all records" node's neighbour.
constexpr int MyInfosNodeID = -2147483647;

// The "all records" node's id, the null identifier.
int GetFolderIDOfAllInfos();
// Every descendant of the folder, depth first in folder order (a folder, its sub-folders, its next sibling); the
// folder itself first with AIncludeParentFolderID.
QList<int> GetSubFolderIDs(int AInfoTypeID, int AParentFolderID, bool AIncludeParentFolderID);
// AParentFolderID is an ancestor of AChildFolderID (a folder is not its own).
bool IsOneOfChildFolders(int AInfoTypeID, int AChildFolderID, int AParentFolderID);
bool IsDefaultFolder(int AInfoTypeID, int AFolderID);

// A child node of AParentNode (top level for null): the folder's name, id and the class's sub-folder images.
QTreeWidgetItem* AddFolderToList(TInfoClass AInfoClass, TFolder& AFolder, QTreeWidget* ATreeNodes,
                                 QTreeWidgetItem* AParentNode);
// The folder loaded and added under the node of its parent (top level when there is none).
QTreeWidgetItem* AddFolderToList(TInfoClass AInfoClass, int AFolderID, QTreeWidget* ATreeNodes);
// The tree of the type's folders: optionally the "all records" node first and the groups node above the roots;
// the default folder unless left out; hidden folders only with the type's FolderShowHidden option; sorted by name
// (default folder last) with the type's FolderSortKind by name, else in folder order.
void FillFolderList(int AInfoTypeID, QTreeWidget* ATreeNodes, bool AIncludeAllInfosNode, bool AIncludeMyInfosNode,
                    bool AIncludeDefaultFolder);

bool IsAllInfosNode(const QTreeWidgetItem* ANode);
bool IsMyInfosNode(const QTreeWidgetItem* ANode);
bool IsCommonFolderNode(const QTreeWidgetItem* ANode);

// Children by name in the user's locale, ignoring case, the default folder after its siblings.
void SortFolderList(QTreeWidget* ATreeView, int ADefaultFolderID, bool ARecurse);
void SortFolderList(QTreeWidgetItem* ATreeNode, int ADefaultFolderID, bool ARecurse);

// Installs the folder tree's answers into the info objects' hooks (RegisterRecords).
void InstallInfoObjectHooks();

}  // namespace TFolderUtils
