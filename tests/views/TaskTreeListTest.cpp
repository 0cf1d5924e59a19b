// The task lists over a small data file: how a task row looks, the check-box click through the task's state
// rules (a refused row leaves its edit), the drops it allows and what a drop moves.
#include "../datafile/FirebirdFileFixture.h"

#include "EventTaskLabelColorProvider.h"
#include "InfoViewController.h"
#include "InfoViewDataSet.h"
#include "KdDataGatewayBase.h"
#include "Task.h"
#include "TaskTreeListEventHandler.h"
#include "qxDataSchema.h"
#include "qxDataSetModel.h"
#include "qxDateUtils.h"
#include "qxMessageForm.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace FirebirdFileTest;

// Each piece is built over the ones before it: data set, Qt model, tree, controller and at last
// the handler under test. They are handed on as raw pointers, so a piece must outlive those built
// later. The tests reach tasks by their index in FIDs and check results in the data set, in the
// tree and directly in the stored rows.
class TaskTreeListTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        File().Open(CopyOfNewFile(QStringLiteral("tasks.tcfw")), QString());
        // a, b (with child c), d in user order.
        for (const char* subject : {"a", "b", "c", "d"})
            FIDs << NewTask(QString::fromLatin1(subject), *subject == 'c' ? 1 : -1);
        // The four tasks are saved before the list is created, so it finds them when it loads.
        FList = TInfoViewDataSet::Create(AsInfoClass(TTask::ClassType()), TqxUtils::InvalidID, true, false,
                                         QStringLiteral("C_Order"), false, {});
        FModel = std::make_unique<TqxDataSetModel>(&FList->DataSet());
        FTree = std::make_unique<TqxDBTreeList>(QStringLiteral("tlTasks"));
        TqxGridColumn subject;
        subject.Name = QStringLiteral("tlTasksC_Subject");
        subject.FieldName = QStringLiteral("C_Subject");
        FTree->Columns().Add(subject);
        // The parent field turns the flat rows into a tree. It is set before the model is
        // attached, and here only c, whose parent is b, ends up on a second level.
        FTree->SetParentFieldName(QStringLiteral("C_ParentID"));
        FTree->SetDataSetModel(FModel.get());
        FTree->SetShowCheckBox(true);
        FTree->SetCheckBoxFieldName(QStringLiteral("C_CompletedFlag"));
        // Expanding comes after the model is attached, since before that there are no nodes to
        // expand.
        FTree->expandAll();
        FController = std::make_unique<TInfoViewController>(FList.get());
        FController->SetTreeList(FTree.get());
        FHandler = std::make_unique<TTaskTreeListEventHandler>(FTree.get(), FController.get());
    }
    // Taken down in the reverse order of SetUp, handler first and data set last, so that no object
    // is left with a pointer to one already gone. All of it happens before the base fixture's own
    // teardown.
    void TearDown() override
    {
        FHandler.reset();
        FController.reset();
        FTree.reset();
        FModel.reset();
        FList.reset();
        FirebirdFileFixture::TearDown();
    }
    // AParent: index into FIDs, -1 for none.
    int NewTask(const QString& ASubject, int AParent)
    {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetName(ASubject);
        // With -1 no parent is set and the task stays at the top level.
        if (AParent >= 0)
            task->SetParentID(FIDs[AParent]);
        task->Save();
        return task->Key();
    }
    // Looks the node up anew on each call instead of keeping an index, because a drop or a state
    // change may move the rows.
    QModelIndex Node(int AIndex) { return FTree->NodeOfRecordID(FIDs[AIndex]); }
    // Reads the row by SQL, past the data set, so an edit that was not saved does not show here.
    // The three values are joined by commas: a completed task gives "2,1,100". The row must exist,
    // as the first field is read without a check.
    static QString Stored(int AID)
    {
        return TKdDataGateway::GetConn()
            .ExecuteReader(QStringLiteral("SELECT C_State || ',' || C_CompletedFlag || ',' || C_CompletionPercent FROM "
                                          "T_Task WHERE C_ID = %1")
                               .arg(AID))
            ->Fields()[0]
            .AsString();
    }

    // Keys in the order of creation: 0 is a, 1 is b, 2 is c and 3 is d. A parent is looked up here
    // by index, so it has to be created before its child.
    QList<int> FIDs;
    std::unique_ptr<TInfoViewDataSet> FList;
    std::unique_ptr<TqxDataSetModel> FModel;
    std::unique_ptr<TqxDBTreeList> FTree;
    std::unique_ptr<TInfoViewController> FController;
    std::unique_ptr<TTaskTreeListEventHandler> FHandler;
};

TEST_F(TaskTreeListTest, TasksShowTheirLabelCompletionAndDueStateUnlessSelected)
{
    // At one second past ten a task due at 10:00:00 is late and one due at 11:00:00 is not. An
    // all-day task due today is not late either, although its date value, midnight, has passed.
    SetNowProvider([] { return EncodeDateTime(2024, 6, 14, 10, 0, 1, 0); });
    // Clears the fixed time however the test ends, so that it does not reach the tests that
    // follow.
    const auto restoreClock = qScopeGuard([] { SetNowProvider({}); });
    struct TCase {
        const char* Name;
        TTaskCellValues Values;
        bool Selected;
        bool StruckOut;
        QColor Text;  // invalid: the palette's own
        QColor Background;
    };
    // The number is 0xFF0000 and the labelled case expects Qt::blue, so the stored colour has blue
    // in its high byte.
    TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_TaskLabel SET C_Color = 16711680 WHERE C_ID = 3"));
    const QVariant today = EncodeDate(2024, 6, 14), yesterday = EncodeDate(2024, 6, 13);
    const QVariant at10 = EncodeDateTime(2024, 6, 14, 10, 0, 0, 0), at11 = EncodeDateTime(2024, 6, 14, 11, 0, 0, 0);
    // The values are state, label, due time and the all-day flag. Completion wins over lateness:
    // the completed task was due yesterday, yet it is gray and not red. Selection takes away the
    // text colour and the label's background but leaves the strike-out.
    const TCase cases[] = {
        {"labelled", {tsNotStarted, 3, {}, false}, false, false, {}, Qt::blue},
        {"labelled and selected", {tsNotStarted, 3, {}, false}, true, false, {}, {}},
        {"completed", {tsCompleted, {}, yesterday, true}, false, true, Qt::gray, {}},
        {"completed and selected", {tsCompleted, {}, yesterday, true}, true, true, {}, {}},
        {"all day, due today", {tsInProgress, {}, today, true}, false, false, {}, {}},
        {"all day, due yesterday", {tsInProgress, {}, yesterday, true}, false, false, Qt::red, {}},
        {"timed, a second past", {tsNotStarted, {}, at10, false}, false, false, Qt::red, {}},
        {"timed, still to come", {tsNotStarted, {}, at11, false}, false, false, {}, {}},
        {"no due time", {tsNotStarted, {}, {}, false}, false, false, {}, {}},
    };
    const auto labels = TEventTaskLabelColorProvider::CreateTaskLabelColorProvider();
    for (const TCase& c : cases) {
        // A new option for each case, so that no font or colour is carried over from the one
        // before. The text starts black to make an untouched colour recognisable.
        QStyleOptionViewItem option;
        option.palette.setColor(QPalette::Text, Qt::black);
        if (c.Selected)
            option.state |= QStyle::State_Selected;
        ApplyTaskCellLook(option, c.Values, *labels);
        EXPECT_EQ(option.font.strikeOut(), c.StruckOut) << c.Name;
        EXPECT_EQ(option.palette.color(QPalette::Text), c.Text.isValid() ? c.Text : QColor(Qt::black)) << c.Name;
        // A default brush reports black as its colour, so black here means that no background was
        // set.
        EXPECT_EQ(option.backgroundBrush.color(), c.Background.isValid() ? c.Background : QColor(Qt::black)) << c.Name;
    }
    // The percent sign is added only where it is lacking, and an empty text stays empty instead of
    // turning into "%".
    for (const char* text : {"", "40", "40%"})
        EXPECT_EQ(TaskTreePercentText(QString::fromLatin1(text)), QString::fromLatin1(*text ? "40%" : ""));
}

TEST_F(TaskTreeListTest, TheCheckBoxCompletesATaskThroughItsStateRules)
{
    // Puts the cursor on a, so that the click on a takes the path of the current row and the click
    // on d the other one.
    ASSERT_TRUE(FList->LocateKey(FIDs[0]));
    EXPECT_EQ(FTree->StateImageIndex(Node(0)), 0);
    // The current row is edited in place, any other task through a record of its own: the same stored row.
    FHandler->StateClick(FIDs[0]);
    FHandler->StateClick(FIDs[3]);
    EXPECT_EQ(Stored(FIDs[0]), Stored(FIDs[3]));
    // One click sets all three fields together: state 2, the completed flag and 100 percent.
    EXPECT_EQ(Stored(FIDs[0]), QStringLiteral("2,1,100"));
    EXPECT_EQ(FTree->StateImageIndex(Node(0)), 2);

    // A click on the state image reaches the handler once the mouse handling is over.
    QSignalSpy clicks(FTree.get(), &TqxDBTreeList::OnStateClick);
    // The tree needs a size and must be shown before its rows have rectangles to click on.
    FTree->resize(300, 200);
    FTree->show();
    const QRect box = FTree->StateImageRect(Node(3));
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(FTree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    // Straight after the click no signal has come yet; it is delivered from the event loop, which
    // is why the test waits for it.
    EXPECT_TRUE(clicks.isEmpty());
    ASSERT_TRUE(clicks.wait(TestSupport::EventDeadlineMs));
    EXPECT_EQ(clicks.first().first().toInt(), FIDs[3]);
    // d was completed further up, so this click takes it back to state 0.
    EXPECT_EQ(Stored(FIDs[3]).left(2), QStringLiteral("0,"));
}

// The list page's tree begins with its hidden icon column: the check box goes with the tree into the first column
// shown, where a click on it completes the task.
TEST_F(TaskTreeListTest, TheCheckBoxSitsInTheFirstShownColumn)
{
    TqxGridColumn icon;
    icon.Name = QStringLiteral("tlTasksC_ID");
    icon.FieldName = QStringLiteral("C_ID");
    icon.Visible = false;
    FTree->Columns().Add(icon);
    // The icon column was added at index 1. Moving it to 0 pushes the subject to 1, and as column
    // 0 is hidden, the tree has to be drawn in column 1.
    FTree->Columns().Move(1, 0);
    FTree->Columns().Changed();
    FTree->resize(300, 200);
    FTree->show();
    ASSERT_EQ(FTree->TreeColumn(), 1);
    const QRect box = FTree->StateImageRect(Node(3));
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(FTree->visualRect(Node(3).siblingAtColumn(1)).contains(box.center()));
    QSignalSpy clicks(FTree.get(), &TqxDBTreeList::OnStateClick);
    QTest::mouseClick(FTree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    ASSERT_TRUE(clicks.wait(TestSupport::EventDeadlineMs));
    EXPECT_EQ(clicks.first().first().toInt(), FIDs[3]);
    EXPECT_EQ(Stored(FIDs[3]), QStringLiteral("2,1,100"));
}

TEST_F(TaskTreeListTest, ARefusedStateClickLeavesTheRowAsItWas)
{
    // Tasks must now have a location, which these have not.
    TqxTableDef* table =
        TqxDataSchema::Sole()->TableDefs().Add(std::make_unique<TqxTableDef>(TTask::ClassType()->GetTableName()));
    // The rule goes into the schema object in memory, not into the table, so the rows already
    // stored without a location stay as they are.
    table->FieldDefs().Add(
        std::make_unique<TqxFieldDef>(QStringLiteral("C_Location"), QStringLiteral("Location"), ftString, true, 0));
    // Makes b the current row, which is edited in place: a refusal could otherwise leave the data
    // set in edit state.
    ASSERT_TRUE(FList->LocateKey(FIDs[1]));
    QString shown;
    // Has to be set up before the click, because the message box keeps StateClick from returning
    // until someone presses OK.
    TestSupport::OnNextModal([&shown](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    FHandler->StateClick(FIDs[1]);
    EXPECT_TRUE(shown.contains(QStringLiteral("Location")));
    // The edit was cancelled, not just left unsaved: the data set is browsing again, its flag is
    // back to false and the stored state is still 0.
    EXPECT_EQ(FList->DataSet().State(), dsBrowse);
    EXPECT_FALSE(FList->DataSet().FieldByName(QStringLiteral("C_CompletedFlag")).AsBoolean());
    EXPECT_EQ(Stored(FIDs[1]).left(2), QStringLiteral("0,"));
}

TEST_F(TaskTreeListTest, DropsThatChangeNothingOrLoopAreRefused)
{
    using P = TTaskTreeListEventHandler::TDropPlacement;
    struct TCase {
        const char* Name;
        int Source, Target;
        P Placement;
        bool Allowed;
    };
    // Source and target are indexes into FIDs. In the order a, b, d, putting a before b or b after
    // a would leave each where it is, so both are refused. Moving b under c would make a loop,
    // since c is the child of b.
    const TCase cases[] = {
        {"onto itself", 0, 0, P::dpChild, false},
        {"under its own child", 1, 2, P::dpChild, false},
        {"before the task that follows it", 0, 1, P::dpBefore, false},
        {"after the task before it", 1, 0, P::dpAfter, false},
        {"before an earlier task", 3, 0, P::dpBefore, true},
        {"after a later task", 0, 3, P::dpAfter, true},
        {"a child under another task", 2, 3, P::dpChild, true},
        {"a child out beside its parent", 2, 1, P::dpAfter, true},
    };
    // The last argument is false: the drop is only judged and no row moves, so the cases do not
    // affect each other.
    for (const TCase& c : cases)
        EXPECT_EQ(FHandler->DropTest(Node(c.Source), Node(c.Target), c.Placement, false), c.Allowed) << c.Name;

    struct TKeys {
        Qt::KeyboardModifiers Modifiers;
        bool NodeUnderMouse;
        P Placement;
    };
    // Without a key the task goes before the node under the mouse, with Alt after it and with
    // Shift below it as a child. Where there is no node, it goes after.
    for (const TKeys& k : {TKeys{Qt::NoModifier, true, P::dpBefore}, TKeys{Qt::AltModifier, true, P::dpAfter},
                           TKeys{Qt::NoModifier, false, P::dpAfter}, TKeys{Qt::ShiftModifier, true, P::dpChild}})
        EXPECT_EQ(FHandler->PlacementFor(k.Modifiers, k.NodeUnderMouse), k.Placement);
}

TEST_F(TaskTreeListTest, ADropMovesTheTaskAndAChangeOfLevelIsAskedFirst)
{
    // With true the drop is carried out. Both tasks are at the top level, so no question comes up.
    EXPECT_TRUE(FHandler->DropTest(Node(3), Node(0), TTaskTreeListEventHandler::dpBefore, true));
    // Lists only tasks without a parent, in stored order, so c would appear here as soon as it
    // left b.
    const auto order = [] {
        QStringList subjects;
        for (IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(
                 QStringLiteral("SELECT C_Subject FROM T_Task WHERE C_ParentID IS NULL ORDER BY C_Order"));
             !rows->Eof(); rows->Next())
            subjects << rows->Fields()[0].AsString().trimmed();
        return subjects.join(',');
    };
    EXPECT_EQ(order(), QStringLiteral("d,a,b"));

    // Out of b to the top level: the user declines, nothing moves.
    TestSupport::OnNextModal([](QWidget* AWindow) {
        // If some other window comes up, it is closed, so that the test fails instead of hanging
        // in a modal loop.
        auto* question = qobject_cast<TqxMessageForm*>(AWindow);
        EXPECT_NE(question, nullptr);
        if (question)
            question->Button(TMsgDlgBtn::mbNo)->click();
        else
            AWindow->close();
    });
    // The result is true even though the user says no: it tells that the drop was allowed, not
    // that it was done.
    EXPECT_TRUE(FHandler->DropTest(Node(2), Node(1), TTaskTreeListEventHandler::dpAfter, true));
    EXPECT_EQ(order(), QStringLiteral("d,a,b"));
}

}  // namespace
