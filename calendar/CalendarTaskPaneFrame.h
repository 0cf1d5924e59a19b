#pragma once
// TCalendarTaskPaneFrame: the task list beside the calendar, in the scheduler's control box. It lists the tasks
// of one of eight view kinds (all, today's, those of the days the calendar shows, the next 7 or 30 days, overdue,
// completed on the shown days, without due date) as a flat grid or as a tree of tasks and sub-tasks, and offers
// the task commands (new, edit, delete, mark complete, new subtask and sibling, indent, outdent, the record
// clipboard). The view kind, its two filters, grid or tree, the layout and the last selected task are options of
// the open data file (the general file options and the file options' task pane grid setting). Made by the
// calendar page after its first show and freed with it.

#include "CalendarViewAction.h"
#include "GridViewSetting.h"
#include "KdTypes.h"
#include "OptionsNotificationMgr.h"
#include "qxBaseFrame.h"
#include "qxDateTime.h"
#include "qxGridViews.h"

#include <QList>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class TInfoViewController;
class TInfoViewDataSet;
class TqxDBTreeList;
class TTask;
class TTaskTreeListEventHandler;
class TTaskViewDataSet;
class TTaskViewEventHandler;

class TCalendarTaskPaneFrame : public TqxBaseFrame, public IOptionsObserver {
    Q_OBJECT
public:
    // The first and last day the calendar shows.
    using TGetCalendarViewDateRange = std::function<void(TDateTime& AStart, TDateTime& AFinish)>;

    TCalendarTaskPaneFrame(QWidget* AOwner, ICalendarViewAction* ACalendarViewAction,
                           TGetCalendarViewDateRange AOnGetCalendarViewDateRange);
    ~TCalendarTaskPaneFrame() override;

    // The grid-view setting text of the designed pane: new data files and new per-file options store it.
    static QString GetDefaultGridViewSetting();
    QString GetGridViewSetting();

    // The filter of a view kind as the pane applies it (before other users' tasks are hidden); ARangeStart and
    // ARangeFinish are the calendar's days, used by the two kinds that depend on them.
    static QString GetViewFilter(TCalendarTaskPaneViewKind AKind, bool AHideCompleted, bool AShowNoEndTime,
                                 TDateTime AToday, TDateTime ARangeStart, TDateTime ARangeFinish);

    // Reads the tasks again under the stored view kind and filters.
    void Refresh();
    bool DependsOnSelectedDays() const;
    TGridViewType GridViewType() const;
    void SetGridViewType(TGridViewType AValue);
    // The focused control lies inside the pane.
    bool IsFocused() const;
    // The tasks, read first when the pane still waits for its window's paint.
    TTaskViewDataSet* TaskViewDataSet();
    TInfoViewController& InfoViewController() const { return *FInfoViewController; }
    QList<int> GetSelectedRecordIDs();

    // The record clipboard (shared with the list pages) and the edit commands.
    void CanEdit(bool& ACut, bool& ACopy, bool& ASelectAll, bool& ADelete, bool& APaste);
    void Copy();
    void Cut();
    void Delete();
    void Paste();
    void SelectAll();

    // The commands.
    void NewTask();
    void Edit();
    void MarkAsCompleted();
    void InsertChild();
    void InsertSameLevel();
    void Indent();
    void Outdent();
    void SetViewKind(TCalendarTaskPaneViewKind AKind);
    void SetIncludeNoDueDate(bool AValue);
    void SetHideCompleted(bool AValue);
    // The list menu's entries as they show at its next popup.
    void PreparePopupMenu();
    QMenu* PopupMenu() const { return pmList; }

    // IOptionsObserver
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    TqxGrid* grdList;
    TqxGridTableView* grdListMainView;
    TqxDBTreeList* tlList;
    QAction* actInsert;
    QAction* actEdit;
    QAction* actDelete;
    QAction* actMarkAsCompleted;
    QAction* actInsertChild;
    QAction* actInsertSameLevel;
    QAction* actIndent;
    QAction* actOutdent;
    QAction* actViewHideCompleted;
    QAction* actViewExpandAll;
    QAction* actViewCollapseAll;
    QAction* actViewIncludeWithNoDueDate;
    // The view kinds' actions in the order of the View menu; each carries its kind.
    QList<QAction*> ViewActions;
    QMenu* pmList;
    QMenu* miView;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    struct TDesignedOnly {};
    // The designed layout only: no data set, options or commands.
    TCalendarTaskPaneFrame(QWidget* AOwner, TDesignedOnly);
    void BuildControls();
    void CreateActions();
    // The tasks read and the stored view and last task applied; EnsureLoaded does it while it waits.
    void LoadTasks();
    void EnsureLoaded();
    void ApplyRecordListFont();
    void SortingChanged();
    QString SortSQL() const;
    void BindViews();
    void FreeDataSet();
    void SaveSettings();
    // Completes the current row's task when it is open and the user may edit it.
    void CompleteCurrentTask();
    void InsertRelatedTask(bool AAsChild);
    void RunCommand(const std::function<void()>& ACommand);

    std::unique_ptr<TInfoViewDataSet> FTaskViewDataSet;
    std::unique_ptr<TInfoViewController> FInfoViewController;
    std::unique_ptr<TTaskViewEventHandler> FTaskViewEventHandler;
    std::unique_ptr<TTaskTreeListEventHandler> FTaskTreeListEventHandler;
    class TqxDataSetModel* FModel = nullptr;
    TGetCalendarViewDateRange FOnGetCalendarViewDateRange;
    ICalendarViewAction* FCalendarViewAction = nullptr;
    bool FRequireRemoveOnOptionsModifiedEvent = false;
    bool FLoadPending = false;
};
