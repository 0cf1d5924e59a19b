#pragma once
// TTodayForm: the Today page of the main window. Side by side, the events of the next days (as many as the file's
// options say, grouped by day) and the tasks due or overdue, each list under a caption strip with its links
// ("Calendar", "Events", "New Event"; "Tasks", "New Task"); the week of the year and the day of the year beside
// the page caption. It refreshes on a new calendar day and on a change of the Today options, keeps the events'
// share of the width in the options, and answers the main window's new-record commands while it is shown.

#include "CalendarViewAction.h"
#include "OptionsNotificationMgr.h"
#include "WorkPageBaseForm.h"
#include "qxDateTime.h"

class QLabel;
class QSplitter;
class TTodayEventViewFrame;
class TTodayTaskViewFrame;

class TTodayForm : public TWorkPageBaseForm, public ICalendarViewAction {
    Q_OBJECT
public:
    explicit TTodayForm(QWidget* AOwner = nullptr);
    ~TTodayForm() override;

    static const TWorkPageClass& PageClass();

    TDateTime Today() const { return FToday; }
    TTodayEventViewFrame* EventViewFrame() const { return FTodayEventViewFrame; }
    TTodayTaskViewFrame* TaskViewFrame() const { return FTodayTaskViewFrame; }

    // ICalendarViewAction
    TEditInfoBaseForm* NewEvent() override;
    TEditInfoBaseForm* NewWholeDayEvent() override;
    TEditInfoBaseForm* NewRecurrenceEvent() override;
    TEditInfoBaseForm* NewTask() override;
    TEditInfoBaseForm* NewDiary() override;

    // TWorkPageBaseForm
    void AppLanguageChanged() override;
    void SetWorkPageCaption(const QString& AValue) override;
    void RefreshView() override;
    bool NeedRefreshViewWhenDateChanges() override { return true; }
    void SetActiveControl() override;
    QObject* GetComponentToPrint(bool APreview) override;
    bool AllowSkin() const override { return true; }

    QLabel* lblWeekYearMonthDayInfo;
    QLabel* lblWeekNumDayNumInfo;
    QSplitter* splMain;
    QWidget* pnlEvents;
    QWidget* pnlTasks;
    QLabel* lblCalendar;
    QLabel* lblEvents;
    QLabel* lblNewEvent;
    QLabel* lblTasks;
    QLabel* lblNewTask;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    bool PrivateMessage(TqxMessageEvent& AMessage) override;

private:
    QWidget* CaptionStrip(QWidget* AParent, const QList<QLabel*>& ALeft, QLabel* ARight);
    void ApplyLinkFonts();
    void ApplySplitterColor();
    void UpdateWeekLabels();
    void LayoutCaptionLabels();
    void ApplyEventWidth();
    void OptionsModified(TOptionsKinds AKinds);
    void LinkClicked(QLabel* ALink);

    TDateTime FToday;
    TTodayEventViewFrame* FTodayEventViewFrame;
    TTodayTaskViewFrame* FTodayTaskViewFrame;
    bool FApplyingWidth = false;
};
