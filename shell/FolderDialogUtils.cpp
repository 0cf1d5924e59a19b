/*
 * Builds, fills and reorders folder trees for dialogs, and checks a folder's name before a save. A
 * tree comes from NewFolderTree, is filled by FillFolderTree and can be sorted by SortSiblings,
 * which goes through KeepingState because nodes taken out of a tree lose their state. Nodes are
 * matched by folder id across such a change. LoadFolder and CheckSiblingName report a refusal by
 * exception, so their callers have no result to test.
 */
#include "FolderDialogUtils.h"

#include "Folder.h"
#include "FolderGateway.h"
#include "FolderUtils.h"
#include "Options.h"
#include "TreeViewUtils.h"
#include "qxDB.h"
#include "qxDataSchema.h"
#include "qxFormat.h"
#include "qxRSStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace TFolderDialogUtils {

TDomainPtr<TFolder> LoadFolder(int AFolderID)
{
    TDomainPtr<TFolder> folder = TDomainObject::Create<TFolder>(AFolderID, true);
    // A key without a row loads as a new folder, which a save would insert.
    if (folder->IsNew())
        throw EqxDBException(TqxRSStore::Sole().Get(QStringLiteral("RecordHasDeletedByOtherUser")));
    return folder;
}

QTreeWidget* NewFolderTree(QWidget* AParent, const QString& AName)
{
    auto* tree = new QTreeWidget(AParent);
    tree->setObjectName(AName);
    tree->setColumnCount(1);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyFolderFont(tree);
    return tree;
}

void ApplyFolderFont(QWidget* AControl)
{
    // Asks for the options without creating them; when there are none the control keeps the font
    // it has. Only the font itself is applied, not the colour that TFont also carries.
    TOptions* options = TOptions::Sole(false);
    if (!options)
        return;
    TFont font;
    options->GetFolderFont(font);
    AControl->setFont(font.Font);
}

void FillFolderTree(QTreeWidget* ATree, int AInfoTypeID, bool AIncludeMyInfosNode, bool AIncludeDefaultFolder)
{
    TFolderUtils::FillFolderList(AInfoTypeID, ATree, false, AIncludeMyInfosNode, AIncludeDefaultFolder);
    TTreeViewUtils::AutoDetermineIfShowRoot(ATree);
    // Must follow the fill, since expandAll reaches only the nodes already in the tree.
    ATree->expandAll();
}

void SelectNode(QTreeWidget* ATree, QTreeWidgetItem* ANode)
{
    if (!ANode)
        return;
    ATree->setCurrentItem(ANode);
    ANode->setSelected(true);
    ATree->scrollToItem(ANode);
}

void KeepingState(QTreeWidget* ATree, const std::function<void()>& AChange)
{
    // With folder 3 open and folder 5 current and selected, the pass after the change opens 3,
    // makes 5 current and selected, and closes and deselects the others. A node that the change
    // added therefore ends closed and unselected.
    QSet<int> expanded;
    QSet<int> selected;
    for (QTreeWidgetItemIterator it(ATree); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(TTreeViewUtils::GetID(*it));
        if ((*it)->isSelected())
            selected.insert(TTreeViewUtils::GetID(*it));
    }
    const int current = ATree->currentItem() ? TTreeViewUtils::GetID(ATree->currentItem()) : TqxUtils::InvalidID;
    AChange();
    for (QTreeWidgetItemIterator it(ATree); *it; ++it) {
        const int id = TTreeViewUtils::GetID(*it);
        (*it)->setExpanded(expanded.contains(id));
        // setCurrentItem also selects the node, so the stored selection is put back after it and
        // not before.
        if (id == current)
            ATree->setCurrentItem(*it);
        (*it)->setSelected(selected.contains(id));
    }
}

void SortSiblings(QTreeWidget* ATree, QTreeWidgetItem* AParent, int ADefaultFolderID)
{
    KeepingState(ATree, [&] {
        if (AParent)
            TFolderUtils::SortFolderList(AParent, ADefaultFolderID, false);
        else
            TFolderUtils::SortFolderList(ATree, ADefaultFolderID, false);
    });
}

void CheckSiblingName(const TFolder& AFolder)
{
    const QString name = AFolder.Name();
    for (IDataSetSourcePtr rows = TFolderGateway::FindChildren(AFolder.InfoTypeID(), AFolder.ParentID(), dstReader);
         !rows->Eof(); rows->Next()) {
        // The folder's own row is skipped, or saving it under an unchanged name would be refused;
        // default folders are left out of the comparison too. For the other rows case does not
        // count: "work" clashes with a stored "Work".
        if (rows->FieldByName(QStringLiteral("C_ID")).AsInteger() == AFolder.Key() ||
            rows->FieldByName(QStringLiteral("C_IsDefault")).AsBoolean())
            continue;
        if (rows->FieldByName(QStringLiteral("C_Name")).AsString().compare(name, Qt::CaseInsensitive) == 0)
            throw EqxInvalidFieldValueException(Format(TqxRSStore::Sole().Get(QStringLiteral("DupFieldValueFmt")),
                                                       {TqxRSStore::Sole().Get(QStringLiteral("Name"))}),
                                                QStringLiteral("T_Folder"), QStringLiteral("C_Name"));
    }
}

QHBoxLayout* NewButtonRow(QWidget* AParent, QPushButton*& AOK, QPushButton*& ACancel)
{
    AOK = new QPushButton(QStringLiteral("OK"), AParent);
    AOK->setObjectName(QStringLiteral("btnOK"));
    AOK->setDefault(true);
    ACancel = new QPushButton(QStringLiteral("Cancel"), AParent);
    ACancel->setObjectName(QStringLiteral("btnCancel"));
    // The row has no parent yet: the caller must add it to a layout.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(AOK);
    row->addWidget(ACancel);
    return row;
}

}  // namespace TFolderDialogUtils
