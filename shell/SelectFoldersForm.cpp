/*
 * Lets the user put records into one folder or several, and keeps its tree in step with folder
 * notifications while it is open. A node's check flag lives in CheckedRole, apart from the visible
 * check box and from the tree's selection; ChosenFolderIDs reads the flags in multiple mode and
 * the selection otherwise. WriteSelection turns that result into a record's folder list. Both
 * Execute overloads run the dialog and then write: the one for a single record does not save it,
 * the one for a list of ids saves within one transaction.
 */
#include "SelectFoldersForm.h"

#include "Folder.h"
#include "FolderDialogUtils.h"
#include "FolderUtils.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "NewFolderForm.h"
#include "TreeViewUtils.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "qxDomainNotificationMgr.h"
#include "qxTransaction.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Where a node keeps its check state while the check boxes are hidden.
constexpr int CheckedRole = Qt::UserRole + 3;

bool IsChecked(const QTreeWidgetItem* ANode) { return ANode->data(0, CheckedRole).toBool(); }

}  // namespace

TSelectFoldersForm::TSelectFoldersForm(QWidget* AOwner, TInfoClass AInfoClass, const QList<int>& ASelectedFolderIDs)
    : TqxBaseForm(AOwner),
      lblFolders(new QLabel(QStringLiteral("&Item(s) belong to:"), this)),
      tvFolders(TFolderDialogUtils::NewFolderTree(this, QStringLiteral("tvFolders"))),
      cbMultipleSelect(new QCheckBox(QStringLiteral("The item(s) belong to &multiple groups"), this)),
      btnNewFolder(new QPushButton(QStringLiteral("&New Group..."), this)),
      btnExpandAll(new QPushButton(QStringLiteral("&Expand All"), this)),
      FInfoClass(AInfoClass),
      FInfoTypeID(AInfoClass->InfoTypeID()),
      FDefaultFolderID(TInfoTypeMgr::Sole()->GetDefaultFolderID(FInfoTypeID))
{
    setObjectName(QStringLiteral("SelectFoldersForm"));
    setWindowTitle(QStringLiteral("Select Groups"));
    lblFolders->setObjectName(QStringLiteral("lblFolders"));
    lblFolders->setBuddy(tvFolders);
    cbMultipleSelect->setObjectName(QStringLiteral("cbMultipleSelect"));
    btnNewFolder->setObjectName(QStringLiteral("btnNewFolder"));
    btnExpandAll->setObjectName(QStringLiteral("btnExpandAll"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFolders);
    layout->addWidget(tvFolders, 1);
    layout->addWidget(cbMultipleSelect);
    auto* buttons = TFolderDialogUtils::NewButtonRow(this, btnOK, btnCancel);
    buttons->insertWidget(0, btnExpandAll);
    buttons->insertWidget(0, btnNewFolder);
    layout->addLayout(buttons);
    resize(380, 400);

    RegisterObservers(true);
    TFolderDialogUtils::FillFolderTree(tvFolders, FInfoTypeID, false, true);
    QTreeWidgetItem* first = nullptr;
    // Ids without a node are passed over. For ids 4 and 9, both in the tree, both nodes are
    // flagged, 4 is selected and multiple mode starts switched on, as the list has more than one
    // id.
    for (const int id : ASelectedFolderIDs)
        if (QTreeWidgetItem* node = TTreeViewUtils::FindNode(tvFolders, id)) {
            node->setData(0, CheckedRole, true);
            if (!first)
                first = node;
        }
    TFolderDialogUtils::SelectNode(tvFolders, first);
    cbMultipleSelect->setChecked(ASelectedFolderIDs.size() > 1);
    int nodeCount = 0;
    for (QTreeWidgetItemIterator it(tvFolders); *it; ++it)
        ++nodeCount;
    cbMultipleSelect->setEnabled(nodeCount > 1);
    // Called directly because toggled is connected only further down, so the setChecked above has
    // not reached ShowCheckBoxes.
    ShowCheckBoxes(cbMultipleSelect->isChecked());
    btnNewFolder->setVisible(TUserRights::CanEditGroup());

    connect(cbMultipleSelect, &QCheckBox::toggled, this, [this](bool AChecked) { ShowCheckBoxes(AChecked); });
    connect(tvFolders, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* AItem, int) {
        // With the boxes hidden this role holds no value and checkState reads as unchecked, so
        // without the test any other change to a node would wipe its kept flag. Writing the flag
        // fires itemChanged once more, but the second pass writes an equal value, which Qt
        // ignores.
        if (AItem->data(0, Qt::CheckStateRole).isValid())
            AItem->setData(0, CheckedRole, AItem->checkState(0) == Qt::Checked);
    });
    connect(btnNewFolder, &QPushButton::clicked, this, [this] { Application::Guarded([this] { NewFolder(); }); });
    connect(btnExpandAll, &QPushButton::clicked, tvFolders, &QTreeWidget::expandAll);
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { OK(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// The manager was given this object as an observer, so the same three registrations are taken back
// before it is gone.
TSelectFoldersForm::~TSelectFoldersForm() { RegisterObservers(false); }

void TSelectFoldersForm::RegisterObservers(bool ARegister)
{
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    mgr.InsertNotification(this, TFolder::ClassType(), ARegister);
    mgr.UpdateNotification(this, TFolder::ClassType(), ARegister);
    mgr.DeleteNotification(this, TFolder::ClassType(), ARegister);
}

bool TSelectFoldersForm::MultipleSelect() const { return cbMultipleSelect->isChecked(); }

void TSelectFoldersForm::ShowCheckBoxes(bool AShow)
{
    const QSignalBlocker quiet(tvFolders);
    for (QTreeWidgetItemIterator it(tvFolders); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (AShow) {
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            node->setCheckState(0, IsChecked(node) ? Qt::Checked : Qt::Unchecked);
        } else {
            // An invalid QVariant removes the box itself, where Unchecked would leave an empty
            // one. CheckedRole stays, so switching multiple mode off and on again brings back the
            // same ticks.
            node->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

QList<int> TSelectFoldersForm::ChosenFolderIDs() const
{
    QList<int> ids;
    // The walk gives the ids in tree order. Multiple mode ignores the highlighted node and single
    // mode ignores the flags, so ticks left from before do not count there.
    for (QTreeWidgetItemIterator it(tvFolders); *it; ++it)
        if (MultipleSelect() ? IsChecked(*it) : (*it)->isSelected())
            ids << TTreeViewUtils::GetID(*it);
    return ids;
}

void TSelectFoldersForm::WriteSelection(TInfoObject& AInfoObject) const
{
    TInfoFolders& folders = AInfoObject.Folders();
    const QList<int> chosen = ChosenFolderIDs();
    if (!MultipleSelect()) {
        folders.Clear();
        folders.Add(chosen);
        return;
    }
    // Multiple mode touches only the difference, adding first and deleting after. A record in 3
    // and 5 with 5 and 8 chosen gains 8, then loses 3, while 5 is left alone.
    for (const int id : chosen)
        if (!folders.ContainsID(id))
            folders.Add(id);
    for (const int id : folders.IDs())
        if (!chosen.contains(id))
            folders.DeleteByID(id);
}

void TSelectFoldersForm::OK()
{
    // Both Execute overloads write only after mrOk, so this test keeps them from leaving a record
    // without a folder.
    if (ChosenFolderIDs().isEmpty()) {
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Get(QStringLiteral("MustSelectAtLeastOneFolder")), this);
        tvFolders->setFocus();
        return;
    }
    SetModalResult(mrOk);
}

void TSelectFoldersForm::NewFolder()
{
    int folderID = TqxUtils::InvalidID;
    // The returned id is not used; the tree takes in new folders through DomainInserted.
    TNewFolderForm::Execute(FInfoTypeID, TTreeViewUtils::GetSelectedID(tvFolders), folderID, false, this);
}

void TSelectFoldersForm::ResortSiblings(QTreeWidgetItem* ANode)
{
    TFolderDialogUtils::SortSiblings(tvFolders, ANode->parent(), FDefaultFolderID);
    TTreeViewUtils::AutoDetermineIfShowRoot(tvFolders);
    tvFolders->scrollToItem(ANode);
}

void TSelectFoldersForm::DomainInserted(TDomainObject* AObject)
{
    auto* folder = dynamic_cast<TFolder*>(AObject);
    if (!folder || folder->InfoTypeID() != FInfoTypeID || TTreeViewUtils::FindNode(tvFolders, folder->Key()))
        return;
    QTreeWidgetItem* parent = TTreeViewUtils::FindNode(tvFolders, folder->ParentID());
    const QSignalBlocker quiet(tvFolders);
    QTreeWidgetItem* node = TFolderUtils::AddFolderToList(FInfoClass, *folder, tvFolders, parent);
    if (MultipleSelect()) {
        // The node needs its box at once, since ShowCheckBoxes otherwise runs only on a toggle.
        // With signals blocked CheckedRole stays unset, which IsChecked reads as false, matching
        // the empty box.
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
    }
    ResortSiblings(node);
    cbMultipleSelect->setEnabled(true);
}

void TSelectFoldersForm::DomainUpdated(TDomainObject* AObject)
{
    auto* folder = dynamic_cast<TFolder*>(AObject);
    if (!folder || folder->InfoTypeID() != FInfoTypeID)
        return;
    if (QTreeWidgetItem* node = TTreeViewUtils::FindNode(tvFolders, folder->Key())) {
        const QSignalBlocker quiet(tvFolders);
        node->setText(0, folder->Name());
        ResortSiblings(node);
    }
}

void TSelectFoldersForm::DomainDeleted(TDomainObject* AObject)
{
    auto* folder = dynamic_cast<TFolder*>(AObject);
    if (!folder || folder->InfoTypeID() != FInfoTypeID)
        return;
    // A folder without a node gives null here, and deleting null does nothing. Deleting an item
    // also deletes its child items, so their ticks go with it.
    delete TTreeViewUtils::FindNode(tvFolders, folder->Key());
    TTreeViewUtils::AutoDetermineIfShowRoot(tvFolders);
}

bool TSelectFoldersForm::Execute(TInfoObject& AInfoObject, QWidget* AOwner)
{
    if (!TUserRights::CanEditInfoObject(&AInfoObject, false))
        return false;
    auto form = std::make_unique<TSelectFoldersForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm),
                                                     AInfoObject.InfoClassType(), AInfoObject.Folders().IDs());
    if (form->ShowModal() != mrOk)
        return false;
    form->WriteSelection(AInfoObject);
    return true;
}

bool TSelectFoldersForm::Execute(TInfoClass AInfoClass, const QList<int>& ARecordIDs, QWidget* AOwner)
{
    if (ARecordIDs.isEmpty())
        return false;
    QList<int> preselected;
    {
        TDomainObjectPtr first = AInfoClass->Create(ARecordIDs.first(), false);
        preselected = static_cast<TInfoObject&>(*first).Folders().IDs();
    }
    auto form = std::make_unique<TSelectFoldersForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AInfoClass,
                                                     preselected);
    if (form->ShowModal() != mrOk)
        return false;
    const TUIUtils::TBusyCursor busy;
    TDomainNotificationMgr::THeldChanges held;
    {
        TqxTransaction transaction(TKdDataGateway::GetConn());
        for (const int id : ARecordIDs) {
            TDomainObjectPtr object = AInfoClass->Create(id, true);
            auto& record = static_cast<TInfoObject&>(*object);
            // A record the user may not edit is skipped while the others go on, so the result true
            // says that the dialog was confirmed, not that each record was changed.
            if (!TUserRights::CanEditInfoObject(&record, false))
                continue;
            // The closed form's tree still holds the choice, so the form has to live until the
            // loop is done.
            form->WriteSelection(record);
            record.Save();
        }
        transaction.Commit();
    }
    // Stands after the transaction's block, so it runs only once the commit is through; an
    // exception in the loop skips both.
    held.Send();
    return true;
}
