/*
 * Checks which main commands show, which are enabled and which hold a shortcut, for many
 * combinations of page, selection, rights and network mode. Small builders assemble a
 * TMainCommandContext, ComputeMainCommandStates turns it into one state per command, and the
 * states are matched to commands by their index in MainCommandInfos. The first test compares
 * single commands with a table of expectations, and the second walks a generated cross product to
 * look for shortcut clashes. The last one applies computed states to real actions, where Apply has
 * to run before ApplyUserRights because the rights step is checked against the visibility the page
 * states left behind.
 */
#include "ShellFixture.h"

#include "MainCommands.h"
#include "UserRights.h"

#include <QAction>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QWidget>
#include <functional>

namespace {

using K = TCommandListKind;
using P = TWorkPageKind;

// The mask also serves as the mark of the administrator: Network compares its argument with this
// value to set the login flags, so an administrator context has to pass exactly this constant.
const quint32 Admin = TUserRightsRecord::DefaultSYSDBARights();
const quint32 Common = TUserRightsRecord::DefaultCommonUserRights();
// Bits 9 and 10 are added to the basic value with OR. The table below expects this mask to keep
// printing while copy, insert and import are hidden.
const quint32 ReadOnly = TUserRightsRecord::BasicRightsValue() | (1u << 9) | (1u << 10);

// Builds the baseline that the other contexts start from: an open file, full rights and a page of
// the given kind. Fields not assigned here keep the defaults of TMainCommandContext, and the cases
// rely on that, for instance when they treat the plain result as a local file without a filter, a
// sort or a recycle bin.
TMainCommandContext Page(P AKind, K AList = K::lkNone)
{
    TMainCommandContext c;
    c.FileOpen = true;
    c.LoginIsSYSDBA = true;
    c.SuperUser = true;
    c.Rights = Admin;
    c.HasPage = true;
    c.PageKind = AKind;
    c.ListKind = AList;
    // Both calendar fields are derived from the page kind, so a context made here cannot claim a
    // calendar page while its kind says otherwise. A case that changes PageKind afterwards would
    // have to change these two as well.
    c.CalendarPage = AKind == P::wpkCalendar;
    c.CalendarViewAction = c.CalendarPage;
    // All edit abilities start switched on, so when a case expects a hidden or disabled edit
    // command, the cause lies in the page, the rights or the one field the case switches off.
    c.CanCut = c.CanCopy = c.CanPaste = c.CanDelete = c.CanSelectAll = true;
    return c;
}

// Extends Page for record lists with one selected record and every record operation allowed.
// Abilities that depend on the kind of record, such as CanEditSeries or TreeCapable, are left for
// the cases to set.
TMainCommandContext List(K AList)
{
    TMainCommandContext c = Page(P::wpkInfo, AList);
    // The count matters beyond zero or not zero: with SelectedTaskCompleted set, one selected task
    // disables actEditTaskMarkComplete, while three selected tasks leave it enabled.
    c.SelectedCount = 1;
    c.CanInsertInfo = c.CanOpenEditForms = c.CanEditInfo = c.CanDeleteInfo = true;
    return c;
}

// The context is taken by value and the change runs on that copy before the function returns.
// Shared bases such as calendar and events therefore stay as they were for the next case, and a
// lambda may capture local variables by reference.
TMainCommandContext With(TMainCommandContext AContext, const std::function<void(TMainCommandContext&)>& AChange)
{
    AChange(AContext);
    return AContext;
}

// Turns a context into a server installation and keeps the login flags in step with the rights:
// Admin sets both LoginIsSYSDBA and SuperUser, any other mask clears both. Assigning only Rights
// through With leaves the flags from Page set, so the two ways of lowering rights describe
// different situations.
TMainCommandContext Network(TMainCommandContext AContext, bool ARemote, quint32 ARights)
{
    AContext.NetworkMode = true;
    AContext.RemoteServer = ARemote;
    AContext.Rights = ARights;
    AContext.LoginIsSYSDBA = ARights == Admin;
    AContext.SuperUser = ARights == Admin;
    return AContext;
}

TMainCommandState StateOf(const TMainCommandContext& AContext, const char* ACommand)
{
    // The third argument of ComputeMainCommandStates stays at its default here, whereas the test
    // on the actions passes false. Expectations in the table hold for the default.
    TMainCommandStates states;
    ComputeMainCommandStates(AContext, states);
    const int index = MainCommandIndex(QLatin1String(ACommand));
    // EXPECT_GE records the failure and goes on, since the fatal ASSERT macros cannot be used in a
    // function that returns a value. The check on the next line is therefore needed to keep a
    // misspelt command name from indexing the states with a negative number.
    EXPECT_GE(index, 0) << ACommand;
    return index < 0 ? TMainCommandState() : states[size_t(index)];
}

// Rows are filled by position, so the order of the fields is part of the table: swapping Visible
// and Enabled would still compile and silently reverse many expectations.
struct TStateCase {
    const char* Situation;
    TMainCommandContext Context;
    const char* Command;
    bool Visible;
    bool Enabled;
};

}  // namespace

// What a command shows by page kind, selection, record state, rights, edition and network mode.
TEST(MainCommandsTest, EachCommandFollowsThePageTheSelectionTheRightsAndTheInstallation)
{
    const TMainCommandContext calendar = Page(P::wpkCalendar);
    const TMainCommandContext events = List(K::lkEvent);
    const TMainCommandContext tasks = List(K::lkTask);
    // SearchResultCanEdit is left alone here; the case that opens a hit sets it itself, and the
    // cases about the New submenu do without it.
    const TMainCommandContext searchResult = With(Page(P::wpkAdvancedFind), [](auto& c) { c.SearchResultPage = true; });
    // Visible and Enabled are judged separately, and a hidden command may well remain enabled: on
    // the event list actEditDelete is expected as false, true, while actEditInfoUndelete is false,
    // false. Many rows come in pairs that differ in one field, so a failing row points to the rule
    // behind that field. For example, actFileBackup shows with Network(calendar, false, Admin) and
    // is hidden once the second argument is true.
    const TStateCase cases[] = {
        {"calendar: the menu's own delete", With(calendar, [](auto& c) { c.CalendarCanDelete = false; }),
         "actEditDelete", true, false},
        {"calendar: no record delete", calendar, "actEditInfoDelete", false, true},
        {"calendar: insert starts an event", calendar, "actActionInfoInsert", true, true},
        {"calendar: previous in the day view", calendar, "actCalendarPrevious", true, true},
        {"calendar: no previous in the year view",
         With(calendar, [](auto& c) { c.CalendarView = TCalendarViewKind::cvkYear; }), "actCalendarNext", false, true},
        {"calendar: no quick week move", With(calendar, [](auto& c) { c.CanQuickGotoDay = true; }),
         "actActionCalendarGotoNextWeek", false, true},
        {"calendar: the list commands hidden", calendar, "actViewInfoTableView", false, true},
        {"today: New names the type", Page(P::wpkToday), "actActionNewInfo", true, true},
        {"no page: no New", With(calendar, [](auto& c) { c.HasPage = false; }), "actActionNewInfo", false, true},
        {"no page: the rights still hide",
         With(calendar,
              [](auto& c) {
                  c.HasPage = false;
                  // Only the mask changes, so LoginIsSYSDBA and SuperUser are still true from
                  // Page. The export is expected to be hidden all the same, which ties it to
                  // Rights and not to the login flags.
                  c.Rights = Common;
              }),
         "actToolsExport", false, true},
        {"task pad: no switch for undated tasks in their own view",
         With(calendar, [](auto& c) { c.TaskPadViewKind = TCalendarTaskPaneViewKind::ctpvkNoDueDate; }),
         "actViewCalendarTaskPaneViewIncludeNoEndTimeTasks", false, true},
        {"task pad: the switch in another view", calendar, "actViewCalendarTaskPaneViewIncludeNoEndTimeTasks", true,
         true},
        {"list: details as the record type allows", With(events, [](auto& c) { c.AllowToggleShowDetails = true; }),
         "actViewInfoDetails", true, true},
        {"list: no details where the type has none", events, "actViewInfoDetails", false, true},
        {"list: placement only with details and comment", With(events, [](auto& c) { c.ShowDetails = true; }),
         "actViewInfoDetailsLeft", false, true},
        {"list: placement with both", With(events, [](auto& c) { c.ShowDetails = c.ShowComment = true; }),
         "actViewInfoCommentRight", true, true},
        {"list: cancel the filter while filtering", With(events, [](auto& c) { c.LocateFilter = true; }),
         "actEditInfoCancelFilter", true, true},
        {"list: no cancel of a filter while locating", events, "actEditInfoCancelFilter", false, true},
        {"no page: no Refresh", With(calendar, [](auto& c) { c.HasPage = false; }), "actViewRefresh", false, true},
        {"event list: record delete", events, "actEditInfoDelete", true, true},
        {"event list: the menu's delete hidden", events, "actEditDelete", false, true},
        {"event list: a single event has no series", events, "actEditEventEditSeries", false, false},
        {"event list: a recurring event",
         With(events, [](auto& c) { c.RecurringEventSelected = c.CanEditSeries = true; }),
         "actEditEventEditThisOccurence", true, true},
        {"event list: no task commands", events, "actEditTaskMarkComplete", false, true},
        {"event list: nothing to undelete", events, "actEditInfoUndelete", false, false},
        {"recycle bin: undelete",
         With(events, [](auto& c) { c.RecycleBinMode = c.ShowUndeleteInfoAction = c.CanUndeleteInfo = true; }),
         "actEditInfoUndelete", true, true},
        {"recycle bin: browse mode only", With(events, [](auto& c) { c.RecycleBinMode = true; }), "actViewInfoEditMode",
         true, false},
        {"task list: a completed task", With(tasks, [](auto& c) { c.SelectedTaskCompleted = true; }),
         "actEditTaskMarkComplete", true, false},
        {"task list: three tasks, one completed",
         With(tasks, [](auto& c) { c.SelectedTaskCompleted = true, c.SelectedCount = 3; }), "actEditTaskMarkComplete",
         true, true},
        {"task list: no assignment on a local file", tasks, "actEditInfoModifier", false, true},
        {"task list: assignment on a server", Network(tasks, false, Admin), "actEditInfoModifier", true, true},
        {"task list: tree commands in tree view", With(tasks, [](auto& c) { c.TreeCapable = true, c.ViewType = 3; }),
         "actActionInfoIndent", true, false},
        {"task list: no moves while sorted",
         With(tasks, [](auto& c) { c.TreeCapable = c.Sorted = true, c.ViewType = 3; }), "actActionInfoMoveUp", false,
         false},
        {"task list: no tree commands in table view", With(tasks, [](auto& c) { c.TreeCapable = true; }),
         "actActionInfoInsertChild", false, false},
        {"list: export needs a selection",
         With(events, [](auto& c) { c.ShowImportExportFileAction = true, c.SelectedCount = 0; }),
         "actActionInfoExportToFile", true, false},
        {"list: access on a server only", events, "actEditInfoAccess", false, true},
        {"desktop notes: ensure it visible", List(K::lkStickyNote), "actActionStickyNotesEnsureItVisible", true, true},
        {"events: no ensure it visible", events, "actActionStickyNotesEnsureItVisible", false, true},
        {"diary: new entry for a previous day", List(K::lkDiary), "actActionDiaryNewBypast", true, true},
        {"diary: the view switch waits for the page", List(K::lkDiary), "actViewDiaryDateView", false, true},
        {"passwords: hide password", List(K::lkPasswordLike), "actViewPasswordHidePassword", true, true},
        {"search result: open the hit", With(searchResult, [](auto& c) { c.SearchResultCanEdit = true; }),
         "actEditGlobalSearchEdit", true, true},
        {"search result: the New submenu", searchResult, "actActionNew", true, true},
        {"search result: no New submenu read-only", With(searchResult, [](auto& c) { c.Rights = ReadOnly; }),
         "actActionNew", false, true},
        {"calendar: no New submenu", calendar, "actActionNew", false, true},
        {"read-only: no copy", With(events, [](auto& c) { c.Rights = ReadOnly; }), "actEditCopy", false, true},
        {"read-only: no insert", With(calendar, [](auto& c) { c.Rights = ReadOnly; }), "actActionInfoInsert", false,
         true},
        {"read-only: print kept", With(calendar, [](auto& c) { c.Rights = ReadOnly; }), "actFilePrint", true, true},
        {"read-only: no import", With(calendar, [](auto& c) { c.Rights = ReadOnly; }), "actToolsImport", false, true},
        {"common user: no emptying the bin", Network(calendar, false, Common), "actToolsEmptyAllDeletedInfos", false,
         true},
        {"common user: group commands follow the navigator", Network(events, false, Common),
         "actActionInfoFolderRename", false, false},
        {"remote server: no save as", Network(calendar, true, Admin), "actFileSaveAs", false, true},
        {"remote server: no restore", Network(calendar, true, Admin), "actFileRestore", false, true},
        {"remote server: no backup", Network(calendar, true, Admin), "actFileBackup", false, true},
        {"local server: backup", Network(calendar, false, Admin), "actFileBackup", true, true},
        {"local file: repair", calendar, "actFileRepair", true, true},
        {"server: no repair", Network(calendar, false, Admin), "actFileRepair", false, true},
        {"server: refresh", Network(calendar, true, Admin), "actViewRefresh", true, true},
        {"server: users for the administrator", Network(calendar, false, Admin), "actFileUsers", true, true},
        {"server: no users for a common user", Network(calendar, false, Common), "actFileUsers", false, true},
        {"local file: no users", calendar, "actFileUsers", false, true},
        {"server: no password for a common user", Network(calendar, false, Common), "actFilePassword", false, true},
        {"server: no custom fields for a common user", Network(calendar, false, Common), "actToolsCustomFields", false,
         true},
        {"server: no holidays for a common user", Network(calendar, false, Common), "actToolsImportHolidays", false,
         true},
        {"local file: holidays", calendar, "actToolsImportHolidays", true, true},
        {"server: other users' tasks on the calendar", Network(calendar, false, Admin), "actViewHideOtherUsersTasks",
         true, true},
        {"server: not on a task search", Network(With(tasks, [](auto& c) { c.SearchMode = true; }), false, Admin),
         "actViewHideOtherUsersTasks", false, true},
        {"server: no private-data filter on tasks", Network(tasks, false, Admin), "actViewHideOtherUsersPrivateData",
         false, true},
        {"edition: no password generator", calendar, "actToolsPasswordGenerator", false, true},
        {"edition: no synchronization submenu", calendar, "actFileSync", false, true},
        {"no update address: no update check", calendar, "actHelpCheckForSoftUpdates", false, true},
        {"no file: close disabled", With(calendar, [](auto& c) { c.FileOpen = c.HasPage = false; }), "actFileClose",
         true, false},
        {"groups: all commands with new and sort",
         With(events, [](auto& c) { c.CanNewFolder = c.CanSortFolders = c.CanRenameFolder = true; }),
         "actActionInfoFolderRename", true, true},
        {"groups: moves only sorted by order",
         With(events, [](auto& c) { c.CanNewFolder = c.CanSortFolders = c.FoldersSortedByName = true; }),
         "actActionInfoFolderMoveUp", false, false},
    };
    // Both checks are non-fatal, so one run reports every wrong row, and the situation text tells
    // apart the rows that test the same command.
    for (const TStateCase& test : cases) {
        const TMainCommandState state = StateOf(test.Context, test.Command);
        EXPECT_EQ(state.Visible, test.Visible) << test.Situation << ": " << test.Command;
        EXPECT_EQ(state.Enabled, test.Enabled) << test.Situation << ": " << test.Command;
    }
}

namespace {

// Every page kind with the selections, rights and installations a user meets.
std::vector<std::pair<QString, TMainCommandContext>> EverySituation()
{
    // Five pages without a record list come first. The loops below add 7 kinds x 3 view types x 2
    // recycle bin settings = 42 list pages, which makes 47 in total.
    std::vector<std::pair<QString, TMainCommandContext>> pages = {
        {"today", Page(P::wpkToday)},
        {"calendar", Page(P::wpkCalendar)},
        {"search", Page(P::wpkAdvancedFind)},
        {"search result",
         With(Page(P::wpkAdvancedFind), [](auto& c) { c.SearchResultPage = c.SearchResultCanEdit = true; })},
        {"no page", With(Page(P::wpkCalendar), [](auto& c) { c.HasPage = false; })},
    };
    for (const K kind :
         {K::lkContact, K::lkEvent, K::lkTask, K::lkDiary, K::lkNote, K::lkStickyNote, K::lkPasswordLike})
        for (const int viewType : {1, 2, 3})
            for (const bool recycleBin : {false, true})
                pages.emplace_back(QStringLiteral("list %1 view %2%3")
                                       .arg(int(kind))
                                       .arg(viewType)
                                       .arg(recycleBin ? " recycle bin" : ""),
                                   With(List(kind), [&](auto& c) {
                                       c.ViewType = viewType;
                                       // Set for every kind and view type, not only for tasks in
                                       // view 3, so that the walk also covers combinations in
                                       // which the computation itself has to hold the tree
                                       // commands back.
                                       c.TreeCapable = true;
                                       // The undelete action is offered exactly in the recycle bin
                                       // variants, as in the undelete case of the table above.
                                       c.RecycleBinMode = c.ShowUndeleteInfoAction = recycleBin;
                                       // Recurring events are claimed for all kinds of list and
                                       // later for every selection count, zero included. The walk
                                       // is meant to be broad: a shortcut must stay unique even
                                       // where the fields do not fit together.
                                       c.RecurringEventSelected = c.CanEditSeries = true;
                                   }));
    // Each of the 47 pages is combined with 3 selection counts, 3 rights masks and 3 network
    // modes, 27 variants per page and 1269 situations altogether. Another page adds 27 more.
    std::vector<std::pair<QString, TMainCommandContext>> all;
    for (const auto& page : pages)
        for (const int selected : {0, 1, 3})
            for (const quint32 rights : {Admin, Common, ReadOnly})
                for (const int network : {0, 1, 2}) {
                    TMainCommandContext c = page.second;
                    // Replaces the single selection that List set, and gives the pages without a
                    // list a count too.
                    c.SelectedCount = selected;
                    c.Rights = rights;
                    // Mode 0 leaves the local file and the administrator flags from Page
                    // untouched, even with lower rights. Modes 1 and 2 are a local and a remote
                    // server, where Network derives the flags from the rights.
                    if (network > 0)
                        c = Network(c, network == 2, rights);
                    // The text has to name all four dimensions, because it is the only thing that
                    // identifies a situation when a check fails. Rights are written in
                    // hexadecimal.
                    all.emplace_back(QStringLiteral("%1, %2 selected, rights %3, network %4")
                                         .arg(page.first)
                                         .arg(selected)
                                         .arg(rights, 0, 16)
                                         .arg(network),
                                     c);
                }
    return all;
}

}  // namespace

// Ctrl+N, Ctrl+D and Ctrl+O belong to two commands each; whatever the page, each key reaches one command, and
// it reaches one whenever one of its commands shows. The whole table goes to the artifacts for review.
TEST(MainCommandsTest, WalkingEverySituationFindsNoShortcutLiveOnTwoCommands)
{
    const std::vector<TMainCommandInfo>& infos = MainCommandInfos();
    QFile table(TestSupport::ArtifactsDir() + QStringLiteral("/main-commands.csv"));
    // Fatal on purpose: if the table cannot be written, the test ends here and no situation is
    // checked. Truncate drops the content of an earlier run.
    ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray header = "situation";
    for (const TMainCommandInfo& info : infos)
        header += QByteArray(",") + info.Name;
    table.write(header + "\n");
    for (const auto& [situation, context] : EverySituation()) {
        TMainCommandStates states;
        ComputeMainCommandStates(context, states);
        // The list runs parallel to states and infos, so one index addresses the same command in
        // all three. Which command holds a shared key is decided from the states, hence the call
        // after they are computed.
        const QList<QString> shortCuts = LiveMainCommandShortCuts(states);
        // Collects, for each key, the names of the visible commands that hold it. It is created
        // anew for every situation, as owners left from the previous one would look like clashes.
        QMap<QString, QStringList> owners;
        QByteArray row = situation.toUtf8();
        for (size_t i = 0; i < infos.size(); ++i) {
            const TMainCommandState& state = states[i];
            // VE stands for visible and enabled, V for visible but disabled, and a dash for
            // hidden, whatever the enabled flag says.
            row += state.Visible ? (state.Enabled ? ",VE" : ",V") : ",-";
            // A visible but disabled command counts as an owner, while a hidden one does not, even
            // if a key is still listed for it. On the calendar page of the local file, for
            // example, actEditDelete shows and actEditInfoDelete is hidden, so Ctrl+D gets one
            // owner. Qt triggers neither of two enabled actions that share a shortcut in the same
            // context, but reports it as ambiguous.
            if (state.Visible && !shortCuts[qsizetype(i)].isEmpty())
                owners[shortCuts[qsizetype(i)]] << QLatin1String(infos[i].Name);
        }
        table.write(row + "\n");
        // A key enters the map only together with its first owner, so a size other than 1 means
        // two or more commands. The message joins their names.
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << situation.toStdString() << ": " << it.key().toStdString() << " on "
                                            << it.value().join(' ').toStdString();
        const auto shown = [&](const char* AName) {
            return states[size_t(MainCommandIndex(QLatin1String(AName)))].Visible;
        };
        // The loop above would also pass with an empty map, so these three comparisons cover the
        // other direction. They fail when a command shows without its key being live, and equally
        // when the key is live although neither of its two commands shows.
        EXPECT_EQ(owners.contains("Ctrl+N"), shown("actActionNewInfo") || shown("actActionInfoInsert"))
            << situation.toStdString();
        EXPECT_EQ(owners.contains("Ctrl+D"), shown("actEditDelete") || shown("actEditInfoDelete"))
            << situation.toStdString();
        EXPECT_EQ(owners.contains("Ctrl+O"), shown("actEditInfoEdit") || shown("actEditGlobalSearchEdit"))
            << situation.toStdString();
    }
}

// On the actions: a right only hides what the page rules show (check-first), and at file open it alone decides;
// the shared shortcut moves with the page.
TEST(MainCommandsTest, TheActionsTakeTheStatesTheRightsAndTheLiveShortcuts)
{
    // Declared before the commands and therefore destroyed after them, so the parent passed to the
    // constructor outlives the object that uses it.
    QWidget owner;
    TMainCommands commands(&owner);
    EXPECT_EQ(commands.Count(), int(MainCommandInfos().size()));
    // A command that opens a submenu yields a menu, an ordinary command yields null.
    EXPECT_TRUE(commands.SubMenu("actEditTaskState"));
    EXPECT_FALSE(commands.SubMenu("actEditTaskCompleted"));
    // QMenu keeps separators as actions too, so a separator added to this submenu would change the
    // count.
    EXPECT_EQ(commands.SubMenu("actEditTaskState")->actions().size(), 5);

    TMainCommandStates states;
    const TMainCommandContext calendar = Page(P::wpkCalendar);
    ComputeMainCommandStates(calendar, states, false);
    commands.Apply(states);
    // Together with the next check this shows that the key is assigned to one action and also
    // removed from the other. The same pair is checked in reverse once the event list is applied.
    EXPECT_EQ(commands.Action("actEditDelete")->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_TRUE(commands.Action("actEditInfoDelete")->shortcut().isEmpty());

    // The states applied so far were computed with Admin rights. Only ApplyUserRights sees the
    // lower mask, so the hidden insert command is the work of that step.
    const TMainCommandContext readOnly = With(calendar, [](auto& c) { c.Rights = ReadOnly; });
    commands.ApplyUserRights(readOnly, true);
    EXPECT_FALSE(commands.Action("actActionInfoInsert")->isVisible());
    EXPECT_TRUE(commands.Action("actFilePrint")->isVisible());

    const TMainCommandContext events = List(K::lkEvent);
    // The same states and the same commands object are used again, so Ctrl+D has to leave the
    // action that held it on the calendar before the checks below can pass.
    ComputeMainCommandStates(events, states, false);
    commands.Apply(states);
    EXPECT_EQ(commands.Action("actEditInfoDelete")->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_TRUE(commands.Action("actEditDelete")->shortcut().isEmpty());
    // List selects a single event that does not recur, so the page rules have already hidden the
    // series command. The Admin rights would allow it, which makes it a fit probe for the flag.
    commands.ApplyUserRights(events, true);
    EXPECT_FALSE(commands.Action("actEditEventEditSeries")->isVisible()) << "a right never shows a hidden command";
    // Context and rights are the same as in the call before and only the flag differs, so the
    // command becoming visible is due to skipping the check of the current state. Calling it this
    // way after Apply overrides what the page rules have hidden.
    commands.ApplyUserRights(events, false);
    EXPECT_TRUE(commands.Action("actEditEventEditSeries")->isVisible()) << "at file open the right alone decides";
}
