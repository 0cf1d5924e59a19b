/*
 * Keeps the fields of event and task records in their table columns, works out when a recurring
 * record falls due, and decides at save time what must happen to its reminder records. Due dates
 * come from a pattern object that is built on first use and dropped when the row or the recurrence
 * kind changes; a series snapshot can stand in for it during a walk. When an editable, stored
 * record is marked unmodified, mementos of its recurrence and reminder values become the baseline.
 * PrepareForSave first brings times, whole-day flag and reminder type into line, then compares the
 * result with that baseline to choose the reminder operation.
 */
#include "EventTaskBase.h"

#include "CalendarMgr.h"
#include "CalendarOptions.h"
#include "EventTaskUtils.h"
#include "Options.h"
#include "RecordsLog.h"
#include "RecurrencePattern.h"
#include "qxDateUtils.h"

#include <limits>
#include <optional>

namespace {

using TqxUtils::InvalidID;

// Method names do not follow the columns throughout: Content lives in C_Subject, Place in
// C_Location and WholeDayFlag in C_AllDayFlag.
const QString ShowOnCalendarColumn = QStringLiteral("C_ShowOnCalendar");
const QString LabelIDColumn = QStringLiteral("C_LabelID");
const QString SubjectColumn = QStringLiteral("C_Subject");
const QString LocationColumn = QStringLiteral("C_Location");
const QString StartTimeColumn = QStringLiteral("C_StartTime");
const QString EndTimeColumn = QStringLiteral("C_EndTime");
const QString AllDayFlagColumn = QStringLiteral("C_AllDayFlag");
const QString RemindTypeColumn = QStringLiteral("C_RemindType");
const QString RemindBeforeMinutesColumn = QStringLiteral("C_RemindBeforeMinutes");
const QString RemindSpecialTimeColumn = QStringLiteral("C_RemindSpecialTime");
const QString RemindSoundColumn = QStringLiteral("C_RemindSound");
const QString RemindActionsColumn = QStringLiteral("C_RemindActions");

}  // namespace

// ---- TReminderInfo ----

TReminderInfo::TReminderInfo() : ScheduledTime(TDateUtils::NullDateTime) {}

// Copies the plain values and computes the two times from them. IsPrivate and Modifier stay as
// they were, because IEventInfo is not asked for them; the overload for a whole record fills
// those.
void TReminderInfo::Update(const IEventInfo& AEventInfo)
{
    Content = AEventInfo.Content();
    Place = AEventInfo.Place();
    WholeDayFlag = AEventInfo.WholeDayFlag();
    RemindSoundFile = AEventInfo.RemindSoundFile();
    RemindActions = AEventInfo.RemindActions();
    LabelID = AEventInfo.LabelID();
    DueTime = TEventTaskUtils::GetDueTime(AEventInfo);
    NextRemindTime = TEventTaskUtils::GetNextRemindTime(AEventInfo);
}

void TReminderInfo::Update(const TEventTaskBase& AEventTask)
{
    IsPrivate = AEventTask.IsPrivate();
    Modifier = AEventTask.Modifier();
    // The cast selects the IEventInfo overload; without it the call would resolve to this same
    // method and recurse without end.
    Update(static_cast<const IEventInfo&>(AEventTask));
    // A deleted record has no next reminder, whatever its remind settings say. The null time is
    // what the save logic reads as "no reminder set".
    if (!AEventTask.NeedsReminder())
        NextRemindTime = TDateUtils::NullDateTime;
}

// Compares texts and label only. Due time, remind time, modifier and privacy are left out because
// DecideReminderRecordsOperation tests them before it gets here.
bool TReminderInfo::GeneralInfoModified(const IEventInfo& AEventInfo) const
{
    return !TEventTaskUtils::SameText(Content, AEventInfo.Content()) ||
           !TEventTaskUtils::SameText(Place, AEventInfo.Place()) ||
           !TEventTaskUtils::SameText(RemindSoundFile, AEventInfo.RemindSoundFile()) ||
           !TEventTaskUtils::SameText(RemindActions, AEventInfo.RemindActions()) || LabelID != AEventInfo.LabelID();
}

// ---- TEventTaskBaseRec ----

bool TEventTaskBaseRec::ShowOnCalendar() const { return FieldByName(ShowOnCalendarColumn).AsBoolean(); }
void TEventTaskBaseRec::SetShowOnCalendar(bool AValue) { FieldByName(ShowOnCalendarColumn).SetAsBoolean(AValue); }
int TEventTaskBaseRec::LabelID() const { return GetIDValue(LabelIDColumn); }
void TEventTaskBaseRec::SetLabelID(int AValue) { SetIDValue(LabelIDColumn, AValue); }
QString TEventTaskBaseRec::Content() const { return FieldByName(SubjectColumn).AsString(); }
void TEventTaskBaseRec::SetContent(const QString& AValue) { FieldByName(SubjectColumn).SetAsString(AValue); }
QString TEventTaskBaseRec::Place() const { return FieldByName(LocationColumn).AsString(); }
void TEventTaskBaseRec::SetPlace(const QString& AValue) { FieldByName(LocationColumn).SetAsString(AValue); }
TDateTime TEventTaskBaseRec::StartTime() const { return GetDateTimeValue(StartTimeColumn); }
void TEventTaskBaseRec::SetStartTime(TDateTime AValue) { SetDateTimeValue(StartTimeColumn, AValue); }
TDateTime TEventTaskBaseRec::EndTime() const { return GetDateTimeValue(EndTimeColumn); }
void TEventTaskBaseRec::SetEndTime(TDateTime AValue) { SetDateTimeValue(EndTimeColumn, AValue); }
bool TEventTaskBaseRec::WholeDayFlag() const { return FieldByName(AllDayFlagColumn).AsBoolean(); }
void TEventTaskBaseRec::SetWholeDayFlag(bool AValue) { FieldByName(AllDayFlagColumn).SetAsBoolean(AValue); }
TRemindType TEventTaskBaseRec::RemindType() const { return TRemindType(FieldByName(RemindTypeColumn).AsInteger()); }
void TEventTaskBaseRec::SetRemindType(TRemindType AValue) { FieldByName(RemindTypeColumn).SetAsInteger(AValue); }
qint64 TEventTaskBaseRec::RemindBeforeMinutes() const { return FieldByName(RemindBeforeMinutesColumn).AsInteger(); }

// The value is capped before it is narrowed to the column's int. For example, 3000000000 minutes
// is stored as 2147483647, where a bare conversion would typically wrap to -1294967296.
void TEventTaskBaseRec::SetRemindBeforeMinutes(qint64 AValue)
{
    FieldByName(RemindBeforeMinutesColumn)
        .SetAsInteger(int(std::min<qint64>(AValue, std::numeric_limits<qint32>::max())));
}

QString TEventTaskBaseRec::RemindSoundFile() const { return FieldByName(RemindSoundColumn).AsString(); }
void TEventTaskBaseRec::SetRemindSoundFile(const QString& AValue)
{
    FieldByName(RemindSoundColumn).SetAsString(AValue);
}
QString TEventTaskBaseRec::RemindActions() const { return FieldByName(RemindActionsColumn).AsString(); }
void TEventTaskBaseRec::SetRemindActions(const QString& AValue)
{
    FieldByName(RemindActionsColumn).SetAsString(AValue);
}
TDateTime TEventTaskBaseRec::RemindSpecialTime() const { return GetDateTimeValue(RemindSpecialTimeColumn); }
void TEventTaskBaseRec::SetRemindSpecialTime(TDateTime AValue) { SetDateTimeValue(RemindSpecialTimeColumn, AValue); }

// ---- TEventTaskBase ----

TEventTaskBase::TEventTaskBase() = default;
TEventTaskBase::~TEventTaskBase() = default;

// The recurrence kind decides how the sub-pattern column is read and which pattern class is built.
// With rpOnce there is no pattern object, and the due date methods return the null time.
TRecurrencePattern TEventTaskBase::RecurrencePattern() const
{
    return TRecurrencePattern(FieldByName(RecurrencePatternColumn).AsInteger());
}

void TEventTaskBase::SetRecurrencePattern(TRecurrencePattern AValue)
{
    FieldByName(RecurrencePatternColumn).SetAsInteger(AValue);
}

TRecurrenceRangeType TEventTaskBase::RecurrenceRangeType() const
{
    return TRecurrenceRangeType(FieldByName(RecurrenceRangeTypeColumn).AsInteger());
}

void TEventTaskBase::SetRecurrenceRangeType(TRecurrenceRangeType AValue)
{
    FieldByName(RecurrenceRangeTypeColumn).SetAsInteger(AValue);
}

TDateTime TEventTaskBase::RecurrenceStartDate() const { return GetDateValue(RecurrenceStartDateColumn); }
void TEventTaskBase::SetRecurrenceStartDate(TDateTime AValue) { SetDateValue(RecurrenceStartDateColumn, AValue); }
TDateTime TEventTaskBase::RecurrenceEndDate() const { return GetDateValue(RecurrenceEndDateColumn); }
void TEventTaskBase::SetRecurrenceEndDate(TDateTime AValue) { SetDateValue(RecurrenceEndDateColumn, AValue); }
int TEventTaskBase::RecurrenceTimes() const { return FieldByName(RecurrenceTimesColumn).AsInteger(); }
void TEventTaskBase::SetRecurrenceTimes(int AValue) { FieldByName(RecurrenceTimesColumn).SetAsInteger(AValue); }
int TEventTaskBase::RecurrenceFrequency() const { return FieldByName(RecurrenceFrequencyColumn).AsInteger(); }
void TEventTaskBase::SetRecurrenceFrequency(int AValue) { FieldByName(RecurrenceFrequencyColumn).SetAsInteger(AValue); }
int TEventTaskBase::CalendarID() const { return GetIDValue(RecurrenceCalendarIDColumn); }
void TEventTaskBase::SetCalendarID(int AValue) { SetIDValue(RecurrenceCalendarIDColumn, AValue); }

// The set of days is stored as one byte in an integer column; FromByte and ToByte must stay each
// other's inverse for saved rows to keep their meaning.
TDaysOfWeek TEventTaskBase::Workdays() const
{
    return TDaysOfWeek::FromByte(std::uint8_t(FieldByName(RecurrenceWorkdaysColumn).AsInteger()));
}

void TEventTaskBase::SetWorkdays(TDaysOfWeek AValue)
{
    FieldByName(RecurrenceWorkdaysColumn).SetAsInteger(AValue.ToByte());
}

int TEventTaskBase::FirstDayOfWeek() const { return FieldByName(RecurrenceFirstDayOfWeekColumn).AsInteger(); }
void TEventTaskBase::SetFirstDayOfWeek(int AValue) { FieldByName(RecurrenceFirstDayOfWeekColumn).SetAsInteger(AValue); }

// One column serves all recurrence kinds: an enum value for daily, monthly and annual patterns, a
// byte holding a set of days for weekly ones. The typed getters below convert it without checking
// the kind, so a caller must look at RecurrencePattern first.
int TEventTaskBase::RecurrenceSubPattern() const { return FieldByName(RecurrenceSubPatternColumn).AsInteger(); }
bool TEventTaskBase::RecurrenceSubPatternIsNull() const { return FieldByName(RecurrenceSubPatternColumn).IsNull(); }
void TEventTaskBase::SetRecurrenceSubPattern(int AValue)
{
    FieldByName(RecurrenceSubPatternColumn).SetAsInteger(AValue);
}
void TEventTaskBase::ClearRecurrenceSubPattern() { FieldByName(RecurrenceSubPatternColumn).Clear(); }

TRecurrenceDailyPattern TEventTaskBase::DailyPattern() const { return TRecurrenceDailyPattern(RecurrenceSubPattern()); }

TRecurrenceWeeklyPattern TEventTaskBase::WeeklyPattern() const
{
    return TDaysOfWeek::FromByte(std::uint8_t(RecurrenceSubPattern()));
}

TRecurrenceMonthlyPattern TEventTaskBase::MonthlyPattern() const
{
    return TRecurrenceMonthlyPattern(RecurrenceSubPattern());
}

TRecurrenceAnnuallyPattern TEventTaskBase::AnnuallyPattern() const
{
    return TRecurrenceAnnuallyPattern(RecurrenceSubPattern());
}

// The typed setters write only when the record already has the matching kind and otherwise do
// nothing. SetRecurrencePattern must therefore come first: setting a daily pattern on a record
// that is still rpOnce leaves the column as it was.
void TEventTaskBase::SetDailyPattern(TRecurrenceDailyPattern AValue)
{
    if (RecurrencePattern() == rpDaily)
        SetRecurrenceSubPattern(AValue);
}

void TEventTaskBase::SetWeeklyPattern(TRecurrenceWeeklyPattern AValue)
{
    if (RecurrencePattern() == rpWeekly)
        SetRecurrenceSubPattern(AValue.ToByte());
}

void TEventTaskBase::SetMonthlyPattern(TRecurrenceMonthlyPattern AValue)
{
    if (RecurrencePattern() == rpMonthly)
        SetRecurrenceSubPattern(AValue);
}

void TEventTaskBase::SetAnnuallyPattern(TRecurrenceAnnuallyPattern AValue)
{
    if (RecurrencePattern() == rpAnnually)
        SetRecurrenceSubPattern(AValue);
}

// A null column is reported as -1, and the setter turns -1 back into null, so the value survives a
// round trip. 0 is stored as an ordinary identifier.
int TEventTaskBase::FestivalIdentifier() const
{
    const TqxField& field = FieldByName(RecurrenceFestivalIdentifierColumn);
    return field.IsNull() ? -1 : field.AsInteger();
}

void TEventTaskBase::SetFestivalIdentifier(int AValue)
{
    TqxField& field = FieldByName(RecurrenceFestivalIdentifierColumn);
    if (AValue == -1)
        field.Clear();
    else
        field.SetAsInteger(AValue);
}

// Forgets the calendar resolved so far, so that the next CalendarArithmetic call goes through the
// new function instead of returning the cached result.
void TEventTaskBase::SetOnGetCalendarArithmetic(TGetCalendarArithmeticFunc AValue)
{
    FOnGetCalendarArithmetic = std::move(AValue);
    FCalendarArithmeticResolved = false;
}

// Resolves the record's calendar once and caches the outcome, null included, which is why a
// separate flag is kept rather than a test of the pointer. The cache is dropped when the row, the
// calendar column or the look-up function changes.
TCalendarArithmetic* TEventTaskBase::CalendarArithmetic() const
{
    if (!FCalendarArithmeticResolved) {
        FCalendarArithmetic = nullptr;
        const int id = CalendarID();
        if (id != InvalidID) {
            // A look-up function given to the record replaces the calendar manager entirely: if it
            // returns null, the manager is not tried as a fallback.
            if (FOnGetCalendarArithmetic) {
                FCalendarArithmetic = FOnGetCalendarArithmetic(id);
            } else if (const TCalendarMgr* calendars = TCalendarMgr::Sole(false)) {
                if (const TCalendar* calendar = calendars->ItemByCalendarID(id))
                    FCalendarArithmetic = calendar->CalendarArithmetic();
            }
        }
        FCalendarArithmeticResolved = true;
    }
    return FCalendarArithmetic;
}

namespace {

// The recurrence values of a record, detached, naming the calendar the record itself resolves (a record may be
// given its own calendar look-up).
class TDetachedSeriesValues : public TRecurrenceInfo {
public:
    // The calendar is resolved here, while the record is at hand, so later calls on these values
    // do not go back to the record for it.
    explicit TDetachedSeriesValues(const TEventTaskBase& ARecord)
        : TRecurrenceInfo(&ARecord), FCalendarArithmetic(ARecord.CalendarArithmetic())
    {
    }
    TCalendarArithmetic* CalendarArithmetic() const override { return FCalendarArithmetic; }

private:
    TCalendarArithmetic* FCalendarArithmetic;
};

}  // namespace

// Bundles what a snapshot needs to walk a series without reading the row again. It lives on the
// heap and is not moved, so the address of Values handed to the pattern stays valid.
struct TEventTaskBase::TSeriesSnapshot::TImpl {
    explicit TImpl(const TEventTaskBase& ARecord)
        : Values(ARecord), Pattern(TRecurrencePatternFactory::CreateRecurrencePattern(&Values))
    {
        if (Pattern)
            Hold.emplace(*Pattern);
    }
    // The order of these members matters. Pattern is built from the address of Values and Hold
    // from Pattern, so they must be constructed in this order and destroyed in reverse.
    TDetachedSeriesValues Values;
    std::unique_ptr<TRecurrencePatternBase> Pattern;
    std::optional<TRecurrencePatternBase::THold> Hold;
};

// Installs a detached pattern in the record for as long as the snapshot lives. It keeps a
// reference to the record, so the record must outlive it.
TEventTaskBase::TSeriesSnapshot::TSeriesSnapshot(const TEventTaskBase& ARecord) : FRecord(ARecord)
{
    // A nested snapshot finds one already installed and stays empty, so its destructor changes
    // nothing and the outer one remains in force. A record that does not recur has nothing to
    // capture.
    if (FRecord.FSnapshotPattern || FRecord.RecurrencePattern() == rpOnce)
        return;
    try {
        FImpl = std::make_unique<TImpl>(FRecord);
    } catch (const std::exception& e) {
        // The walk then reads the row as without a snapshot, and meets the same fault there.
        qCDebug(lcRecords) << "series snapshot not taken:" << e.what();
        return;
    }
    // The time of day is captured along with the pattern because DueDateWithStartTime uses it
    // whenever a snapshot pattern is set. A start time changed during the snapshot does not show
    // in the due times until it ends.
    FRecord.FSnapshotTimeOfDay = FRecord.StartTimeOfDay();
    FRecord.FSnapshotPattern = FImpl->Pattern.get();
}

TEventTaskBase::TSeriesSnapshot::~TSeriesSnapshot()
{
    // Clears the pointer only if it is still this snapshot's own. A change of calendar may have
    // dropped it in the meantime and a later snapshot may have installed another, which must stay.
    if (FImpl && FRecord.FSnapshotPattern == FImpl->Pattern.get())
        FRecord.FSnapshotPattern = nullptr;
}

// Returns the snapshot's pattern if there is one, else the record's own, built on first use; null
// for a record that does not recur. The pointer stays owned by the snapshot or the record, so it
// must not be kept across a scroll or a change of recurrence kind.
TRecurrencePatternBase* TEventTaskBase::RecurrencePatternObj() const
{
    if (FSnapshotPattern)
        return FSnapshotPattern;
    if (!FRecurrencePatternObj && RecurrencePattern() != rpOnce)
        FRecurrencePatternObj = TRecurrencePatternFactory::CreateRecurrencePattern(this);
    return FRecurrencePatternObj.get();
}

// Without a memento there is no earlier modifier, and InvalidID stands for that.
int TEventTaskBase::OldModifier() const { return FReminderMemento ? FReminderMemento->Modifier : InvalidID; }

bool TEventTaskBase::NeedsReminder() const { return !DeletedFlag(); }

// Joins a day from the pattern with the start time of the series: a due date of 12 May and a start
// at 09:30 give 12 May 09:30. An invalid date, meaning no further occurrence, stays null instead
// of becoming a bare time. Whole seconds matter because override rows are looked up by a scheduled
// time in that form.
TDateTime TEventTaskBase::DueDateWithStartTime(TDateTime ADueDate) const
{
    if (TDateUtils::InvalidDate(ADueDate))
        return TDateUtils::NullDateTime;
    const TDateTime time = FSnapshotPattern ? FSnapshotTimeOfDay : StartTimeOfDay();
    return TEventTaskUtils::WholeSeconds(TDateUtils::MergeDateTime(ADueDate, time));
}

// A record without a start time counts as starting at midnight, so its due dates still yield
// usable times.
TDateTime TEventTaskBase::StartTimeOfDay() const
{
    const TDateTime start = StartTime();
    return TDateUtils::InvalidDateTime(start) ? 0 : TDateUtils::TimeOf(start);
}

TDateTime TEventTaskBase::GetNextDueDateTime(TDateTime AFromDateTime) const
{
    const TRecurrencePatternBase* pattern = RecurrencePatternObj();
    return pattern ? DueDateWithStartTime(pattern->GetNextDueDate(AFromDateTime)) : TDateUtils::NullDateTime;
}

TDateTime TEventTaskBase::GetThisOrNextDueDateTime(TDateTime AFromDateTime) const
{
    const TRecurrencePatternBase* pattern = RecurrencePatternObj();
    return pattern ? DueDateWithStartTime(pattern->GetThisOrNextDueDate(AFromDateTime)) : TDateUtils::NullDateTime;
}

TDateTime TEventTaskBase::GetLastDueDateTime() const
{
    // A series without an end keeps an end date all the same (the count's, as the recurrence page left it), and
    // the end date of a bounded series need not be one of its days: the last is the due date on or before it.
    const TDateTime end = RecurrenceEndDate();
    if (RecurrenceRangeType() == rrtNoEndDate || TDateUtils::InvalidDate(end))
        return TDateUtils::NullDateTime;
    // Adding a day makes the end date itself eligible, as the search looks before the date it is
    // given. For a series on Mondays ending Wednesday the 15th, it searches back from the 16th and
    // finds Monday the 13th; if the end were the 13th, it would search from the 14th and still
    // find the 13th.
    const TRecurrencePatternBase* pattern = RecurrencePatternObj();
    return pattern ? DueDateWithStartTime(pattern->GetPrevDueDate(TDateUtils::DateOf(end) + 1))
                   : TDateUtils::NullDateTime;
}

// Derives the flag from the start and end times and writes it only when it differs, so an already
// correct record is not touched.
void TEventTaskBase::AutoSetWholeDayFlag()
{
    const bool wholeDay = TEventTaskUtils::IsWholeDayEventOrTask(StartTime(), EndTime());
    if (wholeDay != WholeDayFlag())
        SetWholeDayFlag(wholeDay);
}

// The start point plays no part here: the info is taken from the record's own fields. The caller
// owns the result.
std::unique_ptr<TReminderInfo> TEventTaskBase::GetReminderInfo(TDateTime AFromDateTime) const
{
    Q_UNUSED(AFromDateTime);
    auto info = std::make_unique<TReminderInfo>();
    info->Update(*this);
    return info;
}

// Compares by value with the recurrence captured when the record was last unmodified, so a change
// that was undone does not count. A new record, or one without a memento, reports false.
bool TEventTaskBase::RecurrenceInfoModified() const
{
    if (IsNew() || !FRecurrenceMemento)
        return false;
    const std::unique_ptr<TRecurrenceInfo> current = CreateRecurrenceInfo();
    return !current->Equals(FRecurrenceMemento.get());
}

void TEventTaskBase::InitNew()
{
    TEventTaskBaseRec::InitNew();
    SetShowOnCalendar(true);
    SetRemindType(rtNoRemind);
    // The default sound is filled in although reminders start switched off, so it is already there
    // when one is turned on.
    if (TOptions* options = TOptions::Sole(false))
        SetRemindSoundFile(options->DefaultRemindSoundFile());
    SetRecurrencePattern(rpOnce);
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    // -1 covers a missing calendar manager, and the test for a positive key below sends that case
    // to key 1.
    const int gregorian = calendars ? calendars->GregorianCalendarID() : -1;
    // A file without calendar rows (tests of the record alone) keeps the first calendar's key.
    SetCalendarID(gregorian > 0 ? gregorian : 1);
    const ICalendarOptions* calendarOptions = TCalendarOptionsFactory::GetCalendarOptions();
    // Workdays and first day of the week are copied into the record, so it carries its own values
    // from here on.
    SetWorkdays(calendarOptions->Workdays());
    SetFirstDayOfWeek(calendarOptions->FirstDayOfWeek());
}

// The order of the steps matters: times are trimmed first, the whole-day flag and reminder type
// are then judged on the trimmed values, and the reminder operation is decided last, on what will
// really be saved.
void TEventTaskBase::PrepareForSave()
{
    TEventTaskBaseRec::PrepareForSave();
    // A whole-day record that does not recur loses its times of day: a start of 3 May 10:00
    // becomes 3 May 00:00. Recurring records keep theirs.
    if (RecurrencePattern() == rpOnce && WholeDayFlag()) {
        const TDateTime start = StartTime();
        if (!TEventTaskUtils::IsMidnight(start))
            SetStartTime(TDateUtils::DateOf(start));
        const TDateTime end = EndTime();
        if (!TEventTaskUtils::IsMidnight(end))
            SetEndTime(TDateUtils::DateOf(end));
    }
    // Called only while the flag is off, so this step can switch it on but does not take it away
    // from a record that already has it.
    if (!WholeDayFlag())
        AutoSetWholeDayFlag();
    const TRemindType remindType = RemindType();
    const bool noStart = TDateUtils::InvalidDateTime(StartTime());
    const bool noEnd = TDateUtils::InvalidDateTime(EndTime());
    const TDateTime special = RemindSpecialTime();
    // A reminder is switched off when the time it depends on is missing. A special time also needs
    // a date: the whole part of the value counts days, so 0.375 is 09:00 on no particular day and
    // is refused. It further needs a start or an end on the record.
    if ((remindType == rtBeforeStartTime && noStart) || (remindType == rtBeforeEndTime && noEnd) ||
        (remindType == rtAtSpecialTime &&
         (TDateUtils::InvalidDateTime(special) || std::trunc(special) == 0 || (noStart && noEnd))))
        SetRemindType(rtNoRemind);
    DecideReminderRecordsOperation();
}

// Compares the record with the memento of its last unmodified state and picks one operation. The
// tests run in order and the first match wins: if both the due time and the subject changed, the
// result is rrokReInsert, not rrokModify.
void TEventTaskBase::DecideReminderRecordsOperation()
{
    TReminderInfo current;
    // Only the IEventInfo part is filled, so privacy and modifier are read from the record itself
    // in the tests below.
    current.Update(static_cast<const IEventInfo&>(*this));
    if (!NeedsReminder())
        current.NextRemindTime = TDateUtils::NullDateTime;
    const bool newSet = !TDateUtils::InvalidDateTime(current.NextRemindTime);
    // A new record has no earlier reminder state to compare with, so it is either an insert or
    // nothing.
    if (IsNew()) {
        FReminderRecordsOperationKind = newSet ? rrokInsert : rrokNone;
        return;
    }
    const TReminderInfo old = FReminderMemento ? *FReminderMemento : TReminderInfo();
    const bool oldSet = FReminderMemento && !TDateUtils::InvalidDateTime(old.NextRemindTime);
    if (oldSet && !newSet) {
        FReminderRecordsOperationKind = rrokDelete;
    } else if (!oldSet && newSet) {
        // Also covers a record whose memento is missing, since oldSet is false then.
        FReminderRecordsOperationKind = rrokInsert;
    } else if (oldSet && (!TDateUtils::SameDateTime(old.DueTime, current.DueTime) ||
                          !TDateUtils::SameDateTime(old.NextRemindTime, current.NextRemindTime))) {
        FReminderRecordsOperationKind = rrokReInsert;
    } else if (Modifier() != OldModifier()) {
        FReminderRecordsOperationKind = rrokReInsert;
    } else if (old.IsPrivate && !IsPrivate()) {
        // Here the times and the modifier are unchanged, so only the reminders of other users are
        // affected by the change of privacy.
        FReminderRecordsOperationKind = rrokInsertOtherUsers;
    } else if (!old.IsPrivate && IsPrivate()) {
        FReminderRecordsOperationKind = rrokDeleteOtherUsers;
    } else if (FReminderMemento && FReminderMemento->GeneralInfoModified(*this)) {
        FReminderRecordsOperationKind = rrokModify;
    } else {
        FReminderRecordsOperationKind = rrokNone;
    }
}

// Takes the current values as the new baseline. Read-only or ineffective records are left alone, a
// new record gets no recurrence memento, and one that is freed after saving drops both, as no
// later save will compare against them.
void TEventTaskBase::RefreshMementos()
{
    if (ReadOnly() || !IsEffective())
        return;
    FRecurrenceMemento.reset();
    if (IsNew())
        return;
    if (FFreedAfterSave) {
        FReminderMemento.reset();
        return;
    }
    FRecurrenceMemento = CreateRecurrenceInfo();
    if (!FReminderMemento)
        FReminderMemento = std::make_unique<TReminderInfo>();
    // Passing the whole record picks the overload that also stores privacy and modifier, which the
    // next save compares.
    FReminderMemento->Update(*this);
}

// Clearing the modified flag means the values now count as the saved state, so the mementos are
// retaken at that moment. Setting the flag leaves them alone; otherwise the changes could no
// longer be detected.
void TEventTaskBase::SetModified(bool AValue)
{
    TEventTaskBaseRec::SetModified(AValue);
    if (!AValue)
        RefreshMementos();
}

// The record now shows another row, so whatever was derived from the previous one is dropped. The
// reminder memento is reset before RefreshMementos because that method returns early for a
// read-only record and would leave the old row's values in place.
void TEventTaskBase::DataHolderScrolled()
{
    TEventTaskBaseRec::DataHolderScrolled();
    FCalendarArithmeticResolved = false;
    FRecurrencePatternObj.reset();
    FSnapshotPattern = nullptr;
    FReminderMemento.reset();
    RefreshMementos();
}

// The handlers are tied to the columns rather than to the setters, so caches are also dropped when
// a field is changed directly.
void TEventTaskBase::RegisterFieldOnChanges()
{
    TEventTaskBaseRec::RegisterFieldOnChanges();
    RegisterFieldOnChange(RecurrenceCalendarIDColumn, TFieldOnChangeProc(this, &TEventTaskBase::CalendarIDChanged));
    RegisterFieldOnChange(RecurrencePatternColumn, TFieldOnChangeProc(this, &TEventTaskBase::RecurrencePatternChanged));
}

// The snapshot goes as well, because its values hold the calendar that was resolved when it was
// taken. The snapshot object still owns its pattern; only the record stops using it.
void TEventTaskBase::CalendarIDChanged()
{
    FCalendarArithmeticResolved = false;
    FSnapshotPattern = nullptr;
}

// The pattern object is built for one recurrence kind, so after a change the old one would go on
// giving dates by the former kind. The next RecurrencePatternObj call builds a fitting one, or
// returns null for rpOnce.
void TEventTaskBase::RecurrencePatternChanged()
{
    FRecurrencePatternObj.reset();
    FSnapshotPattern = nullptr;
}
