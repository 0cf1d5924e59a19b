#pragma once
// The main window's commands in one registry: every command's name, category, caption and shortcut, the menus,
// toolbar and popups laid out from those names, and the rules that give each command its visible, enabled and
// checked state. The state is a function of TMainCommandContext (the page, its selection, the record, the login
// user's rights, the edition and the network mode); the window gathers the context and applies the answer, so no
// state is kept between two updates.

#include "KdTypes.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

struct TMainCommandInfo {
    const char* Name;
    // "File", "Edit", "EditInfo", ... : the category decides the visibility by page kind.
    const char* Category;
    // With "&" before the accelerator letter; "%s" where the window inserts a name.
    const char* Caption;
    const char* ShortCut;
    bool Checkable;
    // The command is a submenu: its action is the menu's own.
    bool SubMenu;
};

// The registry in menu order.
const std::vector<TMainCommandInfo>& MainCommandInfos();
// The index of a command in MainCommandInfos(), -1 for none.
int MainCommandIndex(const QString& AName);

// The record list a list page shows, as far as the commands tell them apart.
enum class TCommandListKind : std::uint8_t {
    lkNone,
    lkContact,
    lkEvent,
    lkTask,
    lkDiary,
    lkNote,
    lkStickyNote,
    lkPasswordLike,
    lkOther
};

// One of a list page's View items made at run time: a column of Sort By, a field range of Details. Tag names it
// to the page: the column's place in the page's column list, the range's value.
struct TDynamicCommandItem {
    QString Caption;
    int Tag = 0;
    bool Visible = true;
    bool Checked = false;
};

struct TMainCommandContext {
    // The data file and its login user.
    bool FileOpen = false;
    bool NetworkMode = false;
    bool RemoteServer = false;
    // The built-in administrator "SYSDBA".
    bool LoginIsSYSDBA = false;
    bool SuperUser = false;
    // The login user's rights value (TUserRightsRecord).
    quint32 Rights = 0;

    // The page shown; lkNone for a page that is no list page.
    bool HasPage = false;
    TWorkPageKind PageKind = TWorkPageKind::wpkInfo;
    TCommandListKind ListKind = TCommandListKind::lkNone;
    bool CalendarPage = false;
    // The page offers the calendar view actions (new event, new task, ... on a date).
    bool CalendarViewAction = false;
    bool SearchResultPage = false;

    // A list page's state.
    bool RecycleBinMode = false;
    bool SearchMode = false;
    int SelectedCount = 0;
    bool FocusedHasAttachments = false;
    bool SelectedTaskCompleted = false;
    bool SelectedIsPrivate = false;
    bool RecurringEventSelected = false;
    bool CanEditSeries = false;
    bool CanInsertInfo = false;
    bool CanOpenEditForms = false;
    bool CanEditInfo = false;
    bool CanDeleteInfo = false;
    bool ShowUndeleteInfoAction = false;
    bool CanUndeleteInfo = false;
    bool CanCopyInfoTo = false;
    bool CanSetInfoFolders = false;
    bool CanInsertChildInfo = false;
    bool CanInsertSameLevelInfo = false;
    bool CanIndent = false;
    bool CanOutdent = false;
    bool CanMoveUp = false;
    bool CanMoveDown = false;
    bool CanInsertAttachFile = false;
    bool ShowImportExportFileAction = false;
    bool TreeCapable = false;
    // 1 table, 2 card, 3 tree.
    int ViewType = 1;
    bool Sorted = false;
    // 0 horizontal, 1 vertical.
    int CardLayoutDirection = 0;
    bool ShowRecordsOfSubFolders = false;
    bool SubFoldersSelectable = false;
    bool SearchResultCanEdit = false;
    // The list page's view setting, as its record type's default setting allows.
    bool AllowToggleShowDetails = false, AllowToggleShowComment = false, AllowSetShowDetailsFieldRange = false;
    bool ShowDetails = false, ShowComment = false, ShowDetailsAtLeft = true;
    // The locate-or-filter box filters the list rather than moving to the first match.
    bool LocateFilter = false;
    bool SortedDescending = false;
    // The record type's comment field as the user knows it ("Comment", "Content"); empty keeps the captions.
    QString CommentFieldDisplayName;
    std::vector<TDynamicCommandItem> SortByColumns, DetailFieldRanges;
    // The page's own captions of Insert, Import from File and Export to File; empty keeps the registry's.
    QString InsertCaption, ImportFromFileCaption, ExportToFileCaption;
    // The user the focused record is assigned to (Assign To); 0 for none.
    int ModifierUserID = 0;

    // The edit commands of the page (a focused text control served first).
    bool CanCut = false, CanCopy = false, CanPaste = false, CanDelete = false, CanSelectAll = false, CanFind = false;
    // The calendar page's own delete.
    bool CalendarCanDelete = false;
    TCalendarViewKind CalendarView = TCalendarViewKind::cvkDay;
    bool CanQuickGotoDay = false, CanQuickGotoWeek = false, CanQuickGotoMonth = false;

    // The active group's navigator.
    bool CanNewFolder = false, CanNewSubFolder = false, CanDeleteFolder = false, CanRenameFolder = false;
    bool CanMoveFolderUp = false, CanMoveFolderDown = false, CanMoveFolderTo = false;
    bool CanExpandAll = false, CanCollapseAll = false, CanSortFolders = false;
    bool FoldersSortedByName = false, FolderHidden = false, ShowHiddenFolders = false;

    // The window and the options.
    bool Minimized = false;
    bool ShowToolbar = true, ShowStatusBar = true;
    bool HideOtherUsersPrivateData = false, HideOtherUsersTasks = false, HidePassword = false;
    bool EditViewMode = true;
    bool ShowDateNavigator = true, ShowTaskPad = true;
    // The calendar's task pad: its view kind and its two filters.
    TCalendarTaskPaneViewKind TaskPadViewKind = TCalendarTaskPaneViewKind::ctpvkAllTasks;
    bool TaskPadIncludeNoDueDate = false, TaskPadHideCompleted = false;
    bool HasLatestVersionAddress = false;
    bool CanShowMoreButtons = false, CanShowFewerButtons = false;
};

struct TMainCommandState {
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
};
using TMainCommandStates = std::vector<TMainCommandState>;

// Whether the login user's right allows the command; nothing for a command no right governs.
std::optional<bool> MainCommandRight(int ACommand, const TMainCommandContext& AContext);
// Every command's state for the context, by the page rules; with AApplyRights the rights then hide what they
// refuse (check-first: a right never shows a command the page rules hid).
void ComputeMainCommandStates(const TMainCommandContext& AContext, TMainCommandStates& AStates,
                              bool AApplyRights = true);
// The shortcut each command carries live, so that each key is bound once where it is live: a shortcut of the
// focused control's own commands (AFocusShortCuts: the task pad's New Task on Ctrl+N) stays with them, and a
// shortcut shared by several commands (Ctrl+N, Ctrl+D, Ctrl+O) goes to the first visible one of its group while
// the others carry none.
QList<QString> LiveMainCommandShortCuts(const TMainCommandStates& AStates,
                                        const QList<QKeySequence>& AFocusShortCuts = {});

// The actions of the registry, owned by the window.
class TMainCommands {
public:
    explicit TMainCommands(QWidget* AOwner);

    QAction* Action(const QString& AName) const;
    QAction* Action(int ACommand) const { return FActions.at(ACommand); }
    // The submenu of a submenu command, null for another command.
    QMenu* SubMenu(const QString& AName) const;
    int Count() const { return int(FActions.size()); }

    // States and live shortcuts onto the actions.
    void Apply(const TMainCommandStates& AStates, const QList<QKeySequence>& AFocusShortCuts = {});
    // The rights onto the actions as they stand: with ACheckFirst a right only hides; without it the right alone
    // decides the governed commands' visibility (the call at file open).
    void ApplyUserRights(const TMainCommandContext& AContext, bool ACheckFirst);

    // A menu or toolbar laid out from command names; "|" is a separator. A submenu command brings its submenu,
    // which the registry fills with its own items.
    void BuildMenu(QMenu* AMenu, const QList<const char*>& ALayout) const;
    void BuildToolBar(QToolBar* AToolBar, const QList<const char*>& ALayout) const;

private:
    std::vector<QAction*> FActions;
    QHash<QString, QMenu*> FSubMenus;
};

// The layouts of the window's menus, toolbar and popups.
namespace TMainCommandLayouts {
const QList<const char*>& FileMenu();
const QList<const char*>& EditMenu();
const QList<const char*>& ViewMenu();
const QList<const char*>& ToolsMenu();
const QList<const char*>& ActionsMenu();
const QList<const char*>& HelpMenu();
const QList<const char*>& ToolBar();
const QList<const char*>& RecordPopup();
const QList<const char*>& DetailsPopup();
const QList<const char*>& FolderPopup();
const QList<const char*>& NavBarPopup();
}  // namespace TMainCommandLayouts
