/*
 * Defines the folder-tree operations a record type's navigator offers, and a wrapper that passes
 * them on to another navigator. Commands come with Can... queries that a caller can use to enable
 * its menu items. The wrapper keeps no state of its own: each call asks Target() for the inner
 * navigator and returns that navigator's answer.
 */
#pragma once
// IInfoNavigator: what the main window's folder commands, the folder drags and the recycle bin ask of a record
// type's navigator (its folder tree). Its reload is IWorkPageNavigator::Refresh.

#include "KdTypes.h"
#include "WorkPageNavigator.h"

class QMenu;

// All the members added here are pure virtual, so an implementer has to supply each one. A member
// added here also needs a forwarding line in TInfoNavigatorForwarder, or the classes built on it
// stay abstract.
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

    // These commands take no folder argument; they work on the navigator's current selection, so a
    // caller selects first and then calls.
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
    // AFolderID is the target; the folder that moves is the selected one. CanMoveFolderToFolder
    // answers for the same pair, so the selection must not change between the two calls.
    virtual void MoveFolderToFolder(int AFolderID) = 0;
    virtual void ExpandAll() = 0;
    virtual void CollapseAll() = 0;

    // There is no query for ToggleFolderVisible, so an implementation has to decide inside the
    // command whether it applies.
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

// An IInfoNavigator that hands every call to the navigator it is built around (a group's navigator over an inner
// one that shows the chosen type's folders).
class TInfoNavigatorForwarder : public IInfoNavigator {
public:
    // The listener is held by the inner navigator, not by the wrapper. A subclass that switches to
    // a different target has to carry over the listener, the popup menu and the other settings
    // itself.
    IWorkPageNavigatorListener* GetListener() override { return Target().GetListener(); }
    void SetListener(IWorkPageNavigatorListener* AListener) override { Target().SetListener(AListener); }
    void Refresh() override { Target().Refresh(); }
    void ShowWorkPage() override { Target().ShowWorkPage(); }
    int GetInfoTypeID() override { return Target().GetInfoTypeID(); }
    void SetInfoTypeID(int AInfoTypeID) override { Target().SetInfoTypeID(AInfoTypeID); }
    // Selection and queries go to the same target as the commands, so what a menu shows as enabled
    // matches what the command will act on.
    int GetSelectedFolderID() override { return Target().GetSelectedFolderID(); }
    TInfoFolderSortKind GetFolderSortKind() override { return Target().GetFolderSortKind(); }
    void SetFolderSortKind(TInfoFolderSortKind AValue) override { Target().SetFolderSortKind(AValue); }
    bool GetShowHiddenFolders() override { return Target().GetShowHiddenFolders(); }
    void SetShowHiddenFolders(bool AValue) override { Target().SetShowHiddenFolders(AValue); }
    QMenu* GetPopupMenu() override { return Target().GetPopupMenu(); }
    void SetPopupMenu(QMenu* AValue) override { Target().SetPopupMenu(AValue); }
    void NewFolder() override { Target().NewFolder(); }
    void NewSubFolder() override { Target().NewSubFolder(); }
    void DeleteFolder() override { Target().DeleteFolder(); }
    void ToggleFolderVisible() override { Target().ToggleFolderVisible(); }
    void RenameFolder() override { Target().RenameFolder(); }
    void MoveFolderUp() override { Target().MoveFolderUp(); }
    void MoveFolderDown() override { Target().MoveFolderDown(); }
    void MoveFolderTo() override { Target().MoveFolderTo(); }
    bool CanMoveFolderToFolder(int AFolderID) override { return Target().CanMoveFolderToFolder(AFolderID); }
    void MoveFolderToFolder(int AFolderID) override { Target().MoveFolderToFolder(AFolderID); }
    void ExpandAll() override { Target().ExpandAll(); }
    void CollapseAll() override { Target().CollapseAll(); }
    bool CanNewFolder() override { return Target().CanNewFolder(); }
    bool CanNewSubFolder() override { return Target().CanNewSubFolder(); }
    bool CanDeleteFolder() override { return Target().CanDeleteFolder(); }
    bool CanRenameFolder() override { return Target().CanRenameFolder(); }
    bool CanMoveFolderUp() override { return Target().CanMoveFolderUp(); }
    bool CanMoveFolderDown() override { return Target().CanMoveFolderDown(); }
    bool CanMoveFolderTo() override { return Target().CanMoveFolderTo(); }
    bool CanExpandAll() override { return Target().CanExpandAll(); }
    bool CanCollapseAll() override { return Target().CanCollapseAll(); }
    bool CanSortFolders() override { return Target().CanSortFolders(); }

protected:
    // Asked afresh on each forwarded call and used at once as a reference, so the inner navigator
    // must exist before the first call and a subclass may return a different one later.
    virtual IInfoNavigator& Target() const = 0;
};
