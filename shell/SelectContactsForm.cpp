/*
 * Collects contacts in a dialog and writes them as the links of one record or several. The left
 * grid reads a data set that ShowFolder replaces on each change of folder; the right grid shows
 * FSelected, an in-memory model that outlasts those changes and alone holds the result. The filter
 * is kept as text apart from the data set, so it carries over to the next folder. Both Execute
 * overloads seed the form with contact ids and call WriteSelection after OK; the form itself
 * changes no record before that.
 */
#include "SelectContactsForm.h"

#include "FolderUtils.h"
#include "InfoViewDataSet.h"
#include "KdDataGatewayBase.h"
#include "KdFind.h"
#include "TreeViewUtils.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "qxDataSetModel.h"
#include "qxFind.h"
#include "qxGridViews.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString FullNameField = QStringLiteral("C_FullName");
const QString CompanyField = QStringLiteral("C_Company");
const QString JobTitleField = QStringLiteral("C_JobTitle");
const QString KeyField = QStringLiteral("C_ID");

// Makes both grids, so that they have the same columns and the same starting sort.
TqxGridTableView* NewContactGrid(const QString& AName, QWidget* AParent)
{
    auto* grid = new TqxGridTableView(AName, AParent);
    grid->SetMultiSelect(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TqxGridColumns& columns = grid->Columns();
    TqxGridUpdate update(columns);
    // Field is a reference to one of the constants above, which outlive this local table.
    const struct {
        const QString& Field;
        const char* Caption;
        int Width;
    } designs[] = {
        {FullNameField, "Full Name", 140}, {CompanyField, "Company", 120}, {JobTitleField, "Job Title", 100}};
    for (const auto& d : designs) {
        TqxGridColumn column;
        // The grid's name in front keeps the column names of the two grids apart:
        // grdContactsC_FullName and grdSelectedContactsC_FullName.
        column.Name = AName + d.Field;
        column.FieldName = d.Field;
        column.Caption = QLatin1String(d.Caption);
        column.Width = d.Width;
        columns.Add(column);
    }
    // Has to come after the loop: the search result is dereferenced without a test, so the column
    // must exist.
    columns.SetSortOrder(*columns.FindByFieldName(FullNameField), gsoAscending);
    return grid;
}

// The grid's header sort as the data set's order text ("C_FullName DESC, C_Company").
QString SortOf(TqxGridTableView& AGrid)
{
    QStringList parts;
    // The sort columns keep their rank, so the first one leads in the order text. With no sorted
    // column the result is an empty string.
    for (const TqxGridColumn* column : AGrid.Columns().SortedItems())
        parts << column->FieldName + (column->SortOrder == gsoDescending ? QStringLiteral(" DESC") : QString());
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// The contact class comes from a hook and may be null. The folder tree, the search lists and the
// preselection are then left empty, and ShowFolder returns at once.
TSelectContactsForm::TSelectContactsForm(QWidget* AOwner, const QList<int>& APreselectedIDs)
    : TqxBaseForm(AOwner),
      FContactClass(TInfoObject::Hooks().ContactClass ? AsInfoClass(TInfoObject::Hooks().ContactClass) : nullptr),
      FSelected(new QStandardItemModel(0, 4, this)),
      tvFolders(new QTreeWidget(this)),
      cbFieldGroupKind(new QComboBox(this)),
      cbTextConditionKind(new QComboBox(this)),
      edtTextConditionText(new QLineEdit(this)),
      btnFilter(new QPushButton(QStringLiteral("&Filter"), this)),
      btnCancelFilter(new QPushButton(QStringLiteral("&Cancel Filter"), this)),
      grdContacts(NewContactGrid(QStringLiteral("grdContacts"), this)),
      grdSelectedContacts(NewContactGrid(QStringLiteral("grdSelectedContacts"), this)),
      btnSelect(new QPushButton(QStringLiteral("&Select"), this)),
      btnUnselect(new QPushButton(QStringLiteral("&Unselect"), this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("SelectContactsForm"));
    setWindowTitle(QStringLiteral("Related Contacts"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    tvFolders->setHeaderHidden(true);
    cbFieldGroupKind->setObjectName(QStringLiteral("cbFieldGroupKind"));
    cbTextConditionKind->setObjectName(QStringLiteral("cbTextConditionKind"));
    edtTextConditionText->setObjectName(QStringLiteral("edtTextConditionText"));
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnCancelFilter->setObjectName(QStringLiteral("btnCancelFilter"));
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnUnselect->setObjectName(QStringLiteral("btnUnselect"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The labels are field names, not captions. The column order set here, key, full name,
    // company, job title, is relied on as 0 to 3 by AddSelected, SelectedContactIDs and both sorts
    // of this model.
    FSelected->setHorizontalHeaderLabels({KeyField, FullNameField, CompanyField, JobTitleField});
    grdSelectedContacts->SetSourceModel(FSelected);
    // Connected once, after the model is set, as this grid keeps FSelected for good. The other
    // grid changes its model, so ShowFolder makes that connection.
    connect(grdSelectedContacts->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });

    auto* search = new QHBoxLayout;
    search->addWidget(cbFieldGroupKind);
    search->addWidget(cbTextConditionKind);
    search->addWidget(edtTextConditionText, 1);
    search->addWidget(btnFilter);
    search->addWidget(btnCancelFilter);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(btnSelect);
    moves->addWidget(btnUnselect);
    moves->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&Groups:"), this), 0, 0);
    layout->addWidget(tvFolders, 1, 0, 2, 1);
    layout->addLayout(search, 0, 1, 1, 3);
    layout->addWidget(grdContacts, 1, 1, 2, 1);
    layout->addLayout(moves, 1, 2, 2, 1);
    layout->addWidget(grdSelectedContacts, 1, 3, 2, 1);
    layout->addLayout(buttons, 3, 0, 1, 4);
    resize(900, 480);

    if (FContactClass) {
        // The first group is "[Any]": every text column, which the contact groups cover better.
        FFieldGroups = TFindFieldGroupInfo::GetFindFieldGroups(FContactClass, fdkText);
        if (!FFieldGroups.isEmpty())
            FFieldGroups.removeFirst();
        // Filled after the removal above, so that a combo row equals its index in FFieldGroups;
        // ApplyFilter uses the current row as that index.
        for (const TFindFieldInfo& group : FFieldGroups)
            cbFieldGroupKind->addItem(group.DisplayName);
        TStringList kinds;
        TFindUtils::FillTextConditionKindList(kinds);
        // One kind is left out, so rows and kinds don't line up. The kind is therefore stored as
        // item data and read from there in ApplyFilter.
        for (int i = 0; i < kinds.Count(); ++i)
            if (TStringsUtils::GetObject(kinds, i) != int(txtckAny))
                cbTextConditionKind->addItem(kinds.Get(i), TStringsUtils::GetObject(kinds, i));
        // Ids alone are passed in, so the texts for the right grid are read from the table. An id
        // without a row there doesn't enter the selection.
        const IDataSetSourcePtr rows =
            TKdDataGateway::FindByKeys(FContactClass->GetTableName(), KeyField, APreselectedIDs, dstReader);
        for (; !rows->Eof(); rows->Next())
            AddSelected(rows->FieldByName(KeyField).AsInteger(), rows->FieldByName(FullNameField).AsString(),
                        rows->FieldByName(CompanyField).AsString(), rows->FieldByName(JobTitleField).AsString());
        // Column 1 is the full name, which matches the ascending sort the grid's header starts
        // with.
        FSelected->sort(1);
        FillFolders();
    }

    // Wraps a step without parameters into a slot that runs under Application::Guarded. It also
    // fits signals with arguments, such as doubleClicked, because Qt drops the ones a slot doesn't
    // take.
    const auto guarded = [this](void (TSelectContactsForm::*AStep)()) {
        return [this, AStep] { Application::Guarded([this, AStep] { (this->*AStep)(); }); };
    };
    connect(tvFolders, &QTreeWidget::itemSelectionChanged, this, guarded(&TSelectContactsForm::ShowFolder));
    connect(btnFilter, &QPushButton::clicked, this, guarded(&TSelectContactsForm::ApplyFilter));
    connect(edtTextConditionText, &QLineEdit::returnPressed, this, guarded(&TSelectContactsForm::ApplyFilter));
    connect(btnCancelFilter, &QPushButton::clicked, this, guarded(&TSelectContactsForm::CancelFilter));
    connect(btnSelect, &QPushButton::clicked, this, guarded(&TSelectContactsForm::SelectContacts));
    connect(grdContacts, &QAbstractItemView::doubleClicked, this, guarded(&TSelectContactsForm::SelectContacts));
    connect(btnUnselect, &QPushButton::clicked, this, guarded(&TSelectContactsForm::UnselectContacts));
    connect(edtTextConditionText, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // The left grid is sorted by its data set, so a click on the header hands over a new order
    // text. The data set may not exist yet.
    connect(&grdContacts->Columns(), &TqxGridColumns::SortingChanged, this, [this] {
        Application::Guarded([this] {
            if (FContacts)
                FContacts->SetSort(SortOf(*grdContacts));
        });
    });
    connect(&grdSelectedContacts->Columns(), &TqxGridColumns::SortingChanged, this, [this] {
        Application::Guarded([this] {
            // QStandardItemModel sorts by one column, so just the leading sort column counts.
            // Company descending gives index 2 and sort(2, descending).
            const std::vector<TqxGridColumn*> sorted = grdSelectedContacts->Columns().SortedItems();
            if (sorted.empty())
                return;
            const int column =
                QStringList{KeyField, FullNameField, CompanyField, JobTitleField}.indexOf(sorted.front()->FieldName);
            FSelected->sort(column,
                            sorted.front()->SortOrder == gsoDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
        });
    });
    // OK just closes the form. Writing the links is left to Execute, which still owns the form at
    // that point.
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    if (tvFolders->topLevelItemCount() > 0)
        tvFolders->setCurrentItem(tvFolders->topLevelItem(0));
    // Needed for an empty tree, where no selection signal comes. ShowFolder takes the missing node
    // as a request for all contacts.
    ShowFolder();
}

TSelectContactsForm::~TSelectContactsForm()
{
    // The models go before the data set they read.
    if (FContactsModel)
        grdContacts->SetSourceModel(nullptr);
    // The model was made without a parent, so it has to be deleted by hand. The data set in
    // FContacts is a member and goes after this body has run.
    delete FContactsModel;
}

void TSelectContactsForm::FillFolders()
{
    const QSignalBlocker quiet(tvFolders);
    TFolderUtils::FillFolderList(FContactClass->InfoTypeID(), tvFolders, true, false, true);
    // The iterator walks the nodes of all levels, so nested folders count too.
    int nodes = 0;
    for (QTreeWidgetItemIterator it(tvFolders); *it; ++it)
        ++nodes;
    // The all-contacts node and the default folder alone: the one node says it all.
    if (nodes == 2)
        for (int i = tvFolders->topLevelItemCount() - 1; i >= 0; --i)
            if (!TFolderUtils::IsAllInfosNode(tvFolders->topLevelItem(i)))
                delete tvFolders->takeTopLevelItem(i);
    // The count is from before the removal: 2 gives a plain list without expanders, 3 or more a
    // tree with them.
    tvFolders->setRootIsDecorated(nodes > 2);
    tvFolders->expandAll();
}

// Replaces the data set and model of the left grid. The new data set is built and filtered first,
// so if that throws, the old one is still in place. Then the grid lets go of the old model, the
// model is deleted, and the old data set goes last, when FContacts is assigned.
void TSelectContactsForm::ShowFolder()
{
    if (!FContactClass)
        return;
    QTreeWidgetItem* node = tvFolders->currentItem();
    // No current node counts as all contacts. The folder id is then InvalidID and the flag tells
    // the data set to take every folder.
    const bool all = !node || TFolderUtils::IsAllInfosNode(node);
    const int folderID = all ? TqxUtils::InvalidID : TTreeViewUtils::GetID(node);
    // Passing the header's present sort keeps the order the user chose when the folder changes.
    std::unique_ptr<TInfoViewDataSet> contacts =
        TInfoViewDataSet::Create(FContactClass, folderID, all, false, SortOf(*grdContacts), false, {});
    // Applies the filter again that was set while another folder was shown.
    if (!FFilter.isEmpty())
        contacts->SetFilter(FFilter);
    grdContacts->SetSourceModel(nullptr);
    delete FContactsModel;
    // The model keeps using this data set after the next line: moving the unique_ptr hands over
    // ownership, while the object stays at its address.
    FContactsModel = new TqxDataSetModel(&contacts->DataSet(), {}, nullptr);
    FContacts = std::move(contacts);
    grdContacts->SetSourceModel(FContactsModel);
    // Done on each pass, after the source is set, so that the buttons follow the selection model
    // the grid has now.
    connect(grdContacts->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

void TSelectContactsForm::ApplyFilter()
{
    const QString text = edtTextConditionText->text().trimmed();
    const int group = cbFieldGroupKind->currentIndex();
    // The Return key gets here even while the Filter button is disabled, so blank text is tested
    // again. The group is -1 when the combo box is empty, as it is without a contact class.
    if (text.isEmpty() || group < 0 || group >= FFieldGroups.size() || !FContacts)
        return;
    const TFindTextCondition condition(TKdDataGateway::GetConn(), FFieldGroups.at(group).FieldNames,
                                       TTextConditionKind(cbTextConditionKind->currentData().toInt()), text);
    // Kept in the member as well as set on the data set, because ShowFolder and the state of
    // Cancel Filter both depend on it.
    FFilter = condition.AsFilter();
    FContacts->SetFilter(FFilter);
    UpdateButtons();
}

void TSelectContactsForm::CancelFilter()
{
    // Clearing the text fires textChanged, and so UpdateButtons, while the old filter is still
    // stored. The call at the end is what disables Cancel Filter.
    edtTextConditionText->clear();
    FFilter.clear();
    if (FContacts)
        FContacts->SetFilter(QString());
    UpdateButtons();
}

void TSelectContactsForm::AddSelected(int AID, const QString& AFullName, const QString& ACompany,
                                      const QString& AJobTitle)
{
    // A contact that is already in the list is left alone, so selecting it again, or
    // double-clicking it twice, adds nothing.
    for (int r = 0; r < FSelected->rowCount(); ++r)
        if (FSelected->item(r, 0)->data(Qt::EditRole).toInt() == AID)
            return;
    auto* key = new QStandardItem;
    // Stored as an int, which the duplicate test above and SelectedContactIDs read back.
    key->setData(AID, Qt::EditRole);
    FSelected->appendRow(
        {key, new QStandardItem(AFullName), new QStandardItem(ACompany), new QStandardItem(AJobTitle)});
}

void TSelectContactsForm::SelectContacts()
{
    TqxGridColumnsModel& model = grdContacts->ColumnsModel();
    // The values come by field name from the grid's source rows, which also hold C_ID, though the
    // grid has no column for it. The contacts stay in the left grid, and new ones go to the end of
    // the right one.
    for (int row : grdContacts->SelectedSourceRows())
        AddSelected(model.FieldValue(row, KeyField).toInt(), model.FieldValue(row, FullNameField).toString(),
                    model.FieldValue(row, CompanyField).toString(), model.FieldValue(row, JobTitleField).toString());
    UpdateButtons();
}

void TSelectContactsForm::UnselectContacts()
{
    std::vector<int> rows = grdSelectedContacts->SelectedSourceRows();
    // Sorting over reverse iterators gives descending order. Taking rows 1 and 3 upwards would go
    // wrong: once row 1 is gone, the old row 3 is row 2, and removeRow(3) would hit its neighbour.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        FSelected->removeRow(row);
    UpdateButtons();
}

// Derives the state of the four buttons afresh from the text, the filter and both selections.
// Steps that change one of these without a connected signal have to call it themselves.
void TSelectContactsForm::UpdateButtons()
{
    btnFilter->setEnabled(!edtTextConditionText->text().trimmed().isEmpty());
    // Follows the filter in force, not the text in the box, so typing alone doesn't enable it.
    btnCancelFilter->setEnabled(!FFilter.isEmpty());
    btnSelect->setEnabled(!grdContacts->SelectedSourceRows().empty());
    btnUnselect->setEnabled(!grdSelectedContacts->SelectedSourceRows().empty());
}

// The ids come in the present row order, so the sort of the right grid decides the order in which
// WriteSelection adds the links.
QList<int> TSelectContactsForm::SelectedContactIDs() const
{
    QList<int> ids;
    for (int r = 0; r < FSelected->rowCount(); ++r)
        ids << FSelected->item(r, 0)->data(Qt::EditRole).toInt();
    return ids;
}

// Replaces the record's links as a whole: those not in the selection are gone afterwards. Saving
// is up to the caller.
void TSelectContactsForm::WriteSelection(TInfoObject& AInfoObject) const
{
    // A contact must not be linked to itself. With 3, 5 and 8 selected, contact 5 gets 3 and 8. A
    // record of another type with key 5 gets all three, as its key and the contact's are
    // unrelated.
    const bool isContact = AInfoObject.DomainClassType() == FContactClass;
    TInfoContacts& links = AInfoObject.Contacts();
    links.Clear();
    for (int id : SelectedContactIDs())
        if (!isContact || id != AInfoObject.Key())
            links.Add(id, FContactClass->GetDomainObjectDisplayName(id));
}

// Works on an object the caller holds and doesn't save it, unlike the overload for several
// records. False means that the right to edit is missing or the form was cancelled, and the links
// are then unchanged.
bool TSelectContactsForm::Execute(TInfoObject& AInfoObject, QWidget* AOwner)
{
    if (!TUserRights::CanEditInfoObject(&AInfoObject, false))
        return false;
    auto form = std::make_unique<TSelectContactsForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm),
                                                      AInfoObject.Contacts().IDs());
    if (form->ShowModal() != mrOk)
        return false;
    form->WriteSelection(AInfoObject);
    return true;
}

// Gives several records the same contacts. The form opens with the links of the first record
// alone, and on OK its selection replaces the links of each record handled: if record 1 has
// contact 3 and record 2 has contact 4, OK without a change leaves both with 3.
bool TSelectContactsForm::Execute(TInfoClass AInfoClass, const QList<int>& ARecordIDs, QWidget* AOwner)
{
    if (ARecordIDs.isEmpty())
        return false;
    QList<int> preselected;
    {
        // This object serves just to read the ids and is gone before the form opens; the loop
        // below loads the record afresh.
        const TDomainObjectPtr first = AInfoClass->Create(ARecordIDs.first(), false);
        preselected = static_cast<TInfoObject&>(*first).Contacts().IDs();
    }
    auto form = std::make_unique<TSelectContactsForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), preselected);
    if (form->ShowModal() != mrOk)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Takes the wait cursor back on an exception too; override cursors stack, so a missed restore
    // would leave it on for the whole application.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    for (int id : ARecordIDs) {
        const TDomainObjectPtr record = AInfoClass->Create(id, true);
        auto& info = static_cast<TInfoObject&>(*record);
        // The right to edit is tested for each record, since one without it shouldn't stop the
        // others.
        if (!info.IsEffective() || !TUserRights::CanEditInfoObject(&info, false))
            continue;
        form->WriteSelection(info);
        info.Save();
    }
    // Tells that the user pressed OK; it is true even if records were skipped.
    return true;
}
