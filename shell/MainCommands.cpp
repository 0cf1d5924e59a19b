/*
 * Keeps the main window's commands in one registry and works out, from a snapshot of the program's
 * state, which are shown, enabled and checked. A command's position in the registry is its key:
 * the state vector, the action list, the shortcut list and the right groups use the same index.
 * ComputeMainCommandStates fills the states, MainCommandRight narrows them by the user's rights,
 * LiveMainCommandShortCuts settles who holds a shared key, and TMainCommands::Apply puts the
 * result on the Qt actions. The layouts at the end name the commands of the menus and the tool
 * bar.
 */
#include "MainCommands.h"

#include "UserRights.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Name, category, caption, shortcut, checkable, submenu.
const std::vector<TMainCommandInfo> Registry = {
    {"actFileNew", "File", "&New...", "", false, false},
    {"actFileOpen", "File", "&Open...", "", false, false},
    {"actFileConnectToServer", "File", "&Connect to Server...", "", false, false},
    {"actFileSaveAs", "File", "Save &As...", "", false, false},
    {"actFileSaveAsTarvinPIMFile", "File", "Save as &TarvinPIM File...", "", false, false},
    {"actFileClose", "File", "C&lose", "", false, false},
    {"actFilePassword", "File", "Pass&word...", "", false, false},
    {"actFilePasswordProtected", "File", "Password Protection", "", false, true},
    {"actFilePasswordProtectedFile", "File", "Password to Open the &File '%s'...", "", false, false},
    {"actFilePasswordProtectedDiary", "File", "Password to Login to the &Diary Module...", "", false, false},
    {"actFilePasswordProtectedNotes", "File", "Password to Login to the &Notes Module...", "", false, false},
    {"actFilePasswordProtectedPasswordManager", "File", "Password to Login to the &Password Manager Module...", "",
     false, false},
    {"actFileUsers", "File", "U&sers...", "", false, false},
    {"actFileBackup", "File", "&Backup...", "", false, false},
    {"actFileRestore", "File", "&Restore...", "", false, false},
    {"actFileCompact", "File", "Co&mpact", "", false, false},
    {"actFileRepair", "File", "Re&pair...", "", false, false},
    {"actFileSynchronize", "File", "Sync&hronize...", "", false, false},
    {"actFileSyncIOS", "File", "&iPhone / iPad", "", false, false},
    {"actFileSyncAndroid", "File", "&Android...", "", false, false},
    {"actFileSync", "File", "Sync&hronization", "", false, true},
    {"actFileSyncManager", "File", "&Management...", "", false, false},
    {"actFileSyncWizard", "File", "&Wizard...", "", false, false},
    {"actFileSyncStatus", "File", "&Status...", "", false, false},
    {"actFilePageSetup", "File", "Page Set&up...", "", false, false},
    {"actFilePrint", "File", "&Print...", "Ctrl+P", false, false},
    {"actFilePrintPreview", "File", "Print Pre&view...", "", false, false},
    {"actFileExit", "File", "E&xit", "", false, false},

    {"actEditCut", "Edit", "Cu&t", "Ctrl+X", false, false},
    {"actEditCopy", "Edit", "&Copy", "Ctrl+C", false, false},
    {"actEditPaste", "Edit", "&Paste", "Ctrl+V", false, false},
    {"actEditDelete", "Edit", "&Delete", "Ctrl+D", false, false},
    {"actEditSelectAll", "Edit", "Select &All", "Ctrl+A", false, false},
    {"actEditFind", "Edit", "&Find", "Ctrl+F", false, false},
    {"actEditInfoEdit", "EditInfo", "&Edit", "Ctrl+O", false, false},
    {"actEditEventEditSeries", "EditEvent", "Edit &Series", "", false, false},
    {"actEditEventEditThisOccurence", "EditEvent", "Edit This &Occurence", "", false, false},
    {"actEditInfoDelete", "EditInfo", "&Delete", "Ctrl+D", false, false},
    {"actEditInfoUndelete", "EditInfo", "&Undelete", "", false, false},
    {"actEditGlobalSearchEdit", "EditGlobalSearch", "&Edit", "Ctrl+O", false, false},
    {"actEditEventLabel", "EditEvent", "&Label", "", false, true},
    {"actEditEventPriority", "EditEvent", "&Importance", "", false, true},
    {"actEditTaskMarkComplete", "EditTask", "&Mark Complete", "", false, false},
    {"actEditTaskPriority", "EditTask", "P&riority", "", false, true},
    {"actEditTaskState", "EditTask", "&State", "", false, true},
    {"actEditTaskNotStarted", "EditTask", "&Not Started", "", true, false},
    {"actEditTaskInProgress", "EditTask", "&In Progress", "", true, false},
    {"actEditTaskCompleted", "EditTask", "&Completed", "", true, false},
    {"actEditTaskAwaiting", "EditTask", "&Awaiting", "", true, false},
    {"actEditTaskPostponed", "EditTask", "&Postponed", "", true, false},
    {"actEditTaskCompletionPercent", "EditTask", "% C&omplete", "", false, true},
    {"actEditTaskCompletionPercent0", "EditTask", "&0%", "", true, false},
    {"actEditTaskCompletionPercent25", "EditTask", "&25%", "", true, false},
    {"actEditTaskCompletionPercent50", "EditTask", "&50%", "", true, false},
    {"actEditTaskCompletionPercent75", "EditTask", "&75%", "", true, false},
    {"actEditTaskCompletionPercent100", "EditTask", "&100%", "", true, false},
    {"actEditTaskLabel", "EditTask", "&Label", "", false, true},
    {"actEditInfoFolders", "EditInfo", "Owning &Groups...", "", false, false},
    {"actEditInfoCopyTo", "EditInfo", "Cop&y to Group...", "", false, false},
    {"actEditInfoAccess", "EditInfo", "Access", "", false, true},
    {"actEditInfoAccessPublic", "EditInfo", "&Public", "", true, false},
    {"actEditInfoAccessPrivate", "EditInfo", "P&rivate", "", true, false},
    {"actEditInfoModifier", "EditInfo", "Assign To", "", false, true},
    {"actEditInfoLocateOrFilter", "EditInfo", "Locate", "", false, false},
    {"actEditInfoLocate", "EditInfo", "Locate", "", true, false},
    {"actEditInfoFilter", "EditInfo", "Filter", "", true, false},
    {"actEditInfoCancelLocate", "EditInfo", "Cancel Locate", "", false, false},
    {"actEditInfoCancelFilter", "EditInfo", "Cancel Filter", "", false, false},

    {"actViewReminder", "View", "&Reminders Window", "", true, false},
    {"actViewToolbar", "View", "Tool&bar", "", true, false},
    {"actViewStatusBar", "View", "St&atus Bar", "", true, false},
    {"actViewMinimize", "View", "&Minimize", "", false, false},
    {"actViewRestore", "View", "&Restore", "", false, false},
    {"actViewHideOtherUsersPrivateData", "View", "Hide Other Users' Private Data", "", true, false},
    {"actViewHideOtherUsersTasks", "View", "Hide Other Users' Tasks", "", true, false},
    {"actViewPasswordHidePassword", "ViewPassword", "Hide &Password", "", true, false},
    {"actViewInfoEditMode", "ViewInfo", "Edit &Mode", "", true, false},
    {"actViewInfoBrowseMode", "ViewInfo", "Bro&wse Mode", "", true, false},
    {"actViewInfoShowRecordsOfSubFolders", "ViewInfo", "Show Records in S&ubgroups", "", true, false},
    {"actViewInfoFields", "ViewInfo", "Show &Fields...", "", false, false},
    {"actViewInfoTableView", "ViewInfo", "&Table View", "", true, false},
    {"actViewInfoTreeView", "ViewInfo", "Tr&ee View", "", true, false},
    {"actViewInfoCardView", "ViewInfo", "&Card View", "", true, false},
    {"actViewInfoCardLayoutDirection", "ViewInfo", "Card &Layout Direction", "", false, true},
    {"actViewInfoCardLayoutDirectionHorizontal", "ViewInfo", "&Horizontal", "", true, false},
    {"actViewInfoCardLayoutDirectionVertical", "ViewInfo", "&Vertical", "", true, false},
    {"actViewInfoExpandAll", "ViewInfo", "E&xpand All", "", false, false},
    {"actViewInfoCollapseAll", "ViewInfo", "Co&llapse All", "", false, false},
    {"actViewInfoSortBy", "ViewInfo", "&Sort By", "", false, true},
    {"actViewInfoSortAscending", "ViewInfo", "&Ascending", "", true, false},
    {"actViewInfoSortDescending", "ViewInfo", "&Descending", "", true, false},
    {"actViewInfoSortRemoveSorting", "ViewInfo", "&Remove Sorting", "", false, false},
    {"actViewInfoDetails", "ViewInfo", "De&tails", "", false, true},
    {"actViewInfoDetailsShow", "ViewInfo", "&Show Details", "", true, false},
    {"actViewInfoDetailsLeft", "ViewInfo", "Show on the &Left", "", true, false},
    {"actViewInfoDetailsRight", "ViewInfo", "Show on the &Right", "", true, false},
    {"actViewInfoComment", "ViewInfo", "C&omment", "", false, true},
    {"actViewInfoCommentShow", "ViewInfo", "&Show Comment", "", true, false},
    {"actViewInfoCommentLeft", "ViewInfo", "Show on the &Left", "", true, false},
    {"actViewInfoCommentRight", "ViewInfo", "Show on the &Right", "", true, false},
    {"actViewCalendarDay", "ViewCalendar", "&Day", "", true, false},
    {"actViewCalendarWorkWeek", "ViewCalendar", "W&ork Week", "", true, false},
    {"actViewCalendarWeek", "ViewCalendar", "&Week", "", true, false},
    {"actViewCalendarMonth", "ViewCalendar", "&Month", "", true, false},
    {"actViewCalendarYear", "ViewCalendar", "&Year", "", true, false},
    {"actViewCalendarTimeGrid", "ViewCalendar", "Time &Grid", "", true, false},
    {"actViewCalendarDateNavigator", "ViewCalendar", "Date &Navigator", "", true, false},
    {"actViewCalendarTaskPane", "ViewCalendar", "&TaskPad", "", true, false},
    {"actViewCalendarTaskPaneView", "ViewCalendar", "TaskPad &View", "", false, true},
    {"actViewCalendarTaskPaneView0", "ViewCalendar", "&All Tasks", "", true, false},
    {"actViewCalendarTaskPaneView1", "ViewCalendar", "&Today's Tasks", "", true, false},
    {"actViewCalendarTaskPaneView2", "ViewCalendar", "Active Tasks for &Dates Displayed in the Calendar View", "", true,
     false},
    {"actViewCalendarTaskPaneView3", "ViewCalendar", "Tasks for Next &7 Days", "", true, false},
    {"actViewCalendarTaskPaneView4", "ViewCalendar", "&Overdue Tasks", "", true, false},
    {"actViewCalendarTaskPaneView5", "ViewCalendar", "Tasks &Completed on Dates Displayed in the Calendar View", "",
     true, false},
    {"actViewCalendarTaskPaneView6", "ViewCalendar", "Tasks for Next &30 Days", "", true, false},
    {"actViewCalendarTaskPaneView7", "ViewCalendar", "Tasks With &No Due Date", "", true, false},
    {"actViewCalendarTaskPaneViewIncludeNoEndTimeTasks", "ViewCalendar", "&Include Tasks With No Due Date", "", true,
     false},
    {"actViewCalendarTaskPaneViewHideCompletedTasks", "ViewCalendar", "&Hide Completed Tasks", "", true, false},
    {"actViewDiaryDateView", "ViewDiary", "Date View", "", true, false},
    {"actViewDiaryFolderView", "ViewDiary", "Group View", "", true, false},
    {"actViewRefresh", "View", "R&efresh", "F5", false, false},
    {"actViewInterfaceStyle", "View", "&Interface Style", "", false, true},

    {"actToolsAdvancedFind", "Tools", "&Search", "Ctrl+Shift+F", true, false},
    {"actToolsGlobalSearch", "Tools", "&Global Search", "Ctrl+Shift+G", true, false},
    {"actToolsImport", "Tools", "&Import...", "", false, false},
    {"actToolsExport", "Tools", "&Export...", "", false, false},
    {"actToolsImportHolidays", "Tools", "Import &Holidays...", "", false, false},
    {"actToolsEmptyAllDeletedInfos", "Tools", "&Empty Recycle Bin", "", false, false},
    {"actToolsPasswordGenerator", "Tools", "&Password Generator...", "", false, false},
    {"actToolsOptions", "Tools", "&Options...", "", false, false},
    {"actToolsSpellingOptions", "Tools", "Spelling Op&tions...", "", false, false},
    {"actToolsCustomFields", "Tools", "&Custom Fields...", "", false, false},
    {"actToolsLanguage", "Tools", "&Language", "", false, true},

    {"actActionNew", "Action", "&New", "", false, true},
    {"actActionFolder", "Action", "&Group", "", false, true},
    {"actActionNewInfo", "Action", "New", "Ctrl+N", false, false},
    {"actActionInfoInsert", "Action", "Insert", "Ctrl+N", false, false},
    {"actActionDiaryNewBypast", "ActionDiary", "New Diary Entry for a &Previous Day...", "", false, false},
    {"actActionInfoImportFromFile", "ActionInfo", "Import from File...", "", false, false},
    {"actActionInfoExportToFile", "ActionInfo", "Export to File...", "", false, false},
    {"actActionInfoInsertChild", "ActionInfo", "New Su&btask", "", false, false},
    {"actActionInfoInsertSameLevel", "ActionInfo", "New Sibling Tas&k", "", false, false},
    {"actActionInfoIndent", "ActionInfo", "&Indent", "", false, false},
    {"actActionInfoOutdent", "ActionInfo", "Ou&tdent", "", false, false},
    {"actActionInfoMoveUp", "ActionInfo", "Move &Up", "", false, false},
    {"actActionInfoMoveDown", "ActionInfo", "Move Do&wn", "", false, false},
    {"actActionContactNewEvent", "ActionContact", "New E&vent Related to Contact", "", false, false},
    {"actActionContactNewTask", "ActionContact", "New &Task Related to Contact", "", false, false},
    {"actActionContactNewDiary", "ActionContact", "New D&iary Entry Related to Contact", "", false, false},
    {"actActionContactNewNote", "ActionContact", "New N&ote Related to Contact", "", false, false},
    {"actCalendarViewActionNewEvent", "CalendarViewAction", "New &Event", "", false, false},
    {"actCalendarViewActionNewWholeDayEvent", "CalendarViewAction", "New &All Day Event", "", false, false},
    {"actCalendarViewActionNewRecurrenceEvent", "CalendarViewAction", "New &Recurring Event", "", false, false},
    {"actCalendarViewActionNewTask", "CalendarViewAction", "New &Task", "", false, false},
    {"actCalendarViewActionNewDiary", "CalendarViewAction", "New &Diary", "", false, false},
    {"actActionCalendarToday", "ActionCalendar", "&Go to Today", "", false, false},
    {"actActionCalendarGotoDate", "ActionCalendar", "G&o to Date...", "", false, false},
    {"actActionCalendarGotoPreviousDay", "ActionCalendar", "&Previous Day", "", false, false},
    {"actActionCalendarGotoNextDay", "ActionCalendar", "&Next Day", "", false, false},
    {"actActionCalendarGotoPreviousWeek", "ActionCalendar", "Previous &Week", "", false, false},
    {"actActionCalendarGotoNextWeek", "ActionCalendar", "Next Wee&k", "", false, false},
    {"actActionCalendarGotoPreviousMonth", "ActionCalendar", "Previous &Month", "", false, false},
    {"actActionCalendarGotoNextMonth", "ActionCalendar", "Next Mont&h", "", false, false},
    {"actCalendarPrevious", "ActionCalendar", "&Previous", "", false, false},
    {"actCalendarNext", "ActionCalendar", "&Next", "", false, false},
    {"actActionInfoAttachFile", "ActionInfo", "Add &Attachment...", "", false, false},
    {"actActionInfoAddLinkToFile", "ActionInfo", "Add &File Link...", "", false, false},
    {"actActionInfoViewAttachment", "ActionInfo", "View Attachment", "", false, true},
    {"actActionStickyNotesEnsureItVisible", "ActionStickyNotes", "Ensure It Visible", "", false, false},
    {"actActionInfoFolderNew", "Action", "New &Group...", "", false, false},
    {"actActionInfoFolderNewSub", "Action", "New &Subgroup...", "", false, false},
    {"actActionInfoFolderDelete", "Action", "&Delete Group", "", false, false},
    {"actActionInfoFolderRename", "Action", "&Rename Group...", "", false, false},
    {"actActionInfoFolderHidden", "Action", "&Hidden", "", true, false},
    {"actActionInfoFolderMoveUp", "Action", "Move &Up", "", false, false},
    {"actActionInfoFolderMoveDown", "Action", "Move Do&wn", "", false, false},
    {"actActionInfoFolderMoveTo", "Action", "&Move To...", "", false, false},
    {"actActionInfoFolderExpandAll", "Action", "&Expand All", "", false, false},
    {"actActionInfoFolderCollapseAll", "Action", "&Collapse All", "", false, false},
    {"actActionInfoFolderSortByName", "Action", "Sort by &Name", "", true, false},
    {"actActionInfoFolderSortByOrder", "Action", "Sort by &Order", "", true, false},
    {"actActionInfoFolderShowHidden", "Action", "Sho&w Hidden Groups", "", true, false},

    {"actHelpContents", "Help", "&Help", "F1", false, false},
    {"actHelpTipOfTheDay", "Help", "&Tip of the Day", "", false, false},
    {"actHelpCheckForSoftUpdates", "Help", "Check for &Updates", "", false, false},
    {"actHelpVisitCompanyWebsite", "Help", "Visit Tarvin Software Home &Page", "", false, false},
    {"actHelpVisitSoftwareWebsite", "Help", "&Visit %s Home Page", "", false, false},
    {"actHelpOnlineHelp", "Help", "&Online Help", "", false, false},
    {"actHelpSendEmailToAuthor", "Help", "&Contact Us", "", false, false},
    {"actHelpAbout", "Help", "&About...", "", false, false},
    {"actHelpForAndroid", "Help", "Android", "", false, false},
    {"actHelpForIOS", "Help", "iPhone And iPad", "", false, false},

    {"actNavBarShowMoreButtons", "NavBar", "Show &More Buttons", "", false, false},
    {"actNavBarShowFewerButtons", "NavBar", "Show &Fewer Buttons", "", false, false},
    {"actNavBarOptions", "NavBar", "Navigation Pane &Options...", "", false, false},
};

// The items of each submenu command.
const QHash<QString, QList<const char*>>& SubMenuItems()
{
    // A key must be a registry command marked as a submenu, because the constructor looks its menu
    // up by that name. Submenu commands without an entry, such as actEditEventLabel or
    // actToolsLanguage, leave the constructor with an empty menu. A list may begin with "|", as
    // the one of actViewInfoSortBy does: by default a QMenu hides separators at its ends and folds
    // neighbouring ones into one.
    static const QHash<QString, QList<const char*>> items = {
        {"actFilePasswordProtected",
         {"actFilePasswordProtectedFile", "actFilePasswordProtectedDiary", "actFilePasswordProtectedNotes",
          "actFilePasswordProtectedPasswordManager"}},
        {"actFileSync", {"actFileSyncManager", "actFileSyncWizard", "actFileSyncStatus"}},
        {"actEditTaskState",
         {"actEditTaskNotStarted", "actEditTaskInProgress", "actEditTaskCompleted", "actEditTaskAwaiting",
          "actEditTaskPostponed"}},
        {"actEditTaskCompletionPercent",
         {"actEditTaskCompletionPercent0", "actEditTaskCompletionPercent25", "actEditTaskCompletionPercent50",
          "actEditTaskCompletionPercent75", "actEditTaskCompletionPercent100"}},
        {"actEditInfoAccess", {"actEditInfoAccessPublic", "actEditInfoAccessPrivate"}},
        {"actViewInfoCardLayoutDirection",
         {"actViewInfoCardLayoutDirectionHorizontal", "actViewInfoCardLayoutDirectionVertical"}},
        {"actViewInfoSortBy",
         {"|", "actViewInfoSortAscending", "actViewInfoSortDescending", "|", "actViewInfoSortRemoveSorting"}},
        {"actViewInfoDetails", {"actViewInfoDetailsShow", "|", "actViewInfoDetailsLeft", "actViewInfoDetailsRight"}},
        {"actViewInfoComment", {"actViewInfoCommentShow", "|", "actViewInfoCommentLeft", "actViewInfoCommentRight"}},
        {"actViewCalendarTaskPaneView",
         {"actViewCalendarTaskPaneView0", "actViewCalendarTaskPaneView1", "actViewCalendarTaskPaneView2",
          "actViewCalendarTaskPaneView3", "actViewCalendarTaskPaneView4", "actViewCalendarTaskPaneView5",
          "actViewCalendarTaskPaneView6", "actViewCalendarTaskPaneView7", "|",
          "actViewCalendarTaskPaneViewIncludeNoEndTimeTasks", "actViewCalendarTaskPaneViewHideCompletedTasks"}},
        {"actActionFolder", TMainCommandLayouts::FolderPopup()},
    };
    return items;
}

const std::unordered_map<std::string_view, int>& RegistryIndex()
{
    // The keys are views of the registry's own names, so a lookup copies no text. Built on the
    // first call, after which the registry must not change: an inserted row would shift the
    // indexes that this map and the right groups have stored.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> map;
        // emplace keeps the first entry of a name, so a second row with the same name could not be
        // reached by name.
        for (int i = 0; i < int(Registry.size()); ++i)
            map.emplace(Registry[size_t(i)].Name, i);
        return map;
    }();
    return index;
}

int Index(const char* AName)
{
    // For names written in the code, which must stand in the registry. The assertion stops a debug
    // build at a misspelt one. Names that come from outside go through MainCommandIndex, where an
    // unknown name is an ordinary answer.
    const auto it = RegistryIndex().find(AName);
    Q_ASSERT(it != RegistryIndex().end());
    return it == RegistryIndex().end() ? -1 : it->second;
}

// Commands governed by one right, by index, made once.
struct TRightGroups {
    // No command is in two of these lists. A command in none of them is governed by no right:
    // actEditInfoEdit is left out of Edit, for example, so a user who may not change data can
    // still open a record.
    std::vector<int> Print, Edit, Assign, EditMode, Import, Export, EmptyBin, Groups, NewSubmenu;
};

const TRightGroups& RightGroups()
{
    // The names are turned into indexes once, since the rights are asked for each command of the
    // registry whenever states are computed with rights.
    static const TRightGroups groups = [] {
        const auto list = [](std::initializer_list<const char*> ANames) {
            std::vector<int> indexes;
            for (const char* name : ANames)
                indexes.push_back(Index(name));
            return indexes;
        };
        TRightGroups g;
        g.Print = list({"actFilePageSetup", "actFilePrint", "actFilePrintPreview"});
        // The clipboard commands are in this list, Copy included, so a user without the right to
        // edit loses them together with the commands that change records. A new command that
        // writes data belongs here, or it stays visible for such a user.
        g.Edit = list({"actEditCut",
                       "actEditCopy",
                       "actEditPaste",
                       "actEditDelete",
                       "actEditEventEditSeries",
                       "actEditEventEditThisOccurence",
                       "actEditEventLabel",
                       "actEditEventPriority",
                       "actEditInfoDelete",
                       "actEditInfoUndelete",
                       "actEditInfoFolders",
                       "actEditInfoCopyTo",
                       "actEditInfoAccess",
                       "actEditTaskMarkComplete",
                       "actEditTaskPriority",
                       "actEditTaskState",
                       "actEditTaskCompletionPercent",
                       "actEditTaskLabel",
                       "actActionNewInfo",
                       "actActionContactNewEvent",
                       "actActionContactNewTask",
                       "actActionContactNewDiary",
                       "actActionContactNewNote",
                       "actActionDiaryNewBypast",
                       "actActionInfoInsert",
                       "actActionInfoInsertChild",
                       "actActionInfoInsertSameLevel",
                       "actActionInfoImportFromFile",
                       "actActionInfoIndent",
                       "actActionInfoOutdent",
                       "actActionInfoMoveUp",
                       "actActionInfoMoveDown",
                       "actActionInfoAttachFile",
                       "actActionInfoAddLinkToFile",
                       "actCalendarViewActionNewEvent",
                       "actCalendarViewActionNewWholeDayEvent",
                       "actCalendarViewActionNewRecurrenceEvent",
                       "actCalendarViewActionNewTask",
                       "actCalendarViewActionNewDiary"});
        g.Assign = list({"actEditInfoModifier"});
        // Both halves of the switch are listed, so a user who may not enter the edit mode sees
        // neither of them, rather than a lone Browse Mode.
        g.EditMode = list({"actViewInfoEditMode", "actViewInfoBrowseMode"});
        g.Import = list({"actToolsImport", "actToolsImportHolidays"});
        g.Export = list({"actToolsExport"});
        g.EmptyBin = list({"actToolsEmptyAllDeletedInfos"});
        // New, rename, hide, move and delete only. The commands that merely change how the tree is
        // shown (expand, collapse, sort, show hidden) are left out and need no right.
        g.Groups = list({"actActionInfoFolderNew", "actActionInfoFolderNewSub", "actActionInfoFolderDelete",
                         "actActionInfoFolderRename", "actActionInfoFolderHidden", "actActionInfoFolderMoveUp",
                         "actActionInfoFolderMoveDown", "actActionInfoFolderMoveTo"});
        g.NewSubmenu = list({"actActionNew"});
        return g;
    }();
    return groups;
}

// The groups of commands that share one shortcut, first claim first.
const std::vector<std::vector<int>>& SharedShortCutGroups()
{
    // The pairs share Ctrl+N, Ctrl+D and Ctrl+O. Qt does not trigger an action whose key is held
    // by two active actions at once; it reports the key as ambiguous. So a registry row that
    // repeats the shortcut of another row needs a group here, with the command that is to win
    // placed first.
    static const std::vector<std::vector<int>> groups = {
        {Index("actActionNewInfo"), Index("actActionInfoInsert")},
        {Index("actEditInfoDelete"), Index("actEditDelete")},
        {Index("actEditInfoEdit"), Index("actEditGlobalSearchEdit")},
    };
    return groups;
}

bool Contains(const std::vector<int>& AList, int AValue)
{
    return std::find(AList.begin(), AList.end(), AValue) != AList.end();
}

}  // namespace

// The order of the entries is the order of the states, so a caller can walk both side by side. The
// registry is filled during this unit's static initialisation, so static initialisers of other
// units must not count on it.
const std::vector<TMainCommandInfo>& MainCommandInfos() { return Registry; }

int MainCommandIndex(const QString& AName)
{
    // Held in a variable because the view below points into it; a view of a temporary would
    // dangle. Characters outside Latin-1 turn into question marks, so such a name is simply not
    // found.
    const QByteArray name = AName.toLatin1();
    const auto it = RegistryIndex().find(std::string_view(name.constData(), size_t(name.size())));
    return it == RegistryIndex().end() ? -1 : it->second;
}

// The answer has three values: true and false are a right's verdict, and no value means that no
// right governs the command. Callers must leave a command alone in the last case, for reading it
// as false would hide most of the menu.
std::optional<bool> MainCommandRight(int ACommand, const TMainCommandContext& AContext)
{
    // Rights belong to an open file. Without one no command is judged, so New and Open stay within
    // reach whatever AContext.Rights holds.
    if (!AContext.FileOpen)
        return std::nullopt;
    const TUserRightsRecord rights(AContext.Rights);
    const TRightGroups& g = RightGroups();
    const bool edit = rights.CanEditData();
    // As the groups do not overlap, the order of these tests does not affect the result.
    if (Contains(g.Print, ACommand))
        return rights.CanPrintData();
    if (Contains(g.Edit, ACommand))
        return edit;
    if (Contains(g.Assign, ACommand))
        return edit && rights.CanAssignTaskToOtherUsers();
    if (Contains(g.EditMode, ACommand)) {
        // An ordinary user needs the rights to edit data and public data. A super user needs the
        // right to edit other users' data as well: with the first two alone the answer is true for
        // the ordinary user and false for the super user.
        return edit && rights.CanEditPublicData() && (!AContext.SuperUser || rights.CanEditOtherUsersData());
    }
    if (Contains(g.Import, ACommand))
        return rights.CanImportData();
    if (Contains(g.Export, ACommand))
        return rights.CanExportData();
    if (Contains(g.EmptyBin, ACommand))
        return rights.CanDeleteRecycleBinData();
    if (Contains(g.Groups, ACommand))
        return edit && rights.CanEditGroup();
    // The page is part of the answer because ApplyUserRights can set the visibility from it
    // directly. With the right alone, the New submenu would then appear on pages other than the
    // search results.
    if (Contains(g.NewSubmenu, ACommand))
        return edit && AContext.SearchResultPage;
    return std::nullopt;
}

// The steps run from general to particular, and a later one overwrites an earlier one for the same
// command: first the category, then the page, the file, the edition and the details of the page,
// and the rights at the very end. A new rule must stand after the ones it is to override. The
// function reads nothing but its context, so the same context gives the same states.
void ComputeMainCommandStates(const TMainCommandContext& C, TMainCommandStates& AStates, bool AApplyRights)
{
    // Resets each state first, so nothing is carried over from an earlier call. A command that no
    // line below mentions keeps the default for Enabled and Checked.
    AStates.assign(Registry.size(), TMainCommandState());
    // Returns a reference into AStates, which stays valid because the vector is not resized after
    // the assign above. The three helpers after it each set one flag and leave the other two
    // alone, so hiding a command does not disable it.
    const auto at = [&AStates](const char* AName) -> TMainCommandState& { return AStates[size_t(Index(AName))]; };
    const auto show = [&](const char* AName, bool AVisible) { at(AName).Visible = AVisible; };
    const auto enable = [&](const char* AName, bool AEnabled) { at(AName).Enabled = AEnabled; };
    const auto check = [&](const char* AName, bool AChecked) { at(AName).Checked = AChecked; };

    using K = TCommandListKind;
    // The page and the kind are tested together, so a list kind left in the context without a page
    // counts for nothing.
    const bool list = C.HasPage && C.ListKind != K::lkNone;
    const bool passwordLike = C.ListKind == K::lkPasswordLike;
    // ViewType is 1 for the table, 2 for the cards and 3 for the tree, as the check marks of the
    // View menu further down show.
    const bool treeView = list && C.ViewType == 3;
    // True without an open file, in line with MainCommandRight, which judges no command then.
    const bool editData = TUserRightsRecord(C.Rights).CanEditData() || !C.FileOpen;

    // Visibility by category.
    for (size_t i = 0; i < Registry.size(); ++i) {
        const std::string_view category = Registry[i].Category;
        // Categories not named below (File, Edit, View, Tools, Action, Help, NavBar) stay visible
        // here, and single commands of theirs are hidden by later lines. A misspelt category in
        // the registry would therefore show its command on all pages.
        bool visible = true;
        if (category == "EditInfo" || category == "ActionInfo" || category == "ViewInfo")
            visible = list;
        else if (category == "ActionContact")
            visible = list && C.ListKind == K::lkContact;
        else if (category == "EditEvent")
            visible = list && C.ListKind == K::lkEvent;
        else if (category == "EditTask")
            visible = list && C.ListKind == K::lkTask;
        else if (category == "ActionCalendar" || category == "ViewCalendar")
            visible = C.HasPage && C.CalendarPage;
        else if (category == "ViewDiary" || category == "ActionDiary")
            visible = list && C.ListKind == K::lkDiary;
        else if (category == "ViewPassword")
            visible = list && passwordLike;
        else if (category == "CalendarViewAction")
            visible = C.HasPage && C.CalendarViewAction;
        else if (category == "EditGlobalSearch")
            visible = C.HasPage && C.SearchResultPage;
        else if (category == "ActionStickyNotes")
            visible = list && C.ListKind == K::lkStickyNote;
        AStates[i].Visible = visible;
    }

    // The page.
    show("actViewDiaryDateView", false);
    // Takes back what the ViewDiary category has just granted on a diary list, so neither view
    // button shows there.
    show("actViewDiaryFolderView", false);
    // The previous and next buttons are left out in the year view. The jumps by day, week and
    // month further down have conditions of their own.
    const bool calendarButtons = C.HasPage && C.CalendarPage && C.CalendarView != TCalendarViewKind::cvkYear;
    show("actCalendarPrevious", calendarButtons);
    show("actCalendarNext", calendarButtons);
    // Any page shows this one, while actActionInfoInsert below is limited to lists, the Calendar
    // and Today. The layouts keep them apart: this command stands on the tool bar, the other in
    // the Actions menu and the record popup. Where both are visible, this one keeps Ctrl+N, being
    // first in their group.
    show("actActionNewInfo", C.HasPage);
    show("actActionInfoInsert",
         list || (C.HasPage && (C.PageKind == TWorkPageKind::wpkCalendar || C.PageKind == TWorkPageKind::wpkToday)));
    show("actViewRefresh", C.HasPage);
    // Outside a list these three are already hidden by their categories. Inside one they narrow
    // what the category granted: a record type without a tree gets no Tree View, and the file
    // import and export show only where the page offers them.
    if (list) {
        show("actViewInfoTreeView", C.TreeCapable);
        show("actActionInfoImportFromFile", C.ShowImportExportFileAction);
        show("actActionInfoExportToFile", C.ShowImportExportFileAction);
    }
    // The EditInfo category shows the submenu on any list; public and private access is offered
    // only in network mode.
    show("actEditInfoAccess", list && C.NetworkMode);
    check("actToolsGlobalSearch", C.SearchResultPage);
    // The result page counts as both searches, so on it this mark and the one of the global search
    // are set together.
    check("actToolsAdvancedFind", C.PageKind == TWorkPageKind::wpkAdvancedFind || C.SearchResultPage);
    // Runs after the categories and so overrides them, on a contact list and on the calendar
    // alike. The later lines that enable the contact commands leave Visible untouched, so these
    // stay hidden.
    for (const char* name : {"actActionContactNewEvent", "actActionContactNewTask", "actActionContactNewDiary",
                             "actActionContactNewNote", "actCalendarViewActionNewDiary"})
        show(name, false);

    // The file commands after every open.
    if (C.NetworkMode) {
        // These work on a local file as a whole, so they go in network mode. The visibility is
        // switched off here, while the enabling by FileOpen below still runs for them without any
        // effect on the screen.
        show("actFileSaveAs", false);
        show("actFileSaveAsTarvinPIMFile", false);
        show("actFileRestore", false);
        show("actFileCompact", false);
        show("actViewRefresh", C.HasPage);
    }
    // A local file offers its password to whoever has it open; in network mode only the SYSDBA
    // login gets the command.
    show("actFilePassword", !C.NetworkMode || C.LoginIsSYSDBA);
    // Hidden only when both conditions hold: network mode with a server that is not remote still
    // shows Backup.
    show("actFileBackup", !(C.NetworkMode && C.RemoteServer));
    // Local files only: a file on a server is the server's to mend.
    show("actFileRepair", !C.NetworkMode);
    show("actFileUsers", C.NetworkMode && C.LoginIsSYSDBA);
    show("actToolsCustomFields", C.LoginIsSYSDBA);
    // The import right is asked on this line itself, so it counts even when AApplyRights is false
    // or no file is open. In network mode the user must be a super user as well; a local file
    // needs the right alone.
    show("actToolsImportHolidays", (!C.NetworkMode || C.SuperUser) && TUserRightsRecord(C.Rights).CanImportData());
    // Only Enabled changes here, so without an open file these commands stay in their places,
    // greyed, unless a line above has hidden them.
    for (const char* name : {"actFileSaveAs", "actFileUsers", "actFileBackup", "actFileRestore", "actFileCompact",
                             "actFilePassword", "actFileClose", "actFileSaveAsTarvinPIMFile", "actToolsCustomFields"})
        enable(name, C.FileOpen);

    // What this edition leaves out.
    for (const char* name : {"actFilePasswordProtected", "actFileSync", "actToolsPasswordGenerator"})
        show(name, false);
    show("actHelpCheckForSoftUpdates", C.HasLatestVersionAddress);

    // The idle update.
    enable("actEditCut", C.CanCut);
    enable("actEditCopy", C.CanCopy);
    enable("actEditPaste", C.CanPaste);
    enable("actEditDelete", C.CanDelete);
    enable("actEditSelectAll", C.CanSelectAll);
    enable("actEditFind", C.CanFind);
    // Edit menu: the menu's own Delete only on a calendar page, with the page's answer.
    show("actEditDelete", C.HasPage && C.CalendarPage);
    // This answer replaces the CanDelete set a few lines above. Since actEditInfoDelete comes
    // first in the Ctrl+D group but is hidden when the page has no list, the key falls to this
    // command on such a calendar page, and to the record's Delete on a list.
    if (C.CalendarPage)
        enable("actEditDelete", C.CalendarCanDelete);

    // The block only matters while a list is shown. On other pages the list's own commands are
    // hidden by their categories, so their Enabled may keep the default.
    if (list) {
        // On the Calendar and Today pages this line is not reached when they have no list kind, so
        // Insert and New keep their default Enabled there.
        enable("actActionInfoInsert", C.CanInsertInfo);
        enable("actActionNewInfo", C.CanInsertInfo);
        enable("actEditInfoEdit", C.CanOpenEditForms);
        enable("actEditInfoDelete", C.CanDeleteInfo);
        show("actEditInfoUndelete", C.ShowUndeleteInfoAction);
        enable("actEditInfoUndelete", C.CanUndeleteInfo);
        enable("actEditInfoCopyTo", C.CanCopyInfoTo);
        enable("actEditInfoFolders", C.CanSetInfoFolders);
        enable("actEditInfoAccess", C.CanEditInfo);
        enable("actEditInfoModifier", C.CanEditInfo);
        // With nothing selected neither mark is set; otherwise exactly one of the two is.
        check("actEditInfoAccessPublic", C.SelectedCount > 0 && !C.SelectedIsPrivate);
        check("actEditInfoAccessPrivate", C.SelectedCount > 0 && C.SelectedIsPrivate);
        if (C.ListKind == K::lkEvent) {
            // The EditEvent category has shown both commands on any event list; they are now
            // limited to a recurring event. CanEditSeries then decides between active and greyed,
            // so a recurring event that may not be changed still shows them.
            show("actEditEventEditSeries", C.RecurringEventSelected);
            show("actEditEventEditThisOccurence", C.RecurringEventSelected);
            enable("actEditEventEditSeries", C.CanEditSeries);
            enable("actEditEventEditThisOccurence", C.CanEditSeries);
            enable("actEditEventLabel", C.CanEditInfo);
            enable("actEditEventPriority", C.CanEditInfo);
        }
        if (C.ListKind == K::lkTask) {
            // Greyed for a single task that is already complete. With three tasks selected the
            // command stays enabled even if SelectedTaskCompleted is set, as the others may still
            // be open. When nothing is selected, CanEditInfo has to be false to grey it, unless
            // SelectedTaskCompleted is set.
            enable("actEditTaskMarkComplete", C.CanEditInfo && !(C.SelectedCount <= 1 && C.SelectedTaskCompleted));
            for (const char* name :
                 {"actEditTaskPriority", "actEditTaskState", "actEditTaskCompletionPercent", "actEditTaskLabel"})
                enable(name, C.CanEditInfo);
        }
        // The Actions menu and the record popup.
        enable("actActionInfoImportFromFile", C.CanInsertInfo);
        // Needs a record type that can form a tree, the tree view on screen and the right to edit.
        // The right is tested here as well as at the end, so these commands go even when
        // AApplyRights is false.
        const bool tree = C.TreeCapable && treeView && editData;
        for (const char* name : {"actActionInfoInsertChild", "actActionInfoInsertSameLevel", "actActionInfoIndent",
                                 "actActionInfoOutdent", "actActionInfoMoveUp", "actActionInfoMoveDown"})
            show(name, tree);
        // In a sorted list a record's place follows from the sort, so moving it by hand has no
        // meaning. Indent and outdent change the parent instead and stay. The lines must follow
        // the loop above, which would otherwise show both again.
        if (C.Sorted) {
            show("actActionInfoMoveUp", false);
            show("actActionInfoMoveDown", false);
        }
        enable("actActionInfoInsertChild", C.CanInsertChildInfo);
        enable("actActionInfoInsertSameLevel", C.CanInsertSameLevelInfo);
        enable("actActionInfoIndent", C.CanIndent);
        enable("actActionInfoOutdent", C.CanOutdent);
        enable("actActionInfoMoveUp", C.CanMoveUp);
        enable("actActionInfoMoveDown", C.CanMoveDown);
        enable("actActionInfoAttachFile", C.CanInsertAttachFile);
        enable("actActionInfoAddLinkToFile", C.CanInsertAttachFile);
        // Needs exactly one selected record: the attachments asked about are those of the focused
        // record, which does not stand for a selection of several.
        show("actActionInfoViewAttachment", C.SelectedCount == 1 && C.FocusedHasAttachments);
        enable("actActionInfoExportToFile", C.SelectedCount > 0);
        enable("actActionStickyNotesEnsureItVisible", C.CanEditInfo);
        if (C.ListKind == K::lkContact)
            for (const char* name : {"actActionContactNewEvent", "actActionContactNewTask", "actActionContactNewDiary",
                                     "actActionContactNewNote"})
                enable(name, C.SelectedCount > 0);
        // The View menu.
        check("actViewInfoEditMode", C.EditViewMode && !C.RecycleBinMode);
        // The recycle bin always counts as browsing. With EditViewMode and RecycleBinMode both
        // true, Edit Mode is unchecked, Browse Mode is checked, and the next two lines grey both,
        // so the stored mode is neither shown nor changed there.
        check("actViewInfoBrowseMode", !C.EditViewMode || C.RecycleBinMode);
        enable("actViewInfoEditMode", !C.RecycleBinMode);
        enable("actViewInfoBrowseMode", !C.RecycleBinMode);
        // During a search the command is greyed, but its mark below goes on showing the setting
        // that applies once the search ends.
        enable("actViewInfoShowRecordsOfSubFolders", !C.SearchMode && C.SubFoldersSelectable);
        check("actViewInfoShowRecordsOfSubFolders", C.ShowRecordsOfSubFolders);
        // At most one of the three marks is set; a ViewType outside 1 to 3 leaves all of them off.
        check("actViewInfoTableView", C.ViewType == 1);
        check("actViewInfoCardView", C.ViewType == 2);
        check("actViewInfoTreeView", C.ViewType == 3);
        enable("actViewInfoCardLayoutDirection", C.ViewType == 2);
        // 0 is horizontal and 1 vertical. The marks are set in the other views too, where the
        // submenu above them is greyed.
        check("actViewInfoCardLayoutDirectionHorizontal", C.CardLayoutDirection == 0);
        check("actViewInfoCardLayoutDirectionVertical", C.CardLayoutDirection == 1);
        show("actViewInfoExpandAll", treeView);
        show("actViewInfoCollapseAll", treeView);
        enable("actViewInfoSortAscending", C.Sorted);
        enable("actViewInfoSortDescending", C.Sorted);
        enable("actViewInfoSortRemoveSorting", C.Sorted);
        // Both marks ask for Sorted first, so SortedDescending left over from an earlier sort
        // marks nothing in an unsorted list. Sorted descending gives the pair false and true.
        check("actViewInfoSortAscending", C.Sorted && !C.SortedDescending);
        check("actViewInfoSortDescending", C.Sorted && C.SortedDescending);
        // Details and comment as the record type allows; their placement only matters while both show.
        show("actViewInfoDetails", C.AllowToggleShowDetails);
        show("actViewInfoComment", C.AllowToggleShowComment);
        check("actViewInfoDetailsShow", C.ShowDetails);
        check("actViewInfoCommentShow", C.ShowComment);
        // With one pane hidden there is no left or right to choose, so the four placement commands
        // go and only the two Show commands remain in their submenus.
        const bool placement = C.ShowDetails && C.ShowComment;
        for (const char* name :
             {"actViewInfoDetailsLeft", "actViewInfoDetailsRight", "actViewInfoCommentLeft", "actViewInfoCommentRight"})
            show(name, placement);
        // One flag drives four marks, because the panes take opposite sides. ShowDetailsAtLeft =
        // true marks "left" for the details and "right" for the comment; false turns all four
        // round. The two panes can therefore never both claim the same side.
        check("actViewInfoDetailsLeft", C.ShowDetailsAtLeft);
        check("actViewInfoDetailsRight", !C.ShowDetailsAtLeft);
        check("actViewInfoCommentLeft", !C.ShowDetailsAtLeft);
        check("actViewInfoCommentRight", C.ShowDetailsAtLeft);
        // The locate-or-filter button and its drop-down.
        check("actEditInfoLocate", !C.LocateFilter);
        check("actEditInfoFilter", C.LocateFilter);
        // The cancel command follows the mode: while locating, only Cancel Locate is shown, and
        // while filtering, only Cancel Filter. Both carry the EditInfo category, so without these
        // lines a list would show the two together.
        show("actEditInfoCancelLocate", !C.LocateFilter);
        show("actEditInfoCancelFilter", C.LocateFilter);
    }
    show("actEditTaskMarkComplete", list && C.ListKind == K::lkTask);
    // The EditInfo category would show this submenu on any list. It is narrowed to tasks in
    // network mode, and the Assign group of the rights narrows it once more. It stands outside the
    // list block, so the value is set on pages without a list too.
    show("actEditInfoModifier", list && C.ListKind == K::lkTask && C.NetworkMode);
    if (C.SearchResultPage)
        enable("actEditGlobalSearchEdit", C.SearchResultCanEdit);
    // Without this line the submenu would show everywhere, since its category, Action, hides
    // nothing.
    show("actActionNew", C.SearchResultPage);
    // On other pages the ViewCalendar and ActionCalendar categories have hidden these commands, so
    // their marks can be left at the default.
    if (C.CalendarPage) {
        show("actActionCalendarGotoPreviousDay", C.CanQuickGotoDay);
        show("actActionCalendarGotoNextDay", C.CanQuickGotoDay);
        show("actActionCalendarGotoPreviousWeek", C.CanQuickGotoWeek);
        show("actActionCalendarGotoNextWeek", C.CanQuickGotoWeek);
        show("actActionCalendarGotoPreviousMonth", C.CanQuickGotoMonth);
        show("actActionCalendarGotoNextMonth", C.CanQuickGotoMonth);
        // The six marks compare one value, so at most one of them is set and no other code has to
        // clear the old one when the view changes.
        check("actViewCalendarDay", C.CalendarView == TCalendarViewKind::cvkDay);
        check("actViewCalendarWorkWeek", C.CalendarView == TCalendarViewKind::cvkWorkWeek);
        check("actViewCalendarWeek", C.CalendarView == TCalendarViewKind::cvkWeek);
        check("actViewCalendarMonth", C.CalendarView == TCalendarViewKind::cvkMonth);
        check("actViewCalendarYear", C.CalendarView == TCalendarViewKind::cvkYear);
        check("actViewCalendarTimeGrid", C.CalendarView == TCalendarViewKind::cvkTimeGrid);
        check("actViewCalendarDateNavigator", C.ShowDateNavigator);
        check("actViewCalendarTaskPane", C.ShowTaskPad);
        // The digit at the end of the command name is the enum's value, so kind 3 asks for
        // actViewCalendarTaskPaneView3. Up to ctpvkNoDueDate each value needs such a registry row,
        // and the values may not be renumbered without renaming the commands. The temporary string
        // lives until the call returns, so its c_str pointer is good for the lookup.
        for (int kind = 0; kind <= int(TCalendarTaskPaneViewKind::ctpvkNoDueDate); ++kind)
            check(("actViewCalendarTaskPaneView" + std::to_string(kind)).c_str(), int(C.TaskPadViewKind) == kind);
        // Hidden while the pane lists just the tasks with no due date, where including them is not
        // a choice. The mark below keeps the setting for the other views.
        show("actViewCalendarTaskPaneViewIncludeNoEndTimeTasks",
             C.TaskPadViewKind != TCalendarTaskPaneViewKind::ctpvkNoDueDate);
        check("actViewCalendarTaskPaneViewIncludeNoEndTimeTasks", C.TaskPadIncludeNoDueDate);
        check("actViewCalendarTaskPaneViewHideCompletedTasks", C.TaskPadHideCompleted);
    }

    // The group commands of the active navigator.
    enable("actActionInfoFolderNew", C.CanNewFolder);
    enable("actActionInfoFolderNewSub", C.CanNewSubFolder);
    enable("actActionInfoFolderDelete", C.CanDeleteFolder);
    // Hiding a group follows the same condition as deleting it. In TInfoNavigatorFrame that
    // condition leaves out the default folder, which is how that folder escapes both.
    enable("actActionInfoFolderHidden", C.CanDeleteFolder);
    check("actActionInfoFolderHidden", C.FolderHidden);
    enable("actActionInfoFolderRename", C.CanRenameFolder);
    enable("actActionInfoFolderMoveUp", C.CanMoveFolderUp);
    enable("actActionInfoFolderMoveDown", C.CanMoveFolderDown);
    enable("actActionInfoFolderMoveTo", C.CanMoveFolderTo);
    enable("actActionInfoFolderExpandAll", C.CanExpandAll);
    enable("actActionInfoFolderCollapseAll", C.CanCollapseAll);
    enable("actActionInfoFolderSortByName", C.CanSortFolders);
    enable("actActionInfoFolderSortByOrder", C.CanSortFolders);
    // The two sort marks are opposites, so one of them is set even when no folder can be sorted
    // and both commands are greyed.
    check("actActionInfoFolderSortByName", C.FoldersSortedByName);
    check("actActionInfoFolderSortByOrder", !C.FoldersSortedByName);
    check("actActionInfoFolderShowHidden", C.ShowHiddenFolders);
    // A navigator that can make and sort folders gets the full set. TInfoNavigatorFrame answers
    // true to CanNewFolder at all times but to CanSortFolders only with a folder chosen, so with
    // its all-records node chosen these commands vanish. actActionInfoFolderNew is not in the loop
    // and stays, so a first folder can still be made.
    const bool allFolderCommands = C.CanNewFolder && C.CanSortFolders;
    for (const char* name : {"actActionInfoFolderNewSub", "actActionInfoFolderDelete", "actActionInfoFolderRename",
                             "actActionInfoFolderHidden", "actActionInfoFolderMoveTo", "actActionInfoFolderExpandAll",
                             "actActionInfoFolderCollapseAll", "actActionInfoFolderSortByName",
                             "actActionInfoFolderSortByOrder", "actActionInfoFolderShowHidden"})
        show(name, allFolderCommands);
    // Moving up and down changes the stored order, which a tree sorted by name does not show. Move
    // To changes the parent, so it stays in either sort.
    show("actActionInfoFolderMoveUp", allFolderCommands && !C.FoldersSortedByName);
    show("actActionInfoFolderMoveDown", allFolderCommands && !C.FoldersSortedByName);

    // The View menu and the tray popup.
    enable("actViewMinimize", !C.Minimized);
    enable("actViewRestore", C.Minimized);
    check("actViewToolbar", C.ShowToolbar);
    check("actViewStatusBar", C.ShowStatusBar);
    // The recycle bin and a running search suspend the two privacy switches below. The list
    // condition keeps flags of a list that is no longer shown from hiding the switches on the
    // Calendar or Today page.
    const bool listOutOfMode = list && (C.RecycleBinMode || C.SearchMode);
    // On a task list this switch gives way to the next one. In network mode a super user thus sees
    // both on the Calendar, only this one on a contact list and only the tasks switch on a task
    // list.
    show("actViewHideOtherUsersPrivateData",
         C.NetworkMode && C.SuperUser && !listOutOfMode && !(list && C.ListKind == K::lkTask));
    // Tasks of other users appear on the Today page, on the Calendar and in the task list, so the
    // switch is offered there. Unlike the one above it does not ask for a super user.
    show("actViewHideOtherUsersTasks", C.NetworkMode && !listOutOfMode &&
                                           ((C.HasPage && (C.PageKind == TWorkPageKind::wpkToday || C.CalendarPage)) ||
                                            (list && C.ListKind == K::lkTask)));
    check("actViewHideOtherUsersPrivateData", C.HideOtherUsersPrivateData);
    check("actViewHideOtherUsersTasks", C.HideOtherUsersTasks);
    check("actViewPasswordHidePassword", C.HidePassword);
    enable("actNavBarShowMoreButtons", C.CanShowMoreButtons);
    enable("actNavBarShowFewerButtons", C.CanShowFewerButtons);

    // With false the caller gets what the page and the file allow, before the general rights; a
    // few lines above have tested a right of their own even so.
    if (!AApplyRights)
        return;
    // A right can only take away. It is joined with the visibility worked out above, so a command
    // hidden for the page stays hidden however many rights the user has. Enabled and Checked are
    // not touched.
    for (int i = 0; i < int(Registry.size()); ++i)
        if (const std::optional<bool> right = MainCommandRight(i, C))
            AStates[size_t(i)].Visible = AStates[size_t(i)].Visible && *right;
}

// Gives one text per command, in registry order, empty where the command must not react to its key
// now. It needs the finished states, since a shared key goes by visibility.
QList<QString> LiveMainCommandShortCuts(const TMainCommandStates& AStates, const QList<QKeySequence>& AFocusShortCuts)
{
    QList<QString> shortCuts;
    shortCuts.reserve(qsizetype(Registry.size()));
    for (const TMainCommandInfo& info : Registry) {
        const QString shortCut = QString::fromLatin1(info.ShortCut);
        // A key that the focused control uses itself is withdrawn from the command, so the key
        // press reaches the control. The text is compared as a QKeySequence, so differences in
        // spelling do not matter.
        shortCuts << (!shortCut.isEmpty() && AFocusShortCuts.contains(QKeySequence(shortCut)) ? QString() : shortCut);
    }
    // In each group the first visible command keeps its key and the others lose theirs. On a
    // result page without a list actEditInfoEdit is hidden, so its key is cleared and
    // actEditGlobalSearchEdit keeps Ctrl+O. If the focused control has taken the key, the winner's
    // text is already empty and stays so: the key does not pass to the next command.
    for (const std::vector<int>& group : SharedShortCutGroups()) {
        bool claimed = false;
        for (const int command : group) {
            // Only Visible counts. A greyed command still claims the key, which then does nothing,
            // instead of falling to another command the user did not expect.
            if (!claimed && AStates[size_t(command)].Visible)
                claimed = true;
            else
                shortCuts[command].clear();
        }
    }
    return shortCuts;
}

// --- the actions

TMainCommands::TMainCommands(QWidget* AOwner)
{
    // One action is made per registry row and in the same order, which is what lets FActions be
    // indexed by MainCommandIndex and by the states.
    FActions.reserve(Registry.size());
    for (const TMainCommandInfo& info : Registry) {
        const QString name = QLatin1String(info.Name);
        QAction* action;
        // A submenu command is stood for by the menu's own action, so Apply can hide or grey the
        // whole submenu like any other command. That action belongs to its menu, and the menu
        // belongs to AOwner, so nothing here is freed by hand.
        if (info.SubMenu) {
            auto* menu = new QMenu(QString::fromLatin1(info.Caption), AOwner);
            menu->setObjectName(name);
            FSubMenus.insert(name, menu);
            action = menu->menuAction();
        } else {
            action = new QAction(QString::fromLatin1(info.Caption), AOwner);
            // The Checkable column of a submenu row is not used, for its action only opens the
            // menu.
            action->setCheckable(info.Checkable);
        }
        action->setObjectName(name);
        // The registry writes "no shortcut" as an empty text, never as null, so testing the first
        // character is enough. This is the starting value; Apply later takes the key away or gives
        // it back.
        if (*info.ShortCut)
            action->setShortcut(QKeySequence(QString::fromLatin1(info.ShortCut)));
        FActions.push_back(action);
    }
    // A second pass, because a list may name commands that stand further down in the registry and
    // BuildMenu leaves out names it cannot find. The hash gives the menus in no fixed order, which
    // is harmless as each one is filled from its own list.
    for (auto it = SubMenuItems().begin(); it != SubMenuItems().end(); ++it)
        BuildMenu(FSubMenus.value(it.key()), it.value());
}

QAction* TMainCommands::Action(const QString& AName) const
{
    // An unknown name gives null rather than an assertion, and BuildMenu and BuildToolBar rely on
    // that when they leave such a name out.
    const int index = MainCommandIndex(AName);
    return index < 0 ? nullptr : FActions[size_t(index)];
}

// Null for an unknown name and for a plain command alike. BuildMenu uses this to tell a submenu
// from an ordinary item.
QMenu* TMainCommands::SubMenu(const QString& AName) const { return FSubMenus.value(AName); }

void TMainCommands::Apply(const TMainCommandStates& AStates, const QList<QKeySequence>& AFocusShortCuts)
{
    // The keys are worked out from the same states that are applied below, so a command hidden in
    // this pass has already given up a shared key. AStates must hold one entry per action, as
    // ComputeMainCommandStates leaves it.
    const QList<QString> shortCuts = LiveMainCommandShortCuts(AStates, AFocusShortCuts);
    for (size_t i = 0; i < FActions.size(); ++i) {
        QAction* action = FActions[i];
        action->setVisible(AStates[i].Visible);
        action->setEnabled(AStates[i].Enabled);
        // setChecked emits toggled but not triggered, so a handler connected to triggered does not
        // run when the marks are merely refreshed. One connected to toggled would run whenever a
        // mark changes here.
        if (action->isCheckable())
            action->setChecked(AStates[i].Checked);
        // An empty text makes an empty sequence, which takes the key off the action. The
        // comparison leaves an unchanged key as it is, so a refresh with the same states does not
        // set it anew.
        const QKeySequence shortCut(shortCuts[qsizetype(i)]);
        if (action->shortcut() != shortCut)
            action->setShortcut(shortCut);
    }
}

// Works on the actions as they stand, without computing states. Commands that no right governs are
// skipped and keep their visibility. Shortcuts are not settled again here; that happens at the
// next Apply.
void TMainCommands::ApplyUserRights(const TMainCommandContext& AContext, bool ACheckFirst)
{
    for (int i = 0; i < int(FActions.size()); ++i)
        if (const std::optional<bool> right = MainCommandRight(i, AContext)) {
            QAction* action = FActions[size_t(i)];
            // With ACheckFirst a right can only hide: a command hidden for the page stays so.
            // Without it the right alone decides, so a command hidden under another user's rights
            // comes back. A hidden command with right = true therefore stays hidden in the first
            // case and appears in the second.
            action->setVisible(ACheckFirst ? action->isVisible() && *right : *right);
        }
}

// Adds to what AMenu already holds; nothing is cleared first. The actions are shared rather than
// copied, so one command can stand in several menus and on the tool bar, and a single Apply
// updates them all. Adding an action does not pass its ownership to the menu.
void TMainCommands::BuildMenu(QMenu* AMenu, const QList<const char*>& ALayout) const
{
    for (const char* name : ALayout) {
        // Wrapped in a view to compare the text; comparing the pointers would depend on whether
        // equal literals are merged. The submenu test must come before the plain one, because a
        // submenu's command is found by Action as well.
        if (std::string_view(name) == "|")
            AMenu->addSeparator();
        else if (QMenu* sub = SubMenu(QLatin1String(name)))
            AMenu->addMenu(sub);
        else if (QAction* action = Action(QLatin1String(name)))
            AMenu->addAction(action);
    }
}

void TMainCommands::BuildToolBar(QToolBar* AToolBar, const QList<const char*>& ALayout) const
{
    // There is no branch for submenus, and the tool bar layout below names none. A submenu command
    // given here would be added through its menu's own action.
    for (const char* name : ALayout) {
        if (std::string_view(name) == "|")
            AToolBar->addSeparator();
        else if (QAction* action = Action(QLatin1String(name)))
            AToolBar->addAction(action);
    }
}

// --- the layouts

namespace TMainCommandLayouts {

// The layout functions return a list that lives as long as the program, so callers may keep the
// reference. Both Synchronize and the Synchronization submenu are named, and the states decide
// what is seen: the submenu is among the commands this edition hides.
const QList<const char*>& FileMenu()
{
    static const QList<const char*> layout = {"actFileNew",
                                              "actFileOpen",
                                              "actFileConnectToServer",
                                              "actFileSaveAs",
                                              "actFileSaveAsTarvinPIMFile",
                                              "actFileClose",
                                              "|",
                                              "actFilePassword",
                                              "actFilePasswordProtected",
                                              "|",
                                              "actFileUsers",
                                              "actFileBackup",
                                              "actFileRestore",
                                              "actFileRepair",
                                              "actFileCompact",
                                              "|",
                                              "actFileSynchronize",
                                              "actFileSync",
                                              "|",
                                              "actFilePageSetup",
                                              "actFilePrint",
                                              "actFilePrintPreview"};
    return layout;
}

// Commands for plain text, records, events and tasks stand side by side, and the states pick those
// that suit the page. That is why two Deletes and two Edits are listed: actEditDelete shows on a
// calendar page and actEditInfoDelete on a list, while actEditGlobalSearchEdit belongs to the
// search results. The separators around a hidden block fold together.
const QList<const char*>& EditMenu()
{
    static const QList<const char*> layout = {"actEditCut",
                                              "actEditCopy",
                                              "actEditPaste",
                                              "actEditDelete",
                                              "actEditSelectAll",
                                              "|",
                                              "actEditFind",
                                              "|",
                                              "actEditInfoEdit",
                                              "actEditEventEditSeries",
                                              "actEditEventEditThisOccurence",
                                              "actEditInfoDelete",
                                              "actEditInfoUndelete",
                                              "actEditGlobalSearchEdit",
                                              "|",
                                              "actEditEventLabel",
                                              "actEditEventPriority",
                                              "|",
                                              "actEditTaskMarkComplete",
                                              "|",
                                              "actEditTaskPriority",
                                              "actEditTaskState",
                                              "actEditTaskCompletionPercent",
                                              "actEditTaskLabel",
                                              "|",
                                              "actEditInfoFolders",
                                              "actEditInfoCopyTo",
                                              "|",
                                              "actEditInfoAccess",
                                              "actEditInfoModifier"};
    return layout;
}

// The blocks for lists and for the calendar exclude each other through their categories unless a
// calendar page also reports a list kind. A new list command needs the ViewInfo category to vanish
// with its block, not just a place in this list.
const QList<const char*>& ViewMenu()
{
    static const QList<const char*> layout = {"actViewReminder",
                                              "actViewToolbar",
                                              "actViewStatusBar",
                                              "|",
                                              "actViewMinimize",
                                              "actViewRestore",
                                              "|",
                                              "actViewHideOtherUsersPrivateData",
                                              "actViewHideOtherUsersTasks",
                                              "|",
                                              "actViewPasswordHidePassword",
                                              "|",
                                              "actViewInfoEditMode",
                                              "actViewInfoBrowseMode",
                                              "|",
                                              "actViewInfoShowRecordsOfSubFolders",
                                              "actViewInfoFields",
                                              "|",
                                              "actViewInfoTableView",
                                              "actViewInfoTreeView",
                                              "actViewInfoCardView",
                                              "actViewInfoCardLayoutDirection",
                                              "|",
                                              "actViewInfoExpandAll",
                                              "actViewInfoCollapseAll",
                                              "|",
                                              "actViewInfoSortBy",
                                              "|",
                                              "actViewInfoDetails",
                                              "actViewInfoComment",
                                              "|",
                                              "actViewCalendarDay",
                                              "actViewCalendarWorkWeek",
                                              "actViewCalendarWeek",
                                              "actViewCalendarMonth",
                                              "actViewCalendarYear",
                                              "actViewCalendarTimeGrid",
                                              "|",
                                              "actViewCalendarDateNavigator",
                                              "actViewCalendarTaskPane",
                                              "actViewCalendarTaskPaneView",
                                              "|",
                                              "actViewRefresh",
                                              "|",
                                              "actViewInterfaceStyle"};
    return layout;
}

// Export and the recycle bin command depend on a right of their own, and so does each import. A
// user without these rights is left with the searches, the options and the language, and the
// emptied blocks leave no double separators.
const QList<const char*>& ToolsMenu()
{
    static const QList<const char*> layout = {"actToolsAdvancedFind",
                                              "actToolsGlobalSearch",
                                              "|",
                                              "actToolsImport",
                                              "actToolsExport",
                                              "actToolsImportHolidays",
                                              "|",
                                              "actToolsEmptyAllDeletedInfos",
                                              "|",
                                              "actToolsPasswordGenerator",
                                              "actToolsOptions",
                                              "actToolsSpellingOptions",
                                              "actToolsCustomFields",
                                              "|",
                                              "actToolsLanguage"};
    return layout;
}

// actActionInfoFolderNew is named here as well as inside the actActionFolder submenu. It is the
// same action in both places, so the two always agree. The same goes for the record commands
// repeated in the record popup. actActionNew at the top appears only on the search result page.
const QList<const char*>& ActionsMenu()
{
    static const QList<const char*> layout = {"actActionNew",
                                              "actActionFolder",
                                              "actActionInfoInsert",
                                              "actActionDiaryNewBypast",
                                              "actActionInfoImportFromFile",
                                              "actActionInfoFolderNew",
                                              "|",
                                              "actActionInfoExportToFile",
                                              "|",
                                              "actActionInfoInsertChild",
                                              "actActionInfoInsertSameLevel",
                                              "actActionInfoIndent",
                                              "actActionInfoOutdent",
                                              "actActionInfoMoveUp",
                                              "actActionInfoMoveDown",
                                              "|",
                                              "actActionContactNewEvent",
                                              "actActionContactNewTask",
                                              "actActionContactNewDiary",
                                              "actActionContactNewNote",
                                              "|",
                                              "actCalendarViewActionNewEvent",
                                              "actCalendarViewActionNewWholeDayEvent",
                                              "actCalendarViewActionNewRecurrenceEvent",
                                              "actCalendarViewActionNewTask",
                                              "actCalendarViewActionNewDiary",
                                              "|",
                                              "actActionCalendarToday",
                                              "actActionCalendarGotoDate",
                                              "|",
                                              "actActionCalendarGotoPreviousDay",
                                              "actActionCalendarGotoNextDay",
                                              "actActionCalendarGotoPreviousWeek",
                                              "actActionCalendarGotoNextWeek",
                                              "actActionCalendarGotoPreviousMonth",
                                              "actActionCalendarGotoNextMonth",
                                              "|",
                                              "actActionInfoAttachFile",
                                              "actActionInfoAddLinkToFile",
                                              "actActionInfoViewAttachment",
                                              "|",
                                              "actActionStickyNotesEnsureItVisible"};
    return layout;
}

// The update check stands between two separators of its own. It is hidden when the context knows
// no address for the latest version, and the separators then fold into one.
const QList<const char*>& HelpMenu()
{
    static const QList<const char*> layout = {"actHelpContents",
                                              "actHelpTipOfTheDay",
                                              "|",
                                              "actHelpCheckForSoftUpdates",
                                              "|",
                                              "actHelpVisitCompanyWebsite",
                                              "actHelpVisitSoftwareWebsite",
                                              "actHelpOnlineHelp",
                                              "actHelpSendEmailToAuthor",
                                              "|",
                                              "actHelpAbout"};
    return layout;
}

// Uses actActionNewInfo where the menus use actActionInfoInsert. With Ctrl+N shared by the two,
// the button holds the key while it is visible, and the menu item then shows no shortcut. The
// calendar and list buttons take turns by category, like the menu blocks.
const QList<const char*>& ToolBar()
{
    static const QList<const char*> layout = {"actFileNew",
                                              "actFileOpen",
                                              "|",
                                              "actFilePrint",
                                              "actFilePrintPreview",
                                              "|",
                                              "actEditCut",
                                              "actEditCopy",
                                              "actEditPaste",
                                              "|",
                                              "actActionNewInfo",
                                              "actEditInfoEdit",
                                              "actEditInfoDelete",
                                              "|",
                                              "actEditInfoLocateOrFilter",
                                              "actActionCalendarToday",
                                              "|",
                                              "actViewCalendarDay",
                                              "actViewCalendarWorkWeek",
                                              "|",
                                              "actViewCalendarWeek",
                                              "actViewCalendarMonth",
                                              "actViewCalendarYear",
                                              "actViewCalendarTimeGrid",
                                              "|",
                                              "actCalendarPrevious",
                                              "actCalendarNext",
                                              "|",
                                              "actViewDiaryDateView",
                                              "actViewDiaryFolderView",
                                              "|",
                                              "actViewPasswordHidePassword",
                                              "|",
                                              "actViewRefresh",
                                              "|",
                                              "actToolsAdvancedFind",
                                              "|",
                                              "actHelpContents",
                                              "|",
                                              "actHelpForAndroid",
                                              "|",
                                              "actHelpForIOS"};
    return layout;
}

// Largely the list blocks of the Edit and Actions menus put together. It holds no clipboard
// commands and no Copy to Group. As it shares their actions, an item greyed in the menu bar is
// greyed here too.
const QList<const char*>& RecordPopup()
{
    static const QList<const char*> layout = {"actEditInfoEdit",
                                              "actEditEventEditSeries",
                                              "actEditEventEditThisOccurence",
                                              "actActionInfoInsert",
                                              "actActionDiaryNewBypast",
                                              "actActionInfoImportFromFile",
                                              "actEditInfoDelete",
                                              "actEditInfoUndelete",
                                              "|",
                                              "actActionInfoExportToFile",
                                              "|",
                                              "actActionInfoInsertChild",
                                              "actActionInfoInsertSameLevel",
                                              "actActionInfoIndent",
                                              "actActionInfoOutdent",
                                              "actActionInfoMoveUp",
                                              "actActionInfoMoveDown",
                                              "|",
                                              "actActionContactNewEvent",
                                              "actActionContactNewTask",
                                              "actActionContactNewDiary",
                                              "actActionContactNewNote",
                                              "|",
                                              "actEditEventLabel",
                                              "actEditEventPriority",
                                              "|",
                                              "actEditTaskMarkComplete",
                                              "|",
                                              "actEditTaskPriority",
                                              "actEditTaskState",
                                              "actEditTaskCompletionPercent",
                                              "actEditTaskLabel",
                                              "|",
                                              "actActionInfoAttachFile",
                                              "actActionInfoAddLinkToFile",
                                              "actActionInfoViewAttachment",
                                              "|",
                                              "actActionStickyNotesEnsureItVisible",
                                              "|",
                                              "actEditInfoFolders",
                                              "|",
                                              "actEditInfoAccess",
                                              "actEditInfoModifier"};
    return layout;
}

// The same items as the actViewInfoDetails submenu, which has a list of its own in SubMenuItems,
// so a change to one has to be made in the other.
const QList<const char*>& DetailsPopup()
{
    static const QList<const char*> layout = {"actViewInfoDetailsShow", "|", "actViewInfoDetailsLeft",
                                              "actViewInfoDetailsRight"};
    return layout;
}

// Serves two places: the popup and, through SubMenuItems, the actActionFolder submenu.
// SubMenuItems copies it when first used. With no folder chosen the states leave little more than
// New Group visible.
const QList<const char*>& FolderPopup()
{
    static const QList<const char*> layout = {"actActionInfoFolderNew",
                                              "actActionInfoFolderNewSub",
                                              "actActionInfoFolderRename",
                                              "actActionInfoFolderDelete",
                                              "actActionInfoFolderHidden",
                                              "|",
                                              "actActionInfoFolderMoveUp",
                                              "actActionInfoFolderMoveDown",
                                              "actActionInfoFolderMoveTo",
                                              "|",
                                              "actActionInfoFolderExpandAll",
                                              "actActionInfoFolderCollapseAll",
                                              "|",
                                              "actActionInfoFolderSortByName",
                                              "actActionInfoFolderSortByOrder",
                                              "|",
                                              "actActionInfoFolderShowHidden"};
    return layout;
}

// The two button commands are greyed, not hidden, when no more or no fewer buttons can be shown,
// so the popup keeps its shape.
const QList<const char*>& NavBarPopup()
{
    static const QList<const char*> layout = {"actNavBarShowMoreButtons", "actNavBarShowFewerButtons", "|",
                                              "actNavBarOptions"};
    return layout;
}

}  // namespace TMainCommandLayouts
