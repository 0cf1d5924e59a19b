#pragma once
// The bridge between a stored grid layout (TGridViewSetting) and a live grid: LoadFromGrid reads the table view's
// columns (display order, width, visibility, fixed), its sort and the card layout into a setting; ApplyToGrid puts
// a setting onto the grid. The setting names the table view's columns; the card view's rows are found by the same
// field key. TGridViewCustomizer is the interface the pages and dialogs hold; TcxGridViewCustomizer works over our
// grid (its first table view and first card view). The customizer owns nothing.

#include "GridViewSetting.h"
#include "qxDB.h"
#include "qxGridViews.h"

class TGridViewCustomizer {
public:
    explicit TGridViewCustomizer(TqxGrid* AGrid) : FGrid(AGrid) {}
    virtual ~TGridViewCustomizer() = default;

    TqxGrid* Grid() const { return FGrid; }
    // Empty when the table view has no column of that name.
    virtual QString GetColumnCaptionByColumnName(const QString& AColumnName) = 0;
    virtual QString GetFieldNameByColumnName(const QString& AColumnName) = 0;
    virtual bool AllowSortByColumn(const QString& AColumnName) = 0;
    // The visible column takes the width the other visible columns leave (never below zero).
    virtual void AutoSetStretchColumnWidth(const QString& AStretchColumnName) = 0;
    virtual void LoadFromGrid(TGridViewSetting& AGridViewSetting) = 0;
    virtual void ApplyToGrid(TGridViewSetting& AGridViewSetting) = 0;

    static TqxGridSortOrder GetDataSortOrder(TSortDirection AValue);
    static TSortDirection GetSortDirection(TqxGridSortOrder AValue);

protected:
    TqxGrid* FGrid;
};

class TcxGridViewCustomizer : public TGridViewCustomizer {
public:
    explicit TcxGridViewCustomizer(TqxGrid* AGrid);

    QString GetColumnCaptionByColumnName(const QString& AColumnName) override;
    QString GetFieldNameByColumnName(const QString& AColumnName) override;
    bool AllowSortByColumn(const QString& AColumnName) override;
    void AutoSetStretchColumnWidth(const QString& AStretchColumnName) override;
    void LoadFromGrid(TGridViewSetting& AGridViewSetting) override;
    // Column positions only when the setting has as many columns as the table view (the card view always).
    void ApplyToGrid(TGridViewSetting& AGridViewSetting) override;

    // One step with a throw-away customizer over the grid.
    static QString GetGridViewSetting(TqxGrid& AGrid);
    static void LoadFromGrid(TqxGrid& AGrid, TGridViewSetting& AGridViewSetting);
    static void ApplyToGrid(TqxGrid& AGrid, TGridViewSetting& AGridViewSetting);

private:
    void ApplyToView(TqxCustomGridView& AView, TGridViewSetting& AGridViewSetting, bool ACardView);
    TqxGridCardView* CardView() const;

    TqxGridTableView* FTableView;
};
