#pragma once
// TTreeViewUtils: the tree views of the system are QTreeWidgets; each node holds a 32-bit record identifier in its
// first column under Qt::UserRole. "List order" is the order from top to bottom over all levels.

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace TTreeViewUtils {

int GetID(const QTreeWidgetItem* ATreeNode);
void SetID(QTreeWidgetItem* ATreeNode, int AID);
// The identifier of the first selected node in list order; the null identifier when none.
int GetSelectedID(const QTreeWidget* ATreeNodes);
// The first node in list order with that identifier, null if none.
QTreeWidgetItem* FindNode(const QTreeWidget* ATreeNodes, int AID);
// Among the children of AParentNode (the top-level nodes for null), the first node whose identifier is not
// AExcludeID and whose text equals ANodeText by the user's locale.
QTreeWidgetItem* FindNode(const QTreeWidget* ATreeNodes, const QTreeWidgetItem* AParentNode, const QString& ANodeText,
                          bool ACaseSensitive, int AExcludeID);
void SelectNode(QTreeWidget* ATreeNodes, int AID);
bool HasChildNode(const QTreeWidget* ATreeView);
// Shows the root lines only when some node has children.
void AutoDetermineIfShowRoot(QTreeWidget* ATreeView);

}  // namespace TTreeViewUtils
