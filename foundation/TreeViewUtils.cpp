/*
 * Stores record identifiers in tree nodes and finds nodes by identifier, selection or text. The
 * searches over the whole tree walk it with QTreeWidgetItemIterator, parents before their
 * children, and stop at the first hit; the text search looks at one level only. Null trees and
 * nodes are accepted throughout and give the "nothing found" result or no action.
 */
#include "TreeViewUtils.h"

#include "qxValueUtils.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using TqxUtils::InvalidID;

namespace TTreeViewUtils {

// A node whose identifier was never set reads as 0, because toInt of an empty QVariant is 0;
// InvalidID is returned just for a null node.
int GetID(const QTreeWidgetItem* ATreeNode) { return ATreeNode ? ATreeNode->data(0, Qt::UserRole).toInt() : InvalidID; }

void SetID(QTreeWidgetItem* ATreeNode, int AID)
{
    if (ATreeNode)
        ATreeNode->setData(0, Qt::UserRole, AID);
}

int GetSelectedID(const QTreeWidget* ATreeNodes)
{
    if (!ATreeNodes)
        return InvalidID;
    // The iterator's constructor wants a non-const tree; the walk itself changes nothing.
    // Dereferencing it yields null past the last node, which ends the loop.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(ATreeNodes)); *it; ++it)
        if ((*it)->isSelected())
            return GetID(*it);
    return InvalidID;
}

QTreeWidgetItem* FindNode(const QTreeWidget* ATreeNodes, int AID)
{
    if (!ATreeNodes)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(ATreeNodes)); *it; ++it)
        if (GetID(*it) == AID)
            return *it;
    return nullptr;
}

QTreeWidgetItem* FindNode(const QTreeWidget* ATreeNodes, const QTreeWidgetItem* AParentNode, const QString& ANodeText,
                          bool ACaseSensitive, int AExcludeID)
{
    if (!ATreeNodes)
        return nullptr;
    const int count = AParentNode ? AParentNode->childCount() : ATreeNodes->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* node = AParentNode ? AParentNode->child(i) : ATreeNodes->topLevelItem(i);
        // Lets a caller leave out one node, for instance when checking whether a sibling already
        // has the text that node is to get.
        if (GetID(node) == AExcludeID)
            continue;
        const QString text = node->text(0);
        // Both sides are lowered for the case-insensitive search, so "Abc" matches "aBC".
        const bool same = ACaseSensitive ? QString::localeAwareCompare(text, ANodeText) == 0
                                         : QString::localeAwareCompare(text.toLower(), ANodeText.toLower()) == 0;
        if (same)
            return node;
    }
    return nullptr;
}

void SelectNode(QTreeWidget* ATreeNodes, int AID)
{
    // A null tree needs no check of its own, since FindNode then returns null. An unknown
    // identifier leaves the current node as it is.
    if (QTreeWidgetItem* node = FindNode(ATreeNodes, AID))
        ATreeNodes->setCurrentItem(node);
}

bool HasChildNode(const QTreeWidget* ATreeView)
{
    if (!ATreeView)
        return false;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(ATreeView)); *it; ++it)
        if ((*it)->childCount() > 0)
            return true;
    return false;
}

void AutoDetermineIfShowRoot(QTreeWidget* ATreeView)
{
    // Computed once per call, so it has to be called again after nodes are added or removed.
    if (ATreeView)
        ATreeView->setRootIsDecorated(HasChildNode(ATreeView));
}

}  // namespace TTreeViewUtils
