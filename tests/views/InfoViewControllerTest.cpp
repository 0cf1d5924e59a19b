// The list controller's rules over tasks in a real data file: the ids a delete takes from a six-task parent chain
// (grid helper asking the database, tree helper walking its nodes), the tree guards and moves on five tasks, and
// the null helper before a control is attached.
#include "FirebirdFileFixture.h"

#include "InfoViewController.h"
#include "InfoViewDataSet.h"
#include "Task.h"
#include "ViewsRegistration.h"
#include "qxDataSetModel.h"

#include <gtest/gtest.h>

namespace {

using TqxUtils::InvalidID;

// The fixture tests save tasks through the domain objects, show them in a tree fed by a data set
// of tasks, and select rows by record key before asking the controller or one of its helpers. The
// view, the model and the tree are built in that order, each on the one before. Moves are checked
// by loading the task by its key, not by looking at the tree. The last test uses no data file at
// all.
TInfoClass TaskClass() { return AsInfoClass(TTask::ClassType()); }

class ControllerFixture : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        File().Open(CopyOfNewFile("controller.tcfw"), QString());
    }
    void TearDown() override
    {
        // The tree points to the model and the model to the view's data set, so they are released
        // from the user down to the source, and the data file closes only after that.
        Tree.reset();
        Model.reset();
        View.reset();
        File().TempClose();
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }
    // The key given back serves as the parent id of later tasks; InvalidID as the parent makes a
    // task of the top level.
    static int NewTask(const QString& ASubject, int AParentID)
    {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetName(ASubject);
        task->SetParentID(AParentID);
        task->Save();
        return task->Key();
    }
    // The list of all tasks shown in a tree.
    void ShowTree()
    {
        View = TInfoViewDataSet::Create(TaskClass(), InvalidID, true, false, QString(), false, {});
        Model = std::make_unique<TqxDataSetModel>(&View->DataSet());
        Tree = std::make_unique<TqxGridTreeList>("tlList");
        Tree->SetParentFieldName("C_ParentID");
        TqxGridColumn subject;
        subject.Name = "tlListC_Subject";
        subject.FieldName = "C_Subject";
        // It is the only column, so Columns().Item(0) in the sorting test means the subject.
        Tree->Columns().Add(subject);
        Tree->SetSourceModel(Model.get());
        Tree->expandAll();
    }
    // Keys are turned into source rows at each call, so a selection can follow a move that changed
    // the rows. An empty list clears the selection and does not touch the focus.
    void Select(const QList<int>& AKeys)
    {
        Tree->clearSelection();
        for (int key : AKeys)
            Tree->SelectSourceRow(Tree->SourceRowOfKey(key), true);
        if (!AKeys.isEmpty())
            Tree->SetFocusedSourceRow(Tree->SourceRowOfKey(AKeys.first()));
    }
    static int ParentOf(int AKey) { return TDomainObject::Create<TTask>(AKey)->ParentID(); }

    std::unique_ptr<TInfoViewDataSet> View;
    std::unique_ptr<TqxDataSetModel> Model;
    std::unique_ptr<TqxGridTreeList> Tree;
};

struct TDeleteCase {
    // It also becomes the suffix of the generated test name, so it must be unique in the list and
    // made of letters, digits or underscores.
    const char* Name;
    // Places in the chain (0 the root, 5 the deepest).
    QList<int> Selected;
    // In a single chain just the lowest selected place is left: of 1, 3 and 5 only 1 stays.
    QList<int> Expected;
};

class IdsForDelete : public ControllerFixture, public ::testing::WithParamInterface<TDeleteCase> {};

// Tasks 0 <- 1 <- 2 <- 3 <- 4 <- 5, each the parent of the next.
TEST_P(IdsForDelete, LeaveOutRecordsWhoseAncestorIsSelected)
{
    QList<int> chain;
    // The first task gets InvalidID as its parent, each later one the key saved just before it.
    // chain maps a place to a key, which need not be the same number.
    for (int i = 0; i < 6; ++i)
        chain.append(NewTask(QStringLiteral("T%1").arg(i), chain.isEmpty() ? InvalidID : chain.last()));
    QList<int> selected, expected;
    for (int i : GetParam().Selected)
        selected.append(chain[i]);
    for (int i : GetParam().Expected)
        expected.append(chain[i]);
    ShowTree();

    // No grid is needed here, since the selected ids are handed over in the call.
    TInfoGridViewControllerHelper grid(nullptr);
    grid.SetInfoViewDataSet(View.get());
    EXPECT_EQ(grid.GetSelectedRecordIDsForDelete(selected), expected) << "grid helper";

    TInfoTreeListControllerHelper tree(Tree.get());
    tree.SetInfoViewDataSet(View.get());
    Select(selected);
    // The list passed in is empty, so the ids can only come from the tree's own selection.
    EXPECT_EQ(tree.GetSelectedRecordIDsForDelete({}), expected) << "tree helper";
}

// In EverySecond the parent of 3 is 2, which is not selected, but its grandparent 1 is, so looking
// at the direct parent alone would not do. ChildBeforeAncestor names 5 before 2, and 5 must still
// drop out.
INSTANTIATE_TEST_SUITE_P(InfoViewController, IdsForDelete,
                         ::testing::Values(TDeleteCase{"ParentAndChild", {0, 1}, {0}},
                                           TDeleteCase{"EverySecond", {1, 3, 5}, {1}},
                                           TDeleteCase{"DeepestAlone", {5}, {5}},
                                           TDeleteCase{"ChildBeforeAncestor", {5, 2}, {2}},
                                           TDeleteCase{"WholeChain", {0, 1, 2, 3, 4, 5}, {0}}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// A with children B and C, C with child D; E at the top after A.
class TreeGuards : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        A = NewTask("A", InvalidID);
        B = NewTask("B", A);
        C = NewTask("C", A);
        D = NewTask("D", C);
        E = NewTask("E", InvalidID);
        ShowTree();
        Controller = std::make_unique<TInfoViewController>(View.get());
        Controller->SetTreeList(Tree.get());
    }
    int A = 0, B = 0, C = 0, D = 0, E = 0;
    std::unique_ptr<TInfoViewController> Controller;
};

TEST_F(TreeGuards, FollowSiblingsAndParents)
{
    // Indenting needs a sibling above, outdenting a parent, and moving a sibling on that side. D
    // is an only child, so it can only move out; E has A above it, so it can indent and move up.
    // Two selected rows allow none of the four.
    struct {
        const char* Name;
        QList<int> Selected;
        bool Indent, Outdent, Up, Down;
    } cases[] = {
        {"A", {A}, false, false, false, true}, {"B", {B}, false, true, false, true},
        {"C", {C}, true, true, true, false},   {"D", {D}, false, true, false, false},
        {"E", {E}, true, false, true, false},  {"BAndC", {B, C}, false, false, false, false},
    };
    for (const auto& c : cases) {
        Select(c.Selected);
        EXPECT_EQ(Controller->CanIndent(), c.Indent) << c.Name;
        EXPECT_EQ(Controller->CanOutdent(), c.Outdent) << c.Name;
        EXPECT_EQ(Controller->CanMoveUp(), c.Up) << c.Name;
        EXPECT_EQ(Controller->CanMoveDown(), c.Down) << c.Name;
    }
}

TEST_F(TreeGuards, IndentAndOutdentMoveUnderTheNewParent)
{
    // B is the sibling just above C, so it becomes the parent.
    Select({C});
    Controller->Indent();
    EXPECT_EQ(ParentOf(C), B);
    Tree->expandAll();
    // The chain is now A, B, C, D, so moving D out of C puts it beside C under B.
    Select({D});
    Controller->Outdent();
    EXPECT_EQ(ParentOf(D), B);
    // With the tree sorted, indenting only changes the parent.
    Tree->Columns().SetSortOrder(Tree->Columns().Item(0), gsoAscending);
    Tree->expandAll();
    // By subject E still follows A at the top level, so A is the new parent.
    Select({E});
    Controller->Indent();
    EXPECT_EQ(ParentOf(E), A);
}

TEST(NullControllerHelper, AnswersNothingBeforeAControlIsAttached)
{
    TInfoViewController controller(nullptr);
    EXPECT_FALSE(controller.HasFocusedRecord());
    EXPECT_FALSE(controller.HasSelectedRecord());
    EXPECT_EQ(controller.GetSelectedRecordCount(), 0);
    EXPECT_TRUE(controller.GetSelectedRecordIDs().isEmpty());
    EXPECT_FALSE(controller.CanEditInfo());
    EXPECT_FALSE(controller.CanIndent());
    EXPECT_FALSE(controller.GetValueOfSelectedRecord("C_Subject").isValid());
    // These two return nothing to check; they only have to come back without a control.
    controller.OnlySelectFocusedRecord();
    controller.MoveUp();
}

}  // namespace
