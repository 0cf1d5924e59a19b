#pragma once
// TRecurrenceSettingFrame: the "Recurrence" page of the event and task editors. It edits a private working copy of
// one recurrence description (TRecurrenceInfo for events, TTaskRecurrenceInfo for tasks) and writes it into the
// record only in SaveData, which answers whether anything the pattern uses changed. While the user types, every
// control keeps the copy and the others consistent: the start date snaps to the pattern, end date and occurrence
// count follow each other, end time and duration follow each other. Owned by its Qt parent (the editor).

#include "EventTaskTypes.h"
#include "OnChangedEventManager.h"
#include "RecurrenceInfo.h"
#include "qxBaseFrame.h"
#include "qxMultiLang.h"

#include <QList>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class ITaskRecurrenceInfo;
class IWritableTaskRecurrenceInfo;
class TqxDateEdit;
class TTaskRecurrenceInfo;

class TRecurrenceSettingFrame : public TqxBaseFrame, public IAppLanguageChangedListener {
    Q_OBJECT
public:
    explicit TRecurrenceSettingFrame(QWidget* AOwner = nullptr);
    ~TRecurrenceSettingFrame() override;

    TEventOrTaskType EventOrTaskType() const { return FEventOrTaskType; }
    // Set once, before the first LoadData.
    void SetEventOrTaskType(TEventOrTaskType AEventOrTaskType);
    // Fresh working copy and snapshot of the description (ATaskRecurrenceInfo may be null in task mode); nothing
    // before the mode is set.
    void LoadData(const IRecurrenceInfo* ARecurrenceInfo, const ITaskRecurrenceInfo* ATaskRecurrenceInfo = nullptr);
    // Reads the controls strictly and validates the copy; a bad entry is shown in an information box and ends in
    // the silent abort.
    void CheckData();
    // Writes the copy into the record's interfaces; true when something the pattern uses (or the on-completion
    // flag) differed.
    bool SaveData(IWritableRecurrenceInfo* ARecurrenceInfo, IWritableTaskRecurrenceInfo* ATaskRecurrenceInfo = nullptr);
    QString GetDescriptionOfRecurrenceInfo();
    // Whether the controls differ from the last load or save; assigning false takes the controls as the new state.
    bool Modified();
    void SetModified(bool AValue);
    // The working copy as the controls leave it (read leniently).
    const TRecurrenceInfo& RecurrenceInfo();

    void AppLanguageChanged() override;

    // Appointment time (events only).
    QWidget* pnlTime;
    QGroupBox* gbTime;
    QComboBox* cbBeginTime;
    QComboBox* cbEndTime;
    QComboBox* cbDurationTimeAmount;
    QComboBox* cbDurationTimeUnit;
    // Pattern.
    QGroupBox* gbPattern;
    QRadioButton* rbDaily;
    QRadioButton* rbWeekly;
    QRadioButton* rbMonthly;
    QRadioButton* rbAnnually;
    QRadioButton* rbRegular;
    QRadioButton* rbOnCompletionTime;
    QWidget* pnlDaily;
    QRadioButton* rbEveryDay;
    QLineEdit* edtDailyFrequency;
    QRadioButton* rbEveryWorkday;
    QRadioButton* rbEveryWorkend;
    QWidget* pnlWeekly;
    QLineEdit* edtWeeklyFrequency;
    QList<QCheckBox*> cbWeekdays;  // cbWeekday1..cbWeekday7, each carrying its ISO day in the property "tag"
    QWidget* pnlMonthly;
    QLineEdit* edtMonthlyFrequency;
    QList<QRadioButton*> rbMonthlyPatterns;  // by TRecurrenceMonthlyPattern
    QWidget* pnlMonthlyCalendar;
    QComboBox* cbMonthlyCalendar;
    QWidget* pnlAnnually;
    QLineEdit* edtAnnuallyFrequency;
    QList<QRadioButton*> rbAnnuallyPatterns;  // by TRecurrenceAnnuallyPattern
    QWidget* pnlAnnuallyCalendar;
    QComboBox* cbAnnuallyCalendar;
    QWidget* pnlRegular;
    QLineEdit* edtRegularFrequency;
    QLabel* lblFestival1;
    QComboBox* cbFestival;
    QLabel* lblFestival2;
    QWidget* pnlRegularCalendar;
    QComboBox* cbRegularCalendar;
    QWidget* pnlOnCompletionTime;
    QLineEdit* edtOnCompletionTimeFrequency;
    QComboBox* cbOnCompletionTimePattern;
    QWidget* pnlOnCompletionTimeCalendar;
    QComboBox* cbOnCompletionTimeCalendar;
    // Range.
    QGroupBox* gbRangeType;
    TqxDateEdit* edtStartDate;
    QRadioButton* rbNoEndDate;
    QRadioButton* rbEndByTimes;
    QLineEdit* edtEndByTimes;
    QRadioButton* rbEndByDate;
    TqxDateEdit* edtEndDate;

private:
    bool IsTask() const { return FEventOrTaskType == eottTask; }
    TTaskRecurrenceInfo* TaskInfo() const;
    bool OnCompletionFlag() const;
    QRadioButton* CheckedPattern() const;
    QWidget* PanelOf(QRadioButton* APatternButton) const;
    bool CalendarChoiceAllowed() const;

    void ReadControls(bool ARaiseErrors);
    qint64 ReadDurationMinutes(bool ARaiseErrors) const;
    TDateTime ReadDate(TqxDateEdit* AEdit, bool ARaiseErrors) const;
    int ReadTimes(bool ARaiseErrors) const;

    void ShowAppointmentTime();
    void ShowPattern();
    void ShowRange();
    void ShowCalendarRows();
    void ShowPatternPanel();
    void UpdateRangeEnabling();
    void SetDateRanges();
    void FillCalendarCombo(QComboBox* ACombo, bool AOnlyCalendarWithFestival, int ASelectedID);
    void FillFestivalCombo(int ACalendarID, bool AIncludeAllGregorianFestivals);
    void ApplyStartDateRules(TDateTime AStartDate);
    void ApplyMonthlyAnnuallyRule(const QList<QRadioButton*>& AButtons, bool AMonthly, TDateTime AStartDate);
    void ShowFestivalCaptions();

    // The user's reactions.
    void PatternClicked();
    void EndByTimesChanged();
    void RangeTypeClicked();
    void StartDateChanged();
    void EndDateChanged();
    void UpdateRangeEnd();
    void WeekdayChanged();
    void AdjustStartDateToPattern();
    void CalendarChanged(QComboBox* ACombo);
    void FestivalChanged();
    void BeginTimeChanged();
    void EndTimeChanged();
    void DurationAmountChanged();
    void DurationUnitChanged();
    void SetEndDateFromTimes();

    TEventOrTaskType FEventOrTaskType = eottNone;
    std::unique_ptr<TRecurrenceInfo> FRecurrenceInfo;
    std::unique_ptr<TRecurrenceInfo> FRecurrenceInfoMemento;
    TOnChangedEventManager FOnChangedEventManager;
};
