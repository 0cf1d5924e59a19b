#pragma once
// TTaskViewDataSet: the live data set of task lists, over the rows of V_Task that its maker read. With the page's
// tree set, a row deleted by a broadcast hands the cursor to its next sibling (else its previous one). The
// completed copy that completing a recurring task in the current row inserts is held back while that row is
// being saved and added once the save is over, so the insert never posts the row in the middle of its own save.
// The held copy is the data set's own (the broadcast's object dies with the broadcast); it goes with the data set
// when the save never ends. The Today page's range of tasks derives from it. Owned by its page.

#include "InfoViewDataSet.h"

#include "qxDBTreeList.h"

#include <QPointer>

class TTask;

class TTaskViewDataSet : public TInfoViewDataSet {
public:
    using TInfoViewDataSet::TInfoViewDataSet;
    ~TTaskViewDataSet() override;

    TqxDBTreeList* TreeList() const { return FTreeList; }
    void SetTreeList(TqxDBTreeList* AValue) { FTreeList = AValue; }
    // The completed copy waiting for the current row's save to end; null when none.
    TTask* InsertedCompletedTask() const { return FInsertedCompletedTask.get(); }

    void DomainInserted(TDomainObject* AObject) override;

protected:
    void DeleteCurrRow() override;
    void BeforeDeleteRow() override;
    void AfterObjectRowDeleted() override;
    void DoAfterPost(TqxDataSet& ADataSet) override;
    void AfterSaveCurrRecord(TqxDataSet& ADataSet) override;

private:
    bool IsCompletedCopyOfCurrentTask(const TDomainObject& AObject) const;
    void AddHeldCompletedTask();

    QPointer<TqxDBTreeList> FTreeList;
    int FSelectedRecordIDAfterDelete = TqxUtils::InvalidID;
    TDomainPtr<TTask> FInsertedCompletedTask;
};
