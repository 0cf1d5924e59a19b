/*
 * Runs one search over the tables of the chosen record types and lists the hits in a grid whose
 * rows live in a QStandardItemModel. ExecuteFind empties the model, has SearchInfoType query each
 * type and then sorts; SetRow writes the cells, for new hits and later updates alike. Beside the
 * shown value a cell holds a sort key, and a row's type and id are read back from these keys, so
 * no second list of hits is kept. Notifications find their row by type and id, since row numbers
 * change with sorting and removal.
 */
#include "GlobalSearchResultForm.h"

#include "EditInfoBaseForm.h"
#include "FileOptions.h"
#include "GlobalSearchResultGridLayout.h"
#include "GridViewCustomizer.h"
#include "ImagesForm.h"
#include "InfoObjectBase.h"
#include "InfoType.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "KdFind.h"
#include "KdOtherUserDeletedRecordMgr.h"
#include "KdRSStore.h"
#include "Options.h"
#include "ViewsLog.h"
#include "qxCxGridUtils.h"
#include "qxDB.h"
#include "qxDBUtils.h"
#include "qxFind.h"
#include "qxDateUtils.h"
#include "qxDomainNotificationMgr.h"
#include "qxForms.h"
#include "qxFormat.h"
#include "qxGridViews.h"
#include "qxImageList.h"
#include "qxPanels.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The source model's columns, named as the grid's columns so that the stored layout and sort name them alike.
enum TColumn { colIcon, colType, colTitle, colCreationTime, colLastModificationTime, colID, ColumnCount };

// The key the rows are sorted by; the type id of a row sits in the icon column under it too.
constexpr int SortRole = Qt::UserRole;

// SearchInfoType swaps these two names for each type's own columns before the condition is built,
// ignoring letter case.
const QString AnyFieldName = QStringLiteral("Any");
const QString TitleFieldName = QStringLiteral("Title");

// A null time gives an empty cell instead of a formatted date.
QString DateText(TDateTime AValue)
{
    return TDBUtils::IsNullDateTime(AValue) ? QString() : TDateUtils::FormatShortDateTime(AValue);
}

}  // namespace

const TWorkPageClass& TGlobalSearchResultForm::PageClass()
{
    static const TWorkPageClass pageClass{QStringLiteral("TGlobalSearchResultForm"),
                                          [](QWidget* AOwner) { return new TGlobalSearchResultForm(AOwner); }};
    return pageClass;
}

// Builds what both kinds of page need. FAdvancedFindForm stays null here, which the destructor and
// SetActiveControl take as the mark of a bare page.
TGlobalSearchResultForm::TGlobalSearchResultForm(QWidget* AOwner, TBare)
    : TWorkPageBaseForm(AOwner),
      grdList(new TqxGrid(QStringLiteral("grdList"), this)),
      grdListMainView(grdList->AddTableView(QStringLiteral("grdListMainView"))),
      actEdit(new QAction(tr("&Edit"), this)),
      pmList(new QMenu(this)),
      FModel(new QStandardItemModel(0, ColumnCount, this))
{
    setObjectName(QStringLiteral("GlobalSearchResultForm"));
    actEdit->setObjectName(QStringLiteral("actEdit"));
    pmList->setObjectName(QStringLiteral("pmList"));
    BuildGrid();
    // The grid takes the place of the base page's filler below the caption bar; the panel goes between them.
    auto* own = static_cast<QVBoxLayout*>(layout());
    // Runs from the last item down, so taking one out does not shift the indexes still to be
    // visited. takeAt gives up the item, so it has to be deleted here.
    for (int i = own->count() - 1; i >= 0; --i)
        if (own->itemAt(i)->spacerItem())
            delete own->takeAt(i);
    own->addWidget(grdList, 1);
}

// Delegates first, so the grid and model exist before the panel, the stored layout and the signals
// are attached. The stored layout is applied only while a data file is open and has one; otherwise
// the designed columns, sorted by title, remain.
TGlobalSearchResultForm::TGlobalSearchResultForm(QWidget* AOwner) : TGlobalSearchResultForm(AOwner, TBare{})
{
    SetWorkPageCaption(TKdRSStore::Sole().Get(QStringLiteral("GlobalSearchCaption")));
    FAdvancedFindForm = new TAdvancedFindForm(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, FAdvancedFindForm);
    FAdvancedFindForm->Initialize(nullptr, this, QString(), this);
    ApplyRecordListFont();
    if (TKdDBFileBase::Sole(false) && TKdDBFileBase::Sole().Active())
        if (TGridViewSetting* setting = TFileOptions::Sole().GlobalSearchResultGridViewSettingObj())
            TcxGridViewCustomizer::ApplyToGrid(*grdList, *setting);
    SortRows();

    pmList->addAction(actEdit);
    grdListMainView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view reports the position in viewport coordinates, so the viewport maps it to the
    // screen. The action's state is worked out at each opening, as focus and rows change in
    // between.
    connect(grdListMainView, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        actEdit->setEnabled(CanEditInfo());
        pmList->popup(grdListMainView->viewport()->mapToGlobal(APos));
    });
    connect(actEdit, &QAction::triggered, this, [this] { Application::Guarded([this] { EditInfo(); }); });
    connect(grdListMainView, &QAbstractItemView::doubleClicked, this,
            [this] { Application::Guarded([this] { EditInfo(); }); });
    connect(&grdListMainView->Columns(), &TqxGridColumns::SortingChanged, this, [this] { SortRows(); });

    TOptionsNotificationMgr::Sole().AttachObserver(this);
    RegisterObservers(true);
}

// A bare page registered nothing and has no layout of the user to keep, so it leaves at once.
// Otherwise the observers are detached first. The grid is a child widget that the base destructor
// deletes later, so its layout can still be read here.
TGlobalSearchResultForm::~TGlobalSearchResultForm()
{
    if (!FAdvancedFindForm)
        return;
    RegisterObservers(false);
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->DetachObserver(this);
    // An exception leaving a destructor would end the program, so a failed save is only logged.
    try {
        if (TKdDBFileBase::Sole(false) && TKdDBFileBase::Sole().Active()) {
            TcxGridViewCustomizer::LoadFromGrid(*grdList, *TFileOptions::Sole().GlobalSearchResultGridViewSettingObj());
            TFileOptions::Sole().Save();
        }
    } catch (const std::exception& e) {
        qCWarning(lcViews) << "the layout of the global search was not saved:" << e.what();
    }
}

// The designed names become both the model's header labels and the FieldName of the grid columns,
// and SortRows matches the two. Labels go by position, so the designed table has to keep the order
// of TColumn: its third entry labels model column 2, which is colTitle.
void TGlobalSearchResultForm::BuildGrid()
{
    QStringList fields;
    for (const TDesignedGridColumn& designed : TGlobalSearchResultGridLayout::Columns())
        fields << QString::fromLatin1(designed.Name);
    FModel->setHorizontalHeaderLabels(fields);
    // Makes sort() compare the keys written by SetRow instead of the shown texts.
    FModel->setSortRole(SortRole);
    TqxGridColumns& columns = grdListMainView->Columns();
    TqxGridUpdate update(columns);
    for (const TDesignedGridColumn& designed : TGlobalSearchResultGridLayout::Columns()) {
        TqxGridColumn column = TqxCxGridUtils::DesignedColumn(designed, tr(designed.Caption));
        // The model's header names its columns by the component names.
        column.FieldName = column.Name;
        columns.Add(column);
    }
    if (TqxGridColumn* title = columns.FindByName(QStringLiteral("grdListMainViewTitle")))
        columns.SetSortOrder(*title, gsoAscending);
    grdListMainView->SetKeyFieldName(QStringLiteral("grdListMainViewID"));
    grdListMainView->SetSourceModel(FModel);
    grdListMainView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdListMainView->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdListMainView->setSelectionMode(QAbstractItemView::SingleSelection);
}

// Builds a bare page just for this call. It reads no stored layout, so the text describes the
// designed grid whatever the user has changed.
QString TGlobalSearchResultForm::GetDefaultGridViewSetting()
{
    TGlobalSearchResultForm page(nullptr, TBare{});
    return page.GetGridViewSetting();
}

QString TGlobalSearchResultForm::GetGridViewSetting() { return TcxGridViewCustomizer::GetGridViewSetting(*grdList); }

void TGlobalSearchResultForm::ApplyRecordListFont()
{
    if (TOptions* options = TOptions::Sole(false)) {
        TFont font;
        options->GetRecordListFont(font);
        grdList->setFont(font.Font);
        grdListMainView->setFont(font.Font);
    }
}

// FObserving turns a repeated call with the same value into a no-op, so nothing is registered
// twice. False takes back the same four registrations per class; this has to happen before the
// page is gone, as the manager was given its pointer.
void TGlobalSearchResultForm::RegisterObservers(bool ARegister)
{
    if (FObserving == ARegister)
        return;
    FObserving = ARegister;
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    for (TInfoClass infoClass : TInfoTypeMgr::GetInfoClassesInIDOrder()) {
        mgr.UpdateNotification(this, infoClass, ARegister);
        mgr.DeleteNotification(this, infoClass, ARegister);
        mgr.DeletedFlagChangedNotification(this, infoClass, ARegister);
        mgr.RecordDeletedNotification(this, infoClass, ARegister);
    }
}

// The array is emptied first, so a kind other than text or date and time yields no fields. The two
// time names are real columns, which the SELECT in SearchInfoType reads from each type's table.
void TGlobalSearchResultForm::GetFindFieldInfos(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields)
{
    AFields.clear();
    TKdRSStore& store = TKdRSStore::Sole();
    if (AKind == fdkText) {
        TFindUtils::AddFindFieldInfoToArray(AFields, store.Get(QStringLiteral("FieldGroupKind_Any")), AnyFieldName);
        TFindUtils::AddFindFieldInfoToArray(AFields, store.Get(QStringLiteral("Title")), TitleFieldName);
    } else if (AKind == fdkDateTime) {
        TFindUtils::AddFindFieldInfoToArray(AFields, store.Get(QStringLiteral("TitleOfCreationTimeField")),
                                            QStringLiteral("C_CreationTime"));
        TFindUtils::AddFindFieldInfoToArray(AFields, store.Get(QStringLiteral("TitleOfLastModificationTimeField")),
                                            QStringLiteral("C_LastModificationTime"));
    }
}

// AConditionSQL is only tested for being empty; the SQL that runs is built for each type through
// AConditionBuilder, since the columns differ between tables. Old hits are dropped even when the
// condition or the folder choice is missing, and the result is then 0. Otherwise it is the number
// of hits of all types together.
int TGlobalSearchResultForm::ExecuteFind(const QString& AConditionSQL, const TFindCondition& ACondition,
                                         const TFindConditionBuilder& AConditionBuilder)
{
    grdListMainView->setUpdatesEnabled(false);
    // Runs on each way out, also after an early return or a query that throws, so painting is
    // switched on again. Sorting comes before focusing, which makes source row 0 the first hit in
    // sort order.
    const auto resume = qScopeGuard([this] {
        SortRows();
        grdListMainView->setUpdatesEnabled(true);
        if (FModel->rowCount() > 0)
            grdListMainView->SetFocusedSourceRow(0);
    });
    // removeRows keeps the header items that SortRows reads; clear() would drop them as well.
    FModel->removeRows(0, FModel->rowCount());
    if (AConditionSQL.isEmpty() || !FFindInfoFoldersConditionInfo)
        return 0;
    const QList<int> wanted = FFindInfoFoldersConditionInfo->GetInfoTypeIDs();
    TInfoTypeMgr* types = TInfoTypeMgr::Sole(false);
    for (int i = 0; types && i < types->Count(); ++i) {
        TInfoType* type = types->GetInfoType(i);
        if (type && type->InfoClass() && wanted.contains(type->InfoClass()->InfoTypeID()))
            SearchInfoType(type->InfoClass(), ACondition, AConditionBuilder);
    }
    return FModel->rowCount();
}

// Only the first text field name decides. "Any" is replaced by the table's text columns, so a
// column list "A,B" becomes two names, and "Title" by the type's name column. Other names, or a
// condition without text fields, are not replaced. The work is done on a copy, so the next type
// starts from the unchanged condition.
void TGlobalSearchResultForm::SearchInfoType(TDomainClass AInfoClass, const TFindCondition& ACondition,
                                             const TFindConditionBuilder& AConditionBuilder)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const TInfoClass infoClass = AsInfoClass(AInfoClass);
    TFindCondition condition = ACondition;
    const QString first = condition.TextFieldNames.value(0);
    if (first.compare(AnyFieldName, Qt::CaseInsensitive) == 0)
        condition.TextFieldNames = conn.GetTableColumns(infoClass->GetTableName(), gtckAllTextColumns)
                                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
    else if (first.compare(TitleFieldName, Qt::CaseInsensitive) == 0)
        condition.TextFieldNames = QStringList{infoClass->GetNameFieldName()};
    condition.TextFieldNames = TKdFindUtils::GetFindableTextFieldNames(condition.TextFieldNames);
    const QString where = AConditionBuilder(condition);
    // A type with none of the columns asked for has nothing to match.
    if (where.isEmpty())
        return;
    // The order of the selected columns fixes the field numbers 0 to 3 read below. The parentheses
    // keep an OR inside the condition from getting past the test of the deleted flag.
    const QString sql =
        Format(QStringLiteral("SELECT C_ID, %s, C_CreationTime, C_LastModificationTime FROM %s WHERE (%s) AND "
                              "(C_DeletedFlag = %s)"),
               {infoClass->GetNameFieldName(), infoClass->GetTableName(), where, conn.BoolToSQL(false)});
    for (IDataSetSourcePtr rows = conn.ExecuteReader(sql); !rows->Eof(); rows->Next()) {
        // The row is appended: with 3 rows present its index is 3. Sorting waits until the types
        // are read, so the index holds while SetRow fills the cells.
        const int row = FModel->rowCount();
        FModel->insertRow(row);
        SetRow(row, rows->Fields()[0].AsInteger(), infoClass->InfoTypeID(), rows->Fields()[1].AsString(),
               rows->Fields()[2].AsDateTime(), rows->Fields()[3].AsDateTime());
    }
}

// Overwrites the cells of a row that must already exist. Dates are keyed by value, because as
// texts "10/1" would sort before "9/1". The key of the icon cell is the type id, which
// RowInfoTypeID reads back. For a type id without a class the type name is empty and no icon is
// set.
void TGlobalSearchResultForm::SetRow(int ARow, int AInfoID, int AInfoTypeID, const QString& ATitle,
                                     TDateTime ACreationTime, TDateTime ALastModificationTime)
{
    TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(AInfoTypeID);
    auto set = [&](int AColumn, const QVariant& ADisplay, const QVariant& ASortKey) {
        const QModelIndex index = FModel->index(ARow, AColumn);
        FModel->setData(index, ADisplay, Qt::DisplayRole);
        FModel->setData(index, ASortKey, SortRole);
    };
    set(colIcon, QVariant(), AInfoTypeID);
    if (infoClass && infoClass->ImageIndex() >= 0)
        FModel->setData(FModel->index(ARow, colIcon), TImagesForm::Sole().ilSmallMain->Image(infoClass->ImageIndex()),
                        Qt::DecorationRole);
    const QString typeName = infoClass ? infoClass->InfoTypeName() : QString();
    // Texts sort without regard to letter case.
    set(colType, typeName, typeName.toCaseFolded());
    set(colTitle, ATitle, ATitle.toCaseFolded());
    set(colCreationTime, DateText(ACreationTime), ACreationTime);
    set(colLastModificationTime, DateText(ALastModificationTime), ALastModificationTime);
    set(colID, AInfoID, AInfoID);
}

// Only the first sorted column counts. The rows of the model itself are moved, so a row number
// taken before the call may name another hit afterwards. The order stays as it is when no column
// is sorted or no header matches its FieldName.
void TGlobalSearchResultForm::SortRows()
{
    const std::vector<TqxGridColumn*> sorted = grdListMainView->Columns().SortedItems();
    if (sorted.empty())
        return;
    int column = -1;
    for (int c = 0; c < ColumnCount && column < 0; ++c)
        if (FModel->horizontalHeaderItem(c)->text() == sorted.front()->FieldName)
            column = c;
    if (column >= 0)
        FModel->sort(column, sorted.front()->SortOrder == gsoDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TGlobalSearchResultForm::NewSearch() { FModel->removeRows(0, FModel->rowCount()); }

int TGlobalSearchResultForm::RowCount() const { return FModel->rowCount(); }

// A row out of range gives an invalid index and therefore 0.
int TGlobalSearchResultForm::RowInfoID(int ARow) const { return FModel->index(ARow, colID).data(SortRole).toInt(); }

int TGlobalSearchResultForm::RowInfoTypeID(int ARow) const
{
    return FModel->index(ARow, colIcon).data(SortRole).toInt();
}

QString TGlobalSearchResultForm::RowTitle(int ARow) const { return FModel->index(ARow, colTitle).data().toString(); }

// Compares the type as well as the id, because the hits come from several tables: type 1 with id 7
// and type 2 with id 7 are different records. Gives -1 for a record that is not listed.
int TGlobalSearchResultForm::RowOf(int AInfoTypeID, int AInfoID) const
{
    for (int row = 0; row < FModel->rowCount(); ++row)
        if (RowInfoID(row) == AInfoID && RowInfoTypeID(row) == AInfoTypeID)
            return row;
    return -1;
}

int TGlobalSearchResultForm::FocusedRow() const { return grdListMainView->FocusedSourceRow(); }

bool TGlobalSearchResultForm::CanEditInfo()
{
    const int row = FocusedRow();
    return row >= 0 && row < FModel->rowCount();
}

// The id and type are read up front, since a row number holds only until rows are removed or
// sorted. The check for a deletion by another user has to come before the editor opens.
void TGlobalSearchResultForm::EditInfo()
{
    if (!CanEditInfo())
        return;
    const int row = FocusedRow();
    const int id = RowInfoID(row);
    TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(RowInfoTypeID(row));
    TKdOtherUserDeletedRecordMgr::CheckIfRecordDeletedByOtherUser(infoClass, id, true, true);
    TEditInfoBaseForm::ExecuteForEdit(window(), infoClass, TqxUtils::InvalidID, id);
}

// Concerns listed records only: one that starts to match the condition is not added, and a listed
// one is not tested against it again. The row is rewritten in place and keeps its position until
// the next sort.
void TGlobalSearchResultForm::DomainUpdated(TDomainObject* AObject)
{
    auto* info = dynamic_cast<TInfoObject*>(AObject);
    if (!info)
        return;
    const int row = RowOf(info->InfoTypeID(), info->Key());
    if (row < 0)
        return;
    if (info->DeletedFlag())
        FModel->removeRow(row);
    else
        SetRow(row, info->Key(), info->InfoTypeID(), info->Name(), info->CreationTime(), info->LastModificationTime());
}

void TGlobalSearchResultForm::DomainDeleted(TDomainObject* AObject)
{
    if (auto* info = dynamic_cast<TInfoObject*>(AObject))
        RemoveRows(info->DomainClassType(), {info->Key()});
}

// Clearing the flag does nothing here; a restored record is listed again only by a new search.
void TGlobalSearchResultForm::DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys,
                                                 bool ANewDeletedFlag)
{
    if (ANewDeletedFlag)
        RemoveRows(ADomainClass, AKeys);
}

void TGlobalSearchResultForm::RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    RemoveRows(ADomainClass, AKeys);
}

// Each key is looked up afresh because a removal moves the later rows up: with hits in rows 2 and
// 5, the second stands in row 4 once the first is gone. Keys that are not listed are skipped.
void TGlobalSearchResultForm::RemoveRows(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    const TInfoClass infoClass = AsInfoClass(ADomainClass);
    if (!infoClass)
        return;
    for (int key : AKeys)
        if (const int row = RowOf(infoClass->InfoTypeID(), key); row >= 0)
            FModel->removeRow(row);
}

void TGlobalSearchResultForm::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (AModifiedOptionsKinds.Contains(okFont))
        ApplyRecordListFont();
}

void TGlobalSearchResultForm::SetActiveControl()
{
    if (FAdvancedFindForm)
        FAdvancedFindForm->FocusTextEditor();
}

// Of the cells only the type name is rewritten, both as text and as sort key, so that a later sort
// follows the new language. The rows are not sorted again here.
void TGlobalSearchResultForm::AppLanguageChanged()
{
    TWorkPageBaseForm::AppLanguageChanged();
    SetWorkPageCaption(TKdRSStore::Sole().Get(QStringLiteral("GlobalSearchCaption")));
    for (int row = 0; row < FModel->rowCount(); ++row)
        if (TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(RowInfoTypeID(row))) {
            FModel->setData(FModel->index(row, colType), infoClass->InfoTypeName(), Qt::DisplayRole);
            FModel->setData(FModel->index(row, colType), infoClass->InfoTypeName().toCaseFolded(), SortRole);
        }
}
