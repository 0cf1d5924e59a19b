#pragma once
// TInfoNavigatorFrame: the navigator of a record type in the navigation pane: the all-records node, the tree of
// the type's folders, the type's filter panel (when one is registered) and "C&ustomize Current View...". Choosing a
// node switches the type's list page to that folder or to all records, once the current page lets itself be
// left (a refusal snaps back to the node chosen before, message 3999). The folder commands of the main window reach
// it as IInfoNavigator; the type's default folder is never renamed, moved, hidden or deleted. Sort kind, hidden
// folders and the last folder chosen are kept per record class in the data file's general options. Records and
// folders dropped on the folder tree go through TDragDropManager.
// Made by the navigator factory for its group; owned by the group's control (or the multi-type frame).

#include "InfoNavigator.h"
#include "InfoObjectBase.h"
#include "OptionsNotificationMgr.h"
#include "qxBaseFrame.h"
#include "qxMultiLang.h"

#include <QMenu>
#include <QPointer>
#include <optional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TInfoViewFilterFrame;
class TQxPanel;
class TqxCxTreeView;
class TWorkPageBaseForm;

class TInfoNavigatorFrame : public TqxBaseFrame,
                            public IInfoNavigator,
                            public IWorkPageShower,
                            public IInfoViewFilterInfo,
                            public IAppLanguageChangedListener,
                            public IDomainObserver,
                            public IOptionsObserver {
    Q_OBJECT
public:
    // A refused page switch restores the node chosen before; the chosen folder is checked to still exist.
    static constexpr int WM_RESTORE_SELECTION = 3999;
    static constexpr int WM_CHECK_FOLDER_EXISTS = 4005;

    explicit TInfoNavigatorFrame(QWidget* AOwner);
    ~TInfoNavigatorFrame() override;

    // Stacks the panels from the top: the owner's control, the title, all records, folders, filter, links.
    void ArrangeCtrls();
    // A control of the owner shown above everything (the multi-type frame's type list); null for none.
    void SetInfoTypesCtrl(QWidget* ACtrl);
    TInfoClass InfoClass() const { return FInfoClass; }
    TInfoViewFilterFrame* InfoViewFilterFrame() const { return FInfoViewFilterFrame; }
    // May the current page be left? Asks the listener's page check; a refusal posts 3999 to ARestoreTarget.
    bool CanLeavePage(QObject* ARestoreTarget, QString& AErrMsg);

    // Drops on the folder tree (the tree's handlers call these).
    bool CanDropTo(QObject* ASource, QTreeWidgetItem* ANode);
    void DropTo(QObject* ASource, QTreeWidgetItem* ANode, bool AMapTo);

    // IWorkPageNavigator
    IWorkPageNavigatorListener* GetListener() override { return FListener; }
    void SetListener(IWorkPageNavigatorListener* AListener) override { FListener = AListener; }
    void Refresh() override;
    void ShowWorkPage() override;
    // IInfoNavigator
    int GetInfoTypeID() override { return FInfoTypeID; }
    void SetInfoTypeID(int AInfoTypeID) override;
    int GetSelectedFolderID() override;
    TInfoFolderSortKind GetFolderSortKind() override;
    void SetFolderSortKind(TInfoFolderSortKind AValue) override;
    bool GetShowHiddenFolders() override;
    void SetShowHiddenFolders(bool AValue) override;
    QMenu* GetPopupMenu() override { return FPopupMenu; }
    void SetPopupMenu(QMenu* AValue) override { FPopupMenu = AValue; }
    void NewFolder() override;
    void NewSubFolder() override;
    void DeleteFolder() override;
    void ToggleFolderVisible() override;
    void RenameFolder() override;
    void MoveFolderUp() override;
    void MoveFolderDown() override;
    void MoveFolderTo() override;
    bool CanMoveFolderToFolder(int AFolderID) override;
    void MoveFolderToFolder(int AFolderID) override;
    void ExpandAll() override;
    void CollapseAll() override;
    bool CanNewFolder() override { return true; }
    bool CanNewSubFolder() override { return IsOtherThanDefaultFolderSelected(); }
    bool CanDeleteFolder() override { return IsOtherThanDefaultFolderSelected(); }
    bool CanRenameFolder() override { return IsOtherThanDefaultFolderSelected(); }
    bool CanMoveFolderUp() override;
    bool CanMoveFolderDown() override;
    bool CanMoveFolderTo() override { return IsOtherThanDefaultFolderSelected(); }
    bool CanExpandAll() override;
    bool CanCollapseAll() override;
    bool CanSortFolders() override { return SelectedFolderNode() != nullptr; }
    // IWorkPageShower
    void ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID) override;
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override;
    // IInfoViewFilterInfo
    QString GetFilterInfo() override;
    void SetFilterInfo(const QString& AValue) override;
    QString GetFilterAsSQL() override;
    // IAppLanguageChangedListener
    void AppLanguageChanged() override;
    // IDomainObserver: folders of the record type.
    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;
    // IOptionsObserver: the folder font.
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    TQxPanel* pnlMyInfo;
    QWidget* pnlAllInfos;
    TqxCxTreeView* tvAllInfos;
    TQxPanel* pnlInfoFolderSepBar;
    QWidget* pnlInfoFolder;
    TqxCxTreeView* tvInfoFolder;
    TQxPanel* pnlFilterSepBar;
    QWidget* pnlFilter;
    TQxPanel* pnlLinksSepBar;
    QWidget* pnlLinks;
    QLabel* lblCustomizeCurrView;

protected:
    bool PrivateMessage(TqxMessageEvent& AMessage) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QTreeWidgetItem* AllInfosNode() const;
    QTreeWidgetItem* SelectedFolderNode() const;
    bool IsOtherThanDefaultFolderSelected();
    // The list page of this record type when it is the current page, else null.
    TWorkPageBaseForm* CurrentListPage() const;
    void StoreLastSelectedFolder();
    void FillFolderTree();
    void LayoutFolderPanel();
    void ApplyFolderFont();
    void ResizeAllInfosPanel();
    void NodeChanged(QTreeWidget* ATree, QTreeWidgetItem* ANode);
    void SelectNode(QTreeWidgetItem* ANode, bool AAsUser);
    // The folder still exists (always outside a server file); else the message, its node gone, and a silent abort.
    void CheckFolderExists(int AFolderID);
    // Swaps the stored order and the place of the chosen folder and its sibling before (-1) or after (+1) it.
    void ExchangeWithSibling(int AOffset);
    void ReplaceNode(QTreeWidgetItem* ANode);
    void MoveNodeUnder(QTreeWidgetItem* ANode, int AParentID);
    void RemoveNode(QTreeWidgetItem* ANode);
    int MapDropTarget(int AFolderID) const;
    void RegisterObservers(bool ARegister);

    IWorkPageNavigatorListener* FListener = nullptr;
    int FInfoTypeID = -1;
    TInfoClass FInfoClass = nullptr;
    int FDefaultFolderID;
    // The node chosen last in either tree, by folder id (the null id: the all-records node).
    std::optional<int> FLastSelectedID;
    QString FErrMsg;
    TInfoViewFilterFrame* FInfoViewFilterFrame = nullptr;
    QWidget* FInfoTypesCtrl = nullptr;
    QPointer<QMenu> FPopupMenu;
};
