/*
 * Builds data sets of the events and tasks that fall in a range of days. A recurring event is one
 * stored row, so DataSetRowChanged moves that row to its first occurrence in the range and
 * collects the later ones in a side buffer, which AppendBuffer then adds as rows of their own.
 * AfterLoaded and InsertEvent both run this cycle: flag on, new buffer, base class work, append,
 * flag off. FOverrideRows remembers the scheduled time of rows that show a special item. Tasks
 * need no such expansion and use a query with a matching filter.
 */
#include "DateRangeViewDataSets.h"

#include "Event.h"
#include "EventItem.h"
#include "EventTaskUtils.h"
#include "KdDataGatewayBase.h"
#include "KdUtils.h"
#include "Task.h"
#include "qxDB.h"
#include "qxDBDataSetUtils.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxDomainDataSet.h"
#include "qxFormat.h"

#include <QScopeGuard>

namespace {

// Midnight after the given day, whatever its time: 5 March 14:30 gives 6 March 00:00.
TDateTime DayAfter(TDateTime ADate) { return TEventTaskUtils::IncSeconds(TDateUtils::DateOf(ADate), 86400); }

}  // namespace

// ---- events ----

std::unique_ptr<TDateRangeEventViewDataSet> TDateRangeEventViewDataSet::Create(TDateTime AFromDate, TDateTime AToDate,
                                                                               const QString& AWhereClause,
                                                                               const QString& AColumns,
                                                                               const QString& AOrderByColumns,
                                                                               bool AReadOnly)
{
    TInfoViewDataSetParams params;
    params.InfoClass = AsInfoClass(TEvent::ClassType());
    params.Sort = QStringLiteral("C_StartTime");
    params.ReadOnly = AReadOnly;
    // An empty column list means all columns.
    params.Source = TEventGateway::FindOccursInRange(AFromDate, AToDate, AWhereClause, AOrderByColumns,
                                                     AColumns.isEmpty() ? QStringLiteral("*") : AColumns, dstOffline);
    auto view = std::make_unique<TDateRangeEventViewDataSet>(std::move(params), AFromDate, AToDate);
    FinishCreate(*view);
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // The first part takes rows that start in the range, the second those that began earlier and
    // reach into it. For 3 to 5 March the limits are 3 March 00:00 and 6 March 00:00: an event
    // from 2 March 23:00 to 3 March 01:00 passes, one ending exactly at 3 March 00:00 does not.
    const QString condition = Format(
        QStringLiteral("(C_StartTime >= %0:s AND C_StartTime < %1:s) OR (C_StartTime < %0:s AND C_EndTime > %0:s)"),
        {conn.DateTimeToFilterSQL(view->FFromDate), conn.DateTimeToFilterSQL(view->RangeEnd())});
    view->SetBaseFilter(TKdUtils::ApplyHideOtherUsersPrivateDataFilter(condition));
    return view;
}

// Both dates lose their time of day. FToDate remains the last day included; RangeEnd turns it into
// the exclusive limit.
TDateRangeEventViewDataSet::TDateRangeEventViewDataSet(TInfoViewDataSetParams AParams, TDateTime AFromDate,
                                                       TDateTime AToDate)
    : TEventViewDataSet(std::move(AParams)),
      FFromDate(TDateUtils::DateOf(AFromDate)),
      FToDate(TDateUtils::DateOf(AToDate))
{
}

TDateRangeEventViewDataSet::~TDateRangeEventViewDataSet() = default;

TDateTime TDateRangeEventViewDataSet::RangeEnd() const { return DayAfter(FToDate); }

// RangeEnd is a midnight, so comparing only the date is enough. With 5 March as last day, 5 March
// 23:59 passes and 6 March 00:00 does not.
bool TDateRangeEventViewDataSet::BeforeRangeEnd(TDateTime AValue) const
{
    return TDateUtils::CompareDateTime(TDateUtils::DateOf(AValue), RangeEnd()) < 0;
}

// Checks only the type and the deleted flag; the range itself is left to the base filter.
bool TDateRangeEventViewDataSet::ObjectBelongsToView(TDomainObject& AObject)
{
    const auto* info = dynamic_cast<TInfoObject*>(&AObject);
    return info && !info->DeletedFlag();
}

// The condition 1<>1 matches no record, so the buffer starts empty but has the columns of V_Event.
void TDateRangeEventViewDataSet::NewBuffer()
{
    FToBeAddedOccurrences = std::make_unique<TDomainDataSet>(
        TKdDataGateway::FindByWhere(QStringLiteral("V_Event"), QStringLiteral("1<>1"), dstOffline), TEvent::ClassType(),
        false);
}

// Copies the data set's current row into the buffer and lets AChange set what differs, so the data
// set must stand on the source event. Rows go to the buffer first because appending to the data
// set here would move it off that row.
void TDateRangeEventViewDataSet::BufferRow(const std::function<void(TEvent& ARow)>& AChange)
{
    TqxDataSet& buffer = FToBeAddedOccurrences->DataSet();
    buffer.Append();
    TDataSetUtils::CopyDataSetValues(DataSet(), buffer);
    {
        const TFieldOnChangeDisabled quiet(FToBeAddedOccurrences->DomainObject());
        AChange(FToBeAddedOccurrences->DomainObjectAs<TEvent>());
    }
    buffer.Post();
}

// Buffers the occurrences after AFirst, which the current row itself stands for. A daily event
// from 09:00 to 09:30 in a range of 3 to 5 March has AFirst on 3 March; 4 and 5 March are buffered
// with 1800 seconds each, and 6 March ends the loop.
void TDateRangeEventViewDataSet::CollectFurtherOccurrences(TEvent& AEvent, TDateTime AFirst)
{
    const qint64 seconds = RowDurationMinutes(AEvent) * 60;
    TDateTime previous = AFirst;
    const TEventTaskBase::TSeriesSnapshot series(AEvent);
    // The loop ends when the series has no further date, when the date leaves the range, or when
    // it fails to move forward, which would otherwise repeat forever.
    for (TDateTime next = AEvent.GetNextDueDateTime(AFirst);
         !TDateUtils::InvalidDateTime(next) && BeforeRangeEnd(next) && TDateUtils::CompareDateTime(next, previous) > 0;
         previous = next, next = AEvent.GetNextDueDateTime(next)) {
        // An occurrence with a special item is left to the loop below, which takes the values from
        // the item.
        if (AEvent.HasSpecialItem() && AEvent.ContainsSpecialItem(next))
            continue;
        BufferRow([next, seconds](TEvent& ARow) {
            ARow.SetStartTime(next);
            ARow.SetEndTime(TEventTaskUtils::IncSeconds(next, seconds));
        });
    }
    if (!AEvent.HasSpecialItem())
        return;
    const TSpecialEventItems& items = AEvent.SpecialItems();
    for (int i = 0; i < items.Count(); ++i) {
        const TEventItem* item = items.GetItem(i);
        // The scheduled time, not the item's own start, decides whether the item belongs to the
        // range.
        const TDateTime scheduled = item->ScheduledTime();
        // An item marked deleted is not what the list answers for its time.
        if (items.GetSpecialItem(scheduled) != item || TDateUtils::SameDateTime(scheduled, AFirst) ||
            TDateUtils::CompareDateTime(scheduled, FFromDate) < 0 || !BeforeRangeEnd(scheduled))
            continue;
        BufferRow([item](TEvent& ARow) { TEventTaskUtils::CopyEvent(*item, ARow); });
        NoteOverrideRow(AEvent.Key(), item->StartTime(), scheduled);
    }
}

void TDateRangeEventViewDataSet::DataSetRowChanged()
{
    // The range's own placing of a row, in place of the list's: from the first day of the range, and the further
    // occurrences in the range collected while they are asked for.
    if (DataSet().State() != dsBrowse)
        return;
    // Reached only in browse state, so a row being edited or appended keeps its times.
    TEvent& event = CurrEvent();
    if (event.RecurrencePattern() == rpOnce)
        return;
    // The search starts at midnight of the first day, so an occurrence at any time on that day is
    // found.
    TDateTime first = event.GetThisOrNextDueDateTime(FFromDate);
    if (!TDateUtils::InvalidDateTime(first) && BeforeRangeEnd(first) && FRequireProcessOccurrences &&
        FToBeAddedOccurrences)
        CollectFurtherOccurrences(event, first);
    // A series that ended before the range is placed at its last occurrence. The base filter then
    // still shows it if that occurrence runs past midnight into the first day.
    if (TDateUtils::InvalidDateTime(first))
        first = event.GetLastDueDateTime();
    if (TDateUtils::InvalidDateTime(first))
        return;
    // Noted here because the row of a special item may start at another time than the series
    // schedules.
    if (const TEventItem* item = event.HasSpecialItem() ? event.GetSpecialItem(first) : nullptr)
        NoteOverrideRow(event.Key(), item->StartTime(), first);
    MoveRowToOccurrence(first);
}

void TDateRangeEventViewDataSet::NoteOverrideRow(int AKey, TDateTime ARowStart, TDateTime AScheduled)
{
    FOverrideRows[AKey].push_back({ARowStart, AScheduled});
}

// Turns a row's shown start back into the time the series gave it. If the 09:00 occurrence was
// moved to 14:00, asking with 14:00 returns 09:00; a row without a note returns its own start. One
// key can have several rows, so the start is needed to tell them apart.
TDateTime TDateRangeEventViewDataSet::ScheduledTimeOf(int AKey, TDateTime ARowStart) const
{
    const auto rows = FOverrideRows.constFind(AKey);
    if (rows != FOverrideRows.cend())
        for (const TOverrideRow& row : *rows)
            if (TDateUtils::SameDateTime(row.Start, ARowStart))
                return row.Scheduled;
    return ARowStart;
}

TDateTime TDateRangeEventViewDataSet::CurrScheduledTime() const
{
    const TqxDataSet& ds = DataSet();
    return ScheduledTimeOf(ds.FieldByName(QStringLiteral("C_ID")).AsInteger(),
                           ds.FieldByName(QStringLiteral("C_StartTime")).AsDateTime());
}

void TDateRangeEventViewDataSet::AppendBuffer()
{
    if (!FToBeAddedOccurrences || FToBeAddedOccurrences->DataSet().RecordCount() <= 0)
        return;
    TqxDataSet& ds = DataSet();
    const TDataSetControlsDisabled controls(ds);
    const TBookmark position = ds.GetBookmark();
    // Events stay off while rows are appended: these already have their own times and must not be
    // placed again as a first occurrence.
    EnableDataSetEvents(false);
    // Runs before the controls are enabled again, so they come back with the old position restored
    // and the events on.
    const auto restore = qScopeGuard([&] {
        if (ds.BookmarkValid(position))
            ds.GotoBookmark(position);
        EnableDataSetEvents(true);
    });
    const TFieldOnChangeDisabled quiet(DomainObject());
    TqxDataSet& buffer = FToBeAddedOccurrences->DataSet();
    for (buffer.First(); !buffer.Eof(); buffer.Next()) {
        ds.Append();
        TDataSetUtils::CopyDataSetValues(buffer, ds);
        ds.Post();
    }
}

void TDateRangeEventViewDataSet::AfterLoaded()
{
    // Notes from an earlier load would give wrong scheduled times for the new rows, so they go
    // before any row is placed.
    FOverrideRows.clear();
    FRequireProcessOccurrences = true;
    // Also runs when loading throws, so later row changes do not go on collecting occurrences.
    const auto clear = qScopeGuard([this] {
        FRequireProcessOccurrences = false;
        FToBeAddedOccurrences.reset();
    });
    NewBuffer();
    TEventViewDataSet::AfterLoaded();
    AppendBuffer();
}

// Adds one event with all its occurrences in the range. A one-off event is passed on unchanged; a
// recurring one without an occurrence in the range adds nothing.
void TDateRangeEventViewDataSet::InsertEvent(TDomainObject& AObject)
{
    auto& event = static_cast<TEvent&>(AObject);
    TDomainObjectPtr moved;
    TDomainObject* inserted = &AObject;
    if (event.RecurrencePattern() != rpOnce) {
        const TDateTime first = event.GetThisOrNextDueDateTime(FFromDate);
        if (TDateUtils::InvalidDateTime(first) || !BeforeRangeEnd(first))
            return;
        const qint64 seconds = RowDurationMinutes(event) * 60;
        // The times are changed on a clone, so the caller's object keeps its own. The clone is
        // held until the end of the method, as DomainInserted gets only a plain pointer.
        moved = event.Clone(false);
        auto& copy = static_cast<TEvent&>(*moved);
        const TFieldOnChangeDisabled quiet(copy);
        copy.SetStartTime(first);
        copy.SetEndTime(TEventTaskUtils::IncSeconds(first, seconds));
        inserted = moved.get();
    }
    FRequireProcessOccurrences = true;
    const auto clear = qScopeGuard([this] {
        FRequireProcessOccurrences = false;
        FToBeAddedOccurrences.reset();
    });
    NewBuffer();
    TEventViewDataSet::DomainInserted(inserted);
    AppendBuffer();
}

// Deletes the rows of one event, however many occurrences it has, and can insert it again from
// AObject.
void TDateRangeEventViewDataSet::RemoveRowsOf(int AKey, bool AInsertAfterwards, TDomainObject* AObject)
{
    TqxDataSet& ds = DataSet();
    // Asked before anything is deleted: if the current row belongs to this key, the bookmark would
    // point to a deleted row and is not used.
    const bool onIt = IsCurrRecordKey(AKey);
    const TDataSetControlsDisabled controls(ds);
    const TBookmark bookmark = ds.GetBookmark();
    const bool filtered = ds.Filtered();
    const auto restore = qScopeGuard([&] {
        ds.SetFiltered(filtered);
        if (!onIt && ds.BookmarkValid(bookmark))
            ds.GotoBookmark(bookmark);
    });
    // With the filter on, rows of the key that it hides would not be found and would stay behind.
    ds.SetFiltered(false);
    // Each row of the key once: a row that would not go ends the walk instead of looping on it.
    for (int rows = ds.RecordCount(); rows > 0 && LocateKey(AKey); --rows)
        DeleteCurrRow();
    // Must precede InsertEvent, which notes the new rows under the same key.
    FOverrideRows.remove(AKey);
    if (AInsertAfterwards && AObject)
        InsertEvent(*AObject);
}

// Null and objects of another class take the base class's path; only events are spread over the
// range.
void TDateRangeEventViewDataSet::DomainInserted(TDomainObject* AObject)
{
    if (!AObject || AObject->DomainClassType() != DomainClass()) {
        TEventViewDataSet::DomainInserted(AObject);
        return;
    }
    InsertEvent(*AObject);
}

// A change can alter the number of occurrences, for instance from weekly to daily, so the rows are
// rebuilt instead of updated in place.
void TDateRangeEventViewDataSet::DomainUpdated(TDomainObject* AObject)
{
    if (!AObject || AObject->DomainClassType() != DomainClass()) {
        TEventViewDataSet::DomainUpdated(AObject);
        return;
    }
    RemoveRowsOf(AObject->Key(), true, AObject);
}

void TDateRangeEventViewDataSet::DomainDeleted(TDomainObject* AObject)
{
    if (!AObject || AObject->DomainClassType() != DomainClass()) {
        TEventViewDataSet::DomainDeleted(AObject);
        return;
    }
    RemoveRowsOf(AObject->Key(), false, nullptr);
}

// ---- tasks ----

std::unique_ptr<TDateRangeTaskViewDataSet> TDateRangeTaskViewDataSet::Create(TDateTime AFromDate, TDateTime AToDate,
                                                                             bool AIncludeNoEndTimeTask,
                                                                             bool AHideCompletedTask)
{
    TInfoViewDataSetParams params;
    params.InfoClass = AsInfoClass(TTask::ClassType());
    params.Sort = QStringLiteral("C_EndTime");
    params.Source = TTaskGateway::FindEndTimeOrCompletionTimeInRange(AFromDate, AToDate, AIncludeNoEndTimeTask,
                                                                     AHideCompletedTask, dstOffline);
    auto view = std::make_unique<TDateRangeTaskViewDataSet>(std::move(params));
    FinishCreate(*view);
    // Built from the same four arguments as the query, so tasks added or changed later are held to
    // the same condition as those loaded.
    view->SetBaseFilter(
        TKdUtils::ApplyHideOtherUsersTasksFilter(TTaskGateway::GetConditionOfEndTimeOrCompletionTimeInRange(
            AFromDate, AToDate, AIncludeNoEndTimeTask, AHideCompletedTask)));
    return view;
}

// A deleted task is refused here; dates and completion are left to the base filter.
bool TDateRangeTaskViewDataSet::ObjectBelongsToView(TDomainObject& AObject)
{
    const auto* info = dynamic_cast<TInfoObject*>(&AObject);
    return info && !info->DeletedFlag();
}
