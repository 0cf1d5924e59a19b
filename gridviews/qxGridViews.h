#pragma once
// The record list views: a table view with a banded header, a card view with its caption row and a tree over a
// parent-id proxy, each with its own column list (TqxGridColumns) over one flat source model whose columns are
// named by field (the header text of a source column is its field name). A column list's order is the view's item
// order; in a banded view the display order is band by band (band position, then the column index in the band).
// Sorting is the column list's state only: a header click sorts the column list and tells SortingChanged, and the
// owner re-sorts the rows at their source. From 200 rows on a view can work in grid mode: rows are handed to the
// view 200 at a time as it scrolls (fetch on demand). TqxPropertyGrid is the two-column grid of the details pane.
// Views, models and column lists are owned by their Qt parents.

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QIcon>
#include <QListView>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum TqxGridSortOrder { gsoNone, gsoAscending, gsoDescending };

// How a column shows and edits its cells: plain text; an image combo (the description and image of the item whose
// value the cell holds); a date without or with its time; a check box over a 0/1 (or Boolean) value.
enum TqxGridEditorKind { gekText, gekImageCombo, gekDate, gekDateTime, gekCheckBox };

// An item of an image-combo column.
struct TqxGridPickItem {
    QString Description;
    QVariant Value;
    QIcon Image;
};

// One column of a view: a table column, a card row or a tree column.
struct TqxGridColumn {
    // The component name: the view's name followed by the column's key.
    QString Name;
    // The bound field; empty for an unbound column.
    QString FieldName;
    QString Caption;
    int Width = 64;
    int MinWidth = 0;
    bool Visible = true;
    // Kept out of the column chooser's reach.
    bool Hidden = false;
    // The user may show or hide the column.
    bool VisibleForCustomization = true;
    bool Sorting = true;
    bool HorzSizing = true;
    bool Editing = true;
    Qt::Alignment HeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Band of a banded view (-1: none) and the column's position within it.
    int BandIndex = -1;
    int ColIndex = 0;
    TqxGridSortOrder SortOrder = gsoNone;
    // A card view's caption row: shown first, in bold.
    bool IsCaptionRow = false;
    TqxGridEditorKind EditorKind = gekText;
    // The items of an image-combo column, and whether its cells show the item's description beside its image.
    std::vector<TqxGridPickItem> PickItems;
    bool ShowDescriptions = true;
    // The text shown for a value (masked secrets, formatted times); empty: the value's own text.
    std::function<QString(const QVariant& AValue)> DisplayText;
    // The image shown for a value (a record type's image); empty: none of its own.
    std::function<QIcon(const QVariant& AValue)> DisplayImage;
    // A text cell's edit mask: a regular expression the whole typed text must match; empty for none.
    QString EditMask;
};

struct TqxGridBand {
    QString Caption;
    // Display position among the bands.
    int Position = 0;
};

// The columns of one view in item order, its bands and its sorting. Changes are told once per update bracket.
class TqxGridColumns : public QObject {
    Q_OBJECT
public:
    explicit TqxGridColumns(QObject* AParent = nullptr) : QObject(AParent) {}

    int Count() const { return int(FItems.size()); }
    TqxGridColumn& Item(int AIndex) const { return *FItems.at(size_t(AIndex)); }
    int IndexOf(const TqxGridColumn* AColumn) const;
    // Ignoring letter case; null when none.
    TqxGridColumn* FindByName(const QString& AName) const;
    TqxGridColumn* FindByFieldName(const QString& AFieldName) const;
    TqxGridColumn& Add(const TqxGridColumn& AColumn);
    void Remove(int AIndex);
    void Clear();
    // The item index of the column becomes ANewIndex, the others shifting.
    void Move(int AFromIndex, int ANewIndex);

    int BandCount() const { return int(FBands.size()); }
    TqxGridBand& Band(int AIndex) { return FBands.at(size_t(AIndex)); }
    const TqxGridBand& Band(int AIndex) const { return FBands.at(size_t(AIndex)); }
    int AddBand(const QString& ACaption);
    bool IsBanded() const { return !FBands.empty(); }
    // Item indexes in display order.
    std::vector<int> DisplayOrder() const;

    // The sorted columns in sort order.
    std::vector<TqxGridColumn*> SortedItems() const;
    void ClearSorting();
    // Appends the column to the sort order (or changes its order in place); gsoNone takes it out.
    void SetSortOrder(TqxGridColumn& AColumn, TqxGridSortOrder AOrder);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();

signals:
    void ColumnsChanged();
    // The user changed the sort order (a header click).
    void SortingChanged();
    // The user began editing a cell of the view (an in-place editor opened or a check box was clicked).
    void EditingStarted();

private:
    std::vector<std::unique_ptr<TqxGridColumn>> FItems;
    std::vector<TqxGridBand> FBands;
    std::vector<TqxGridColumn*> FSortOrder;
    int FUpdateCount = 0;
    bool FPending = false;
};

class TqxGridUpdate {
public:
    explicit TqxGridUpdate(TqxGridColumns& AColumns) : FColumns(AColumns) { FColumns.BeginUpdate(); }
    ~TqxGridUpdate() { FColumns.EndUpdate(); }
    TqxGridUpdate(const TqxGridUpdate&) = delete;
    TqxGridUpdate& operator=(const TqxGridUpdate&) = delete;

private:
    TqxGridColumns& FColumns;
};

// A flat model of a view's columns over the source model: rows one to one (in grid mode only the rows fetched so
// far), column i is the source column of item i's field; unbound columns read empty. A cell shows what its
// column's editor kind makes of the source value (an item's description and image, a date, a check state).
class TqxGridColumnsModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    static constexpr int GridModeFetchCount = 200;

    TqxGridColumnsModel(TqxGridColumns* AColumns, QObject* AParent = nullptr);

    void setSourceModel(QAbstractItemModel* ASourceModel) override;
    TqxGridColumns* Columns() const { return FColumns; }
    bool GridMode() const { return FGridMode; }
    void SetGridMode(bool AValue);
    // The source rows, fetched or not.
    int SourceRowCount() const;
    // A source row's value of any field (column or not); invalid when the source has no such field.
    QVariant FieldValue(int ASourceRow, const QString& AFieldName) const;
    int SourceColumnOfField(const QString& AFieldName) const;
    // Makes the rows up to ASourceRow available (grid mode).
    void FetchUpTo(int ASourceRow);

    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
    QModelIndex parent(const QModelIndex& AChild) const override;
    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& AProxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& ASourceIndex) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& AParent) const override;
    void fetchMore(const QModelIndex& AParent) override;

private:
    void Reset();
    void ColumnsChanged();
    void SourceDataChanged(const QModelIndex& ATopLeft, const QModelIndex& ABottomRight);

    TqxGridColumns* FColumns;
    std::vector<int> FSourceColumns;
    int FColumnCount = 0;
    int FFetched = 0;
    bool FGridMode = false;
};

// The in-place editors of a view's cells by their column's editor kind: a combo of the pick items, the date edit
// (empty for none), a date-and-time edit; text cells edit as text and check boxes need no editor.
class TqxGridItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TqxGridItemDelegate(TqxGridColumns* AColumns, QObject* AParent);

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override;
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;

protected:
    bool editorEvent(QEvent* AEvent, QAbstractItemModel* AModel, const QStyleOptionViewItem& AOption,
                     const QModelIndex& AIndex) override;

private:
    const TqxGridColumn* ColumnOf(const QModelIndex& AIndex) const;

    TqxGridColumns* FColumns;
};

// Edit masks: a line editor takes only text the mask's regular expression matches whole (or could still match
// while typing); an editor left with text the mask does not admit writes nothing back.
void ApplyEditMask(QWidget* AEditor, const QString& AEditMask);
bool EditMaskRefuses(const QWidget* AEditor);

// What the list pages ask of any of the three views.
//
// In-place editing starts with F2, or with a second click on a cell of the row the first click made current
// (never with the click that gives the view the focus, a double click, or a typed key, which would overwrite
// the cell); Escape leaves the editor without a change, and Undo (Ctrl+Z) outside an editor takes the view's
// last in-place edit back, writing the value the cell had.
class TqxCustomGridView {
public:
    virtual ~TqxCustomGridView() = default;
    virtual QAbstractItemView* ItemView() = 0;
    virtual TqxGridColumns& Columns() = 0;
    virtual TqxGridColumnsModel& ColumnsModel() = 0;
    QString Name() { return ItemView()->objectName(); }
    void SetSourceModel(QAbstractItemModel* ASourceModel) { ColumnsModel().setSourceModel(ASourceModel); }
    QAbstractItemModel* SourceModel() { return ColumnsModel().sourceModel(); }
    // The key field of the rows ("C_ID").
    const QString& KeyFieldName() const { return FKeyFieldName; }
    void SetKeyFieldName(const QString& AValue) { FKeyFieldName = AValue; }
    bool MultiSelect() { return ItemView()->selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool AValue);
    // Source rows of the focused and selected records; -1 for none.
    virtual int FocusedSourceRow() = 0;
    virtual std::vector<int> SelectedSourceRows() = 0;
    virtual void SetFocusedSourceRow(int ASourceRow) = 0;
    virtual void SelectSourceRow(int ASourceRow, bool ASelect) = 0;
    void ClearSelection() { ItemView()->clearSelection(); }
    // A source row's key.
    QVariant KeyOfSourceRow(int ASourceRow) { return ColumnsModel().FieldValue(ASourceRow, FKeyFieldName); }
    // -1 when no row holds the key.
    int SourceRowOfKey(const QVariant& AKey);
    // The view's last in-place edit taken back; false when there is none (or its row is gone).
    bool UndoInPlaceEdit();

protected:
    // The source row of an index of the view's own model, and the index of a source row's column (the columns
    // model's; a tree has its own).
    virtual int SourceRowOfIndex(const QModelIndex& AIndex);
    virtual QModelIndex IndexOfSourceRow(int ASourceRow, int AColumn);
    // The views' parts of the editing rule: a press noted before the view handles it, the trigger an edit may
    // start with (NoEditTriggers keeps a check box's click and opens no editor), a commit around the view's own,
    // and the Undo key (true when it was taken).
    void NotePress(const QPoint& APos);
    QAbstractItemView::EditTrigger AllowedTrigger(QAbstractItemView::EditTrigger ATrigger) const;
    void CommitWithUndo(QWidget* AEditor, const std::function<void(QWidget*)>& ACommit);
    bool TakeUndoKey(QKeyEvent* AEvent);

private:
    struct TInPlaceEdit {
        QVariant Key;
        int Column;
        QVariant Old;
    };

    QString FKeyFieldName = QStringLiteral("C_ID");
    // The row (its first column's index) of the view's last press, and whether this press is a second one on the
    // row that is current.
    QPersistentModelIndex FLastPressed;
    bool FSecondClick = false;
    std::optional<TInPlaceEdit> FLastInPlaceEdit;
};

// A Qt item view with the editing rule of TqxCustomGridView: the base of the three views.
template <class TView>
class TqxGridEditingView : public TView, public TqxCustomGridView {
public:
    using TView::TView;
    using TView::edit;

protected:
    using EditTrigger = typename TView::EditTrigger;
    void mousePressEvent(QMouseEvent* AEvent) override
    {
        NotePress(AEvent->position().toPoint());
        TView::mousePressEvent(AEvent);
    }
    void keyPressEvent(QKeyEvent* AEvent) override
    {
        if (!TakeUndoKey(AEvent))
            TView::keyPressEvent(AEvent);
    }
    bool edit(const QModelIndex& AIndex, EditTrigger ATrigger, QEvent* AEvent) override
    {
        return TView::edit(AIndex, AllowedTrigger(ATrigger), AEvent);
    }
    void commitData(QWidget* AEditor) override
    {
        CommitWithUndo(AEditor, [this](QWidget* AEd) { TView::commitData(AEd); });
    }
};

// The banded header: band captions above the column captions, each band spanning its columns.
class TqxBandedHeader : public QHeaderView {
    Q_OBJECT
public:
    TqxBandedHeader(TqxGridColumns* AColumns, QWidget* AParent);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const override;

private:
    TqxGridColumns* FColumns;
};

class TqxGridTableView : public TqxGridEditingView<QTableView> {
    Q_OBJECT
public:
    explicit TqxGridTableView(const QString& AName, QWidget* AParent = nullptr);

    QAbstractItemView* ItemView() override { return this; }
    TqxGridColumns& Columns() override { return *FColumns; }
    TqxGridColumnsModel& ColumnsModel() override { return *FModel; }
    int FocusedSourceRow() override;
    std::vector<int> SelectedSourceRows() override;
    void SetFocusedSourceRow(int ASourceRow) override;
    void SelectSourceRow(int ASourceRow, bool ASelect) override;
    // The width of the area the columns share.
    int ClientWidth() const { return viewport()->width(); }

signals:
    // The user resized or moved a column (the column list holds the new layout).
    void LayoutChangedByUser();

private:
    void ApplyColumns();
    void SectionClicked(int ALogicalIndex);
    void SectionResized(int ALogicalIndex, int AOldSize, int ANewSize);
    void SectionMoved(int ALogicalIndex, int AOldVisualIndex, int ANewVisualIndex);

    TqxGridColumns* FColumns;
    TqxGridColumnsModel* FModel;
    bool FApplying = false;
};

enum TqxCardLayoutDirection { qcldHorizontal, qcldVertical };

// Cards of the visible rows (caption row first, in bold) side by side, wrapping.
class TqxGridCardView : public TqxGridEditingView<QListView> {
    Q_OBJECT
public:
    explicit TqxGridCardView(const QString& AName, QWidget* AParent = nullptr);

    QAbstractItemView* ItemView() override { return this; }
    TqxGridColumns& Columns() override { return *FColumns; }
    TqxGridColumnsModel& ColumnsModel() override { return *FModel; }
    int FocusedSourceRow() override;
    std::vector<int> SelectedSourceRows() override;
    void SetFocusedSourceRow(int ASourceRow) override;
    void SelectSourceRow(int ASourceRow, bool ASelect) override;

    int CardWidth() const { return FCardWidth; }
    void SetCardWidth(int AValue);
    TqxCardLayoutDirection LayoutDirection() const { return FLayoutDirection; }
    void SetLayoutDirection(TqxCardLayoutDirection AValue);
    // The visible rows of a card in display order (caption row first).
    std::vector<int> VisibleRowColumns() const;

private:
    void Relayout();

    TqxGridColumns* FColumns;
    TqxGridColumnsModel* FModel;
    int FCardWidth = 200;
    TqxCardLayoutDirection FLayoutDirection = qcldHorizontal;
};

// A tree over a flat model: each row's parent is the row whose key is its parent id; rows whose parent is missing
// (or whose parent chain loops) are top-level. Children keep the flat model's order.
class TqxParentIDProxyModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    TqxParentIDProxyModel(std::function<QVariant(int ASourceRow)> AKeyOf,
                          std::function<QVariant(int ASourceRow)> AParentOf, QObject* AParent = nullptr);

    void setSourceModel(QAbstractItemModel* ASourceModel) override;
    // Node of a source row; invalid for none.
    QModelIndex NodeOfSourceRow(int ASourceRow, int AColumn = 0) const;
    int SourceRowOfNode(const QModelIndex& ANode) const;
    // Every node in absolute (depth-first) order.
    std::vector<QModelIndex> AllNodes() const;
    int AbsoluteIndexOf(const QModelIndex& ANode) const;

    // The source's flags without "never has children", which a flat table model sets and which would keep every
    // node of the tree from expanding.
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
    QModelIndex parent(const QModelIndex& AChild) const override;
    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    bool hasChildren(const QModelIndex& AParent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& AProxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& ASourceIndex) const override;

private:
    struct TNode {
        int SourceRow;
        int Parent;  // node index; -1 top level
        int Row;     // among its siblings
        std::vector<int> Children;
        QVariant Key;
        QVariant ParentKey;
    };
    void Rebuild();
    void Reset();
    const std::vector<int>& ChildrenOf(int ANode) const { return ANode < 0 ? FTop : FNodes[size_t(ANode)].Children; }

    std::function<QVariant(int)> FKeyOf;
    std::function<QVariant(int)> FParentOf;
    std::vector<TNode> FNodes;  // one per source row
    std::vector<int> FTop;
};

class TqxGridTreeList : public TqxGridEditingView<QTreeView> {
    Q_OBJECT
public:
    explicit TqxGridTreeList(const QString& AName, QWidget* AParent = nullptr);

    QAbstractItemView* ItemView() override { return this; }
    TqxGridColumns& Columns() override { return *FColumns; }
    TqxGridColumnsModel& ColumnsModel() override { return *FModel; }
    TqxParentIDProxyModel& TreeModel() { return *FTree; }
    // The field holding a row's parent key.
    const QString& ParentFieldName() const { return FParentFieldName; }
    void SetParentFieldName(const QString& AValue);
    int FocusedSourceRow() override;
    std::vector<int> SelectedSourceRows() override;
    void SetFocusedSourceRow(int ASourceRow) override;
    void SelectSourceRow(int ASourceRow, bool ASelect) override;
    // Selected nodes in selection order.
    std::vector<QModelIndex> SelectedNodes();
    QModelIndex FocusedNode() { return currentIndex().siblingAtColumn(0); }
    // The column that holds the tree (its indentation, glyphs and a node's state image): the first one shown.
    int TreeColumn() const { return treePosition() >= 0 ? treePosition() : header()->logicalIndex(0); }

signals:
    void LayoutChangedByUser();

protected:
    int SourceRowOfIndex(const QModelIndex& AIndex) override;
    QModelIndex IndexOfSourceRow(int ASourceRow, int AColumn) override;
    // "+" and "-" unfold and fold the current row whichever of its cells is current (Qt folds only from the
    // first column's cell).
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void ApplyColumns();

    TqxGridColumns* FColumns;
    TqxGridColumnsModel* FModel;
    TqxParentIDProxyModel* FTree;
    QString FParentFieldName;
    bool FApplying = false;
};

// A grid: a table view and a card view, one of them shown (the grid's level).
class TqxGrid : public QStackedWidget {
    Q_OBJECT
public:
    explicit TqxGrid(const QString& AName, QWidget* AParent = nullptr);
    // The grid's views in creation order.
    const std::vector<TqxCustomGridView*>& Views() const { return FViews; }
    TqxGridTableView* AddTableView(const QString& AName);
    TqxGridCardView* AddCardView(const QString& AName);
    TqxCustomGridView* ActiveView() const { return FActive; }
    // A new card view of the same name in the old one's place (shown if the old one was); the old one goes.
    TqxGridCardView* RecreateCardView(TqxGridCardView* AOld);
    void SetActiveView(TqxCustomGridView* AView);

private:
    std::vector<TqxCustomGridView*> FViews;
    TqxCustomGridView* FActive = nullptr;
};

// The two-column grid of a record's fields: editor rows (caption and value) grouped under category rows. Row
// visibility is the caller's; the row-header width is the first column's.
class TqxPropertyGrid : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int MinRowHeaderWidth = 24;

    explicit TqxPropertyGrid(const QString& AName, QWidget* AParent = nullptr);
    // A new row at the end (or before row ABefore); answers its index.
    int AddCategoryRow(const QString& AName, const QString& ACaption, int ABefore = -1);
    int AddEditorRow(const QString& AName, const QString& ACaption, const QString& AFieldName, int ABefore = -1);
    int RowCount() const { return topLevelItemCount(); }
    int IndexOfRow(const QString& AName) const;
    QString RowName(int ARow) const;
    QString RowFieldName(int ARow) const;
    bool IsCategoryRow(int ARow) const;
    bool RowVisible(int ARow) const;
    void SetRowVisible(int ARow, bool AVisible);
    void SetRowValue(int ARow, const QString& AText);
    QString RowValue(int ARow) const;
    // The row's edit mask (see TqxGridColumn::EditMask).
    void SetRowEditMask(int ARow, const QString& AEditMask);
    QString RowEditMask(int ARow) const;
    int RowHeaderWidth() const { return columnWidth(0); }
    void SetRowHeaderWidth(int AValue) { setColumnWidth(0, AValue); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);

signals:
    // The user edited the value of an editor row.
    void ValueEdited(int ARow, const QString& AText);

private:
    bool FReadOnly = false;
    bool FFilling = false;
};
