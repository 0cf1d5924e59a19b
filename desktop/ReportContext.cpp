/*
 * Collects what a report or export needs from the page on show. BuildReportContext tests the page
 * against three form classes in turn and fills the caller's context from the first match, with the
 * small helpers above it supplying record type ids, the date text of titles and the reason passed
 * to the choice dialog. The list page keeps the record type it was given, while the calendar and
 * today pages replace it with events or tasks.
 */
#include "ReportContext.h"

#include "CalendarForm.h"
#include "CalendarTaskPaneFrame.h"
#include "DateRangeViewDataSets.h"
#include "Event.h"
#include "InfoNavigator.h"
#include "InfoViewBaseForm.h"
#include "SelectEventOrTaskTypeForm.h"
#include "Task.h"
#include "TaskViewDataSet.h"
#include "TodayEventTaskViewBaseFrame.h"
#include "TodayForm.h"
#include "ViewSetting.h"
#include "qxDateTime.h"
#include "qxForms.h"

namespace {

int EventTypeID() { return AsInfoClass(TEvent::ClassType())->InfoTypeID(); }
int TaskTypeID() { return AsInfoClass(TTask::ClassType())->InfoTypeID(); }

// "%s" for one day, "%s to %s" for a range.
QString RangeText(TDateTime AFrom, TDateTime ATo)
{
    const QString from = DateToStr(AFrom);
    // The int casts drop the time of day, so 45000.25 and 45000.75 count as one day and give a
    // single date.
    return int(AFrom) == int(ATo) ? from : QStringLiteral("%1 to %2").arg(from, DateToStr(ATo));
}

TReasonForSelectEventOrTaskType ReasonOf(TReportContextMode AMode)
{
    switch (AMode) {
    case TReportContextMode::rcmPrint: return rfseottPrint;
    case TReportContextMode::rcmPrintPreview: return rfseottPrintPreview;
    case TReportContextMode::rcmExport: break;
    }
    return rfseottExport;
}

}  // namespace

bool BuildReportContext(TWorkPageBaseForm* APage, int AInfoTypeID, TReportContextMode AMode, TReportContext& AContext,
                        IInfoNavigator* ANavigator)
{
    // Only these three fields are reset. The others keep what the caller's context held unless a
    // branch sets them, so pass a fresh one.
    AContext.InfoTypeID = AInfoTypeID;
    AContext.Title.clear();
    AContext.FolderID = TqxUtils::InvalidID;
    if (auto* list = dynamic_cast<TInfoViewBaseForm*>(APage)) {
        AContext.FolderID = ANavigator ? ANavigator->GetSelectedFolderID() : list->FolderID();
        if (TInfoViewDataSet* dataSet = list->InfoViewDataSet())
            AContext.DataSet = dataSet->DataSetSource();
        if (list->ViewSetting()) {
            list->UpdateGridViewSetting();
            // A borrowed address inside the page's view setting, not a copy: it is good only as
            // long as that setting exists.
            AContext.GridViewSetting = &list->ViewSetting()->GridViewSettingObj();
        }
        AContext.SelectedRecordIDs = list->GetSelectedRecordIDs();
    } else if (auto* calendar = dynamic_cast<TCalendarForm*>(APage)) {
        if (calendar->TaskPadIsFocused()) {
            TCalendarTaskPaneFrame* pad = calendar->CalendarTaskPaneFrame();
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
            // The context must own this data set, made just for the report, or it would be gone on
            // return.
            AContext.OwnedDataSet =
                TDateRangeEventViewDataSet::Create(from, to, QString(), QStringLiteral("*"), QString(), true);
            AContext.DataSet = AContext.OwnedDataSet->DataSetSource();
        }
    } else if (auto* today = dynamic_cast<TTodayForm*>(APage)) {
        TTodayEventViewFrame* events = today->EventViewFrame();
        const TDateTime from = events->Today();
        const auto* range = dynamic_cast<TDateRangeEventViewDataSet*>(events->InfoViewDataSet());
        // Without a date range data set the end falls back to the start, and the title names one
        // day.
        const QString days = RangeText(from, range ? range->ToDate() : from);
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
        case eottNone: return false;
        }
    }
    // True does not promise data: a null page, one of another class or a missing data set also
    // ends here, so check DataSet before use.
    return true;
}
