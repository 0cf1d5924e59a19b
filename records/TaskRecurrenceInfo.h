#pragma once
// Tasks may recur relative to their completion: the next instance is due a number of days, weeks, months or years
// after the task was completed. ITaskRecurrenceInfo adds the flag that chooses this mode to a recurrence
// description; TTaskRecurrenceInfo is the detached value the task editor fills; TRecurrenceOnCompletionTimePattern
// computes the dates of this mode (the pattern chooses the unit, the frequency the amount, months and years in
// the description's calendar).

#include "RecurrenceInfo.h"

class ITaskRecurrenceInfo {
public:
    virtual bool RecurrenceOnCompletionTime() const = 0;

protected:
    ~ITaskRecurrenceInfo() = default;
};

class IWritableTaskRecurrenceInfo : public ITaskRecurrenceInfo {
public:
    virtual void SetRecurrenceOnCompletionTime(bool AValue) = 0;

protected:
    ~IWritableTaskRecurrenceInfo() = default;
};

class TTaskRecurrenceInfo : public TRecurrenceInfo, public IWritableTaskRecurrenceInfo {
public:
    // A copy of ARecurrenceInfo (the defaults without one) with the flag of ATaskRecurrenceInfo (clear without).
    explicit TTaskRecurrenceInfo(const IRecurrenceInfo* ARecurrenceInfo = nullptr,
                                 const ITaskRecurrenceInfo* ATaskRecurrenceInfo = nullptr);

    bool RecurrenceOnCompletionTime() const override { return FRecurrenceOnCompletionTime; }
    void SetRecurrenceOnCompletionTime(bool AValue) override { FRecurrenceOnCompletionTime = AValue; }

    void CopyFrom(const ITaskRecurrenceInfo* ASource);
    using TRecurrenceInfo::CopyFrom;
    static void CopyTaskRecurrenceInfo(const ITaskRecurrenceInfo* ASource, IWritableTaskRecurrenceInfo* ADest);
    bool Equals(const ITaskRecurrenceInfo* ATaskRecurrenceInfo) const;
    static bool SameTaskRecurrenceInfo(const ITaskRecurrenceInfo* ATaskRecurrenceInfo1,
                                       const ITaskRecurrenceInfo* ATaskRecurrenceInfo2);

    // Today at midnight.
    TDateTime GetDefaultNextDueTime() const override;
    // No duration.
    qint64 GetDefaultDurationMinutes() const override { return -1; }
    QString GetDescriptionOfRecurrenceInfo() const override;
    // The base equality and the same flag.
    bool Equals(const TRecurrenceInfo* ARecurrenceInfo) const override;
    using TRecurrenceInfo::Equals;

private:
    bool FRecurrenceOnCompletionTime = false;
};

namespace TRecurrenceOnCompletionTimePattern {
// The date clamped into the calendar's supported range; the null date stays null.
TDateTime GetAdjustedRecurrenceStartDate(const IRecurrenceInfo* ARecurrenceInfo, TDateTime ARecurrenceStartDate);
// The due date after a completion on AFromDate; the null date for a pattern that is no unit.
TDateTime GetNextDueDate(const IRecurrenceInfo* ARecurrenceInfo, TDateTime AFromDate);
// The date of the last of ARecurrenceTimes occurrences, each one step after the previous.
TDateTime GetRecurrenceEndDateAfterTimes(const IRecurrenceInfo* ARecurrenceInfo, TDateTime AStartDate,
                                         int ARecurrenceTimes);
}  // namespace TRecurrenceOnCompletionTimePattern
