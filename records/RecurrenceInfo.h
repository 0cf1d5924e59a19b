#pragma once
// The description of a recurrence: which pattern, when each occurrence begins and how long it lasts, from when it
// runs and how it ends, how often it repeats, in which calendar months and years count, the workdays, the first
// day of the week and the sub-pattern of the chosen kind. Events and tasks implement the interfaces over their own
// columns; TRecurrenceInfo is the detached value that editors and importers fill, check, compare and describe.
//
// The monthly and annual n (and the weekday of the weekday kinds) are not stored: they are the position of the
// first due date in its month, so a recurrence "on the second Tuesday" starts on a second Tuesday.

#include "CalendarArithmetic.h"
#include "qxException.h"

#include <optional>

class TCalendar;

enum TRecurrencePattern { rpOnce, rpDaily, rpWeekly, rpMonthly, rpAnnually, rpRegular };
enum TRecurrenceRangeType { rrtNoEndDate, rrtEndByDate, rrtEndByTimes };
enum TRecurrenceDailyPattern { rdpEveryDay, rdpEveryWorkday, rdpEveryWorkend };
enum TRecurrenceMonthlyPattern {
    rmpOneDay,
    rmpLastOneDay,
    rmpOneWorkday,
    rmpLastOneWorkday,
    rmpOneWorkend,
    rmpLastOneWorkend,
    rmpOneWeek,
    rmpLastWeek
};
enum TRecurrenceAnnuallyPattern {
    rapOneDayOfMonth,
    rapLastOneDayOfMonth,
    rapOneWorkdayOfMonth,
    rapLastOneWorkdayOfMonth,
    rapOneWorkendOfMonth,
    rapLastOneWorkendOfMonth,
    rapOneWeekOfMonth,
    rapLastWeekOfMonth
};
using TRecurrenceWeeklyPattern = TDaysOfWeek;

class IRecurrenceInfo {
public:
    virtual ~IRecurrenceInfo() = default;

    virtual TRecurrencePattern RecurrencePattern() const = 0;
    // Time of day at which each occurrence begins.
    virtual TDateTime BeginTime() const = 0;
    // -1: no duration, the occurrence ends when it begins.
    virtual qint64 DurationMinutes() const = 0;
    virtual TRecurrenceRangeType RecurrenceRangeType() const = 0;
    virtual TDateTime RecurrenceStartDate() const = 0;
    // The last date an occurrence may fall on, for both range types with an end.
    virtual TDateTime RecurrenceEndDate() const = 0;
    virtual int RecurrenceTimes() const = 0;
    virtual int RecurrenceFrequency() const = 0;
    virtual int CalendarID() const = 0;
    // The arithmetic of the calendar that counts months and years; none when CalendarID names no calendar.
    virtual TCalendarArithmetic* CalendarArithmetic() const = 0;
    virtual TDaysOfWeek Workdays() const = 0;
    virtual int FirstDayOfWeek() const = 0;
    virtual TRecurrenceDailyPattern DailyPattern() const = 0;
    virtual TRecurrenceWeeklyPattern WeeklyPattern() const = 0;
    virtual TRecurrenceMonthlyPattern MonthlyPattern() const = 0;
    virtual TRecurrenceAnnuallyPattern AnnuallyPattern() const = 0;
    // -1 when the pattern has no festival.
    virtual int FestivalIdentifier() const = 0;
};

class IWritableRecurrenceInfo : public IRecurrenceInfo {
public:
    virtual void SetRecurrencePattern(TRecurrencePattern AValue) = 0;
    virtual void SetBeginTime(TDateTime AValue) = 0;
    virtual void SetDurationMinutes(qint64 AValue) = 0;
    virtual void SetRecurrenceRangeType(TRecurrenceRangeType AValue) = 0;
    virtual void SetRecurrenceStartDate(TDateTime AValue) = 0;
    virtual void SetRecurrenceEndDate(TDateTime AValue) = 0;
    virtual void SetRecurrenceTimes(int AValue) = 0;
    virtual void SetRecurrenceFrequency(int AValue) = 0;
    virtual void SetFirstDayOfWeek(int AValue) = 0;
    virtual void SetWorkdays(TDaysOfWeek AValue) = 0;
    virtual void SetCalendarID(int AValue) = 0;
    virtual void SetDailyPattern(TRecurrenceDailyPattern AValue) = 0;
    virtual void SetWeeklyPattern(TRecurrenceWeeklyPattern AValue) = 0;
    virtual void SetMonthlyPattern(TRecurrenceMonthlyPattern AValue) = 0;
    virtual void SetAnnuallyPattern(TRecurrenceAnnuallyPattern AValue) = 0;
    virtual void SetFestivalIdentifier(int AValue) = 0;
};

class EInvalidRecurrenceInfoException : public Exception {
public:
    // The catalogue's "The recurrence pattern is not valid."
    EInvalidRecurrenceInfoException();
    explicit EInvalidRecurrenceInfoException(const QString& AMessage) : Exception(AMessage) {}
};

class TRecurrenceInfo : public IWritableRecurrenceInfo {
public:
    static constexpr qint64 MinDurationTimeAmount = 0;
    static constexpr qint64 MaxDurationTimeAmount = 32767;
    static constexpr int MinRecurrenceFrequency = 1;
    static constexpr int MaxRecurrenceFrequency = 32767;
    static constexpr int MinRecurrenceTimes = 1;
    static constexpr int MaxRecurrenceTimes = 32767;

    // A copy of ARecurrenceInfo, or the defaults (weekly from the next half or full hour, 30 minutes, no end). A
    // subclass with other defaults applies SetAsDefault with its own values in its constructor.
    explicit TRecurrenceInfo(const IRecurrenceInfo* ARecurrenceInfo = nullptr);
    TRecurrenceInfo(const TRecurrenceInfo& AOther) : IWritableRecurrenceInfo() { CopyFrom(&AOther); }
    TRecurrenceInfo& operator=(const TRecurrenceInfo& AOther);

    virtual TDateTime GetDefaultNextDueTime() const;
    virtual qint64 GetDefaultDurationMinutes() const;
    // The sentence describing the recurrence ("every week on Monday effective 2024-01-01 from 9:00 AM to ...").
    virtual QString GetDescriptionOfRecurrenceInfo() const;
    virtual bool Equals(const TRecurrenceInfo* ARecurrenceInfo) const;
    // A weekly recurrence needs at least one weekday.
    virtual void CheckData() const;

    void CopyFrom(const IRecurrenceInfo* ASource);
    bool Equals(const IRecurrenceInfo* ARecurrenceInfo) const;

    // Writes every common value, then only the sub-value of the source's pattern; the others stay as they were.
    static void CopyRecurrenceInfo(const IRecurrenceInfo* ASource, IWritableRecurrenceInfo* ADest);
    static bool SameRecurrenceInfo(const IRecurrenceInfo* ARecurrenceInfo1, const IRecurrenceInfo* ARecurrenceInfo2);
    static void SetAsDefault(IWritableRecurrenceInfo* ARecurrenceInfo, TDateTime ADefaultNextDueTime,
                             qint64 ADefaultDurationMinutes);
    static void CheckDurationTimeAmount(qint64 ADurationTimeAmount);
    static void CheckRecurrenceFrequency(int ARecurrenceFrequency);
    static void CheckRecurrenceTimes(int ARecurrenceTimes);
    [[noreturn]] static void DealInvalidRecurrenceInfo();
    [[noreturn]] static void DealInvalidDurationTimeAmount();
    [[noreturn]] static void DealInvalidRecurrenceFrequency();
    [[noreturn]] static void DealInvalidRecurrenceTimes();

    // The calendar in which the recurrence counts years and names dates: the Gregorian one for a festival with
    // Gregorian dates, else the description's own.
    static TCalendarArithmetic* GetRecurrenceByCalendarArithmetic(const IRecurrenceInfo* ARecurrenceInfo);
    static TCalendar* GetRecurrenceByCalendar(const IRecurrenceInfo* ARecurrenceInfo);
    // Days from the festival to the start date, both in the start date's year; negative when the start comes first.
    static int GetDaysBetweenRecurrenceStartDateAndFestivalDate(const IRecurrenceInfo* ARecurrenceInfo);
    // The time of day at which each occurrence ends.
    static TDateTime GetEndTimeOfDay(const IRecurrenceInfo* ARecurrenceInfo);

    static QString GetDescriptionOfMonthlyPattern(TRecurrenceMonthlyPattern AMonthlyPattern,
                                                  const TCalendarArithmetic* ACalendarArithmetic, TDaysOfWeek AWorkdays,
                                                  TDateTime ADueDate, bool AShortDesc);
    static QString GetDescriptionOfAnnuallyPattern(TRecurrenceAnnuallyPattern AAnnuallyPattern,
                                                   const TCalendarArithmetic* ACalendarArithmetic,
                                                   TDaysOfWeek AWorkdays, TDateTime ADueDate, bool AShortDesc);
    static QString GetDescriptionOfPatternInfo(const IRecurrenceInfo* ARecurrenceInfo);
    static QString GetDescriptionOfRecurrenceInfo(const IRecurrenceInfo* ARecurrenceInfo);
    QString GetDescriptionOfMonthlyPattern(TRecurrenceMonthlyPattern AMonthlyPattern, TDateTime ADueDate,
                                           bool AShortDesc) const;
    QString GetDescriptionOfMonthlyPattern(bool AShortDesc) const;
    QString GetDescriptionOfAnnuallyPattern(TRecurrenceAnnuallyPattern AAnnuallyPattern, TDateTime ADueDate,
                                            bool AShortDesc) const;
    QString GetDescriptionOfAnnuallyPattern(bool AShortDesc) const;
    QString GetDescriptionOfPatternInfo() const;

    TCalendar* RecurrenceByCalendar() const { return GetRecurrenceByCalendar(this); }
    TCalendarArithmetic* RecurrenceByCalendarArithmetic() const { return GetRecurrenceByCalendarArithmetic(this); }

    TRecurrencePattern RecurrencePattern() const override { return FRecurrencePattern; }
    TDateTime BeginTime() const override { return FBeginTime; }
    qint64 DurationMinutes() const override { return FDurationMinutes; }
    TRecurrenceRangeType RecurrenceRangeType() const override { return FRecurrenceRangeType; }
    TDateTime RecurrenceStartDate() const override { return FRecurrenceStartDate; }
    TDateTime RecurrenceEndDate() const override { return FRecurrenceEndDate; }
    int RecurrenceTimes() const override { return FRecurrenceTimes; }
    int RecurrenceFrequency() const override { return FRecurrenceFrequency; }
    int CalendarID() const override { return FCalendarID; }
    // The arithmetic of the calendar record with this id in the calendar manager, or none.
    TCalendarArithmetic* CalendarArithmetic() const override;
    TDaysOfWeek Workdays() const override { return FWorkdays; }
    int FirstDayOfWeek() const override { return FFirstDayOfWeek; }
    TRecurrenceDailyPattern DailyPattern() const override { return FDailyPattern; }
    TRecurrenceWeeklyPattern WeeklyPattern() const override { return FWeeklyPattern; }
    TRecurrenceMonthlyPattern MonthlyPattern() const override { return FMonthlyPattern; }
    TRecurrenceAnnuallyPattern AnnuallyPattern() const override { return FAnnuallyPattern; }
    int FestivalIdentifier() const override { return FFestivalIdentifier; }

    void SetRecurrencePattern(TRecurrencePattern AValue) override { FRecurrencePattern = AValue; }
    void SetBeginTime(TDateTime AValue) override { FBeginTime = AValue; }
    void SetDurationMinutes(qint64 AValue) override { FDurationMinutes = AValue; }
    void SetRecurrenceRangeType(TRecurrenceRangeType AValue) override { FRecurrenceRangeType = AValue; }
    void SetRecurrenceStartDate(TDateTime AValue) override { FRecurrenceStartDate = AValue; }
    void SetRecurrenceEndDate(TDateTime AValue) override { FRecurrenceEndDate = AValue; }
    void SetRecurrenceTimes(int AValue) override { FRecurrenceTimes = AValue; }
    void SetRecurrenceFrequency(int AValue) override { FRecurrenceFrequency = AValue; }
    void SetFirstDayOfWeek(int AValue) override { FFirstDayOfWeek = AValue; }
    void SetWorkdays(TDaysOfWeek AValue) override { FWorkdays = AValue; }
    void SetCalendarID(int AValue) override { FCalendarID = AValue; }
    void SetDailyPattern(TRecurrenceDailyPattern AValue) override { FDailyPattern = AValue; }
    void SetWeeklyPattern(TRecurrenceWeeklyPattern AValue) override { FWeeklyPattern = AValue; }
    void SetMonthlyPattern(TRecurrenceMonthlyPattern AValue) override { FMonthlyPattern = AValue; }
    void SetAnnuallyPattern(TRecurrenceAnnuallyPattern AValue) override { FAnnuallyPattern = AValue; }
    void SetFestivalIdentifier(int AValue) override { FFestivalIdentifier = AValue; }

private:
    TRecurrencePattern FRecurrencePattern = rpOnce;
    TDateTime FBeginTime = 0;
    qint64 FDurationMinutes = 0;
    TRecurrenceRangeType FRecurrenceRangeType = rrtNoEndDate;
    TDateTime FRecurrenceStartDate = 0;
    TDateTime FRecurrenceEndDate = 0;
    int FRecurrenceTimes = 0;
    int FRecurrenceFrequency = 1;
    int FCalendarID = 0;
    TDaysOfWeek FWorkdays;
    int FFirstDayOfWeek = 1;
    TRecurrenceDailyPattern FDailyPattern = rdpEveryDay;
    TRecurrenceWeeklyPattern FWeeklyPattern;
    TRecurrenceMonthlyPattern FMonthlyPattern = rmpOneDay;
    TRecurrenceAnnuallyPattern FAnnuallyPattern = rapOneDayOfMonth;
    int FFestivalIdentifier = -1;
};

// The recurrence columns of an event or task row (begin time and duration come from the row's start and end).
inline const QString RecurrencePatternColumn = QStringLiteral("C_RecurrencePattern");
inline const QString RecurrenceRangeTypeColumn = QStringLiteral("C_RecurrenceRangeType");
inline const QString RecurrenceStartDateColumn = QStringLiteral("C_RecurrenceStartDate");
inline const QString RecurrenceEndDateColumn = QStringLiteral("C_RecurrenceEndDate");
inline const QString RecurrenceTimesColumn = QStringLiteral("C_RecurrenceTimes");
inline const QString RecurrenceFrequencyColumn = QStringLiteral("C_RecurrenceFrequency");
inline const QString RecurrenceSubPatternColumn = QStringLiteral("C_RecurrenceSubPattern");
inline const QString RecurrenceFestivalIdentifierColumn = QStringLiteral("C_RecurrenceFestivalIdentifier");
inline const QString RecurrenceCalendarIDColumn = QStringLiteral("C_CalendarID");
inline const QString RecurrenceWorkdaysColumn = QStringLiteral("C_Workdays");
inline const QString RecurrenceFirstDayOfWeekColumn = QStringLiteral("C_FirstDayOfWeek");

// The values of those columns; an empty optional is a NULL column.
struct TRecurrenceColumnValues {
    int RecurrencePattern = rpOnce;
    int RecurrenceRangeType = rrtNoEndDate;
    TDateTime RecurrenceStartDate = 0;
    TDateTime RecurrenceEndDate = 0;
    int RecurrenceTimes = 0;
    int RecurrenceFrequency = 1;
    // The one sub-pattern of the pattern: daily kind, weekly day set, monthly kind or annual kind.
    std::optional<int> RecurrenceSubPattern;
    // Only a festival pattern has one.
    std::optional<int> RecurrenceFestivalIdentifier;
    int CalendarID = 0;
    int Workdays = 0;
    int FirstDayOfWeek = 1;
    bool operator==(const TRecurrenceColumnValues&) const = default;
};

TRecurrenceColumnValues RecurrenceColumnValuesOf(const IRecurrenceInfo* ARecurrenceInfo);
// Writes the stored values into a description; the sub-values of other patterns are left as they are.
void ApplyRecurrenceColumnValues(const TRecurrenceColumnValues& AValues, IWritableRecurrenceInfo* ADest);
