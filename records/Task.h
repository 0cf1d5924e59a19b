#pragma once
// Tasks: to-dos with optional start and due time, a state, a completion percentage and time, an assignee, a place
// in a user-ordered tree of sub-tasks and optionally a recurrence (T_Task, read and written through V_Task). A
// regular task is one row per series holding the pending occurrence; completing it saves a completed copy (its
// C_RegularTaskID naming the series) and moves the series to the next occurrence, in the one transaction of the
// save.

#include "EventTaskBase.h"
#include "EventTaskMapperBase.h"
#include "TaskRecurrenceInfo.h"

class TTask : public TEventTaskBase, public IWritableTaskRecurrenceInfo {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TEventTaskBase::TMeta {
    public:
        using TEventTaskBase::TMeta::TMeta;
        QString InfoTypeGUID() const override { return QStringLiteral("{47666590-780C-470F-B438-15A3C1AA6DCD}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        int ImageIndex() const override { return 27; }
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+4"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+T"); }
        QString GetOrderFieldName() const override { return QStringLiteral("C_Order"); }
        QString GetParentIDFieldName() const override { return QStringLiteral("C_ParentID"); }
        TGeneralViewSettingRec DefaultGeneralViewSetting() const override;
    };

    TTask();
    ~TTask() override;

    int AssignedTo() const;
    void SetAssignedTo(int AValue);
    TDateTime ScheduledTime() const;
    void SetScheduledTime(TDateTime AValue);
    int RegularTaskID() const;
    void SetRegularTaskID(int AValue);
    bool EndTimeIsNull() const;
    void SetEndTimeIsNull(bool AValue);
    TDateTime CompletionTime() const;
    void SetCompletionTime(TDateTime AValue);
    TTaskState State() const;
    void SetState(TTaskState AValue);
    bool CompletedFlag() const;
    void SetCompletedFlag(bool AValue);
    TCompletionPercent CompletionPercent() const;
    void SetCompletionPercent(int AValue);
    TDateTime FirstDueStartTime() const;
    void SetFirstDueStartTime(TDateTime AValue);
    TDateTime FirstDueEndTime() const;
    void SetFirstDueEndTime(TDateTime AValue);
    int RecurrenceLeftTimes() const;
    void SetRecurrenceLeftTimes(int AValue);
    TRemindType RecurrenceRemindType() const;
    bool RecurrenceRemindTypeIsNull() const;
    void SetRecurrenceRemindType(TRemindType AValue);
    TTaskRecurrenceOnStartOrEndTimeKind TaskRecurrenceOnStartOrEndTimeKind() const;
    // The completed copy the last completion made; the task owns it until the mapper saved it.
    TTask* InsertedCompletedTask() const { return FInsertedCompletedTask.get(); }

    bool RecurrenceOnCompletionTime() const override;
    void SetRecurrenceOnCompletionTime(bool AValue) override;

    // Recurs and is new without a series of its own, or its recurrence changed since it was loaded.
    bool IsNewRegularTask() const;
    // A recurring task without a RegularTaskID.
    bool IsRegularTask() const;
    // Moves a regular task to its next occurrence without completing this one.
    void SkipOneOccurence();
    // A task without start and due time is due on its recurrence's start date.
    void AutoSetEndTimeByRecurrenceStartDate();

    TDateTime GetRecurrenceBeginTime() const override;
    qint64 GetRecurrenceDurationMinutes() const override;
    void SetRecurrenceBeginTime(TDateTime ADateTime) override;
    void SetRecurrenceDurationMinutes(qint64 AMinutes) override;
    TDomainClass GetLabelClass() const override;
    std::unique_ptr<TRecurrenceInfo> CreateRecurrenceInfo() const override;
    // Not in the recycle bin and not completed.
    bool NeedsReminder() const override;

    void PrepareForSave() override;
    void BeforeSave() override;
    void SetModified(bool AValue) override;

protected:
    void InitNew() override;
    void DataHolderScrolled() override;
    void RegisterFieldOnChanges() override;

private:
    // The next pending occurrence of a regular task; the null date when the series has ended.
    TDateTime NextOccurrence() const;
    void AdvanceTo(TDateTime AScheduledTime);
    void TakeStates();

    void EndTimeChanged();
    void EndTimeIsNullChanged();
    void StateChangedPercent();
    void CompletionPercentChanged();
    void StateChangedCompletionTime();
    void CompletionTimeChanged();
    void StateChangedCompletedFlag();
    void CompletedFlagChanged();
    void StateChangedLastState();
    void RemindTypeChanged();

    TTaskState FLastNotCompletedState = tsNotStarted;
    TTaskState FOldState = tsNotStarted;
    TDomainPtr<TTask> FInsertedCompletedTask;
};

namespace TTaskGateway {
IDataSetSourcePtr FindOccursInRange(TDateTime AFromDate, TDateTime AToDate, bool AHideCompletedTasks,
                                    TqxDataSetType ADataSetType);
// Due or completed in the range, running across its end, or overdue and not completed.
QString GetConditionOfEndTimeOrCompletionTimeInRange(TDateTime AFromDate, TDateTime AToDate, bool AIncludeNoEndTimeTask,
                                                     bool AHideCompletedTask);
IDataSetSourcePtr FindEndTimeOrCompletionTimeInRange(TDateTime AFromDate, TDateTime AToDate, bool AIncludeNoEndTimeTask,
                                                     bool AHideCompletedTask, TqxDataSetType ADataSetType);
// Walks the parents through V_Task_All; a chain that loops ends at the first task met twice.
bool IsAncestorTask(int AAncestorID, int AChildID);
}  // namespace TTaskGateway

// Completing a regular task saves the series and its completed copy in one transaction; a new series created
// completed is stored and completed once, in the same transaction.
class TTaskMapper : public TEventTaskMapperBase {
public:
    void Save(TDomainObject& AObject) override;
    using TEventTaskMapperBase::Delete;
};
