// The task list page over a small data file: state changes of one task or a selection (the progress window above
// twenty, the reminders window held, the same tasks selected afterwards), the priority menu's batch, and the
// tasks' details pane.
#include "ListPageFixture.h"

#include "EventTaskUtils.h"
#include "PriorityMenuManager.h"
#include "Task.h"
#include "TaskViewFrm.h"
#include "qxBusyForm.h"

#include <QMenu>
#include <QScopeGuard>

namespace {

using namespace FirebirdFileTest;

// Counts the saves of tasks that reach the change broadcast, and those made behind the progress window.
class TTaskSaves : public IDomainObserver {
public:
    TTaskSaves() { TDomainNotificationMgr::Sole().UpdateNotification(this, TTask::ClassType()); }
    ~TTaskSaves() { TDomainNotificationMgr::Sole().RemoveUpdateNotification(this, TTask::ClassType()); }
    void DomainInserted(TDomainObject*) override {}
    void DomainUpdated(TDomainObject*) override
    {
        ++Count;
        Busy += TqxBusyForm::Current() != nullptr;
    }
    void DomainDeleted(TDomainObject*) override {}
    int Count = 0;
    int Busy = 0;
};

class TaskViewFormTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        File().Open(CopyOfNewFile(QStringLiteral("taskpage.tcfw")), QString());
        TTaskViewForm::HoldRemindersWindow() = [this](bool AHold) { FHolds << (AHold ? "hold" : "go"); };
    }
    void TearDown() override
    {
        FPage.reset();
        TTaskViewForm::HoldRemindersWindow() = nullptr;
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }
    void NewTasks(int ACount)
    {
        for (int i = 0; i < ACount; ++i) {
            TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
            task->SetName(QStringLiteral("Task %1").arg(i, 2, 10, QLatin1Char('0')));
            task->Save();
            FIDs << task->Key();
        }
    }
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
        TqxCustomGridView& view = *FPage->CurrentView();
        view.ClearSelection();
        view.SetFocusedSourceRow(view.SourceRowOfKey(FIDs[AIndexes.first()]));
        for (int index : AIndexes)
            view.SelectSourceRow(view.SourceRowOfKey(FIDs[index]), true);
    }
    QList<int> SelectedIDs() const
    {
        QList<int> ids = FPage->GetSelectedRecordIDs();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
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
    for (const TCase& c : {TCase{20, tsAwaiting, false}, TCase{21, tsPostponed, true}}) {
        SCOPED_TRACE(c.Count);
        QList<int> indexes;
        for (int i = 0; i < c.Count; ++i)
            indexes << i;
        Select(indexes);
        const QList<int> before = SelectedIDs();
        FHolds.clear();
        TTaskSaves saves;
        page.SetState(c.State);
        EXPECT_EQ(saves.Count, c.Count);
        EXPECT_EQ(saves.Busy, c.Busy ? c.Count : 0);
        EXPECT_EQ(FHolds.join(','), QStringLiteral("hold,go"));
        EXPECT_EQ(StoredInt(QStringLiteral("C_State"), FIDs[c.Count - 1]), int(c.State));
        EXPECT_EQ(SelectedIDs(), before);
    }
    // The state they have already: nothing is saved.
    TTaskSaves saves;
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
        EXPECT_EQ(page.InfoViewDataSet()->DataSet().State() == dsBrowse, c.Saved);
        EXPECT_EQ(StoredInt(QStringLiteral("C_State"), FIDs[1]), int(c.Saved ? tsCompleted : tsNotStarted));
        EXPECT_EQ(page.GetState(), task.State());
        page.InfoViewDataSet()->DataSet().Cancel();
        // Back to the start for the next case.
        TDomainPtr<TTask> stored = TDomainObject::Create<TTask>(FIDs[1]);
        stored->SetState(tsNotStarted);
        stored->Save();
    }
    EXPECT_TRUE(FHolds.isEmpty());
}

TEST_F(TaskViewFormTest, ThePriorityMenuChangesTheSelectionAsOneBatchAndAFailureStillRestoresIt)
{
    NewTasks(3);
    TTaskViewForm& page = OpenPage(gvtTree);
    Select({0, 2});
    const QList<int> before = SelectedIDs();
    QMenu menu;
    TPriorityMenuManager priority(
        {&menu},
        [&page](TInfoObjectSelection& ASelection, bool) {
            ASelection.InfoClass = TTask::ClassType();
            ASelection.IDs = page.GetSelectedRecordIDs();
        },
        true, [&page](const std::function<void()>& AProc) { page.DoBatchModifyRecords(AProc); });
    TPriorityMenuManager::PriorityItems(&menu).at(int(TKdPriority::kdpHigh))->trigger();
    EXPECT_EQ(StoredInt(QStringLiteral("C_Priority"), FIDs[0]), int(TKdPriority::kdpHigh));
    EXPECT_EQ(StoredInt(QStringLiteral("C_Priority"), FIDs[1]), int(TKdPriority::kdpNormal));
    EXPECT_EQ(StoredInt(QStringLiteral("C_Priority"), FIDs[2]), int(TKdPriority::kdpHigh));
    EXPECT_EQ(SelectedIDs(), before);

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
    task->Save();
    TTaskViewForm& page = OpenPage(gvtTable);
    auto* frame = dynamic_cast<TTaskAllFieldsFrame*>(page.InfoDetailsFrame());
    ASSERT_NE(frame, nullptr);
    const TqxPropertyGrid& grid = *frame->grdAllFields;
    const int state = grid.IndexOfRow(QStringLiteral("grdAllFieldsC_State"));
    const int contacts = grid.IndexOfRow(QStringLiteral("grdAllFieldsC_Contacts"));
    EXPECT_EQ(grid.RowValue(state), TEventTaskUtils::GetTaskStateName(tsAwaiting));
    frame->SetShowFieldRange(2);
    EXPECT_FALSE(grid.RowVisible(contacts));
}

}  // namespace
