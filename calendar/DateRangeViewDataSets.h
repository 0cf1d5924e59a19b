#pragma once
// The live data sets of a range of whole days, behind the Today page and its export.
// TDateRangeEventViewDataSet: one row per occurrence of every event that occurs in the range: a row starting in
// it, or started before it and still running at its start. Rows carry all columns of the event; a recurring
// event's rows share its key and carry the occurrence's times, an edited occurrence its override's values. A
// saved event's rows are all replaced. TDateRangeTaskViewDataSet: the tasks due, overdue and not completed,
// completed in the range, or running across its end. Both are owned by their maker; the range is fixed for the
// data set's life.

#include "EventViewDataSet.h"
#include "TaskViewDataSet.h"

#include <QHash>
#include <memory>
#include <vector>

class TDomainDataSet;

class TDateRangeEventViewDataSet : public TEventViewDataSet {
public:
    // AWhereClause is ANDed to the range query and must be built from column names and the connection's literals.
    static std::unique_ptr<TDateRangeEventViewDataSet> Create(TDateTime AFromDate, TDateTime AToDate,
                                                              const QString& AWhereClause, const QString& AColumns,
                                                              const QString& AOrderByColumns, bool AReadOnly);

    TDateRangeEventViewDataSet(TInfoViewDataSetParams AParams, TDateTime AFromDate, TDateTime AToDate);
    ~TDateRangeEventViewDataSet() override;

    TDateTime FromDate() const { return FFromDate; }
    TDateTime ToDate() const { return FToDate; }
    // The scheduled time of the occurrence a row of the key starting at ARowStart stands for, which opens that
    // occurrence in the editor: an override moved to another time keeps the time it replaces; any other row is
    // scheduled at its start.
    TDateTime ScheduledTimeOf(int AKey, TDateTime ARowStart) const;
    // The same for the current row.
    TDateTime CurrScheduledTime() const;

    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;

protected:
    TDateTime CurrentDate() const override { return FFromDate; }
    void AfterLoaded() override;
    void DataSetRowChanged() override;
    bool ObjectBelongsToView(TDomainObject& AObject) override;

private:
    // The midnight after the last day.
    TDateTime RangeEnd() const;
    bool BeforeRangeEnd(TDateTime AValue) const;
    // The buffer of further occurrences, made afresh before each collection and appended afterwards.
    void NewBuffer();
    void AppendBuffer();
    // The current row's event, copied into a new buffer row and changed there by AChange.
    void BufferRow(const std::function<void(TEvent& ARow)>& AChange);
    void CollectFurtherOccurrences(TEvent& AEvent, TDateTime AFirst);
    // Removes every row with the key; the filter, position and controls come back as they were.
    void RemoveRowsOf(int AKey, bool AInsertAfterwards, TDomainObject* AObject);
    void InsertEvent(TDomainObject& AObject);
    // A row of the key starting at ARowStart shows the override scheduled at AScheduled.
    void NoteOverrideRow(int AKey, TDateTime ARowStart, TDateTime AScheduled);

    struct TOverrideRow {
        TDateTime Start;
        TDateTime Scheduled;
    };

    TDateTime FFromDate;
    TDateTime FToDate;
    bool FRequireProcessOccurrences = false;
    std::unique_ptr<TDomainDataSet> FToBeAddedOccurrences;
    // The rows that show overrides, by key; the rows' own times may differ from the times they replace.
    QHash<int, std::vector<TOverrideRow>> FOverrideRows;
};

class TDateRangeTaskViewDataSet : public TTaskViewDataSet {
public:
    static std::unique_ptr<TDateRangeTaskViewDataSet> Create(TDateTime AFromDate, TDateTime AToDate,
                                                             bool AIncludeNoEndTimeTask, bool AHideCompletedTask);

    using TTaskViewDataSet::TTaskViewDataSet;

protected:
    bool ObjectBelongsToView(TDomainObject& AObject) override;
};
