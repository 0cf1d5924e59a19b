/*
 * Connects the main window with the list pages and the global search result page.
 * InstallMainCommandHooks sets four hooks for selection, batch changes, quick actions and
 * locating, and adds one command handler. The handler's FillCommandContext copies the page's state
 * into the context through FillListPage. Its RunPageCommand hands a command to RunListViewItem,
 * which reads a number from the end of the name, and then looks it up in ListCommands. Pages of
 * other kinds are left to other handlers.
 */
#include "MainCommandsHookUp.h"

#include "DiaryViewForm.h"
#include "EventViewForm.h"
#include "GlobalSearchResultForm.h"
#include "InfoActions.h"
#include "InfoObjectSelection.h"
#include "InfoViewBaseForm.h"
#include "KdDBFileBase.h"
#include "MainCommands.h"
#include "ShellHooks.h"
#include "TaskViewForm.h"
#include "ViewSetting.h"
#include "qxStrUtils.h"
#include "qxStrings.h"

#include <QApplication>
#include <QHash>
#include <functional>

namespace {

// Several type ids can share a kind, as 7 to 11 do. An id not listed gives lkOther, so a new
// record type works without a case here but gets no kind of its own.
TCommandListKind ListKindOf(int AInfoTypeID)
{
    using K = TCommandListKind;
    switch (AInfoTypeID) {
    case 1: return K::lkContact;
    case 2: return K::lkEvent;
    case 3: return K::lkTask;
    case 4: return K::lkDiary;
    case 5: return K::lkNote;
    case 6: return K::lkStickyNote;
    case 7: case 8: case 9: case 10: case 11: return K::lkPasswordLike;
    default: return K::lkOther;
    }
}

// Copies the page's state into the context. The order matters in places: ListKind, RecycleBinMode
// and SelectedCount are read again further down and must be set first. NetworkMode is read but not
// set here, so the caller has to fill it in beforehand.
void FillListPage(TInfoViewBaseForm& APage, TMainCommandContext& C)
{
    C.ListKind = ListKindOf(APage.GetInfoTypeID());
    C.RecycleBinMode = APage.IsShowDeletedInfos();
    C.SearchMode = APage.ShowingAdvancedFind();
    C.SelectedCount = APage.GetSelectedRecordCount();
    C.CanInsertInfo = APage.CanInsertInfo();
    C.CanOpenEditForms = APage.CanOpenEditForms();
    C.CanEditInfo = APage.CanEditInfo();
    C.CanDeleteInfo = APage.CanDeleteInfo();
    C.ShowUndeleteInfoAction = C.RecycleBinMode;
    C.CanUndeleteInfo = APage.CanUndeleteInfo();
    C.CanCopyInfoTo = APage.CanCopyInfoTo();
    C.CanSetInfoFolders = APage.CanSetInfoFolders();
    C.CanInsertChildInfo = APage.CanInsertChildInfo();
    C.CanInsertSameLevelInfo = APage.CanInsertSameLevelInfo();
    C.CanIndent = APage.CanIndent();
    C.CanOutdent = APage.CanOutdent();
    C.CanMoveUp = APage.CanMoveUp();
    C.CanMoveDown = APage.CanMoveDown();
    C.CanInsertAttachFile = APage.CanInsertAttachFile();
    C.ShowImportExportFileAction = APage.ShowImportExportFileAction();
    C.TreeCapable = C.ListKind == TCommandListKind::lkTask;
    C.ViewType = int(APage.GetViewType());
    C.Sorted = APage.SortedItemCount() > 0;
    C.CardLayoutDirection = APage.GetCardLayoutDirection();
    // An id of 0 or below, such as one for no real folder, switches the choice off.
    C.SubFoldersSelectable = APage.FolderID() > 0;
    // The count is tested first, so the page is not asked about a current record when nothing is
    // selected.
    C.SelectedIsPrivate = C.SelectedCount > 0 && APage.CurrInfoIsPrivate();
    // On a page that does not show events, both fields keep the values they came with.
    if (auto* events = dynamic_cast<TEventViewForm*>(&APage)) {
        C.RecurringEventSelected = events->HasSelectedRecurringEvent();
        C.CanEditSeries = events->CanEditSeries();
    }
    // As above, the field is written for a task page alone, and it is false there without a
    // selection.
    if (auto* tasks = dynamic_cast<TTaskViewForm*>(&APage))
        C.SelectedTaskCompleted = C.SelectedCount > 0 && tasks->GetState() == tsCompleted;
    C.SortedDescending = APage.SortByDirection(sdDescending);
    // A page without a view setting leaves this whole group of fields as it was.
    if (const TViewSetting* setting = APage.ViewSetting()) {
        // The setting comes as a pointer to const, and the cast is there to reach the accessor.
        // The result is bound to a const reference and is only read.
        const TGeneralViewSetting& general = const_cast<TViewSetting*>(setting)->GeneralViewSettingObj();
        C.AllowToggleShowDetails = general.AllowToggleShowDetails();
        C.AllowToggleShowComment = general.AllowToggleShowComment();
        C.AllowSetShowDetailsFieldRange = general.AllowSetShowDetailsFieldRange();
        C.ShowDetails = general.ShowDetails();
        C.ShowComment = general.ShowComment();
        C.ShowDetailsAtLeft = general.ShowDetailsAtLeft();
        C.LocateFilter = general.LocateOrFilterType() == TLocateOrFilterType::loftFilter;
        C.ShowRecordsOfSubFolders = general.ShowRecordsOfSubFolders();
    }
    C.CommentFieldDisplayName = TStrUtils::StripHotkey(APage.GetInfoClass()->GetCommentFieldDisplayName());
    const QList<QPair<QString, TqxGridColumn*>> columns = APage.GetInfoListColumns();
    // Hidden or unsortable columns are kept with a false flag instead of being skipped, because
    // the number i must stay the place in the full column list. If the second of three columns is
    // hidden, the third still carries 2, and RunListViewItem finds it under that number.
    for (int i = 0; i < columns.size(); ++i) {
        const TqxGridColumn& column = *columns[i].second;
        C.SortByColumns.push_back({TStrUtils::StripHotkey(columns[i].first), i,
                                   APage.InfoListColumnIsVisible(column) && APage.InfoListColumnIsSortable(column),
                                   APage.SortByInfoListColumn(column)});
    }
    TStringList ranges;
    APage.GetShowInfoFieldRangeTypes(ranges);
    for (int i = 0; i < ranges.Count(); ++i) {
        // The list stores the range's number in the slot meant for an object pointer. It is turned
        // back into an int and must not be used as a pointer.
        const int range = int(reinterpret_cast<quintptr>(ranges.GetObject(i)));
        C.DetailFieldRanges.push_back({ranges.Get(i), range, true, APage.CurrShowInfoFieldRangeIs(range)});
    }
    C.InsertCaption = APage.GetInsertInfoCaption();
    C.ImportFromFileCaption = APage.GetImportFromFileCaption();
    C.ExportToFileCaption = APage.GetExportToFileCaption();
    // The modifier matters for tasks in network mode. In other cases, or without a focused record,
    // ModifierUserID is left untouched.
    if (C.ListKind == TCommandListKind::lkTask && C.NetworkMode && C.SelectedCount > 0)
        if (const TInfoObject* focused = APage.FocusedInfoObject())
            C.ModifierUserID = focused->Modifier();
}

// The list page's View items made at run time: a Sort By column by its place in the page's column list, a
// detail field range by its value, an Assign To user by the user's id.
bool RunListViewItem(TInfoViewBaseForm& APage, const QString& ACommand)
{
    // Set by toInt: it turns false when the rest of the name is not a number.
    bool ok = false;
    if (ACommand.startsWith(QLatin1String("actViewInfoSortByColumn"))) {
        // Cuts off the fixed part of the name: actViewInfoSortByColumn3 leaves "3" and gives index
        // 3, the fourth column.
        const int index = ACommand.mid(int(qstrlen("actViewInfoSortByColumn"))).toInt(&ok);
        const QList<QPair<QString, TqxGridColumn*>> columns = APage.GetInfoListColumns();
        // The columns are fetched again when the command runs, so the index is checked against the
        // present list. One that no longer fits is ignored.
        if (ok && index >= 0 && index < columns.size())
            APage.SortBy(*columns[index].second);
        // A name with this start belongs here even if its number is unusable, so it counts as
        // handled and is not looked up elsewhere. The two blocks below do the same.
        return true;
    }
    if (ACommand.startsWith(QLatin1String("actViewInfoDetailsFields"))) {
        // The value is passed on without a range check, unlike the column index, because it is the
        // range's own number and not a place in a list.
        const int range = ACommand.mid(int(qstrlen("actViewInfoDetailsFields"))).toInt(&ok);
        if (ok)
            APage.SetShowDetailsFieldRange(range);
        return true;
    }
    if (ACommand.startsWith(QLatin1String("actEditInfoModifierUser"))) {
        const int user = ACommand.mid(int(qstrlen("actEditInfoModifierUser"))).toInt(&ok);
        // The right to edit is tested at the moment of the change, not just when the menu was
        // filled.
        if (ok && APage.CanEditInfo())
            APage.SetInfoModifier(user);
        return true;
    }
    return false;
}

using TListCommand = std::function<void(TInfoViewBaseForm& APage)>;

// Commands with a fixed name, built on the first call and shared afterwards. No key starts with
// one of RunListViewItem's three prefixes, so asking that function first hides no entry.
const QHash<QString, TListCommand>& ListCommands()
{
    static const QHash<QString, TListCommand> commands = [] {
        QHash<QString, TListCommand> c;
        c.insert("actEditInfoEdit", [](TInfoViewBaseForm& P) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The guard restores the cursor on every way out, an exception included. Qt keeps
            // override cursors on a stack, so one that is not restored would stay on screen.
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            P.EditInfo();
        });
        c.insert("actEditInfoDelete", [](TInfoViewBaseForm& P) { P.DeleteInfo(); });
        c.insert("actEditInfoUndelete", [](TInfoViewBaseForm& P) { P.UndeleteInfo(); });
        c.insert("actEditInfoFolders", [](TInfoViewBaseForm& P) { P.SetInfoFolders(); });
        c.insert("actEditInfoCopyTo", [](TInfoViewBaseForm& P) { P.CopyInfoTo(); });
        c.insert("actEditInfoAccessPublic", [](TInfoViewBaseForm& P) { P.SetInfoAccess(false); });
        c.insert("actEditInfoAccessPrivate", [](TInfoViewBaseForm& P) { P.SetInfoAccess(true); });
        // Stored in a variable because two command names share it. The cursor is handled as for
        // editing.
        const TListCommand insert = [](TInfoViewBaseForm& P) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            P.InsertInfo();
        };
        c.insert("actActionNewInfo", insert);
        c.insert("actActionInfoInsert", insert);
        c.insert("actActionInfoInsertChild", [](TInfoViewBaseForm& P) { P.InsertChildInfo(); });
        c.insert("actActionInfoInsertSameLevel", [](TInfoViewBaseForm& P) { P.InsertSameLevelInfo(); });
        c.insert("actActionInfoIndent", [](TInfoViewBaseForm& P) { P.Indent(); });
        c.insert("actActionInfoOutdent", [](TInfoViewBaseForm& P) { P.Outdent(); });
        c.insert("actActionInfoMoveUp", [](TInfoViewBaseForm& P) { P.MoveUp(); });
        c.insert("actActionInfoMoveDown", [](TInfoViewBaseForm& P) { P.MoveDown(); });
        c.insert("actActionInfoImportFromFile", [](TInfoViewBaseForm& P) { P.ImportFromFile(); });
        c.insert("actActionInfoExportToFile", [](TInfoViewBaseForm& P) { P.ExportToFile(); });
        c.insert("actActionInfoAttachFile", [](TInfoViewBaseForm& P) {
            // The condition FillListPage reported is tested again here, so a command that arrives
            // when attaching is not possible does nothing.
            if (P.CanInsertAttachFile())
                P.InsertAttachFile();
        });
        c.insert("actActionInfoAddLinkToFile", [](TInfoViewBaseForm& P) {
            if (P.CanInsertAttachFile())
                P.InsertLinkToFile();
        });
        c.insert("actViewInfoFields", [](TInfoViewBaseForm& P) { P.SetShowFields(); });
        c.insert("actViewInfoShowRecordsOfSubFolders", [](TInfoViewBaseForm& P) { P.ToggleShowRecordsOfSubFolders(); });
        c.insert("actViewInfoExpandAll", [](TInfoViewBaseForm& P) { P.ExpandAll(); });
        c.insert("actViewInfoCollapseAll", [](TInfoViewBaseForm& P) { P.CollapseAll(); });
        c.insert("actViewInfoSortAscending", [](TInfoViewBaseForm& P) { P.SortDirection(sdAscending); });
        c.insert("actViewInfoSortDescending", [](TInfoViewBaseForm& P) { P.SortDirection(sdDescending); });
        c.insert("actViewInfoSortRemoveSorting", [](TInfoViewBaseForm& P) { P.RemoveSorting(); });
        c.insert("actViewInfoDetailsShow", [](TInfoViewBaseForm& P) { P.ToggleShowDetails(); });
        c.insert("actViewInfoDetailsLeft", [](TInfoViewBaseForm& P) { P.ShowDetailsAtLeft(true); });
        c.insert("actViewInfoDetailsRight", [](TInfoViewBaseForm& P) { P.ShowDetailsAtLeft(false); });
        c.insert("actViewInfoCommentShow", [](TInfoViewBaseForm& P) { P.ToggleShowComment(); });
        // The comment at the left puts the details at the right.
        c.insert("actViewInfoCommentLeft", [](TInfoViewBaseForm& P) { P.ShowDetailsAtLeft(false); });
        // The reverse of the line above: a comment at the right puts the details at the left.
        c.insert("actViewInfoCommentRight", [](TInfoViewBaseForm& P) { P.ShowDetailsAtLeft(true); });
        // Makes a command for one view type. Choosing the type already shown does nothing, which
        // spares the page a needless switch.
        const auto viewType = [](TGridViewType AType) {
            return [AType](TInfoViewBaseForm& P) {
                if (P.GetViewType() != AType)
                    P.SetViewType(AType);
            };
        };
        c.insert("actViewInfoTableView", viewType(gvtTable));
        c.insert("actViewInfoCardView", viewType(gvtCard));
        c.insert("actViewInfoTreeView", viewType(gvtTree));
        c.insert("actViewInfoCardLayoutDirectionHorizontal", [](TInfoViewBaseForm& P) { P.SetCardLayoutDirection(0); });
        c.insert("actViewInfoCardLayoutDirectionVertical", [](TInfoViewBaseForm& P) { P.SetCardLayoutDirection(1); });
        // Makes a command that sets one task state. On a list that does not show tasks the cast
        // gives null and nothing happens, yet RunPageCommand still reports the command as handled.
        const auto taskState = [](TTaskState AState) {
            return [AState](TInfoViewBaseForm& P) {
                if (auto* tasks = dynamic_cast<TTaskViewForm*>(&P))
                    tasks->SetState(AState);
            };
        };
        // Does the same as actEditTaskCompleted below; the two names lead to one state.
        c.insert("actEditTaskMarkComplete", taskState(tsCompleted));
        c.insert("actEditTaskNotStarted", taskState(tsNotStarted));
        c.insert("actEditTaskInProgress", taskState(tsInProgress));
        c.insert("actEditTaskCompleted", taskState(tsCompleted));
        c.insert("actEditTaskAwaiting", taskState(tsAwaiting));
        c.insert("actEditTaskPostponed", taskState(tsPostponed));
        // Adds five commands, from actEditTaskCompletionPercent0 to
        // actEditTaskCompletionPercent100. The number is copied into the function, since the loop
        // variable is gone when the command runs.
        for (const int percent : {0, 25, 50, 75, 100})
            c.insert(QStringLiteral("actEditTaskCompletionPercent%1").arg(percent), [percent](TInfoViewBaseForm& P) {
                if (auto* tasks = dynamic_cast<TTaskViewForm*>(&P))
                    tasks->SetCompletionPercent(percent);
            });
        // Needs both an event page and a selection whose series can be edited. The command below
        // has the same condition, although it opens a single occurrence.
        c.insert("actEditEventEditSeries", [](TInfoViewBaseForm& P) {
            if (auto* events = dynamic_cast<TEventViewForm*>(&P); events && events->CanEditSeries())
                events->EditSeries();
        });
        c.insert("actEditEventEditThisOccurence", [](TInfoViewBaseForm& P) {
            if (auto* events = dynamic_cast<TEventViewForm*>(&P); events && events->CanEditSeries())
                events->EditThisOccurence();
        });
        c.insert("actActionDiaryNewBypast", [](TInfoViewBaseForm& P) {
            if (auto* diary = dynamic_cast<TDiaryViewForm*>(&P))
                diary->NewBypastDiary();
        });
        return c;
    }();
    return commands;
}

// The key the handler is added under and removed by; both calls must use the same one.
constexpr QLatin1String Layer("views");

}  // namespace

void InstallMainCommandHooks()
{
    TShellHooks& hooks = ShellHooks();
    // Describes the selection either as one object or as a list of ids. For a page that is not a
    // list ASelection stays as the caller passed it, so the caller has to start with an empty one.
    hooks.SelectedRecords = [](TWorkPageBaseForm* APage, TInfoObjectSelection& ASelection, bool ACheckDeleted) {
        auto* list = dynamic_cast<TInfoViewBaseForm*>(APage);
        if (!list)
            return;
        // Comes before the selection is read, so that records deleted by another user are dealt
        // with first.
        if (ACheckDeleted)
            list->CheckIfSelectedRecordsDeletedByOtherUser();
        ASelection.InfoClass = list->GetInfoClass();
        // The object itself is handed over if the page says that just the focused record is
        // selected. With several records, or if the focused object is null, the ids are handed
        // over instead.
        if (TInfoObject* focused = list->SelectedFocusedRecordOnly() ? list->FocusedInfoObject() : nullptr) {
            ASelection.Kind = TInfoObjectSelection::skObjects;
            ASelection.Objects = {focused};
        } else {
            ASelection.Kind = TInfoObjectSelection::skIDs;
            ASelection.IDs = list->GetSelectedRecordIDs();
        }
    };
    // A task page gets the procedure to run inside its own batch handling. For any other page, or
    // none, the procedure is simply called once.
    hooks.BatchModifyRecords = [](TWorkPageBaseForm* APage, const std::function<void()>& AProc) {
        if (auto* tasks = dynamic_cast<TTaskViewForm*>(APage))
            tasks->DoBatchModifyRecords(AProc);
        else
            AProc();
    };
    hooks.BuildQuickActions = [](TWorkPageBaseForm* APage, QMenu& AMenu, QAction* ASeparator, QWidget* AActionList) {
        auto* list = dynamic_cast<TInfoViewBaseForm*>(APage);
        // A null record is passed on as well, so the builder is called for an empty or multiple
        // selection too and has to cope with it.
        TInfoObject* record = list && list->GetSelectedRecordCount() == 1 ? list->FocusedInfoObject() : nullptr;
        TInfoActionsBuilder::BuildInfoActions(record, AMenu, ASeparator, AActionList);
    };
    hooks.LocateOrFilter = [](TWorkPageBaseForm* APage, bool AFilter, const QString& AText) {
        auto* list = dynamic_cast<TInfoViewBaseForm*>(APage);
        if (!list)
            return;
        const TLocateOrFilterType type = AFilter ? TLocateOrFilterType::loftFilter : TLocateOrFilterType::loftLocate;
        // The choice is stored before the search runs, and FillListPage later reads it back as
        // LocateFilter. Without a view setting the search still runs, but the choice is not kept.
        if (TViewSetting* setting = list->ViewSetting())
            setting->GeneralViewSettingObj().SetLocateOrFilterType(type);
        list->LocateOrFilter(type, AText);
    };
    TPageCommandHandler handler;
    handler.Layer = Layer;
    handler.FillCommandContext = [](TWorkPageBaseForm* APage, TMainCommandContext& AContext) {
        if (auto* list = dynamic_cast<TInfoViewBaseForm*>(APage))
            FillListPage(*list, AContext);
        else if (auto* result = dynamic_cast<TGlobalSearchResultForm*>(APage)) {
            AContext.SearchResultPage = true;
            AContext.SearchResultCanEdit = result->CanEditInfo();
        }
    };
    // Numbered names are tried first, then the table. For an unknown name value() gives an empty
    // function, which tests false, so the result is false and another handler can take the
    // command.
    handler.RunPageCommand = [](TWorkPageBaseForm* APage, const QString& ACommand) {
        if (auto* list = dynamic_cast<TInfoViewBaseForm*>(APage)) {
            if (RunListViewItem(*list, ACommand))
                return true;
            if (const TListCommand command = ListCommands().value(ACommand)) {
                command(*list);
                return true;
            }
        } else if (auto* result = dynamic_cast<TGlobalSearchResultForm*>(APage);
                   result && ACommand == QLatin1String("actEditGlobalSearchEdit")) {
            // Without the right to edit nothing opens, but the command still counts as handled.
            if (result->CanEditInfo())
                result->EditInfo();
            return true;
        }
        return false;
    };
    hooks.AddPageCommandHandler(std::move(handler));
}

void UninstallMainCommandHooks()
{
    // All four hooks set by InstallMainCommandHooks are cleared here, and the handler is removed
    // by its key. A hook added there needs its line here too.
    ShellHooks().SelectedRecords = nullptr;
    ShellHooks().BatchModifyRecords = nullptr;
    ShellHooks().BuildQuickActions = nullptr;
    ShellHooks().LocateOrFilter = nullptr;
    ShellHooks().RemovePageCommandHandler(Layer);
}
