// The calendar's task pane over a small data file: the filters of its view kinds as conditions and as the tasks
// they list, its layout and options kept in the file, the sort read from the file checked against the columns,
// Mark Complete over a selection, its menu, and its place in the calendar page.
#include "FirebirdFileFixture.h"

#include "CalendarForm.h"
#include "CalendarRegistration.h"
#include "CalendarTaskPaneFrame.h"
#include "CalendarTaskPaneGridLayout.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "InfoViewController.h"
#include "Task.h"
#include "TaskViewDataSet.h"
#include "ViewsRegistration.h"
#include "qxDBTreeList.h"
#include "qxScheduler.h"
#include "qxSchedulerViews.h"
#include "qxBaseForm.h"
#include "qxForms.h"
#include "TestSupport.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QTest>
#include <QSignalSpy>

namespace {

using K = TCalendarTaskPaneViewKind;

TDateTime May(int ADay) { return EncodeDate(2024, 5, ADay); }

// Opens a task pane by itself over a fresh data file, with the clock fixed so that "today" and
// completion times are known. NewTask fills the file and remembers keys by name, OpenPane builds
// the pane over the selected days, and Listed and Select read and drive it. Options go through
// General() and are mostly set before the pane opens, because the pane starts from what the file
// holds.
class CalendarTaskPaneTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        RegisterCalendarLibrary();
        // Friday 10 May 2024; the calendar shows the week of 6 to 12 May.
        SetNowProvider([] { return EncodeDateTime(2024, 5, 10, 10, 0, 0, 0); });
        File().Open(CopyOfNewFile(QStringLiteral("taskpane.tcfw")), QString());
    }
    void TearDown() override
    {
        // The pane goes first, while the file is open and the libraries are registered, because
        // closing it is part of how its layout and last task are kept. The libraries then end in
        // the reverse order of their registration.
        FPane.reset();
        FinalizeCalendarLibrary();
        FinalizeViews();
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }
    static TGeneralFileOptions& General()
    {
        return dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj());
    }
    // Saves a task and returns its key. An invalid due date leaves the end time unset, and a
    // parent equal to TqxUtils::InvalidID is not stored. Names should be unique within a test,
    // since a second task of the same name replaces the first one's key in FIDs.
    int NewTask(const QString& AName, TDateTime ADue, TTaskState AState = tsNotStarted, int AParent = -2147483648)
    {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetName(AName);
        if (!TDateUtils::InvalidDateTime(ADue))
            task->SetEndTime(ADue);
        task->SetState(AState);
        if (AParent != TqxUtils::InvalidID)
            task->SetParentID(AParent);
        task->Save();
        // The key is read after Save, once the task is in the file.
        FIDs.insert(AName, task->Key());
        return task->Key();
    }
    TCalendarTaskPaneFrame& OpenPane()
    {
        // Without this the new pane would be built while the old one still lives, because the
        // assignment below destroys the old one last. The new pane would then read the options
        // before the old one is closed.
        FPane.reset();
        // The pane asks this callback for the selected days. Both ends are inclusive days, so the
        // filter has to run up to, but not including, 13 May.
        FPane = std::make_unique<TCalendarTaskPaneFrame>(nullptr, nullptr, [](TDateTime& AStart, TDateTime& AFinish) {
            AStart = May(6);
            AFinish = May(12);
        });
        FPane->resize(300, 400);
        return *FPane;
    }
    QStringList Listed() const
    {
        // Walks the pane's own data set, which moves its current row to the end. The names are
        // sorted, so callers check which tasks are listed and not their order.
        QStringList names;
        TqxDataSet& rows = FPane->TaskViewDataSet()->DataSet();
        for (rows.First(); !rows.Eof(); rows.Next())
            names << rows.FieldByName(QStringLiteral("C_Subject")).AsString();
        names.sort();
        return names;
    }
    void Select(const QStringList& ANames)
    {
        // The tree and the table are separate views, so the one now shown is picked through their
        // common base class.
        TqxCustomGridView& view = FPane->GridViewType() == gvtTree ? static_cast<TqxCustomGridView&>(*FPane->tlList)
                                                                   : *FPane->grdListMainView;
        view.ClearSelection();
        // Focus is set on the first name before the rows are added to the selection. The list must
        // not be empty, and each name must come from NewTask, as an unknown one gives key 0.
        view.SetFocusedSourceRow(view.SourceRowOfKey(FIDs.value(ANames.first())));
        for (const QString& name : ANames)
            view.SelectSourceRow(view.SourceRowOfKey(FIDs.value(name)), true);
    }

    QHash<QString, int> FIDs;
    std::unique_ptr<TCalendarTaskPaneFrame> FPane;
};

TEST_F(CalendarTaskPaneTest, EachViewKindGivesItsConditionAndListsItsTasks)
{
    NewTask("Overdue", May(8));
    NewTask("Today", May(10));
    NewTask("Tomorrow", May(11));
    NewTask("Week2", May(15));
    NewTask("Month", May(30));
    // Due on the 9th but completed at the fixed clock's 10 May. It therefore appears under today
    // through its completion time and not through its due date.
    NewTask("DoneToday", May(9), tsCompleted);
    NewTask("NoDue", TDateUtils::NullDateTime);

    // Writes a day as the filter does, at midnight and padded to two digits. Days above 31 run on
    // into June: d(6) gives 2024-05-06 and d(40) gives 2024-06-09.
    const auto d = [](int ADay) {
        return QStringLiteral("'2024-%1-%2 00:00:00'")
            .arg(ADay > 31 ? 6 : 5, 2, 10, QLatin1Char('0'))
            .arg(ADay > 31 ? ADay - 31 : ADay, 2, 10, QLatin1Char('0'));
    };
    // The condition when completed tasks are shown: open tasks due before the end, tasks due
    // within the days, or tasks completed within them. AEnd is the first day left out. With x(10,
    // 11), Overdue passes by the first part, Today by the second and DoneToday by the third.
    const auto x = [&d](int AFirst, int AEnd) {
        return QStringLiteral("(C_State <> 2 AND C_EndTime < %2 AND NOT C_EndTime IS NULL) OR (C_EndTime >= %1 AND "
                              "C_EndTime < %2) OR (C_CompletionTime >= %1 AND C_CompletionTime < %2)")
            .arg(d(AFirst), d(AEnd));
    };
    // The condition when completed tasks are hidden. It has no lower bound, so open tasks from
    // earlier days stay listed.
    const auto y = [&d](int AEnd) {
        return QStringLiteral("C_State <> 2 AND C_EndTime < %1 AND NOT C_EndTime IS NULL").arg(d(AEnd));
    };
    struct TCase {
        K Kind;
        bool Hide;
        bool NoDue;
        QString Condition;
        const char* Rows;
    };
    // Conditions are compared character by character, so the doubled and leading spaces count.
    // Rows are in alphabetical order, as Listed sorts them. Seven days from the 10th end before
    // the 17th, which takes in Week2 on the 15th but not Month on the 30th. Hiding completed tasks
    // in the completed view must give a condition that lists nothing, and the view without due
    // dates lists NoDue whichever way its own flag is set.
    const TCase cases[] = {
        {K::ctpvkAllTasks, false, false, "NOT C_EndTime IS NULL", "DoneToday,Month,Overdue,Today,Tomorrow,Week2"},
        {K::ctpvkAllTasks, true, true, "C_State <> 2", "Month,NoDue,Overdue,Today,Tomorrow,Week2"},
        {K::ctpvkAllTasks, true, false, "(C_State <> 2) AND (NOT C_EndTime IS NULL)",
         "Month,Overdue,Today,Tomorrow,Week2"},
        {K::ctpvkTasksOfToday, false, false, x(10, 11), "DoneToday,Overdue,Today"},
        // Open tasks due by the end of the day, overdue ones among them.
        {K::ctpvkTasksOfToday, true, false, y(11), "Overdue,Today"},
        {K::ctpvkTasksOfToday, true, true, "((C_State <> 2) AND ( C_EndTime IS NULL)) OR (" + y(11) + ")",
         "NoDue,Overdue,Today"},
        {K::ctpvkTasksOfSelectedDays, false, true, "( C_EndTime IS NULL) OR (" + x(6, 13) + ")",
         "DoneToday,NoDue,Overdue,Today,Tomorrow"},
        {K::ctpvkTaskOfNext7Days, false, false, x(10, 17), "DoneToday,Overdue,Today,Tomorrow,Week2"},
        {K::ctpvkTaskOfNext30Days, true, false, y(40), "Month,Overdue,Today,Tomorrow,Week2"},
        {K::ctpvkOverdueTasks, false, false, "C_State <> 2 AND C_EndTime < " + d(10) + " AND NOT C_EndTime IS NULL",
         "Overdue"},
        {K::ctpvkOverdueTasks, true, true,
         "(C_State <> 2 AND  C_EndTime IS NULL) OR (C_State <> 2 AND C_EndTime < " + d(10) +
             " AND NOT C_EndTime IS NULL)",
         "NoDue,Overdue"},
        {K::ctpvkCompletedTasksOfSelectedDays, false, false,
         QStringLiteral("(C_State = 2 AND C_EndTime >= %1 AND C_EndTime < %2) OR (C_State = 2 AND C_CompletionTime "
                        ">= %1 AND C_CompletionTime < %2)")
             .arg(d(6), d(13)),
         "DoneToday"},
        {K::ctpvkCompletedTasksOfSelectedDays, true, true, "C_CompletedFlag > 100", ""},
        {K::ctpvkNoDueDate, false, true, " C_EndTime IS NULL", "NoDue"},
        {K::ctpvkNoDueDate, true, false, "C_State <> 2 AND  C_EndTime IS NULL", "NoDue"},
    };
    OpenPane();
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Kind) << (c.Hide ? " hiding completed" : "")
                                        << (c.NoDue ? " with no due date" : ""));
        // The static filter is checked first with the clock and days passed in, then the pane has
        // to list the matching rows using its options and callback.
        EXPECT_EQ(TCalendarTaskPaneFrame::GetViewFilter(c.Kind, c.Hide, c.NoDue, Now(), May(6), May(12)), c.Condition);
        // Both options are stored before the kind is set. Neighbouring cases often share a kind,
        // so the list must follow the options even when the kind stays the same.
        General().SetHideCompletedTaskInCalendarTaskPane(c.Hide);
        General().SetShowNoEndTimeTaskInCalendarTaskPane(c.NoDue);
        FPane->SetViewKind(c.Kind);
        EXPECT_EQ(Listed().join(','), QLatin1String(c.Rows));
    }
}

TEST_F(CalendarTaskPaneTest, TheLayoutViewAndLastTaskAreKeptInTheFile)
{
    // The default setting is parsed back from its string form and must describe as many columns as
    // the layout declares, with the subject second and the third column hidden.
    TGridViewSetting designed;
    designed.SetAsString(TCalendarTaskPaneFrame::GetDefaultGridViewSetting());
    ASSERT_EQ(designed.ColumnCount(), int(TCalendarTaskPaneGridLayout::Columns().size()));
    EXPECT_EQ(designed.Columns(1).ColumnName(), "grdListMainViewC_Content");
    EXPECT_FALSE(designed.Columns(2).Visible());

    NewTask("Alpha", May(10));
    NewTask("Bravo", May(11));
    General().SetCalendarTaskPaneViewKind(K::ctpvkAllTasks);
    // Stored before the pane opens, which must then start as a table.
    General().SetCalendarTaskGridViewType(gvtTable);
    TCalendarTaskPaneFrame& pane = OpenPane();
    EXPECT_EQ(pane.GridViewType(), gvtTable);
    TqxGridColumns& columns = pane.grdListMainView->Columns();
    {
        // The inner block ends this update object before the header is clicked.
        const TqxGridUpdate update(columns);
        columns.FindByName("grdListMainViewC_Content")->Width = 150;
        columns.Changed();
    }
    // Two clicks on the header: ascending, then descending.
    const int column = columns.IndexOf(columns.FindByName("grdListMainViewC_Content"));
    // The signal is emitted by hand, as a click on the header would do.
    for (int click = 0; click < 2; ++click)
        emit pane.grdListMainView->horizontalHeader()->sectionClicked(column);
    // Descending order puts Bravo before Alpha, so the first row shows whether the data set itself
    // was sorted again.
    pane.TaskViewDataSet()->DataSet().First();
    EXPECT_EQ(pane.TaskViewDataSet()->DataSet().FieldByName("C_Subject").AsString(), "Bravo") << "re-sorted at once";
    // Going to the tree and back must bring the table's width and sort order with it.
    pane.SetGridViewType(gvtTree);
    EXPECT_EQ(pane.GridViewType(), gvtTree);
    pane.SetGridViewType(gvtTable);
    const TqxGridColumn& subject = *columns.FindByName("grdListMainViewC_Content");
    EXPECT_EQ(subject.Width, 150);
    EXPECT_EQ(subject.SortOrder, gsoDescending);
    // The pane is left in the tree with Alpha focused, so that the closing pane has a view type
    // and a last task to hand on that differ from the table and from the first sorted row.
    pane.SetGridViewType(gvtTree);
    Select({"Alpha"});
    FPane.reset();

    EXPECT_EQ(General().CalendarTaskGridViewType(), gvtTree);
    EXPECT_EQ(General().CalendarTaskPaneLastSelectedRecordID(), FIDs.value("Alpha"));
    // A second pane over the same file can know the earlier state only from what was stored.
    TCalendarTaskPaneFrame& again = OpenPane();
    EXPECT_EQ(again.GridViewType(), gvtTree);
    EXPECT_EQ(again.TaskViewDataSet()->DomainObject().Key(), FIDs.value("Alpha")) << "the last task is focused again";
    // The table's layout must have been kept although the first pane was closed while showing the
    // tree.
    again.SetGridViewType(gvtTable);
    const TqxGridColumn& kept = *again.grdListMainView->Columns().FindByName("grdListMainViewC_Content");
    EXPECT_EQ(kept.Width, 150);
    EXPECT_EQ(kept.SortOrder, gsoDescending);
    EXPECT_EQ(again.TaskViewDataSet()->Sort().trimmed(), "ORDER BY C_SUBJECT DESC");
}

TEST_F(CalendarTaskPaneTest, AStoredSortNamingNoColumnIsLeftOut)
{
    NewTask("Alpha", May(10));
    NewTask("Bravo", May(11));
    General().SetCalendarTaskPaneViewKind(K::ctpvkAllTasks);
    // The sort is changed in the stored setting itself, before a pane reads it.
    auto* sortInfo =
        qobject_cast<TDataSetSortInfo*>(TFileOptions::Sole().CalendarTaskPaneGridViewSettingObj()->SortInfo());
    ASSERT_NE(sortInfo, nullptr);
    sortInfo->Clear();
    // This text is not the name of a column, so the entry must not reach the ORDER BY clause. The
    // valid entry after it shows that leaving one out does not drop the rest.
    sortInfo->AddField("C_Subject DESC; DELETE FROM T_Task", sdAscending);
    sortInfo->AddField("C_Subject", sdDescending);
    TCalendarTaskPaneFrame& pane = OpenPane();
    EXPECT_EQ(pane.TaskViewDataSet()->Sort().trimmed(), "ORDER BY C_SUBJECT DESC");
    // Both tasks must still be there, which shows that the text was not run as a statement.
    EXPECT_EQ(Listed(), (QStringList{"Alpha", "Bravo"}));
}

TEST_F(CalendarTaskPaneTest, MarkCompleteCompletesTheSelectionAndKeepsItSelected)
{
    General().SetCalendarTaskPaneViewKind(K::ctpvkAllTasks);
    const int parent = NewTask("Parent", May(20));
    for (const char* name : {"One", "Two", "Three", "Four"})
        NewTask(name, May(12), tsNotStarted, parent);
    TCalendarTaskPaneFrame& pane = OpenPane();
    // The four tasks are children of Parent, so the tree is opened before their rows are selected.
    pane.tlList->expandAll();
    // Three is left out between selected rows, so completing a whole range instead of the
    // selection would be noticed.
    Select({"One", "Two", "Four"});
    pane.MarkAsCompleted();
    // The state is fetched by key for each task and not taken from the pane's rows.
    for (const auto& [name, done] :
         {std::pair{"One", true}, std::pair{"Two", true}, std::pair{"Three", false}, std::pair{"Four", true}})
        EXPECT_EQ(TDomainObject::Create<TTask>(FIDs.value(name))->State() == tsCompleted, done) << name;
    QList<int> selected = pane.GetSelectedRecordIDs();
    // Both lists are sorted because the order in which the selection is returned does not matter
    // here.
    std::sort(selected.begin(), selected.end());
    QList<int> expected{FIDs.value("One"), FIDs.value("Two"), FIDs.value("Four")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected);

    // The menu: one completed task cannot be completed again, and kind 7 offers no "include" entry.
    Select({"One"});
    // The menu's actions are brought up to date by this call, so it is repeated after the kind
    // changes.
    pane.PreparePopupMenu();
    EXPECT_FALSE(pane.actMarkAsCompleted->isEnabled());
    EXPECT_TRUE(pane.actViewExpandAll->isVisible());
    EXPECT_TRUE(pane.actViewIncludeWithNoDueDate->isVisible());
    pane.SetViewKind(K::ctpvkNoDueDate);
    pane.PreparePopupMenu();
    EXPECT_FALSE(pane.actViewIncludeWithNoDueDate->isVisible());
    // The kinds exclude one another: the action of the current kind is checked and the others are
    // not.
    for (QAction* view : pane.ViewActions)
        EXPECT_EQ(view->isChecked(), view->objectName() == "actViewNoDueDate") << view->objectName().toStdString();
}

TEST_F(CalendarTaskPaneTest, TheCalendarPageShowsThePaneAndRefreshesItWithTheShownDays)
{
    // Completed on the 10th: listed only while the calendar shows that day.
    NewTask("Monday", May(6), tsCompleted);
    NewTask("Next Monday", May(13));
    General().SetCalendarTaskPaneViewKind(K::ctpvkTasksOfSelectedDays);
    General().SetHideCompletedTaskInCalendarTaskPane(false);
    General().SetShowNoEndTimeTaskInCalendarTaskPane(false);
    TCalendarForm page;
    page.resize(1000, 700);
    page.show();
    TCalendarTaskPaneFrame* pane = page.CalendarTaskPaneFrame();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(page.Scheduler()->ControlBox()->isAncestorOf(pane));
    // Returns the rows in the data set's own order and asks for no refresh, so the page must have
    // refreshed the pane when its days changed.
    const auto listed = [pane] {
        QStringList names;
        TqxDataSet& rows = pane->TaskViewDataSet()->DataSet();
        for (rows.First(); !rows.Eof(); rows.Next())
            names << rows.FieldByName(QStringLiteral("C_Subject")).AsString();
        return names;
    };
    page.SetCalendarViewKind(TCalendarViewKind::cvkWeek);
    // The week of 6 to 12 May holds the completion on the 10th. Next Monday is due on the 13th,
    // just past its end.
    page.GotoDate(May(6));
    EXPECT_EQ(listed(), QStringList{"Monday"});
    // In the week of 13 to 19 May, Monday drops out: it is completed, and neither its due date nor
    // its completion falls in these days.
    page.GotoDate(May(14));
    EXPECT_EQ(listed(), QStringList{"Next Monday"});

    // The next month in the month view: its tasks, and the open ones due before it (still active then); a task
    // completed in the month before is not.
    NewTask("In June", EncodeDate(2024, 6, 5));
    page.SetCalendarViewKind(TCalendarViewKind::cvkMonth);
    page.GotoDate(EncodeDate(2024, 6, 3));
    QStringList june = listed();
    // Two rows are expected and their order is not under test, so they are sorted first.
    june.sort();
    EXPECT_EQ(june, (QStringList{"In June", "Next Monday"}));
}

// A page shown with its window paints before its pane reads the tasks, in the view type the file keeps; right
// after that paint the pane lists them unasked, and a use before it reads them at once.
TEST_F(CalendarTaskPaneTest, APaneShownWithItsWindowListsItsTasksAfterThePaintOrWhenFirstUsed)
{
    General().SetCalendarTaskPaneViewKind(K::ctpvkAllTasks);
    General().SetCalendarTaskGridViewType(gvtTree);
    NewTask("Pay rent", May(12));
    NewTask("Call the bank", May(13));
    // Each round builds its own page: the first waits for the pane to fill by itself, the second
    // uses it before any paint.
    for (const bool used : {false, true}) {
        TCalendarForm page;
        page.resize(1000, 700);
        page.show();
        TCalendarTaskPaneFrame* pane = page.CalendarTaskPaneFrame();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->GridViewType(), gvtTree) << "the kept view type shows at once";
        // Checked before anything asks for the selection, as that would make the pane read its
        // tasks.
        EXPECT_EQ(pane->tlList->SourceModel(), nullptr) << "no task is read before the paint";
        // Looks only at the tree's model and counts a missing one as no rows, so polling it does
        // not start the reading.
        const auto rows = [pane] { return pane->tlList->SourceModel() ? pane->tlList->SourceModel()->rowCount() : 0; };
        if (used) {
            // No events are processed between showing the page and this call, so the rows must be
            // read within the call itself.
            EXPECT_EQ(pane->GetSelectedRecordIDs().size(), 1) << "the first task is selected at once";
            EXPECT_EQ(rows(), 2);
        } else {
            ASSERT_TRUE(TestSupport::WaitFor([&] { return rows() == 2; }));
            EXPECT_EQ(pane->GetSelectedRecordIDs().size(), 1);
        }
    }
}

// The tree's check box completes the task a click lands on, and clears it again.
TEST_F(CalendarTaskPaneTest, TheTreeShowsACheckBoxThatCompletesItsTask)
{
    General().SetCalendarTaskPaneViewKind(K::ctpvkAllTasks);
    // A completed task must stay listed, or the second click would have no row to land on.
    General().SetHideCompletedTaskInCalendarTaskPane(false);
    NewTask("Pay rent", May(12));
    TCalendarTaskPaneFrame& pane = OpenPane();
    pane.SetGridViewType(gvtTree);
    pane.show();
    // The row must be laid out before its check box has a rectangle to click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    TqxDBTreeList& tree = *pane.tlList;
    ASSERT_TRUE(tree.ShowCheckBox());
    const QModelIndex node = tree.NodeOfRecordID(FIDs.value("Pay rent"));
    ASSERT_TRUE(node.isValid());
    const QRect box = tree.StateImageRect(node);
    ASSERT_FALSE(box.isEmpty()) << "the row shows its check box";
    for (const bool done : {true, false}) {
        // The rectangle is in viewport coordinates, so the click goes to the viewport. With a
        // single task the row does not move, and the same point serves both clicks.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box.center());
        ASSERT_TRUE(TestSupport::WaitFor([&] {
            return (TDomainObject::Create<TTask>(FIDs.value("Pay rent"))->State() == tsCompleted) == done;
        })) << done;
    }
}

// Ctrl+N, Ctrl+O and Ctrl+D are the pane's only while its list has the focus; elsewhere on the page the window's
// own keys work, and never does either key go unanswered as ambiguous.
TEST_F(CalendarTaskPaneTest, ThePaneKeysAreItsOwnOnlyWhileItsListHasTheFocus)
{
    Application::SetExceptionHandler([](std::exception_ptr) {});
    // A failed ASSERT returns early, so a guard takes the empty exception handler away on every
    // way out.
    const auto handler = qScopeGuard([] { Application::SetExceptionHandler({}); });
    NewTask("Pay rent", May(12));
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    auto* page = new TCalendarForm(&window);
    // Makes the form a plain child of the window and not a window of its own, so that its keys and
    // the window's compete within one window.
    page->setWindowFlags(Qt::Widget);
    box->addWidget(page);
    // Declared after the window, so it is destroyed first and takes itself off its parent, which
    // then does not delete it a second time.
    QAction windowNew(QStringLiteral("New"), &window);
    windowNew.setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    window.addAction(&windowNew);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TqxBaseForm::RouteShortcuts(&window);
    TCalendarTaskPaneFrame* pane = page->CalendarTaskPaneFrame();
    ASSERT_NE(pane, nullptr);
    QSignalSpy windowNews(&windowNew, &QAction::triggered);
    QSignalSpy paneNews(pane->actInsert, &QAction::triggered);

    QWidget* view = page->Scheduler()->ActiveView();
    view->setFocus();
    // Focus may arrive later than the call, and which action answers depends on it, so the key
    // waits for it.
    ASSERT_TRUE(TestSupport::WaitFor([view] { return view->hasFocus(); }));
    QTest::keyClick(view, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(windowNews.count(), 1);
    EXPECT_EQ(paneNews.count(), 0);

    // The file decides which list the pane shows, so the key must go to the one in use.
    QWidget* list = pane->GridViewType() == gvtTree ? static_cast<QWidget*>(pane->tlList)
                                                    : static_cast<QWidget*>(pane->grdListMainView);
    list->setFocus();
    ASSERT_TRUE(TestSupport::WaitFor([list] { return list->hasFocus(); }));
    QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
    // The counts run on from the first key press: the window's stays at 1 and the pane's rises to
    // 1, so exactly one action answered each press.
    EXPECT_EQ(windowNews.count(), 1);
    EXPECT_EQ(paneNews.count(), 1);
}

}  // namespace
