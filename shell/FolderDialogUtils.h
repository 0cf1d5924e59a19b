#pragma once
// What the folder dialogs and the navigator share: folder trees in the folder font of the options, the check of a
// folder name against its siblings, and the common button row. Folder names are unique among their siblings.

#include "qxDomainBase.h"

#include <QString>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TFolder;

namespace TFolderDialogUtils {

// The stored folder, online; the standard message of a record deleted by another user when it is gone.
TDomainPtr<TFolder> LoadFolder(int AFolderID);

// A one-column tree without header in the options' folder font, read-only.
QTreeWidget* NewFolderTree(QWidget* AParent, const QString& AName);
void ApplyFolderFont(QWidget* AControl);
// The tree filled with the type's folders (TFolderUtils::FillFolderList), root lines only when needed, expanded.
void FillFolderTree(QTreeWidget* ATree, int AInfoTypeID, bool AIncludeMyInfosNode, bool AIncludeDefaultFolder);
// Selects the node and makes it visible; nothing for null.
void SelectNode(QTreeWidget* ATree, QTreeWidgetItem* ANode);
// Runs a change that takes nodes out of the tree and puts them back, keeping which nodes are selected, current and
// expanded, by folder id.
void KeepingState(QTreeWidget* ATree, const std::function<void()>& AChange);
// Sorts the children of AParent (the top level for null) by name, the default folder last, keeping the state.
void SortSiblings(QTreeWidget* ATree, QTreeWidgetItem* AParent, int ADefaultFolderID);
// Raises the field exception of C_Name (so the data checker focuses the name box) when another folder of the
// type's parent already has that name.
void CheckSiblingName(const TFolder& AFolder);
// The stretch, OK (default) and Cancel of a dialog's bottom row.
QHBoxLayout* NewButtonRow(QWidget* AParent, QPushButton*& AOK, QPushButton*& ACancel);

}  // namespace TFolderDialogUtils
