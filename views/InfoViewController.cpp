/*
 * Answers what can be done with the selected rows of a record list and carries it out: editing,
 * deleting, and moving nodes within a tree. The controller adds user rights and the data set's
 * state to what its current helper reads from the grid or tree; attaching another control replaces
 * the helper and hands it the same data set. Edit and delete take the selected ids first, then
 * look for rows other users deleted, then save pending changes or ask, and act last. Two maps
 * keyed by record class name supply the controller and row-drawing classes.
 */
#include "InfoViewController.h"

#include "InfoObjectGatewayBase.h"
#include "InfoObjectMapperBase.h"
#include "InfoViewDataSet.h"
#include "KdDBFileBase.h"
#include "KdOpPrompts.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UserRights.h"
#include "ViewsLog.h"
#include "qxBusyForm.h"
#include "qxDBDataSetUtils.h"
#include "EditInfoBaseForm.h"
#include "qxForms.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

namespace {

using TqxUtils::InvalidID;

QHash<QString, TInfoViewControllerClass>& Controllers()
{
    // Created on the first call, so a registration that runs during static initialisation finds
    // the map ready, whatever the order in which source files are initialised.
    static QHash<QString, TInfoViewControllerClass> map;
    return map;
}

QHash<QString, TInfoViewEventHandler::TClass>& EventHandlers()
{
    static QHash<QString, TInfoViewEventHandler::TClass> map;
    return map;
}

// A null data set counts as not showing deleted records, so a false answer does not prove that
// there is a data set.
bool ShowsDeleted(TInfoViewDataSet* ADataSet) { return ADataSet && ADataSet->ShowDeletedInfos(); }

QWidget* OwnerWindow() { return Application::MainForm(); }

}  // namespace

// ---- TInfoGridViewControllerHelper ----

TInfoGridViewControllerHelper::TInfoGridViewControllerHelper(TqxCustomGridView* AGridView)
    : FGridViewExtender(AGridView, nullptr)
{
}

// The extender keeps a data set of its own for finding ids, while the field supplies the record
// class for a delete. Both have to change together.
void TInfoGridViewControllerHelper::SetInfoViewDataSet(TInfoViewDataSet* ADataSet)
{
    FInfoViewDataSet = ADataSet;
    FGridViewExtender.SetDomainDataSet(ADataSet);
}

int TInfoGridViewControllerHelper::GetSelectedRecordCount()
{
    return int(FGridViewExtender.GridView()->SelectedSourceRows().size());
}

QList<int> TInfoGridViewControllerHelper::GetSelectedRecordIDsForDelete(const QList<int>& ASelectedRecordIDArray)
{
    TInfoClass infoClass = FInfoViewDataSet ? FInfoViewDataSet->InfoClass() : nullptr;
    // Without a parent column no selected record can lie below another, so the ids go back
    // unchanged and the database is not asked. The same happens without a data set.
    if (!infoClass || infoClass->GetParentIDFieldName().isEmpty())
        return ASelectedRecordIDArray;
    // A set keeps the ancestor test below quick, as it runs for each ancestor of each id.
    const QSet<int> given(ASelectedRecordIDArray.begin(), ASelectedRecordIDArray.end());
    QList<int> ids;
    TqxBusyForm::Show(
        OwnerWindow(), QString(), ASelectedRecordIDArray, std::function<void(const int&)>([&](const int& AID) {
            const QList<int> ancestors = TInfoObjectGateway::GetParentRecordIDs(
                infoClass->GetTableName(), infoClass->GetKeyFieldName(), infoClass->GetParentIDFieldName(), AID, true);
            // An id stays when none of its ancestors was given, and the order of the ids is kept.
            // With 5 and 9 given and 5 an ancestor of 9, the ancestors of 9 contain 5, so 9 is
            // left out and 5 alone is returned.
            if (std::none_of(ancestors.begin(), ancestors.end(),
                             [&given](int AAncestor) { return given.contains(AAncestor); }))
                ids.append(AID);
        }),
        [&ASelectedRecordIDArray]() { return ASelectedRecordIDArray.size() > BusyFormIDCount; });
    return ids;
}

bool TInfoGridViewControllerHelper::FocusedRecordSelected()
{
    TqxCustomGridView* view = FGridViewExtender.GridView();
    const std::vector<int> selected = view->SelectedSourceRows();
    // The focused row must be among the selected ones and not be negative, so a negative row index
    // does not pass as a focused record.
    return std::find(selected.begin(), selected.end(), view->FocusedSourceRow()) != selected.end() &&
           view->FocusedSourceRow() >= 0;
}

QVariant TInfoGridViewControllerHelper::GetValueOfSelectedRecord(const QString& AFieldName)
{
    TqxCustomGridView* view = FGridViewExtender.GridView();
    const std::vector<int> selected = view->SelectedSourceRows();
    // Columns are looked up by the view's name followed by the field name: in a view named Grid,
    // the field Title is sought as GridTitle. No such column, or no selection, gives an invalid
    // QVariant; with several rows selected the first one counts.
    if (selected.empty() || !view->Columns().FindByName(view->Name() + AFieldName))
        return {};
    return view->ColumnsModel().FieldValue(selected.front(), AFieldName);
}

bool TInfoGridViewControllerHelper::SupportsMultiSelect() { return FGridViewExtender.GridView()->MultiSelect(); }

int TInfoGridViewControllerHelper::GetRowCount()
{
    return FGridViewExtender.GridView()->ColumnsModel().SourceRowCount();
}

// ---- TInfoTreeListControllerHelper ----

bool TInfoTreeListControllerHelper::HasFocusedRecord()
{
    return FInfoViewDataSet && FTreeList->FocusedNode().isValid();
}

bool TInfoTreeListControllerHelper::HasSelectedRecord()
{
    return FInfoViewDataSet && !FTreeList->SelectedNodes().empty();
}

// Counts nodes without asking for a data set, whereas the id list is empty without one. A caller
// that goes on to use the data set has to test it separately.
int TInfoTreeListControllerHelper::GetSelectedRecordCount() { return int(FTreeList->SelectedNodes().size()); }

int TInfoTreeListControllerHelper::IDOf(const QModelIndex& ANode)
{
    return TqxCxGridUtils::GetRecordIDOfNode(*FTreeList, ANode);
}

QList<int> TInfoTreeListControllerHelper::GetSelectedRecordIDs()
{
    QList<int> ids;
    if (!FInfoViewDataSet)
        return ids;
    for (const QModelIndex& node : FTreeList->SelectedNodes())
        ids.append(IDOf(node));
    return ids;
}

// The ids passed in are ignored: the result comes from the tree's selection at the time of the
// call, with parents read from the nodes and no query.
QList<int> TInfoTreeListControllerHelper::GetSelectedRecordIDsForDelete(const QList<int>& ASelectedRecordIDArray)
{
    Q_UNUSED(ASelectedRecordIDArray);
    QList<int> ids;
    const std::vector<QModelIndex> selected = FTreeList->SelectedNodes();
    QItemSelectionModel* selection = FTreeList->selectionModel();
    for (const QModelIndex& node : selected) {
        QModelIndex up = node.parent();
        // Climbs until it meets a selected ancestor or runs past the top level. With A over B over
        // C, and A and C selected, the climb from C passes B and stops at A, so C is left out; the
        // climb from A ends at an invalid index, so A is kept.
        while (up.isValid() && !selection->isRowSelected(up.row(), up.parent()))
            up = up.parent();
        if (!up.isValid())
            ids.append(IDOf(node));
    }
    return ids;
}

bool TInfoTreeListControllerHelper::FocusedRecordSelected()
{
    const QModelIndex focused = FTreeList->FocusedNode();
    return focused.isValid() && FTreeList->selectionModel()->isRowSelected(focused.row(), focused.parent());
}

// When this is true the controller works on the data set's current record and not on the id list,
// so the one selected node must also be the focused one.
bool TInfoTreeListControllerHelper::SelectedFocusedRecordOnly()
{
    return FInfoViewDataSet && FTreeList->SelectedNodes().size() == 1 && FocusedRecordSelected();
}

void TInfoTreeListControllerHelper::OnlySelectFocusedRecord()
{
    const QModelIndex focused = FTreeList->FocusedNode();
    // Leaves before the selection is cleared, so a tree without a focused node keeps the selection
    // it has.
    if (!FInfoViewDataSet || !focused.isValid())
        return;
    FTreeList->clearSelection();
    FTreeList->SelectSourceRow(FTreeList->TreeModel().SourceRowOfNode(focused), true);
}

void TInfoTreeListControllerHelper::GetSortInfo(TDataSetSortInfo& ASortInfo)
{
    // Clearing first means an unsorted tree yields an empty sort order. Fields are added in the
    // order of the sorted columns, and any order other than descending counts as ascending.
    ASortInfo.Clear();
    for (const TqxGridColumn* column : FTreeList->Columns().SortedItems())
        ASortInfo.AddField(column->FieldName, column->SortOrder == gsoDescending ? sdDescending : sdAscending);
}

QVariant TInfoTreeListControllerHelper::GetValueOfSelectedRecord(const QString& AFieldName)
{
    const std::vector<int> rows = FTreeList->SelectedSourceRows();
    return rows.empty() ? QVariant() : FTreeList->ColumnsModel().FieldValue(rows.front(), AFieldName);
}

bool TInfoTreeListControllerHelper::CanInsertChildInfo()
{
    return !ShowsDeleted(FInfoViewDataSet) && FTreeList->SelectedNodes().size() == 1;
}

// The invalid index returned on failure makes the sibling and parent tests of the callers fail
// too, so they need no test of their own for the data set or the selection.
QModelIndex TInfoTreeListControllerHelper::GuardedNode()
{
    if (!FInfoViewDataSet || ShowsDeleted(FInfoViewDataSet))
        return {};
    const std::vector<QModelIndex> selected = FTreeList->SelectedNodes();
    return selected.size() == 1 ? selected.front() : QModelIndex();
}

// Creates the record from its key to ask for the right on that very record. It uses the data set
// without a test, so callers first make sure that GuardedNode gave a valid node.
bool TInfoTreeListControllerHelper::CanEditNode(const QModelIndex& ANode)
{
    TDomainObjectPtr record = FInfoViewDataSet->InfoClass()->Create(IDOf(ANode), false);
    return TUserRights::CanEditInfoObject(record.get(), false);
}

// Qt gives an invalid index for a row outside the parent, so the ends need no special case: the
// first child, row 0, with offset -1 asks for row -1, and the last of three, row 2, with offset 1
// asks for row 3.
QModelIndex TInfoTreeListControllerHelper::Sibling(const QModelIndex& ANode, int AOffset)
{
    return ANode.isValid() ? ANode.sibling(ANode.row() + AOffset, 0) : QModelIndex();
}

bool TInfoTreeListControllerHelper::CanIndent()
{
    const QModelIndex node = GuardedNode();
    // The previous sibling becomes the new parent, so the first node of a level cannot be
    // indented.
    return Sibling(node, -1).isValid() && CanEditNode(node);
}

bool TInfoTreeListControllerHelper::CanOutdent()
{
    const QModelIndex node = GuardedNode();
    return node.isValid() && node.parent().isValid() && CanEditNode(node);
}

// Moving up has the same conditions as indenting: a sibling above and the right to edit the node.
bool TInfoTreeListControllerHelper::CanMoveUp() { return CanIndent(); }

bool TInfoTreeListControllerHelper::CanMoveDown()
{
    const QModelIndex node = GuardedNode();
    return Sibling(node, 1).isValid() && CanEditNode(node);
}

// Callers test the data set before they come here. InvalidID stands for no record and is dropped,
// so callers can pass a parent id without first testing whether there is a parent.
void TInfoTreeListControllerHelper::Check(const QList<int>& AIDs)
{
    QList<int> ids;
    for (int id : AIDs)
        if (id != InvalidID)
            ids.append(id);
    FInfoViewDataSet->CheckIfRecordsDeletedByOtherUser(ids, true);
}

void TInfoTreeListControllerHelper::MoveUp()
{
    const QModelIndex node = FTreeList->SelectedNodes().empty() ? QModelIndex() : FTreeList->SelectedNodes().front();
    const QModelIndex previous = Sibling(node, -1);
    if (!FInfoViewDataSet || !previous.isValid())
        return;
    // The neighbour is checked along with the node because the new position is given relative to
    // it.
    Check({IDOf(node), IDOf(previous)});
    // InvalidID with false leaves the parent as it is; Indent and Outdent pass the new parent with
    // true. The node stays on its level and goes just before its previous sibling.
    TInfoObjectMapper::ExecuteMoveRecord(FInfoViewDataSet->InfoClass(), IDOf(node), IDOf(previous),
                                         TMoveRecordPosition::mrpBefore, InvalidID, false);
}

void TInfoTreeListControllerHelper::MoveDown()
{
    const QModelIndex node = FTreeList->SelectedNodes().empty() ? QModelIndex() : FTreeList->SelectedNodes().front();
    const QModelIndex next = Sibling(node, 1);
    if (!FInfoViewDataSet || !next.isValid())
        return;
    // Mirrors MoveUp: of A, B and C, moving B down finds C as the next sibling and puts B after
    // it.
    Check({IDOf(node), IDOf(next)});
    TInfoObjectMapper::ExecuteMoveRecord(FInfoViewDataSet->InfoClass(), IDOf(node), IDOf(next),
                                         TMoveRecordPosition::mrpAfter, InvalidID, false);
}

namespace {

// Changes the parent alone and stores no position among the siblings. The record must be in edit
// mode before the parent is set, and nothing is stored until Save.
void SetParentAndSave(TInfoClass AInfoClass, int AKey, int AParentID)
{
    TDomainObjectPtr record = AInfoClass->Create(AKey, false);
    auto& info = static_cast<TInfoObject&>(*record);
    info.EnsureEditMode();
    info.SetParentID(AParentID);
    info.Save();
}

}  // namespace

void TInfoTreeListControllerHelper::Indent()
{
    const QModelIndex node = FTreeList->SelectedNodes().empty() ? QModelIndex() : FTreeList->SelectedNodes().front();
    const QModelIndex previous = Sibling(node, -1);
    if (!FInfoViewDataSet || !previous.isValid())
        return;
    TInfoClass infoClass = FInfoViewDataSet->InfoClass();
    // In a sorted tree the sort columns decide where a node appears among its siblings, so saving
    // the new parent is enough and no target position is worked out.
    if (!FTreeList->Columns().SortedItems().empty()) {
        Check({IDOf(node), IDOf(previous)});
        SetParentAndSave(infoClass, IDOf(node), IDOf(previous));
        return;
    }
    // Unsorted: after the new parent's last child.
    TqxParentIDProxyModel& tree = FTreeList->TreeModel();
    const int children = tree.rowCount(previous);
    // If the previous sibling A has the children X and Y, the count is 2 and the target is row 1,
    // Y, so the node lands after Y. If A has no children the target is A itself, and the parent
    // argument below is what puts the node under A.
    const QModelIndex target = children > 0 ? tree.index(children - 1, 0, previous) : previous;
    Check({IDOf(node), IDOf(target), IDOf(previous)});
    TInfoObjectMapper::ExecuteMoveRecord(infoClass, IDOf(node), IDOf(target), TMoveRecordPosition::mrpAfter,
                                         IDOf(previous), true);
}

void TInfoTreeListControllerHelper::Outdent()
{
    const QModelIndex node = FTreeList->SelectedNodes().empty() ? QModelIndex() : FTreeList->SelectedNodes().front();
    const QModelIndex parent = node.isValid() ? node.parent() : QModelIndex();
    if (!FInfoViewDataSet || !parent.isValid())
        return;
    TInfoClass infoClass = FInfoViewDataSet->InfoClass();
    // For a child of a top-level node, parent.parent() is the invalid root index, and the id
    // obtained for it is passed on as the new parent.
    const int grandparent = IDOf(parent.parent());
    if (!FTreeList->Columns().SortedItems().empty()) {
        Check({IDOf(node), grandparent});
        SetParentAndSave(infoClass, IDOf(node), grandparent);
        return;
    }
    // The node lands directly below its old parent. With P and Q on the upper level and the node
    // under P, the target is Q and the position is before it; if P is the last on its level, the
    // target is P and the position is after it.
    const QModelIndex next = Sibling(parent, 1);
    const QModelIndex target = next.isValid() ? next : parent;
    const TMoveRecordPosition position =
        next.isValid() ? TMoveRecordPosition::mrpBefore : TMoveRecordPosition::mrpAfter;
    Check({IDOf(node), IDOf(target), grandparent});
    TInfoObjectMapper::ExecuteMoveRecord(infoClass, IDOf(node), IDOf(target), position, grandparent, true);
}

bool TInfoTreeListControllerHelper::SupportsMultiSelect() { return FTreeList->MultiSelect(); }

int TInfoTreeListControllerHelper::GetRowCount() { return FTreeList->ColumnsModel().SourceRowCount(); }

// ---- TInfoViewController ----

TInfoViewController::TInfoViewController(TInfoViewDataSet* AInfoViewDataSet)
    : FHelper(std::make_unique<TNullInfoViewControllerHelper>())
{
    // The null helper already exists at this point, which this call needs because it passes the
    // data set on to the helper. From here on there is a helper to call, so the methods do not
    // test for one.
    SetInfoViewDataSet(AInfoViewDataSet);
}

TInfoViewController::~TInfoViewController() = default;

void TInfoViewController::RegisterInfoViewController(TInfoViewControllerClass AInfoViewController,
                                                     TInfoClass AInfoClass)
{
    Controllers().insert(AInfoClass->ClassName(), std::move(AInfoViewController));
}

TInfoViewControllerClass TInfoViewController::GetInfoViewController(TInfoClass AInfoClass)
{
    // A null class or an unregistered name leaves an empty function, which tests as false and
    // selects the base controller. The result can therefore be called without a test, as
    // CreateInfoViewController does.
    TInfoViewControllerClass registered = AInfoClass ? Controllers().value(AInfoClass->ClassName()) : nullptr;
    return registered ? registered : ControllerClassOf<TInfoViewController>();
}

std::unique_ptr<TInfoViewController> TInfoViewController::CreateInfoViewController(TInfoClass AInfoClass,
                                                                                   TInfoViewDataSet* AInfoViewDataSet)
{
    return GetInfoViewController(AInfoClass)(AInfoViewDataSet);
}

void TInfoViewController::SetGridView(TqxCustomGridView* AGridView)
{
    // The old helper is destroyed here, so a reference obtained earlier from Helper() is no longer
    // valid. The new one starts without a data set and is given the controller's own.
    FHelper = std::make_unique<TInfoGridViewControllerHelper>(AGridView);
    FHelper->SetInfoViewDataSet(FInfoViewDataSet);
}

void TInfoViewController::SetTreeList(TqxGridTreeList* ATreeList)
{
    FHelper = std::make_unique<TInfoTreeListControllerHelper>(ATreeList);
    FHelper->SetInfoViewDataSet(FInfoViewDataSet);
}

// The controller keeps its data set, so a control attached later gets it again.
void TInfoViewController::DetachControl() { FHelper = std::make_unique<TNullInfoViewControllerHelper>(); }

void TInfoViewController::SetInfoViewDataSet(TInfoViewDataSet* AValue)
{
    // Kept here for helpers created later and passed on for the one in use now.
    FInfoViewDataSet = AValue;
    FHelper->SetInfoViewDataSet(AValue);
}

// The object belongs to the data set. A non-null result says that there is a data set, not that a
// row is focused; HasFocusedRecord tells that.
TInfoObject* TInfoViewController::FocusedInfoObject() const
{
    return FInfoViewDataSet ? &FInfoViewDataSet->InfoObject() : nullptr;
}

bool TInfoViewController::CanInsertInfo() { return TUserRights::CanEditData(); }

bool TInfoViewController::CanEditInfo()
{
    return FInfoViewDataSet && !FInfoViewDataSet->ShowDeletedInfos() && HasSelectedRecord();
}

bool TInfoViewController::CanOpenEditForms()
{
    const int count = GetSelectedRecordCount();
    return FInfoViewDataSet && !FInfoViewDataSet->ShowDeletedInfos() && count >= 1 && count <= MaxOpenEditForms;
}

bool TInfoViewController::CanDeleteInfo()
{
    if (!TUserRights::CanEditData() || !HasSelectedRecord())
        return false;
    // Deleting in the view of deleted records takes the recycle bin right on top of the right to
    // edit data.
    return !ShowsDeleted(FInfoViewDataSet) || TUserRights::CanDeleteRecycleBinData();
}

bool TInfoViewController::CanInsertChildInfo() { return TUserRights::CanEditData() && FHelper->CanInsertChildInfo(); }

bool TInfoViewController::CanInsertSameLevelInfo()
{
    return TUserRights::CanEditData() && FHelper->CanInsertSameLevelInfo();
}

// The general right to edit data is tested first; the helper then adds the tree's conditions and
// the right to the single record.
bool TInfoViewController::CanIndent() { return TUserRights::CanEditData() && FHelper->CanIndent(); }

bool TInfoViewController::CanOutdent() { return TUserRights::CanEditData() && FHelper->CanOutdent(); }

bool TInfoViewController::CanMoveUp() { return TUserRights::CanEditData() && FHelper->CanMoveUp(); }

bool TInfoViewController::CanMoveDown() { return TUserRights::CanEditData() && FHelper->CanMoveDown(); }

void TInfoViewController::InsertInfo()
{
    if (!FInfoViewDataSet)
        return;
    TEditInfoBaseForm::ExecuteForNew(OwnerWindow(), FInfoViewDataSet->InfoClass(), {}, FInfoViewDataSet->FolderID());
}

void TInfoViewController::EditInfo(int AFolderID)
{
    if (!FInfoViewDataSet)
        return;
    const QList<int> ids = GetSelectedRecordIDs();
    CheckIfSelectedRecordsDeletedByOtherUser(ids);
    // Changes pending in the list are saved before the forms open, because each form is given a
    // key and not the data set's record.
    FInfoViewDataSet->Save();
    TInfoClass infoClass = FInfoViewDataSet->InfoClass();
    // A single focused record is opened by the data set's current key. Otherwise the ids are
    // opened in order up to MaxOpenEditForms, so of 25 selected records the first 20 open.
    if (SelectedFocusedRecordOnly()) {
        TEditInfoBaseForm::ExecuteForEdit(OwnerWindow(), infoClass, AFolderID, FInfoViewDataSet->InfoObject().Key());
        return;
    }
    // The editor pool brings a record already open to the front.
    for (int i = 0; i < ids.size() && i < MaxOpenEditForms; ++i)
        TEditInfoBaseForm::ExecuteForEdit(OwnerWindow(), infoClass, AFolderID, ids[i]);
}

void TInfoViewController::DeleteInfo()
{
    if (!FInfoViewDataSet)
        return;
    QList<int> ids = GetSelectedRecordIDs();
    CheckIfSelectedRecordsDeletedByOtherUser(ids);
    const bool deletedView = FInfoViewDataSet->ShowDeletedInfos();
    // Pending changes are saved before the question is asked, so they stay saved even if the user
    // answers no. The view of deleted records skips this.
    if (!deletedView)
        FInfoViewDataSet->SafeSave();
    if (SelectedFocusedRecordOnly()) {
        TInfoObject& record = FInfoViewDataSet->InfoObject();
        const bool yes = deletedView ? TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Fmt(QStringLiteral("QueryDeleteFmt"),
                                                                                      {record.DisplayName()}))
                                     : TKdOpPrompts::ConfirmDeleteRecord(record.DisplayName());
        if (!yes)
            return;
        record.Delete();
        // The deleted row can no longer be the selected one, so the selection moves to whichever
        // row has the focus now.
        OnlySelectFocusedRecord();
        return;
    }
    // Keeps the topmost records of the selection, since their children go with them. This comes
    // before the question, so an empty result ends the command without asking.
    ids = GetSelectedRecordIDsForDelete(ids);
    if (ids.isEmpty())
        return;
    const bool yes = deletedView
                         ? TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Get(QStringLiteral("QueryDeleteSelectedRecords")))
                         : TKdOpPrompts::ConfirmDeleteRecords();
    if (!yes)
        return;
    {
        // Held in its own block so that the bound controls are working again before
        // OnlySelectFocusedRecord reads the focused row.
        TDataSetControlsDisabled quiet(FInfoViewDataSet->DataSet());
        // LocateKey makes the record current, and InfoObject then refers to it, so the two must
        // stay together and in this order. The busy window's condition becomes true from 21 ids
        // on.
        TqxBusyForm::Show(OwnerWindow(), QString(), ids, std::function<void(const int&)>([this](const int& AID) {
                              // Ids no longer listed (deleted with their parent) are skipped.
                              if (FInfoViewDataSet->LocateKey(AID))
                                  FInfoViewDataSet->InfoObject().Delete();
                          }),
                          [&ids]() { return ids.size() > BusyFormDeleteCount; });
    }
    OnlySelectFocusedRecord();
}

void TInfoViewController::Indent()
{
    // Covers the selected rows; the helper then checks again together with the neighbours and
    // parents it is about to use, which the selection need not contain.
    CheckIfSelectedRecordsDeletedByOtherUser();
    FHelper->Indent();
}

void TInfoViewController::Outdent()
{
    CheckIfSelectedRecordsDeletedByOtherUser();
    FHelper->Outdent();
}

void TInfoViewController::MoveUp()
{
    CheckIfSelectedRecordsDeletedByOtherUser();
    FHelper->MoveUp();
}

void TInfoViewController::MoveDown()
{
    CheckIfSelectedRecordsDeletedByOtherUser();
    FHelper->MoveDown();
}

void TInfoViewController::CheckIfSelectedRecordsDeletedByOtherUser()
{
    CheckIfSelectedRecordsDeletedByOtherUser(GetSelectedRecordIDs());
}

void TInfoViewController::CheckIfSelectedRecordsDeletedByOtherUser(const QList<int>& ASelectedRecordIDArray)
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    // No database file or a local installation ends the check here, as there are no other users
    // whose deletions could matter.
    if (!FInfoViewDataSet || !file || !file->NetworkMode())
        return;
    // With the focused record alone selected, the data set's current key is checked and the ids
    // passed in are not used.
    if (SelectedFocusedRecordOnly())
        FInfoViewDataSet->CheckIfRecordDeletedByOtherUser(FInfoViewDataSet->InfoObject().Key(), true);
    else
        FInfoViewDataSet->CheckIfRecordsDeletedByOtherUser(ASelectedRecordIDArray, true);
}

// ---- TInfoViewEventHandler ----

void TInfoViewEventHandler::RegisterInfoViewEventHandler(TClass AInfoViewEventHandler, TInfoClass AInfoClass)
{
    EventHandlers().insert(AInfoClass->ClassName(), std::move(AInfoViewEventHandler));
}

TInfoViewEventHandler::TClass TInfoViewEventHandler::GetInfoViewEventHandler(TInfoClass AInfoClass)
{
    // There is no default class here, unlike for controllers, so the caller must test the result:
    // calling an empty std::function throws.
    return AInfoClass ? EventHandlers().value(AInfoClass->ClassName()) : TClass();
}
