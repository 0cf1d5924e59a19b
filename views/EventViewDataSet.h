#pragma once
// TEventViewDataSet: the live data set of event lists: one row per event, a recurring event's row standing for its
// shown occurrence (at or after the reference date, else its last one) with the values of that occurrence's
// override. Moving a row to its occurrence changes only the rows shown, never the stored event. Owned by its
// page; a descendant may give another reference date (CurrentDate).

#include "InfoViewDataSet.h"
#include "qxDateTime.h"
#include "qxDomainBase.h"

#include <QHash>

class TEvent;
class TEventItem;

class TEventViewDataSet : public TInfoViewDataSet {
public:
    explicit TEventViewDataSet(TInfoViewDataSetParams AParams);
    ~TEventViewDataSet() override;

    // The event of the current row.
    TEvent& CurrEvent() const;
    // The override of the current row's shown occurrence; null for a single event or an occurrence without one.
    TEventItem* CurrEventItem() const;
    // The reference date of the shown occurrences, midnight; taken from CurrentDate at every refresh.
    TDateTime CurrentTime() const { return FCurrentTime; }
    // The occurrence a recurring event's row shows from AFrom on: the first at or after it, else the series' last;
    // the null date when the series has none.
    static TDateTime ShownOccurrence(const TEvent& AEvent, TDateTime AFrom);
    // The scheduled time of the occurrence the current row shows, as computed for the row; for a recurring row
    // not laid out yet, ShownOccurrence of AStored (the stored series) from CurrentTime. The null date for a single
    // event.
    TDateTime CurrShownOccurrence(const TEvent& AStored) const;
    // Moves every row to its shown occurrence again (the day changed).
    void RefreshOccurrences();

protected:
    // Today's date.
    virtual TDateTime CurrentDate() const;
    void AfterLoaded() override;
    void DataSetRowChanged() override;
    void DoBeforePost(TqxDataSet& ADataSet) override;
    void DoAfterPost(TqxDataSet& ADataSet) override;

    // Rewrites the current row (the cursor on it, not being edited) as the occurrence at AOccurrence: the
    // override's values when the event has one there, else the row's start moved there with its duration kept.
    void MoveRowToOccurrence(TDateTime AOccurrence);
    // Whole minutes from the row's start to its end, 0 when the end lies before the start.
    static qint64 RowDurationMinutes(const TEvent& AEvent);
    // Each row once, the cursor on it; the controls, the data set's handlers, its filters and its sort out of the
    // way, and all of them back afterwards, also when AStep raises.
    void ForEachRow(const std::function<void()>& AStep);

private:
    // A row moved to an occurrence no longer holds the series' values, from which its occurrences are computed:
    // the stored values of each recurring event's row and the scheduled time its row shows, by key.
    void PutBackStoredValues();

    TDateTime FCurrentTime;
    QHash<int, QVariantList> FStoredValues;
    QHash<int, TDateTime> FShownOccurrences;
    // The stored series or its occurrence's override with a recurring row's edit, checked before the row's post
    // and saved after it; empty between posts.
    TDomainPtr<TEvent> FToBeSavedEvent;
};
