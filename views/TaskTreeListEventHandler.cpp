/*
 * Ties a tree list of tasks to its rules through three hooks: the cell drawing callback, the state
 * click signal and an event filter on the viewport. Drawing reads a task's values from the row
 * behind the node and applies the look shared with the table view. Double clicks go to the page's
 * list controller. A drag notes its source node on entering, is tested by DropTest on each move
 * and is carried out by the same DropTest on the drop. The view of deleted tasks takes neither
 * state clicks nor drags.
 */
#include "TaskTreeListEventHandler.h"

#include "EventTaskLabelColorProvider.h"
#include "InfoObjectMapperBase.h"
#include "InfoViewController.h"
#include "InfoViewDataSet.h"
#include "KdOpPrompts.h"
#include "MsgBoxUtils.h"
#include "Task.h"
#include "UserRights.h"
#include "qxDataSetModel.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxMessages.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>

namespace {

const QString StateField = QStringLiteral("C_State");
const QString LabelIDField = QStringLiteral("C_LabelID");
const QString EndTimeField = QStringLiteral("C_EndTime");
const QString AllDayFlagField = QStringLiteral("C_AllDayFlag");
const QString ParentIDField = QStringLiteral("C_ParentID");
const QString PercentField = QStringLiteral("C_CompletionPercent");

}  // namespace

TTaskTreeListEventHandler::TTaskTreeListEventHandler(TqxDBTreeList* ATreeList, TInfoViewController* AInfoViewController)
    : FLabelColorProvider(TEventTaskLabelColorProvider::CreateTaskLabelColorProvider()),
      FTreeList(ATreeList),
      FInfoViewController(AInfoViewController)
{
    // The earlier callback is kept for two uses: the new one calls it first, and the destructor
    // puts it back.
    FOldOnCustomDrawCell = FTreeList->OnCustomDrawCell;
    FTreeList->OnCustomDrawCell = [this](QPainter& APainter, QStyleOptionViewItem& AOption, const QModelIndex& ANode,
                                         bool& ADone) {
        if (FOldOnCustomDrawCell)
            FOldOnCustomDrawCell(APainter, AOption, ANode, ADone);
        // A cell the earlier callback reports as done gets no task look on top.
        if (!ADone)
            CustomDrawCell(AOption, ANode);
    };
    FStateClickConnection =
        connect(FTreeList, &TqxDBTreeList::OnStateClick, this, [this](int AID) { StateClick(AID); });
    // Qt sends the mouse and drag events of an item view to its viewport, so a filter on the tree
    // itself would not see them.
    FTreeList->viewport()->installEventFilter(this);
}

TTaskTreeListEventHandler::~TTaskTreeListEventHandler()
{
    // The QPointer is null once the tree has been destroyed; then there is nothing to give back.
    if (FTreeList) {
        FTreeList->OnCustomDrawCell = FOldOnCustomDrawCell;
        FTreeList->viewport()->removeEventFilter(this);
    }
    disconnect(FStateClickConnection);
}

QVariant TTaskTreeListEventHandler::FieldOf(const QModelIndex& ANode, const QString& AFieldName) const
{
    // The row is looked up through column 0, whichever cell of the node is asked about. A node
    // without a source row gives an invalid QVariant, which toInt() and toBool() turn into 0 and
    // false.
    const int row = FTreeList->TreeModel().SourceRowOfNode(ANode.siblingAtColumn(0));
    return row < 0 ? QVariant() : FTreeList->ColumnsModel().FieldValue(row, AFieldName);
}

bool TTaskTreeListEventHandler::InDeletedView() const
{
    const TInfoViewDataSet* list = FInfoViewController->InfoViewDataSet();
    return list && list->ShowDeletedInfos();
}

bool TTaskTreeListEventHandler::SortedByColumn() const { return !FTreeList->Columns().SortedItems().empty(); }

void TTaskTreeListEventHandler::CustomDrawCell(QStyleOptionViewItem& AOption, const QModelIndex& ANode)
{
    // The column is checked against the count before Item() is asked for it; only the percent
    // column has its text changed.
    if (ANode.column() < FTreeList->Columns().Count() &&
        FTreeList->Columns().Item(ANode.column()).FieldName.compare(PercentField, Qt::CaseInsensitive) == 0)
        AOption.text = TaskTreePercentText(AOption.text);
    ApplyTaskCellLook(AOption,
                      {FieldOf(ANode, StateField).toInt(), FieldOf(ANode, LabelIDField), FieldOf(ANode, EndTimeField),
                       FieldOf(ANode, AllDayFlagField).toBool()},
                      *FLabelColorProvider);
}

void TTaskTreeListEventHandler::StateClick(int AID)
{
    if (InDeletedView())
        return;
    const int top = FTreeList->verticalScrollBar()->value();
    // Runs on each way out, the refused row and EAbort included. The tree is tested again because
    // it may be gone by then.
    const auto keepTop = qScopeGuard([this, top] {
        if (FTreeList)
            FTreeList->verticalScrollBar()->setValue(top);
    });
    TInfoViewDataSet* list = FInfoViewController->InfoViewDataSet();
    // A click on the current record goes through the data set's own edit and post, so the row and
    // its task object stay one. For any other task the code below loads a separate object by id
    // and saves that.
    if (list && !list->Eof() && list->IsCurrRecordKey(AID)) {
        auto& task = dynamic_cast<TTask&>(list->DomainObject());
        // Thrown before Edit(), so a user without the right does not leave the row in edit state.
        if (!TUserRights::CanEditInfoObject(&task, true))
            throw EAbort();
        list->Edit();
        // Through the task's own rules, which keep state, percent and completion time in step.
        task.SetCompletedFlag(!task.CompletedFlag());
        QString error;
        if (!list->Check(error)) {
            // A refused row does not stay in edit with its flag turned over.
            list->DataSet().Cancel();
            TMsgBoxUtils::ShowWarning(error, FTreeList);
            return;
        }
        list->Post();
        return;
    }
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>(AID);
    if (!TUserRights::CanEditInfoObject(task.get(), true))
        throw EAbort();
    task->SetCompletedFlag(!task->CompletedFlag());
    task->Save();
}

TTaskTreeListEventHandler::TDropPlacement TTaskTreeListEventHandler::PlacementFor(Qt::KeyboardModifiers AModifiers,
                                                                                  bool ANodeUnderMouse) const
{
    // The order of the tests decides between keys: Shift or a sorted column wins over Alt, so
    // Shift+Alt gives dpChild. With no key, a node under the mouse gives dpBefore and the empty
    // background dpAfter.
    if ((AModifiers & Qt::ShiftModifier) || SortedByColumn())
        return dpChild;
    if ((AModifiers & Qt::AltModifier) || !ANodeUnderMouse)
        return dpAfter;
    return dpBefore;
}

namespace {

bool IsAncestorOf(const QModelIndex& AAncestor, QModelIndex ANode)
{
    // Starts at the parent, so a node is not its own ancestor; callers that care about equality
    // compare it themselves. For a top-level node the loop ends at once.
    for (ANode = ANode.parent(); ANode.isValid(); ANode = ANode.parent())
        if (ANode == AAncestor)
            return true;
    return false;
}

}  // namespace

// Serves both the test during a drag and the move itself, so the two cannot disagree on what is
// allowed. The result says whether the place is allowed, not whether something moved: a declined
// confirmation also returns true.
bool TTaskTreeListEventHandler::DropTest(const QModelIndex& ASource, const QModelIndex& ATarget,
                                         TDropPlacement APlacement, bool APerform)
{
    const QModelIndex source = ASource.siblingAtColumn(0);
    const QModelIndex target = ATarget.siblingAtColumn(0);
    if (!source.isValid() || !target.isValid() || source == target)
        return false;
    // Putting a task under its own descendant would close a circle of parents.
    if (APlacement == dpChild && IsAncestorOf(source, target))
        return false;
    const int sourceID = FTreeList->RecordIDOfNode(source);
    const int targetID = FTreeList->RecordIDOfNode(target);
    if (!TUserRights::CanEditInfoObject(TTask::ClassType(), sourceID, false))
        return false;
    // Before or after the target means beside it, so the task takes over the target's parent.
    const QModelIndex newParent = APlacement == dpChild ? target : target.parent();
    // Catches drops beside a node inside the dragged subtree. With B a child of A, dragging A
    // before B makes A its own new parent; deeper levels are found by IsAncestorOf.
    if (newParent == source || (newParent.isValid() && IsAncestorOf(source, newParent)))
        return false;
    const QModelIndex oldParent = source.parent();
    // InvalidID stands for the top level, where the new parent is an invalid index.
    const int newParentID = newParent.isValid() ? FTreeList->RecordIDOfNode(newParent) : TqxUtils::InvalidID;
    if (!SortedByColumn()) {
        // Refuses drops that change nothing: a task in row 2 is already before row 3 and after row
        // 1 of the same parent.
        if (newParent == oldParent && ((APlacement == dpBefore && source.sibling(source.row() + 1, 0) == target) ||
                                       (APlacement == dpAfter && source.sibling(source.row() - 1, 0) == target)))
            return false;
        // The drag test ends here, ahead of the confirmation, so moving the mouse opens no
        // question.
        if (!APerform)
            return true;
        const bool parentChanges = newParent != oldParent;
        if (parentChanges && !TKdOpPrompts::ConfirmChangeRecordLevel())
            return true;
        // A child placement is passed as mrpAfter too; it shows only in newParentID, which then
        // equals targetID.
        TInfoObjectMapper::ExecuteMoveRecord(
            AsInfoClass(TTask::ClassType()), sourceID, targetID,
            APlacement == dpBefore ? TMoveRecordPosition::mrpBefore : TMoveRecordPosition::mrpAfter, newParentID,
            parentChanges);
        return true;
    }
    // A sorted tree has no order of its own to change, so only a new parent counts as a move.
    if (newParent == oldParent)
        return false;
    if (!APerform)
        return true;
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>(sourceID);
    // Compares the parent stored in the task, not the one the tree shows; no question is asked
    // when it already matches.
    if (task->ParentID() != newParentID && !TKdOpPrompts::ConfirmChangeRecordLevel())
        return true;
    task->SetParentID(newParentID);
    task->Save();
    return true;
}

QModelIndex TTaskTreeListEventHandler::NodeUnder(const QPoint& APos, bool& AFound) const
{
    // On the empty background AFound is false although a node is returned, which lets PlacementFor
    // choose "after the last node". An empty tree gives an invalid index, which DropTest refuses.
    const QModelIndex node = FTreeList->indexAt(APos);
    AFound = node.isValid();
    if (AFound)
        return node;
    // No node under the mouse: the tree's last node.
    const std::vector<QModelIndex> nodes = FTreeList->TreeModel().AllNodes();
    return nodes.empty() ? QModelIndex() : nodes.back();
}

bool TTaskTreeListEventHandler::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (!FTreeList || AWatched != FTreeList->viewport())
        return QObject::eventFilter(AWatched, AEvent);
    switch (AEvent->type()) {
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(AEvent);
        // Only a plain left double click is taken; with another button or a modifier key the event
        // goes on to the tree.
        if (mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton &&
            mouse->modifiers() == Qt::NoModifier) {
            const bool onNode = FTreeList->indexAt(mouse->position().toPoint()).isValid();
            Application::Guarded([this, onNode] {
                if (onNode && FInfoViewController->CanEditInfo())
                    FInfoViewController->EditInfo(TqxUtils::InvalidID);
                else if (!onNode && FInfoViewController->CanInsertInfo())
                    FInfoViewController->InsertInfo();
            });
            // Keeps the event from the tree, whose own double click handling could expand or
            // collapse the node.
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(AEvent);
        // Only a drag begun in this same tree and carrying its node format is considered.
        // Returning true after ignore() keeps the tree from judging the event itself.
        if (drag->source() != FTreeList || InDeletedView() ||
            !drag->mimeData()->hasFormat(TqxDBTreeList::NodeMimeType())) {
            drag->ignore();
            return true;
        }
        if (AEvent->type() == QEvent::DragEnter) {
            // Moves and the drop both use this node as the source. The index is persistent, so it
            // follows the node if rows shift during the drag.
            FDragSourceFocusedNode = FTreeList->FocusedNode();
            drag->acceptProposedAction();
            return true;
        }
        bool found = false;
        const QModelIndex target = NodeUnder(drag->position().toPoint(), found);
        // Starts as false, so a test that ends in an exception does not permit the drop.
        bool accept = false;
        Application::Guarded([&] {
            // DropTest moves a single node, so a selection of several is refused.
            accept = FTreeList->SelectedNodes().size() <= 1 &&
                     DropTest(FDragSourceFocusedNode, target, PlacementFor(drag->modifiers(), found), false);
        });
        if (accept)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(AEvent);
        bool found = false;
        const QModelIndex target = NodeUnder(drop->position().toPoint(), found);
        // The keys are read anew at the drop, so what counts is what is held when the mouse button
        // is released.
        const TDropPlacement placement = PlacementFor(drop->modifiers(), found);
        Application::Guarded([&] { DropTest(FDragSourceFocusedNode, target, placement, true); });
        // The tree never moves nodes itself: the list learns the new order through the change broadcast.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
