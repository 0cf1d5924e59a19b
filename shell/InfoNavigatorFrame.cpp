/*
 * Shows one record type's folders in the navigation pane and keeps the list page in step with the
 * chosen node. Two trees act as one list: tvAllInfos holds the single all-records node and
 * tvInfoFolder the folders, and choosing in one clears the other. SetInfoTypeID must run first; it
 * sets FInfoClass, which many methods test before doing anything. A user's choice goes through
 * NodeChanged to the page, while changes made by code run under an OnChange suspension. Folder
 * edits come back as domain notifications, which add, rename or remove nodes, and
 * LayoutFolderPanel then fits the panel to the tree.
 */
#include "InfoNavigatorFrame.h"

#include "DragDropManager.h"
#include "EditFolderForm.h"
#include "Folder.h"
#include "FolderDialogUtils.h"
#include "FolderGateway.h"
#include "FolderMapper.h"
#include "FolderUtils.h"
#include "GeneralFileOptions.h"
#include "InfoTypeMgr.h"
#include "InfoViewFilterFrame.h"
#include "InfoListPage.h"
#include "KdOtherUserDeletedRecordMgr.h"
#include "KdRSStore.h"
#include "MoveFolderForm.h"
#include "MsgBoxUtils.h"
#include "NewFolderForm.h"
#include "QueryDeleteFolderForm.h"
#include "qxAccessibility.h"
#include "ShellLog.h"
#include "TreeViewUtils.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "WorkPageBaseForm.h"
#include "qxCxTreeView.h"
#include "qxDomainNotificationMgr.h"
#include "qxException.h"
#include "qxStrUtils.h"
#include "qxMessages.h"
#include "qxOtherUserDeletedRecordMgr.h"
#include "qxPanels.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Margin around each panel's content; height calculations add it twice, for top and bottom.
constexpr int PanelBorder = 2;

void SetUpTree(TqxCxTreeView* ATree)
{
    ATree->setFrameShape(QFrame::NoFrame);
    ATree->setMouseTracking(true);
    // With this policy Qt emits customContextMenuRequested, which the constructor connects to the
    // popup menu.
    ATree->setContextMenuPolicy(Qt::CustomContextMenu);
}

// The node's siblings: its parent's children, or the tree's top level.
int SiblingIndex(QTreeWidgetItem* ANode)
{
    return ANode->parent() ? ANode->parent()->indexOfChild(ANode) : ANode->treeWidget()->indexOfTopLevelItem(ANode);
}

int SiblingCount(QTreeWidgetItem* ANode)
{
    return ANode->parent() ? ANode->parent()->childCount() : ANode->treeWidget()->topLevelItemCount();
}

// An index outside the siblings gives null. With three siblings 0 to 2 are valid, while -1 and 3
// give null, so callers can step past either end without a check of their own.
QTreeWidgetItem* Sibling(QTreeWidgetItem* ANode, int AIndex)
{
    if (AIndex < 0 || AIndex >= SiblingCount(ANode))
        return nullptr;
    return ANode->parent() ? ANode->parent()->child(AIndex) : ANode->treeWidget()->topLevelItem(AIndex);
}

// Detaches the node together with its subtree and does not delete it; until InsertNode puts it
// back, the caller owns it.
QTreeWidgetItem* TakeNode(QTreeWidgetItem* ANode)
{
    if (ANode->parent())
        return ANode->parent()->takeChild(ANode->parent()->indexOfChild(ANode));
    return ANode->treeWidget()->takeTopLevelItem(ANode->treeWidget()->indexOfTopLevelItem(ANode));
}

void InsertNode(QTreeWidget* ATree, QTreeWidgetItem* AParent, int AIndex, QTreeWidgetItem* ANode)
{
    if (AParent)
        AParent->insertChild(AIndex, ANode);
    else
        ATree->insertTopLevelItem(AIndex, ANode);
}

// Walks the whole tree from top to bottom, collapsed branches included, so the result may be a
// nested node. An empty tree gives null.
QTreeWidgetItem* LastNode(QTreeWidget* ATree)
{
    QTreeWidgetItem* last = nullptr;
    for (QTreeWidgetItemIterator it(ATree); *it; ++it)
        last = *it;
    return last;
}

}  // namespace

// The panels are created before the trees and the label that take them as parents, which relies on
// the header declaring them in that order. No record type is set yet, so the folder and filter
// panels start hidden.
TInfoNavigatorFrame::TInfoNavigatorFrame(QWidget* AOwner)
    : TqxBaseFrame(AOwner),
      pnlMyInfo(new TQxPanel(this)),
      pnlAllInfos(new QWidget(this)),
      tvAllInfos(new TqxCxTreeView(pnlAllInfos)),
      pnlInfoFolderSepBar(new TQxPanel(this)),
      pnlInfoFolder(new QWidget(this)),
      tvInfoFolder(new TqxCxTreeView(pnlInfoFolder)),
      pnlFilterSepBar(new TQxPanel(this)),
      pnlFilter(new QWidget(this)),
      pnlLinksSepBar(new TQxPanel(this)),
      pnlLinks(new QWidget(this)),
      lblCustomizeCurrView(new QLabel(TStrUtils::StripHotkey(QStringLiteral("C&ustomize Current View...")), pnlLinks)),
      FDefaultFolderID(TqxUtils::InvalidID)
{
    setObjectName(QStringLiteral("InfoNavigatorFrame"));
    pnlMyInfo->setObjectName(QStringLiteral("pnlMyInfo"));
    pnlAllInfos->setObjectName(QStringLiteral("pnlAllInfos"));
    tvAllInfos->setObjectName(QStringLiteral("tvAllInfos"));
    pnlInfoFolderSepBar->setObjectName(QStringLiteral("pnlInfoFolderSepBar"));
    pnlInfoFolder->setObjectName(QStringLiteral("pnlInfoFolder"));
    tvInfoFolder->setObjectName(QStringLiteral("tvInfoFolder"));
    for (QWidget* tree : {static_cast<QWidget*>(tvAllInfos), static_cast<QWidget*>(tvInfoFolder)})
        TqxAccessibility::SetNameKey(tree, QStringLiteral("Folders"));
    pnlFilterSepBar->setObjectName(QStringLiteral("pnlFilterSepBar"));
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    pnlLinksSepBar->setObjectName(QStringLiteral("pnlLinksSepBar"));
    pnlLinks->setObjectName(QStringLiteral("pnlLinks"));
    lblCustomizeCurrView->setObjectName(QStringLiteral("lblCustomizeCurrView"));
    pnlMyInfo->SetOffice2003CaptionStyle(true);
    pnlMyInfo->setFixedHeight(22);
    for (TQxPanel* bar : {pnlInfoFolderSepBar, pnlFilterSepBar, pnlLinksSepBar}) {
        bar->SetOffice2003SectionStyle(true);
        bar->setFixedHeight(6);
    }

    SetUpTree(tvAllInfos);
    tvAllInfos->setRootIsDecorated(false);
    tvAllInfos->setItemsExpandable(false);
    tvAllInfos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tvAllInfos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The only node this tree gets. It is made once and just relabelled when the record type
    // changes; AllInfosNode relies on it being top-level item 0.
    auto* all = new QTreeWidgetItem(tvAllInfos);
    TTreeViewUtils::SetID(all, TFolderUtils::GetFolderIDOfAllInfos());
    SetUpTree(tvInfoFolder);
    tvInfoFolder->setRootIsDecorated(false);
    tvInfoFolder->setDragEnabled(TUserRights::CanEditGroup());
    tvInfoFolder->setAcceptDrops(true);
    tvInfoFolder->setDragDropMode(QAbstractItemView::DragDrop);
    tvInfoFolder->OnCanDrop = [this](QObject* ASource, QTreeWidgetItem* ANode) { return CanDropTo(ASource, ANode); };
    tvInfoFolder->OnDrop = [this](QObject* ASource, QTreeWidgetItem* ANode, bool ACtrl) {
        DropTo(ASource, ANode, ACtrl);
    };
    // The record type's folders and the all-records node take drops the same way.
    tvAllInfos->setAcceptDrops(true);
    // These are copies of the handlers, so they must be assigned after tvInfoFolder's own.
    tvAllInfos->OnCanDrop = tvInfoFolder->OnCanDrop;
    tvAllInfos->OnDrop = tvInfoFolder->OnDrop;

    for (QWidget* panel : {pnlAllInfos, pnlInfoFolder, pnlFilter}) {
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(PanelBorder, PanelBorder, PanelBorder, PanelBorder);
    }
    pnlAllInfos->layout()->addWidget(tvAllInfos);
    pnlInfoFolder->layout()->addWidget(tvInfoFolder);
    auto* links = new QVBoxLayout(pnlLinks);
    links->setContentsMargins(8, 4, 8, 4);
    links->addWidget(lblCustomizeCurrView);
    lblCustomizeCurrView->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter watches for the mouse release.
    lblCustomizeCurrView->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlInfoFolderSepBar->hide();
    pnlInfoFolder->hide();
    pnlFilterSepBar->hide();
    pnlFilter->hide();

    for (TqxCxTreeView* tree : {tvAllInfos, tvInfoFolder}) {
        // The lambda captures the tree because NodeChanged has to know which of the two was used
        // in order to clear the other.
        connect(tree, &QTreeWidget::currentItemChanged, this,
                [this, tree](QTreeWidgetItem* ANode) { Application::Guarded([&] { NodeChanged(tree, ANode); }); });
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& APos) {
            // The node under the mouse is chosen before the menu opens.
            if (QTreeWidgetItem* node = tree->itemAt(APos))
                tree->setCurrentItem(node);
            if (FPopupMenu)
                FPopupMenu->popup(tree->viewport()->mapToGlobal(APos));
        });
    }

    TOptionsNotificationMgr::Sole().AttachObserver(this);
    RegisterObservers(true);
    // With no record type set, this colours the link and sizes the all-records panel, then returns
    // early.
    AppLanguageChanged();
    ApplyFolderFont();
    ArrangeCtrls();
}

// The child widgets are still alive in this body, since QObject deletes children afterwards, so
// the selection can still be read from the trees.
TInfoNavigatorFrame::~TInfoNavigatorFrame()
{
    // An exception leaving a destructor would end the program, so a failed store is only logged.
    try {
        if (FInfoClass)
            StoreLastSelectedFolder();
    } catch (const Exception& e) {
        qCWarning(lcShell) << "the last chosen group is not kept:" << e.Message();
    }
    // Called with false and checked for null, as the manager may not be there any more.
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->DetachObserver(this);
    RegisterObservers(false);
}

// One method both registers and unregisters, so the two sets of notifications cannot drift apart.
void TInfoNavigatorFrame::RegisterObservers(bool ARegister)
{
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    mgr.InsertNotification(this, TFolder::ClassType(), ARegister);
    mgr.UpdateNotification(this, TFolder::ClassType(), ARegister);
    mgr.DeleteNotification(this, TFolder::ClassType(), ARegister);
}

bool TInfoNavigatorFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == lblCustomizeCurrView && AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        Application::Guarded([this] {
            // The cast of a null page is null as well, so a click without a matching list page
            // does nothing.
            if (auto* page = dynamic_cast<IInfoListPage*>(CurrentListPage()))
                page->CustomizeCurrView();
        });
        // Returning true ends the handling of this release; other events go on to the base class.
        return true;
    }
    return TqxBaseFrame::eventFilter(AWatched, AEvent);
}

QTreeWidgetItem* TInfoNavigatorFrame::AllInfosNode() const { return tvAllInfos->topLevelItem(0); }

// Reads the selection, not the current item; Qt keeps the two apart, and a node can be current
// without being selected.
QTreeWidgetItem* TInfoNavigatorFrame::SelectedFolderNode() const
{
    const QList<QTreeWidgetItem*> selected = tvInfoFolder->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Gives false both for no folder and for the default folder, which the commands using this test
// must leave alone.
bool TInfoNavigatorFrame::IsOtherThanDefaultFolderSelected()
{
    const int id = GetSelectedFolderID();
    return id != TqxUtils::InvalidID && id != FDefaultFolderID;
}

int TInfoNavigatorFrame::GetSelectedFolderID()
{
    QTreeWidgetItem* node = SelectedFolderNode();
    return node ? TTreeViewUtils::GetID(node) : TqxUtils::InvalidID;
}

// Null without a listener, without a record type, or while the listener shows another type's page.
// A result that is not null thus proves FListener is set, and callers use it without testing
// again.
TWorkPageBaseForm* TInfoNavigatorFrame::CurrentListPage() const
{
    if (!FListener || !FInfoClass)
        return nullptr;
    TWorkPageBaseForm* page = FListener->GetCurrWorkPage();
    return page && page->IsInfoWorkPage(FInfoClass) ? page : nullptr;
}

void TInfoNavigatorFrame::ApplyFolderFont()
{
    TFolderDialogUtils::ApplyFolderFont(tvAllInfos);
    TFolderDialogUtils::ApplyFolderFont(tvInfoFolder);
}

void TInfoNavigatorFrame::ResizeAllInfosPanel()
{
    pnlAllInfos->setFixedHeight(tvAllInfos->GetBestHeight() + 2 * PanelBorder);
}

void TInfoNavigatorFrame::SetInfoTypesCtrl(QWidget* ACtrl)
{
    FInfoTypesCtrl = ACtrl;
    if (ACtrl)
        ACtrl->setParent(this);
    ArrangeCtrls();
}

// Rebuilds the column from nothing, so it can be called any number of times and the optional type
// control lands on top.
void TInfoNavigatorFrame::ArrangeCtrls()
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Deletes the layout items, not the widgets they hold. The stretch at the end goes too;
    // otherwise one more would pile up on each call.
    while (layout->count() > 0)
        delete layout->takeAt(0);
    if (FInfoTypesCtrl)
        layout->addWidget(FInfoTypesCtrl);
    layout->addWidget(pnlMyInfo);
    layout->addWidget(pnlAllInfos);
    for (QWidget* ctrl :
         {static_cast<QWidget*>(pnlInfoFolderSepBar), pnlInfoFolder, static_cast<QWidget*>(pnlFilterSepBar), pnlFilter,
          static_cast<QWidget*>(pnlLinksSepBar), pnlLinks})
        layout->addWidget(ctrl);
    layout->addStretch(1);
}

// The all-records node is stored as the invalid id. With nothing selected in either tree the
// stored value stays. FInfoClass is used without a test, so callers check it first.
void TInfoNavigatorFrame::StoreLastSelectedFolder()
{
    TGeneralFileOptions* options = TGeneralFileOptions::Current();
    if (!options)
        return;
    if (AllInfosNode()->isSelected())
        options->SetInfoViewLastSelectedFolderID(FInfoClass, TqxUtils::InvalidID);
    else if (QTreeWidgetItem* node = SelectedFolderNode())
        options->SetInfoViewLastSelectedFolderID(FInfoClass, TTreeViewUtils::GetID(node));
}

// Switches the navigator to another record type, or reloads the same one. AInfoTypeID must name a
// known type, since its class is used below without a null test.
void TInfoNavigatorFrame::SetInfoTypeID(int AInfoTypeID)
{
    const TUIUtils::TEventSuspension quietAll(tvAllInfos, QStringLiteral("OnChange"));
    const TUIUtils::TEventSuspension quietFolders(tvInfoFolder, QStringLiteral("OnChange"));
    // Must come before FInfoClass changes, or the old type's folder would be stored under the new
    // type.
    if (FInfoClass)
        StoreLastSelectedFolder();
    FInfoTypeID = AInfoTypeID;
    FInfoClass = TInfoTypeMgr::GetInfoClass(AInfoTypeID);
    FDefaultFolderID = TInfoTypeMgr::Sole()->GetDefaultFolderID(AInfoTypeID);

    // The old filter frame belongs to the previous type; deleting it also takes it out of the
    // panel's layout. The pointer is reassigned at once and may then be null, which hides the
    // filter panel.
    delete FInfoViewFilterFrame;
    FInfoViewFilterFrame = TInfoViewFilterFrame::CreateInfoViewFilterFrame(FInfoClass, pnlFilter);
    pnlFilterSepBar->setVisible(FInfoViewFilterFrame);
    pnlFilter->setVisible(FInfoViewFilterFrame);
    if (FInfoViewFilterFrame) {
        pnlFilter->layout()->addWidget(FInfoViewFilterFrame);
        pnlFilter->setFixedHeight(FInfoViewFilterFrame->GetBestFixHeight() + 2 * PanelBorder);
        FInfoViewFilterFrame->SetShowInNavigator(true);
        FInfoViewFilterFrame->OnFilterChanged = [this](const QString& AFilterSQL) {
            // The page is looked up at each filter change instead of being captured, because the
            // listener may show a different page by then.
            if (auto* page = dynamic_cast<IInfoListPage*>(CurrentListPage()))
                page->SetInfoViewBaseFilter(AFilterSQL);
        };
    }

    AllInfosNode()->setText(0, FInfoClass->TitleOfAll());
    AllInfosNode()->setData(0, TFolderUtils::ImageIndexRole, FInfoClass->ImageIndexOfAll());
    AllInfosNode()->setData(0, TFolderUtils::SelectedIndexRole, FInfoClass->SelectedIndexOfAll());
    pnlMyInfo->SetCaption(QLatin1Char(' ') + FInfoClass->TitleOfMyInfos());
    ResizeAllInfosPanel();
    // Runs before the stored folder is looked up: it fills the tree and decides whether the folder
    // panel is shown at all.
    FillFolderTree();

    FLastSelectedID.reset();
    // isHidden reports an explicit hide only, so the test also works while the navigator itself is
    // not yet on screen; isVisible would be false then.
    if (!pnlInfoFolder->isHidden()) {
        const TGeneralFileOptions* options = TGeneralFileOptions::Current();
        const int last = options ? options->GetInfoViewLastSelectedFolderID(FInfoClass) : TqxUtils::InvalidID;
        if (QTreeWidgetItem* node =
                last != TqxUtils::InvalidID ? TTreeViewUtils::FindNode(tvInfoFolder, last) : nullptr)
            TFolderDialogUtils::SelectNode(tvInfoFolder, node);
    }
    if (QTreeWidgetItem* node = SelectedFolderNode()) {
        tvAllInfos->clearSelection();
        // Set by hand, because NodeChanged, which normally records it, is not meant to run for
        // this selection.
        FLastSelectedID = TTreeViewUtils::GetID(node);
    } else {
        tvInfoFolder->clearSelection();
        tvAllInfos->setCurrentItem(AllInfosNode());
        AllInfosNode()->setSelected(true);
        if (tvInfoFolder->topLevelItemCount() > 0)
            tvInfoFolder->scrollToItem(tvInfoFolder->topLevelItem(0));
        FLastSelectedID = TqxUtils::InvalidID;
    }
}

// Refills the tree without choosing a node. A caller that wants to keep the selection notes the
// folder id first and looks the node up again afterwards.
void TInfoNavigatorFrame::FillFolderTree()
{
    const TUIUtils::TEventSuspension quiet(tvInfoFolder, QStringLiteral("OnChange"));
    TFolderUtils::FillFolderList(FInfoTypeID, tvInfoFolder, false, false, true);
    tvInfoFolder->expandAll();
    LayoutFolderPanel();
}

// Fits the folder panel to its tree and must follow any change in nodes, expansion or font. The
// margin is 2 with root decoration and 4 without, and it goes into the height twice.
void TInfoNavigatorFrame::LayoutFolderPanel()
{
    TTreeViewUtils::AutoDetermineIfShowRoot(tvInfoFolder);
    const int border = tvInfoFolder->rootIsDecorated() ? 2 : 4;
    pnlInfoFolder->layout()->setContentsMargins(border, border, border, border);
    int nodes = 0;
    // Counting stops at two, since the test below only asks whether there is more than one. Nested
    // nodes count as well: one folder with one subfolder shows the panel.
    for (QTreeWidgetItemIterator it(tvInfoFolder); *it && nodes < 2; ++it)
        ++nodes;
    // The default folder alone is no tree worth showing.
    const bool show = nodes > 1;
    pnlInfoFolderSepBar->setVisible(show);
    pnlInfoFolder->setVisible(show);
    // A hidden tree must not keep a selection the user cannot see, so the all-records node takes
    // it over. This happens quietly; a caller that wants the page to follow has to do that itself,
    // as RemoveNode does.
    if (!show) {
        if (!tvInfoFolder->selectedItems().isEmpty()) {
            const TUIUtils::TEventSuspension quiet(tvInfoFolder, QStringLiteral("OnChange"));
            tvInfoFolder->clearSelection();
            tvInfoFolder->setCurrentItem(nullptr);
        }
        if (!AllInfosNode()->isSelected()) {
            const TUIUtils::TEventSuspension quiet(tvAllInfos, QStringLiteral("OnChange"));
            tvAllInfos->setCurrentItem(AllInfosNode());
            AllInfosNode()->setSelected(true);
        }
    } else {
        pnlInfoFolder->setFixedHeight(tvInfoFolder->GetBestHeight() + 2 * border);
    }
    ArrangeCtrls();
}

// Checks and saves the current page before the selection moves on. Without a listener there is
// nothing to save and leaving is allowed. On failure AErrMsg keeps the message for the restore
// handler to show.
bool TInfoNavigatorFrame::CanLeavePage(QObject* ARestoreTarget, QString& AErrMsg)
{
    if (!FListener)
        return true;
    AErrMsg.clear();
    if (FListener->CheckData(AErrMsg)) {
        FListener->SaveData();
        return true;
    }
    // Posted rather than done here, because the call comes from inside the tree's change signal,
    // while the new current item is still being set.
    PostPrivateMessage(ARestoreTarget, WM_RESTORE_SELECTION);
    return false;
}

// The path of a user's choice: save the old page, clear the other tree, remember the folder, then
// show its records. A null node, which Qt reports when the current item is cleared, is ignored.
void TInfoNavigatorFrame::NodeChanged(QTreeWidget* ATree, QTreeWidgetItem* ANode)
{
    if (!ANode || !FInfoClass)
        return;
    // Comes before anything is changed, so on refusal FLastSelectedID still names the node to go
    // back to.
    if (!CanLeavePage(this, FErrMsg))
        return;
    QTreeWidget* other = ATree == tvAllInfos ? static_cast<QTreeWidget*>(tvInfoFolder) : tvAllInfos;
    {
        const TUIUtils::TEventSuspension quiet(other, QStringLiteral("OnChange"));
        other->clearSelection();
        other->setCurrentItem(nullptr);
    }
    const int folderID = TTreeViewUtils::GetID(ANode);
    // FLastSelectedID is optional; while it is empty it differs from any id, so the first choice
    // counts as a change.
    const bool folderChanged = FLastSelectedID != folderID;
    FLastSelectedID = folderID;
    TWorkPageBaseForm* page = CurrentListPage();
    if (!page) {
        // Another page is current: the list page of this type comes with the node.
        ShowWorkPage();
    } else {
        if (auto* list = dynamic_cast<IInfoListPage*>(page))
            TUIUtils::DoBusy([&] { list->ShowFolder(folderID); });
        FListener->SetWorkPageCaption(ANode->text(0));
    }
    // The check for a folder deleted by another user is posted, so the list is shown first.
    // Choosing the same folder again does not repeat it.
    if (folderChanged && folderID != TqxUtils::InvalidID)
        PostPrivateMessage(this, WM_CHECK_FOLDER_EXISTS);
}

// With AAsUser the page follows the node as after a click; without it only the tree's selection
// moves.
void TInfoNavigatorFrame::SelectNode(QTreeWidgetItem* ANode, bool AAsUser)
{
    if (!ANode)
        return;
    QTreeWidget* tree = ANode->treeWidget();
    if (AAsUser) {
        // Qt emits no change signal for a node that is already current, so NodeChanged is called
        // directly.
        if (tree->currentItem() == ANode)
            NodeChanged(tree, ANode);
        else
            tree->setCurrentItem(ANode);
        ANode->setSelected(true);
        return;
    }
    const TUIUtils::TEventSuspension quiet(tree, QStringLiteral("OnChange"));
    TFolderDialogUtils::SelectNode(tree, ANode);
}

bool TInfoNavigatorFrame::PrivateMessage(TqxMessageEvent& AMessage)
{
    switch (AMessage.Msg()) {
    case WM_RESTORE_SELECTION: {
        QTreeWidgetItem* node = nullptr;
        // Finds the node that was last accepted; if its folder is no longer in the tree, the
        // selection stays where it is.
        if (FLastSelectedID)
            node = *FLastSelectedID == TqxUtils::InvalidID ? AllInfosNode()
                                                           : TTreeViewUtils::FindNode(tvInfoFolder, *FLastSelectedID);
        if (node) {
            QTreeWidget* tree = node->treeWidget();
            QTreeWidget* other = tree == tvAllInfos ? static_cast<QTreeWidget*>(tvInfoFolder) : tvAllInfos;
            const TUIUtils::TEventSuspension quietAll(tvAllInfos, QStringLiteral("OnChange"));
            const TUIUtils::TEventSuspension quietFolders(tvInfoFolder, QStringLiteral("OnChange"));
            TFolderDialogUtils::SelectNode(tree, node);
            other->clearSelection();
            other->setCurrentItem(nullptr);
            tree->setFocus();
        }
        // Shown after the selection is back, so the message box opens over the page it is about.
        if (!FErrMsg.isEmpty())
            TMsgBoxUtils::ShowInfo(FErrMsg, this);
        return true;
    }
    case WM_CHECK_FOLDER_EXISTS:
        Application::Guarded([this] {
            // The folder is read on delivery, since the selection may have moved after the message
            // was posted.
            if (const int id = GetSelectedFolderID(); id != TqxUtils::InvalidID)
                CheckFolderExists(id);
        });
        return true;
    default: return TqxBaseFrame::PrivateMessage(AMessage);
    }
}

// Returns normally only if the folder is not reported as deleted by another user. Otherwise it
// tells the user, removes the node and throws EAbort, so the calling command stops before its
// dialog or save.
void TInfoNavigatorFrame::CheckFolderExists(int AFolderID)
{
    if (!TKdOtherUserDeletedRecordMgr::RecordHasDeletedByOtherUser(TFolder::ClassType(), AFolderID, false))
        return;
    TOtherUserDeletedRecordMgr::ShowInfoOfRecordHasDeletedByOtherUser();
    if (QTreeWidgetItem* node = TTreeViewUtils::FindNode(tvInfoFolder, AFolderID))
        RemoveNode(node);
    throw EAbort();
}

// Brings up the list page of this type and loads the selected node's records. It needs a record
// type, a listener and an installed page-class function; the last is tested because calling an
// empty std::function throws.
void TInfoNavigatorFrame::ShowWorkPage()
{
    if (!FInfoClass || !FListener || !InfoListPageClassOf())
        return;
    TWorkPageBaseForm* page = FListener->ShowWorkPage(InfoListPageClassOf()(FInfoClass));
    QTreeWidgetItem* node = AllInfosNode()->isSelected() ? AllInfosNode() : SelectedFolderNode();
    if (page && node) {
        if (auto* list = dynamic_cast<IInfoListPage*>(page))
            TUIUtils::DoBusy([&] { list->ShowFolder(TTreeViewUtils::GetID(node)); });
        FListener->SetWorkPageCaption(node->text(0));
    }
    // Called even when no page or node was found, so the listener can finish its side in either
    // case.
    FListener->AfterShowWorkPage();
}

void TInfoNavigatorFrame::Refresh()
{
    if (!FInfoClass)
        return;
    // SetInfoTypeID stores the selected folder and tries to select it again after the refill, so
    // the id differs when that folder could not be restored.
    const int before = GetSelectedFolderID();
    SetInfoTypeID(FInfoTypeID);
    // Only the active navigator may bring up its page; a background one just updates its tree.
    if (GetSelectedFolderID() != before && FListener && FListener->GetActiveNavigator() == this)
        ShowWorkPage();
}

// This navigator has a single page, so both arguments are ignored.
void TInfoNavigatorFrame::ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID)
{
    Q_UNUSED(AWorkPageKind);
    Q_UNUSED(AInfoTypeID);
    ShowWorkPage();
}

void TInfoNavigatorFrame::GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID)
{
    AWorkPageKind = TWorkPageKind::wpkInfo;
    AInfoTypeID = FInfoTypeID;
}

QString TInfoNavigatorFrame::GetFilterInfo()
{
    return FInfoViewFilterFrame ? FInfoViewFilterFrame->GetFilterInfo() : QString();
}

// Without a filter frame for the type the value is dropped, and the two filter getters return
// empty strings.
void TInfoNavigatorFrame::SetFilterInfo(const QString& AValue)
{
    if (FInfoViewFilterFrame)
        FInfoViewFilterFrame->SetFilterInfo(AValue);
}

QString TInfoNavigatorFrame::GetFilterAsSQL()
{
    return FInfoViewFilterFrame ? FInfoViewFilterFrame->GetFilterAsSQL() : QString();
}

// Without an open file or a record type, folders count as sorted by name.
TInfoFolderSortKind TInfoNavigatorFrame::GetFolderSortKind()
{
    const TGeneralFileOptions* options = TGeneralFileOptions::Current();
    return options && FInfoClass ? options->GetInfoFolderSortKind(FInfoClass) : TInfoFolderSortKind::ifskByName;
}

bool TInfoNavigatorFrame::GetShowHiddenFolders()
{
    const TGeneralFileOptions* options = TGeneralFileOptions::Current();
    return options && FInfoClass && options->GetInfoFolderShowHidden(FInfoClass);
}

void TInfoNavigatorFrame::SetFolderSortKind(TInfoFolderSortKind AValue)
{
    TGeneralFileOptions* options = TGeneralFileOptions::Current();
    if (!options || !FInfoClass || GetFolderSortKind() == AValue)
        return;
    // Stored before the refill, so the tree is rebuilt with the new order already in the options.
    options->SetInfoFolderSortKind(FInfoClass, AValue);
    const int selected = GetSelectedFolderID();
    FillFolderTree();
    // Reselected quietly: the folder is the same, so the page needs no reload.
    if (selected != TqxUtils::InvalidID)
        SelectNode(TTreeViewUtils::FindNode(tvInfoFolder, selected), false);
}

void TInfoNavigatorFrame::SetShowHiddenFolders(bool AValue)
{
    TGeneralFileOptions* options = TGeneralFileOptions::Current();
    if (!options || !FInfoClass || GetShowHiddenFolders() == AValue)
        return;
    options->SetInfoFolderShowHidden(FInfoClass, AValue);
    const int selected = GetSelectedFolderID();
    FillFolderTree();
    // Three outcomes: with no folder selected or the panel gone, the all-records node is chosen; a
    // folder that is still listed is reselected quietly; if it vanished with the hidden ones, the
    // last node is chosen as by the user, so the page follows.
    if (selected == TqxUtils::InvalidID || pnlInfoFolder->isHidden()) {
        SelectNode(AllInfosNode(), true);
    } else if (QTreeWidgetItem* node = TTreeViewUtils::FindNode(tvInfoFolder, selected)) {
        SelectNode(node, false);
    } else if (QTreeWidgetItem* last = LastNode(tvInfoFolder)) {
        SelectNode(last, true);
        tvInfoFolder->scrollToItem(last);
    }
}

void TInfoNavigatorFrame::NewFolder()
{
    // Stops with EAbort if the selected folder is gone, before the dialog can offer it as a
    // starting point.
    if (const int selected = GetSelectedFolderID(); selected != TqxUtils::InvalidID)
        CheckFolderExists(selected);
    // Not read after the dialog; a new folder's node comes through DomainInserted.
    int folderID = TqxUtils::InvalidID;
    TNewFolderForm::Execute(FInfoTypeID, GetSelectedFolderID(), folderID, false,
                            TUIUtils::GetOwner(nullptr, TUIUtils::aoMainForm));
}

void TInfoNavigatorFrame::NewSubFolder()
{
    if (!CanNewSubFolder())
        return;
    CheckFolderExists(GetSelectedFolderID());
    int folderID = TqxUtils::InvalidID;
    TNewFolderForm::Execute(FInfoTypeID, GetSelectedFolderID(), folderID, true,
                            TUIUtils::GetOwner(nullptr, TUIUtils::aoMainForm));
}

void TInfoNavigatorFrame::DeleteFolder()
{
    if (!CanDeleteFolder())
        return;
    const int folderID = GetSelectedFolderID();
    CheckFolderExists(folderID);
    // A folder with subfolders is refused with a message. The question goes to the gateway rather
    // than the tree, which may be leaving out hidden subfolders.
    if (TFolderGateway::HasSubFolder(FInfoTypeID, folderID)) {
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("CannotDeleteFolderWhichContainsSubFolderFmt"),
                                                      {SelectedFolderNode()->text(0)}),
                               this);
        return;
    }
    // The node is not removed here; DomainDeleted does that when the deletion is announced.
    TQueryDeleteFolderForm::Execute(FInfoTypeID, folderID, TUIUtils::GetOwner(nullptr, TUIUtils::aoMainForm));
}

void TInfoNavigatorFrame::ToggleFolderVisible()
{
    if (!IsOtherThanDefaultFolderSelected())
        return;
    const int folderID = GetSelectedFolderID();
    CheckFolderExists(folderID);
    TDomainPtr<TFolder> folder = TFolderDialogUtils::LoadFolder(folderID);
    folder->SetVisible(!folder->Visible());
    folder->Save();
    // A folder just hidden leaves the tree unless hidden folders are on display, and the
    // all-records node becomes the choice.
    if (!folder->Visible() && !GetShowHiddenFolders())
        RemoveNode(SelectedFolderNode());
}

void TInfoNavigatorFrame::RenameFolder()
{
    if (!CanRenameFolder())
        return;
    CheckFolderExists(GetSelectedFolderID());
    TEditFolderForm::Execute(GetSelectedFolderID(), TUIUtils::GetOwner(nullptr, TUIUtils::aoMainForm));
}

// Needs the sort by order, and the tree's last node stays put. Given childless top-level folders
// A, B and the default folder at the end, B may move up, while A and the default folder may not.
bool TInfoNavigatorFrame::CanMoveFolderUp()
{
    QTreeWidgetItem* node = SelectedFolderNode();
    return GetFolderSortKind() == TInfoFolderSortKind::ifskByOrder && node && node != LastNode(tvInfoFolder) &&
           SiblingIndex(node) > 0;
}

bool TInfoNavigatorFrame::CanMoveFolderDown()
{
    QTreeWidgetItem* node = SelectedFolderNode();
    if (GetFolderSortKind() != TInfoFolderSortKind::ifskByOrder || !node)
        return false;
    QTreeWidgetItem* next = Sibling(node, SiblingIndex(node) + 1);
    // The node must not pass the tree's last one. With A, B and the default folder at the end, A
    // may move down and B may not.
    return next && next != LastNode(tvInfoFolder);
}

void TInfoNavigatorFrame::MoveFolderUp()
{
    if (CanMoveFolderUp())
        ExchangeWithSibling(-1);
}

void TInfoNavigatorFrame::MoveFolderDown()
{
    if (CanMoveFolderDown())
        ExchangeWithSibling(+1);
}

// AOffset is -1 or +1. The sibling is used without a null test, so the matching CanMoveFolder
// query must have passed just before.
void TInfoNavigatorFrame::ExchangeWithSibling(int AOffset)
{
    QTreeWidgetItem* node = SelectedFolderNode();
    QTreeWidgetItem* sibling = Sibling(node, SiblingIndex(node) + AOffset);
    // Both records are checked before the stored order changes, since the exchange touches both.
    TKdOtherUserDeletedRecordMgr::CheckIfRecordsDeletedByOtherUser(
        TFolder::ClassType(), {TTreeViewUtils::GetID(node), TTreeViewUtils::GetID(sibling)}, false, true);
    TFolderMapper::ExchangeOrder(TTreeViewUtils::GetID(node), TTreeViewUtils::GetID(sibling));
    const TUIUtils::TEventSuspension quiet(tvInfoFolder, QStringLiteral("OnChange"));
    // Parent and index are read now, because a detached node has neither a parent nor a tree to
    // ask.
    QTreeWidgetItem* parent = node->parent();
    const int index = SiblingIndex(node);
    TFolderDialogUtils::KeepingState(tvInfoFolder, [&] {
        TakeNode(node);
        // Removing the node closes the gap first, so the index plus the offset is right both ways:
        // from A, B, C, taking B at 1 and inserting at 2 gives A, C, B, and inserting at 0 gives
        // B, A, C.
        InsertNode(tvInfoFolder, parent, index + AOffset, node);
    });
    node->setExpanded(true);
    sibling->setExpanded(true);
    TFolderDialogUtils::SelectNode(tvInfoFolder, node);
}

void TInfoNavigatorFrame::MoveFolderTo()
{
    if (!CanMoveFolderTo())
        return;
    const int folderID = GetSelectedFolderID();
    CheckFolderExists(folderID);
    int newParentID = TqxUtils::InvalidID;
    if (!TMoveFolderForm::Execute(folderID, newParentID, this))
        return;
    // The tree has to be changed here, because DomainUpdated renames and sorts a node but does not
    // give it a new parent.
    MoveNodeUnder(SelectedFolderNode(), newParentID);
}

// Dropping on the default folder or the all-records node means the top level, written as the
// invalid id; other ids pass unchanged.
int TInfoNavigatorFrame::MapDropTarget(int AFolderID) const
{
    return AFolderID == FDefaultFolderID || AFolderID == TFolderUtils::GetFolderIDOfAllInfos() ? TqxUtils::InvalidID
                                                                                               : AFolderID;
}

// Refuses the default folder, a move onto the folder itself or its present parent, a move below
// itself, and a target that already holds a folder of the same name. A namesake that is the
// default folder does not count.
bool TInfoNavigatorFrame::CanMoveFolderToFolder(int AFolderID)
{
    QTreeWidgetItem* node = SelectedFolderNode();
    const int selected = GetSelectedFolderID();
    if (!node || selected == FDefaultFolderID)
        return false;
    const int target = MapDropTarget(AFolderID);
    // A top-level folder has the invalid id as its parent, the same value a top-level target maps
    // to, so moving it to the top level is refused as no move.
    const int parent = node->parent() ? TTreeViewUtils::GetID(node->parent()) : TqxUtils::InvalidID;
    if (target == selected || target == parent)
        return false;
    // Nor below itself.
    if (target != TqxUtils::InvalidID && TFolderUtils::IsOneOfChildFolders(FInfoTypeID, target, selected))
        return false;
    QTreeWidgetItem* targetNode =
        target == TqxUtils::InvalidID ? nullptr : TTreeViewUtils::FindNode(tvInfoFolder, target);
    QTreeWidgetItem* same = TTreeViewUtils::FindNode(tvInfoFolder, targetNode, node->text(0), false, selected);
    return !same || TTreeViewUtils::GetID(same) == FDefaultFolderID;
}

void TInfoNavigatorFrame::MoveFolderToFolder(int AFolderID)
{
    if (!CanMoveFolderToFolder(AFolderID))
        return;
    const int target = MapDropTarget(AFolderID);
    const int selected = GetSelectedFolderID();
    QList<int> ids{selected};
    // The top level has no record of its own, so only a real target joins the check.
    if (target != TqxUtils::InvalidID)
        ids << target;
    TKdOtherUserDeletedRecordMgr::CheckIfRecordsDeletedByOtherUser(TFolder::ClassType(), ids, false, true);
    TDomainPtr<TFolder> folder = TFolderDialogUtils::LoadFolder(selected);
    folder->SetParentID(target);
    // The moved folder gets the next order number, so it does not keep its old place among the new
    // siblings.
    folder->SetOrder(TFolderGateway::GetNextOrder());
    folder->Save();
    // The tree changes only after the save; if the save throws, the node stays where it was.
    MoveNodeUnder(SelectedFolderNode(), target);
}

// Moves the node in the tree only; the record is saved elsewhere. A parent id that is not in the
// tree leads to the top level.
void TInfoNavigatorFrame::MoveNodeUnder(QTreeWidgetItem* ANode, int AParentID)
{
    if (!ANode)
        return;
    const TUIUtils::TEventSuspension quiet(tvInfoFolder, QStringLiteral("OnChange"));
    QTreeWidgetItem* parent =
        AParentID == TqxUtils::InvalidID ? nullptr : TTreeViewUtils::FindNode(tvInfoFolder, AParentID);
    TFolderDialogUtils::KeepingState(tvInfoFolder, [&] {
        TakeNode(ANode);
        // The child count is taken after the node is out, so it is a valid append position even
        // when the old and new parent are the same.
        InsertNode(tvInfoFolder, parent, parent ? parent->childCount() : tvInfoFolder->topLevelItemCount(), ANode);
    });
    // The node now sits last; this step moves it to the place the sort kind asks for.
    ReplaceNode(ANode);
    ANode->setExpanded(true);
    if (parent)
        parent->setExpanded(true);
    TFolderDialogUtils::SelectNode(tvInfoFolder, ANode);
    LayoutFolderPanel();
}

// Expects the node to be in the tree already and corrects its place among its siblings.
void TInfoNavigatorFrame::ReplaceNode(QTreeWidgetItem* ANode)
{
    if (GetFolderSortKind() == TInfoFolderSortKind::ifskByOrder) {
        // A top-level node goes in front of the last one (the default folder stays last).
        const int index = SiblingIndex(ANode);
        // Example: in A, Default, N the new node has index 2 of 3, so it is taken out and inserted
        // at 1, giving A, N, Default. Nested nodes, and a node alone at the top level, stay put.
        if (!ANode->parent() && index > 0 && index == SiblingCount(ANode) - 1)
            TFolderDialogUtils::KeepingState(tvInfoFolder, [&] {
                TakeNode(ANode);
                InsertNode(tvInfoFolder, nullptr, index - 1, ANode);
            });
    } else {
        TFolderDialogUtils::SortSiblings(tvInfoFolder, ANode->parent(), FDefaultFolderID);
    }
}

void TInfoNavigatorFrame::RemoveNode(QTreeWidgetItem* ANode)
{
    if (!ANode)
        return;
    // Read before the delete, after which the node cannot be asked. Deleting it also deletes its
    // child nodes.
    const bool wasSelected = ANode->isSelected();
    {
        // The block ends this suspension before the all-records node is chosen below, because that
        // choice has to reach NodeChanged.
        const TUIUtils::TEventSuspension quiet(tvInfoFolder, QStringLiteral("OnChange"));
        delete ANode;
        if (wasSelected) {
            tvInfoFolder->clearSelection();
            tvInfoFolder->setCurrentItem(nullptr);
        }
    }
    LayoutFolderPanel();
    // The all-records node takes over as if the user had chosen it.
    if (wasSelected)
        SelectNode(AllInfosNode(), true);
}

void TInfoNavigatorFrame::ExpandAll()
{
    const TUIUtils::TEventSuspension quiet(tvInfoFolder, QStringLiteral("OnChange"));
    tvInfoFolder->expandAll();
    // The tree's best height changes with the expansion, so the panel is fitted again.
    LayoutFolderPanel();
}

void TInfoNavigatorFrame::CollapseAll()
{
    const TUIUtils::TEventSuspension quiet(tvInfoFolder, QStringLiteral("OnChange"));
    tvInfoFolder->collapseAll();
    LayoutFolderPanel();
}

// True as soon as one node with children is collapsed; leaves have nothing to expand and are
// skipped.
bool TInfoNavigatorFrame::CanExpandAll()
{
    for (QTreeWidgetItemIterator it(tvInfoFolder); *it; ++it)
        if ((*it)->childCount() > 0 && !(*it)->isExpanded())
            return true;
    return false;
}

bool TInfoNavigatorFrame::CanCollapseAll()
{
    for (QTreeWidgetItemIterator it(tvInfoFolder); *it; ++it)
        if ((*it)->childCount() > 0 && (*it)->isExpanded())
            return true;
    return false;
}

bool TInfoNavigatorFrame::CanDropTo(QObject* ASource, QTreeWidgetItem* ANode)
{
    if (!ANode || !FInfoClass)
        return false;
    // The source folder is the last one recorded, not the tree's present selection. While none is
    // recorded the invalid id goes in its place.
    return TDragDropManager::CanDropToFolder(FInfoTypeID, FLastSelectedID.value_or(TqxUtils::InvalidID),
                                             TTreeViewUtils::GetID(ANode), ASource);
}

void TInfoNavigatorFrame::DropTo(QObject* ASource, QTreeWidgetItem* ANode, bool AMapTo)
{
    if (!ANode || !FInfoClass)
        return;
    TDragDropManager::DropToFolder(FInfoTypeID, FLastSelectedID.value_or(TqxUtils::InvalidID),
                                   TTreeViewUtils::GetID(ANode), ASource, AMapTo);
}

// Also called from the constructor, where no record type is set and only the link and the panel
// height are handled.
void TInfoNavigatorFrame::AppLanguageChanged()
{
    QPalette palette = lblCustomizeCurrView->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lblCustomizeCurrView->setPalette(palette);
    lblCustomizeCurrView->setFont(font());
    if (!FInfoClass) {
        ResizeAllInfosPanel();
        return;
    }
    // Besides the all-records title, only the default folder's name comes from the record type;
    // other folders carry their own names and are left alone.
    if (QTreeWidgetItem* node = TTreeViewUtils::FindNode(tvInfoFolder, FDefaultFolderID))
        node->setText(0, TInfoTypeMgr::GetDefaultFolderName(FInfoTypeID));
    AllInfosNode()->setText(0, FInfoClass->TitleOfAll());
    pnlMyInfo->SetCaption(QLatin1Char(' ') + FInfoClass->TitleOfMyInfos());
    if (CurrentListPage()) {
        QTreeWidgetItem* node = AllInfosNode()->isSelected() ? AllInfosNode() : SelectedFolderNode();
        // FListener needs no test here, since CurrentListPage has returned a page.
        if (node)
            FListener->SetWorkPageCaption(node->text(0));
    }
    ResizeAllInfosPanel();
    LayoutFolderPanel();
}

void TInfoNavigatorFrame::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (!AModifiedOptionsKinds.Contains(okFont))
        return;
    // The font comes first, because both height calculations below depend on it.
    ApplyFolderFont();
    ResizeAllInfosPanel();
    LayoutFolderPanel();
}

// Adds a node for a new folder of this type. Folders of other types and ones already in the tree
// are passed over, so a repeated notification adds no second node.
void TInfoNavigatorFrame::DomainInserted(TDomainObject* AObject)
{
    auto* folder = dynamic_cast<TFolder*>(AObject);
    if (!folder || !FInfoClass || folder->InfoTypeID() != FInfoTypeID ||
        TTreeViewUtils::FindNode(tvInfoFolder, folder->Key()))
        return;
    const TUIUtils::TEventSuspension quiet(tvInfoFolder, QStringLiteral("OnChange"));
    QTreeWidgetItem* node = TFolderUtils::AddFolderToList(FInfoClass, folder->Key(), tvInfoFolder);
    // Without a node there is nothing to place or scroll to.
    if (!node)
        return;
    ReplaceNode(node);
    LayoutFolderPanel();
    tvInfoFolder->scrollToItem(node);
}

// Handles a changed name only. The page caption follows when the renamed folder is the selected
// one and its list is showing.
void TInfoNavigatorFrame::DomainUpdated(TDomainObject* AObject)
{
    auto* folder = dynamic_cast<TFolder*>(AObject);
    if (!folder || !FInfoClass || folder->InfoTypeID() != FInfoTypeID)
        return;
    QTreeWidgetItem* node = TTreeViewUtils::FindNode(tvInfoFolder, folder->Key());
    if (!node)
        return;
    const TUIUtils::TEventSuspension quiet(tvInfoFolder, QStringLiteral("OnChange"));
    node->setText(0, folder->Name());
    if (node->isSelected() && CurrentListPage())
        FListener->SetWorkPageCaption(node->text(0));
    // A new name can move the folder only in the sort by name; in the sort by order its place
    // stays.
    if (GetFolderSortKind() == TInfoFolderSortKind::ifskByName)
        ReplaceNode(node);
    tvInfoFolder->scrollToItem(node);
}

void TInfoNavigatorFrame::DomainDeleted(TDomainObject* AObject)
{
    auto* folder = dynamic_cast<TFolder*>(AObject);
    if (!folder || !FInfoClass || folder->InfoTypeID() != FInfoTypeID)
        return;
    // The page hears of the deletion before the node goes, because RemoveNode may switch that page
    // to all records. A null page, or one that is no observer, is skipped.
    if (auto* observer = dynamic_cast<IDomainObserver*>(CurrentListPage()))
        observer->DomainDeleted(AObject);
    // A folder that is not in the tree gives a null node, which RemoveNode ignores.
    RemoveNode(TTreeViewUtils::FindNode(tvInfoFolder, folder->Key()));
}
