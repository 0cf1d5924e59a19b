/*
 * Keeps a task's linked columns consistent and turns completing a recurring task into a finished
 * copy plus a rescheduled series. Accessors read and write record fields, and on-change handlers
 * carry an edit of state, percentage, completion time or completed flag over to the others. For a
 * new or re-planned series, PrepareForSave fills the first-due fields that later date calculations
 * start from. BeforeSave compares the state with the one noted at the last clean point and, on a
 * fresh completion, clones the task and advances it. TTaskMapper::Save then writes the series and
 * the clone together, while TTaskGateway builds the date-range queries and walks the parent tree.
 */
#include "Task.h"

#include "EventTaskLabel.h"
#include "EventTaskUtils.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "RecurrencePattern.h"
#include "qxDateUtils.h"
#include "qxFind.h"
#include "qxFormat.h"
#include "qxTransaction.h"

#include <QSet>

namespace {

using TqxUtils::InvalidID;

const QString AssignedToColumn = QStringLiteral("C_AssignedTo");
const QString ScheduledTimeColumn = QStringLiteral("C_ScheduledTime");
const QString RegularTaskIDColumn = QStringLiteral("C_RegularTaskID");
const QString EndTimeColumn = QStringLiteral("C_EndTime");
const QString EndTimeIsNullColumn = QStringLiteral("C_EndTimeIsNull");
const QString CompletionTimeColumn = QStringLiteral("C_CompletionTime");
const QString StateColumn = QStringLiteral("C_State");
const QString CompletedFlagColumn = QStringLiteral("C_CompletedFlag");
const QString CompletionPercentColumn = QStringLiteral("C_CompletionPercent");
const QString FirstDueStartTimeColumn = QStringLiteral("C_FirstDueStartTime");
const QString FirstDueEndTimeColumn = QStringLiteral("C_FirstDueEndTime");
const QString RecurrenceOnCompletionTimeColumn = QStringLiteral("C_RecurrenceOnCompletionTime");
const QString RecurrenceLeftTimesColumn = QStringLiteral("C_RecurrenceLeftTimes");
const QString RecurrenceRemindTypeColumn = QStringLiteral("C_RecurrenceRemindType");
const QString RemindTypeColumn = QStringLiteral("C_RemindType");

// Dates are tested through InvalidDateTime rather than against zero, and this is the one test for
// an absent date in the task logic below.
bool IsNull(TDateTime AValue) { return TDateUtils::InvalidDateTime(AValue); }

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }

}  // namespace

QX_DEFINE_DOMAIN_CLASS(TTask, TInfoObject)

QString TTask::TMeta::InfoTypeName() const { return Text("Task"); }
QString TTask::TMeta::InfoTypePluralName() const { return Text("Tasks"); }
QString TTask::TMeta::TitleOfAll() const { return Text("AllTasks"); }
QString TTask::TMeta::TitleOfDeleted() const { return Text("DeletedTasks"); }
QString TTask::TMeta::TitleOfMyInfos() const { return Text("MyTasks"); }

TGeneralViewSettingRec TTask::TMeta::DefaultGeneralViewSetting() const
{
    TGeneralViewSettingRec setting = TEventTaskBase::TMeta::DefaultGeneralViewSetting();
    setting.ShowComment = true;
    setting.DetailsCommentHeightPercent = 25;
    return setting;
}

TTask::TTask() = default;
TTask::~TTask() = default;

int TTask::AssignedTo() const { return GetIDValue(AssignedToColumn); }
void TTask::SetAssignedTo(int AValue) { SetIDValue(AssignedToColumn, AValue); }
TDateTime TTask::ScheduledTime() const { return GetDateTimeValue(ScheduledTimeColumn); }
void TTask::SetScheduledTime(TDateTime AValue)
{
    // Fractions of a second are dropped, so code that needs the stored value, such as AdvanceTo,
    // reads it back through ScheduledTime() instead of reusing the argument.
    SetDateTimeValue(ScheduledTimeColumn, TEventTaskUtils::WholeSeconds(AValue));
}
int TTask::RegularTaskID() const { return GetIDValue(RegularTaskIDColumn); }
void TTask::SetRegularTaskID(int AValue) { SetIDValue(RegularTaskIDColumn, AValue); }
bool TTask::EndTimeIsNull() const { return FieldByName(EndTimeIsNullColumn).AsBoolean(); }
void TTask::SetEndTimeIsNull(bool AValue) { FieldByName(EndTimeIsNullColumn).SetAsBoolean(AValue); }
TDateTime TTask::CompletionTime() const { return GetDateTimeValue(CompletionTimeColumn); }
void TTask::SetCompletionTime(TDateTime AValue) { SetDateTimeValue(CompletionTimeColumn, AValue); }
TTaskState TTask::State() const { return TTaskState(FieldByName(StateColumn).AsInteger()); }
void TTask::SetState(TTaskState AValue) { FieldByName(StateColumn).SetAsInteger(AValue); }
bool TTask::CompletedFlag() const { return FieldByName(CompletedFlagColumn).AsBoolean(); }
void TTask::SetCompletedFlag(bool AValue) { FieldByName(CompletedFlagColumn).SetAsBoolean(AValue); }
TCompletionPercent TTask::CompletionPercent() const
{
    return TCompletionPercent(FieldByName(CompletionPercentColumn).AsInteger());
}
void TTask::SetCompletionPercent(int AValue) { FieldByName(CompletionPercentColumn).SetAsInteger(AValue); }
TDateTime TTask::FirstDueStartTime() const { return GetDateTimeValue(FirstDueStartTimeColumn); }
void TTask::SetFirstDueStartTime(TDateTime AValue) { SetDateTimeValue(FirstDueStartTimeColumn, AValue); }
TDateTime TTask::FirstDueEndTime() const { return GetDateTimeValue(FirstDueEndTimeColumn); }
void TTask::SetFirstDueEndTime(TDateTime AValue) { SetDateTimeValue(FirstDueEndTimeColumn, AValue); }
int TTask::RecurrenceLeftTimes() const { return FieldByName(RecurrenceLeftTimesColumn).AsInteger(); }
void TTask::SetRecurrenceLeftTimes(int AValue) { FieldByName(RecurrenceLeftTimesColumn).SetAsInteger(AValue); }
TRemindType TTask::RecurrenceRemindType() const
{
    return TRemindType(FieldByName(RecurrenceRemindTypeColumn).AsInteger());
}
bool TTask::RecurrenceRemindTypeIsNull() const { return FieldByName(RecurrenceRemindTypeColumn).IsNull(); }
void TTask::SetRecurrenceRemindType(TRemindType AValue)
{
    FieldByName(RecurrenceRemindTypeColumn).SetAsInteger(AValue);
}
bool TTask::RecurrenceOnCompletionTime() const { return FieldByName(RecurrenceOnCompletionTimeColumn).AsBoolean(); }
void TTask::SetRecurrenceOnCompletionTime(bool AValue)
{
    FieldByName(RecurrenceOnCompletionTimeColumn).SetAsBoolean(AValue);
}

// Tells which end of the task the recurrence hangs on. The due time is used only when there is no
// start time: no start and due 17:00 gives trosetkEndTime, while both set, or neither, gives
// trosetkStartTime.
TTaskRecurrenceOnStartOrEndTimeKind TTask::TaskRecurrenceOnStartOrEndTimeKind() const
{
    // A series not yet stored has no first-due fields, because PrepareForSave fills them, so its
    // own start and due time are consulted instead.
    const bool series = RecurrencePattern() != rpOnce && IsNew() && RegularTaskID() == InvalidID;
    const TDateTime start = series ? StartTime() : FirstDueStartTime();
    const TDateTime end = series ? EndTime() : FirstDueEndTime();
    return IsNull(start) && !IsNull(end) ? trosetkEndTime : trosetkStartTime;
}

bool TTask::IsRegularTask() const { return RecurrencePattern() != rpOnce && RegularTaskID() == InvalidID; }

bool TTask::IsNewRegularTask() const
{
    // The second alternative ignores RegularTaskID: a completed copy whose recurrence is edited
    // also counts, and PrepareForSave then clears its link so that it becomes a series itself.
    return RecurrencePattern() != rpOnce && ((IsNew() && RegularTaskID() == InvalidID) || RecurrenceInfoModified());
}

// Yields the time of day shared by the occurrences of the series. It reads the first-due fields
// even for a new series, so they must be filled before the result means anything; with no anchor
// the result is 0, which is midnight.
TDateTime TTask::GetRecurrenceBeginTime() const
{
    const TDateTime anchor =
        TaskRecurrenceOnStartOrEndTimeKind() == trosetkStartTime ? FirstDueStartTime() : FirstDueEndTime();
    return IsNull(anchor) ? 0 : TDateUtils::TimeOf(anchor);
}

// The result -1 means that one end is missing and there is no duration;
// SetRecurrenceDurationMinutes takes the same value to clear the dependent end.
qint64 TTask::GetRecurrenceDurationMinutes() const
{
    const TDateTime start = FirstDueStartTime();
    const TDateTime end = FirstDueEndTime();
    if (IsNull(start) || IsNull(end))
        return -1;
    return TEventTaskUtils::GetDurationMinutes(start, end);
}

void TTask::SetRecurrenceBeginTime(TDateTime ADateTime)
{
    // The duration is measured before the anchor moves, since moving one end alone would change
    // it. First due 09:00 to 10:30 with a new begin time of 14:00 keeps 90 minutes and becomes
    // 14:00 to 15:30.
    const qint64 duration = GetRecurrenceDurationMinutes();
    if (RecurrencePattern() == rpOnce || duration == -1)
        return;
    const TDateTime time = TDateUtils::TimeOf(ADateTime);
    if (TaskRecurrenceOnStartOrEndTimeKind() == trosetkStartTime) {
        // Only the time of day is replaced; the date of the first occurrence stays.
        if (!IsNull(FirstDueStartTime()))
            SetFirstDueStartTime(TDateUtils::MergeDateTime(TDateUtils::DateOf(FirstDueStartTime()), time));
    } else if (!IsNull(FirstDueEndTime())) {
        SetFirstDueEndTime(TDateUtils::MergeDateTime(TDateUtils::DateOf(FirstDueEndTime()), time));
    }
    SetRecurrenceDurationMinutes(duration);
}

// Keeps the anchor where it is and computes the other end from it. For a stored series first due
// at 17:00 without a start, 90 minutes sets the first start to 15:30; as both ends are then set,
// the start is the anchor from there on.
void TTask::SetRecurrenceDurationMinutes(qint64 AMinutes)
{
    if (RecurrencePattern() == rpOnce)
        return;
    if (TaskRecurrenceOnStartOrEndTimeKind() == trosetkStartTime) {
        if (AMinutes == -1)
            SetFirstDueEndTime(TDateUtils::NullDateTime);
        else if (!IsNull(FirstDueStartTime()))
            SetFirstDueEndTime(TEventTaskUtils::IncSeconds(FirstDueStartTime(), AMinutes * 60));
    } else {
        if (AMinutes == -1)
            SetFirstDueStartTime(TDateUtils::NullDateTime);
        else if (!IsNull(FirstDueEndTime()))
            SetFirstDueStartTime(TEventTaskUtils::IncSeconds(FirstDueEndTime(), -AMinutes * 60));
    }
}

TDomainClass TTask::GetLabelClass() const { return TTaskLabel::ClassType(); }

std::unique_ptr<TRecurrenceInfo> TTask::CreateRecurrenceInfo() const
{
    return std::make_unique<TTaskRecurrenceInfo>(this, this);
}

bool TTask::NeedsReminder() const { return TEventTaskBase::NeedsReminder() && State() != tsCompleted; }

void TTask::AutoSetEndTimeByRecurrenceStartDate()
{
    // A date the user has already given, at either end, is never overwritten.
    if (IsNull(StartTime()) && IsNull(EndTime()))
        SetEndTime(RecurrenceStartDate());
}

void TTask::InitNew()
{
    // The base class goes first so that the values below are the ones that remain where both set
    // the same field.
    TEventTaskBase::InitNew();
    SetAssignedTo(Creator());
    SetLabelID(1);
    SetEndTimeIsNull(true);
    SetWholeDayFlag(true);
    // 1440 minutes is one full day before the task.
    SetRemindBeforeMinutes(1440);
    SetState(tsNotStarted);
    SetCompletedFlag(false);
    SetCompletionPercent(0);
    SetRecurrenceOnCompletionTime(false);
}

// Notes the baseline that BeforeSave compares with to recognise a fresh completion. Without a
// writable current row the previous values stay.
void TTask::TakeStates()
{
    if (ReadOnly() || !IsEffective())
        return;
    FOldState = State();
    // A task that is already completed gives no hint of its earlier state, so reopening it falls
    // back to not started.
    FLastNotCompletedState = FOldState == tsCompleted ? tsNotStarted : FOldState;
}

void TTask::SetModified(bool AValue)
{
    TEventTaskBase::SetModified(AValue);
    // Clearing the modified mark means the fields are now the accepted values, so the state at
    // this moment becomes the new baseline. Otherwise a later save could take an old completion
    // for a new one.
    if (!AValue)
        TakeStates();
}

void TTask::DataHolderScrolled()
{
    TEventTaskBase::DataHolderScrolled();
    // The object now stands on another row, and the states noted for the previous row must not be
    // used to judge this one.
    TakeStates();
}

void TTask::RegisterFieldOnChanges()
{
    TEventTaskBase::RegisterFieldOnChanges();
    // Registers two handlers that write each other's column and declares them mutually exclusive,
    // so that the answer to a change does not come back and alter the value that started it. The
    // exclusion is per pair: setting 100 percent completes the task, and the state's other
    // handlers still have to stamp the completion time and set the flag.
    const auto coupled = [this](const QString& AColumn1, TFieldOnChangeProc AProc1, const QString& AColumn2,
                                TFieldOnChangeProc AProc2) {
        RegisterFieldOnChange(AColumn1, AProc1);
        RegisterFieldOnChange(AColumn2, AProc2);
        RegisterMutexFieldOnChanges(AProc1, AProc2);
    };
    coupled(EndTimeColumn, TFieldOnChangeProc(this, &TTask::EndTimeChanged), EndTimeIsNullColumn,
            TFieldOnChangeProc(this, &TTask::EndTimeIsNullChanged));
    coupled(StateColumn, TFieldOnChangeProc(this, &TTask::StateChangedPercent), CompletionPercentColumn,
            TFieldOnChangeProc(this, &TTask::CompletionPercentChanged));
    coupled(StateColumn, TFieldOnChangeProc(this, &TTask::StateChangedCompletionTime), CompletionTimeColumn,
            TFieldOnChangeProc(this, &TTask::CompletionTimeChanged));
    coupled(StateColumn, TFieldOnChangeProc(this, &TTask::StateChangedCompletedFlag), CompletedFlagColumn,
            TFieldOnChangeProc(this, &TTask::CompletedFlagChanged));
    RegisterFieldOnChange(StateColumn, TFieldOnChangeProc(this, &TTask::StateChangedLastState));
    RegisterFieldOnChange(RemindTypeColumn, TFieldOnChangeProc(this, &TTask::RemindTypeChanged));
}

void TTask::EndTimeChanged()
{
    const bool isNull = FieldByName(EndTimeColumn).IsNull();
    if (EndTimeIsNull() != isNull)
        SetEndTimeIsNull(isNull);
}

// Setting the flag clears the due time. Resetting it does nothing here, as there is no date to
// fill in; the flag follows when a due time is entered.
void TTask::EndTimeIsNullChanged()
{
    if (EndTimeIsNull() && !FieldByName(EndTimeColumn).IsNull())
        FieldByName(EndTimeColumn).Clear();
}

// Only the two end states dictate a percentage; the states between them keep whatever figure is
// there.
void TTask::StateChangedPercent()
{
    const TTaskState state = State();
    if (state == tsNotStarted && CompletionPercent() != 0)
        SetCompletionPercent(0);
    else if (state == tsCompleted && CompletionPercent() != 100)
        SetCompletionPercent(100);
}

void TTask::CompletionPercentChanged()
{
    // Values outside 0 to 100 match no branch below and leave the state alone.
    const int percent = FieldByName(CompletionPercentColumn).AsInteger();
    TTaskState state = State();
    if (percent == 0)
        state = tsNotStarted;
    else if (percent == 100)
        state = tsCompleted;
    else if (percent > 0 && percent < 100)
        state = state == tsCompleted && FLastNotCompletedState != tsNotStarted ? FLastNotCompletedState : tsInProgress;
    if (state != State())
        SetState(state);
}

// Stamps the current moment, or just today's date for a whole-day task. It overwrites any existing
// value, which is why it is paired with CompletionTimeChanged: a completion time typed in by hand
// completes the task and would otherwise be replaced by now.
void TTask::StateChangedCompletionTime()
{
    if (State() == tsCompleted)
        SetCompletionTime(WholeDayFlag() ? Date() : TEventTaskUtils::WholeSeconds(Now()));
    else if (!IsNull(CompletionTime()))
        SetCompletionTime(TDateUtils::NullDateTime);
}

void TTask::CompletionTimeChanged()
{
    if (!IsNull(CompletionTime())) {
        if (State() != tsCompleted)
            SetState(tsCompleted);
    } else if (State() == tsCompleted) {
        // Clearing the completion time reopens the task in the state it had before, whereas
        // clearing the completed flag sends it to not started.
        SetState(FLastNotCompletedState);
    }
}

void TTask::StateChangedCompletedFlag()
{
    const bool completed = State() == tsCompleted;
    if (CompletedFlag() != completed)
        SetCompletedFlag(completed);
}

// Paired with StateChangedCompletedFlag, because a task going from completed to in progress resets
// the flag, and this handler would then push the state on to not started.
void TTask::CompletedFlagChanged()
{
    const TTaskState state = CompletedFlag() ? tsCompleted : tsNotStarted;
    if (State() != state)
        SetState(state);
}

void TTask::StateChangedLastState()
{
    if (State() != tsCompleted)
        FLastNotCompletedState = State();
}

// Remembers the reminder choice for the series; BeforeSave reads it back when it sets up the next
// occurrence.
void TTask::RemindTypeChanged() { SetRecurrenceRemindType(RemindType()); }

void TTask::PrepareForSave()
{
    TEventTaskBase::PrepareForSave();
    // Runs for a new series and again after its recurrence was edited, which restarts the count
    // and the schedule from the current dates.
    if (IsNewRegularTask()) {
        SetFirstDueStartTime(StartTime());
        SetFirstDueEndTime(EndTime());
        // The pending occurrence is already counted: a series of 5 starts with 4 left, and each
        // advance takes one off.
        SetRecurrenceLeftTimes(RecurrenceTimes() - 1);
        // Must follow the two first-due setters, as GetRecurrenceBeginTime takes the time of day
        // from them.
        SetScheduledTime(TDateUtils::MergeDateTime(RecurrenceStartDate(), GetRecurrenceBeginTime()));
        SetRegularTaskID(InvalidID);
    }
}

// Works out the date first and then puts the series' time of day on it. It changes nothing, and
// must be called before AdvanceTo, which overwrites the scheduled time and resets the completion
// time it depends on.
TDateTime TTask::NextOccurrence() const
{
    TDateTime date = TDateUtils::NullDateTime;
    if (RecurrenceOnCompletionTime()) {
        // The series ends as its range says: never, after its number of occurrences, or at its end date.
        if (RecurrenceRangeType() == rrtEndByTimes && RecurrenceLeftTimes() < 1)
            return TDateUtils::NullDateTime;
        // An occurrence that is being skipped has no completion time, so the interval is counted
        // from today.
        const TDateTime completed = IsNull(CompletionTime()) ? Date() : TDateUtils::DateOf(CompletionTime());
        date = TRecurrenceOnCompletionTimePattern::GetNextDueDate(this, completed);
        // Compared by day, so an occurrence falling on the end date itself still takes place.
        if (RecurrenceRangeType() == rrtEndByDate && !IsNull(date) && !IsNull(RecurrenceEndDate()) &&
            TDateUtils::CompareDateTime(TDateUtils::DateOf(date), TDateUtils::DateOf(RecurrenceEndDate())) > 0)
            return TDateUtils::NullDateTime;
    } else if (const TRecurrencePatternBase* pattern = RecurrencePatternObj()) {
        date = pattern->GetNextDueDate(ScheduledTime());
    }
    if (IsNull(date))
        return TDateUtils::NullDateTime;
    return TEventTaskUtils::WholeSeconds(TDateUtils::MergeDateTime(TDateUtils::DateOf(date), GetRecurrenceBeginTime()));
}

// Moves the row to the given occurrence, rebuilding its dates from the first occurrence, so
// changes made to the dates of the current occurrence are not carried on.
void TTask::AdvanceTo(TDateTime AScheduledTime)
{
    SetScheduledTime(AScheduledTime);
    SetRecurrenceLeftTimes(RecurrenceLeftTimes() - 1);
    const TDateTime firstStart = FirstDueStartTime();
    const TDateTime firstEnd = FirstDueEndTime();
    if (!IsNull(firstStart)) {
        SetStartTime(ScheduledTime());
        if (IsNull(firstEnd))
            SetEndTime(TDateUtils::NullDateTime);
        else if (TDateUtils::CompareDateTime(firstEnd, firstStart, true) >= 0)
            SetEndTime(LinearMSecsToDateTime(DateTimeToLinearMSecs(StartTime()) + DateTimeToLinearMSecs(firstEnd) -
                                             DateTimeToLinearMSecs(firstStart)));
        else
            SetEndTime(StartTime());
    } else if (!IsNull(firstEnd)) {
        SetStartTime(TDateUtils::NullDateTime);
        SetEndTime(ScheduledTime());
    }
    // Through the state handlers this also resets the percentage, the completion time and the
    // completed flag.
    SetState(tsNotStarted);
}

void TTask::SkipOneOccurence()
{
    if (!IsRegularTask())
        return;
    const TDateTime next = NextOccurrence();
    // An ended series stays on its last occurrence. No completed copy is made, and storing the
    // change is left to the caller.
    if (!IsNull(next))
        AdvanceTo(next);
}

void TTask::BeforeSave()
{
    TEventTaskBase::BeforeSave();
    // A recurrence needs a start or due time to hang on. This comes before the IsRegularTask test
    // so that such a task is saved as an ordinary one.
    if (RecurrencePattern() != rpOnce && IsNull(StartTime()) && IsNull(EndTime()))
        SetRecurrencePattern(rpOnce);
    // The mapper saves whatever copy it finds here, so one from an earlier completion must be gone
    // before any early return.
    FInsertedCompletedTask.reset();
    // Only the step from not completed to completed advances a series; saving a row that was
    // completed before does nothing further.
    if (!IsRegularTask() || FOldState == tsCompleted || State() != tsCompleted)
        return;
    // Both values are needed after AdvanceTo has replaced the scheduled time.
    const TDateTime oldScheduled = ScheduledTime();
    const TDateTime oldSpecial = RemindSpecialTime();
    const TDateTime next = NextOccurrence();
    // The series has ended: the row itself stays completed and no copy is made.
    if (IsNull(next))
        return;
    // Cloned before the series advances, so the copy keeps the dates, completion time and state of
    // the finished occurrence.
    TDomainPtr<TTask> copy = qxDomainDetail::Downcast<TTask>(Clone(false));
    copy->SetAsNew();
    // The link names the series and also keeps the copy from being a regular task, so saving it
    // does not start another completion. The series must already have its key here.
    copy->SetRegularTaskID(Key());
    // The key is needed before the copy is stored, because the default order given to the series
    // below is derived from it.
    if (copy->PreGeneratedKey() == InvalidID) {
        const TDomainClass cls = DomainClassType();
        copy->SetPreGeneratedKey(TKeyGeneratorBase::Sole()->NextID(cls->GetTableName(), cls->GetKeyFieldName()));
    }
    // The copy takes over the place of the finished occurrence in the user's order, and the series
    // gets the place that belongs to the copy's key.
    copy->SetOrder(Order());
    SetOrder(TInfoObject::GetDefaultOrder(copy->PreGeneratedKey()));
    FInsertedCompletedTask = std::move(copy);
    if (!RecurrenceRemindTypeIsNull())
        SetRemindType(RecurrenceRemindType());
    AdvanceTo(next);
    // A special reminder time moves by as much as the schedule. If the task goes from 10 March
    // 09:00 to 17 March 09:00, a reminder on 9 March 18:00 becomes 16 March 18:00.
    if (!IsNull(oldSpecial))
        SetRemindSpecialTime(LinearMSecsToDateTime(DateTimeToLinearMSecs(ScheduledTime()) -
                                                   DateTimeToLinearMSecs(oldScheduled) +
                                                   DateTimeToLinearMSecs(oldSpecial)));
    SetReminderRecordsOperationKind(RemindType() != rtNoRemind ? rrokReInsert : rrokNone);
}

// ---- TTaskGateway ----

namespace TTaskGateway {

// Finds tasks that start or are due within the given days, both included: 3 to 5 March is searched
// as from 3 March up to but not including 6 March. A task that starts before the range and is due
// after it does not match.
IDataSetSourcePtr FindOccursInRange(TDateTime AFromDate, TDateTime AToDate, bool AHideCompletedTasks,
                                    TqxDataSetType ADataSetType)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    QString where = Format(QStringLiteral("(C_DeletedFlag = %2:s) AND ((C_StartTime >= %0:s) AND (C_StartTime < %1:s) "
                                          "OR (C_EndTime >= %0:s) AND (C_EndTime < %1:s))"),
                           {conn.DateTimeToSQL(TDateUtils::DateOf(AFromDate)),
                            conn.DateTimeToSQL(TDateUtils::DateOf(AToDate) + 1), conn.BoolToSQL(false)});
    if (AHideCompletedTasks)
        where = Format(QStringLiteral("(C_State <> %d) AND "), {int(tsCompleted)}) + where;
    return TKdDataGateway::FindByWhere(QStringLiteral("V_Task"), where, ADataSetType);
}

// Builds a bare condition whose alternatives may be joined by OR at the top level, so a caller
// combining it with AND must put it in parentheses, as FindEndTimeOrCompletionTimeInRange does.
QString GetConditionOfEndTimeOrCompletionTimeInRange(TDateTime AFromDate, TDateTime AToDate, bool AIncludeNoEndTimeTask,
                                                     bool AHideCompletedTask)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const QVariantList args{int(tsCompleted), conn.DateTimeToSQL(TDateUtils::DateOf(AFromDate)),
                            conn.DateTimeToSQL(TDateUtils::DateOf(AToDate) + 1)};
    if (AHideCompletedTask) {
        const QString inRange = Format(
            QStringLiteral("C_State <> %0:d AND (C_EndTime < %2:s OR (C_EndTime >= %1:s AND C_EndTime < %2:s) OR "
                           "(C_CompletionTime >= %1:s AND C_CompletionTime < %2:s) OR (C_StartTime < %2:s AND "
                           "C_EndTime >= %2:s))"),
            args);
        return AIncludeNoEndTimeTask
                   ? TFindUtils::CombineCondition(
                         cckOr, inRange,
                         Format(QStringLiteral("(C_State <> %d) AND (C_EndTime IS NULL)"), {int(tsCompleted)}))
                   : inRange;
    }
    // For 3 to 5 March, an open task due 1 March matches as overdue, and one due 1 March but
    // completed on 4 March matches by completion time; if completed on 2 March it is left out.
    // Without a due time the comparisons on C_EndTime are not true, hence the separate IS NULL
    // condition.
    const QString inRange =
        Format(QStringLiteral("(C_State <> %0:d AND C_EndTime < %2:s) OR (C_EndTime >= %1:s AND C_EndTime < %2:s) OR "
                              "(C_CompletionTime >= %1:s AND C_CompletionTime < %2:s) OR (C_StartTime < %2:s AND "
                              "C_EndTime >= %2:s)"),
               args);
    return AIncludeNoEndTimeTask ? TFindUtils::CombineCondition(cckOr, inRange, QStringLiteral("C_EndTime IS NULL"))
                                 : inRange;
}

IDataSetSourcePtr FindEndTimeOrCompletionTimeInRange(TDateTime AFromDate, TDateTime AToDate, bool AIncludeNoEndTimeTask,
                                                     bool AHideCompletedTask, TqxDataSetType ADataSetType)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    return TKdDataGateway::FindByWhere(
        QStringLiteral("V_Task"),
        Format(QStringLiteral("C_DeletedFlag = %s AND (%s)"),
               {conn.BoolToSQL(false), GetConditionOfEndTimeOrCompletionTimeInRange(
                                           AFromDate, AToDate, AIncludeNoEndTimeTask, AHideCompletedTask)}),
        ADataSetType);
}

// Reads one parent per query. With parents 7 to 4 to 2, asking whether 2 is an ancestor of 7 reads
// 4, then 2, and answers true. A task is not its own ancestor unless its chain loops back to it.
bool IsAncestorTask(int AAncestorID, int AChildID)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    QSet<int> seen{AChildID};
    for (int id = AChildID;;) {
        const IDataSetSourcePtr rows =
            conn.ExecuteReader(Format(QStringLiteral("SELECT C_ParentID FROM V_Task_All WHERE C_ID = %d"), {id}));
        // A missing row and a top-level task both end the search.
        if (rows->Eof() || rows->Fields()[0].IsNull())
            return false;
        id = rows->Fields()[0].AsInteger();
        if (id == AAncestorID)
            return true;
        // A parent chain that loops names no ancestor beyond what it has shown.
        if (seen.contains(id))
            return false;
        seen.insert(id);
    }
}

}  // namespace TTaskGateway

// ---- TTaskMapper ----

void TTaskMapper::Save(TDomainObject& AObject)
{
    TTask& task = static_cast<TTask&>(AObject);
    // Both values are read before saving, which may change them, and are needed to undo a failed
    // insert.
    const bool wasNew = task.IsNew();
    const int preGeneratedKey = task.PreGeneratedKey();
    // Completing an occurrence changes the row in several steps; a rollback gives it back as the caller left it.
    const bool completes = task.IsRegularTask() && task.State() == tsCompleted;
    // A new task has no stored row to go back to; only its keys are reset on failure.
    const IDomainMementoPtr before = completes && !wasNew ? task.Backup() : nullptr;
    try {
        TqxTransaction transaction(GetConnection());
        // A new series has no key for its completed copy to refer to. It is therefore stored as
        // not started first, and the save that follows sees an ordinary completion.
        if (wasNew && task.IsNewRegularTask() && task.State() == tsCompleted) {
            task.SetState(tsNotStarted);
            TEventTaskMapperBase::Save(task);
            task.SetState(tsCompleted);
        }
        TEventTaskMapperBase::Save(task);
        // The recursion goes one level deep, since the copy carries a RegularTaskID and so
        // completes no series of its own.
        if (TTask* copy = task.InsertedCompletedTask())
            Save(*copy);
        transaction.Commit();
    } catch (...) {
        if (before) {
            // With the handlers active, restoring the state could stamp a new completion time or
            // change the percentage while the old values are being put back.
            TFieldOnChangeDisabled quiet(task);
            task.Restore(before);
        }
        if (wasNew) {
            // The key given during the failed save names no stored row. Resetting it lets the
            // caller try the insert again with the pre-generated key it started with.
            task.SetKey(InvalidID);
            task.SetPreGeneratedKey(preGeneratedKey);
        }
        throw;
    }
}
