#pragma once
// What events and tasks share: the columns both tables carry (TEventTaskBaseRec), the read and write interfaces
// through which reminders, overrides, the calendar and the editors treat any event-like record alike (IEventInfo,
// IWritableEventInfo), the recurrence description over the same columns, the normalization before every save and
// the decision what the mapper does with the stored reminder rows (TEventTaskBase), and the reminder snapshot
// TReminderInfo. TEventTaskBase is abstract: TEvent and TTask derive from it.

#include "EventTaskTypes.h"
#include "InfoObjectBase.h"
#include "RecurrenceInfo.h"

#include <functional>
#include <memory>

class TRecurrencePatternBase;
class TEventTaskBase;

// Read access to an event-like record (event, task, event item). Never frees the record.
class IEventInfo {
public:
    virtual bool AttachmentFlag() const = 0;
    virtual int LabelID() const = 0;
    virtual QString Content() const = 0;
    virtual QString Place() const = 0;
    virtual TDateTime StartTime() const = 0;
    virtual TDateTime EndTime() const = 0;
    virtual bool WholeDayFlag() const = 0;
    virtual TKdPriority Priority() const = 0;
    virtual TRemindType RemindType() const = 0;
    virtual qint64 RemindBeforeMinutes() const = 0;
    virtual QString RemindSoundFile() const = 0;
    virtual QString RemindActions() const = 0;
    virtual TDateTime RemindSpecialTime() const = 0;
    // The rich-text comment's blob field, or none.
    virtual TqxField* CommentField() const = 0;
    virtual QString Attachments() const = 0;

protected:
    ~IEventInfo() = default;
};

// The comment is copied through its field, so it has no setter.
class IWritableEventInfo : public IEventInfo {
public:
    virtual void SetAttachmentFlag(bool AValue) = 0;
    virtual void SetLabelID(int AValue) = 0;
    virtual void SetContent(const QString& AValue) = 0;
    virtual void SetPlace(const QString& AValue) = 0;
    virtual void SetStartTime(TDateTime AValue) = 0;
    virtual void SetEndTime(TDateTime AValue) = 0;
    virtual void SetWholeDayFlag(bool AValue) = 0;
    virtual void SetPriority(TKdPriority AValue) = 0;
    virtual void SetRemindType(TRemindType AValue) = 0;
    virtual void SetRemindBeforeMinutes(qint64 AValue) = 0;
    virtual void SetRemindSoundFile(const QString& AValue) = 0;
    virtual void SetRemindActions(const QString& AValue) = 0;
    virtual void SetRemindSpecialTime(TDateTime AValue) = 0;
    virtual void SetAttachments(const QString& AValue) = 0;

protected:
    ~IWritableEventInfo() = default;
};

// One reminder as a row of T_Reminder would hold it; no row of its own.
class TReminderInfo {
public:
    QString Content;
    QString Place;
    QString RemindSoundFile;
    QString RemindActions;
    // The null date when there is nothing to remind of.
    TDateTime NextRemindTime = 0;
    int Modifier = 0;
    bool IsPrivate = false;
    // The occurrence of a recurring event; the null date otherwise.
    TDateTime ScheduledTime;
    TDateTime DueTime = 0;
    bool WholeDayFlag = false;
    int LabelID = 0;

    TReminderInfo();
    void Update(const IEventInfo& AEventInfo);
    void Update(const TEventTaskBase& AEventTask);
    // The texts or the label differ; times and the whole-day flag take no part.
    bool GeneralInfoModified(const IEventInfo& AEventInfo) const;
};

// The columns T_Event and T_Task share, typed; implements both event interfaces over them.
// Abstract, like TEventTaskBase: neither has a record class of its own (their records are TEvent and TTask).
class TEventTaskBaseRec : public TInfoObject, public IWritableEventInfo {
public:
    bool ShowOnCalendar() const;
    void SetShowOnCalendar(bool AValue);

    bool AttachmentFlag() const override { return TInfoObject::AttachmentFlag(); }
    int LabelID() const override;
    QString Content() const override;
    QString Place() const override;
    TDateTime StartTime() const override;
    TDateTime EndTime() const override;
    bool WholeDayFlag() const override;
    TKdPriority Priority() const override { return TInfoObject::Priority(); }
    TRemindType RemindType() const override;
    qint64 RemindBeforeMinutes() const override;
    QString RemindSoundFile() const override;
    QString RemindActions() const override;
    TDateTime RemindSpecialTime() const override;
    TqxField* CommentField() const override { return TInfoObject::CommentField(); }
    QString Attachments() const override { return TInfoObject::Attachments(); }

    void SetAttachmentFlag(bool AValue) override { TInfoObject::SetAttachmentFlag(AValue); }
    void SetLabelID(int AValue) override;
    void SetContent(const QString& AValue) override;
    void SetPlace(const QString& AValue) override;
    void SetStartTime(TDateTime AValue) override;
    void SetEndTime(TDateTime AValue) override;
    void SetWholeDayFlag(bool AValue) override;
    void SetPriority(TKdPriority AValue) override { TInfoObject::SetPriority(AValue); }
    void SetRemindType(TRemindType AValue) override;
    // The column holds 32 bits: larger values are stored as 2147483647.
    void SetRemindBeforeMinutes(qint64 AValue) override;
    void SetRemindSoundFile(const QString& AValue) override;
    void SetRemindActions(const QString& AValue) override;
    void SetRemindSpecialTime(TDateTime AValue) override;
    void SetAttachments(const QString& AValue) override { TInfoObject::SetAttachments(AValue); }
};

using TGetCalendarArithmeticFunc = std::function<TCalendarArithmetic*(int ACalendarID)>;

// The behaviour events and tasks share; the recurrence description over the row's columns.
class TEventTaskBase : public TEventTaskBaseRec, public IWritableRecurrenceInfo {
public:
    class TMeta : public TInfoObjectMeta {
    public:
        using TInfoObjectMeta::TInfoObjectMeta;
        QString GetNameFieldName() const override { return QStringLiteral("C_Subject"); }
    };

    // While it lives, walks of the series (GetThisOrNextDueDateTime, GetNextDueDateTime and the ones built on them)
    // read a copy of the recurrence taken when it was made, with its calendar resolved once, instead of the row's
    // columns at every step. The record must not be edited meanwhile; moving to another row drops the copy.
    class TSeriesSnapshot {
    public:
        explicit TSeriesSnapshot(const TEventTaskBase& ARecord);
        ~TSeriesSnapshot();
        TSeriesSnapshot(const TSeriesSnapshot&) = delete;
        TSeriesSnapshot& operator=(const TSeriesSnapshot&) = delete;

    private:
        struct TImpl;
        const TEventTaskBase& FRecord;
        std::unique_ptr<TImpl> FImpl;
    };

    TEventTaskBase();
    ~TEventTaskBase() override;

    // IRecurrenceInfo over the columns.
    TRecurrencePattern RecurrencePattern() const override;
    TDateTime BeginTime() const override { return GetRecurrenceBeginTime(); }
    qint64 DurationMinutes() const override { return GetRecurrenceDurationMinutes(); }
    TRecurrenceRangeType RecurrenceRangeType() const override;
    TDateTime RecurrenceStartDate() const override;
    TDateTime RecurrenceEndDate() const override;
    int RecurrenceTimes() const override;
    int RecurrenceFrequency() const override;
    int CalendarID() const override;
    // Resolved on first use: OnGetCalendarArithmetic when set, else the calendar manager's calendar of the id.
    TCalendarArithmetic* CalendarArithmetic() const override;
    TDaysOfWeek Workdays() const override;
    int FirstDayOfWeek() const override;
    TRecurrenceDailyPattern DailyPattern() const override;
    TRecurrenceWeeklyPattern WeeklyPattern() const override;
    TRecurrenceMonthlyPattern MonthlyPattern() const override;
    TRecurrenceAnnuallyPattern AnnuallyPattern() const override;
    // -1 for a NULL column.
    int FestivalIdentifier() const override;

    void SetRecurrencePattern(TRecurrencePattern AValue) override;
    void SetBeginTime(TDateTime AValue) override { SetRecurrenceBeginTime(AValue); }
    void SetDurationMinutes(qint64 AValue) override { SetRecurrenceDurationMinutes(AValue); }
    void SetRecurrenceRangeType(TRecurrenceRangeType AValue) override;
    void SetRecurrenceStartDate(TDateTime AValue) override;
    void SetRecurrenceEndDate(TDateTime AValue) override;
    void SetRecurrenceTimes(int AValue) override;
    void SetRecurrenceFrequency(int AValue) override;
    void SetFirstDayOfWeek(int AValue) override;
    void SetWorkdays(TDaysOfWeek AValue) override;
    void SetCalendarID(int AValue) override;
    // Each writes the sub-pattern column only while the record has that pattern.
    void SetDailyPattern(TRecurrenceDailyPattern AValue) override;
    void SetWeeklyPattern(TRecurrenceWeeklyPattern AValue) override;
    void SetMonthlyPattern(TRecurrenceMonthlyPattern AValue) override;
    void SetAnnuallyPattern(TRecurrenceAnnuallyPattern AValue) override;
    // -1 clears the column.
    void SetFestivalIdentifier(int AValue) override;

    int RecurrenceSubPattern() const;
    bool RecurrenceSubPatternIsNull() const;
    void SetRecurrenceSubPattern(int AValue);
    void ClearRecurrenceSubPattern();

    const TGetCalendarArithmeticFunc& OnGetCalendarArithmetic() const { return FOnGetCalendarArithmetic; }
    void SetOnGetCalendarArithmetic(TGetCalendarArithmeticFunc AValue);

    // The pattern engine of the record; none while it does not recur.
    TRecurrencePatternBase* RecurrencePatternObj() const;
    TReminderRecordsOperationKind ReminderRecordsOperationKind() const { return FReminderRecordsOperationKind; }
    // The modifier as loaded or last saved; the null identifier for a record never saved.
    int OldModifier() const;
    const TReminderInfo* ReminderMemento() const { return FReminderMemento.get(); }
    // The caller frees the record right after its save (a row of an import): the mementos a later save of the
    // same object would compare against are not made.
    void SetFreedAfterSave() { FFreedAfterSave = true; }

    virtual TDateTime GetRecurrenceBeginTime() const = 0;
    virtual qint64 GetRecurrenceDurationMinutes() const = 0;
    virtual void SetRecurrenceBeginTime(TDateTime ADateTime) = 0;
    virtual void SetRecurrenceDurationMinutes(qint64 AMinutes) = 0;
    virtual TDomainClass GetLabelClass() const = 0;
    virtual std::unique_ptr<TRecurrenceInfo> CreateRecurrenceInfo() const = 0;
    // Whether the record reminds at all: not while it is in the recycle bin.
    virtual bool NeedsReminder() const;
    // The due date-time of the first occurrence that begins after the moment; the null date when none.
    virtual TDateTime GetNextDueDateTime(TDateTime AFromDateTime) const;
    // The same for the first occurrence that has not ended at the moment.
    virtual TDateTime GetThisOrNextDueDateTime(TDateTime AFromDateTime) const;
    // Whole-day exactly when start and end fall on midnight (a missing time counts as midnight).
    virtual void AutoSetWholeDayFlag();
    // The reminder of the record (of the occurrence due from AFromDateTime for recurring events).
    virtual std::unique_ptr<TReminderInfo> GetReminderInfo(TDateTime AFromDateTime) const;

    // The due date-time of the series' last occurrence; the null date for a series without an end.
    virtual TDateTime GetLastDueDateTime() const;
    // The recurrence description differs from the one loaded.
    bool RecurrenceInfoModified() const;

    void PrepareForSave() override;
    void SetModified(bool AValue) override;

protected:
    void InitNew() override;
    void DataHolderScrolled() override;
    void RegisterFieldOnChanges() override;
    void SetReminderRecordsOperationKind(TReminderRecordsOperationKind AValue)
    {
        FReminderRecordsOperationKind = AValue;
    }
    // The pattern's due date with the time of day of the start, in whole seconds (occurrences are stored and
    // looked up by that value).
    TDateTime DueDateWithStartTime(TDateTime ADueDate) const;

private:
    TDateTime StartTimeOfDay() const;
    void RefreshMementos();
    void CalendarIDChanged();
    void RecurrencePatternChanged();
    void DecideReminderRecordsOperation();

    TGetCalendarArithmeticFunc FOnGetCalendarArithmetic;
    mutable TCalendarArithmetic* FCalendarArithmetic = nullptr;
    mutable bool FCalendarArithmeticResolved = false;
    mutable std::unique_ptr<TRecurrencePatternBase> FRecurrencePatternObj;
    // The engine of a live TSeriesSnapshot, used before FRecurrencePatternObj.
    mutable TRecurrencePatternBase* FSnapshotPattern = nullptr;
    // The start's time of day while a snapshot lives.
    mutable TDateTime FSnapshotTimeOfDay = 0;
    std::unique_ptr<TRecurrenceInfo> FRecurrenceMemento;
    std::unique_ptr<TReminderInfo> FReminderMemento;
    bool FFreedAfterSave = false;
    TReminderRecordsOperationKind FReminderRecordsOperationKind = rrokNone;
};
