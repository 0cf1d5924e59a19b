/*
 * Connects the shell's commands to the record list pages and the global search result page.
 * FillCommandContext copies a page's state into the context from which commands can be enabled,
 * and RunPageCommand looks a command name up in the ListCommands table and runs it on the page.
 * Three further hooks hand over the selection, wrap batch changes and build the quick actions
 * menu. The page arrives as TWorkPageBaseForm, and dynamic_cast decides which of its abilities
 * apply.
 */
#include "MainCommandsHookUp.h"

#include "DiaryViewFrm.h"
#include "EventViewFrm.h"
#include "GlobalSearchResultFrm.h"
#include "InfoActions.h"
#include "InfoObjectSelection.h"
#include "InfoViewBaseFrm.h"
#include "KdDBFileBase.h"
#include "MainCommands.h"
#include "ShellHooks.h"
#include "TaskViewFrm.h"

#include <QApplication>
#include <QHash>
#include <functional>

namespace {

// Reduces the record type number to the kind of list the commands distinguish. The types 7 to 11
// share one kind, so type 9 gives lkPasswordLike, and a number without a case gives lkOther.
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

// Takes a snapshot of the page's state. Later lines read ListKind, RecycleBinMode and
// SelectedCount back from the context, so those must be filled first.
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
    // Undelete is offered exactly while the page shows deleted records; whether it can run is the
    // separate flag below.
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
    // Zero and negative folder numbers do not stand for a real folder here, so subfolders cannot
    // be chosen for them.
    C.SubFoldersSelectable = APage.FolderID() > 0;
    // The count is tested first, so the current record is not asked about when nothing is
    // selected.
    C.SelectedIsPrivate = C.SelectedCount > 0 && APage.CurrInfoIsPrivate();
    // On pages other than the event list these two fields keep the values the caller put in the
    // context.
    if (auto* events = dynamic_cast<TEventViewForm*>(&APage)) {
        C.RecurringEventSelected = events->HasSelectedRecurringEvent();
        C.CanEditSeries = events->CanEditSeries();
    }
    if (auto* tasks = dynamic_cast<TTaskViewForm*>(&APage))
        C.SelectedTaskCompleted = C.SelectedCount > 0 && tasks->GetState() == tsCompleted;
}

using TListCommand = std::function<void(TInfoViewBaseForm& APage)>;

// Maps command names to the actions that carry them out. The table is built by the lambda on the
// first call and shared from then on. The entries capture no page but receive it as an argument,
// so one table serves every list page.
const QHash<QString, TListCommand>& ListCommands()
{
    static const QHash<QString, TListCommand> commands = [] {
        QHash<QString, TListCommand> c;
        c.insert("actEditInfoEdit", [](TInfoViewBaseForm& P) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The guard restores the cursor when the lambda is left, by an exception too. Override
            // cursors are stacked, so a missed restore would leave the wait cursor on for the
            // whole application.
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            P.EditInfo();
        });
        c.insert("actEditInfoDelete", [](TInfoViewBaseForm& P) { P.DeleteInfo(); });
        c.insert("actEditInfoUndelete", [](TInfoViewBaseForm& P) { P.UndeleteInfo(); });
        c.insert("actEditInfoFolders", [](TInfoViewBaseForm& P) { P.SetInfoFolders(); });
        c.insert("actEditInfoCopyTo", [](TInfoViewBaseForm& P) { P.CopyInfoTo(); });
        c.insert("actEditInfoAccessPublic", [](TInfoViewBaseForm& P) { P.SetInfoAccess(false); });
        c.insert("actEditInfoAccessPrivate", [](TInfoViewBaseForm& P) { P.SetInfoAccess(true); });
        // One action kept in a variable because two command names below start the same insert.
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
            // The page is asked again at the moment of running. When it refuses, nothing happens,
            // yet the command still counts as handled.
            if (P.CanInsertAttachFile())
                P.InsertAttachFile();
        });
        c.insert("actActionInfoAddLinkToFile", [](TInfoViewBaseForm& P) {
            if (P.CanInsertAttachFile())
                P.InsertLinkToFile();
        });
        c.insert("actViewInfoFields", [](TInfoViewBaseForm& P) { P.SetShowFields(); });
        // Makes an action for one view type. The type is captured by value, since the action
        // outlives this call, and a page already in that view is left alone rather than switched
        // again.
        const auto viewType = [](TGridViewType AType) {
            return [AType](TInfoViewBaseForm& P) {
                if (P.GetViewType() != AType)
                    P.SetViewType(AType);
            };
        };
        c.insert("actViewInfoTableView", viewType(gvtTable));
        c.insert("actViewInfoCardView", viewType(gvtCard));
        c.insert("actViewInfoTreeView", viewType(gvtTree));
        // The direction is passed as a number: 0 is horizontal and 1 is vertical.
        c.insert("actViewInfoCardLayoutDirectionHorizontal", [](TInfoViewBaseForm& P) { P.SetCardLayoutDirection(0); });
        c.insert("actViewInfoCardLayoutDirectionVertical", [](TInfoViewBaseForm& P) { P.SetCardLayoutDirection(1); });
        // Makes an action for one task state. On a list that does not hold tasks the cast fails
        // and the action does nothing.
        const auto taskState = [](TTaskState AState) {
            return [AState](TInfoViewBaseForm& P) {
                if (auto* tasks = dynamic_cast<TTaskViewForm*>(&P))
                    tasks->SetState(AState);
            };
        };
        c.insert("actEditTaskMarkComplete", taskState(tsCompleted));
        c.insert("actEditTaskNotStarted", taskState(tsNotStarted));
        c.insert("actEditTaskInProgress", taskState(tsInProgress));
        // Sets the same state as actEditTaskMarkComplete; the two names are separate commands with
        // one effect.
        c.insert("actEditTaskCompleted", taskState(tsCompleted));
        c.insert("actEditTaskAwaiting", taskState(tsAwaiting));
        c.insert("actEditTaskPostponed", taskState(tsPostponed));
        // Registers one command per step, with the number at the end of its name: 25 gives
        // actEditTaskCompletionPercent25. The loop value is captured by copy, so each action keeps
        // its own percentage.
        for (const int percent : {0, 25, 50, 75, 100})
            c.insert(QStringLiteral("actEditTaskCompletionPercent%1").arg(percent), [percent](TInfoViewBaseForm& P) {
                if (auto* tasks = dynamic_cast<TTaskViewForm*>(&P))
                    tasks->SetCompletionPercent(percent);
            });
        c.insert("actEditEventEditSeries", [](TInfoViewBaseForm& P) {
            if (auto* events = dynamic_cast<TEventViewForm*>(&P); events && events->CanEditSeries())
                events->EditSeries();
        });
        // Uses the same test as editing the series, so both commands are available under the same
        // condition.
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

// The key under which the page command handler is added, and by which uninstalling finds it again.
constexpr QLatin1String Layer("views");

}  // namespace

void InstallMainCommandHooks()
{
    TShellHooks& hooks = ShellHooks();
    hooks.SelectedRecords = [](TWorkPageBaseForm* APage, TInfoObjectSelection& ASelection, bool ACheckDeleted) {
        auto* list = dynamic_cast<TInfoViewBaseForm*>(APage);
        // For a page that is not a list the selection stays as the caller passed it.
        if (!list)
            return;
        // Runs before anything is read from the selection, so what is handed over below reflects
        // the list after the check.
        if (ACheckDeleted)
            list->CheckIfSelectedRecordsDeletedByOtherUser();
        ASelection.InfoClass = list->GetInfoClass();
        // Kind tells the receiver which member to read. When just the focused record is selected
        // its object is passed directly; otherwise, or when there is no focused object, the record
        // IDs are passed.
        if (TInfoObject* focused = list->SelectedFocusedRecordOnly() ? list->FocusedInfoObject() : nullptr) {
            ASelection.Kind = TInfoObjectSelection::skObjects;
            ASelection.Objects = {focused};
        } else {
            ASelection.Kind = TInfoObjectSelection::skIDs;
            ASelection.IDs = list->GetSelectedRecordIDs();
        }
    };
    // Task lists run the procedure through their own batch method. Other pages call it directly,
    // so the change is made there as well.
    hooks.BatchModifyRecords = [](TWorkPageBaseForm* APage, const std::function<void()>& AProc) {
        if (auto* tasks = dynamic_cast<TTaskViewForm*>(APage))
            tasks->DoBatchModifyRecords(AProc);
        else
            AProc();
    };
    hooks.BuildQuickActions = [](TWorkPageBaseForm* APage, QMenu& AMenu, QAction* ASeparator, QWidget* AActionList) {
        auto* list = dynamic_cast<TInfoViewBaseForm*>(APage);
        // Quick actions need exactly one selected record. With none or several the builder is
        // still called, but with a null record.
        TInfoObject* record = list && list->GetSelectedRecordCount() == 1 ? list->FocusedInfoObject() : nullptr;
        TInfoActionsBuilder::BuildInfoActions(record, AMenu, ASeparator, AActionList);
    };
    TPageCommandHandler handler;
    handler.Layer = Layer;
    handler.FillCommandContext = [](TWorkPageBaseForm* APage, TMainCommandContext& AContext) {
        if (auto* list = dynamic_cast<TInfoViewBaseForm*>(APage))
            FillListPage(*list, AContext);
        else if (auto* result = dynamic_cast<TGlobalSearchResultForm*>(APage)) {
            // A search result page fills just these two fields and leaves the list fields alone.
            AContext.SearchResultPage = true;
            AContext.SearchResultCanEdit = result->CanEditInfo();
        }
    };
    handler.RunPageCommand = [](TWorkPageBaseForm* APage, const QString& ACommand) {
        if (auto* list = dynamic_cast<TInfoViewBaseForm*>(APage)) {
            // An unknown name yields an empty function, which tests as false, so control falls
            // through to the final return false.
            if (const TListCommand command = ListCommands().value(ACommand)) {
                command(*list);
                return true;
            }
        } else if (auto* result = dynamic_cast<TGlobalSearchResultForm*>(APage);
                   result && ACommand == QLatin1String("actEditGlobalSearchEdit")) {
            if (result->CanEditInfo())
                result->EditInfo();
            // Returns true even when editing is not possible, since the command belongs to this
            // page and was dealt with.
            return true;
        }
        // Tells the caller that this page does not know the command.
        return false;
    };
    hooks.AddPageCommandHandler(std::move(handler));
}

void UninstallMainCommandHooks()
{
    // Assigning null empties these hooks, while the handler has to be removed by its layer name
    // because it was added to a list of handlers.
    ShellHooks().SelectedRecords = nullptr;
    ShellHooks().BatchModifyRecords = nullptr;
    ShellHooks().BuildQuickActions = nullptr;
    ShellHooks().RemovePageCommandHandler(Layer);
}
