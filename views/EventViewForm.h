#pragma once
// TEventViewForm: the event list page: the events of a folder, all events, deleted events or find results as a
// table or cards, one row per event; a recurring event's row stands for its shown occurrence (TEventViewDataSet).
// Beside the list page's behaviour it shows the computed time, end and days-left texts and the label colours
// (TEventViewEventHandler), asks before opening or deleting a recurring event whether the command concerns that
// occurrence or the series (TEventViewController), moves the rows and re-applies the date filters when the day
// changes, and gives the commands on one record the stored series rather than the moved row. TEventAllFieldsFrame
// is the events' details pane. RegisterEventViewForm registers the page, its data set, controller, row handler,
// details frame and filter frame for TEvent.

#include "InfoAllFieldsFrame.h"
#include "InfoViewBaseForm.h"

#include <functional>
#include <memory>

class TEvent;
class TEventViewEventHandler;

// At RegisterViews; the data set class is unregistered again at FinalizeViews.
void RegisterEventViewForm();
void FinalizeEventViewForm();

class TEventViewForm : public TInfoViewBaseForm {
    Q_OBJECT
public:
    explicit TEventViewForm(QWidget* AOwner);
    ~TEventViewForm() override;

    // Edit Series and Edit This Occurence of the main window: the list already asks on opening a recurring event
    // whether the series or the occurrence is meant, so these commands never show here and do nothing.
    bool HasSelectedRecurringEvent() const { return false; }
    bool CanEditSeries() const { return false; }
    void EditSeries() {}
    void EditThisOccurence() {}

    // The reference date of the shown occurrences while the page has rows, else now.
    TDateTime CurrentTime() const;
    TEventViewEventHandler& EventViewEventHandler() const { return *FEventViewEventHandler; }

    void GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs) override;
    void GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields) override;
    // The rows move to the new day's occurrences and the date filters follow the new day.
    bool NeedRefreshViewWhenDateChanges() override { return true; }
    void RefreshViewWhenDateChanges() override;

protected:
    void DesignColumns() override;
    void InitInfoDetailsFrame() override;
    void GetFindFieldGroups(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields) override;
    // The stored event of the focused row, not the row moved to its occurrence.
    TInfoObject& GetActualFocusedInfoObject() override;

private:
    std::unique_ptr<TEventViewEventHandler> FEventViewEventHandler;
    TDomainPtr<TEvent> FActualFocusedEvent;
};

class TEventAllFieldsFrame : public TInfoAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TEventAllFieldsFrame(QWidget* AOwner);
    TDomainClass GetInfoClass() const override;
    // The end date, end time and contacts rows never show.
    bool IsFieldRowVisible(int ARow, TqxField* AField) override;
    // Only importance, subject and location are edited here.
    void SetReadOnly(bool AReadOnly) override;

    // The current time of the days left; unset: now.
    std::function<TDateTime()> OnGetCurrentTime;

protected:
    // The date, the time range, the end and the days left as the list computes them.
    QString FieldRowText(int ARow, const TqxField& AField) const override;

private:
    void LockComputedRows();
};
