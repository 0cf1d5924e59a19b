/*
 * Asks for the name and place of a new folder, which the dialog's texts call a group. The
 * constructor hands a fresh TFolder to the base form and gives it its record type; PrepareFolder
 * later sets its parent from the radio buttons and the tree. Execute runs the dialog and returns
 * the new folder's key. When no folder can serve as parent, the dialog shrinks to the name field.
 */
#include "NewFolderForm.h"

#include "Folder.h"
#include "FolderDialogUtils.h"
#include "FolderUtils.h"
#include "TreeViewUtils.h"
#include "UIUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TNewFolderForm::TNewFolderForm(QWidget* AOwner, int AInfoTypeID, int ADefaultParentFolderID, bool ANewSubFolder)
    : TFolderNameBaseForm(AOwner, TDomainObject::Create<TFolder>(), QStringLiteral("edtName")),
      edtName(NameEdit()),
      rbGeneralFolder(new QRadioButton(QStringLiteral("&This is a general group"), this)),
      rbSubFolder(new QRadioButton(QStringLiteral("This is a &subgroup"), this)),
      lblParent(new QLabel(QStringLiteral("&Please select a parent group for the new group to be created in:"), this)),
      tvFolders(TFolderDialogUtils::NewFolderTree(this, QStringLiteral("tvFolders"))),
      btnExpandAll(new QPushButton(QStringLiteral("&Expand All"), this))
{
    setObjectName(QStringLiteral("NewFolderForm"));
    setWindowTitle(QStringLiteral("New Group"));
    rbGeneralFolder->setObjectName(QStringLiteral("rbGeneralFolder"));
    rbSubFolder->setObjectName(QStringLiteral("rbSubFolder"));
    lblParent->setObjectName(QStringLiteral("lblParent"));
    btnExpandAll->setObjectName(QStringLiteral("btnExpandAll"));
    auto* lblName = new QLabel(QStringLiteral("&Group name:"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setBuddy(edtName);
    lblParent->setBuddy(tvFolders);
    // This default also holds when the tree turns out empty: the subgroup choice is then hidden
    // and ANewSubFolder has no effect, so the folder gets no parent.
    rbGeneralFolder->setChecked(true);
    Folder().SetInfoTypeID(AInfoTypeID);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(edtName);
    layout->addWidget(rbGeneralFolder);
    layout->addWidget(rbSubFolder);
    layout->addWidget(lblParent);
    layout->addWidget(tvFolders, 1);
    auto* buttons = NewButtonRow();
    buttons->insertWidget(0, btnExpandAll);
    layout->addLayout(buttons);

    TFolderDialogUtils::FillFolderTree(tvFolders, AInfoTypeID, false, false);
    if (tvFolders->topLevelItemCount() == 0) {
        // Nothing to choose a parent from: a small fixed dialog with the name alone.
        for (QWidget* ctrl :
             {static_cast<QWidget*>(rbGeneralFolder), static_cast<QWidget*>(rbSubFolder),
              static_cast<QWidget*>(lblParent), static_cast<QWidget*>(tvFolders), static_cast<QWidget*>(btnExpandAll)})
            ctrl->hide();
        // The form now follows the size of its few visible controls, and the minimum width keeps
        // the name field from becoming too narrow.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        edtName->setMinimumWidth(320);
    } else {
        QTreeWidgetItem* node = ADefaultParentFolderID != TqxUtils::InvalidID
                                    ? TTreeViewUtils::FindNode(tvFolders, ADefaultParentFolderID)
                                    : nullptr;
        // A default parent that is not given or not in the tree falls back to the first top-level
        // node, so the tree starts with a selection.
        TFolderDialogUtils::SelectNode(tvFolders, node ? node : tvFolders->topLevelItem(0));
        // Sibling radio buttons exclude each other, so true here also clears rbGeneralFolder,
        // while false leaves it checked.
        rbSubFolder->setChecked(ANewSubFolder);
        resize(360, 380);
    }
    // The toggled signal is connected further down, so the starting state has to be applied here.
    UpdateParentCtrls();

    // Listening to one button is enough: rbSubFolder toggles both when it is chosen and when the
    // other button takes over.
    connect(rbSubFolder, &QRadioButton::toggled, this, [this] { UpdateParentCtrls(); });
    connect(btnExpandAll, &QPushButton::clicked, tvFolders, &QTreeWidget::expandAll);
}

// Disabling the tree does not clear its selection, so the chosen parent is still there when the
// user switches back to subgroup.
void TNewFolderForm::UpdateParentCtrls()
{
    lblParent->setEnabled(rbSubFolder->isChecked());
    tvFolders->setEnabled(rbSubFolder->isChecked());
}

void TNewFolderForm::PrepareFolder()
{
    int parentID = TqxUtils::InvalidID;
    // The radio button is asked first because the tree keeps a selected node even for a general
    // group. The null id stays as parent for a general group and for a node that IsMyInfosNode
    // accepts; otherwise the selected node's id is used.
    if (rbSubFolder->isChecked() && !TFolderUtils::IsMyInfosNode(tvFolders->currentItem()))
        parentID = TTreeViewUtils::GetSelectedID(tvFolders);
    Folder().SetParentID(parentID);
}

bool TNewFolderForm::Execute(int AInfoTypeID, int ADefaultParentFolderID, int& AFolderID, bool ANewSubFolder,
                             QWidget* AOwner)
{
    auto form = std::make_unique<TNewFolderForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AInfoTypeID,
                                                 ADefaultParentFolderID, ANewSubFolder);
    // On any result but mrOk, AFolderID keeps the caller's value.
    if (form->ShowModal() != mrOk)
        return false;
    // The key is copied out while the form still exists, as the form is destroyed on return.
    AFolderID = form->Folder().Key();
    return true;
}
