#pragma once
// TCalendarNavigatorFrame: the calendar group's navigation pane: links that create events and tasks on the page
// that is shown (through its ICalendarViewAction), and the quick options of the calendar views (work time only,
// compressed weekend, one or two columns, all-day events only, tasks in the calendar) or of the Today page
// (number of days, tasks without due date, completed tasks). Every option is stored in the open file's general
// options and broadcast, so the pages apply it.

#include "KdTypes.h"
#include "OptionsNotificationMgr.h"
#include "qxBaseFrame.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TQxPanel;
class IWorkPageNavigator;

class TCalendarNavigatorFrame : public TqxBaseFrame {
    Q_OBJECT
public:
    TCalendarNavigatorFrame(QWidget* AOwner, TWorkPageKind AKind);
    ~TCalendarNavigatorFrame() override;

    void SetParentWorkPageNavigator(IWorkPageNavigator* ANavigator) { FParentWorkPageNavigator = ANavigator; }
    // The section bar's title.
    void SetTitle(const QString& AText);
    QString Title() const;
    int GetBestHeight() const;
    // The open file's options and the login user's rights again: the frame outlives every file it serves, and
    // the page it serves may show another view kind than the last one broadcast.
    void Refresh();

    QAction* actNewEvent;
    QAction* actNewWholeDayEvent;
    QAction* actNewRecurrenceEvent;
    QAction* actNewTask;
    QAction* actNewDiary;
    TQxPanel* pnlActionSepBar;
    QWidget* pnlAction;
    TQxPanel* pnlOptionsSepBar;
    QWidget* pnlCalendarOptions;
    QCheckBox* cbWorkTimeOnly;
    QCheckBox* cbCompressWeekEnd;
    QCheckBox* cbAllDayEventsOnly;
    QCheckBox* cbIncludeTasksInCalendar;
    QCheckBox* cbHideCompletedTasksInCalendar;
    QRadioButton* rb1Column;
    QRadioButton* rb2Columns;
    QWidget* pnlTodayOptions;
    QLabel* lblShowDaysInToday;
    QComboBox* cbShowDaysInToday;
    QCheckBox* cbShowNoEndTimeTask;
    QCheckBox* cbHideCompletedTask;

signals:
    void BestHeightChanged();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void ApplyUserRights();
    void OptionsModified(TOptionsKinds AKinds);
    void CalendarOptionsToControls();
    void TodayOptionsToControls();
    void NewRecord(int AKind);
    void Store(TOptionsKind ABroadcast);
    QList<QWidget*> OptionControls() const;

    TWorkPageKind FKind;
    IWorkPageNavigator* FParentWorkPageNavigator = nullptr;
    QLabel* FTitle;
};
