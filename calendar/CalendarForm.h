#pragma once
// TCalendarForm: the Calendar page of the main window. It shows events and tasks of the open data file in the
// scheduler control (day, week, month, work week, year and time grid) beside the date navigator, with the dates
// shown in its caption bar. Its items come from one TKdCxSchedulerStorage; the page itself writes back what the
// user drags, resizes and renames in place, copies, cuts and pastes through a record clipboard of its own (kept
// apart from the list pages' one), deletes single occurrences or whole series, and opens the editors. The view
// kind is kept in the file's general options ("CalendarViewKind").

#include "CalendarViewAction.h"
#include "CalendarViewListener.h"
#include "KdTypes.h"
#include "OptionsNotificationMgr.h"
#include "WorkPageBaseForm.h"
#include "qxDateTime.h"
#include "qxDomainClass.h"

#include <QList>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class TAttachmentMenuManager;
class TCalendarTaskPaneFrame;
class TDomainClipboard;
class TDomainObject;
class TEvent;
class TEventLabelMenuManager;
class TLabelMenuManager;
class TPriorityMenuManager;
struct TInfoObjectSelection;
class TTaskLabelMenuManager;
class TKdCxSchedulerStorage;
class TScheduler;
class TSchedulerItem;
class TTask;
struct TSchedulerItemMove;

class TCalendarForm : public TWorkPageBaseForm, public ICalendarViewAction {
    Q_OBJECT
public:
    // How a scheduler item's new values reach its record.
    enum class TWriteBackMode : std::uint8_t { wbmInPlace, wbmSizing, wbmDragging };

    explicit TCalendarForm(QWidget* AOwner = nullptr);
    ~TCalendarForm() override;

    static const TWorkPageClass& PageClass();
    // The page's own record clipboard; freed by FinalizeCalendarLibrary.
    static TDomainClipboard& Clipboard();
    static void FreeClipboard();

    TScheduler* Scheduler() const { return cxScheduler; }
    TKdCxSchedulerStorage& Storage() const { return *FKdCxSchedulerStorage; }

    // ICalendarViewAction
    TEditInfoBaseForm* NewEvent() override;
    TEditInfoBaseForm* NewWholeDayEvent() override;
    TEditInfoBaseForm* NewRecurrenceEvent() override;
    TEditInfoBaseForm* NewTask() override;
    TEditInfoBaseForm* NewDiary() override;
    // What a new record gets from the selection and the view kind before its editor shows.
    void InitNewEvent(TEvent& AEvent, TNewEventKind AKind) const;
    void InitNewTask(TTask& ATask) const;

    void GotoToday();
    // Asks a date and a view kind, and shows them.
    void GotoDate();
    void GotoDate(TDateTime ADate);
    // The start of the scheduler's time selection (date and time).
    TDateTime GetSelectedDate() const;
    TCalendarViewKind CalendarViewKind() const { return FCalendarViewKind; }
    void SetCalendarViewKind(TCalendarViewKind AValue) { SetCalendarViewKind(AValue, false); }
    // The days the view covers: the whole year in the year view, else the navigator's selected days.
    void GetCalendarViewDateRange(TDateTime& AStart, TDateTime& AFinish) const;
    void ShowDate(TCalendarViewKind AViewKind, int ADurationMinutes, TDateTime ATime, TDateTime ADate);
    void DetermineIfShowTaskPane();
    void DetermineIfShowDateNavigator();
    void SaveDateNavigatorRowCountSetting();
    // The task pane reads its tasks again (not while the year view is being set up).
    void RefreshTaskPaneView();
    // The View menu's layout commands: each changes the file's option, stores it, and the page follows.
    void ToggleDateNavigator();
    void ToggleTaskPane();
    void SetTaskPaneViewKind(TCalendarTaskPaneViewKind AKind);
    void ToggleTaskPaneIncludeNoDueDateTasks();
    void ToggleTaskPaneHideCompletedTasks();
    // Made after the page's first show while the file's options show it; null before.
    TCalendarTaskPaneFrame* CalendarTaskPaneFrame() const { return FCalendarTaskPaneFrame; }
    // A new adapter over the file (the tasks option changed, a refresh, a new day); the view and its days stay.
    void Reload();
    bool TaskPadIsFocused() const;
    bool CanQuickGotoNextDay() const;
    bool CanQuickGotoNextWeek() const;
    bool CanQuickGotoNextMonth() const;
    void AddListener(ICalendarViewListener* AListener);
    void RemoveListener(ICalendarViewListener* AListener);

    // The record commands on the selected items.
    void EditSelected();
    void EditSelectedSeries();
    void EditSelectedOccurrences();
    void DeleteSelected();
    void MarkComplete();
    // A file (or a link to one) chosen by the user onto the selected record, or onto the selected occurrence's
    // override when it has one.
    void AddAttachment(bool ALink);

    // The item's new times (and caption) into its record, as the scheduler shows them.
    void WriteBack(TSchedulerItem& AItem, const QString& ACaption, TWriteBackMode AMode);
    // A pasted or copied record placed at the selection: times moved, folder and paste state as for any paste.
    void PrepareForPaste(TDomainObject& AObject) const;
    // The menus as they show at their next popup.
    QMenu* ContentMenu() const { return pmContent; }
    QMenu* EventMenu() const { return pmEvent; }
    QMenu* TimeRulerMenu() const { return pmTimeRuler; }
    void PrepareContentMenu();
    void PrepareEventMenu();
    void PrepareTimeRulerMenu();
    QLabel* GregorianDateRangeLabel() const { return lblGregorianDateRangeInfo; }
    QLabel* SpareCalendarDateRangeLabel() const { return lblSpareCalendarDateRangeInfo; }
    QLabel* WeekYearMonthDayLabel() const { return lblWeekYearMonthDayInfo; }
    QLabel* WeekNumDayNumLabel() const { return lblWeekNumDayNumInfo; }

    // TWorkPageBaseForm
    void AppLanguageChanged() override;
    void SetWorkPageCaption(const QString& AValue) override;
    void DoCanEdit(bool& ACut, bool& ACopy, bool& APaste, bool& ADelete, bool& ASelectAll) override;
    void DoCut() override;
    void DoCopy() override;
    void DoPaste() override;
    void DoDelete() override;
    void DoSelectAll() override;
    bool IsCalendarWorkPage() const override { return true; }
    QObject* GetComponentToPrint(bool APreview) override;
    void RefreshView() override;
    void RefreshViewWhenDateChanges() override;
    bool NeedRefreshViewWhenDateChanges() override { return true; }
    bool CanProcessDateChangedEventNow() override;

    QAction* actNewEvent;
    QAction* actNewWholeDayEvent;
    QAction* actNewRecurrenceEvent;
    QAction* actNewTask;
    QAction* actNewDiary;
    QAction* actToday;
    QAction* actGotoDate;
    QAction* actGotoThisDay;
    QAction* actGotoPreviousDay;
    QAction* actGotoNextDay;
    QAction* actGotoPreviousWeek;
    QAction* actGotoNextWeek;
    QAction* actGotoPreviousMonth;
    QAction* actGotoNextMonth;
    QAction* actEventOpen;
    QAction* actEventOpenSeries;
    QAction* actEventOpenThisOccurence;
    QAction* actEventDelete;
    QAction* actEventMarkComplete;
    QAction* actEventAttachFile;
    QAction* actEventAddLinkToFile;
    QAction* actEventCategories;
    QAction* actEventContacts;
    QAction* actEventFolders;
    QAction* actEventCut;
    QAction* actEventCopy;
    QAction* actEventPaste;
    QList<QAction*> TimeScaleActions;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    bool PrivateMessage(TqxMessageEvent& AMessage) override;
    void EndLocalize() override;

private:
    void CreateActions();
    void CreateMenus();
    void ConnectScheduler();
    void BindStorage();
    void ApplyCalendarOptions();
    void ApplyCalendarFont();
    void OptionsModified(TOptionsKinds AKinds);
    void SetCalendarViewKind(TCalendarViewKind AValue, bool AKeepSelection);
    void SetViewKindValue(TCalendarViewKind AValue);
    TCalendarViewKind ViewKindOfActiveView() const;
    void DateNavigatorSelectionChanged(TDateTime AStart, TDateTime AFinish);
    void SchedulerSelectionChanged();
    void UpdateCaptions();
    // The views' names a screen reader says, in the language of the windows.
    void NameViews();
    void UpdateWeekCaptions();
    void UpdateRangeCaptions(TDateTime AFrom, TDateTime ATo);
    void LayoutCaptionLabels();
    void SetStepActionsVisible();
    void StepDate(int ADays, int AMonths);
    TEditInfoBaseForm* NewEventOfKind(TNewEventKind AKind);

    // Scheduler decisions.
    void BeforeEditing(TSchedulerItem* AItem, bool& AAllow);
    void AfterEditing(TSchedulerItem* AItem, const QString& ACaption, bool& AApply);
    void BeforeDrag(TSchedulerItem* AItem, bool& AAllow);
    void AfterDrag(TSchedulerItemMove& AMove);
    void BeforeSizing(TSchedulerItem* AItem, bool& AAllow);
    void AfterSizing(TSchedulerItemMove& AMove);
    void ItemDoubleClicked(TSchedulerItem* AItem);

    // The record of the first selected item into FSelectedEvent; false when none is selected.
    bool LoadSelectedEvent();
    TDomainClass ClassOf(const TSchedulerItem& AItem) const;
    bool MayEdit(const TSchedulerItem& AItem) const;
    void OpenItem(TSchedulerItem& AItem, int AOpenKind);
    // The set-label menus' records: the first selected item's, and its occurrence.
    void GetSelectedForLabel(TInfoObjectSelection& ASelection, bool ACheckDeletedByOtherUser);
    QList<TDateTime> GetSelectedScheduledTimes(bool ACheckDeletedByOtherUser);
    void CreateFilterMenu();
    void SetTaskTimesFrom(TTask& ATask, TDateTime AStart, TDateTime AFinish, bool AOnlyItsOwnTimes) const;

    TScheduler* cxScheduler;
    QLabel* lblWeekYearMonthDayInfo;
    QLabel* lblWeekNumDayNumInfo;
    QLabel* lblGregorianDateRangeInfo;
    QLabel* lblSpareCalendarDateRangeInfo;
    // The whole texts of the two range labels, which show them shortened when the caption bar is narrow.
    QString FGregorianRangeText;
    QString FSpareRangeText;
    QMenu* pmContent;
    QMenu* pmEvent;
    QMenu* pmTimeRuler;
    QMenu* miContentFilter;
    QMenu* miEventLabel;
    QMenu* miEventImportance;
    QMenu* miEventPriority;
    QMenu* miEventViewAttachment;
    QMenu* miEventFilter;

    TDateTime FToday;
    TDateTime FSelDate;
    std::unique_ptr<TKdCxSchedulerStorage> FKdCxSchedulerStorage;
    QList<ICalendarViewListener*> FListeners;
    TNewEventKind FNewEventKind = TNewEventKind::nekNormal;
    bool FFormShowed = false;
    bool FYearViewShowed = false;
    TSchedulerItem* FDragingEvent = nullptr;
    bool FDoingAfterEditing = false;
    TCalendarViewKind FCalendarViewKind = TCalendarViewKind::cvkDay;
    TDomainObjectPtr FSelectedEvent;
    std::unique_ptr<TEventLabelMenuManager> FEventLabelMenuManager;
    std::unique_ptr<TPriorityMenuManager> FPriorityMenuManager;
    std::unique_ptr<TTaskLabelMenuManager> FTaskLabelMenuManager;
    std::unique_ptr<TEventLabelMenuManager> FFilterEventLabelMenuManager;
    std::unique_ptr<TAttachmentMenuManager> FAttachmentMenuManager;
    TCalendarTaskPaneFrame* FCalendarTaskPaneFrame = nullptr;
    bool FDisableTaskPaneRefresh = false;
    bool FProcessingMainSelectionChanged = false;
    bool FDisableNotifyListeners = false;
    TDateTime FLastDateNavigatorSelectionChangedStartTime = 0;
    TDateTime FLastDateNavigatorSelectionChangedFinishTime = 0;
    bool FHasLastDateNavigatorSelection = false;
};
