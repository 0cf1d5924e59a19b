// The task list page over a small data file: state changes of one task or a selection (the progress window above
// twenty, the reminders window held, the same tasks selected afterwards), the priority menu's batch, the tasks'
// details pane, the fixed filters and their panel, the rows after a delete and after completing a recurring task,
// the completion edit mask and the exported fields.
#include "ListPageFixture.h"

#include "DomainSaves.h"
#include "EventTaskUtils.h"
#include "PriorityMenuManager.h"
#include "Task.h"
#include "TaskViewDataSet.h"
#include "TaskViewFilterFrame.h"
#include "TaskViewForm.h"
#include "ViewSetting.h"
#include "qxDBTreeList.h"
#include "qxXmlSerializer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

namespace {

using namespace FirebirdFileTest;

// Each test gets its own copy of a new data file and creates the tasks it needs, then opens a real
// page over them. FIDs keeps the keys in the order of creation, and the tests name tasks by their
// index in it. Calls to the hook for the reminders window are written to FHolds in place of
// touching a window.
class TaskViewFormTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        File().Open(CopyOfNewFile(QStringLiteral("taskpage.tcfw")), QString());
        // The hook is shared by all pages and captures this fixture, so TearDown has to clear it
        // before the fixture is gone.
        TTaskViewForm::HoldRemindersWindow() = [this](bool AHold) { FHolds << (AHold ? "hold" : "go"); };
    }
    void TearDown() override
    {
        // The page goes first, while the views are still registered, the hook is still set and the
        // data file has not been taken down.
        FPage.reset();
        TTaskViewForm::HoldRemindersWindow() = nullptr;
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }
    void NewTasks(int ACount)
    {
        for (int i = 0; i < ACount; ++i) {
            TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
            // The number is padded to two digits, "Task 00" to "Task 20", so that sorting by name
            // gives the order of creation.
            task->SetName(QStringLiteral("Task %1").arg(i, 2, 10, QLatin1Char('0')));
            task->Save();
            FIDs << task->Key();
        }
    }
    // Replaces a page opened earlier in the same test. The new page is complete before the old one
    // is destroyed, so a reference from an earlier call is no longer valid afterwards.
    TTaskViewForm& OpenPage(TGridViewType AViewType)
    {
        FPage = std::make_unique<TTaskViewForm>(nullptr);
        FPage->resize(900, 600);
        FPage->ShowAllInfos();
        FPage->SetViewType(AViewType);
        return *FPage;
    }
    // Selects the tasks of these indexes in the view shown, the first one focused.
    void Select(const QList<int>& AIndexes)
    {
        // The old selection is cleared first, then the focus is set and each row is added to the
        // selection. Keys are turned into row numbers because the view need not show the tasks in
        // the order of FIDs. The list must not be empty, as its first index takes the focus.
        TqxCustomGridView& view = *FPage->CurrentView();
        view.ClearSelection();
        view.SetFocusedSourceRow(view.SourceRowOfKey(FIDs[AIndexes.first()]));
        for (int index : AIndexes)
            view.SelectSourceRow(view.SourceRowOfKey(FIDs[index]), true);
    }
    QList<int> SelectedIDs() const
    {
        // Sorted, so that two selections compare equal whatever order the view reports them in.
        QList<int> ids = FPage->GetSelectedRecordIDs();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Reads the saved value by SQL, so a change still being edited on the page does not count. The
    // field name is put into the statement as it is, and the row must exist.
    static int StoredInt(const QString& AField, int AID)
    {
        return TKdDataGateway::GetConn()
            .ExecuteReader(QStringLiteral("SELECT %1 FROM T_Task WHERE C_ID = %2").arg(AField).arg(AID))
            ->Fields()[0]
            .AsInteger();
    }

    QList<int> FIDs;
    QStringList FHolds;
    std::unique_ptr<TTaskViewForm> FPage;
};

TEST_F(TaskViewFormTest, ASelectionChangesStateBehindTheProgressWindowAboveTwentyTasksAndStaysSelected)
{
    struct TCase {
        int Count;
        TTaskState State;
        bool Busy;
    };
    NewTasks(21);
    TTaskViewForm& page = OpenPage(gvtTree);
    // The two rounds lie on either side of the limit: 20 tasks run without the progress window, 21
    // with it. Each round sets a different state, because tasks that already have the state would
    // not be saved.
    for (const TCase& c : {TCase{20, tsAwaiting, false}, TCase{21, tsPostponed, true}}) {
        SCOPED_TRACE(c.Count);
        QList<int> indexes;
        for (int i = 0; i < c.Count; ++i)
            indexes << i;
        Select(indexes);
        const QList<int> before = SelectedIDs();
        FHolds.clear();
        // Created anew in each round, so that its counts start at zero. Every task is saved once,
        // and with the progress window each of those saves falls within it.
        TDomainSaves saves(TTask::ClassType());
        page.SetState(c.State);
        EXPECT_EQ(saves.Count, c.Count);
        EXPECT_EQ(saves.Busy, c.Busy ? c.Count : 0);
        // The reminders window is held once around the whole batch, not once for each task.
        EXPECT_EQ(FHolds.join(','), QStringLiteral("hold,go"));
        EXPECT_EQ(StoredInt(QStringLiteral("C_State"), FIDs[c.Count - 1]), int(c.State));
        // The saves must not cost the user the selection, so the same keys are selected
        // afterwards.
        EXPECT_EQ(SelectedIDs(), before);
    }
    // The state they have already: nothing is saved.
    TDomainSaves saves(TTask::ClassType());
    // All 21 tasks are still selected and were postponed in the last round, so there is nothing to
    // change.
    page.SetState(tsPostponed);
    EXPECT_EQ(saves.Count, 0);
}

TEST_F(TaskViewFormTest, TheFocusedTaskAloneIsSavedAtOnceOnlyWhenItIsNowCompleted)
{
    struct TCase {
        const char* Name;
        std::function<void(TTaskViewForm&)> Change;
        bool Saved;
    };
    // Setting 100 percent counts as completing the task, so it is saved like the completed state;
    // 50 percent is left in the edit.
    const TCase cases[] = {
        {"in progress", [](TTaskViewForm& APage) { APage.SetState(tsInProgress); }, false},
        {"half done", [](TTaskViewForm& APage) { APage.SetCompletionPercent(50); }, false},
        {"completed", [](TTaskViewForm& APage) { APage.SetState(tsCompleted); }, true},
        {"all done", [](TTaskViewForm& APage) { APage.SetCompletionPercent(100); }, true},
    };
    NewTasks(2);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskViewForm& page = OpenPage(gvtTable);
        Select({1});
        c.Change(page);
        const TTask& task = page.InfoViewDataSet()->DomainObjectAs<TTask>();
        EXPECT_EQ(task.Key(), FIDs[1]);
        // A change that does not complete the task leaves the row in edit state, to be saved
        // later. Completing it posts the row at once and the data set is browsing again.
        EXPECT_EQ(page.InfoViewDataSet()->DataSet().State() == dsBrowse, c.Saved);
        // For the unsaved changes the table still holds the old state, while the page already
        // shows the new one from the row being edited.
        EXPECT_EQ(StoredInt(QStringLiteral("C_State"), FIDs[1]), int(c.Saved ? tsCompleted : tsNotStarted));
        EXPECT_EQ(page.GetState(), task.State());
        // Ends an edit the case left open, before the same task is saved through a record of its
        // own below.
        page.InfoViewDataSet()->DataSet().Cancel();
        // Back to the start for the next case.
        TDomainPtr<TTask> stored = TDomainObject::Create<TTask>(FIDs[1]);
        stored->SetState(tsNotStarted);
        stored->Save();
    }
    // Changing the focused task alone does not hold the reminders window; only the change of a
    // whole selection does.
    EXPECT_TRUE(FHolds.isEmpty());
}

TEST_F(TaskViewFormTest, ThePriorityMenuChangesTheSelectionAsOneBatchAndAFailureStillRestoresIt)
{
    NewTasks(3);
    TTaskViewForm& page = OpenPage(gvtTree);
    Select({0, 2});
    const QList<int> before = SelectedIDs();
    QMenu menu;
    // The menu manager knows nothing of the page. One callback fills in the class and keys to
    // change, the other runs the change as the page's batch, which is what keeps the selection.
    TPriorityMenuManager priority(
        {&menu},
        [&page](TInfoObjectSelection& ASelection, bool) {
            ASelection.InfoClass = TTask::ClassType();
            ASelection.IDs = page.GetSelectedRecordIDs();
        },
        true, [&page](const std::function<void()>& AProc) { page.DoBatchModifyRecords(AProc); });
    // The menu entries stand in the order of the priority values, so the value serves as the
    // index.
    TPriorityMenuManager::PriorityItems(&menu).at(int(TKdPriority::kdpHigh))->trigger();
    EXPECT_EQ(StoredInt(QStringLiteral("C_Priority"), FIDs[0]), int(TKdPriority::kdpHigh));
    // The task between the two selected ones keeps its priority: the batch follows the keys, not
    // the range of rows.
    EXPECT_EQ(StoredInt(QStringLiteral("C_Priority"), FIDs[1]), int(TKdPriority::kdpNormal));
    EXPECT_EQ(StoredInt(QStringLiteral("C_Priority"), FIDs[2]), int(TKdPriority::kdpHigh));
    EXPECT_EQ(SelectedIDs(), before);

    // The exception leaves the batch and reaches the caller, but the selection is restored on the
    // way out. Painting is switched on again too, as the list would otherwise stay frozen after an
    // error.
    EXPECT_THROW(page.DoBatchModifyRecords([] { throw Exception(QStringLiteral("disk full")); }), Exception);
    EXPECT_EQ(SelectedIDs(), before);
    EXPECT_TRUE(page.tlList->updatesEnabled());
    // The menus' batches leave the reminders window alone.
    EXPECT_TRUE(FHolds.isEmpty());
}

TEST_F(TaskViewFormTest, TheDetailsPaneNamesTheStateAndNeverShowsContacts)
{
    NewTasks(1);
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>(FIDs[0]);
    task->SetState(tsAwaiting);
    // Saved before the page opens, so that the details pane loads the task with this state.
    task->Save();
    TTaskViewForm& page = OpenPage(gvtTable);
    auto* frame = dynamic_cast<TTaskAllFieldsFrame*>(page.InfoDetailsFrame());
    ASSERT_NE(frame, nullptr);
    const TqxPropertyGrid& grid = *frame->grdAllFields;
    const int state = grid.IndexOfRow(QStringLiteral("grdAllFieldsC_State"));
    const int contacts = grid.IndexOfRow(QStringLiteral("grdAllFieldsC_Contacts"));
    // The pane shows the name of the state, not the stored number.
    EXPECT_EQ(grid.RowValue(state), TEventTaskUtils::GetTaskStateName(tsAwaiting));
    // Changes which fields the pane shows; the contacts row must stay hidden after that too.
    frame->SetShowFieldRange(2);
    EXPECT_FALSE(grid.RowVisible(contacts));
}

TEST_F(TaskViewFormTest, EachFilterKindGivesItsConditionAndAdmitsItsTasks)
{
    // Wednesday 12 June 2024; the week starts on Sunday the 9th.
    SetNowProvider([] { return EncodeDateTime(2024, 6, 12, 10, 0, 0, 0); });
    const auto restoreClock = qScopeGuard([] { SetNowProvider({}); });
    // Creates one task with a due date only. The start time is not set, so the filters over start
    // and end time find these tasks by their end time.
    const auto task = [](const char* AName, TDateTime ADue, TTaskState AState, TKdPriority APriority) {
        TDomainPtr<TTask> t = TDomainObject::Create<TTask>();
        t->SetName(QLatin1String(AName));
        t->SetEndTime(ADue);
        t->SetPriority(APriority);
        t->SetState(AState);
        t->Save();
    };
    const TKdPriority normal = TKdPriority::kdpNormal;
    // The dates lie around the fixed day: two before it in the same week, one on it, one later in
    // the month and one in the next month. Done has the highest priority as well, so the high
    // priority filter lists it unless completed tasks are hidden.
    task("Overdue", EncodeDate(2024, 6, 10), tsInProgress, normal);
    task("Today", EncodeDate(2024, 6, 12), tsNotStarted, TKdPriority::kdpHigh);
    task("Later", EncodeDate(2024, 6, 20), tsNotStarted, normal);
    task("NextMonth", EncodeDate(2024, 7, 5), tsNotStarted, normal);
    task("Done", EncodeDate(2024, 6, 11), tsCompleted, TKdPriority::kdpHighest);
    // A task without a due date is in no week or month and is never overdue, so it shows up under
    // the filter for tasks that are not overdue.
    task("Undated", TDateUtils::NullDateTime, tsNotStarted, normal);

    struct TCase {
        TTaskFilterKind Kind;
        bool Hide;
        const char* Condition;
        const char* Rows;
    };
    const QString week = "'2024-06-09 00:00:00'", weekEnd = "'2024-06-16 00:00:00'";
    // Periods include their first day and exclude the day after their last: the week runs from the
    // 9th up to, but not including, the 16th. A task is overdue from the day after its due date,
    // so Today, due on the 12th, is not. Hiding completed tasks goes into both halves of an OR,
    // and the filter for completed tasks ignores it.
    const TCase cases[] = {
        {TTaskFilterKind::tfkAll, false, "", "Done,Later,NextMonth,Overdue,Today,Undated"},
        {TTaskFilterKind::tfkAll, true, "C_State <> 2", "Later,NextMonth,Overdue,Today,Undated"},
        {TTaskFilterKind::tfkCurrentWeek, false,
         "(C_StartTime >= '2024-06-09 00:00:00' AND C_StartTime < '2024-06-16 00:00:00') OR "
         "(C_EndTime >= '2024-06-09 00:00:00' AND C_EndTime < '2024-06-16 00:00:00')",
         "Done,Overdue,Today"},
        {TTaskFilterKind::tfkCurrentWeek, true,
         "(C_State <> 2 AND C_StartTime >= '2024-06-09 00:00:00' AND C_StartTime < '2024-06-16 00:00:00') OR "
         "(C_State <> 2 AND C_EndTime >= '2024-06-09 00:00:00' AND C_EndTime < '2024-06-16 00:00:00')",
         "Overdue,Today"},
        {TTaskFilterKind::tfkCurrentMonth, false,
         "(C_StartTime >= '2024-06-01 00:00:00' AND C_StartTime < '2024-07-01 00:00:00') OR "
         "(C_EndTime >= '2024-06-01 00:00:00' AND C_EndTime < '2024-07-01 00:00:00')",
         "Done,Later,Overdue,Today"},
        {TTaskFilterKind::tfkNotOverdue, true,
         "(C_State <> 2 AND  C_EndTime IS NULL) OR (C_State <> 2 AND C_EndTime >= '2024-06-12 00:00:00')",
         "Later,NextMonth,Today,Undated"},
        {TTaskFilterKind::tfkOverdue, false,
         "C_State <> 2 AND NOT C_EndTime IS NULL AND C_EndTime < '2024-06-12 00:00:00'", "Overdue"},
        {TTaskFilterKind::tfkNotCompleted, false, "C_State <> 2", "Later,NextMonth,Overdue,Today,Undated"},
        {TTaskFilterKind::tfkCompleted, true, "C_State = 2", "Done"},
        {TTaskFilterKind::tfkHighPriority, false, "C_Priority>=3", "Done,Today"},
        {TTaskFilterKind::tfkHighPriority, true, "(C_Priority>=3) AND (C_State <> 2)", "Today"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Kind) << (c.Hide ? " hiding completed" : ""));
        TTaskViewFilter filter;
        filter.SetFilterKind(c.Kind);
        filter.SetHideCompletedTasks(c.Hide);
        const QString condition = filter.GetAsSQL();
        // The text is compared exactly, spaces included; running it below shows that the database
        // accepts it and which tasks it lets through.
        EXPECT_EQ(condition, QLatin1String(c.Condition));
        QStringList rows;
        // The condition stands in brackets because it may contain an OR, which would otherwise let
        // deleted tasks through: AND binds more tightly. Sorting by subject gives the rows a fixed
        // order to compare.
        const auto reader = TKdDataGateway::GetConn().ExecuteReader(
            "SELECT C_Subject FROM V_Task WHERE C_DeletedFlag = 0" +
            (condition.isEmpty() ? QString() : " AND (" + condition + ")") + " ORDER BY C_Subject");
        for (; !reader->Eof(); reader->Next())
            rows << reader->Fields()[0].AsString();
        EXPECT_EQ(rows.join(','), QLatin1String(c.Rows));
    }
}

TEST_F(TaskViewFormTest, TheFilterPanelLoadsStoredFiltersSilentlyAndTellsTheUsersChanges)
{
    // The base pointer owns the frame; the pointer cast from it below is only borrowed.
    std::unique_ptr<TInfoViewFilterFrame> base(
        TInfoViewFilterFrame::CreateInfoViewFilterFrame(AsInfoClass(TTask::ClassType()), nullptr));
    auto* frame = dynamic_cast<TTaskViewFilterFrame*>(base.get());
    ASSERT_NE(frame, nullptr);
    // Asked before the navigator places it, the best height shows every control, one below the other.
    int rows = frame->cbHideCompletedTasks->sizeHint().height();
    for (const QRadioButton* radio : {frame->rbAll, frame->rbNotOverdue, frame->rbOverdue, frame->rbHighPriority,
                                      frame->rbCurrentWeek, frame->rbCurrentMonth})
        rows += radio->sizeHint().height();
    // The controls' own size hints added up are the least height that fits them in one column;
    // margins and spacing may add to it.
    EXPECT_GE(frame->GetBestFixHeight(), rows);
    QStringList changes;
    // Set before the filters are loaded, so that a change reported by mistake during loading would
    // be caught.
    frame->OnFilterChanged = [&changes](const QString& ASQL) { changes << ASQL; };
    // Gives a filter as XML, the form in which the panel takes it.
    const auto stored = [frame](TTaskFilterKind AKind, bool AHide) {
        TTaskViewFilter filter;
        filter.SetFilterKind(AKind);
        filter.SetHideCompletedTasks(AHide);
        QString xml;
        TXmlSerializer::Serialize(&filter, xml);
        return xml;
    };
    // The first two fields are what was stored, the other three what the panel should show. Two
    // kinds have no button and are shown through All: not completed becomes All with completed
    // tasks hidden, and completed becomes plain All.
    struct TCase {
        TTaskFilterKind Stored;
        bool Hide;
        QRadioButton* Checked;
        TTaskFilterKind Kind;
        bool Hidden;
    };
    // Every button and the check box change on the way, each without telling a change.
    const TCase cases[] = {
        {TTaskFilterKind::tfkCurrentWeek, true, frame->rbCurrentWeek, TTaskFilterKind::tfkCurrentWeek, true},
        {TTaskFilterKind::tfkCurrentMonth, false, frame->rbCurrentMonth, TTaskFilterKind::tfkCurrentMonth, false},
        {TTaskFilterKind::tfkNotOverdue, false, frame->rbNotOverdue, TTaskFilterKind::tfkNotOverdue, false},
        {TTaskFilterKind::tfkOverdue, true, frame->rbOverdue, TTaskFilterKind::tfkOverdue, true},
        {TTaskFilterKind::tfkHighPriority, false, frame->rbHighPriority, TTaskFilterKind::tfkHighPriority, false},
        {TTaskFilterKind::tfkNotCompleted, false, frame->rbAll, TTaskFilterKind::tfkAll, true},
        {TTaskFilterKind::tfkCurrentWeek, false, frame->rbCurrentWeek, TTaskFilterKind::tfkCurrentWeek, false},
        {TTaskFilterKind::tfkCompleted, false, frame->rbAll, TTaskFilterKind::tfkAll, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Stored));
        frame->SetFilterInfo(stored(c.Stored, c.Hide));
        EXPECT_TRUE(c.Checked->isChecked());
        EXPECT_EQ(frame->cbHideCompletedTasks->isChecked(), c.Hidden);
        EXPECT_EQ(frame->Filter().FilterKind(), c.Kind);
        EXPECT_EQ(frame->Filter().HideCompletedTasks(), c.Hidden);
    }
    // None of the loads above was reported as a change of the user's.
    EXPECT_EQ(changes, QStringList());

    // The last load left the panel on All with nothing hidden. The first click therefore gives the
    // priority condition alone and the second adds the state to it.
    frame->rbHighPriority->click();
    frame->cbHideCompletedTasks->click();
    EXPECT_EQ(changes, (QStringList{"C_Priority>=3", "(C_Priority>=3) AND (C_State <> 2)"}));
    EXPECT_GT(frame->GetBestFixHeight(), frame->cbHideCompletedTasks->y());
}

TEST_F(TaskViewFormTest, ADeletedTaskHandsTheCursorToItsNextSiblingElseItsPreviousOne)
{
    NewTasks(4);
    // Tasks 1 to 3 become children of task 0, so they are siblings of each other.
    for (int child = 1; child <= 3; ++child) {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>(FIDs[child]);
        task->SetParentID(FIDs[0]);
        task->Save();
    }
    TTaskViewForm& page = OpenPage(gvtTree);
    page.tlList->expandAll();
    struct TCase {
        int Deleted;
        int Next;
    };
    // The second round builds on the first. Deleting 2 leaves 1 and 3, and the cursor goes on to
    // 3. Deleting 3 then leaves no next sibling, so it goes back to 1 and not up to the parent.
    for (const TCase& c : {TCase{2, 3}, TCase{3, 1}}) {
        SCOPED_TRACE(c.Deleted);
        Select({c.Deleted});
        // Deleted elsewhere: the page hears it from the broadcast.
        TDomainObject::Create<TTask>(FIDs[c.Deleted])->Delete();
        EXPECT_EQ(page.InfoViewDataSet()->DomainObject().Key(), FIDs[c.Next]);
    }
}

TEST_F(TaskViewFormTest, CompletingARecurringTaskAddsItsCompletedCopyOnceTheSaveIsOver)
{
    TDomainPtr<TTask> series = TDomainObject::Create<TTask>();
    series->SetName(QStringLiteral("Water plants"));
    series->SetEndTime(EncodeDate(2024, 6, 3));
    series->SetRecurrencePattern(rpDaily);
    // Daily with a frequency of 7 means every seven days, counted from 3 June.
    series->SetRecurrenceFrequency(7);
    series->SetRecurrenceStartDate(EncodeDate(2024, 6, 3));
    series->Save();
    FIDs << series->Key();
    TTaskViewForm& page = OpenPage(gvtTree);
    Select({0});
    // A cast to a reference throws when the data set is of another class, so the test ends here
    // instead of using a null pointer.
    auto& tasks = dynamic_cast<TTaskViewDataSet&>(*page.InfoViewDataSet());
    EXPECT_EQ(tasks.TreeList(), page.tlList);
    page.SetState(tsCompleted);
    // The data set holds the completed copy only until the save is over; then the copy is added as
    // a row and let go.
    EXPECT_EQ(tasks.InsertedCompletedTask(), nullptr) << "added, no longer held";
    EXPECT_EQ(tasks.DataSet().State(), dsBrowse);
    EXPECT_EQ(tasks.DataSet().RecordCount(), 2);
    EXPECT_EQ(tasks.DomainObject().Key(), series->Key()) << "the cursor stays on the series";
    // The copy is a task of its own that refers to the series by C_RegularTaskID and is in state
    // 2.
    const int copies = TKdDataGateway::GetConn()
                           .ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_RegularTaskID = %1 "
                                                         "AND C_State = 2")
                                              .arg(series->Key()))
                           ->Fields()[0]
                           .AsInteger();
    EXPECT_EQ(copies, 1);
    // Completed again through the row's check box: a second copy, the series moved on once more.
    Select({0});
    page.SetCompletionPercent(100);
    EXPECT_EQ(tasks.DataSet().RecordCount(), 3);
    // Each completion moves the series on by seven days: from 3 June to the 10th, then to the
    // 17th.
    EXPECT_TRUE(TDateUtils::SameDate(TDomainObject::Create<TTask>(series->Key())->EndTime(), EncodeDate(2024, 6, 17)));
}

TEST_F(TaskViewFormTest, TheCompletionPercentTakesZeroToAHundredInTheListAndTheDetails)
{
    NewTasks(1);
    TTaskViewForm& page = OpenPage(gvtTable);
    TqxGridTableView& view = *page.grdListMainView;
    // The column is found by its field, so the test does not depend on the order of the columns.
    const int column = view.Columns().IndexOf(view.Columns().FindByFieldName(QStringLiteral("C_CompletionPercent")));
    const QModelIndex cell = view.model()->index(0, column);
    auto* frame = dynamic_cast<TTaskAllFieldsFrame*>(page.InfoDetailsFrame());
    ASSERT_NE(frame, nullptr);
    TqxPropertyGrid& grid = *frame->grdAllFields;
    // Column 1 of the property grid holds the values.
    const QModelIndex row = grid.model()->index(grid.IndexOfRow(QStringLiteral("grdAllFieldsC_CompletionPercent")), 1);
    struct TCase {
        const char* Typed;
        bool Accepted;
    };
    // The same inputs are tried in the editor of the list and in that of the details pane, so both
    // must keep to the same range.
    for (const auto& [delegate, index, parent] :
         {std::tuple{view.itemDelegateForIndex(cell), cell, static_cast<QWidget*>(&view)},
          std::tuple{grid.itemDelegateForIndex(row), row, static_cast<QWidget*>(&grid)}}) {
        std::unique_ptr<QWidget> editor(delegate->createEditor(parent, QStyleOptionViewItem(), index));
        auto* edit = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(edit, nullptr);
        for (const TCase& c : {TCase{"0", true}, TCase{"7", true}, TCase{"99", true}, TCase{"100", true},
                               TCase{"101", false}, TCase{"100%", false}, TCase{"-1", false}, TCase{"abc", false}}) {
            SCOPED_TRACE(c.Typed);
            edit->clear();
            // Typed key by key, so that the editor's validation can refuse a character. An input
            // counts as accepted only if all of it stands in the box and is a complete valid
            // value.
            QTest::keyClicks(edit, QLatin1String(c.Typed));
            EXPECT_EQ(edit->text() == QLatin1String(c.Typed) && edit->hasAcceptableInput(), c.Accepted);
        }
    }
    // A typed value reaches the row; an empty editor writes nothing.
    std::unique_ptr<QWidget> editor(view.itemDelegateForIndex(cell)->createEditor(&view, QStyleOptionViewItem(), cell));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    edit->setText(QStringLiteral("40"));
    // Handing over the editor's text is what the view does when editing ends.
    view.itemDelegateForIndex(cell)->setModelData(edit, view.model(), cell);
    EXPECT_EQ(page.InfoViewDataSet()->DomainObjectAs<TTask>().CompletionPercent(), 40);
    edit->clear();
    // An empty box leaves the 40 as it is; it is not read as zero.
    view.itemDelegateForIndex(cell)->setModelData(edit, view.model(), cell);
    EXPECT_EQ(page.InfoViewDataSet()->DomainObjectAs<TTask>().CompletionPercent(), 40);
}

TEST_F(TaskViewFormTest, TheExportAddsTheReminderAndRecurrenceFieldsButNotTheCompletedCheckBox)
{
    TTaskViewForm& page = OpenPage(gvtTable);
    TGridViewSetting setting(QString(), TViewSetting::DefaultGridViewSetting(AsInfoClass(TTask::ClassType())));
    TExportableFieldInfoDynArray fields;
    page.GetExportableFields(setting, fields);
    // Collected by field name, so that the checks do not depend on the order of the fields.
    QHash<QString, int> widths;
    for (const TExportableFieldInfo& field : fields)
        widths.insert(field.FieldName, field.Width);
    EXPECT_FALSE(widths.contains(QStringLiteral("C_CompletedFlag")));
    EXPECT_EQ(widths.value(QStringLiteral("C_EndTime")), 135);
    EXPECT_EQ(widths.value(QStringLiteral("C_CompletionPercent")), 35);
    EXPECT_EQ(widths.value(QStringLiteral("C_Priority")), 96);
    QStringList tail;
    // The added fields come last, so the final four are compared together with their order.
    for (qsizetype i = fields.size() - 4; i < fields.size(); ++i)
        tail << fields[i].FieldName + '=' + fields[i].DisplayName;
    EXPECT_EQ(tail, (QStringList{"ReminderOnOff=Reminder On/Off", "ReminderDate=Reminder Date",
                                 "ReminderTime=Reminder Time", "C_RecurrencePattern=Recurrence"}));
    TFieldNameDisplayNamePairDynArray imported;
    page.GetImportableFields(imported);
    // The import list ends with the reminder time, so the recurrence field does not close it as it
    // does the export list.
    EXPECT_EQ(imported.back().FieldName, QStringLiteral("ReminderTime"));
}

}  // namespace
