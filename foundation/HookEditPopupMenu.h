#pragma once
// THookEditPopupMenu: one shared right-click menu (Undo, Cut, Copy, Paste, Delete, Select All) for every plain
// text box of the program that has no menu of its own, in the program's own menu look instead of Qt's built-in
// one. The one instance watches the whole application's context-menu requests (right mouse button and the menu
// key) and opens the menu over the text box under the mouse.
// A text box is a line edit, a text edit or a plain-text edit (also inside a combo or spin box), or a control
// whose class name ends with "Edit" or is "TEditControl", "TInplaceEditList" or "TMemo" and holds one; never the
// rich-text table's in-place editor ("TRVTableInplaceEdit"). A control has a menu of its own when its context-menu
// policy is other than Qt's default (for an inner edit: also its combo or spin box's).

#include "qxBaseDataModule.h"

#include <QPointer>
#include <memory>

class QAction;
class QMenu;
class QWidget;

class THookEditPopupMenu : public TqxBaseDataModule {
    Q_OBJECT
public:
    ~THookEditPopupMenu() override;

    // The one instance, made on first use (a child of the application, freed with it); null without a
    // QApplication.
    static THookEditPopupMenu* Sole();
    // Makes the instance when missing and switches the menu on or off; ATheme is not used.
    static void InitiaLize(bool AHookMenu, bool ATheme = true);

    QMenu* Menu() const { return tbxEditMenu.get(); }
    // The text box the menu acts on: the last one it was opened for, else the focused one.
    QWidget* Target() const;
    bool HookMenu() const { return FHookMenu; }
    // Sets the actions' enabled states for the target, as before the menu opens.
    void UpdateActions();

    QAction* acUnDo;
    QAction* acEditCut;
    QAction* acEditCopy;
    QAction* acEditPaste;
    QAction* acEditDel;
    QAction* acSelectAll;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    explicit THookEditPopupMenu(QObject* AOwner);
    QAction* NewAction(const char* AName, const QString& ACaption, const QKeySequence& AShortcut);

    QPointer<QWidget> FHandle;
    bool FHookMenu = true;
    std::unique_ptr<QMenu> tbxEditMenu;
};
