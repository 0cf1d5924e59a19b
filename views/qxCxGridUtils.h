#pragma once
// The toolkit of the record lists over the platform's grid views: the extender that answers selection and sort
// questions of a view in record terms, the per-column extras the views do not carry (kept by TqxCxGridManager in
// one wrapper per table view or tree list, owned by that control), and TqxCxGridUtils: column naming (view name
// followed by the field key, compared ignoring case), captions with their band, and the table view as the master
// whose columns, captions, layout and sort the card view and the tree list copy and follow.

#include "qxDB.h"
#include "GridViewSetting.h"
#include "qxGridViews.h"

#include <QHash>
#include <QList>
#include <QObject>

class TDomainDataSet;
class TDomainObject;
class TDataSetSortInfo;

// Binds a view to the domain data set it shows. Owns neither.
class TqxCxGridTableViewExtender {
public:
    TqxCxGridTableViewExtender(TqxCustomGridView* AGridView, TDomainDataSet* ADomainDataSet);

    TqxCustomGridView* GridView() const { return FGridView; }
    TDomainDataSet* DomainDataSet() const { return FDomainDataSet; }
    void SetDomainDataSet(TDomainDataSet* AValue) { FDomainDataSet = AValue; }

    // Null without a data set.
    TDomainObject* CurrDomainObject() const;
    // In selection order; empty without a data set.
    QList<TBookmark> GetSelectedRecordBookmarks() const;
    // In grid mode the rows are visited through the data set (its state saved and restored, its controls off),
    // behind the busy window when more than 50 are selected; otherwise the keys the view's rows hold.
    QList<int> GetSelectedRecordIDs() const;
    void GetSortInfo(TDataSetSortInfo& ASortInfo) const;
    bool HasFocusedRecord() const;
    bool HasSelectedRecord() const;
    void OnlySelectFocusedRecord();
    bool SelectedFocusedRecordOnly() const;

    static constexpr int BusyFormSelectedCount = 50;

private:
    TqxCustomGridView* FGridView;
    TDomainDataSet* FDomainDataSet;
};

// Column extras of one table view, keyed by column name (ignoring case). Owned by the view.
class TqxCxGridTableViewWrapper : public QObject {
    Q_OBJECT
public:
    explicit TqxCxGridTableViewWrapper(QObject* AView) : QObject(AView) {}

    QString QxAlternateCaption(const TqxGridColumn& AColumn) const
    {
        return FQxAlternateCaptionMap.value(Key(AColumn));
    }
    void SetQxAlternateCaption(const TqxGridColumn& AColumn, const QString& AValue)
    {
        FQxAlternateCaptionMap.insert(Key(AColumn), AValue);
    }
    bool AvailableInCardView(const TqxGridColumn& AColumn) const
    {
        return FAvailableInCardViewMap.value(Key(AColumn), true);
    }
    void SetAvailableInCardView(const TqxGridColumn& AColumn, bool AValue)
    {
        FAvailableInCardViewMap.insert(Key(AColumn), AValue);
    }
    bool AvailableInTreeList(const TqxGridColumn& AColumn) const
    {
        return FAvailableInTreeListMap.value(Key(AColumn), true);
    }
    void SetAvailableInTreeList(const TqxGridColumn& AColumn, bool AValue)
    {
        FAvailableInTreeListMap.insert(Key(AColumn), AValue);
    }
    bool IsCaptionRowInCardView(const TqxGridColumn& AColumn) const
    {
        return FIsCaptionRowInCardViewMap.value(Key(AColumn), false);
    }
    void SetIsCaptionRowInCardView(const TqxGridColumn& AColumn, bool AValue)
    {
        FIsCaptionRowInCardViewMap.insert(Key(AColumn), AValue);
    }

private:
    static QString Key(const TqxGridColumn& AColumn) { return AColumn.Name.toUpper(); }

    QHash<QString, QString> FQxAlternateCaptionMap;
    QHash<QString, bool> FAvailableInCardViewMap;
    QHash<QString, bool> FAvailableInTreeListMap;
    QHash<QString, bool> FIsCaptionRowInCardViewMap;
};

// For a column the tree list keeps hidden (not available there): whether it is visible in the table view.
class TqxCxTreeListWrapper : public QObject {
    Q_OBJECT
public:
    explicit TqxCxTreeListWrapper(QObject* ATreeList) : QObject(ATreeList) {}

    bool VisibleInTableView(const TqxGridColumn& AColumn) const
    {
        return FVisibleInTableViewMap.value(AColumn.Name.toUpper(), false);
    }
    void SetVisibleInTableView(const TqxGridColumn& AColumn, bool AValue)
    {
        FVisibleInTableViewMap.insert(AColumn.Name.toUpper(), AValue);
    }

private:
    QHash<QString, bool> FVisibleInTableViewMap;
};

// One wrapper per table view and per tree list, made on first request; an entry goes with its control.
class TqxCxGridManager {
public:
    static TqxCxGridManager& Sole();
    static TqxCxGridTableViewWrapper& GetTableViewWrapper(TqxCustomGridView& ATableView);
    static TqxCxTreeListWrapper& GetTreeListWrapper(TqxGridTreeList& ATreeList);
    int WrapperCount() const { return int(FTableViewWrappers.size() + FTreeListWrappers.size()); }

private:
    QHash<QObject*, TqxCxGridTableViewWrapper*> FTableViewWrappers;
    QHash<QObject*, TqxCxTreeListWrapper*> FTreeListWrappers;
};

class TqxCxGridUtils {
public:
    static QString MakeColumnNameOfField(TqxCustomGridView& AView, const QString& AFieldName);
    static QString ExtractFieldNameInColumnName(TqxCustomGridView& AView, const QString& AColumnName);
    // The column bound to the field (ignoring case); with AOnlyCanSorting the first such column that sorts.
    static TqxGridColumn* GetColumnByFieldName(TqxCustomGridView& AView, const QString& AFieldName,
                                               bool AOnlyCanSorting = false);
    // The tree column named tree-list name + field name.
    static TqxGridColumn* GetColumnByFieldName(TqxGridTreeList& ATreeList, const QString& AFieldName);
    static TqxGridTableView* GetFirstCxGridBandedTableViewInGrid(const TqxGrid& AGrid);
    static TqxGridTableView* GetFirstCxGridTableViewInGrid(const TqxGrid& AGrid);
    static TqxGridCardView* GetFirstCxGridCardViewInGrid(const TqxGrid& AGrid);
    // The setting's direction (0 horizontal, 1 vertical) and the card view's.
    static int GetCardLayoutDirection(TqxCardLayoutDirection AValue) { return AValue == qcldVertical ? 1 : 0; }
    static TqxCardLayoutDirection GetCxCardLayoutDirection(int AValue)
    {
        return AValue == 1 ? qcldVertical : qcldHorizontal;
    }
    // The band's caption and " | " before the column's caption; the actual caption takes the alternate caption
    // when the column's own is empty.
    static QString GetColumnCaption(TqxCustomGridView& AView, const TqxGridColumn& AColumn);
    static QString GetColumnActualCaption(TqxCustomGridView& AView, const TqxGridColumn& AColumn);
    static bool ColumnInSameBand(const QString& ACaption1, const QString& ACaption2);
    static int CompareColumnOrder(TqxCustomGridView& AView, const TqxGridColumn* AColumn1,
                                  const TqxGridColumn* AColumn2);
    static void SetColumnPosition(TqxCustomGridView& AView, TqxGridColumn& AColumn, int APosition);
    static void CopyTableViewFields(TqxCustomGridView& AFrom, TqxCustomGridView& ATo);
    static void CopyFieldsFromTableViewToCardView(TqxGridTableView& AFrom, TqxGridCardView& ATo);
    static void SyncCaptionsFromTableViewToCardView(TqxGridTableView& AFrom, TqxGridCardView& ATo);
    static void SyncLayoutFromTableViewToCardView(TqxGridTableView& AFrom, TqxGridCardView& ATo);
    static void CopyFieldsFromTableViewToTreeList(TqxGridTableView& AFrom, TqxGridTreeList& ATo);
    static void SyncCaptionsFromTableViewToTreeList(TqxGridTableView& AFrom, TqxGridTreeList& ATo);
    static void SyncLayoutFromTableViewToTreeList(TqxGridTableView& AFrom, TqxGridTreeList& ATo);
    static void SyncLayoutFromTreeListToTableView(TqxGridTreeList& AFrom, TqxGridTableView& ATo);
    // The key a node holds; the null id for no node or a null key.
    static int GetRecordIDOfNode(TqxGridTreeList& ATreeList, const QModelIndex& ANode);
    static bool IsAncestorNode(const QModelIndex& ANode1, const QModelIndex& ANode2);
    static void RestoreSelection(TqxGridTreeList& ATreeList, const QList<int>& ASelectedInfoIDs);
    // Grid mode from 200 records on.
    static void AutoSetGridModeProperty(TqxCustomGridView& AView, int ADataSetRecordCount);
    // A read-only column of a grid designed in code (a column that is not customizable is kept out of the chooser).
    static TqxGridColumn DesignedColumn(const TDesignedGridColumn& ADesigned, const QString& ACaption);
};
