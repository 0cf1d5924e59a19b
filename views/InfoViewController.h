#pragma once
// The list operations that depend on the selection (which records are selected or focused, which ids to delete,
// whether a node can be indented), whatever control shows the list. TInfoViewController talks to the control only
// through IInfoViewControllerHelper: a grid helper over a table or card view, a tree helper over a tree list, a
// null helper while no control is attached. Record types may register their own controller class; a second
// registry names the classes that draw a record type's rows (TInfoViewEventHandler). The controller lives with
// its list and owns its helper; the data set and the controls belong to the page.

#include "InfoObjectBase.h"
#include "qxCxGridUtils.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <memory>

class TInfoViewDataSet;
class TDataSetSortInfo;

class IInfoViewControllerHelper {
public:
    virtual ~IInfoViewControllerHelper() = default;
    virtual void SetInfoViewDataSet(TInfoViewDataSet* ADataSet) = 0;
    virtual bool HasFocusedRecord() = 0;
    virtual bool HasSelectedRecord() = 0;
    virtual int GetSelectedRecordCount() = 0;
    virtual QList<int> GetSelectedRecordIDs() = 0;
    QList<int> GetSelectedRecordIDsForDelete() { return GetSelectedRecordIDsForDelete(GetSelectedRecordIDs()); }
    // The ids without those whose ancestor is among them (deleting a parent deletes its children).
    virtual QList<int> GetSelectedRecordIDsForDelete(const QList<int>& ASelectedRecordIDArray) = 0;
    virtual bool FocusedRecordSelected() = 0;
    virtual bool SelectedFocusedRecordOnly() = 0;
    virtual void OnlySelectFocusedRecord() = 0;
    virtual void GetSortInfo(TDataSetSortInfo& ASortInfo) = 0;
    virtual QVariant GetValueOfSelectedRecord(const QString& AFieldName) = 0;
    virtual bool CanInsertChildInfo() = 0;
    virtual bool CanInsertSameLevelInfo() = 0;
    virtual bool CanIndent() = 0;
    virtual bool CanOutdent() = 0;
    virtual bool CanMoveUp() = 0;
    virtual bool CanMoveDown() = 0;
    virtual void Indent() = 0;
    virtual void Outdent() = 0;
    virtual void MoveUp() = 0;
    virtual void MoveDown() = 0;
    virtual bool SupportsMultiSelect() = 0;
    virtual int GetRowCount() = 0;
};

class TNullInfoViewControllerHelper : public IInfoViewControllerHelper {
public:
    void SetInfoViewDataSet(TInfoViewDataSet*) override {}
    bool HasFocusedRecord() override { return false; }
    bool HasSelectedRecord() override { return false; }
    int GetSelectedRecordCount() override { return 0; }
    QList<int> GetSelectedRecordIDs() override { return {}; }
    QList<int> GetSelectedRecordIDsForDelete(const QList<int>&) override { return {}; }
    bool FocusedRecordSelected() override { return false; }
    bool SelectedFocusedRecordOnly() override { return false; }
    void OnlySelectFocusedRecord() override {}
    void GetSortInfo(TDataSetSortInfo&) override {}
    QVariant GetValueOfSelectedRecord(const QString&) override { return {}; }
    bool CanInsertChildInfo() override { return false; }
    bool CanInsertSameLevelInfo() override { return false; }
    bool CanIndent() override { return false; }
    bool CanOutdent() override { return false; }
    bool CanMoveUp() override { return false; }
    bool CanMoveDown() override { return false; }
    void Indent() override {}
    void Outdent() override {}
    void MoveUp() override {}
    void MoveDown() override {}
    bool SupportsMultiSelect() override { return false; }
    int GetRowCount() override { return 0; }
};

// Over a table or card view; the tree operations answer false and do nothing.
class TInfoGridViewControllerHelper : public TNullInfoViewControllerHelper {
public:
    explicit TInfoGridViewControllerHelper(TqxCustomGridView* AGridView);

    void SetInfoViewDataSet(TInfoViewDataSet* ADataSet) override;
    bool HasFocusedRecord() override { return FGridViewExtender.HasFocusedRecord(); }
    bool HasSelectedRecord() override { return FGridViewExtender.HasSelectedRecord(); }
    int GetSelectedRecordCount() override;
    QList<int> GetSelectedRecordIDs() override { return FGridViewExtender.GetSelectedRecordIDs(); }
    // Asks the database for each id's ancestors (record classes with a parent column), behind the busy window
    // above 50 ids.
    QList<int> GetSelectedRecordIDsForDelete(const QList<int>& ASelectedRecordIDArray) override;
    bool FocusedRecordSelected() override;
    bool SelectedFocusedRecordOnly() override { return FGridViewExtender.SelectedFocusedRecordOnly(); }
    void OnlySelectFocusedRecord() override { FGridViewExtender.OnlySelectFocusedRecord(); }
    void GetSortInfo(TDataSetSortInfo& ASortInfo) override { FGridViewExtender.GetSortInfo(ASortInfo); }
    QVariant GetValueOfSelectedRecord(const QString& AFieldName) override;
    bool SupportsMultiSelect() override;
    int GetRowCount() override;

    static constexpr int BusyFormIDCount = 50;

private:
    TqxCxGridTableViewExtender FGridViewExtender;
    TInfoViewDataSet* FInfoViewDataSet = nullptr;
};

// Over a tree list: ids for a delete from the nodes in memory, and the tree guards and moves.
class TInfoTreeListControllerHelper : public IInfoViewControllerHelper {
public:
    explicit TInfoTreeListControllerHelper(TqxGridTreeList* ATreeList) : FTreeList(ATreeList) {}

    void SetInfoViewDataSet(TInfoViewDataSet* ADataSet) override { FInfoViewDataSet = ADataSet; }
    bool HasFocusedRecord() override;
    bool HasSelectedRecord() override;
    int GetSelectedRecordCount() override;
    QList<int> GetSelectedRecordIDs() override;
    QList<int> GetSelectedRecordIDsForDelete(const QList<int>& ASelectedRecordIDArray) override;
    bool FocusedRecordSelected() override;
    bool SelectedFocusedRecordOnly() override;
    void OnlySelectFocusedRecord() override;
    void GetSortInfo(TDataSetSortInfo& ASortInfo) override;
    QVariant GetValueOfSelectedRecord(const QString& AFieldName) override;
    bool CanInsertChildInfo() override;
    bool CanInsertSameLevelInfo() override { return CanInsertChildInfo(); }
    bool CanIndent() override;
    bool CanOutdent() override;
    bool CanMoveUp() override;
    bool CanMoveDown() override;
    void Indent() override;
    void Outdent() override;
    void MoveUp() override;
    void MoveDown() override;
    bool SupportsMultiSelect() override;
    int GetRowCount() override;

private:
    // The first selected node when exactly one is selected in a list that does not show deleted records.
    QModelIndex GuardedNode();
    bool CanEditNode(const QModelIndex& ANode);
    int IDOf(const QModelIndex& ANode);
    void Check(const QList<int>& AIDs);
    QModelIndex Sibling(const QModelIndex& ANode, int AOffset);

    TqxGridTreeList* FTreeList;
    TInfoViewDataSet* FInfoViewDataSet = nullptr;
};

class TInfoViewController;
using TInfoViewControllerClass = std::function<std::unique_ptr<TInfoViewController>(TInfoViewDataSet* ADataSet)>;

class TInfoViewController {
public:
    static constexpr int MaxOpenEditForms = 20;
    static constexpr int BusyFormDeleteCount = 20;

    explicit TInfoViewController(TInfoViewDataSet* AInfoViewDataSet);
    virtual ~TInfoViewController();

    // Keyed by the record class's name; a later registration replaces an earlier one.
    static void RegisterInfoViewController(TInfoViewControllerClass AInfoViewController, TInfoClass AInfoClass);
    // The registered class, or this one.
    static TInfoViewControllerClass GetInfoViewController(TInfoClass AInfoClass);
    static std::unique_ptr<TInfoViewController> CreateInfoViewController(TInfoClass AInfoClass,
                                                                         TInfoViewDataSet* AInfoViewDataSet);
    template <class T>
    static TInfoViewControllerClass ControllerClassOf()
    {
        return [](TInfoViewDataSet* ADataSet) { return std::make_unique<T>(ADataSet); };
    }

    void SetGridView(TqxCustomGridView* AGridView);
    void SetTreeList(TqxGridTreeList* ATreeList);
    // No control: every query answers false, 0, empty or null.
    void DetachControl();
    TInfoViewDataSet* InfoViewDataSet() const { return FInfoViewDataSet; }
    void SetInfoViewDataSet(TInfoViewDataSet* AValue);
    IInfoViewControllerHelper& Helper() const { return *FHelper; }

    TInfoObject* FocusedInfoObject() const;
    bool HasFocusedRecord() { return FHelper->HasFocusedRecord(); }
    bool HasSelectedRecord() { return FHelper->HasSelectedRecord(); }
    int GetSelectedRecordCount() { return FHelper->GetSelectedRecordCount(); }
    QList<int> GetSelectedRecordIDs() { return FHelper->GetSelectedRecordIDs(); }
    QList<int> GetSelectedRecordIDsForDelete() { return FHelper->GetSelectedRecordIDsForDelete(); }
    QList<int> GetSelectedRecordIDsForDelete(const QList<int>& AIDs)
    {
        return FHelper->GetSelectedRecordIDsForDelete(AIDs);
    }
    bool FocusedRecordSelected() { return FHelper->FocusedRecordSelected(); }
    bool SelectedFocusedRecordOnly() { return FHelper->SelectedFocusedRecordOnly(); }
    void OnlySelectFocusedRecord() { FHelper->OnlySelectFocusedRecord(); }
    void GetSortInfo(TDataSetSortInfo& ASortInfo) { FHelper->GetSortInfo(ASortInfo); }
    QVariant GetValueOfSelectedRecord(const QString& AFieldName)
    {
        return FHelper->GetValueOfSelectedRecord(AFieldName);
    }
    bool SupportsMultiSelect() { return FHelper->SupportsMultiSelect(); }
    int GetRowCount() { return FHelper->GetRowCount(); }

    bool CanInsertInfo();
    bool CanEditInfo();
    // 1 to 20 selected records.
    bool CanOpenEditForms();
    bool CanDeleteInfo();
    bool CanInsertChildInfo();
    bool CanInsertSameLevelInfo();
    bool CanIndent();
    bool CanOutdent();
    bool CanMoveUp();
    bool CanMoveDown();

    void InsertInfo();
    virtual void EditInfo(int AFolderID);
    virtual void DeleteInfo();
    void Indent();
    void Outdent();
    void MoveUp();
    void MoveDown();

    // Network installation only: rows other users deleted are removed and the command ends silently.
    void CheckIfSelectedRecordsDeletedByOtherUser();
    void CheckIfSelectedRecordsDeletedByOtherUser(const QList<int>& ASelectedRecordIDArray);

private:
    std::unique_ptr<IInfoViewControllerHelper> FHelper;
    TInfoViewDataSet* FInfoViewDataSet = nullptr;
};

// Draws and formats the rows of one record type in a table view it serves (not owned). Record types register
// their class; the lists that show their rows create it.
class TInfoViewEventHandler {
public:
    explicit TInfoViewEventHandler(TqxGridTableView* AGridView) : FGridView(AGridView) {}
    virtual ~TInfoViewEventHandler() = default;

    using TClass = std::function<std::unique_ptr<TInfoViewEventHandler>(TqxGridTableView* AGridView)>;
    static void RegisterInfoViewEventHandler(TClass AInfoViewEventHandler, TInfoClass AInfoClass);
    // Empty when none is registered.
    static TClass GetInfoViewEventHandler(TInfoClass AInfoClass);

    TqxGridTableView* GridView() const { return FGridView; }

private:
    TqxGridTableView* FGridView;
};
