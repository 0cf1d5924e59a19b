/*
 * Works out the dates of tasks that recur from their completion, and copies, compares and words
 * that kind of recurrence. The date functions at the end go through Step, which picks the unit by
 * the pattern, or straight to Clamp; both count in the calendar that ArithmeticOf finds. The class
 * adds one flag to its base, so copying and comparing here deal with that flag and leave the rest
 * to the base. The description uses the base's text unless the flag is set.
 */
#include "TaskRecurrenceInfo.h"

#include "EventTaskUtils.h"
#include "GregorianCalendar.h"
#include "KdRSStore.h"
#include "qxDateUtils.h"
#include "qxStrUtils.h"

namespace {

// A description that names no calendar is counted in the shared Gregorian one, so callers use the
// result without a test. AInfo itself must not be null.
const TCalendarArithmetic* ArithmeticOf(const IRecurrenceInfo* AInfo)
{
    const TCalendarArithmetic* arithmetic = AInfo->CalendarArithmetic();
    return arithmetic ? arithmetic : TGregorianCalendar::Sole(true);
}

// Compares whole days only: a date on the last supported day passes unchanged whatever its time of
// day. Outside the range the limit itself is returned, with the limit's time and not that of
// ADate.
TDateTime Clamp(const TCalendarArithmetic* AArithmetic, TDateTime ADate)
{
    // Tested before the limits, because a missing date must not be compared with them and come
    // back as a real one.
    if (TDateUtils::InvalidDate(ADate))
        return ADate;
    const TDateTime minDate = AArithmetic->SupportsMinDate();
    const TDateTime maxDate = AArithmetic->SupportsMaxDate();
    if (TDateUtils::CompareDateTime(TDateUtils::DateOf(ADate), TDateUtils::DateOf(minDate)) < 0)
        return minDate;
    if (TDateUtils::CompareDateTime(TDateUtils::DateOf(ADate), TDateUtils::DateOf(maxDate)) > 0)
        return maxDate;
    return ADate;
}

// AUnits steps of the pattern's unit from ADate.
TDateTime Step(const IRecurrenceInfo* AInfo, TDateTime ADate, qint64 AUnits)
{
    if (TDateUtils::InvalidDate(ADate))
        return ADate;
    const TCalendarArithmetic* arithmetic = ArithmeticOf(AInfo);
    TDateTime result;
    try {
        switch (AInfo->RecurrencePattern()) {
        // AUnits is 64 bits wide, so the seconds do not overflow: 30000 days are 2,592,000,000
        // seconds, more than a 32-bit int holds.
        case rpDaily: result = TEventTaskUtils::IncSeconds(ADate, AUnits * 86400); break;
        case rpWeekly: result = TEventTaskUtils::IncSeconds(ADate, AUnits * 7 * 86400); break;
        // Months and years differ in length from calendar to calendar, so these two steps are left
        // to the arithmetic instead of being counted in seconds.
        case rpMonthly: result = arithmetic->IncMonth(ADate, int(AUnits)); break;
        case rpAnnually: result = arithmetic->IncYear(ADate, int(AUnits)); break;
        default: return TDateUtils::NullDateTime;
        }
    } catch (const std::exception&) {
        // A calendar that throws on a step is answered with its last supported date, so callers
        // get a date and no exception.
        return arithmetic->SupportsMaxDate();
    }
    // The Gregorian calendar answers a step past its last year with the null date; the series then ends there.
    if (TDateUtils::InvalidDate(result) && dynamic_cast<const TGregorianCalendar*>(arithmetic))
        return arithmetic->SupportsMaxDate();
    // Steps by day and week add seconds without asking the calendar, so its limits are applied to
    // them here.
    return Clamp(arithmetic, result);
}

}  // namespace

TTaskRecurrenceInfo::TTaskRecurrenceInfo(const IRecurrenceInfo* ARecurrenceInfo,
                                         const ITaskRecurrenceInfo* ATaskRecurrenceInfo)
    : TRecurrenceInfo(ARecurrenceInfo)
{
    // Virtual calls in a constructor reach this class's versions, so today's midnight and the
    // duration of -1 are used even while a derived object is being built.
    if (!ARecurrenceInfo)
        SetAsDefault(this, GetDefaultNextDueTime(), GetDefaultDurationMinutes());
    if (ATaskRecurrenceInfo)
        FRecurrenceOnCompletionTime = ATaskRecurrenceInfo->RecurrenceOnCompletionTime();
}

void TTaskRecurrenceInfo::CopyFrom(const ITaskRecurrenceInfo* ASource) { CopyTaskRecurrenceInfo(ASource, this); }

// With either side null the destination keeps its flag; a missing source does not clear it.
void TTaskRecurrenceInfo::CopyTaskRecurrenceInfo(const ITaskRecurrenceInfo* ASource, IWritableTaskRecurrenceInfo* ADest)
{
    if (ASource && ADest)
        ADest->SetRecurrenceOnCompletionTime(ASource->RecurrenceOnCompletionTime());
}

bool TTaskRecurrenceInfo::Equals(const ITaskRecurrenceInfo* ATaskRecurrenceInfo) const
{
    return SameTaskRecurrenceInfo(this, ATaskRecurrenceInfo);
}

// A missing description counts as one with the flag clear: null equals null, and null equals an
// object whose flag is false.
bool TTaskRecurrenceInfo::SameTaskRecurrenceInfo(const ITaskRecurrenceInfo* ATaskRecurrenceInfo1,
                                                 const ITaskRecurrenceInfo* ATaskRecurrenceInfo2)
{
    const bool flag1 = ATaskRecurrenceInfo1 && ATaskRecurrenceInfo1->RecurrenceOnCompletionTime();
    const bool flag2 = ATaskRecurrenceInfo2 && ATaskRecurrenceInfo2->RecurrenceOnCompletionTime();
    return flag1 == flag2;
}

TDateTime TTaskRecurrenceInfo::GetDefaultNextDueTime() const { return Date(); }

// The cast gives null for a plain TRecurrenceInfo, which then compares as a clear flag. Such an
// object can therefore equal this one as long as this flag is clear too.
bool TTaskRecurrenceInfo::Equals(const TRecurrenceInfo* ARecurrenceInfo) const
{
    return TRecurrenceInfo::Equals(ARecurrenceInfo) &&
           SameTaskRecurrenceInfo(this, dynamic_cast<const ITaskRecurrenceInfo*>(ARecurrenceInfo));
}

QString TTaskRecurrenceInfo::GetDescriptionOfRecurrenceInfo() const
{
    if (!FRecurrenceOnCompletionTime)
        return TRecurrenceInfo::GetDescriptionOfRecurrenceInfo();
    const TRecurrencePattern pattern = RecurrencePattern();
    // Relies on the four unit patterns lying between rpDaily and rpAnnually in the enumeration;
    // other values have no unit name and give an empty text.
    if (pattern < rpDaily || pattern > rpAnnually)
        return {};
    const int frequency = RecurrenceFrequency();
    const TTimeUnit unit = TEventTaskUtils::RecurrencePatternToTimeUnit(pattern);
    // Frequencies 0 and 1 take the singular, 2 and above the plural.
    const QString unitName =
        TEventTaskUtils::GetDescriptionOfTimeUnit(unit, frequency < 2 ? spkSingular : spkPlural, int(sckLowerCase));
    TKdRSStore& texts = TKdRSStore::Sole();
    const QString patternText =
        texts.Fmt(QStringLiteral("DescriptionOfRecurrenceOnCompletionTimeFmt"), {frequency, unitName}).toLower();
    const TCalendarArithmetic* arithmetic = ArithmeticOf(this);
    QString datePart;
    try {
        datePart = arithmetic->GetShortDateName(RecurrenceStartDate());
    } catch (const std::exception&) {
        return {};
    }
    // Only a limit by number of times is added to the text; for other range types the start date
    // stands alone.
    if (RecurrenceRangeType() == rrtEndByTimes)
        datePart = texts.Fmt(QStringLiteral("RecurrenceStartDateEndByTimesInfoFmt"),
                             {datePart, texts.Fmt(QStringLiteral("RecurrenceEndByTimesFmt"), {RecurrenceTimes()})});
    const TDateTime begin = TDateUtils::TimeOf(BeginTime());
    const TDateTime end = GetEndTimeOfDay(this);
    QString range = datePart;
    // Equal times carry no information: 09:00 to 09:00 shows the date alone, 09:00 to 10:30 adds
    // the time range.
    if (!TDateUtils::SameTime(begin, end))
        range = texts.Fmt(QStringLiteral("DateRangeAndTimeRangeFmt"),
                          {datePart, texts.Fmt(QStringLiteral("TimeRangeFmt"), {TDateUtils::FormatShortTime(begin),
                                                                                TDateUtils::FormatShortTime(end)})});
    return texts.Fmt(QStringLiteral("RecurrencePatternInfoRangeInfoFmt"), {patternText, range});
}

namespace TRecurrenceOnCompletionTimePattern {

TDateTime GetAdjustedRecurrenceStartDate(const IRecurrenceInfo* ARecurrenceInfo, TDateTime ARecurrenceStartDate)
{
    return Clamp(ArithmeticOf(ARecurrenceInfo), ARecurrenceStartDate);
}

// One step of the full frequency: a weekly pattern with frequency 3 adds 3 * 7 * 86400 = 1,814,400
// seconds, which is 21 days.
TDateTime GetNextDueDate(const IRecurrenceInfo* ARecurrenceInfo, TDateTime AFromDate)
{
    return Step(ARecurrenceInfo, AFromDate, ARecurrenceInfo->RecurrenceFrequency());
}

TDateTime GetRecurrenceEndDateAfterTimes(const IRecurrenceInfo* ARecurrenceInfo, TDateTime AStartDate,
                                         int ARecurrenceTimes)
{
    // The start date is itself the first occurrence, so n occurrences span n - 1 steps: 5 times
    // every 2 days from 1 March is (5 - 1) * 2 = 8 days, ending on 9 March. The cast comes before
    // the multiplication to keep the product in 64 bits.
    return Step(ARecurrenceInfo, AStartDate, qint64(ARecurrenceTimes - 1) * ARecurrenceInfo->RecurrenceFrequency());
}

}  // namespace TRecurrenceOnCompletionTimePattern
