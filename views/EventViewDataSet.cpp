/*
 * Lays recurring events out as single occurrences and turns an edit of such a row back into a
 * change of the stored series. After a load or a change of day, a walk over the rows puts back the
 * values kept under each key, computes the occurrence from them and moves the row there. Both
 * hashes are keyed by event: one keeps the series' own values, the other the scheduled time now
 * shown. A post has two halves: the changed series is prepared and checked before it, and saved
 * after it.
 */
#include "EventViewDataSet.h"

#include "Event.h"
#include "EventItem.h"
#include "EventTaskUtils.h"
#include "qxDBDataSetUtils.h"
#include "qxDataChecker.h"
#include "qxDataMapperBase.h"
#include "qxException.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"

#include <QScopeGuard>

// Date is read directly because a descendant's CurrentDate cannot be reached from this
// constructor; RefreshOccurrences asks it later.
TEventViewDataSet::TEventViewDataSet(TInfoViewDataSetParams AParams)
    : TInfoViewDataSet(std::move(AParams)), FCurrentTime(TDateUtils::DateOf(Date()))
{
}

TEventViewDataSet::~TEventViewDataSet() = default;

TEvent& TEventViewDataSet::CurrEvent() const { return DomainObjectAs<TEvent>(); }

TEventItem* TEventViewDataSet::CurrEventItem() const
{
    const TEvent& event = CurrEvent();
    if (event.RecurrencePattern() == rpOnce || !event.HasSpecialItem())
        return nullptr;
    const TDateTime shown = FShownOccurrences.value(event.Key(), TDateUtils::NullDateTime);
    return TDateUtils::InvalidDateTime(shown) ? nullptr : event.GetSpecialItem(shown);
}

TDateTime TEventViewDataSet::ShownOccurrence(const TEvent& AEvent, TDateTime AFrom)
{
    const TDateTime next = AEvent.GetThisOrNextDueDateTime(AFrom);
    return TDateUtils::InvalidDateTime(next) ? AEvent.GetLastDueDateTime() : next;
}

// The recorded time wins over a new computation: it is what the row displays, and a series changed
// since then could give another occurrence.
TDateTime TEventViewDataSet::CurrShownOccurrence(const TEvent& AStored) const
{
    if (AStored.RecurrencePattern() == rpOnce)
        return TDateUtils::NullDateTime;
    const TDateTime shown = FShownOccurrences.value(AStored.Key(), TDateUtils::NullDateTime);
    return TDateUtils::InvalidDateTime(shown) ? ShownOccurrence(AStored, FCurrentTime) : shown;
}

TDateTime TEventViewDataSet::CurrentDate() const { return TDateUtils::DateOf(Date()); }

// Both times pass through WholeSeconds before they are subtracted, because a count of whole
// minutes drops one for the smallest missing fraction: 59.99 minutes count as 59.
qint64 TEventViewDataSet::RowDurationMinutes(const TEvent& AEvent)
{
    const TDateTime start = TEventTaskUtils::WholeSeconds(AEvent.StartTime());
    const TDateTime end = TEventTaskUtils::WholeSeconds(AEvent.EndTime());
    return std::max<qint64>(TDateUtils::MinutesBetween(end, start), 0);
}

void TEventViewDataSet::MoveRowToOccurrence(TDateTime AOccurrence)
{
    TEvent& event = CurrEvent();
    FShownOccurrences.insert(event.Key(), TEventTaskUtils::WholeSeconds(AOccurrence));
    TqxDataSet& ds = DataSet();
    // Moving the row is no edit by the user, so the fields' change handlers stay silent.
    const TFieldOnChangeDisabled quiet(event);
    const bool editing = ds.State() == dsEdit || ds.State() == dsInsert;
    if (!editing)
        ds.Edit();
    const TEventItem* item = event.HasSpecialItem() ? event.GetSpecialItem(AOccurrence) : nullptr;
    if (item) {
        TEventTaskUtils::CopyEvent(*item, event);
    } else {
        // The duration must be read before the start moves. A row from 09:00 to 10:30 gives 90
        // minutes, so its end is set 5400 seconds after the new start.
        const qint64 duration = RowDurationMinutes(event);
        event.SetStartTime(AOccurrence);
        event.SetEndTime(TEventTaskUtils::IncSeconds(AOccurrence, duration * 60));
    }
    if (!editing)
        ds.Post();
}

void TEventViewDataSet::DataSetRowChanged()
{
    TInfoViewDataSet::DataSetRowChanged();
    // Rows are moved only from their stored values: a row the user is editing keeps what the user typed.
    if (DataSet().State() != dsBrowse)
        return;
    const TEvent& event = CurrEvent();
    if (event.RecurrencePattern() == rpOnce)
        return;
    // The row holds the stored event here (loaded, or refreshed from a broadcast).
    QVariantList values;
    const TqxDataSet& ds = DataSet();
    values.reserve(ds.FieldCount());
    for (const auto& field : ds.Fields())
        values << field->Value();
    // The snapshot has to be taken before the move below, which overwrites start and end. Values
    // lie in field order, and PutBackStoredValues writes them back by index.
    FStoredValues.insert(event.Key(), values);
    const TDateTime shown = ShownOccurrence(event, FCurrentTime);
    if (!TDateUtils::InvalidDateTime(shown))
        MoveRowToOccurrence(shown);
}

// Does nothing for a row without a snapshot, such as a single event's, for a row being edited, or
// when the number of fields no longer matches the snapshot.
void TEventViewDataSet::PutBackStoredValues()
{
    TqxDataSet& ds = DataSet();
    const auto stored = FStoredValues.constFind(CurrEvent().Key());
    if (stored == FStoredValues.cend() || ds.State() != dsBrowse || stored->size() != ds.FieldCount())
        return;
    const TFieldOnChangeDisabled quiet(CurrEvent());
    ds.Edit();
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (!ds.Fields()[i].ReadOnly())
            ds.Fields()[i].SetValue(stored->at(i));
    ds.Post();
}

void TEventViewDataSet::ForEachRow(const std::function<void()>& AStep)
{
    TqxDataSet& ds = DataSet();
    const TDataSetControlsDisabled controls(ds);
    EnableDataSetEvents(false);
    BackupState();
    // Locals are destroyed in reverse order, so this runs while the controls are still disabled,
    // and they see only the sorted and restored rows.
    const auto restore = qScopeGuard([this, &ds] {
        // The rows moved to other start times: the order follows them.
        if (!ds.SortFields().isEmpty())
            ds.SortBy(ds.SortFields());
        RestoreState();
        RowObjectMoved();
        EnableDataSetEvents(true);
    });
    // With a filter on, hidden rows would be missed, and a row could drop out of the walk once its
    // start had moved.
    SetBaseFilter(QString());
    SetFilter(QString());
    SetFiltered(false);
    // Bookmarks name rows whatever the order, which the walk changes by moving start times.
    std::vector<TBookmark> rows;
    rows.reserve(size_t(std::max(ds.RecordCount(), 0)));
    for (ds.First(); !ds.Eof(); ds.Next())
        rows.push_back(ds.GetBookmark());
    for (const TBookmark& row : rows) {
        ds.GotoBookmark(row);
        RowObjectMoved();
        AStep();
    }
}

// The order inside the step matters. A weekly series from 3 March shown on 10 March must return to
// 3 March first; otherwise DataSetRowChanged would keep the moved start as the series' own.
void TEventViewDataSet::RefreshOccurrences()
{
    FCurrentTime = TDateUtils::DateOf(CurrentDate());
    ForEachRow([this] {
        PutBackStoredValues();
        DataSetRowChanged();
    });
}

void TEventViewDataSet::AfterLoaded()
{
    TInfoViewDataSet::AfterLoaded();
    // Snapshots of an earlier load must go first, or PutBackStoredValues would write the old
    // values over the rows just loaded.
    FStoredValues.clear();
    FShownOccurrences.clear();
    RefreshOccurrences();
}

void TEventViewDataSet::DoBeforePost(TqxDataSet& ADataSet)
{
    // Drops what a post that failed after this step may have left, so that it cannot be saved with
    // the next one.
    FToBeSavedEvent.reset();
    TEvent& row = CurrEvent();
    if (ReadOnly() || row.IsNew() || row.RecurrencePattern() == rpOnce) {
        TInfoViewDataSet::DoBeforePost(ADataSet);
        return;
    }
    // The row stands for one occurrence: the edit goes into a fresh copy of the stored series.
    TDomainPtr<TEvent> fresh = TDomainObject::Create<TEvent>(row.Key());
    const TDateTime occurrence = CurrShownOccurrence(*fresh);
    const bool overridden =
        fresh->HasSpecialItem() && !TDateUtils::InvalidDateTime(occurrence) && fresh->ContainsSpecialItem(occurrence);
    if (overridden) {
        TEventItem& item = fresh->EditSpecialItem(occurrence);
        TEventTaskUtils::CopyEvent(row, item);
        if (!TqxDataChecker::Check([&item] { item.CheckForSave(); }, nullptr))
            throw EAbort();
    } else {
        // The row's start and end are those of its occurrence, and the copy below takes them
        // along. Put back afterwards, they keep a series from 3 March from starting on 17 March
        // just because that occurrence was edited.
        const TDateTime start = fresh->StartTime();
        const TDateTime end = fresh->EndTime();
        const qint64 duration = fresh->DurationMinutes();
        fresh->EnsureEditMode();
        TDataMapper::CopyDataHolder(*row.DataHolder(), *fresh->DataHolder(), false);
        fresh->SetStartTime(start);
        fresh->SetEndTime(end);
        fresh->SetDurationMinutes(duration);
        if (!TqxDataChecker::Check([&fresh] { fresh->CheckForSave(); }, nullptr))
            throw EAbort();
    }
    FToBeSavedEvent = std::move(fresh);
}

// The event is moved out of the member before it is saved, so a Save that raises leaves nothing
// behind for the next post.
void TEventViewDataSet::DoAfterPost(TqxDataSet& ADataSet)
{
    // The save's broadcast brings the stored series back into the row, moved to its occurrence again.
    if (TDomainPtr<TEvent> event = std::move(FToBeSavedEvent))
        event->Save();
    TInfoViewDataSet::DoAfterPost(ADataSet);
}
