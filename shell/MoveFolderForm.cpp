/*
 * Lets the user pick a new parent for one stored folder and saves the folder under it. Execute
 * runs the dialog modally; the constructor loads the folder, fills the tree, selects the current
 * parent and removes the folder's own branch. SelectionChanged decides whether OK may be pressed,
 * and OK writes parent and order to the loaded folder, from which GetNewParentID then answers.
 */
#include "MoveFolderForm.h"

#include "Folder.h"
#include "FolderDialogUtils.h"
#include "FolderGateway.h"
#include "FolderUtils.h"
#include "KdRSStore.h"
#include "TreeViewUtils.h"
#include "UIUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TMoveFolderForm::TMoveFolderForm(QWidget* AOwner, int AFolderID)
    : TqxBaseForm(AOwner),
      tvFolders(TFolderDialogUtils::NewFolderTree(this, QStringLiteral("tvFolders"))),
      lblNote(new QLabel(this)),
      btnExpandAll(new QPushButton(QStringLiteral("&Expand All"), this)),
      FFolder(TFolderDialogUtils::LoadFolder(AFolderID))
{
    setObjectName(QStringLiteral("MoveFolderForm"));
    setWindowTitle(QStringLiteral("Move Group"));
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    btnExpandAll->setObjectName(QStringLiteral("btnExpandAll"));
    auto* lblPrompt =
        new QLabel(QStringLiteral("&Please select a new parent group to move the selected group into:"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setBuddy(tvFolders);

    auto* top = new QHBoxLayout;
    top->addWidget(lblPrompt, 1, Qt::AlignVCenter);
    top->addWidget(btnExpandAll);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tvFolders, 1);
    layout->addWidget(lblNote);
    layout->addLayout(TFolderDialogUtils::NewButtonRow(this, btnOK, btnCancel));
    resize(380, 400);

    TFolderDialogUtils::FillFolderTree(tvFolders, FFolder->InfoTypeID(), true, false);
    QTreeWidgetItem* myInfos = tvFolders->topLevelItem(0);
    // A top-level folder carries InvalidID as its parent and has no parent node to find. It falls
    // back to the first node, as does a parent that the tree doesn't hold.
    QTreeWidgetItem* parent =
        FFolder->ParentID() != TqxUtils::InvalidID ? TTreeViewUtils::FindNode(tvFolders, FFolder->ParentID()) : nullptr;
    TFolderDialogUtils::SelectNode(tvFolders, parent ? parent : myInfos);
    // Deleting a tree item deletes its children too, so the whole branch goes at once. The node
    // selected above lies outside that branch and stays selected. If nothing is found, deleting
    // null does nothing.
    delete TTreeViewUtils::FindNode(tvFolders, FFolder->Key());
    tvFolders->expandAll();
    if (myInfos)
        lblNote->setText(TKdRSStore::Sole().Fmt(QStringLiteral("MoveFolderToTipFmt"), {myInfos->text(0)}));
    // The selection was made before the signal is connected below, so the first state of the OK
    // button is set by hand.
    SelectionChanged();

    connect(tvFolders, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    // The top-level node stays open.
    connect(tvFolders, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* AItem) {
        if (!AItem->parent())
            AItem->setExpanded(true);
    });
    connect(btnExpandAll, &QPushButton::clicked, tvFolders, &QTreeWidget::expandAll);
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { OK(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// Defined here because the header only forward-declares TFolder, while FFolder is destroyed where
// Folder.h is included.
TMoveFolderForm::~TMoveFolderForm() = default;

int TMoveFolderForm::GetNewParentID() const { return FFolder->ParentID(); }

void TMoveFolderForm::SelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = tvFolders->selectedItems();
    QTreeWidgetItem* parent = selected.isEmpty() ? nullptr : selected.first();
    // A parent is refused when the search beneath it finds the folder's name; the folder's own key
    // goes along with the search.
    btnOK->setEnabled(parent && !TTreeViewUtils::FindNode(tvFolders, parent, FFolder->Name(), false, FFolder->Key()));
}

void TMoveFolderForm::OK()
{
    const QList<QTreeWidgetItem*> selected = tvFolders->selectedItems();
    if (selected.isEmpty())
        return;
    const int newParentID =
        TFolderUtils::IsMyInfosNode(selected.first()) ? TqxUtils::InvalidID : TTreeViewUtils::GetID(selected.first());
    // With a folder under parent 3, choosing node 3 again ends as Cancel: nothing is saved and the
    // folder keeps its order.
    if (newParentID == FFolder->ParentID()) {
        SetModalResult(mrCancel);
        return;
    }
    FFolder->SetParentID(newParentID);
    // The folder gets a fresh order number along with its new parent, and one Save stores both.
    FFolder->SetOrder(TFolderGateway::GetNextOrder());
    FFolder->Save();
    SetModalResult(mrOk);
}

bool TMoveFolderForm::Execute(int AFolderID, int& ANewParentID, QWidget* AOwner)
{
    auto form = std::make_unique<TMoveFolderForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AFolderID);
    if (form->ShowModal() != mrOk)
        return false;
    // Written only after mrOk; on any other result the caller's variable keeps its value.
    ANewParentID = form->GetNewParentID();
    return true;
}
