#pragma once
// TCalendarOptionsFrame ("Calendar"): the week (first day, first week of the year, work days), the work time,
// the day calendar's time scale (a per-file option), the default reminder of new events and the alternate
// calendar. The check refuses a work time that does not read or ends before it starts. Answers okCalendar when a
// value the calendar views draw with changed.

#include "OptionsBaseFrame.h"
#include "qxDateTime.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;

class TCalendarOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    explicit TCalendarOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void CheckData(const TShowOptionsFrameProc& AShowOptionsFrameProc) override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    QLabel* lblFirstDayOfWeek;
    QComboBox* cbFirstDayOfWeek;
    QLabel* lblFirstWeekOfYear;
    QComboBox* cbFirstWeekOfYear;
    QLabel* glWorkdays;
    QListWidget* clbWorkdays;
    QGroupBox* gbWorkTime;
    QComboBox* cbWorkStart;
    QComboBox* cbWorkFinish;
    QLabel* glDayCalendar;
    QComboBox* cbTimeScale;
    QCheckBox* cbDefaultReminder;
    QComboBox* cbDefaultRemindBeforeTimeAmount;
    QComboBox* cbDefaultRemindBeforeTimeUnit;
    QLabel* glAdvanced;
    QCheckBox* cbUseSpareCalendar;
    QComboBox* cbCalendarList;
    QLabel* lblCalendarShowOption;
    QComboBox* cbCalendarShowOption;

private:
    struct TValues {
        int FirstDayOfWeek = 7;
        int FirstWeekOfYear = 0;
        std::uint8_t Workdays = 0;
        QString WorkStart;
        QString WorkFinish;
        int TimeScale = 30;
        bool DefaultReminder = false;
        qint64 RemindBeforeMinutes = 0;
        // The GUID text of the alternate calendar; empty for none.
        QString SpareCalendar;
        int ShowLunarOption = 0;
    };
    TValues ControlValues() const;
    void TimeUnitChosen();
    void UpdateControls();

    TValues FLoaded;
};
