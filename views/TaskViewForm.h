#pragma once
// TTaskViewForm: the task list page: the tasks of a folder, all tasks, deleted tasks or find results as a table,
// cards or a tree of tasks and sub-tasks (C_ParentID). Beside the list page's behaviour it sets the state or the
// completion percent of all selected tasks in one batch, runs the label and priority menus' changes over the
// selection with the list held still, and fills the state and "Assigned To" pick lists. TTaskAllFieldsFrame is
// the tasks' details pane. Both are registered for TTask (RegisterTaskViewForm).

#include "EventTaskTypes.h"
#include "InfoAllFieldsFrame.h"
#include "InfoViewBaseForm.h"

#include <functional>
#include <memory>

class TTask;
class TTaskTreeListEventHandler;
class TTaskViewEventHandler;

// The page, details frame and list data set of TTask (at RegisterViews; the data set is unregistered again at
// FinalizeViews).
void RegisterTaskViewForm();
void FinalizeTaskViewForm();

class TTaskViewForm : public TInfoViewBaseForm {
    Q_OBJECT
public:
    // Holds the reminders window still (true) or lets it go again (false) around a batch; installed by the
    // calendar layer, which owns that window. Empty: there is none to hold.
    static std::function<void(bool AHold)>& HoldRemindersWindow();
    // More selected tasks than this change behind the progress window.
    static constexpr int BusyFormCount = 20;

    explicit TTaskViewForm(QWidget* AOwner);
    ~TTaskViewForm() override;

    // The focused task's value when it is selected, else the first selected record's.
    TTaskState GetState();
    int GetCompletionPercent();
    // Gives every selected task the value; a single focused task is posted at once only when it is now completed.
    void SetState(TTaskState ATaskState);
    void SetCompletionPercent(int ACompletionPercent);
    // Runs a change of the selected records (the label and priority menus') with the list held still and the same
    // tasks selected afterwards.
    void DoBatchModifyRecords(const std::function<void()>& AProc);

    void SetViewType(TGridViewType AGridViewType) override;
    // Overdue marks depend on the date.
    bool NeedRefreshViewWhenDateChanges() override { return true; }
    void RefreshView() override;
    void AppLanguageChanged() override;
    // The list's fields and the reminder switch, date and time; the export also the recurrence.
    void GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs) override;
    void GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields) override;

protected:
    void DesignColumns() override;
    std::unique_ptr<TInfoViewDataSet> CreateInfoViewDataSet() override;
    void MarkSpecialColumns() override;
    QString GetPriorityCaption() const override;
    bool IsColumnExportable(const TqxGridColumn& AColumn) const override;
    int GetColumnExportWidth(const TqxGridColumn& AColumn) const override;

private:
    // A value for tasks: whether a task has it, and how it gets it.
    struct TTaskValue {
        std::function<bool(const TTask& ATask)> Has;
        std::function<void(TTask& ATask)> Set;
    };
    void ApplyToSelection(const TTaskValue& AValue);
    // Nothing when the task has the value or the user may not edit it (the refusal is shown).
    void ApplyToTask(TTask& ATask, const TTaskValue& AValue, bool APost);
    // Runs AProc with the views, the data set and (AHoldReminders) the reminders window held, then restores them
    // and the tree's selection of AIDs, also after an error.
    void RunHeld(const QList<int>& AIDs, bool AHoldReminders, const std::function<void()>& AProc);
    void FillStateLists();
    void FillUserLists();

    std::unique_ptr<TTaskViewEventHandler> FTaskViewEventHandler;
    std::unique_ptr<TTaskTreeListEventHandler> FTaskTreeListEventHandler;
};

class TTaskAllFieldsFrame : public TInfoAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTaskAllFieldsFrame(QWidget* AOwner);
    TDomainClass GetInfoClass() const override;
    // The contacts row never shows.
    bool IsFieldRowVisible(int ARow, TqxField* AField) override;

protected:
    // The state by name.
    QString FieldRowText(int ARow, const TqxField& AField) const override;
};
