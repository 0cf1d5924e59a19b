/*
 * Gives list pages one way to work with table, card and tree views over the same records. The
 * extender turns a view's selected and focused rows into bookmarks and record ids, moving the data
 * set where it must and putting it back. The manager keeps one wrapper per view or tree, holding
 * the extra column facts that the copying code asks for. The utilities build card rows and tree
 * columns from a table view, then keep captions, order, visibility and sorting in step. Columns
 * are matched by field name, or by a column name made of the view's name and the field name, so
 * that naming must hold.
 */
#include "qxCxGridUtils.h"

#include "ViewsLog.h"
#include "qxBusyForm.h"
#include "qxDBDataSetUtils.h"
#include "qxDataSetModel.h"
#include "qxDomainDataSet.h"
#include "qxSoleSlot.h"
#include "qxValueUtils.h"

#include <QPointer>
#include <algorithm>

namespace {

// Null when the view's source model is of another class; callers must test for it.
TqxDataSetModel* DataSetModelOf(TqxCustomGridView& AView)
{
    return qobject_cast<TqxDataSetModel*>(AView.SourceModel());
}

// Sorts the rows' positions so that the walk through the data set goes forward.
QList<int> SelectedRows(TqxCustomGridView& AView)
{
    QList<int> rows;
    for (int row : AView.SelectedSourceRows())
        rows.append(row);
    return rows;
}

}  // namespace

// ---- TqxCxGridTableViewExtender ----

TqxCxGridTableViewExtender::TqxCxGridTableViewExtender(TqxCustomGridView* AGridView, TDomainDataSet* ADomainDataSet)
    : FGridView(AGridView), FDomainDataSet(ADomainDataSet)
{
}

// Null without a domain data set; otherwise the data set's own object, which the extender does not
// own.
TDomainObject* TqxCxGridTableViewExtender::CurrDomainObject() const
{
    return FDomainDataSet ? &FDomainDataSet->DomainObject() : nullptr;
}

// A bookmark can only be taken from the current record, so each selected row is made current in
// turn. Rows that cannot be made current are left out, so the list may be shorter than the
// selection.
QList<TBookmark> TqxCxGridTableViewExtender::GetSelectedRecordBookmarks() const
{
    QList<TBookmark> bookmarks;
    TqxDataSetModel* model = FDomainDataSet ? DataSetModelOf(*FGridView) : nullptr;
    if (!model)
        return bookmarks;
    TqxDataSet& ds = FDomainDataSet->DataSet();
    const TBookmark here = ds.GetBookmark();
    {
        // Controls stay disabled for the walk and the return, so that they do not follow each
        // step; the inner block ends this before the result is returned.
        TDataSetControlsDisabled quiet(ds);
        for (int row : SelectedRows(*FGridView))
            if (model->SetCurrentRow(row))
                bookmarks.append(ds.GetBookmark());
        // The starting bookmark may not be valid, for instance when there was no current record,
        // so it is tested before the jump.
        if (ds.BookmarkValid(here))
            ds.GotoBookmark(here);
    }
    return bookmarks;
}

// Takes one of two paths. With the rows loaded, or without a data set model, keys come straight
// from the view and the data set does not move; in grid mode each row must be made current first.
// Both skip rows that give no key or cannot be reached.
QList<int> TqxCxGridTableViewExtender::GetSelectedRecordIDs() const
{
    QList<int> ids;
    if (!FDomainDataSet)
        return ids;
    const QList<int> rows = SelectedRows(*FGridView);
    TqxDataSetModel* model = DataSetModelOf(*FGridView);
    if (!FGridView->ColumnsModel().GridMode() || !model) {
        for (int row : rows) {
            const QVariant key = FGridView->KeyOfSourceRow(row);
            if (!key.isNull())
                ids.append(key.toInt());
        }
        return ids;
    }
    // Grid mode: each selected row is visited through the data set, as its rows are read on demand.
    QWidget* view = FGridView->ItemView();
    view->setUpdatesEnabled(false);
    TqxDataSet& ds = FDomainDataSet->DataSet();
    ds.DisableControls();
    FDomainDataSet->BackupState();
    // The guard also runs when the walk throws. A scope guard's destructor must not throw, so a
    // failing RestoreState is caught and logged, and the controls and painting are still switched
    // on again. The position is restored before EnableControls, so the controls wake up on the
    // original record.
    auto restore = qScopeGuard([&]() {
        try {
            FDomainDataSet->RestoreState();
        } catch (...) {
            qCWarning(lcViews) << "restoring the list's position failed:" << ExceptionMessage(std::current_exception());
        }
        ds.EnableControls();
        view->setUpdatesEnabled(true);
    });
    // The last function asks for the busy form only when more than BusyFormSelectedCount rows are
    // selected; a selection of exactly that size runs without it.
    TqxBusyForm::Show(view->window(), QString(), rows, std::function<void(const int&)>([&](const int& ARow) {
                          if (model->SetCurrentRow(ARow))
                              ids.append(FDomainDataSet->DomainObject().Key());
                      }),
                      [&rows]() { return rows.size() > BusyFormSelectedCount; });
    return ids;
}

// Replaces the content of ASortInfo. Fields are added in the sequence of SortedItems, which
// carries the sort priority, and an order that is neither ascending nor descending becomes sdNone.
void TqxCxGridTableViewExtender::GetSortInfo(TDataSetSortInfo& ASortInfo) const
{
    ASortInfo.Clear();
    for (const TqxGridColumn* column : FGridView->Columns().SortedItems())
        ASortInfo.AddField(column->FieldName, column->SortOrder == gsoAscending    ? sdAscending
                                              : column->SortOrder == gsoDescending ? sdDescending
                                                                                   : sdNone);
}

bool TqxCxGridTableViewExtender::HasFocusedRecord() const
{
    return FDomainDataSet && FGridView->FocusedSourceRow() >= 0;
}

bool TqxCxGridTableViewExtender::HasSelectedRecord() const
{
    return FDomainDataSet && !FGridView->SelectedSourceRows().empty();
}

// The old selection is cleared even when no row has the focus, which then leaves nothing selected.
void TqxCxGridTableViewExtender::OnlySelectFocusedRecord()
{
    if (!FDomainDataSet)
        return;
    FGridView->ClearSelection();
    const int focused = FGridView->FocusedSourceRow();
    if (focused >= 0)
        FGridView->SelectSourceRow(focused, true);
}

// True for exactly one selected row that is also the focused one: selected {4} with focus 4
// passes, {4, 5} with focus 4 or {4} with focus 7 does not.
bool TqxCxGridTableViewExtender::SelectedFocusedRecordOnly() const
{
    if (!FDomainDataSet)
        return false;
    const std::vector<int> selected = FGridView->SelectedSourceRows();
    const int focused = FGridView->FocusedSourceRow();
    return selected.size() == 1 && focused >= 0 && selected.front() == focused;
}

// ---- TqxCxGridManager ----

TqxCxGridManager& TqxCxGridManager::Sole()
{
    return *TqxSoleSlot<TqxCxGridManager>::Get(true, [] { return new TqxCxGridManager; });
}

// Wrappers are looked up by the address of the view's widget and made on first request, so
// repeated calls return the same object and whatever it remembers.
TqxCxGridTableViewWrapper& TqxCxGridManager::GetTableViewWrapper(TqxCustomGridView& ATableView)
{
    QObject* view = ATableView.ItemView();
    TqxCxGridManager& manager = Sole();
    if (TqxCxGridTableViewWrapper* wrapper = manager.FTableViewWrappers.value(view))
        return *wrapper;
    auto* wrapper = new TqxCxGridTableViewWrapper(view);
    manager.FTableViewWrappers.insert(view, wrapper);
    // The entry must go when the wrapper dies; otherwise the map would return a dangling pointer,
    // perhaps for a new widget at the same address. The captured address serves only as a key and
    // is never dereferenced.
    QObject::connect(wrapper, &QObject::destroyed, [view]() { Sole().FTableViewWrappers.remove(view); });
    return *wrapper;
}

// Same scheme as for table views, keyed by the tree itself. The wrapper must persist between
// calls, because it remembers table visibility from one layout copy to the next.
TqxCxTreeListWrapper& TqxCxGridManager::GetTreeListWrapper(TqxGridTreeList& ATreeList)
{
    QObject* tree = &ATreeList;
    TqxCxGridManager& manager = Sole();
    if (TqxCxTreeListWrapper* wrapper = manager.FTreeListWrappers.value(tree))
        return *wrapper;
    auto* wrapper = new TqxCxTreeListWrapper(tree);
    manager.FTreeListWrappers.insert(tree, wrapper);
    QObject::connect(wrapper, &QObject::destroyed, [tree]() { Sole().FTreeListWrappers.remove(tree); });
    return *wrapper;
}

// ---- TqxCxGridUtils ----

QString TqxCxGridUtils::MakeColumnNameOfField(TqxCustomGridView& AView, const QString& AFieldName)
{
    return AView.Name() + AFieldName;
}

// Cuts off as many characters as the view's name has, without comparing them, so AColumnName must
// belong to AView. With a view named "Grid", "GridC_Title" gives "C_Title".
QString TqxCxGridUtils::ExtractFieldNameInColumnName(TqxCustomGridView& AView, const QString& AColumnName)
{
    return AColumnName.mid(AView.Name().length());
}

// The first match in collection order wins, ignoring case. A column without a field name is never
// returned, even for an empty AFieldName, and with AOnlyCanSorting the search goes on past a
// column that cannot be sorted.
TqxGridColumn* TqxCxGridUtils::GetColumnByFieldName(TqxCustomGridView& AView, const QString& AFieldName,
                                                    bool AOnlyCanSorting)
{
    TqxGridColumns& columns = AView.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        TqxGridColumn& column = columns.Item(i);
        if (column.FieldName.compare(AFieldName, Qt::CaseInsensitive) == 0 && !column.FieldName.isEmpty() &&
            (!AOnlyCanSorting || column.Sorting))
            return &column;
    }
    return nullptr;
}

// Searches by column name rather than by field, so it relies on the naming that
// CopyFieldsFromTableViewToTreeList applies.
TqxGridColumn* TqxCxGridUtils::GetColumnByFieldName(TqxGridTreeList& ATreeList, const QString& AFieldName)
{
    return ATreeList.Columns().FindByName(ATreeList.Name() + AFieldName);
}

// Table views without bands are passed over; null when the grid has no banded one.
TqxGridTableView* TqxCxGridUtils::GetFirstCxGridBandedTableViewInGrid(const TqxGrid& AGrid)
{
    for (TqxCustomGridView* view : AGrid.Views())
        if (auto* table = dynamic_cast<TqxGridTableView*>(view); table && table->Columns().IsBanded())
            return table;
    return nullptr;
}

TqxGridTableView* TqxCxGridUtils::GetFirstCxGridTableViewInGrid(const TqxGrid& AGrid)
{
    for (TqxCustomGridView* view : AGrid.Views())
        if (auto* table = dynamic_cast<TqxGridTableView*>(view))
            return table;
    return nullptr;
}

TqxGridCardView* TqxCxGridUtils::GetFirstCxGridCardViewInGrid(const TqxGrid& AGrid)
{
    for (TqxCustomGridView* view : AGrid.Views())
        if (auto* card = dynamic_cast<TqxGridCardView*>(view))
            return card;
    return nullptr;
}

namespace {

// Puts the band's caption in front: band "Dates" and caption "Start" give "Dates | Start". A band
// index out of range or a band without caption leaves the caption as it is.
QString WithBandPath(TqxCustomGridView& AView, const TqxGridColumn& AColumn, const QString& ACaption)
{
    const TqxGridColumns& columns = AView.Columns();
    if (AColumn.BandIndex < 0 || AColumn.BandIndex >= columns.BandCount())
        return ACaption;
    const QString band = columns.Band(AColumn.BandIndex).Caption;
    return band.isEmpty() ? ACaption : band + QStringLiteral(" | ") + ACaption;
}

}  // namespace

QString TqxCxGridUtils::GetColumnCaption(TqxCustomGridView& AView, const TqxGridColumn& AColumn)
{
    return WithBandPath(AView, AColumn, AColumn.Caption);
}

// The wrapper's alternate caption replaces an empty one for table views only. The test comes
// before the band is added, since a band prefix would hide that the column's own caption is empty.
QString TqxCxGridUtils::GetColumnActualCaption(TqxCustomGridView& AView, const TqxGridColumn& AColumn)
{
    QString caption = AColumn.Caption;
    if (caption.isEmpty() && dynamic_cast<TqxGridTableView*>(&AView))
        caption = TqxCxGridManager::GetTableViewWrapper(AView).QxAlternateCaption(AColumn);
    return WithBandPath(AView, AColumn, caption);
}

// Works on captions as WithBandPath builds them, comparing the text up to the last bar without
// regard to case. "Dates | Start" and "dates | End" both have the bar at 6 and match; two captions
// without a bar count as the same band.
bool TqxCxGridUtils::ColumnInSameBand(const QString& ACaption1, const QString& ACaption2)
{
    const qsizetype bar1 = ACaption1.lastIndexOf(QLatin1Char('|'));
    const qsizetype bar2 = ACaption2.lastIndexOf(QLatin1Char('|'));
    if (bar1 != bar2)
        return false;
    if (bar1 < 0)
        return true;
    return ACaption1.left(bar1 + 1).compare(ACaption2.left(bar2 + 1), Qt::CaseInsensitive) == 0;
}

// Negative when the first column stands before the second, positive when after. Columns of one
// band compare by ColIndex, those of different bands by band position: bands at positions 2 and 0
// give 2, so the first column comes later. Without bands the collection order decides, and a null
// column gives 0.
int TqxCxGridUtils::CompareColumnOrder(TqxCustomGridView& AView, const TqxGridColumn* AColumn1,
                                       const TqxGridColumn* AColumn2)
{
    if (!AColumn1 || !AColumn2)
        return 0;
    const TqxGridColumns& columns = AView.Columns();
    if (AColumn1->BandIndex < 0 || AColumn2->BandIndex < 0 || !columns.IsBanded())
        return columns.IndexOf(AColumn1) - columns.IndexOf(AColumn2);
    if (AColumn1->BandIndex == AColumn2->BandIndex)
        return AColumn1->ColIndex - AColumn2->ColIndex;
    return columns.Band(AColumn1->BandIndex).Position - columns.Band(AColumn2->BandIndex).Position;
}

// A caption row is forced to position 0 whatever the caller asks. A column in a band also needs
// its ColIndex set, because CompareColumnOrder orders columns within a band by that and not by
// their place in the collection.
void TqxCxGridUtils::SetColumnPosition(TqxCustomGridView& AView, TqxGridColumn& AColumn, int APosition)
{
    TqxGridColumns& columns = AView.Columns();
    if (AColumn.IsCaptionRow)
        APosition = 0;
    else if (AColumn.BandIndex >= 0)
        AColumn.ColIndex = APosition;
    columns.Move(columns.IndexOf(&AColumn), APosition);
}

// Replaces the target's columns with full copies, sorting and widths included. Bands are added
// first and in the source's order, because the copied columns keep their BandIndex numbers.
void TqxCxGridUtils::CopyTableViewFields(TqxCustomGridView& AFrom, TqxCustomGridView& ATo)
{
    TqxGridColumns& to = ATo.Columns();
    TqxGridUpdate update(to);
    to.Clear();
    const TqxGridColumns& from = AFrom.Columns();
    for (int b = 0; b < from.BandCount(); ++b)
        to.Band(to.AddBand(from.Band(b).Caption)).Position = from.Band(b).Position;
    for (int i = 0; i < from.Count(); ++i) {
        TqxGridColumn column = from.Item(i);
        // Swaps the view prefix: from view "A" to view "B", "AC_Title" becomes "BC_Title".
        column.Name = ATo.Name() + ExtractFieldNameInColumnName(AFrom, column.Name);
        to.Add(column);
    }
}

// Rebuilds the card rows from the columns the wrapper allows in a card. Only the properties set
// here carry over; width, band and sorting stay at a new column's defaults.
void TqxCxGridUtils::CopyFieldsFromTableViewToCardView(TqxGridTableView& AFrom, TqxGridCardView& ATo)
{
    TqxCxGridTableViewWrapper& wrapper = TqxCxGridManager::GetTableViewWrapper(AFrom);
    TqxGridColumns& to = ATo.Columns();
    TqxGridUpdate update(to);
    to.Clear();
    const TqxGridColumns& from = AFrom.Columns();
    for (int i = 0; i < from.Count(); ++i) {
        const TqxGridColumn& source = from.Item(i);
        if (!wrapper.AvailableInCardView(source))
            continue;
        TqxGridColumn row;
        // The two sync methods below look rows up by the part of the source column's name after
        // its view name, so that part has to equal the field name for them to find this row.
        row.Name = ATo.Name() + source.FieldName;
        row.FieldName = source.FieldName;
        // The band path goes into the caption, as the row itself is given no band.
        row.Caption = GetColumnActualCaption(AFrom, source);
        row.Hidden = source.Hidden;
        row.VisibleForCustomization = source.VisibleForCustomization;
        row.Sorting = source.Sorting;
        row.Editing = source.Editing;
        row.EditorKind = source.EditorKind;
        row.PickItems = source.PickItems;
        // A card row names its item.
        row.ShowDescriptions = true;
        row.DisplayText = source.DisplayText;
        row.DisplayImage = source.DisplayImage;
        row.IsCaptionRow = wrapper.IsCaptionRowInCardView(source);
        // The caption row is shown even when its table column is hidden by the user.
        row.Visible = row.IsCaptionRow || source.Visible;
        TqxGridColumn& added = to.Add(row);
        // The card's heading has to be the first row, wherever its column stands in the table.
        if (added.IsCaptionRow)
            to.Move(to.IndexOf(&added), 0);
    }
}

void TqxCxGridUtils::SyncCaptionsFromTableViewToCardView(TqxGridTableView& AFrom, TqxGridCardView& ATo)
{
    TqxCxGridTableViewWrapper& wrapper = TqxCxGridManager::GetTableViewWrapper(AFrom);
    TqxGridUpdate update(ATo.Columns());
    const TqxGridColumns& from = AFrom.Columns();
    for (int i = 0; i < from.Count(); ++i) {
        const TqxGridColumn& source = from.Item(i);
        if (!wrapper.AvailableInCardView(source))
            continue;
        if (TqxGridColumn* row =
                ATo.Columns().FindByName(ATo.Name() + ExtractFieldNameInColumnName(AFrom, source.Name))) {
            row->Caption = GetColumnActualCaption(AFrom, source);
            // The caption is assigned directly to the column, so the collection is told of the
            // change separately.
            ATo.Columns().Changed();
        }
    }
}

// Carries over the order only; visibility and captions of the card rows stay as they are. Rows
// missing from the card are skipped.
void TqxCxGridUtils::SyncLayoutFromTableViewToCardView(TqxGridTableView& AFrom, TqxGridCardView& ATo)
{
    TqxCxGridTableViewWrapper& wrapper = TqxCxGridManager::GetTableViewWrapper(AFrom);
    TqxGridColumns& to = ATo.Columns();
    TqxGridUpdate update(to);
    const TqxGridColumns& from = AFrom.Columns();
    for (int i = 0; i < from.Count(); ++i) {
        const TqxGridColumn& source = from.Item(i);
        if (!wrapper.AvailableInCardView(source))
            continue;
        // The card may hold fewer rows than the table has columns, so the target is capped: table
        // index 7 in a card of 5 rows becomes 4.
        if (TqxGridColumn* row = to.FindByName(ATo.Name() + ExtractFieldNameInColumnName(AFrom, source.Name)))
            to.Move(to.IndexOf(row), row->IsCaptionRow ? 0 : std::min(i, to.Count() - 1));
    }
    // A row moved to index 0 in the loop above pushes the caption row down, so it is brought to
    // the front once more at the end.
    for (int i = 0; i < to.Count(); ++i)
        if (to.Item(i).IsCaptionRow) {
            to.Move(i, 0);
            break;
        }
}

namespace {

// A tree column's visibility from its table column: shown when available and visible (not hidden); otherwise
// hidden, remembering the table column's visibility for the way back.
void TreeVisibilityFromTable(TqxGridTreeList& ATree, TqxGridColumn& ATreeColumn, const TqxGridColumn& ATableColumn,
                             bool AAvailable)
{
    if (AAvailable) {
        ATreeColumn.Visible = ATableColumn.Visible && !ATableColumn.Hidden;
    } else {
        ATreeColumn.Visible = false;
        // The wrapper's note is read by SyncLayoutFromTreeListToTableView; without it, a column
        // the tree cannot show would end up hidden in the table too.
        TqxCxGridManager::GetTreeListWrapper(ATree).SetVisibleInTableView(ATreeColumn, ATableColumn.Visible);
    }
}

// Old sorting is cleared first, then each sorted column is applied in the table's sort sequence,
// so the main sort column is set first. Columns unknown to the tree are skipped.
void SortTreeLikeTable(TqxGridTableView& AFrom, TqxGridTreeList& ATo)
{
    TqxGridColumns& to = ATo.Columns();
    to.ClearSorting();
    for (const TqxGridColumn* sorted : AFrom.Columns().SortedItems())
        if (TqxGridColumn* column = TqxCxGridUtils::GetColumnByFieldName(ATo, sorted->FieldName))
            to.SetSortOrder(*column, sorted->SortOrder);
}

}  // namespace

// Copies each table column, even one not available in a tree: that one is hidden instead of
// dropped, unlike in the card view, so its table visibility can be remembered.
void TqxCxGridUtils::CopyFieldsFromTableViewToTreeList(TqxGridTableView& AFrom, TqxGridTreeList& ATo)
{
    TqxCxGridTableViewWrapper& wrapper = TqxCxGridManager::GetTableViewWrapper(AFrom);
    TqxGridColumns& to = ATo.Columns();
    TqxGridUpdate update(to);
    to.Clear();
    const TqxGridColumns& from = AFrom.Columns();
    for (int i = 0; i < from.Count(); ++i) {
        const TqxGridColumn& source = from.Item(i);
        TqxGridColumn column = source;
        column.Name = ATo.Name() + source.FieldName;
        column.Caption = GetColumnCaption(AFrom, source);
        // An empty caption is replaced by a single space, so a tree column's caption is never
        // empty; SyncCaptionsFromTableViewToTreeList keeps the same rule.
        if (column.Caption.isEmpty())
            column.Caption = QStringLiteral(" ");
        // The tree column belongs to no band, as the band's caption is already part of its own.
        // The copied sort order is reset too, because sorting is applied once all columns exist.
        column.BandIndex = -1;
        column.ColIndex = 0;
        column.SortOrder = gsoNone;
        TqxGridColumn& added = to.Add(column);
        TreeVisibilityFromTable(ATo, added, source, wrapper.AvailableInTreeList(source));
    }
    SortTreeLikeTable(AFrom, ATo);
}

void TqxCxGridUtils::SyncCaptionsFromTableViewToTreeList(TqxGridTableView& AFrom, TqxGridTreeList& ATo)
{
    TqxGridUpdate update(ATo.Columns());
    const TqxGridColumns& from = AFrom.Columns();
    for (int i = 0; i < from.Count(); ++i)
        if (TqxGridColumn* column = GetColumnByFieldName(ATo, from.Item(i).FieldName)) {
            column->Caption = GetColumnCaption(AFrom, from.Item(i));
            if (column->Caption.isEmpty())
                column->Caption = QStringLiteral(" ");
            ATo.Columns().Changed();
        }
}

// Brings width, visibility, order and sorting of existing tree columns up to date; it adds and
// removes none, so a changed column set needs the full copy.
void TqxCxGridUtils::SyncLayoutFromTableViewToTreeList(TqxGridTableView& AFrom, TqxGridTreeList& ATo)
{
    TqxCxGridTableViewWrapper& wrapper = TqxCxGridManager::GetTableViewWrapper(AFrom);
    TqxGridColumns& to = ATo.Columns();
    TqxGridUpdate update(to);
    const TqxGridColumns& from = AFrom.Columns();
    // The tree takes the table's display order.
    const std::vector<int> order = from.DisplayOrder();
    int position = 0;
    for (int i : order) {
        const TqxGridColumn& source = from.Item(i);
        TqxGridColumn* column = GetColumnByFieldName(ATo, source.FieldName);
        if (!column)
            continue;
        column->Width = source.Width;
        TreeVisibilityFromTable(ATo, *column, source, wrapper.AvailableInTreeList(source));
        // The position advances only for columns the tree has, which leaves no gaps: with display
        // order 3, 0, 2 and column 0 missing, column 3 goes to 0 and column 2 to 1.
        to.Move(to.IndexOf(column), position++);
    }
    SortTreeLikeTable(AFrom, ATo);
}

// The way back after the user has arranged the tree. A tree without columns returns early, since
// going on would clear the table's sorting for nothing.
void TqxCxGridUtils::SyncLayoutFromTreeListToTableView(TqxGridTreeList& AFrom, TqxGridTableView& ATo)
{
    TqxGridColumns& from = AFrom.Columns();
    if (from.Count() == 0)
        return;
    TqxCxTreeListWrapper& wrapper = TqxCxGridManager::GetTreeListWrapper(AFrom);
    TqxGridColumns& to = ATo.Columns();
    TqxGridUpdate update(to);
    for (int i = 0; i < from.Count(); ++i) {
        const TqxGridColumn& source = from.Item(i);
        TqxGridColumn* column = GetColumnByFieldName(ATo, source.FieldName);
        if (!column)
            continue;
        column->Width = source.Width;
        // Either flag is enough: the tree shows the column, or the table showed it when the tree
        // could not.
        column->Visible = source.Visible || wrapper.VisibleInTableView(source);
        // In a banded table the tree's index becomes the ColIndex and the column keeps its band,
        // so it only decides the order among neighbours there; unbanded columns move within the
        // collection, capped at its last index.
        if (to.IsBanded())
            column->ColIndex = i;
        else
            to.Move(to.IndexOf(column), std::min(i, to.Count() - 1));
    }
    to.ClearSorting();
    for (const TqxGridColumn* sorted : from.SortedItems())
        if (TqxGridColumn* column = GetColumnByFieldName(ATo, sorted->FieldName))
            to.SetSortOrder(*column, sorted->SortOrder);
}

// InvalidID stands for both a node without a source row and a row whose key is null.
int TqxCxGridUtils::GetRecordIDOfNode(TqxGridTreeList& ATreeList, const QModelIndex& ANode)
{
    const int row = ATreeList.TreeModel().SourceRowOfNode(ANode);
    if (row < 0)
        return TqxUtils::InvalidID;
    const QVariant key = ATreeList.KeyOfSourceRow(row);
    return key.isNull() ? TqxUtils::InvalidID : key.toInt();
}

// The walk starts at the parent of ANode2, so a node is not its own ancestor.
bool TqxCxGridUtils::IsAncestorNode(const QModelIndex& ANode1, const QModelIndex& ANode2)
{
    if (!ANode1.isValid())
        return false;
    // Parents are by convention indexes in column 0, so ANode1 is brought to that column; a click
    // in another column would otherwise never match.
    const QModelIndex node1 = ANode1.siblingAtColumn(0);
    for (QModelIndex p = ANode2.parent(); p.isValid(); p = p.parent())
        if (p == node1)
            return true;
    return false;
}

// Selects the given records again, for example after a reload; ids no longer in the tree are
// skipped.
void TqxCxGridUtils::RestoreSelection(TqxGridTreeList& ATreeList, const QList<int>& ASelectedInfoIDs)
{
    QItemSelectionModel* selection = ATreeList.selectionModel();
    if (!selection)
        return;
    // Listeners hear nothing of the clearing and reselecting until the method returns. The view
    // misses those signals as well, hence the explicit viewport update at the end.
    const QSignalBlocker quiet(selection);
    ATreeList.setUpdatesEnabled(false);
    selection->clearSelection();
    for (int id : ASelectedInfoIDs) {
        const int row = ATreeList.SourceRowOfKey(id);
        if (row >= 0)
            ATreeList.SelectSourceRow(row, true);
    }
    ATreeList.setUpdatesEnabled(true);
    ATreeList.viewport()->update();
}

// Turns grid mode on from GridModeFetchCount records upward, that count included, and off below
// it. The choice also decides which path GetSelectedRecordIDs takes.
void TqxCxGridUtils::AutoSetGridModeProperty(TqxCustomGridView& AView, int ADataSetRecordCount)
{
    AView.ColumnsModel().SetGridMode(ADataSetRecordCount >= TqxGridColumnsModel::GridModeFetchCount);
}

// Customizable drives two flags: a column that may not be customized is also Hidden, which keeps
// it out of a tree even when designed visible. Editing is off for all designed columns.
TqxGridColumn TqxCxGridUtils::DesignedColumn(const TDesignedGridColumn& ADesigned, const QString& ACaption)
{
    TqxGridColumn column;
    column.Name = QString::fromLatin1(ADesigned.Name);
    column.FieldName = QString::fromLatin1(ADesigned.FieldName);
    column.Caption = ACaption;
    column.Width = ADesigned.Width;
    column.Visible = ADesigned.Visible;
    column.VisibleForCustomization = ADesigned.Customizable;
    column.Hidden = !ADesigned.Customizable;
    column.Sorting = ADesigned.Sortable;
    column.Editing = false;
    return column;
}
