/*
 * Shows the records linked to one contact in two ways: a combined tree of titles for All Items,
 * and for each record type a table, or for tasks optionally a tree, bound to a data set of its
 * own. Each list is read when it is first shown. A type's list goes through design, load and bind,
 * and each step uses what the one before made. The notifications handled here keep the combined
 * tree current, while edit and delete go to the type's controller whenever a type is chosen. Views
 * have to let go of a model before it is freed.
 */
#include "ContactActionsFrame.h"

#include "EditInfoBaseForm.h"
#include "EditorsLog.h"
#include "GeneralFileOptions.h"
#include "ImagesForm.h"
#include "InfoObjectBase.h"
#include "InfoObjectGatewayBase.h"
#include "InfoTypeMgr.h"
#include "InfoViewBaseForm.h"
#include "InfoViewController.h"
#include "InfoViewDataSet.h"
#include "KdDataGatewayBase.h"
#include "KdInfoTypeGUIDs.h"
#include "KdOpPrompts.h"
#include "Options.h"
#include "TaskTreeListEventHandler.h"
#include "TaskViewDataSet.h"
#include "UserRights.h"
#include "qxCxGridUtils.h"
#include "qxDB.h"
#include "qxDBTreeList.h"
#include "qxDataSet.h"
#include "qxDataSetModel.h"
#include "qxDomainNotificationMgr.h"
#include "qxForms.h"
#include "qxFormat.h"
#include "qxImageList.h"
#include "qxRSStore.h"

#include <QAction>
#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The record types of the selector after "All Items": events, tasks, diary entries, notes, desktop notes, contacts.
constexpr int SelectorInfoTypeIDs[] = {2, 3, 4, 5, 6, 1};
constexpr int InfoTypeCount = int(TKdInfoTypeGUIDs::InIDOrder.size());
// Each row of the combined tree carries its type id and its key on column 0. FindItem compares
// both, because keys are read from the table of each record class and the same number can occur
// under two types.
constexpr int TypeIDRole = Qt::UserRole;
constexpr int KeyRole = Qt::UserRole + 1;

constexpr int TaskInfoTypeID = 3;

TInfoClass InfoClassOf(int AInfoTypeID) { return TInfoTypeMgr::GetInfoClass(AInfoTypeID); }

// The small image of a record type, as the folder tree and the type lists show it.
QIcon TypeIcon(TInfoClass AInfoClass)
{
    const TImageList* images = TImagesForm::Sole().ilSmallMain;
    const int index = AInfoClass ? AInfoClass->ImageIndex() : -1;
    return index >= 0 && index < images->Count() ? QIcon(images->Image(index)) : QIcon();
}

// The columns of the type's table: a stored or clicked order names only these in a statement.
QStringList TableColumns(TInfoClass AInfoClass)
{
    return TKdDataGateway::GetConn().GetTableColumns(AInfoClass->GetTableName(), gtckAll).split(QLatin1Char(','));
}

}  // namespace

// One record type's list: its table view, the order its columns sort by, and (for a contact) its live rows
// linked to the contact with their model, list controller and row painter.
struct TContactActionsFrame::TTypeList {
    int InfoTypeID = 0;
    // Made by grdList in Build and merely pointed to here, while the data set, model, controller
    // and handler below are owned.
    TqxGridTableView* View = nullptr;
    // Set once and kept across contacts: FreeData drops the rows but leaves columns, controller
    // and sort order, so the next contact's list opens in the same order.
    bool Designed = false;
    TDataSetSortInfo SortInfo;
    // Declared before the objects that use it: members are destroyed in reverse, so the model and
    // the controller go before the data set they were given.
    std::unique_ptr<TInfoViewDataSet> DataSet;
    std::unique_ptr<TqxDataSetModel> Model;
    std::unique_ptr<TInfoViewController> Controller;
    std::unique_ptr<TInfoViewEventHandler> EventHandler;
};

TContactActionsFrame::TContactActionsFrame(QWidget* AOwner) : TqxBaseFrame(AOwner), FContactID(TqxUtils::InvalidID)
{
    Build();
}

// Build leaves the selector on All Items, and its signal is connected after the entries are added,
// so no change has been heard yet; the first load must therefore be asked for here.
TContactActionsFrame::TContactActionsFrame(QWidget* AOwner, QWidget* AParent, int AContactID)
    : TqxBaseFrame(AOwner, AParent), FContactID(AContactID)
{
    Build();
    ObserveAll(true);
    ShowSelectedType();
}

// The options manager is asked for with Sole(false), and a null answer means there is nothing to
// detach from. The task tree's handler was built with the task list's controller and goes before
// it; FreeData then takes the models from the views while the views still exist.
TContactActionsFrame::~TContactActionsFrame()
{
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->DetachObserver(this);
    ObserveAll(false);
    FTaskTreeListEventHandler.reset();
    FreeData();
}

int TContactActionsFrame::InfoTypeIDOfSelector(int AIndex)
{
    return AIndex >= 1 && AIndex <= int(std::size(SelectorInfoTypeIDs)) ? SelectorInfoTypeIDs[AIndex - 1] : 0;
}

void TContactActionsFrame::Build()
{
    setObjectName(QStringLiteral("ContactActionsFrame"));
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    cboInfoType = new QComboBox(tbMain);
    cboInfoType->setObjectName(QStringLiteral("cboInfoType"));
    cboInfoType->addItems({QStringLiteral("All Items"), QStringLiteral("Events"), QStringLiteral("Tasks"),
                           QStringLiteral("Diary Entries"), QStringLiteral("Notes"), QStringLiteral("Desktop Notes"),
                           QStringLiteral("Contacts")});
    tbMain->addWidget(cboInfoType);
    const auto action = [this](const char* AName, const QString& AText, const QString& AHint,
                               const std::function<void()>& ARun) {
        auto* a = new QAction(AText, this);
        a->setObjectName(QLatin1String(AName));
        a->setToolTip(AHint.isEmpty() ? AText : AHint);
        connect(a, &QAction::triggered, this, [ARun] { Application::Guarded(ARun); });
        return a;
    };
    actEdit = action("actEdit", QStringLiteral("Ed&it"), {}, [this] { EditSelected(); });
    actEdit->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    actDelete = action("actDelete", QStringLiteral("&Delete"), {}, [this] { DeleteSelected(); });
    actDelete->setShortcut(QKeySequence(QKeySequence::Delete));
    // The keys act inside the frame only, not in the window that holds it.
    for (QAction* a : {actEdit, actDelete})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actNewEvent = action("actNewEvent", QStringLiteral("Ne&w Event"), QStringLiteral("New Event Related to Contact"),
                         [this] { NewLinked(2); });
    actNewTask = action("actNewTask", QStringLiteral("New Tas&k"), QStringLiteral("New Task Related to Contact"),
                        [this] { NewLinked(3); });
    actNewDiary = action("actNewDiary", QStringLiteral("New Di&ary Entry"),
                         QStringLiteral("New Diary Entry Related to Contact"), [this] { NewLinked(4); });
    actNewNote = action("actNewNote", QStringLiteral("New N&ote"), QStringLiteral("New Note Related to Contact"),
                        [this] { NewLinked(5); });
    tbMain->addSeparator();
    tbMain->addActions({actEdit, actDelete});
    tbMain->addSeparator();
    tbMain->addActions({actNewEvent, actNewTask, actNewDiary, actNewNote});

    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Type")});
    lvList->setColumnWidth(0, 400);
    lvList->setColumnWidth(1, 150);
    lvList->setRootIsDecorated(false);
    lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvList->setSelectionMode(QAbstractItemView::SingleSelection);
    lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvList->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvList->addActions({actEdit, actDelete, actNewEvent, actNewTask, actNewDiary, actNewNote});
    lvList->header()->setSectionsClickable(true);
    lvList->header()->setSortIndicatorShown(true);

    pnlLists = new QStackedWidget(this);
    pnlLists->setObjectName(QStringLiteral("pnlLists"));
    pnlLists->addWidget(lvList);
    grdList = new TqxGrid(QStringLiteral("grdList"), pnlLists);
    // The views, their names, SelectorInfoTypeIDs and the selector's entries share one order, and
    // a change to one needs the same change in the others. Slot i belongs to selector index i + 1:
    // slot 2 is grdListDiaryView with type id 4, reached by selector index 3.
    TqxGridTableView** views[] = {&grdListEventView, &grdListTaskView,       &grdListDiaryView,
                                  &grdListNoteView,  &grdListStickyNoteView, &grdListContactView};
    const char* const viewNames[] = {"grdListEventView", "grdListTaskView",       "grdListDiaryView",
                                     "grdListNoteView",  "grdListStickyNoteView", "grdListContactView"};
    for (int i = 0; i < int(FTypeLists.size()); ++i) {
        TqxGridTableView* view = grdList->AddTableView(QLatin1String(viewNames[i]));
        *views[i] = view;
        view->SetKeyFieldName(QStringLiteral("C_ID"));
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        view->addActions(lvList->actions());
        FTypeLists[size_t(i)] = std::make_unique<TTypeList>();
        FTypeLists[size_t(i)]->InfoTypeID = SelectorInfoTypeIDs[i];
        FTypeLists[size_t(i)]->View = view;
    }
    pnlLists->addWidget(grdList);
    tlList = new TqxDBTreeList(QStringLiteral("tlList"), pnlLists);
    tlList->SetKeyFieldName(QStringLiteral("C_ID"));
    tlList->SetParentFieldName(QStringLiteral("C_ParentID"));
    tlList->SetShowCheckBox(true);
    tlList->SetCheckBoxFieldName(QStringLiteral("C_CompletedFlag"));
    tlList->setSelectionBehavior(QAbstractItemView::SelectRows);
    tlList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tlList->setContextMenuPolicy(Qt::ActionsContextMenu);
    tlList->addActions(lvList->actions());
    pnlLists->addWidget(tlList);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tbMain);
    box->addWidget(pnlLists, 1);

    connect(cboInfoType, &QComboBox::currentIndexChanged, this,
            [this] { Application::Guarded([this] { ShowSelectedType(); }); });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, [this](int AColumn) { SortBy(AColumn); });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this,
            [this] { Application::Guarded([this] { EditSelected(); }); });
    connect(lvList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    // The task tree's painter opens what is double-clicked in the tree.
    for (const std::unique_ptr<TTypeList>& list : FTypeLists)
        connect(list->View, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& AIndex) {
            if (AIndex.isValid())
                Application::Guarded([this] { EditSelected(); });
        });
    TOptionsNotificationMgr::Sole().AttachObserver(this);
    ApplyRecordListFont();
    UpdateActions();
}

// Both directions walk the same classes, so each class registered is also unregistered. A call
// that repeats the present state does nothing, and neither does one made while the contact is the
// null id.
void TContactActionsFrame::ObserveAll(bool ADoRegister)
{
    if (FContactID == TqxUtils::InvalidID || FObserving == ADoRegister)
        return;
    TDomainNotificationMgr* mgr = &TDomainNotificationMgr::Sole();
    for (int typeID = 1; typeID <= InfoTypeCount; ++typeID) {
        const TInfoClass cls = InfoClassOf(typeID);
        if (!cls)
            continue;
        if (ADoRegister) {
            mgr->InsertNotification(this, cls);
            mgr->UpdateNotification(this, cls);
            mgr->DeleteNotification(this, cls);
            mgr->DeletedFlagChangedNotification(this, cls);
            mgr->RecordDeletedNotification(this, cls);
        } else {
            mgr->RemoveInsertNotification(this, cls);
            mgr->RemoveUpdateNotification(this, cls);
            mgr->RemoveDeleteNotification(this, cls);
            mgr->RemoveDeletedFlagChangedNotification(this, cls);
            mgr->RemoveRecordDeletedNotification(this, cls);
        }
    }
    FObserving = ADoRegister;
}

// The old contact is unregistered and its data freed before FContactID changes, because ObserveAll
// skips the null id and each data set's predicate is tied to the contact it was created for.
// ShowSelectedType then reads just the list now chosen; the others follow when they are picked.
void TContactActionsFrame::SetContactID(int AContactID)
{
    if (AContactID == FContactID)
        return;
    ObserveAll(false);
    FreeData();
    FContactID = AContactID;
    ObserveAll(true);
    ShowSelectedType();
}

// Works from the outside in: the views let go of the model, the controller lets go of the data
// set, and then the model is freed before the data set it reads. Another order would leave one of
// them pointing at freed memory. A list never shown has no controller yet, hence the check.
void TContactActionsFrame::FreeData()
{
    lvList->clear();
    FLoaded = false;
    tlList->SetDataSetModel(nullptr);
    for (const std::unique_ptr<TTypeList>& list : FTypeLists) {
        list->View->SetSourceModel(nullptr);
        if (list->Controller)
            list->Controller->SetInfoViewDataSet(nullptr);
        list->Model.reset();
        list->DataSet.reset();
    }
}

// All type views are unbound first, so just the type list being shown holds a model. Index 0, or
// -1 when nothing is chosen, leads to the combined tree, which is read once per contact and kept
// until FreeData.
void TContactActionsFrame::ShowSelectedType()
{
    tlList->SetDataSetModel(nullptr);
    for (const std::unique_ptr<TTypeList>& list : FTypeLists)
        list->View->SetSourceModel(nullptr);
    const int index = cboInfoType->currentIndex();
    if (index <= 0) {
        if (!FLoaded && FContactID != TqxUtils::InvalidID)
            LoadItems();
        pnlLists->setCurrentWidget(lvList);
    } else {
        ShowTypeList(index);
    }
    UpdateActions();
}

// The type lists ------------------------------------------------------------------------------------------------

TContactActionsFrame::TTypeList& TContactActionsFrame::TypeList(int ASelectorIndex) const
{
    // The caller passes a selector index of 1 or more. With 0 the subtraction gives -1, which
    // becomes the largest size_t, and at() throws instead of reading outside the lists. TypeView
    // checks the range itself and returns null.
    return *FTypeLists.at(size_t(ASelectorIndex - 1));
}

TqxGridTableView* TContactActionsFrame::TypeView(int ASelectorIndex) const
{
    return ASelectorIndex >= 1 && ASelectorIndex <= int(FTypeLists.size()) ? TypeList(ASelectorIndex).View : nullptr;
}

TqxCustomGridView* TContactActionsFrame::ShownView() const
{
    if (pnlLists->currentWidget() == tlList)
        return tlList;
    return pnlLists->currentWidget() == grdList ? grdList->ActiveView() : nullptr;
}

bool TContactActionsFrame::ShowsTaskTree() const
{
    const TGeneralFileOptions* options = TGeneralFileOptions::Current();
    return options && options->ContactActionsTaskGridViewType() == gvtTree;
}

// Design has to come first, as it sets the sort order and the controller that loading uses.
// Without a contact no data set is made, and BindTypeView then detaches the controller and leaves
// the list empty. The task tree takes its columns from the designed table view, so it depends on
// that step too.
void TContactActionsFrame::ShowTypeList(int ASelectorIndex)
{
    TTypeList& list = TypeList(ASelectorIndex);
    if (!list.Designed)
        DesignTypeView(list);
    if (!list.DataSet && FContactID != TqxUtils::InvalidID)
        LoadTypeList(list);
    if (list.InfoTypeID == TaskInfoTypeID && ShowsTaskTree()) {
        if (!FTaskTreeDesigned)
            DesignTaskTree(list);
        pnlLists->setCurrentWidget(tlList);
        BindTypeView(list, *tlList);
    } else {
        grdList->SetActiveView(list.View);
        pnlLists->setCurrentWidget(grdList);
        BindTypeView(list, *list.View);
    }
}

// Runs once per type. Columns come from the type's list page when it has one; otherwise a single
// name column is made. The sort order those columns carry is read into SortInfo and becomes the
// order of the first query.
void TContactActionsFrame::DesignTypeView(TTypeList& AList)
{
    const TInfoClass cls = InfoClassOf(AList.InfoTypeID);
    TqxGridTableView& view = *AList.View;
    TqxGridColumns& columns = view.Columns();
    if (columns.Count() == 0) {
        if (const TInfoViewFormClass* page = TInfoViewBaseForm::GetInfoViewForm(cls)) {
            TInfoViewBaseForm::CopyTableViewFieldsTo(*page, view);
        } else {
            // A type without a list page shows its names.
            TqxGridColumn name;
            name.FieldName = cls->GetNameFieldName();
            name.Name = view.Name() + name.FieldName;
            name.Caption = cls->InfoTypeName();
            name.Width = 300;
            columns.Add(name);
        }
    }
    {
        const TqxGridUpdate update(columns);
        for (int i = 0; i < columns.Count(); ++i)
            columns.Item(i).Editing = false;
        // The column is looked up under the view's name plus a suffix, as in grdListNoteViewIcon.
        // A view without such a column is left as it is.
        if (TqxGridColumn* icon = columns.FindByName(view.Name() + QStringLiteral("Icon"))) {
            // The record type's image instead of the key the column is bound to.
            icon->DisplayText = [](const QVariant&) { return QString(); };
            // The image is fetched once and kept in the closure, so painting a cell needs no
            // lookup in the image list.
            icon->DisplayImage = [image = TypeIcon(cls)](const QVariant&) { return image; };
        }
    }
    TqxCxGridTableViewExtender(&view, nullptr).GetSortInfo(AList.SortInfo);
    AList.Controller = TInfoViewController::CreateInfoViewController(cls, nullptr);
    if (const TInfoViewEventHandler::TClass handler = TInfoViewEventHandler::GetInfoViewEventHandler(cls))
        AList.EventHandler = handler(&view);
    // Connected after the columns are set up, so that the setup itself doesn't reach
    // TypeSortingChanged. The captured pointer stays good because each TTypeList lives on the heap
    // behind its unique_ptr, and Designed keeps the connection from being made twice.
    connect(&columns, &TqxGridColumns::SortingChanged, this,
            [this, list = &AList] { Application::Guarded([this, list] { TypeSortingChanged(*list); }); });
    AList.Designed = true;
}

// Needs SortInfo and Controller from DesignTypeView. The predicate accepts records linked to the
// contact and captures the contact's id by value, so a later change of FContactID can't alter the
// rule for rows already read. The model is built on the inner data set, and the controller is
// given the finished TInfoViewDataSet last.
void TContactActionsFrame::LoadTypeList(TTypeList& AList)
{
    const TInfoClass cls = InfoClassOf(AList.InfoTypeID);
    const int contactID = FContactID;
    AList.DataSet = TInfoViewDataSet::Create(
        TInfoObjectGateway::FindByContactID(cls->GetTableName(), AList.InfoTypeID, contactID, dstOffline), cls,
        AList.SortInfo.AsSQL(TableColumns(cls)),
        [contactID](TDomainObject& AObject) {
            auto* info = dynamic_cast<TInfoObject*>(&AObject);
            return info && info->Contacts().ContainsID(contactID);
        },
        false);
    if (auto* tasks = dynamic_cast<TTaskViewDataSet*>(AList.DataSet.get()))
        tasks->SetTreeList(tlList);
    AList.Model = std::make_unique<TqxDataSetModel>(&AList.DataSet->DataSet());
    AList.Controller->SetInfoViewDataSet(AList.DataSet.get());
}

// Marks the columns the tree leaves out, copies the rest from the table view, and then creates the
// handler with the controller made in DesignTypeView. The marks have to be set before the copy to
// have an effect on it.
void TContactActionsFrame::DesignTaskTree(TTypeList& AList)
{
    TqxGridTableView& view = *AList.View;
    // The tree shows completion as its check box and has no image column.
    TqxCxGridTableViewWrapper& wrapper = TqxCxGridManager::GetTableViewWrapper(view);
    if (TqxGridColumn* icon = view.Columns().FindByName(view.Name() + QStringLiteral("Icon")))
        wrapper.SetAvailableInTreeList(*icon, false);
    if (TqxGridColumn* completed = view.Columns().FindByFieldName(QStringLiteral("C_CompletedFlag")))
        wrapper.SetAvailableInTreeList(*completed, false);
    TqxCxGridUtils::CopyFieldsFromTableViewToTreeList(view, *tlList);
    const QString order = InfoClassOf(AList.InfoTypeID)->GetOrderFieldName();
    if (TqxCxGridUtils::GetColumnByFieldName(*tlList, order))
        tlList->SetOrderFieldName(order);
    FTaskTreeListEventHandler = std::make_unique<TTaskTreeListEventHandler>(tlList, AList.Controller.get());
    FTaskTreeDesigned = true;
}

void TContactActionsFrame::BindTypeView(TTypeList& AList, TqxCustomGridView& AView)
{
    if (!AList.Model) {
        AList.Controller->DetachControl();
        return;
    }
    TqxDataSetModel* model = AList.Model.get();
    if (&AView == tlList) {
        tlList->SetDataSetModel(model);
        AList.Controller->SetTreeList(tlList);
    } else {
        AList.View->SetSourceModel(model);
        AList.Controller->SetGridView(AList.View);
    }
    TqxCxGridUtils::AutoSetGridModeProperty(AView, model->rowCount());
    if (QItemSelectionModel* selection = AView.ItemView()->selectionModel()) {
        // Binding the same view again may meet a selection model that is already connected;
        // dropping the old connection keeps one focus change from running the handler twice.
        disconnect(selection, nullptr, this, nullptr);
        // The model is looked up at each change: a new contact or the end of the frame frees it first.
        connect(selection, &QItemSelectionModel::currentRowChanged, this, [this, view = &AView, list = &AList] {
            const int row = view->FocusedSourceRow();
            // Moves the data set's current record along with the focused row. A negative row means
            // there is no focused record and is ignored, and a row that is current already isn't
            // set again.
            if (TqxDataSetModel* current = list->Model.get(); current && row >= 0 && row != current->CurrentRow())
                Application::Guarded([current, row] { current->SetCurrentRow(row); });
            UpdateActions();
        });
    }
    // The tree starts fully open with its first top node focused and selected. Tree order and data
    // order can differ, so the node's source row is looked up: the first node may stand for row 3
    // of the data set. A table takes up the data set's current row instead.
    if (&AView == tlList) {
        tlList->expandAll();
        const QModelIndex first = tlList->TreeModel().index(0, 0);
        if (first.isValid()) {
            const int row = tlList->TreeModel().SourceRowOfNode(first);
            tlList->SetFocusedSourceRow(row);
            tlList->SelectSourceRow(row, true);
        }
    } else if (model->CurrentRow() >= 0) {
        AView.SetFocusedSourceRow(model->CurrentRow());
    }
}

// The order is taken from the columns even when no rows are loaded, so that a later LoadTypeList
// starts with it. With rows present, the data set gets the new order at once.
void TContactActionsFrame::TypeSortingChanged(TTypeList& AList)
{
    TqxCxGridTableViewExtender(AList.View, AList.DataSet.get()).GetSortInfo(AList.SortInfo);
    if (!AList.DataSet)
        return;
    const TInfoClass cls = InfoClassOf(AList.InfoTypeID);
    const TqxGridUpdate update(AList.View->Columns());
    AList.DataSet->SetSort(AList.SortInfo.AsSQL(TableColumns(cls)));
}

void TContactActionsFrame::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (AModifiedOptionsKinds.Contains(okFont))
        ApplyRecordListFont();
}

void TContactActionsFrame::ApplyRecordListFont()
{
    TOptions* options = TOptions::Sole(false);
    if (!options)
        return;
    TFont font;
    options->GetRecordListFont(font);
    grdList->setFont(font.Font);
    for (const std::unique_ptr<TTypeList>& list : FTypeLists)
        list->View->setFont(font.Font);
    tlList->setFont(font.Font);
}

// The links name records by type and key, so titles take a second step: keys are grouped by type,
// and each group is looked up in its own table. The QMap hands out the types in ascending id,
// though the final Sort decides the order on screen. A record in the recycle bin matches no row
// and so stays out.
void TContactActionsFrame::LoadItems()
{
    FLoaded = true;
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    IDataSetSourcePtr links = TKdDataGateway::FindByWhere(
        QStringLiteral("V_InfoContact"), Format(QStringLiteral("C_ContactID = %s"), {conn.IDToSQL(FContactID)}),
        dstOffline, QStringLiteral("C_InfoTypeID, C_InfoID"), QStringLiteral("C_InfoTypeID"));
    QMap<int, QList<int>> keysByType;
    for (links->First(); !links->Eof(); links->Next()) {
        const int typeID = links->FieldByName(QStringLiteral("C_InfoTypeID")).AsInteger();
        keysByType[typeID].append(links->FieldByName(QStringLiteral("C_InfoID")).AsInteger());
    }
    for (auto it = keysByType.cbegin(); it != keysByType.cend(); ++it) {
        const TInfoClass cls = it.key() >= 1 && it.key() <= InfoTypeCount ? InfoClassOf(it.key()) : nullptr;
        if (!cls) {
            qCWarning(lcEditors) << "contact links of an unknown record type" << it.key() << "left out";
            continue;
        }
        // One IN list per chunk of keys, as Firebird takes at most MaxInListCount values in one.
        const QString keyField = cls->GetKeyFieldName();
        const QString nameField = cls->GetNameFieldName();
        // The closing %s is added after Format so that it isn't filled in here. It is the place
        // for the keys, and the two brackets behind it close the IN list and the condition around
        // it.
        const QString pattern =
            Format(QStringLiteral("SELECT %0:s, %1:s FROM %2:s WHERE (C_DeletedFlag = %3:s) AND (%0:s IN ("),
                   {keyField, nameField, cls->GetTableName(), conn.BoolToSQL(false)}) +
            QStringLiteral("%s))");
        IDataSetSourcePtr rows = conn.ExecuteQueryForKeys(
            pattern, it.value(), dstOffline,
            conn.EmptySelectSQL(cls->GetTableName(), keyField + QStringLiteral(", ") + nameField));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const QString name = rows->FieldByName(nameField).AsString();
            AddItem(it.key(), rows->FieldByName(keyField).AsInteger(),
                    name.isEmpty() ? TqxRSStore::Sole().Get(QStringLiteral("NoName")) : name);
        }
    }
    Sort();
}

// Adds at the end without regard to order, so each caller runs Sort afterwards. The tree owns the
// item from its construction.
QTreeWidgetItem* TContactActionsFrame::AddItem(int AInfoTypeID, int AKey, const QString& ACaption)
{
    const TInfoClass cls = InfoClassOf(AInfoTypeID);
    auto* item = new QTreeWidgetItem(lvList, {ACaption, cls ? cls->InfoTypeName() : QString()});
    item->setIcon(0, TypeIcon(cls));
    item->setData(0, TypeIDRole, AInfoTypeID);
    item->setData(0, KeyRole, AKey);
    return item;
}

QTreeWidgetItem* TContactActionsFrame::FindItem(int AInfoTypeID, int AKey) const
{
    for (int i = 0; i < lvList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvList->topLevelItem(i);
        if (item->data(0, TypeIDRole).toInt() == AInfoTypeID && item->data(0, KeyRole).toInt() == AKey)
            return item;
    }
    return nullptr;
}

void TContactActionsFrame::SortBy(int AColumn)
{
    if (AColumn == FSortColumnIndex) {
        FSortDirection = FSortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        FSortColumnIndex = AColumn;
        FSortDirection = Qt::AscendingOrder;
    }
    Sort();
}

// Each item leaves the tree before the sorting and returns as the same object, so its icon, type
// and key stay with it.
void TContactActionsFrame::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QTreeWidgetItem*> items;
    while (lvList->topLevelItemCount() > 0)
        items.append(lvList->takeTopLevelItem(0));
    // By the sorting column, then the other one.
    const int first = FSortColumnIndex;
    const int second = 1 - FSortColumnIndex;
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* AA, QTreeWidgetItem* AB) {
        int order = collator.compare(AA->text(first), AB->text(first));
        if (order == 0)
            order = collator.compare(AA->text(second), AB->text(second));
        // Both directions compare strictly, so of two equal rows neither comes before the other,
        // as std::stable_sort demands, and they keep their order.
        return FSortDirection == Qt::AscendingOrder ? order < 0 : order > 0;
    });
    lvList->addTopLevelItems(items);
    lvList->header()->setSortIndicator(FSortColumnIndex, FSortDirection);
}

// The broadcast -------------------------------------------------------------------------------------------------

bool TContactActionsFrame::LinkedToContact(TDomainObject* AObject) const
{
    auto* info = dynamic_cast<TInfoObject*>(AObject);
    return info && !info->DeletedFlag() && info->Contacts().ContainsID(FContactID);
}

// Serves the combined tree alone, as do the handlers after it. Until that tree is loaded the
// record is left for LoadItems to read. A record can already have a row if the load came after it
// was stored, so FindItem is asked before one is added.
void TContactActionsFrame::DomainInserted(TDomainObject* AObject)
{
    if (!FLoaded || !LinkedToContact(AObject))
        return;
    const int typeID = AsInfoClass(AObject->DomainClassType())->InfoTypeID();
    if (!FindItem(typeID, AObject->Key()))
        AddItem(typeID, AObject->Key(), AObject->DisplayName());
    Sort();
}

// The link is judged afresh at each update, because editing can add or remove the contact as well
// as change the title. A linked record without a row is therefore added, not taken for an error,
// and the sort follows since the title may belong elsewhere now.
void TContactActionsFrame::DomainUpdated(TDomainObject* AObject)
{
    const TInfoClass cls = AsInfoClass(AObject->DomainClassType());
    if (!FLoaded || !cls)
        return;
    QTreeWidgetItem* item = FindItem(cls->InfoTypeID(), AObject->Key());
    if (!LinkedToContact(AObject)) {
        // Deleting the item also takes it out of the tree; when the record had no row, item is
        // null and delete does nothing.
        delete item;
        UpdateActions();
        return;
    }
    if (item)
        item->setText(0, AObject->DisplayName());
    else
        AddItem(cls->InfoTypeID(), AObject->Key(), AObject->DisplayName());
    Sort();
}

void TContactActionsFrame::DomainDeleted(TDomainObject* AObject)
{
    if (const TInfoClass cls = AsInfoClass(AObject->DomainClassType()); cls && FLoaded) {
        delete FindItem(cls->InfoTypeID(), AObject->Key());
        UpdateActions();
    }
}

void TContactActionsFrame::DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag)
{
    // Records restored from the recycle bin come back with the next load.
    if (ANewDeletedFlag)
        RemoveItems(ADomainClass, AKeys);
}

void TContactActionsFrame::RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    RemoveItems(ADomainClass, AKeys);
}

void TContactActionsFrame::RemoveItems(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    const TInfoClass cls = AsInfoClass(ADomainClass);
    if (!FLoaded || !cls)
        return;
    // A key without a row gives null from FindItem and changes nothing, so the keys may include
    // records this contact was never linked to.
    for (int key : AKeys)
        delete FindItem(cls->InfoTypeID(), key);
    UpdateActions();
}

// Commands ------------------------------------------------------------------------------------------------------

QTreeWidgetItem* TContactActionsFrame::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = lvList->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// For a type list the focused record counts, for the combined tree the selected row. DataSet is
// tested before Controller because a list not yet designed has neither, while a list with a data
// set has been through DesignTypeView. actDelete must pass two tests: enabled by a record, visible
// by contact and edit right.
void TContactActionsFrame::UpdateActions()
{
    const int index = cboInfoType->currentIndex();
    const TTypeList* list = index >= 1 ? &TypeList(index) : nullptr;
    const bool selected = list ? list->DataSet && list->Controller->HasFocusedRecord() : SelectedItem() != nullptr;
    actEdit->setEnabled(selected);
    actDelete->setEnabled(selected);
    const bool canAdd = FContactID != TqxUtils::InvalidID && TUserRights::CanEditData();
    for (QAction* action : {actNewEvent, actNewTask, actNewDiary, actNewNote, actDelete})
        action->setVisible(canAdd);
}

// A stack further up counts as much as the nearest one: with tabs inside tabs, the answer is true
// when either level shows another page.
bool TContactActionsFrame::OnHiddenPage() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* pages = qobject_cast<QStackedWidget*>(w->parentWidget()); pages && pages->currentWidget() != w)
            return true;
    return false;
}

void TContactActionsFrame::EditSelected()
{
    if (OnHiddenPage())
        return;
    if (const int index = cboInfoType->currentIndex(); index >= 1) {
        TTypeList& list = TypeList(index);
        if (list.DataSet && list.Controller->CanEditInfo())
            list.Controller->EditInfo(TqxUtils::InvalidID);
        // Returns even when the controller refuses, as the combined tree may still hold a
        // selection that isn't on screen now.
        return;
    }
    QTreeWidgetItem* item = SelectedItem();
    if (!item)
        return;
    TEditInfoBaseForm::ExecuteForEdit(window(), InfoClassOf(item->data(0, TypeIDRole).toInt()), TqxUtils::InvalidID,
                                      item->data(0, KeyRole).toInt());
}

// For the combined tree the record is created from its key so that the prompt can name it. Its row
// is left to the notifications, so nothing has to be put back if the user declines.
void TContactActionsFrame::DeleteSelected()
{
    if (OnHiddenPage())
        return;
    if (const int index = cboInfoType->currentIndex(); index >= 1) {
        TTypeList& list = TypeList(index);
        if (list.DataSet && list.Controller->CanDeleteInfo())
            list.Controller->DeleteInfo();
        return;
    }
    QTreeWidgetItem* item = SelectedItem();
    if (!item)
        return;
    const TInfoClass cls = InfoClassOf(item->data(0, TypeIDRole).toInt());
    TDomainObjectPtr record = cls->Create(item->data(0, KeyRole).toInt(), false);
    if (TKdOpPrompts::ConfirmDeleteRecord(record->DisplayName()))
        record->Delete();
}

void TContactActionsFrame::NewLinked(int AInfoTypeID)
{
    if (FContactID == TqxUtils::InvalidID)
        return;
    const TInfoClass cls = InfoClassOf(AInfoTypeID);
    // A local copy, because the callback captures the id and name by value: the new record is
    // linked to the contact that was shown when the command started, even if the frame has moved
    // to another by the time it runs.
    const int contactID = FContactID;
    const QString contactName = InfoClassOf(1)->Create(contactID, false)->DisplayName();
    TEditInfoBaseForm::ExecuteForNew(
        window(), cls,
        [contactID, contactName](TEditInfoBaseForm&, TInfoObject& ANew) {
            ANew.Contacts().Add(contactID, contactName);
        },
        TInfoTypeMgr::Sole()->GetDefaultFolderID(AInfoTypeID));
}
