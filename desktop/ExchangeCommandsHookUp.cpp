/*
 * Carries out import, export, printing, synchronisation and the update check for the main window.
 * RunExchangeCommand picks the routine by the command's name. Export and printing first let
 * BuildReportContext turn the page shown into a TReportContext, which the dialogs then read; the
 * context has to live until they return, since it can own the data set they use. Import, export
 * and synchronisation save the page's pending input first, and import and synchronisation refresh
 * pages and reminders afterwards.
 */
#include "ExchangeCommandsHookUp.h"

#include "CalendarForm.h"
#include "CalendarTaskPaneFrame.h"
#include "CheckForSoftUpdates.h"
#include "DateRangeViewDataSets.h"
#include "Event.h"
#include "ExportForm.h"
#include "HasNewSoftVersionPromptForm.h"
#include "ImportForm.h"
#include "InfoNavigator.h"
#include "InfoViewBaseForm.h"
#include "Local.h"
#include "MainForm.h"
#include "NavigatorFactory.h"
#include "ReminderManager.h"
#include "ReportBuilderForm.h"
#include "SelectEventOrTaskTypeForm.h"
#include "ShellHooks.h"
#include "SynchronizeForm.h"
#include "Task.h"
#include "TaskViewDataSet.h"
#include "TodayEventTaskViewBaseFrame.h"
#include "TodayForm.h"
#include "ViewSetting.h"
#include "WorkPageFactory.h"
#include "qxDateTime.h"
#include "qxForms.h"

namespace {

// The key the handler is added under and removed by; both calls must use the same one.
constexpr QLatin1String Layer("exchange");

int EventTypeID() { return AsInfoClass(TEvent::ClassType())->InfoTypeID(); }
int TaskTypeID() { return AsInfoClass(TTask::ClassType())->InfoTypeID(); }

// Null when there is no main form or it is of another class, so callers test the result.
TMainForm* MainForm() { return dynamic_cast<TMainForm*>(Application::MainForm()); }

// "%s" for one day, "%s to %s" for a range.
QString RangeText(TDateTime AFrom, TDateTime ATo)
{
    const QString from = DateToStr(AFrom);
    // Comparing whole days ignores the time: 45000.25 and 45000.75 fall on day 45000 and give one
    // date, while 45000 and 45006 give a range.
    return int(AFrom) == int(ATo) ? from : QStringLiteral("%1 to %2").arg(from, DateToStr(ATo));
}

TReasonForSelectEventOrTaskType ReasonOf(TReportContextMode AMode)
{
    switch (AMode) {
    case TReportContextMode::rcmPrint: return rfseottPrint;
    case TReportContextMode::rcmPrintPreview: return rfseottPrintPreview;
    case TReportContextMode::rcmExport: break;
    }
    // Export leaves the switch by its break and ends here, so the function returns a value on
    // every path.
    return rfseottExport;
}

// The record type the main window calls current: the list page's, else the event type.
int CurrInfoTypeID(TWorkPageBaseForm* APage)
{
    // With a main window its answer is taken without a look at APage; the page's own type is the
    // fallback.
    if (TMainForm* form = MainForm())
        return form->CurrInfoTypeID();
    if (auto* list = dynamic_cast<TInfoViewBaseForm*>(APage))
        return list->InfoTypeID();
    return EventTypeID();
}

// The group the list page's navigator has selected, else the page's own.
int SelectedFolderID(TInfoViewBaseForm& AList)
{
    // The page's own folder is used when there is no main window, or when the active navigator
    // does not offer IInfoNavigator.
    if (TMainForm* form = MainForm())
        if (auto* navigator = dynamic_cast<IInfoNavigator*>(form->GetActiveNavigator()))
            return navigator->GetSelectedFolderID();
    return AList.FolderID();
}

void RefreshReminders()
{
    // Sole(false) can give null, and then there is nothing to refresh.
    if (TReminderManager* reminders = TReminderManager::Sole(false))
        reminders->Refresh();
}

// An import of events or tasks: the Calendar page reloads when shown, a list page of the imported type refreshes,
// and so do the cached Today and Calendar pages and the reminders.
void ImportRecords(TWorkPageBaseForm* APage)
{
    // Runs before the dialog opens, so the page's input is saved even if the user then cancels.
    if (APage)
        APage->SafeSaveData();
    auto* list = dynamic_cast<TInfoViewBaseForm*>(APage);
    int infoTypeID = CurrInfoTypeID(APage);
    if (!TImportForm::Execute(infoTypeID, list ? SelectedFolderID(*list) : TqxUtils::InvalidID,
                              APage ? APage->window() : nullptr))
        return;
    auto* calendar = dynamic_cast<TCalendarForm*>(APage);
    if (calendar)
        calendar->Reload();
    // The pages are collected first so that none is refreshed twice. The Calendar page shown has
    // just been reloaded and is left out: an import made there reloads it and then refreshes the
    // Today page, if that one is cached.
    QList<TWorkPageBaseForm*> refresh;
    if (list && list->InfoTypeID() == infoTypeID)
        refresh << list;
    TMainForm* form = MainForm();
    if (TWorkPageFactory* pages = form ? form->WorkPageFactory() : nullptr)
        for (TWorkPageBaseForm* cached : {pages->GetTodayPage(), pages->GetCalendarPage()})
            if (cached && cached != calendar && !refresh.contains(cached))
                refresh << cached;
    for (TWorkPageBaseForm* page : refresh)
        page->RefreshView();
    RefreshReminders();
}

void ExportRecords(TWorkPageBaseForm* APage)
{
    if (APage)
        APage->SafeSaveData();
    // Stays in scope until the dialog returns, which keeps a data set owned by the context alive
    // while it is exported.
    TReportContext context;
    if (!BuildReportContext(APage, CurrInfoTypeID(APage), TReportContextMode::rcmExport, context))
        return;
    TExportForm::Execute(context.InfoTypeID, context.Title, context.FolderID, context.DataSet, context.GridViewSetting,
                         context.SelectedRecordIDs, APage ? APage->window() : nullptr);
}

// Page Setup, Print and Print Preview of the page's report: the report dialog builds it and the main window's HTML
// print system prints or previews it. The Calendar page's scheduler prints itself: false there.
bool PrintReport(TWorkPageBaseForm* APage, const QString& ACommand)
{
    TMainForm* form = MainForm();
    auto* calendar = dynamic_cast<TCalendarForm*>(APage);
    // False means not handled here. That also covers a missing main window or page, not just the
    // scheduler.
    if (!form || !APage || (calendar && !calendar->TaskPadIsFocused()))
        return false;
    THtmlPrintSystem* printSystem = form->HtmlPrintSystem();
    // Answered before the context is built, so the Today page does not ask for events or tasks
    // just to set up the page.
    if (ACommand == QLatin1String("actFilePageSetup")) {
        printSystem->PageSetup();
        return true;
    }
    // The remaining command, actFilePrintPreview, is the false case.
    const bool print = ACommand == QLatin1String("actFilePrint");
    TReportContext context;
    if (!BuildReportContext(APage, CurrInfoTypeID(APage),
                            print ? TReportContextMode::rcmPrint : TReportContextMode::rcmPrintPreview, context))
        return true;
    // An empty file name means there is no report to print. The command still counts as handled,
    // as it does when the user cancels the choice above, so true is returned.
    const QString file = TReportBuilderForm::Execute(printSystem, context.InfoTypeID, context.Title, context.FolderID,
                                                     context.DataSet, context.GridViewSetting,
                                                     context.SelectedRecordIDs, form);
    if (file.isEmpty())
        return true;
    if (print)
        printSystem->Print(file);
    else
        printSystem->PrintPreview(file);
    return true;
}

// Synchronisation changes records anywhere in the file: the page, the navigators and the reminders follow.
void Synchronize(TWorkPageBaseForm* APage)
{
    if (APage)
        APage->SafeSaveData();
    TMainForm* form = MainForm();
    // The main window can refuse, and then nothing is synchronised. Without a main window the
    // question is skipped.
    if (form && !form->CanCloseCurrentFile())
        return;
    if (!TSynchronizeForm::Execute(form))
        return;
    if (APage)
        APage->RefreshView();
    if (form && form->NavigatorFactory())
        form->NavigatorFactory()->RefreshAllNavigators();
    RefreshReminders();
}

void CheckForUpdates()
{
    // A prompt that is already there is brought to the front instead of starting another check.
    if (THasNewSoftVersionPromptForm* prompt = THasNewSoftVersionPromptForm::Current()) {
        prompt->show();
        prompt->raise();
        prompt->activateWindow();
        return;
    }
    TCheckForSoftUpdates::ExecuteCheck(TLocal::Sole().LatestVerInfoFileURL());
}

// True means the command was recognised, not that it succeeded: a cancelled dialog gives true as
// well. PrintReport's own answer is passed on, because it can decline.
bool RunExchangeCommand(TWorkPageBaseForm* APage, const QString& ACommand)
{
    if (ACommand == QLatin1String("actToolsImport"))
        ImportRecords(APage);
    else if (ACommand == QLatin1String("actToolsExport"))
        ExportRecords(APage);
    else if (ACommand == QLatin1String("actFilePageSetup") || ACommand == QLatin1String("actFilePrint") ||
             ACommand == QLatin1String("actFilePrintPreview"))
        return PrintReport(APage, ACommand);
    else if (ACommand == QLatin1String("actFileSynchronize") || ACommand == QLatin1String("actFileSyncIOS") ||
             ACommand == QLatin1String("actFileSyncAndroid"))
        Synchronize(APage);
    else if (ACommand == QLatin1String("actHelpCheckForSoftUpdates"))
        CheckForUpdates();
    else
        return false;
    return true;
}

}  // namespace

bool BuildReportContext(TWorkPageBaseForm* APage, int AInfoTypeID, TReportContextMode AMode, TReportContext& AContext)
{
    // These three fields are reset here. The others are written just where the page has something
    // to give, so the caller has to pass a fresh context, as ExportRecords and PrintReport do.
    AContext.InfoTypeID = AInfoTypeID;
    AContext.Title.clear();
    AContext.FolderID = TqxUtils::InvalidID;
    if (auto* list = dynamic_cast<TInfoViewBaseForm*>(APage)) {
        AContext.FolderID = SelectedFolderID(*list);
        if (TInfoViewDataSet* dataSet = list->InfoViewDataSet())
            AContext.DataSet = dataSet->DataSetSource();
        if (list->ViewSetting()) {
            // Brings the setting up to date before its address is handed out. The pointer leads
            // into the list's own view setting, so the context must not outlive that.
            list->UpdateGridViewSetting();
            AContext.GridViewSetting = &list->ViewSetting()->GridViewSettingObj();
        }
        AContext.SelectedRecordIDs = list->GetSelectedRecordIDs();
    } else if (auto* calendar = dynamic_cast<TCalendarForm*>(APage)) {
        if (calendar->TaskPadIsFocused()) {
            TCalendarTaskPaneFrame* pad = calendar->CalendarTaskPaneFrame();
            // The type passed in is replaced, since the pad lists tasks whatever the main window
            // calls current.
            AContext.InfoTypeID = TaskTypeID();
            AContext.Title = QStringLiteral("TaskPad");
            if (TTaskViewDataSet* dataSet = pad->TaskViewDataSet())
                AContext.DataSet = dataSet->DataSetSource();
            AContext.SelectedRecordIDs = pad->GetSelectedRecordIDs();
        } else {
            TDateTime from = 0;
            TDateTime to = 0;
            calendar->GetCalendarViewDateRange(from, to);
            AContext.InfoTypeID = EventTypeID();
            AContext.Title = QStringLiteral("Calendar: %1").arg(RangeText(from, to));
            // The scheduler's days get a data set of their own. The context owns it, and DataSet
            // refers to its source, so the two belong together.
            AContext.OwnedDataSet = TDateRangeEventViewDataSet::Create(from, to, QString(), QStringLiteral("*"),
                                                                       QString(), true);
            AContext.DataSet = AContext.OwnedDataSet->DataSetSource();
        }
    } else if (auto* today = dynamic_cast<TTodayForm*>(APage)) {
        TTodayEventViewFrame* events = today->EventViewFrame();
        const TDateTime from = events->Today();
        const auto* range = dynamic_cast<TDateRangeEventViewDataSet*>(events->InfoViewDataSet());
        // The last day is known only if the frame shows a date range data set; otherwise the title
        // names the first day alone.
        const QString days = RangeText(from, range ? range->ToDate() : from);
        // AMode does nothing here except choose the reason given to the dialog.
        switch (TSelectEventOrTaskTypeForm::Execute(ReasonOf(AMode), Application::MainForm())) {
        case eottEvent:
            AContext.InfoTypeID = EventTypeID();
            AContext.Title = QStringLiteral("Events: %1").arg(days);
            if (events->InfoViewDataSet())
                AContext.DataSet = events->InfoViewDataSet()->DataSetSource();
            break;
        case eottTask:
            AContext.InfoTypeID = TaskTypeID();
            AContext.Title = QStringLiteral("Tasks: %1").arg(days);
            if (TInfoViewDataSet* tasks = today->TaskViewFrame()->InfoViewDataSet())
                AContext.DataSet = tasks->DataSetSource();
            break;
        case eottNone:
            // The context is half filled at this point, and callers drop it on false.
            return false;
        }
    }
    // A page of another kind, or none, also ends here: the context then holds the record type and
    // no data set.
    return true;
}

void InstallExchangeCommandHooks()
{
    TPageCommandHandler handler;
    handler.Layer = Layer;
    // FillCommandContext is left unset, as this handler adds nothing to the command context.
    handler.RunPageCommand = RunExchangeCommand;
    ShellHooks().AddPageCommandHandler(std::move(handler));
}

void UninstallExchangeCommandHooks() { ShellHooks().RemovePageCommandHandler(Layer); }
