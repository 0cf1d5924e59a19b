/*
 * Carries a grid's layout between the live views and a TGridViewSetting. LoadFromGrid writes the
 * columns in shown order together with widths, visibility and sorting; ApplyToGrid puts such a
 * setting back, first on the table view and then on the card view if there is one. The order of
 * columns in the setting is what carries their position, so both directions depend on it. The
 * table view is looked up once at construction and may be missing, which the methods using it test
 * for.
 */
#include "GridViewCustomizer.h"

#include "qxCxGridUtils.h"

#include <algorithm>

TqxGridSortOrder TGridViewCustomizer::GetDataSortOrder(TSortDirection AValue)
{
    switch (AValue) {
    case sdAscending: return gsoAscending;
    case sdDescending: return gsoDescending;
    default: return gsoNone;
    }
}

// The inverse of GetDataSortOrder; values other than ascending and descending become "none" in
// both.
TSortDirection TGridViewCustomizer::GetSortDirection(TqxGridSortOrder AValue)
{
    switch (AValue) {
    case gsoAscending: return sdAscending;
    case gsoDescending: return sdDescending;
    default: return sdNone;
    }
}

// AGrid must not be null. A banded table view is preferred and a plain one is the fallback; with
// neither, FTableView stays null.
TcxGridViewCustomizer::TcxGridViewCustomizer(TqxGrid* AGrid) : TGridViewCustomizer(AGrid)
{
    FTableView = TqxCxGridUtils::GetFirstCxGridBandedTableViewInGrid(*AGrid);
    if (!FTableView)
        FTableView = TqxCxGridUtils::GetFirstCxGridTableViewInGrid(*AGrid);
}

TqxGridCardView* TcxGridViewCustomizer::CardView() const
{
    // Looked up each time: a list page recreates its card view on a reload.
    return TqxCxGridUtils::GetFirstCxGridCardViewInGrid(*FGrid);
}

QString TcxGridViewCustomizer::GetColumnCaptionByColumnName(const QString& AColumnName)
{
    const TqxGridColumn* column = FTableView ? FTableView->Columns().FindByName(AColumnName) : nullptr;
    return column ? TqxCxGridUtils::GetColumnActualCaption(*FTableView, *column) : QString();
}

QString TcxGridViewCustomizer::GetFieldNameByColumnName(const QString& AColumnName)
{
    const TqxGridColumn* column = FTableView ? FTableView->Columns().FindByName(AColumnName) : nullptr;
    return column ? column->FieldName : QString();
}

bool TcxGridViewCustomizer::AllowSortByColumn(const QString& AColumnName)
{
    const TqxGridColumn* column = FTableView ? FTableView->Columns().FindByName(AColumnName) : nullptr;
    return column && column->Sorting && column->VisibleForCustomization;
}

// Gives the named column the width the other visible columns leave: in a view 800 wide with others
// of 120 and 280 it gets 400. A hidden or unknown column changes nothing.
void TcxGridViewCustomizer::AutoSetStretchColumnWidth(const QString& AStretchColumnName)
{
    TqxGridColumn* stretch = FTableView ? FTableView->Columns().FindByName(AStretchColumnName) : nullptr;
    if (!stretch || !stretch->Visible)
        return;
    int others = 0;
    const TqxGridColumns& columns = FTableView->Columns();
    for (int i = 0; i < columns.Count(); ++i)
        if (&columns.Item(i) != stretch && columns.Item(i).Visible)
            others += columns.Item(i).Width;
    // Columns wider than the view leave no room: the stretch column shrinks to nothing, never below.
    stretch->Width = std::max(0, FTableView->ClientWidth() - others);
    FTableView->Columns().Changed();
}

void TcxGridViewCustomizer::LoadFromGrid(TGridViewSetting& AGridViewSetting)
{
    if (TqxGridCardView* card = CardView()) {
        AGridViewSetting.SetCardWidth(card->CardWidth());
        AGridViewSetting.SetCardLayoutDirection(card->LayoutDirection() == qcldVertical ? cldVertical : cldHorizontal);
    }
    // Cleared before the test for a table view, so without one the setting ends up with no
    // columns.
    AGridViewSetting.ClearColumns();
    if (!FTableView)
        return;
    TqxGridColumns& columns = FTableView->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const TqxGridColumn& column = columns.Item(i);
        AGridViewSetting.AddColumn(column.Name, column.Width, column.Visible, !column.VisibleForCustomization);
    }
    // The columns were added in the order the collection holds them. Sorting them into shown order
    // matters because ApplyToView uses the index in the setting as the position.
    AGridViewSetting.SortColumn([this, &columns](const QString& AName1, const QString& AName2) {
        return TqxCxGridUtils::CompareColumnOrder(*FTableView, columns.FindByName(AName1), columns.FindByName(AName2));
    });
    if (auto* sortInfo = qobject_cast<TDataSetSortInfo*>(AGridViewSetting.SortInfo())) {
        sortInfo->Clear();
        // A column without a field name is stored under its component name.
        for (const TqxGridColumn* column : columns.SortedItems())
            sortInfo->AddField(column->FieldName.isEmpty() ? column->Name : column->FieldName,
                               GetSortDirection(column->SortOrder));
    }
}

// Columns of the setting that the view does not have are skipped. For a card view the names are
// translated, as its rows are named by the view's name followed by the field part of the table
// column's name.
void TcxGridViewCustomizer::ApplyToView(TqxCustomGridView& AView, TGridViewSetting& AGridViewSetting, bool ACardView)
{
    TqxGridColumns& columns = AView.Columns();
    if (ACardView && columns.Count() == 0)
        return;
    // A table view takes over positions only if the setting has as many columns as it has: 6
    // stored against 7 present leaves the order alone, while visibility, widths and sorting are
    // still applied.
    const bool positions = ACardView || AGridViewSetting.ColumnCount() == columns.Count();
    TqxGridUpdate update(columns);
    int bandCounter = -1;
    int lastBand = -2;
    for (int i = 0; i < AGridViewSetting.ColumnCount(); ++i) {
        const TGridColumnInfo& info = AGridViewSetting.Columns(i);
        TqxGridColumn* column = ACardView
                                    ? columns.FindByName(AView.Name() + TqxCxGridUtils::ExtractFieldNameInColumnName(
                                                                            *FTableView, info.ColumnName()))
                                    : columns.FindByName(info.ColumnName());
        if (!column)
            continue;
        const bool customizable = column->VisibleForCustomization;
        if (positions && column->BandIndex >= 0 && column->BandIndex < columns.BandCount()) {
            // Bands take the order in which their first column stands in the setting.
            if (column->BandIndex != lastBand) {
                columns.Band(column->BandIndex).Position = ++bandCounter;
                lastBand = column->BandIndex;
            }
        }
        // Setting and view agree that the column is fixed, so its visibility, width and position
        // are left alone.
        if (!customizable && info.Fixed())
            continue;
        column->Visible = column->IsCaptionRow || info.Visible();
        // When the two disagree, a column marked fixed only in the setting is shown whatever its
        // stored visibility, and one closed to customization only in the view is hidden.
        if (customizable && info.Fixed())
            column->Visible = true;
        else if (!customizable)
            column->Visible = false;
        if (column->HorzSizing && !ACardView)
            column->Width = info.Width();
        if (positions)
            TqxCxGridUtils::SetColumnPosition(AView, *column, i);
    }
    if (ACardView)
        return;
    // Cleared first, so the stored sorting replaces the present one instead of adding to it. A
    // setting without sort fields leaves the view unsorted.
    columns.ClearSorting();
    if (auto* sortInfo = qobject_cast<TDataSetSortInfo*>(AGridViewSetting.SortInfo()))
        for (int i = 0; i < sortInfo->FieldCount(); ++i)
            if (TqxGridColumn* column = TqxCxGridUtils::GetColumnByFieldName(AView, sortInfo->GetFieldName(i), true))
                columns.SetSortOrder(*column, GetDataSortOrder(sortInfo->GetSortDirection(i)));
}

// Without a table view nothing is applied, not even to a card view, because ApplyToView needs the
// table view to translate the card's names.
void TcxGridViewCustomizer::ApplyToGrid(TGridViewSetting& AGridViewSetting)
{
    if (!FTableView)
        return;
    FGrid->setUpdatesEnabled(false);
    ApplyToView(*FTableView, AGridViewSetting, false);
    if (TqxGridCardView* card = CardView()) {
        ApplyToView(*card, AGridViewSetting, true);
        card->SetLayoutDirection(AGridViewSetting.CardLayoutDirection() == cldVertical ? qcldVertical : qcldHorizontal);
        card->SetCardWidth(AGridViewSetting.CardWidth());
    }
    FGrid->setUpdatesEnabled(true);
}

QString TcxGridViewCustomizer::GetGridViewSetting(TqxGrid& AGrid)
{
    TGridViewSetting setting;
    LoadFromGrid(AGrid, setting);
    return setting.AsString();
}

void TcxGridViewCustomizer::LoadFromGrid(TqxGrid& AGrid, TGridViewSetting& AGridViewSetting)
{
    TcxGridViewCustomizer(&AGrid).LoadFromGrid(AGridViewSetting);
}

void TcxGridViewCustomizer::ApplyToGrid(TqxGrid& AGrid, TGridViewSetting& AGridViewSetting)
{
    TcxGridViewCustomizer(&AGrid).ApplyToGrid(AGridViewSetting);
}
