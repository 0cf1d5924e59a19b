/*
 * Changes how a task list treats inserted and deleted rows. An inserted task that is the completed
 * copy of the row being edited is cloned and parked, and the hooks after a save pass it on to the
 * base class. Around a deletion, a neighbouring node's id is noted before the row goes and located
 * afterwards.
 */
#include "TaskViewDataSet.h"

#include "Task.h"
#include "qxDBDataSetUtils.h"

#include <utility>

TTaskViewDataSet::~TTaskViewDataSet() = default;

bool TTaskViewDataSet::IsCompletedCopyOfCurrentTask(const TDomainObject& AObject) const
{
    const TqxDataSet& ds = DataSet();
    // Only a row in edit or insert state can be in the middle of its save.
    if ((ds.State() != dsEdit && ds.State() != dsInsert) || AObject.DomainClassType() != TTask::ClassType())
        return false;
    const TTask* copy = DomainObjectAs<TTask>().InsertedCompletedTask();
    return copy && copy->Key() == AObject.Key();
}

void TTaskViewDataSet::DomainInserted(TDomainObject* AObject)
{
    if (AObject && IsCompletedCopyOfCurrentTask(*AObject)) {
        FInsertedCompletedTask = qxDomainDetail::Downcast<TTask>(AObject->Clone(false));
        return;
    }
    TInfoViewDataSet::DomainInserted(AObject);
}

void TTaskViewDataSet::AddHeldCompletedTask()
{
    if (!FInsertedCompletedTask)
        return;
    // Released before it is added: the insert handling may save rows and come back here.
    const TDomainPtr<TTask> held = std::move(FInsertedCompletedTask);
    TInfoViewDataSet::DomainInserted(held.get());
}

// Whichever of the two hooks runs first adds the held copy; the other finds none.
void TTaskViewDataSet::DoAfterPost(TqxDataSet& ADataSet)
{
    TInfoViewDataSet::DoAfterPost(ADataSet);
    AddHeldCompletedTask();
}

void TTaskViewDataSet::AfterSaveCurrRecord(TqxDataSet& ADataSet)
{
    TInfoViewDataSet::AfterSaveCurrRecord(ADataSet);
    AddHeldCompletedTask();
}

void TTaskViewDataSet::DeleteCurrRow()
{
    const TDataSetControlsDisabled quiet(DataSet());
    TInfoViewDataSet::DeleteCurrRow();
}

void TTaskViewDataSet::BeforeDeleteRow()
{
    TInfoViewDataSet::BeforeDeleteRow();
    FSelectedRecordIDAfterDelete = TqxUtils::InvalidID;
    if (!FTreeList)
        return;
    const std::vector<QModelIndex> selected = FTreeList->SelectedNodes();
    QModelIndex node = !selected.empty()
                           ? selected.front()
                           : FTreeList->NodeOfRecordID(Eof() ? TqxUtils::InvalidID : DomainObject().Key());
    if (!node.isValid())
        return;
    node = node.siblingAtColumn(0);
    // Of rows 0 to 4, deleting row 2 or row 4 picks row 3. An only child has no sibling, so the id
    // stays InvalidID and the cursor is not moved.
    QModelIndex sibling = node.sibling(node.row() + 1, 0);
    if (!sibling.isValid())
        sibling = node.sibling(node.row() - 1, 0);
    if (sibling.isValid())
        FSelectedRecordIDAfterDelete = FTreeList->RecordIDOfNode(sibling);
}

void TTaskViewDataSet::AfterObjectRowDeleted()
{
    TInfoViewDataSet::AfterObjectRowDeleted();
    // Taken and cleared in one step, so a later deletion cannot reuse an old id.
    const int id = std::exchange(FSelectedRecordIDAfterDelete, TqxUtils::InvalidID);
    if (FTreeList && id != TqxUtils::InvalidID)
        LocateKey(id);
}
