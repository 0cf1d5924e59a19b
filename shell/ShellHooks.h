#pragma once
// What the main window and the main routine call in the layers above the shell: record editors, reminders, tips,
// news, the editor warm-up, list pages and their commands. Each layer installs its members at start-up; without a
// member the window does without, as named beside it.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;
class TWorkPageBaseForm;
struct TMainCommandContext;
struct TInfoObjectSelection;
class QAction;
class QMenu;

// One layer's part in the main window's commands: the page's answers for the command state (list pages, the
// calendar), and running a command by its name, false when the layer does not serve it.
struct TPageCommandHandler {
    // The layer's name, by which it removes its handler again.
    QString Layer;
    std::function<void(TWorkPageBaseForm* APage, TMainCommandContext& AContext)> FillCommandContext;
    std::function<bool(TWorkPageBaseForm* APage, const QString& ACommand)> RunPageCommand;
};

struct TShellHooks {
    // The open record editors may close (each may ask to save) and close. Without them there are no editors.
    std::function<bool()> EditorsCloseAllQuery;
    std::function<void()> CloseAllEditors;
    // The reminder engine is switched on after an open and off before a close. Without it there are no reminders.
    std::function<void(bool AActive)> SetRemindersActive;
    // The reminders window, made by the main routine after the main window (AOwner). Without it there is none.
    std::function<QWidget*(QWidget* AOwner)> CreateReminderForm;
    // The tip of the day at a visible start; answers the tips window when one shows.
    std::function<QWidget*(QWidget* AOwner)> ShowTipOfTheDay;
    // Made once after the first completed open of a visible start; freeing it stops the thread and waits for it.
    std::function<std::unique_ptr<QObject>()> CreateEditorWarmUp;
    // The news service, started after an open until it has started in this run.
    std::function<bool()> NewsCenterHasStarted;
    std::function<void()> StartNewsCenter;
    // The main window's commands that act on a page of a layer above, one handler per layer (AddPageCommandHandler).
    // Without them those commands stay as the page kind leaves them and do nothing.
    std::vector<TPageCommandHandler> PageCommandHandlers;
    // Replaces the handler of the same layer, else appends it.
    void AddPageCommandHandler(TPageCommandHandler AHandler);
    void RemovePageCommandHandler(const QString& ALayer);
    // Every handler adds the page's answers in the order they were added, so a higher layer has the last word.
    void FillCommandContext(TWorkPageBaseForm* APage, TMainCommandContext& AContext) const;
    // The handler added last is asked first; false when no handler serves the command.
    bool RunPageCommand(TWorkPageBaseForm* APage, const QString& ACommand) const;
    // The record menus of the main window (label, priority) and the quick actions work on the current page's
    // selection: the records (after an optional check for rows other users deleted), a change run as the page's
    // batch change, and the quick actions of the page's one selected record rebuilt behind ASeparator. Without
    // them the menus have no records and the quick actions none.
    std::function<void(TWorkPageBaseForm* APage, TInfoObjectSelection& ASelection, bool ACheckDeleted)> SelectedRecords;
    std::function<void(TWorkPageBaseForm* APage, const std::function<void()>& AProc)> BatchModifyRecords;
    std::function<void(TWorkPageBaseForm* APage, QMenu& AMenu, QAction* ASeparator, QWidget* AActionList)>
        BuildQuickActions;
    // A label menu manager over AMenu for events or tasks, with the two callbacks above. Without it the label
    // menus stay empty.
    std::function<std::unique_ptr<QObject>(QMenu* AMenu, bool ATasks,
                                           std::function<void(TInfoObjectSelection&, bool)> ASelectedRecords,
                                           std::function<void(const std::function<void()>&)> ABatchModify)>
        CreateLabelMenuManager;
    // The "View Attachment" menu over AMenu: as it opens it lists the attachments of the focused record of the page
    // ACurrentPage answers (none without one), and opens the one chosen. Without it the menu stays empty.
    std::function<std::unique_ptr<QObject>(QMenu* AMenu, std::function<TWorkPageBaseForm*()> ACurrentPage)>
        CreateAttachmentMenuManager;
    // The custom-field dialog (the record type shown first); true when a field changed. Without it the command
    // does nothing.
    std::function<bool(QWidget* AOwner, int AInfoTypeID)> ExecuteCustomFields;
    // Further steps after every open (the "Assign To" list, the label menus, the diary and password commands).
    std::vector<std::function<void()>> AfterFileOpened;
    // A page the page factory made, before it is placed: list pages and the calendar page take their set-up.
    std::function<void(TWorkPageBaseForm* APage)> SetUpWorkPage;
    // The number of records a list page shows, for the status bar; -1 for a page that is no list page.
    std::function<int(TWorkPageBaseForm* APage)> PageRecordCount;
    // Before the shut-down frees a list page: its rich-text find and spell dialogs close.
    std::function<void(TWorkPageBaseForm* APage)> CloseRichViewDialogs;
    // A new record of a type, in its default folder (the tray menu's New items). Without it those items are hidden.
    std::function<void(int AInfoTypeID)> NewRecord;
    // The help of the current page (the Help command and the tray menu's Help). Without it they are hidden.
    std::function<void()> ShowHelp;
    // Saving a copy as the product line's file. Without it the File menu's command is hidden.
    std::function<void()> SaveAsTarvinPIMFile;
    // The list page locates (with AFilter: filters) its records by the text their names begin with; its view
    // setting keeps which of the two the box does. Without it the locate box does nothing.
    std::function<void(TWorkPageBaseForm* APage, bool AFilter, const QString& AText)> LocateOrFilter;
};

TShellHooks& ShellHooks();
