/*
 * Links the main window's commands to the Calendar page, to pages that offer the calendar view
 * actions and to the sticky note list. InstallCalendarCommandHooks puts two menu factories and one
 * command handler into ShellHooks(). The handler reports what the page allows through
 * FillCommandContext. Its RunPageCommand tries a command in turn as the holiday import, a
 * CalendarCommands entry, the sticky note command and a RunCalendarViewAction command, and answers
 * false when none of them fits. UninstallCalendarCommandHooks takes the factories and the handler
 * out again.
 */
#include "CalendarCommandsHookUp.h"

#include "AttachmentMenuManager.h"
#include "CalendarForm.h"
#include "ImportHolidaysForm.h"
#include "InfoObjectSelection.h"
#include "InfoViewBaseForm.h"
#include "LabelMenuManager.h"
#include "MainCommands.h"
#include "ReminderManager.h"
#include "ShellHooks.h"
#include "StickyNoteViewForm.h"
#include "qxDateTime.h"

#include <QHash>
#include <QWidget>
#include <functional>

namespace {

using TCalendarCommand = std::function<void(TCalendarForm& APage)>;

// The table is built on the first call and shared from then on. Its functions store no page; they
// get the one to work on with the call.
const QHash<QString, TCalendarCommand>& CalendarCommands()
{
    static const QHash<QString, TCalendarCommand> commands = [] {
        QHash<QString, TCalendarCommand> c;
        c.insert("actActionCalendarToday", [](TCalendarForm& P) { P.GotoToday(); });
        c.insert("actActionCalendarGotoDate", [](TCalendarForm& P) { P.GotoDate(); });
        // Makes a command that moves the selected date, by months if AMonths is not zero, else by
        // days: step(-7, 0) goes back seven days, step(0, 1) one month ahead. Both numbers are
        // copied into the returned function, which outlives this call.
        const auto step = [](int ADays, int AMonths) {
            return [ADays, AMonths](TCalendarForm& P) {
                // The cast to int cuts off the time of day, so the step starts from a whole date.
                const TDateTime date = int(P.GetSelectedDate());
                P.GotoDate(AMonths ? IncMonth(date, AMonths) : date + ADays);
            };
        };
        c.insert("actActionCalendarGotoPreviousDay", step(-1, 0));
        c.insert("actActionCalendarGotoNextDay", step(1, 0));
        c.insert("actActionCalendarGotoPreviousWeek", step(-7, 0));
        c.insert("actActionCalendarGotoNextWeek", step(7, 0));
        c.insert("actActionCalendarGotoPreviousMonth", step(0, -1));
        c.insert("actActionCalendarGotoNextMonth", step(0, 1));
        const auto view = [](TCalendarViewKind AKind) { return [AKind](TCalendarForm& P) { P.SetCalendarViewKind(AKind); }; };
        c.insert("actViewCalendarDay", view(TCalendarViewKind::cvkDay));
        c.insert("actViewCalendarWorkWeek", view(TCalendarViewKind::cvkWorkWeek));
        c.insert("actViewCalendarWeek", view(TCalendarViewKind::cvkWeek));
        c.insert("actViewCalendarMonth", view(TCalendarViewKind::cvkMonth));
        c.insert("actViewCalendarYear", view(TCalendarViewKind::cvkYear));
        c.insert("actViewCalendarTimeGrid", view(TCalendarViewKind::cvkTimeGrid));
        c.insert("actEditDelete", [](TCalendarForm& P) { P.DeleteSelected(); });
        c.insert("actViewCalendarDateNavigator", [](TCalendarForm& P) { P.ToggleDateNavigator(); });
        c.insert("actViewCalendarTaskPane", [](TCalendarForm& P) { P.ToggleTaskPane(); });
        // The names end in the numeric value of the kind, so kind 0 is run by
        // actViewCalendarTaskPaneView0. The loop takes ctpvkNoDueDate as the last kind: one placed
        // after it in the enum would get no command, and reordering the enum changes which kind a
        // name stands for.
        for (int kind = 0; kind <= int(TCalendarTaskPaneViewKind::ctpvkNoDueDate); ++kind)
            c.insert(QStringLiteral("actViewCalendarTaskPaneView%1").arg(kind),
                     [kind](TCalendarForm& P) { P.SetTaskPaneViewKind(TCalendarTaskPaneViewKind(kind)); });
        c.insert("actViewCalendarTaskPaneViewIncludeNoEndTimeTasks",
                 [](TCalendarForm& P) { P.ToggleTaskPaneIncludeNoDueDateTasks(); });
        c.insert("actViewCalendarTaskPaneViewHideCompletedTasks",
                 [](TCalendarForm& P) { P.ToggleTaskPaneHideCompletedTasks(); });
        return c;
    }();
    return commands;
}

// The commands that start a record on a page offering the calendar view actions (the Calendar and Today pages).
bool RunCalendarViewAction(ICalendarViewAction& APage, const QString& ACommand)
{
    // The general insert commands count as New Event here, so they start the same record as the
    // calendar's own command.
    if (ACommand == QLatin1String("actActionInfoInsert") || ACommand == QLatin1String("actActionNewInfo") ||
        ACommand == QLatin1String("actCalendarViewActionNewEvent"))
        APage.NewEvent();
    else if (ACommand == QLatin1String("actCalendarViewActionNewWholeDayEvent"))
        APage.NewWholeDayEvent();
    else if (ACommand == QLatin1String("actCalendarViewActionNewRecurrenceEvent"))
        APage.NewRecurrenceEvent();
    else if (ACommand == QLatin1String("actCalendarViewActionNewTask"))
        APage.NewTask();
    else if (ACommand == QLatin1String("actCalendarViewActionNewDiary"))
        APage.NewDiary();
    else
        return false;
    return true;
}

// Holidays land as events: the page shown takes them in, and the reminder engine when reminders came with them.
void ImportHolidays(TWorkPageBaseForm* APage)
{
    bool reminders = false;
    if (!TImportHolidaysForm::Execute(reminders, APage ? APage->window() : nullptr))
        return;
    // The Calendar page is tested first because it gets Reload instead of RefreshView. With no
    // page both branches are passed over, and the reminders are still brought up to date below.
    if (auto* calendar = dynamic_cast<TCalendarForm*>(APage))
        calendar->Reload();
    else if (APage && (APage->IsCalendarWorkPage() || dynamic_cast<ICalendarViewAction*>(APage)))
        APage->RefreshView();
    if (reminders)
        TReminderManager::Sole()->Refresh();
}

// The record the main window's View Attachment menu stands for: a list page's one selected record.
TInfoObject* FocusedRecord(TWorkPageBaseForm* APage)
{
    // The result is null for no page, for a page that is not a list, and for none or several
    // selected records.
    auto* list = dynamic_cast<TInfoViewBaseForm*>(APage);
    return list && list->GetSelectedRecordCount() == 1 ? list->FocusedInfoObject() : nullptr;
}

// The key the handler is added under and removed by; both calls must use the same one.
constexpr QLatin1String Layer("calendar");

}  // namespace

void InstallCalendarCommandHooks()
{
    TShellHooks& hooks = ShellHooks();
    // ATasks picks task labels or event labels. Just one branch runs, so the callbacks are moved
    // once.
    hooks.CreateLabelMenuManager = [](QMenu* AMenu, bool ATasks, TGetSelectedInfoObjectsFunc ASelectedRecords,
                                      TExecuteCaller ABatchModify) -> std::unique_ptr<QObject> {
        if (ATasks)
            return TLabelMenuManager::CreateForSetLabel<TTaskLabelMenuManager>({AMenu}, std::move(ASelectedRecords), true,
                                                                               std::move(ABatchModify));
        return TLabelMenuManager::CreateForSetLabel<TEventLabelMenuManager>({AMenu}, std::move(ASelectedRecords), true,
                                                                            std::move(ABatchModify));
    };
    // The manager gets a function instead of a record: page and record are looked up at each call,
    // so the menu follows a change of page or selection. ACurrentPage is moved into that function
    // because it is still needed after this one returns.
    hooks.CreateAttachmentMenuManager = [](QMenu* AMenu, std::function<TWorkPageBaseForm*()> ACurrentPage) {
        return std::make_unique<TAttachmentMenuManager>(
            QList<QMenu*>{AMenu}, [ACurrentPage = std::move(ACurrentPage)]() -> TDomainObject* {
                return FocusedRecord(ACurrentPage());
            });
    };
    TPageCommandHandler handler;
    handler.Layer = Layer;
    handler.FillCommandContext = [](TWorkPageBaseForm* APage, TMainCommandContext& AContext) {
        // Without a single selected record, FocusedHasAttachments keeps the value it came with.
        if (const TInfoObject* record = FocusedRecord(APage))
            AContext.FocusedHasAttachments = record->AttachmentFlag();
        // Written for any page, whereas the calendar fields below are touched for the Calendar
        // page alone.
        AContext.CalendarViewAction = dynamic_cast<ICalendarViewAction*>(APage) != nullptr;
        if (auto* calendar = dynamic_cast<TCalendarForm*>(APage)) {
            AContext.CalendarView = calendar->CalendarViewKind();
            AContext.CanQuickGotoDay = calendar->CanQuickGotoNextDay();
            AContext.CanQuickGotoWeek = calendar->CanQuickGotoNextWeek();
            AContext.CanQuickGotoMonth = calendar->CanQuickGotoNextMonth();
        }
    };
    handler.RunPageCommand = [](TWorkPageBaseForm* APage, const QString& ACommand) {
        // Comes before the page tests because the import works with any page, and with none.
        if (ACommand == QLatin1String("actToolsImportHolidays")) {
            ImportHolidays(APage);
            return true;
        }
        // For an unknown name value() returns an empty function, which tests false. Such a command
        // goes on to the checks below: actCalendarViewActionNewTask is not in the table and is
        // left for RunCalendarViewAction.
        if (auto* calendar = dynamic_cast<TCalendarForm*>(APage))
            if (const TCalendarCommand command = CalendarCommands().value(ACommand)) {
                command(*calendar);
                return true;
            }
        if (auto* notes = dynamic_cast<TStickyNoteViewForm*>(APage);
            notes && ACommand == QLatin1String("actActionStickyNotesEnsureItVisible")) {
            notes->EnsureItVisible();
            return true;
        }
        auto* action = dynamic_cast<ICalendarViewAction*>(APage);
        return action && RunCalendarViewAction(*action, ACommand);
    };
    hooks.AddPageCommandHandler(std::move(handler));
}

void UninstallCalendarCommandHooks()
{
    // Empties the two factories; the handler is found again by its key.
    ShellHooks().CreateLabelMenuManager = nullptr;
    ShellHooks().CreateAttachmentMenuManager = nullptr;
    ShellHooks().RemovePageCommandHandler(Layer);
}
