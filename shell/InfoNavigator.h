#pragma once
// IInfoNavigator: what the main window's folder commands, the folder drags and the recycle bin ask of a record
// type's navigator (its folder tree). Its reload is IWorkPageNavigator::Refresh.

#include "KdTypes.h"
#include "WorkPageNavigator.h"

class QMenu;

class IInfoNavigator : public IWorkPageNavigator {
public:
    virtual int GetInfoTypeID() = 0;
    virtual void SetInfoTypeID(int AInfoTypeID) = 0;
    // The null id when no folder is selected (the all-records node, or nothing).
    virtual int GetSelectedFolderID() = 0;
    virtual TInfoFolderSortKind GetFolderSortKind() = 0;
    virtual void SetFolderSortKind(TInfoFolderSortKind AValue) = 0;
    virtual bool GetShowHiddenFolders() = 0;
    virtual void SetShowHiddenFolders(bool AValue) = 0;
    virtual QMenu* GetPopupMenu() = 0;
    virtual void SetPopupMenu(QMenu* AValue) = 0;

    virtual void NewFolder() = 0;
    virtual void NewSubFolder() = 0;
    virtual void DeleteFolder() = 0;
    virtual void ToggleFolderVisible() = 0;
    virtual void RenameFolder() = 0;
    virtual void MoveFolderUp() = 0;
    virtual void MoveFolderDown() = 0;
    virtual void MoveFolderTo() = 0;
    // The selected folder dragged onto another (the default folder or the all-records node mean the top level).
    virtual bool CanMoveFolderToFolder(int AFolderID) = 0;
    virtual void MoveFolderToFolder(int AFolderID) = 0;
    virtual void ExpandAll() = 0;
    virtual void CollapseAll() = 0;

    virtual bool CanNewFolder() = 0;
    virtual bool CanNewSubFolder() = 0;
    virtual bool CanDeleteFolder() = 0;
    virtual bool CanRenameFolder() = 0;
    virtual bool CanMoveFolderUp() = 0;
    virtual bool CanMoveFolderDown() = 0;
    virtual bool CanMoveFolderTo() = 0;
    virtual bool CanExpandAll() = 0;
    virtual bool CanCollapseAll() = 0;
    virtual bool CanSortFolders() = 0;
};
