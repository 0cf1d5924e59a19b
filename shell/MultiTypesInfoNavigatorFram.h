#pragma once
// TMultiTypesInfoNavigatorFrame: the navigator of a group that serves several record types: their list above one
// inner TInfoNavigatorFrame, which shows the chosen type's folders. Every navigator call goes to the inner one.

#include "InfoNavigator.h"
#include "InfoObjectBase.h"
#include "qxBaseFrame.h"
#include "qxMultiLang.h"

#include <optional>

class QScrollArea;
class QTreeWidgetItem;
class TInfoNavigatorFrame;
class TqxCxTreeView;

class TMultiTypesInfoNavigatorFrame : public TqxBaseFrame,
                                      public IInfoNavigator,
                                      public IWorkPageShower,
                                      public IInfoViewFilterInfo,
                                      public IAppLanguageChangedListener {
    Q_OBJECT
public:
    explicit TMultiTypesInfoNavigatorFrame(QWidget* AOwner);

    // One node per class in this order; the first is chosen.
    void Initialize(const TInfoClassDynArray& AInfoClasses);
    TInfoNavigatorFrame* InfoNavigator() const { return FInfoNavigator; }

    // IWorkPageNavigator
    IWorkPageNavigatorListener* GetListener() override;
    void SetListener(IWorkPageNavigatorListener* AListener) override;
    void Refresh() override;
    void ShowWorkPage() override;
    // IInfoNavigator
    int GetInfoTypeID() override;
    void SetInfoTypeID(int AInfoTypeID) override;
    int GetSelectedFolderID() override;
    TInfoFolderSortKind GetFolderSortKind() override;
    void SetFolderSortKind(TInfoFolderSortKind AValue) override;
    bool GetShowHiddenFolders() override;
    void SetShowHiddenFolders(bool AValue) override;
    QMenu* GetPopupMenu() override;
    void SetPopupMenu(QMenu* AValue) override;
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
    bool CanNewFolder() override;
    bool CanNewSubFolder() override;
    bool CanDeleteFolder() override;
    bool CanRenameFolder() override;
    bool CanMoveFolderUp() override;
    bool CanMoveFolderDown() override;
    bool CanMoveFolderTo() override;
    bool CanExpandAll() override;
    bool CanCollapseAll() override;
    bool CanSortFolders() override;
    // IWorkPageShower: the node of that type is chosen (its change runs even when it is chosen already).
    void ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID) override;
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override;
    // IInfoViewFilterInfo
    QString GetFilterInfo() override;
    void SetFilterInfo(const QString& AValue) override;
    QString GetFilterAsSQL() override;
    // IAppLanguageChangedListener
    void AppLanguageChanged() override;

    QWidget* pnlInfoTypes;
    TqxCxTreeView* tvInfoTypes;

protected:
    bool PrivateMessage(TqxMessageEvent& AMessage) override;

private:
    void TypeNodeChanged(QTreeWidgetItem* ANode);
    void ResizeInfoTypes();

    TInfoNavigatorFrame* FInfoNavigator;
    QScrollArea* FScrollBox;
    TInfoClassDynArray FInfoClasses;
    // The type node chosen last, by its index.
    std::optional<int> FLastSelectedIndex;
    QString FErrMsg;
};

// The navigator factory's makers of the single-type and multi-type groups (false takes them back).
void RegisterInfoNavigatorCreators(bool ARegister);
