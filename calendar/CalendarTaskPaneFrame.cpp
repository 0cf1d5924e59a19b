/*
 * Shows the calendar's tasks in either a table or a tree, both fed by one data set through one
 * model. The file options hold the view kind, the filter switches, the sort and the layout; a
 * command that changes the kind or a switch saves it and calls Refresh, which builds the filter,
 * data set and model anew and has BindViews attach the list that is showing. Loading may wait
 * until the window has painted, so code that needs the rows calls EnsureLoaded first. On
 * destruction the layout and the focused task go back to the options before the data set is freed.
 */
#include "CalendarTaskPaneFrame.h"

#include "CalendarLog.h"
#include "CalendarTaskPaneGridLayout.h"
#include "EditInfoBaseForm.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "GridViewCustomizer.h"
#include "InfoViewController.h"
#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "qxBaseForm.h"
#include "KdOpPrompts.h"
#include "KdUtils.h"
#include "Options.h"
#include "PasteInfoObjectMgr.h"
#include "qxAccessibility.h"
#include "Task.h"
#include "TaskTreeListEventHandler.h"
#include "TaskViewDataSet.h"
#include "TaskViewEventHandler.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "qxCxGridUtils.h"
#include "qxDBDataSetUtils.h"
#include "qxDBTreeList.h"
#include "qxDataSetModel.h"
#include "qxDomainClipbrd.h"
#include "qxException.h"
#include "qxFind.h"
#include "qxAfterPaint.h"
#include "qxForms.h"
#include "qxFormat.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const int Completed = int(tsCompleted);

// Needs the options object to exist, since the pointer is dereferenced untested; FileOpen is the
// check for that. An object of another class makes the reference cast throw std::bad_cast.
TGeneralFileOptions& General()
{
    return dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj());
}

// Asks for both shared objects with false and tests the results, so the question can be put while
// no file is open. The general options are part of the test because General dereferences them.
bool FileOpen()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file && file->Active() && TFileOptions::Sole(false) && TFileOptions::Sole().GeneralFileOptionsObj();
}

// Widens a filter: rows that meet the added condition join those the filter already lets through.
QString OrFirst(const QString& AAdded, const QString& AFilter)
{
    return TFindUtils::CombineCondition(cckOr, AAdded, AFilter);
}

}  // namespace

// Builds the SQL condition for a view kind from its arguments alone, without reading the stored
// options; only the connection is needed, to write dates as SQL. Time parts are dropped and the
// range is half open, from midnight of the first day up to, but not including, midnight after the
// last.
QString TCalendarTaskPaneFrame::GetViewFilter(TCalendarTaskPaneViewKind AKind, bool AHideCompleted, bool AShowNoEndTime,
                                              TDateTime AToday, TDateTime ARangeStart, TDateTime ARangeFinish)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const TDateTime today = DatePart(AToday);
    TDateTime first = today, last = today;
    switch (AKind) {
    case TCalendarTaskPaneViewKind::ctpvkTasksOfSelectedDays:
    case TCalendarTaskPaneViewKind::ctpvkCompletedTasksOfSelectedDays:
        first = DatePart(ARangeStart);
        last = DatePart(ARangeFinish);
        break;
    // Today is the first of the seven days, so on 10 March the last day is 16 March; the 30-day
    // kind ends on 8 April in the same way.
    case TCalendarTaskPaneViewKind::ctpvkTaskOfNext7Days: last = today + 6; break;
    case TCalendarTaskPaneViewKind::ctpvkTaskOfNext30Days: last = today + 29; break;
    default: break;
    }
    const QString d1 = conn.DateTimeToSQL(first);
    // One day past the last, to be compared with <, so that a task due at 18:00 on the last day is
    // still inside. For 10 March alone the bounds are 10 March 00:00 and 11 March 00:00.
    const QString d2 = conn.DateTimeToSQL(last + 1);
    const QString notCompleted = Format(QStringLiteral("C_State <> %d"), {Completed});
    switch (AKind) {
    // The dates play no part in this kind. With completed tasks shown and tasks without an end
    // time included, there is nothing left to filter.
    case TCalendarTaskPaneViewKind::ctpvkAllTasks:
        if (AHideCompleted)
            return AShowNoEndTime
                       ? notCompleted
                       : TFindUtils::CombineCondition(cckAnd, notCompleted, QStringLiteral("NOT C_EndTime IS NULL"));
        return AShowNoEndTime ? QString() : Format(QStringLiteral("%s C_EndTime IS NULL"), {QStringLiteral("NOT")});
    // These four kinds share one condition and differ only in the bounds worked out above.
    case TCalendarTaskPaneViewKind::ctpvkTasksOfToday:
    case TCalendarTaskPaneViewKind::ctpvkTasksOfSelectedDays:
    case TCalendarTaskPaneViewKind::ctpvkTaskOfNext7Days:
    case TCalendarTaskPaneViewKind::ctpvkTaskOfNext30Days: {
        if (AHideCompleted) {
            // Open tasks due by the end of the range, overdue ones among them.
            const QString open = Format(
                QStringLiteral("C_State <> %0:d AND C_EndTime < %1:s AND NOT C_EndTime IS NULL"), {Completed, d2});
            // The added branch repeats the state test. Without it, the OR would let completed
            // tasks that have no end time back in, although completed tasks are to be hidden.
            return AShowNoEndTime ? OrFirst(TFindUtils::CombineCondition(cckAnd, notCompleted,
                                                                         QStringLiteral(" C_EndTime IS NULL")),
                                            open)
                                  : open;
        }
        // Open tasks due before the range ends, and tasks due or completed within it.
        const QString inRange =
            Format(QStringLiteral("(C_State <> %0:d AND C_EndTime < %2:s AND NOT C_EndTime IS NULL) OR "
                                  "(C_EndTime >= %1:s AND C_EndTime < %2:s) OR "
                                  "(C_CompletionTime >= %1:s AND C_CompletionTime < %2:s)"),
                   {Completed, d1, d2});
        // Completed tasks are wanted here, so tasks without an end time join whatever their state.
        // With 10 March as the range, a task due on 1 March and completed on 10 March is in
        // through its completion time, while one completed on 2 March is out.
        return AShowNoEndTime ? OrFirst(QStringLiteral(" C_EndTime IS NULL"), inRange) : inRange;
    }
    case TCalendarTaskPaneViewKind::ctpvkOverdueTasks: {
        // The bound is midnight today, so a task due at 9:00 this morning is not overdue until
        // tomorrow. AHideCompleted is not consulted, as completed tasks are left out either way.
        const QString overdue = Format(QStringLiteral("C_State <> %0:d AND C_EndTime < %1:s AND NOT C_EndTime IS NULL"),
                                       {Completed, conn.DateTimeToSQL(today)});
        return AShowNoEndTime ? OrFirst(Format(QStringLiteral("C_State <> %0:d AND %1:s C_EndTime IS NULL"),
                                               {Completed, QString()}),
                                        overdue)
                              : overdue;
    }
    case TCalendarTaskPaneViewKind::ctpvkCompletedTasksOfSelectedDays: {
        // Hiding completed tasks leaves nothing of this kind.
        if (AHideCompleted)
            return QStringLiteral("C_CompletedFlag > 100");
        // Being due or being completed within the range is enough. A task due on 12 March and
        // completed on 9 March is therefore listed for both of these days.
        const QString completed =
            Format(QStringLiteral("(C_State = %0:d AND C_EndTime >= %1:s AND C_EndTime < %2:s) OR "
                                  "(C_State = %0:d AND C_CompletionTime >= %1:s AND C_CompletionTime < %2:s)"),
                   {Completed, d1, d2});
        return AShowNoEndTime ? OrFirst(Format(QStringLiteral("C_State = %0:d AND %1:s C_EndTime IS NULL"),
                                               {Completed, QString()}),
                                        completed)
                              : completed;
    }
    // AShowNoEndTime has no say here, since tasks without an end time are the whole point of this
    // kind; PreparePopupMenu hides that switch to match.
    case TCalendarTaskPaneViewKind::ctpvkNoDueDate:
        return AHideCompleted
                   ? Format(QStringLiteral("C_State <> %0:d AND %1:s C_EndTime IS NULL"), {Completed, QString()})
                   : Format(QStringLiteral("%s C_EndTime IS NULL"), {QString()});
    }
    // The cases above all return, so only a value that none of them names gets here, and it is
    // given no condition.
    return QString();
}

// ---- construction ----

TCalendarTaskPaneFrame::TCalendarTaskPaneFrame(QWidget* AOwner, TDesignedOnly) : TqxBaseFrame(AOwner)
{
    // Controls and designed columns only: no stored layout is applied, no observer is attached and
    // no data set is made. GetDefaultGridViewSetting depends on this.
    BuildControls();
}

// The order of the steps matters: the controls come first, then the tree's columns, the controller
// and the event handlers that use it, then the stored layout, and the rows last. Without an open
// file the pane stays empty but complete.
TCalendarTaskPaneFrame::TCalendarTaskPaneFrame(QWidget* AOwner, ICalendarViewAction* ACalendarViewAction,
                                               TGetCalendarViewDateRange AOnGetCalendarViewDateRange)
    : TqxBaseFrame(AOwner),
      FOnGetCalendarViewDateRange(std::move(AOnGetCalendarViewDateRange)),
      FCalendarViewAction(ACalendarViewAction)
{
    BuildControls();
    TOptionsNotificationMgr::Sole().AttachObserver(this);
    // Tells the destructor that this pane was attached; a designed-only frame never was.
    FRequireRemoveOnOptionsModifiedEvent = true;
    CreateActions();
    // The columns are designed on the table only and the tree gets its own from them, so this has
    // to follow BuildControls and come before the search for the order column.
    TqxCxGridUtils::CopyFieldsFromTableViewToTreeList(*grdListMainView, *tlList);
    const QString order = AsInfoClass(TTask::ClassType())->GetOrderFieldName();
    if (TqxCxGridUtils::GetColumnByFieldName(*tlList, order))
        tlList->SetOrderFieldName(order);
    FInfoViewController = TInfoViewController::CreateInfoViewController(AsInfoClass(TTask::ClassType()), nullptr);
    FTaskViewEventHandler = std::make_unique<TTaskViewEventHandler>(grdListMainView);
    // Takes a raw pointer to the controller, which must therefore be created before this handler
    // and outlive it.
    FTaskTreeListEventHandler = std::make_unique<TTaskTreeListEventHandler>(tlList, FInfoViewController.get());
    if (FileOpen()) {
        if (TGridViewSetting* setting = TFileOptions::Sole().CalendarTaskPaneGridViewSettingObj()) {
            // The stored layout is applied to the table and carried over to the tree from there,
            // so both lists start out alike.
            TcxGridViewCustomizer::ApplyToGrid(*grdList, *setting);
            TqxCxGridUtils::SyncLayoutFromTableViewToTreeList(*grdListMainView, *tlList);
        }
    }
    ApplyRecordListFont();
    // Connected after the stored layout is applied, so that step reaches no handler. Sort changes
    // that come before the tasks are loaded are turned away by SortingChanged itself.
    connect(&grdListMainView->Columns(), &TqxGridColumns::SortingChanged, this,
            [this] { Application::Guarded([this] { SortingChanged(); }); });
    if (!FileOpen())
        return;
    // A pane made in a shown window reads its tasks once the window has painted, or when first used before that:
    // the page's first showing waits for its controls only.
    SetGridViewType(General().CalendarTaskGridViewType());
    if (window()->isVisible()) {
        // The right list is already showing, still without rows. Whichever comes first, the paint
        // or a command, does the load through EnsureLoaded, and the other then finds nothing left
        // to do.
        FLoadPending = true;
        Application::AfterNextPaint(this, [this] { EnsureLoaded(); });
        return;
    }
    LoadTasks();
}

// Does the postponed load once. LoadTasks clears the flag, so later calls cost only the test, and
// callers can put this first without asking whether the pane is loaded.
void TCalendarTaskPaneFrame::EnsureLoaded()
{
    if (FLoadPending)
        LoadTasks();
}

// The first load, as opposed to a plain Refresh: it also shows the stored list type and, in the
// tree, goes back to the task that was focused when the settings were last saved.
void TCalendarTaskPaneFrame::LoadTasks()
{
    // Must be cleared before Refresh is called: Refresh hands over to this method while the flag
    // is set, and the two would call each other without end.
    FLoadPending = false;
    Refresh();
    // Changes something only if the stored type differs from the list that is showing, or if that
    // list has no model yet.
    SetGridViewType(General().CalendarTaskGridViewType());
    if (GridViewType() == gvtTree && FModel && FModel->rowCount() > 0) {
        // Refresh leaves the tree expanded; the first load starts with it collapsed instead.
        tlList->collapseAll();
        const int last = General().CalendarTaskPaneLastSelectedRecordID();
        // LocateKey does more than test: when it finds the stored task, the data set moves there.
        // With no stored task, or one that is not found, the tree's first node becomes current.
        // That node need not be row 0 of the model, hence the mapping to its source row.
        if (last == TqxUtils::InvalidID || !FTaskViewDataSet->LocateKey(last))
            FModel->SetCurrentRow(tlList->TreeModel().SourceRowOfNode(tlList->TreeModel().index(0, 0)));
        tlList->SetFocusedSourceRow(FModel->CurrentRow());
        tlList->SelectSourceRow(FModel->CurrentRow(), true);
        // Comes after the focus is set, because it scrolls to whatever the tree's current index is
        // by then.
        tlList->scrollTo(tlList->currentIndex());
    }
}

TCalendarTaskPaneFrame::~TCalendarTaskPaneFrame()
{
    if (FRequireRemoveOnOptionsModifiedEvent)
        if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
            mgr->DetachObserver(this);
    // An exception that left the destructor would end the program, so a failed save is only
    // logged. A pane whose tasks were never loaded has no data set and saves nothing, which leaves
    // the stored layout as it was.
    try {
        if (FTaskViewDataSet && FileOpen())
            SaveSettings();
    } catch (...) {
        qCWarning(lcCalendar) << "The task pane's layout was not saved:" << ExceptionMessage(std::current_exception());
    }
    // The handlers were given raw pointers to the lists and the controller, so they go first,
    // while those still exist. The lists are child widgets and are destroyed later, by the base
    // class.
    FTaskTreeListEventHandler.reset();
    FTaskViewEventHandler.reset();
    FreeDataSet();
}

// Shared by both constructors, so it must not rely on an open file, on the options or on the
// controller.
void TCalendarTaskPaneFrame::BuildControls()
{
    setObjectName(QStringLiteral("CalendarTaskPaneFrame"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    grdList = new TqxGrid(QStringLiteral("grdList"), this);
    grdListMainView = grdList->AddTableView(QStringLiteral("grdListMainView"));
    tlList = new TqxDBTreeList(QStringLiteral("tlList"), this);
    tlList->SetParentFieldName(AsInfoClass(TTask::ClassType())->GetParentIDFieldName());
    tlList->SetCheckBoxFieldName(QStringLiteral("C_CompletedFlag"));
    // A tick completes the task (the tree's event handler); the table has its completed-flag column instead.
    tlList->SetShowCheckBox(true);
    box->addWidget(grdList);
    box->addWidget(tlList);
    // The pane starts as a table. GridViewType reads the tree's visibility as the current type, so
    // hiding the tree is what sets that state.
    tlList->hide();
    for (QWidget* list : {static_cast<QWidget*>(grdList), static_cast<QWidget*>(tlList)})
        TqxAccessibility::SetNameKey(list, QStringLiteral("CalendarTaskPadReportTitle"));
    for (TqxCustomGridView* view :
         {static_cast<TqxCustomGridView*>(grdListMainView), static_cast<TqxCustomGridView*>(tlList)}) {
        view->SetKeyFieldName(QStringLiteral("C_ID"));
        view->SetMultiSelect(true);
    }
    tlList->setSelectionBehavior(QAbstractItemView::SelectRows);
    tlList->setDragDropMode(QAbstractItemView::DragDrop);
    grdListMainView->setSelectionBehavior(QAbstractItemView::SelectRows);
    TqxGridColumns& columns = grdListMainView->Columns();
    TqxGridUpdate update(columns);
    for (const TDesignedGridColumn& designed : TCalendarTaskPaneGridLayout::Columns())
        columns.Add(TqxCxGridUtils::DesignedColumn(designed, tr(designed.Caption)));
    if (TqxGridColumn* completed = columns.FindByFieldName(QStringLiteral("C_CompletedFlag"))) {
        completed->EditorKind = gekCheckBox;
        completed->Editing = true;
        completed->HorzSizing = false;
        // The tree shows completion as its check box.
        TqxCxGridManager::GetTableViewWrapper(*grdListMainView).SetAvailableInTreeList(*completed, false);
    }
    // The members of the completed column were assigned directly, after it had been added, so the
    // columns are told of the change here.
    columns.Changed();
}

// Reads the setting from a temporary frame that carries only the designed layout. The frame is a
// widget, so a QApplication must be running. Having no data set, it saves nothing when it is
// destroyed at the end.
QString TCalendarTaskPaneFrame::GetDefaultGridViewSetting()
{
    TCalendarTaskPaneFrame frame(nullptr, TDesignedOnly{});
    return frame.GetGridViewSetting();
}

QString TCalendarTaskPaneFrame::GetGridViewSetting() { return TcxGridViewCustomizer::GetGridViewSetting(*grdList); }

// Creates the commands and the popup menu, then ties both to the two lists. The lists and the
// controller must already exist. The actions and the menu are children of the pane and are deleted
// with it.
void TCalendarTaskPaneFrame::CreateActions()
{
    const auto action = [this](const char* AName, const QString& ACaption, const std::function<void()>& ARun) {
        auto* a = new QAction(ACaption, this);
        a->setObjectName(QLatin1String(AName));
        // Commands started from an action go through RunCommand, so a postponed load is done first
        // and the command runs inside Application::Guarded.
        connect(a, &QAction::triggered, this, [this, ARun] { RunCommand(ARun); });
        return a;
    };
    actInsert = action("actInsert", tr("&New Task"), [this] { NewTask(); });
    actInsert->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    actEdit = action("actEdit", tr("&Edit"), [this] { Edit(); });
    actEdit->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    actDelete = action("actDelete", tr("&Delete"), [this] { Delete(); });
    actDelete->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    actMarkAsCompleted = action("actMarkAsCompleted", tr("&Mark Complete"), [this] { MarkAsCompleted(); });
    actInsertChild = action("actInsertChild", tr("New &Subtask"), [this] { InsertChild(); });
    actInsertSameLevel = action("actInsertSameLevel", tr("New Sibling &Task"), [this] { InsertSameLevel(); });
    actIndent = action("actIndent", tr("&Indent"), [this] { Indent(); });
    actOutdent = action("actOutdent", tr("&Outdent"), [this] { Outdent(); });
    // Qt toggles a checkable action before it emits triggered, so isChecked already gives the new
    // value when the lambda runs.
    actViewHideCompleted = action("actViewHideCompleted", tr("&Hide Completed Tasks"),
                                  [this] { SetHideCompleted(actViewHideCompleted->isChecked()); });
    actViewHideCompleted->setCheckable(true);
    actViewExpandAll = action("actViewExpandAll", tr("Expand &All"), [this] { tlList->expandAll(); });
    actViewCollapseAll = action("actViewCollapseAll", tr("&Collapse All"), [this] { tlList->collapseAll(); });
    actViewIncludeWithNoDueDate = action("actViewIncludeWithNoDueDate", tr("&Include Tasks With No Due Date"),
                                         [this] { SetIncludeNoDueDate(actViewIncludeWithNoDueDate->isChecked()); });
    actViewIncludeWithNoDueDate->setCheckable(true);

    using K = TCalendarTaskPaneViewKind;
    const std::pair<const char*, std::pair<K, const char*>> kinds[] = {
        {"actViewAll", {K::ctpvkAllTasks, "&All Tasks"}},
        {"actViewToday", {K::ctpvkTasksOfToday, "&Today's Tasks"}},
        {"actViewSelectedDays",
         {K::ctpvkTasksOfSelectedDays, "Active Tasks for &Dates Displayed in the Calendar View"}},
        {"actViewNext7Days", {K::ctpvkTaskOfNext7Days, "Tasks for Next &7 Days"}},
        {"actViewNext30Days", {K::ctpvkTaskOfNext30Days, "Tasks for Next &30 Days"}},
        {"actViewOverdue", {K::ctpvkOverdueTasks, "&Overdue Tasks"}},
        {"actViewCompletedOnSelectedDays",
         {K::ctpvkCompletedTasksOfSelectedDays, "Tasks &Completed on Dates Displayed in the Calendar View"}},
        {"actViewNoDueDate", {K::ctpvkNoDueDate, "Tasks With &No Due Date"}},
    };
    for (const auto& [name, kindCaption] : kinds) {
        const K kind = kindCaption.first;
        QAction* view = action(name, tr(kindCaption.second), [this, kind] { SetViewKind(kind); });
        view->setCheckable(true);
        // The kind is kept on the action as well as in its lambda, because PreparePopupMenu
        // compares this value with the stored kind to decide which action is ticked.
        view->setData(int(kind));
        ViewActions << view;
    }

    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));
    pmList->addActions({actEdit, actInsert, actDelete});
    pmList->addSeparator();
    pmList->addActions({actInsertChild, actInsertSameLevel, actIndent, actOutdent});
    pmList->addSeparator();
    pmList->addAction(actMarkAsCompleted);
    pmList->addSeparator();
    pmList->addAction(actViewHideCompleted);
    pmList->addSeparator();
    pmList->addActions({actViewExpandAll, actViewCollapseAll});
    pmList->addSeparator();
    miView = pmList->addMenu(tr("&View"));
    miView->setObjectName(QStringLiteral("miView"));
    miView->addActions(ViewActions);
    miView->addSeparator();
    miView->addAction(actViewIncludeWithNoDueDate);
    // The enabled and checked states are worked out afresh each time the menu opens, so commands
    // need not keep them up to date.
    connect(pmList, &QMenu::aboutToShow, this, [this] { Application::Guarded([this] { PreparePopupMenu(); }); });
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(grdListMainView), static_cast<QAbstractItemView*>(tlList)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // Item views report this position in viewport coordinates, so it is mapped through the
        // viewport; mapping through the view would be off by the header and the frame.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& APos) { pmList->popup(view->viewport()->mapToGlobal(APos)); });
        // Mouse events arrive at the viewport, key and focus events at the view itself, so the
        // filter is installed on both.
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
    }
    // The pane's keys (Ctrl+N, Ctrl+O, Ctrl+D) are the main window's too: they are the pane's only while its lists
    // have the focus, and the lists take them before the window's shortcuts see them (eventFilter). The context
    // keeps the shortcut routing from making them live on the whole page, where the window's are meant.
    addActions({actInsert, actEdit, actDelete});
    for (QAction* a : {actInsert, actEdit, actDelete})
        a->setShortcutContext(Qt::WidgetShortcut);

    // Without the right to edit data the changing commands are not offered.
    if (!TUserRights::CanEditData())
        for (QAction* a :
             {actInsert, actDelete, actMarkAsCompleted, actInsertChild, actInsertSameLevel, actIndent, actOutdent})
            a->setVisible(false);
}

// Loads the tasks when a list gets the focus, and takes double clicks in the table, the pane's
// three shortcuts and the Delete key in the tree. Returning true ends the event here; whatever is
// not handled goes on to the base class.
bool TCalendarTaskPaneFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Getting the focus counts as first use. The event is not consumed, so the list still handles
    // it as usual.
    if (AEvent->type() == QEvent::FocusIn && (AWatched == tlList || AWatched == grdListMainView))
        Application::Guarded([this] { EnsureLoaded(); });
    if (AEvent->type() == QEvent::MouseButtonDblClick && AWatched == grdListMainView->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(AEvent);
        if (mouse->button() == Qt::LeftButton) {
            const bool onCell = grdListMainView->indexAt(mouse->position().toPoint()).isValid();
            // A double click on a row edits the task if that is allowed, and one on the empty area
            // below starts a new task. The event is consumed, so the table does not act on it as
            // well.
            RunCommand([this, onCell] {
                if (!onCell)
                    NewTask();
                else if (FInfoViewController->CanEditInfo())
                    Edit();
            });
            return true;
        }
    }
    // Qt sends ShortcutOverride before it looks for a shortcut. Accepting it makes the key arrive
    // as an ordinary KeyPress, and it is this second event that triggers the action. Without the
    // first half, the main window's command for the same key would run instead.
    if ((AEvent->type() == QEvent::ShortcutOverride || AEvent->type() == QEvent::KeyPress) &&
        (AWatched == tlList || AWatched == grdListMainView)) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* action : {actInsert, actEdit, actDelete}) {
            if (action->shortcut().isEmpty() || action->shortcut() != pressed)
                continue;
            // A hidden or disabled action does not claim its key. Ctrl+D for a user without the
            // right to edit data, for instance, is passed on as if the pane had no such shortcut.
            if (!action->isVisible() || !action->isEnabled())
                break;
            if (AEvent->type() == QEvent::ShortcutOverride)
                key->accept();
            else
                action->trigger();
            return true;
        }
    }
    if (AEvent->type() == QEvent::KeyPress && AWatched == tlList) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // Only the plain key counts; with a modifier held it goes on to the base class. The
        // controller is asked first, as no menu state guards this way in.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            RunCommand([this] {
                if (FInfoViewController->CanDeleteInfo())
                    Delete();
            });
            return true;
        }
    }
    return TqxBaseFrame::eventFilter(AWatched, AEvent);
}

// Loads inside the guard, so that a failing load is handled like a failing command. The command is
// captured by reference, which relies on Guarded running it before it returns.
void TCalendarTaskPaneFrame::RunCommand(const std::function<void()>& ACommand)
{
    Application::Guarded([this, &ACommand] {
        EnsureLoaded();
        ACommand();
    });
}

void TCalendarTaskPaneFrame::ApplyRecordListFont()
{
    // Without an options object the lists keep the font they have. Both are set, so that switching
    // between them does not change the text.
    TOptions* options = TOptions::Sole(false);
    if (!options)
        return;
    TFont font;
    options->GetRecordListFont(font);
    grdListMainView->setFont(font.Font);
    tlList->setFont(font.Font);
}

void TCalendarTaskPaneFrame::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (AModifiedOptionsKinds.Contains(okFont))
        ApplyRecordListFont();
}

// ---- the rows ----

QString TCalendarTaskPaneFrame::SortSQL() const
{
    // Takes the sort from the file options, so a file must be open. A missing setting, or sort
    // information of another class, counts as no sort.
    TGridViewSetting* setting = TFileOptions::Sole().CalendarTaskPaneGridViewSettingObj();
    auto* sortInfo = setting ? qobject_cast<TDataSetSortInfo*>(setting->SortInfo()) : nullptr;
    // No stored sort: the table's columns (a read of the catalogue) are not needed.
    if (!sortInfo || sortInfo->FieldCount() == 0)
        return QString();
    // Stored text names the fields: only those that are columns of the table reach the statement.
    const QStringList columns =
        TKdDataGateway::GetConn().GetTableColumns(TTask::ClassType()->GetTableName(), gtckAll).split(QLatin1Char(','));
    return sortInfo->AsSQL(columns);
}

// Takes things apart from the outside in: the lists let go of the model, the model is deleted, the
// controller drops the data set, and the data set goes last because the model was built on it. It
// also works when nothing was loaded; the controller is tested because a designed-only frame has
// none.
void TCalendarTaskPaneFrame::FreeDataSet()
{
    grdListMainView->SetSourceModel(nullptr);
    tlList->SetDataSetModel(nullptr);
    delete FModel;
    FModel = nullptr;
    if (FInfoViewController)
        FInfoViewController->SetInfoViewDataSet(nullptr);
    FTaskViewDataSet.reset();
}

// Rebuilds the rows from the stored options. The old data set and model are freed first, so
// pointers to them must not be kept across a call.
void TCalendarTaskPaneFrame::Refresh()
{
    if (!FileOpen())
        return;
    // A postponed load does all that a refresh does and also restores the last focused task, so it
    // takes over. It clears the flag and comes back here for the rows.
    if (FLoadPending) {
        LoadTasks();
        return;
    }
    const bool tree = GridViewType() == gvtTree;
    FreeDataSet();
    const TInfoClass taskClass = AsInfoClass(TTask::ClassType());
    const auto create = [taskClass](const QString& ASort) {
        return TInfoViewDataSet::Create(taskClass, TqxUtils::InvalidID, true, false, ASort, false, {});
    };
    try {
        FTaskViewDataSet = create(SortSQL());
    } catch (...) {
        // A stored sort the query cannot use is dropped and the tasks load unsorted.
        qCWarning(lcCalendar) << "The task pane's sort was dropped:" << ExceptionMessage(std::current_exception());
        // Cleared in the options object too, or the next Refresh would fail on the same sort
        // again.
        if (TGridViewSetting* setting = TFileOptions::Sole().CalendarTaskPaneGridViewSettingObj())
            if (auto* sortInfo = qobject_cast<TDataSetSortInfo*>(setting->SortInfo()))
                sortInfo->Clear();
        // A failure here has nothing to do with the sort and goes to the caller, leaving the pane
        // without data set and model. The commands test for that.
        FTaskViewDataSet = create(QString());
    }
    if (TTaskViewDataSet* tasks = TaskViewDataSet())
        tasks->SetTreeList(tlList);
    const TGeneralFileOptions& general = General();
    // Without a callback the selected days are today alone.
    TDateTime start = Date(), finish = Date();
    if (FOnGetCalendarViewDateRange)
        FOnGetCalendarViewDateRange(start, finish);
    // Set before the model is made, so that the model and the row count taken in BindViews start
    // from the filtered rows.
    FTaskViewDataSet->SetBaseFilter(TKdUtils::ApplyHideOtherUsersTasksFilter(
        GetViewFilter(general.CalendarTaskPaneViewKind(), general.HideCompletedTaskInCalendarTaskPane(),
                      general.ShowNoEndTimeTaskInCalendarTaskPane(), Date(), start, finish)));
    FModel = new TqxDataSetModel(&FTaskViewDataSet->DataSet(), {}, this);
    // One half of a two-way link that takes the data set's row to the list; BindViews connects the
    // other half. Both compare the rows before they act, which keeps them from answering each
    // other endlessly. The list is chosen at each change because the user may have switched in
    // between.
    connect(FModel, &TqxDataSetModel::CurrentRowChanged, this, [this](int ARow) {
        TqxCustomGridView* view = GridViewType() == gvtTree ? static_cast<TqxCustomGridView*>(tlList)
                                                            : static_cast<TqxCustomGridView*>(grdListMainView);
        if (ARow >= 0 && view->FocusedSourceRow() != ARow)
            view->SetFocusedSourceRow(ARow);
    });
    BindViews();
    if (tree)
        tlList->expandAll();
}

// Attaches the model, the focus link and the controller to the list that is showing. It has to run
// again whenever the model is replaced or the other list is shown.
void TCalendarTaskPaneFrame::BindViews()
{
    if (!FModel)
        return;
    const bool tree = GridViewType() == gvtTree;
    TqxCustomGridView* view =
        tree ? static_cast<TqxCustomGridView*>(tlList) : static_cast<TqxCustomGridView*>(grdListMainView);
    if (tree)
        tlList->SetDataSetModel(FModel);
    else
        grdListMainView->SetSourceModel(FModel);
    TqxCxGridUtils::AutoSetGridModeProperty(*view, FModel->rowCount());
    if (QItemSelectionModel* selection = view->ItemView()->selectionModel()) {
        // The same selection model may be met again on a later call; dropping the earlier link
        // first keeps one change from being handled twice.
        disconnect(selection, nullptr, this, nullptr);
        connect(selection, &QItemSelectionModel::currentRowChanged, this, [this, view] {
            // A list without a focused row gives a negative number, which is ignored, so losing
            // the focus row does not move the data set.
            const int row = view->FocusedSourceRow();
            if (FModel && row >= 0 && row != FModel->CurrentRow())
                Application::Guarded([this, row] { FModel->SetCurrentRow(row); });
        });
    }
    // The controller is told which list is showing, because its selection and commands must refer
    // to what the user sees.
    if (tree)
        FInfoViewController->SetTreeList(tlList);
    else
        FInfoViewController->SetGridView(grdListMainView);
    FInfoViewController->SetInfoViewDataSet(FTaskViewDataSet.get());
    if (FModel->CurrentRow() >= 0)
        view->SetFocusedSourceRow(FModel->CurrentRow());
}

// Does a postponed load before it answers. The result is null when no tasks could be loaded, as
// without an open file, or when the data set is of another class, so callers must test it.
TTaskViewDataSet* TCalendarTaskPaneFrame::TaskViewDataSet()
{
    EnsureLoaded();
    return dynamic_cast<TTaskViewDataSet*>(FTaskViewDataSet.get());
}

void TCalendarTaskPaneFrame::SortingChanged()
{
    if (!FTaskViewDataSet || !FileOpen())
        return;
    TGridViewSetting* setting = TFileOptions::Sole().CalendarTaskPaneGridViewSettingObj();
    auto* sortInfo = setting ? qobject_cast<TDataSetSortInfo*>(setting->SortInfo()) : nullptr;
    if (!sortInfo)
        return;
    // The table's sort is written to the stored sort information first, because SortSQL reads it
    // back from there. Nothing is saved to the file at this point; that is left to the next save
    // of the options.
    TqxCxGridTableViewExtender(grdListMainView, FTaskViewDataSet.get()).GetSortInfo(*sortInfo);
    const TqxGridUpdate update(grdListMainView->Columns());
    FTaskViewDataSet->SetSort(SortSQL());
}

// Tells whether a change of the dates shown in the calendar alters the rows: these two kinds are
// the ones for which GetViewFilter uses the passed range.
bool TCalendarTaskPaneFrame::DependsOnSelectedDays() const
{
    if (!FileOpen())
        return false;
    const TCalendarTaskPaneViewKind kind = General().CalendarTaskPaneViewKind();
    return kind == TCalendarTaskPaneViewKind::ctpvkTasksOfSelectedDays ||
           kind == TCalendarTaskPaneViewKind::ctpvkCompletedTasksOfSelectedDays;
}

// The tree's visibility is the only record of the current type. isVisibleTo ignores whether the
// pane itself is on screen, so the answer also holds before the window is shown and while the pane
// is hidden.
TGridViewType TCalendarTaskPaneFrame::GridViewType() const { return tlList->isVisibleTo(this) ? gvtTree : gvtTable; }

// Swaps the two lists, carrying the column layout from the one being left to the one being shown.
// Other values of the type are ignored.
void TCalendarTaskPaneFrame::SetGridViewType(TGridViewType AValue)
{
    if (AValue != gvtTable && AValue != gvtTree)
        return;
    // Nothing is left to do when the wanted list is showing and has its model, or when there is no
    // model to give it yet.
    if (AValue == GridViewType() &&
        (FModel == nullptr ||
         (AValue == gvtTree ? tlList->SourceModel() != nullptr : grdListMainView->SourceModel() != nullptr)))
        return;
    if (AValue == gvtTree) {
        // The list being left gives up its model, so that only the one showing follows the data
        // set.
        grdListMainView->SetSourceModel(nullptr);
        TqxCxGridUtils::SyncLayoutFromTableViewToTreeList(*grdListMainView, *tlList);
        grdList->hide();
        tlList->show();
    } else {
        // Copied only when the tree was really showing. A hidden tree may hold an older layout,
        // which would overwrite the table's own.
        if (tlList->isVisibleTo(this))
            TqxCxGridUtils::SyncLayoutFromTreeListToTableView(*tlList, *grdListMainView);
        tlList->hide();
        tlList->SetDataSetModel(nullptr);
        grdList->show();
    }
    BindViews();
    // Stored in the options object only; SaveSettings or another command writes it to the file.
    if (FileOpen())
        General().SetCalendarTaskGridViewType(AValue);
}

bool TCalendarTaskPaneFrame::IsFocused() const
{
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf is false for the pane itself, so the focus has to be on one of its children,
    // such as a list.
    return focus && isAncestorOf(focus);
}

QList<int> TCalendarTaskPaneFrame::GetSelectedRecordIDs()
{
    EnsureLoaded();
    return FInfoViewController->GetSelectedRecordIDs();
}

// Needs a data set, which the destructor tests before calling.
void TCalendarTaskPaneFrame::SaveSettings()
{
    // The setting is read from the table, so what the user changed in the tree has to be copied
    // there first.
    if (GridViewType() == gvtTree)
        TqxCxGridUtils::SyncLayoutFromTreeListToTableView(*tlList, *grdListMainView);
    TFileOptions& options = TFileOptions::Sole();
    if (TGridViewSetting* setting = options.CalendarTaskPaneGridViewSettingObj())
        TcxGridViewCustomizer::LoadFromGrid(*grdList, *setting);
    TGeneralFileOptions& general = General();
    general.SetCalendarTaskGridViewType(GridViewType());
    // With no current task the stored ID stays as it was. LoadTasks looks for this ID the next
    // time a pane opens as a tree.
    if (!FTaskViewDataSet->Eof() && !FTaskViewDataSet->DataSet().IsEmpty())
        general.SetCalendarTaskPaneLastSelectedRecordID(FTaskViewDataSet->DomainObject().Key());
    options.Save();
}

// ---- commands ----

void TCalendarTaskPaneFrame::NewTask()
{
    EnsureLoaded();
    // The calendar creates the task, not the pane. Without a calendar action, or with the focus
    // outside the pane, nothing happens.
    if (FCalendarViewAction && IsFocused())
        FCalendarViewAction->NewTask();
}

void TCalendarTaskPaneFrame::Edit()
{
    EnsureLoaded();
    if (FTaskViewDataSet)
        FInfoViewController->EditInfo(TqxUtils::InvalidID);
}

void TCalendarTaskPaneFrame::Delete()
{
    EnsureLoaded();
    if (FTaskViewDataSet)
        FInfoViewController->DeleteInfo();
}

// Works on the task the data set stands on, so the caller has to position it first. Tasks already
// completed, or which the user may not edit, are passed over silently, so one of them does not
// stop a run over many.
void TCalendarTaskPaneFrame::CompleteCurrentTask()
{
    auto& task = FTaskViewDataSet->DomainObjectAs<TTask>();
    if (task.State() == tsCompleted || !TUserRights::CanEditInfoObject(&task, true))
        return;
    // The change lies between Edit and Post, so it is written before the caller moves to another
    // task.
    FTaskViewDataSet->DataSet().Edit();
    task.SetState(tsCompleted);
    FTaskViewDataSet->Post();
}

// Completes the focused task in place, or else goes through the selected ones by ID and then puts
// the data set back where it was.
void TCalendarTaskPaneFrame::MarkAsCompleted()
{
    EnsureLoaded();
    if (!FTaskViewDataSet)
        return;
    // Taken before anything moves: the same IDs serve the check for deleted tasks, the loop and
    // the restored selection.
    const QList<int> ids = GetSelectedRecordIDs();
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser(ids);
    FTaskViewDataSet->Save();
    if (FInfoViewController->SelectedFocusedRecordOnly()) {
        if (!FTaskViewDataSet->Eof())
            CompleteCurrentTask();
        return;
    }
    const TUIUtils::TBusyCursor busy;
    TInfoViewDataSet& dataSet = *FTaskViewDataSet;
    const TDataSetControlsDisabled quiet(dataSet.DataSet());
    dataSet.BackupState();
    // Runs on every way out, even when a Post throws halfway. Being declared after quiet, it
    // finishes before the controls are enabled again. It catches its own exceptions because it
    // runs in a destructor, where one that escaped would end the program.
    const auto restore = qScopeGuard([&] {
        try {
            dataSet.RestoreState();
            if (GridViewType() == gvtTree)
                TqxCxGridUtils::RestoreSelection(*tlList, ids);
        } catch (...) {
            qCWarning(lcCalendar) << "The task pane was not restored after marking tasks complete:"
                                  << ExceptionMessage(std::current_exception());
        }
    });
    // Goes by ID and not by row, since completing a task may take it out of the filter and shift
    // the rows. An ID that is no longer found is skipped.
    for (const int id : ids)
        if (dataSet.LocateKey(id))
            CompleteCurrentTask();
}

// Opens the form for a new task placed relative to a selected one. For task 7 with parent 3, a
// child gets parent 7 and a sibling gets parent 3; both start in the folders of task 7.
void TCalendarTaskPaneFrame::InsertRelatedTask(bool AAsChild)
{
    EnsureLoaded();
    if (!FTaskViewDataSet || !FInfoViewController->HasFocusedRecord())
        return;
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    int parentID = TqxUtils::InvalidID;
    QList<int> folderIDs;
    const auto take = [&](TInfoObject& ARecord) {
        parentID = AAsChild ? ARecord.Key() : ARecord.ParentID();
        folderIDs = ARecord.Folders().IDs();
    };
    const QList<int> ids = GetSelectedRecordIDs();
    // A single focused task is at hand as the data set's current object. Otherwise the first
    // selected one is created from its ID, which leaves the data set where it stands.
    if (FInfoViewController->SelectedFocusedRecordOnly() || ids.isEmpty()) {
        take(FTaskViewDataSet->InfoObject());
    } else {
        TDomainPtr<TTask> first = TDomainObject::Create<TTask>(ids.first());
        take(*first);
    }
    TEditInfoBaseForm::ExecuteForNew(
        QApplication::activeWindow(), TTask::ClassType(),
        [parentID, folderIDs](TEditInfoBaseForm&, TInfoObject& ANew) {
            // The lambda holds copies of the parent and the folders, so it does not depend on the
            // data set's row. Folders the new task may already have are cleared first, so it ends
            // up with exactly those of the related task.
            ANew.SetParentID(parentID);
            ANew.Folders().Clear();
            ANew.Folders().Add(folderIDs);
        },
        TqxUtils::InvalidID);
}

void TCalendarTaskPaneFrame::InsertChild() { InsertRelatedTask(true); }
void TCalendarTaskPaneFrame::InsertSameLevel() { InsertRelatedTask(false); }

void TCalendarTaskPaneFrame::Indent()
{
    EnsureLoaded();
    // Asked again here, because the menu's enabled state dates from the moment the menu was
    // opened.
    if (FInfoViewController->CanIndent())
        FInfoViewController->Indent();
}

void TCalendarTaskPaneFrame::Outdent()
{
    EnsureLoaded();
    if (FInfoViewController->CanOutdent())
        FInfoViewController->Outdent();
}

// The new kind reaches the rows by way of the options: Refresh reads it back from there, so it has
// to be stored first. The two setters below work the same way, and all three need an open file.
void TCalendarTaskPaneFrame::SetViewKind(TCalendarTaskPaneViewKind AKind)
{
    General().SetCalendarTaskPaneViewKind(AKind);
    TFileOptions::Sole().Save();
    Refresh();
}

void TCalendarTaskPaneFrame::SetIncludeNoDueDate(bool AValue)
{
    General().SetShowNoEndTimeTaskInCalendarTaskPane(AValue);
    TFileOptions::Sole().Save();
    Refresh();
}

void TCalendarTaskPaneFrame::SetHideCompleted(bool AValue)
{
    General().SetHideCompletedTaskInCalendarTaskPane(AValue);
    TFileOptions::Sole().Save();
    Refresh();
}

void TCalendarTaskPaneFrame::PreparePopupMenu()
{
    EnsureLoaded();
    TInfoViewController& controller = *FInfoViewController;
    actEdit->setEnabled(controller.CanOpenEditForms());
    actDelete->setEnabled(controller.CanDeleteInfo());
    actInsertChild->setEnabled(controller.CanInsertChildInfo());
    actInsertSameLevel->setEnabled(controller.CanInsertSameLevelInfo());
    actIndent->setEnabled(controller.CanIndent());
    actOutdent->setEnabled(controller.CanOutdent());
    // A single task that is already completed leaves the command nothing to do. With several
    // selected it stays on offer, as CompleteCurrentTask passes over the finished ones.
    const bool oneCompleted = controller.GetSelectedRecordCount() <= 1 && FTaskViewDataSet &&
                              !FTaskViewDataSet->Eof() &&
                              FTaskViewDataSet->DomainObjectAs<TTask>().State() == tsCompleted;
    actMarkAsCompleted->setEnabled(controller.CanEditInfo() && !oneCompleted);
    // Null without an open file; the switches are then shown unticked.
    const TGeneralFileOptions* general = FileOpen() ? &General() : nullptr;
    actViewHideCompleted->setChecked(general && general->HideCompletedTaskInCalendarTaskPane());
    // Expanding and collapsing make sense only in the tree, and only if some task there has
    // subtasks.
    const bool branches = GridViewType() == gvtTree && tlList->HasChildren();
    actViewExpandAll->setVisible(branches);
    actViewCollapseAll->setVisible(branches);
    // A disabled Edit moves just above Delete; an enabled one leads the menu.
    pmList->removeAction(actEdit);
    // Edit has just been removed, so the first entry read here is the one that now leads the menu,
    // and Edit goes in front of it.
    pmList->insertAction(actEdit->isEnabled() ? pmList->actions().value(0) : actDelete, actEdit);
    // No action carries -1, so without an open file none of the kinds is ticked.
    const int kind = general ? int(general->CalendarTaskPaneViewKind()) : -1;
    for (QAction* view : ViewActions)
        view->setChecked(view->data().toInt() == kind);
    actViewIncludeWithNoDueDate->setChecked(general && general->ShowNoEndTimeTaskInCalendarTaskPane());
    actViewIncludeWithNoDueDate->setVisible(kind != int(TCalendarTaskPaneViewKind::ctpvkNoDueDate));
}

// ---- the record clipboard ----

void TCalendarTaskPaneFrame::CanEdit(bool& ACut, bool& ACopy, bool& ASelectAll, bool& ADelete, bool& APaste)
{
    EnsureLoaded();
    const bool selected = FTaskViewDataSet && FInfoViewController->HasSelectedRecord();
    ACut = ACopy = ADelete = selected;
    // Depends on what the clipboard holds and not on the selection, so tasks can be pasted into an
    // empty list.
    APaste = TDomainClipboard::Sole()->CanPaste(TTask::ClassType());
    ASelectAll = FInfoViewController->SupportsMultiSelect() && FInfoViewController->GetRowCount() > 0;
}

void TCalendarTaskPaneFrame::Copy()
{
    EnsureLoaded();
    if (!FTaskViewDataSet)
        return;
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    // The call for several tasks hands over IDs alone, so edits the data set still holds are saved
    // before either way of copying.
    FTaskViewDataSet->Save();
    if (FInfoViewController->SelectedFocusedRecordOnly()) {
        TDomainClipboard::Sole()->Copy(FTaskViewDataSet->InfoObject());
        return;
    }
    const TUIUtils::TBusyCursor busy;
    TDomainClipboard::Sole()->Copy(TTask::ClassType(), GetSelectedRecordIDs());
}

// Prepared like Copy, but the user has to confirm first, by name for a single task. A refusal
// leaves the clipboard as it was.
void TCalendarTaskPaneFrame::Cut()
{
    EnsureLoaded();
    if (!FTaskViewDataSet)
        return;
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    FTaskViewDataSet->Save();
    if (FInfoViewController->SelectedFocusedRecordOnly()) {
        TInfoObject& task = FTaskViewDataSet->InfoObject();
        if (TKdOpPrompts::ConfirmCutRecord(task.DisplayName()))
            TDomainClipboard::Sole()->Cut(task, nullptr);
        return;
    }
    if (!TKdOpPrompts::ConfirmCutRecords())
        return;
    // Set only after the question, so the prompt does not appear under a busy cursor.
    const TUIUtils::TBusyCursor busy;
    TDomainClipboard::Sole()->Cut(TTask::ClassType(), GetSelectedRecordIDs(), nullptr);
}

void TCalendarTaskPaneFrame::Paste()
{
    EnsureLoaded();
    // Saves edits in progress before new tasks arrive. Pasting itself does not need the data set
    // and goes ahead without one.
    if (FTaskViewDataSet)
        FTaskViewDataSet->Save();
    const TUIUtils::TBusyCursor busy;
    TPasteInfoObjectMgr& paste = *TPasteInfoObjectMgr::Sole();
    // Pasted tasks keep their own folders.
    paste.SetDefaultFolderID(TqxUtils::InvalidID);
    // Binds BeforePaste to the shared paste manager, which is why the default folder has to be set
    // on it before the paste starts.
    const TBeforePasteDomainObjectProc before(&paste, &TPasteInfoObjectMgr::BeforePaste);
    TDomainClipboard::Sole()->Paste(TTask::ClassType(), before, nullptr);
}

void TCalendarTaskPaneFrame::SelectAll()
{
    EnsureLoaded();
    if (GridViewType() == gvtTree)
        tlList->selectAll();
    else
        grdListMainView->selectAll();
}
