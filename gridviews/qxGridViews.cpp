/*
 * Shows the rows of a source model as a table, as cards or as a tree, and offers a separate
 * property grid of captioned value rows. A column list says which field each column shows, how
 * wide it is and how it sorts; a proxy model binds the columns to source columns by header text
 * and keeps the source's row numbers. The tree lays a second proxy over the first to hang rows
 * under their parents. Changes to the list reach the proxy and then the view by signal, and what
 * the user resizes or drags is written back to the list.
 */
#include "qxGridViews.h"

#include "qxDateTime.h"
#include "qxEditControls.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QPainter>
#include <algorithm>
#include <numeric>

// ---- TqxGridColumns ----

int TqxGridColumns::IndexOf(const TqxGridColumn* AColumn) const
{
    // Columns are compared by address, so two columns with the same name and field are still told
    // apart. The answer holds only until the next Add, Remove or Move.
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == AColumn)
            return i;
    return -1;
}

TqxGridColumn* TqxGridColumns::FindByName(const QString& AName) const
{
    for (const auto& item : FItems)
        if (item->Name.compare(AName, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TqxGridColumn* TqxGridColumns::FindByFieldName(const QString& AFieldName) const
{
    // Columns without a field are passed over, so an empty AFieldName finds nothing instead of the
    // first unbound column. When several columns show the same field, the first in item order is
    // returned.
    for (const auto& item : FItems)
        if (!item->FieldName.isEmpty() && item->FieldName.compare(AFieldName, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TqxGridColumn& TqxGridColumns::Add(const TqxGridColumn& AColumn)
{
    // The list keeps its own copy, and each copy lives in its own heap block. Growing the vector
    // or moving an item therefore leaves the column's address unchanged, which the raw pointers in
    // FSortOrder and the returned reference rely on. Both end with Remove or Clear.
    FItems.push_back(std::make_unique<TqxGridColumn>(AColumn));
    TqxGridColumn& column = *FItems.back();
    // A column that arrives already sorted joins the end of the sort list, so it ranks after the
    // columns that sort before it.
    if (column.SortOrder != gsoNone)
        FSortOrder.push_back(&column);
    Changed();
    return column;
}

void TqxGridColumns::Remove(int AIndex)
{
    // The index must be valid: at() throws std::out_of_range otherwise. The pointer leaves the
    // sort list before the item is erased, because erasing frees the column and FSortOrder would
    // be left pointing at freed memory.
    TqxGridColumn* column = FItems.at(size_t(AIndex)).get();
    FSortOrder.erase(std::remove(FSortOrder.begin(), FSortOrder.end(), column), FSortOrder.end());
    FItems.erase(FItems.begin() + AIndex);
    Changed();
}

void TqxGridColumns::Clear()
{
    FSortOrder.clear();
    FItems.clear();
    FBands.clear();
    Changed();
}

void TqxGridColumns::Move(int AFromIndex, int ANewIndex)
{
    if (AFromIndex == ANewIndex || AFromIndex < 0 || AFromIndex >= Count())
        return;
    // The target is the position after the item has been taken out. With A B C D, Move(0, 2) first
    // leaves B C D and then inserts A at 2, giving B C A D. A target beyond the ends is clamped,
    // while a bad source index does nothing at all.
    ANewIndex = std::clamp(ANewIndex, 0, Count() - 1);
    auto item = std::move(FItems[size_t(AFromIndex)]);
    FItems.erase(FItems.begin() + AFromIndex);
    FItems.insert(FItems.begin() + ANewIndex, std::move(item));
    Changed();
}

int TqxGridColumns::AddBand(const QString& ACaption)
{
    // BandCount() is read before the band is added, so a new band's position equals its own index
    // and it stands last: the first gets 0, the second 1.
    FBands.push_back({ACaption, BandCount()});
    Changed();
    return BandCount() - 1;
}

// Returns item indices in the order they are to be shown, left to right. Without bands that is the
// item order. With bands at positions 0 and 1, and items 0 (band 1, ColIndex 0), 1 (band 0,
// ColIndex 1) and 2 (band 0, ColIndex 0), the result is 2, 1, 0.
std::vector<int> TqxGridColumns::DisplayOrder() const
{
    std::vector<int> order(FItems.size());
    std::iota(order.begin(), order.end(), 0);
    if (!IsBanded())
        return order;
    // An item whose BandIndex names no band gets position -1 and so comes before the items of the
    // bands, whose own positions start at 0 when AddBand gives them.
    auto bandPos = [this](int AItem) {
        const int band = FItems[size_t(AItem)]->BandIndex;
        return band >= 0 && band < BandCount() ? FBands[size_t(band)].Position : -1;
    };
    // The sort must be stable: items of one band with equal ColIndex values then keep their item
    // order, and repeated calls give the same layout.
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
        if (bandPos(A) != bandPos(B))
            return bandPos(A) < bandPos(B);
        return FItems[size_t(A)]->ColIndex < FItems[size_t(B)]->ColIndex;
    });
    return order;
}

std::vector<TqxGridColumn*> TqxGridColumns::SortedItems() const { return FSortOrder; }

void TqxGridColumns::ClearSorting()
{
    // Sorting is recorded twice, in each column's SortOrder and in FSortOrder, which holds the
    // rank. The columns have to be reset while the list still names them.
    for (TqxGridColumn* column : FSortOrder)
        column->SortOrder = gsoNone;
    FSortOrder.clear();
    Changed();
}

void TqxGridColumns::SetSortOrder(TqxGridColumn& AColumn, TqxGridSortOrder AOrder)
{
    // A column that already sorts keeps its rank when only its direction changes. Sorted by Name
    // and then Date, setting Name to descending leaves Name first; a column new to sorting goes to
    // the end.
    auto it = std::find(FSortOrder.begin(), FSortOrder.end(), &AColumn);
    AColumn.SortOrder = AOrder;
    if (AOrder == gsoNone) {
        if (it != FSortOrder.end())
            FSortOrder.erase(it);
    } else if (it == FSortOrder.end()) {
        FSortOrder.push_back(&AColumn);
    }
    Changed();
}

void TqxGridColumns::EndUpdate()
{
    // Updates nest, and only the outermost end sends the signal, once, and only if something
    // changed in between. FPending is cleared before the emit, so an update block that a slot
    // opens starts without a leftover change.
    if (--FUpdateCount == 0 && FPending) {
        FPending = false;
        emit ColumnsChanged();
    }
}

void TqxGridColumns::Changed()
{
    if (FUpdateCount > 0)
        FPending = true;
    else
        emit ColumnsChanged();
}

// ---- TqxGridColumnsModel ----

TqxGridColumnsModel::TqxGridColumnsModel(TqxGridColumns* AColumns, QObject* AParent)
    : QAbstractProxyModel(AParent), FColumns(AColumns)
{
    connect(FColumns, &TqxGridColumns::ColumnsChanged, this, &TqxGridColumnsModel::ColumnsChanged);
    Reset();
}

void TqxGridColumnsModel::setSourceModel(QAbstractItemModel* ASourceModel)
{
    // All connections from the old source go first; otherwise it would go on resetting this model,
    // and setting the same source twice would run each slot twice.
    if (QAbstractItemModel* old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    beginResetModel();
    QAbstractProxyModel::setSourceModel(ASourceModel);
    if (ASourceModel) {
        // Any change in the source's structure rebuilds everything instead of being translated row
        // by row. In grid mode this also brings the exposed rows back to the first batch.
        auto reset = [this]() { Reset(); };
        connect(ASourceModel, &QAbstractItemModel::modelReset, this, reset);
        connect(ASourceModel, &QAbstractItemModel::layoutChanged, this, reset);
        connect(ASourceModel, &QAbstractItemModel::rowsInserted, this, reset);
        connect(ASourceModel, &QAbstractItemModel::rowsRemoved, this, reset);
        connect(ASourceModel, &QAbstractItemModel::rowsMoved, this, reset);
        connect(ASourceModel, &QAbstractItemModel::columnsInserted, this, reset);
        connect(ASourceModel, &QAbstractItemModel::columnsRemoved, this, reset);
        connect(ASourceModel, &QAbstractItemModel::dataChanged, this, &TqxGridColumnsModel::SourceDataChanged);
        // A source that is destroyed is replaced by none, after which the model has no rows and
        // all its columns are unbound.
        connect(ASourceModel, &QObject::destroyed, this, [this]() { setSourceModel(nullptr); });
    }
    endResetModel();
    // The row count and the column map still describe the old source up to this point; Reset takes
    // them from the new one and announces that in a reset of its own.
    Reset();
}

void TqxGridColumnsModel::SetGridMode(bool AValue)
{
    if (FGridMode == AValue)
        return;
    FGridMode = AValue;
    Reset();
}

int TqxGridColumnsModel::SourceRowCount() const { return sourceModel() ? sourceModel()->rowCount() : 0; }

// Binds a field to the source column whose horizontal header text equals its name, ignoring case,
// so a source must give its field names as header texts. Returns -1 for an empty name, no source
// or no match; a column bound to -1 shows empty cells.
int TqxGridColumnsModel::SourceColumnOfField(const QString& AFieldName) const
{
    if (!sourceModel() || AFieldName.isEmpty())
        return -1;
    for (int c = 0; c < sourceModel()->columnCount(); ++c)
        if (sourceModel()->headerData(c, Qt::Horizontal).toString().compare(AFieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant TqxGridColumnsModel::FieldValue(int ASourceRow, const QString& AFieldName) const
{
    // Reads the source directly by its own row number, so it works for fields that no column shows
    // and for rows not yet fetched. The header search runs again on each call.
    const int column = SourceColumnOfField(AFieldName);
    if (column < 0 || ASourceRow < 0 || ASourceRow >= SourceRowCount())
        return {};
    return sourceModel()->data(sourceModel()->index(ASourceRow, column), Qt::EditRole);
}

void TqxGridColumnsModel::FetchUpTo(int ASourceRow)
{
    if (ASourceRow < FFetched || ASourceRow >= SourceRowCount())
        return;
    // Rounds up to whole batches. Were a batch 100 rows and the source 250, asking for row 120
    // gives (120 / 100 + 1) * 100 = 200 and exposes rows up to 199; asking for row 230 gives 300,
    // cut to 250. Rows already exposed, and rows beyond the source, return before this.
    const int last = std::min(SourceRowCount(), (ASourceRow / GridModeFetchCount + 1) * GridModeFetchCount);
    beginInsertRows({}, FFetched, last - 1);
    FFetched = last;
    endInsertRows();
}

void TqxGridColumnsModel::Reset()
{
    beginResetModel();
    // The column count is kept as a copy, not asked from the list on demand. Qt requires a model's
    // size to change only between its begin and end calls, while the list has already changed when
    // its signal arrives.
    FColumnCount = FColumns->Count();
    FSourceColumns.clear();
    for (int i = 0; i < FColumnCount; ++i)
        FSourceColumns.push_back(SourceColumnOfField(FColumns->Item(i).FieldName));
    FFetched = FGridMode ? std::min(SourceRowCount(), GridModeFetchCount) : SourceRowCount();
    endResetModel();
}

void TqxGridColumnsModel::ColumnsChanged()
{
    // The same count keeps the rows, selection and scroll position.
    if (FColumns->Count() != FColumnCount) {
        Reset();
        return;
    }
    // An equal count does not mean equal columns: Move keeps the count but shifts which field
    // stands where, and a column's FieldName may have changed. The map is read again before the
    // views are told to repaint.
    for (int i = 0; i < FColumnCount; ++i)
        FSourceColumns[size_t(i)] = SourceColumnOfField(FColumns->Item(i).FieldName);
    if (FColumnCount > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, FColumnCount - 1);
        if (FFetched > 0)
            emit dataChanged(index(0, 0), index(FFetched - 1, FColumnCount - 1));
    }
}

void TqxGridColumnsModel::SourceDataChanged(const QModelIndex& ATopLeft, const QModelIndex& ABottomRight)
{
    if (FColumnCount == 0 || FFetched == 0)
        return;
    const int first = ATopLeft.row();
    // Rows not yet fetched do not exist for the views, so the range is cut at FFetched, and a
    // change wholly beyond it is not reported. The full width is reported because one source
    // column may feed several columns here.
    const int last = std::min(ABottomRight.row(), FFetched - 1);
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, FColumnCount - 1));
}

QModelIndex TqxGridColumnsModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    if (AParent.isValid() || ARow < 0 || ARow >= FFetched || AColumn < 0 || AColumn >= FColumnCount)
        return {};
    return createIndex(ARow, AColumn);
}

QModelIndex TqxGridColumnsModel::parent(const QModelIndex& AChild) const
{
    Q_UNUSED(AChild);
    return {};
}

// Counts the exposed rows, not the source's. A valid parent has none, since the model is flat.
int TqxGridColumnsModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FFetched; }

int TqxGridColumnsModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FColumnCount; }

// The row passes through unchanged and only the column is translated. A column without a field
// gives an invalid index, which data, setData and flags take as a cell with nothing behind it.
QModelIndex TqxGridColumnsModel::mapToSource(const QModelIndex& AProxyIndex) const
{
    if (!AProxyIndex.isValid() || !sourceModel() || AProxyIndex.column() >= int(FSourceColumns.size()))
        return {};
    const int column = FSourceColumns[size_t(AProxyIndex.column())];
    return column < 0 ? QModelIndex() : sourceModel()->index(AProxyIndex.row(), column);
}

QModelIndex TqxGridColumnsModel::mapFromSource(const QModelIndex& ASourceIndex) const
{
    if (!ASourceIndex.isValid() || ASourceIndex.row() >= FFetched)
        return {};
    // When two columns show the same field, the first of them stands for the source cell.
    for (int i = 0; i < int(FSourceColumns.size()); ++i)
        if (FSourceColumns[size_t(i)] == ASourceIndex.column())
            return index(ASourceIndex.row(), i);
    return {};
}

namespace {

const TqxGridPickItem* PickItemOf(const TqxGridColumn& AColumn, const QVariant& AValue)
{
    if (AValue.isNull())
        return nullptr;
    // Equality of the variants is tried first and then equality of their texts, so that a stored
    // number 1 finds an item whose value is the text "1". The pointer refers into the column's own
    // PickItems and must not outlive a change to them.
    for (const TqxGridPickItem& item : AColumn.PickItems)
        if (item.Value == AValue || item.Value.toString() == AValue.toString())
            return &item;
    return nullptr;
}

// A stored date-time as the program's value; the null date for none.
bool CellDateTime(const QVariant& AValue, TDateTime& ADateTime)
{
    if (AValue.isNull() || !AValue.isValid())
        return false;
    // Only true date and date-time variants count. For a text or number the function returns false
    // and leaves ADateTime as the caller set it.
    if (AValue.typeId() == QMetaType::QDate)
        ADateTime = QDateToDateTime(AValue.toDate());
    else if (AValue.typeId() == QMetaType::QDateTime)
        ADateTime = QDateTimeToDateTime(AValue.toDateTime());
    else
        return false;
    return true;
}

}  // namespace

// A cell is answered in steps: an unbound column gives nothing, then the column's own DisplayText
// or DisplayImage decides, then the editor kind, and whatever is left goes to the source under the
// same role.
QVariant TqxGridColumnsModel::data(const QModelIndex& AIndex, int ARole) const
{
    const QModelIndex source = mapToSource(AIndex);
    if (!source.isValid())
        return {};
    const TqxGridColumn& column = FColumns->Item(AIndex.column());
    if (ARole == Qt::DisplayRole && column.DisplayText)
        return column.DisplayText(source.data(Qt::EditRole));
    if (ARole == Qt::DecorationRole && column.DisplayImage)
        return column.DisplayImage(source.data(Qt::EditRole));
    switch (column.EditorKind) {
    case gekImageCombo:
        if (ARole == Qt::DisplayRole || ARole == Qt::DecorationRole) {
            // A value that matches no pick item shows neither text nor image. With
            // ShowDescriptions off the text is empty even for a match, so only the image is seen.
            const TqxGridPickItem* item = PickItemOf(column, source.data(Qt::EditRole));
            if (ARole == Qt::DisplayRole)
                return item && column.ShowDescriptions ? item->Description : QString();
            return item && !item->Image.isNull() ? QVariant(item->Image) : QVariant();
        }
        break;
    case gekDate:
    case gekDateTime:
        if (ARole == Qt::DisplayRole) {
            TDateTime value = 0;
            if (!CellDateTime(source.data(Qt::EditRole), value))
                return QString();
            return column.EditorKind == gekDate ? DateToStr(value) : ShortDateTimeToStr(value);
        }
        break;
    case gekCheckBox:
        // The text is suppressed, or the stored 0 or 1 would be drawn beside the box. For the box
        // itself null counts as unchecked and any number other than 0 as checked, -1 included.
        if (ARole == Qt::DisplayRole)
            return {};
        if (ARole == Qt::CheckStateRole) {
            const QVariant value = source.data(Qt::EditRole);
            return !value.isNull() && value.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        }
        break;
    case gekText: break;
    }
    return source.data(ARole);
}

bool TqxGridColumnsModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    const QModelIndex source = mapToSource(AIndex);
    if (!source.isValid())
        return false;
    // A check box column takes changes only through the check state. Qt::Checked is 2 and is
    // stored as 1; both Qt::Unchecked (0) and Qt::PartiallyChecked (1) are stored as 0. An
    // edit-role write is refused, so no raw value gets past this conversion.
    if (FColumns->Item(AIndex.column()).EditorKind == gekCheckBox) {
        if (ARole != Qt::CheckStateRole)
            return false;
        // Stored as 0 or 1, whatever the field's type.
        return sourceModel()->setData(source, AValue.toInt() == Qt::Checked ? 1 : 0, Qt::EditRole);
    }
    return sourceModel()->setData(source, AValue, ARole);
}

Qt::ItemFlags TqxGridColumnsModel::flags(const QModelIndex& AIndex) const
{
    const QModelIndex source = mapToSource(AIndex);
    if (!source.isValid())
        return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    Qt::ItemFlags flags = sourceModel()->flags(source);
    const TqxGridColumn& column = FColumns->Item(AIndex.column());
    // Either right in the source, editable or checkable, counts as permission to toggle. The
    // editable flag is always removed, so the view opens no editor over the box and the change
    // comes through editorEvent.
    if (column.EditorKind == gekCheckBox) {
        const bool editable = flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        flags &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        if (editable && column.Editing)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }
    // The column can only take rights away: with Editing on, a cell that the source holds
    // read-only stays read-only.
    if (!column.Editing)
        flags &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    return flags;
}

// ---- edit masks ----

void ApplyEditMask(QWidget* AEditor, const QString& AEditMask)
{
    auto* edit = qobject_cast<QLineEdit*>(AEditor);
    if (!edit || AEditMask.isEmpty())
        return;
    // The validator matches the whole text: "([0-9]?[0-9])|(100)" admits 0 to 100 and nothing around them.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(AEditMask), edit));
}

bool EditMaskRefuses(const QWidget* AEditor)
{
    // Only a line edit with a validator can refuse. Unfinished input is refused too: under a mask
    // such as "([0-9]?[0-9])|(100)" an empty text does not match, so the cell cannot be cleared by
    // emptying the editor.
    const auto* edit = qobject_cast<const QLineEdit*>(AEditor);
    return edit && edit->validator() && !edit->hasAcceptableInput();
}

// ---- TqxGridItemDelegate ----

TqxGridItemDelegate::TqxGridItemDelegate(TqxGridColumns* AColumns, QObject* AParent)
    : QStyledItemDelegate(AParent), FColumns(AColumns)
{
}

const TqxGridColumn* TqxGridItemDelegate::ColumnOf(const QModelIndex& AIndex) const
{
    return AIndex.isValid() && AIndex.column() < FColumns->Count() ? &FColumns->Item(AIndex.column()) : nullptr;
}

// Picks the editor by the column's kind; setEditorData and setModelData later recognise it by its
// widget class, so a new kind of editor needs a branch in all three. An index outside the column
// list is treated as plain text.
QWidget* TqxGridItemDelegate::createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                                           const QModelIndex& AIndex) const
{
    // Sent before the editor exists, so listeners can react before anything is changed.
    emit FColumns->EditingStarted();
    const TqxGridColumn* column = ColumnOf(AIndex);
    switch (column ? column->EditorKind : gekText) {
    case gekImageCombo: {
        // Each entry carries its stored value as item data; that value, not the description the
        // user sees, is what setModelData writes back.
        auto* combo = new QComboBox(AParent);
        for (const TqxGridPickItem& item : column->PickItems)
            combo->addItem(item.Image, item.Description, item.Value);
        return combo;
    }
    case gekDate: {
        auto* edit = new TDropDownDateEdit(AParent);
        edit->SetShowTodayButton(true);
        return edit;
    }
    case gekDateTime: {
        auto* edit = new QDateTimeEdit(AParent);
        edit->setCalendarPopup(true);
        return edit;
    }
    // No editor opens for a check box; its toggle is handled in editorEvent.
    case gekCheckBox: return nullptr;
    case gekText:
        if (column && !column->EditMask.isEmpty()) {
            auto* edit = new QLineEdit(AParent);
            ApplyEditMask(edit, column->EditMask);
            return edit;
        }
        break;
    }
    return QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
}

void TqxGridItemDelegate::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const
{
    const QVariant value = AIndex.data(Qt::EditRole);
    TDateTime dateTime = 0;
    const bool hasDate = CellDateTime(value, dateTime);
    if (auto* combo = qobject_cast<QComboBox*>(AEditor)) {
        // Falls back to comparing texts, as the display does, so a cell that shows an item also
        // opens on it. If nothing matches, the combo box has no selection and setModelData then
        // writes nothing, which preserves a value unknown to the list.
        int at = combo->findData(value);
        for (int i = 0; at < 0 && !value.isNull() && i < combo->count(); ++i)
            if (combo->itemData(i).toString() == value.toString())
                at = i;
        combo->setCurrentIndex(at);
    } else if (auto* date = qobject_cast<TDropDownDateEdit*>(AEditor)) {
        date->SetValue(hasDate ? dateTime : EditorNullDate);
    } else if (auto* edit = qobject_cast<QDateTimeEdit*>(AEditor)) {
        // A cell without a value starts at now and stays empty unless the user changes it.
        edit->setDateTime(DateTimeToQDateTime(hasDate ? dateTime : Now()));
        // Remembers the starting value for an empty cell. It is read back from the editor, not
        // taken from Now(), because the comparison in setModelData is with what the editor itself
        // returns. For a cell with a date the invalid variant clears the property.
        edit->setProperty("qxUnchangedEmpty", hasDate ? QVariant() : QVariant(edit->dateTime()));
    } else {
        QStyledItemDelegate::setEditorData(AEditor, AIndex);
    }
}

void TqxGridItemDelegate::setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const
{
    // A text the mask refuses is dropped without a message and the cell keeps its old value.
    if (EditMaskRefuses(AEditor))
        return;
    if (auto* combo = qobject_cast<QComboBox*>(AEditor)) {
        if (combo->currentIndex() >= 0)
            AModel->setData(AIndex, combo->currentData(), Qt::EditRole);
    } else if (auto* date = qobject_cast<TDropDownDateEdit*>(AEditor)) {
        date->PostEditText();
        // The time of day is cut off, and an editor without a date writes an empty variant, which
        // is how the user clears the cell.
        AModel->setData(AIndex, date->IsNull() ? QVariant() : QVariant(DateTimeToQDateTime(DatePart(date->Value()))),
                        Qt::EditRole);
    } else if (auto* edit = qobject_cast<QDateTimeEdit*>(AEditor)) {
        const QVariant unchanged = edit->property("qxUnchangedEmpty");
        // An empty cell whose editor still shows the starting time is left empty. The property is
        // missing for cells that had a date, and those are written on each commit.
        if (!unchanged.isValid() || unchanged.toDateTime() != edit->dateTime())
            AModel->setData(AIndex, edit->dateTime(), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
    }
}

bool TqxGridItemDelegate::editorEvent(QEvent* AEvent, QAbstractItemModel* AModel, const QStyleOptionViewItem& AOption,
                                      const QModelIndex& AIndex)
{
    const bool toggle = AEvent->type() == QEvent::MouseButtonRelease || AEvent->type() == QEvent::KeyPress;
    if (toggle && (AModel->flags(AIndex) & Qt::ItemIsUserCheckable)) {
        // The state is compared before and after because a handled event need not have changed
        // anything: the source may refuse the write. Here EditingStarted follows the change,
        // unlike in createEditor, where it precedes it.
        const QVariant before = AIndex.data(Qt::CheckStateRole);
        const bool handled = QStyledItemDelegate::editorEvent(AEvent, AModel, AOption, AIndex);
        if (handled && AIndex.data(Qt::CheckStateRole) != before)
            emit FColumns->EditingStarted();
        return handled;
    }
    return QStyledItemDelegate::editorEvent(AEvent, AModel, AOption, AIndex);
}

QVariant TqxGridColumnsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // Captions and alignment come from the column list; the source's header texts serve only to
    // bind fields and are never shown here.
    if (AOrientation == Qt::Horizontal && ASection >= 0 && ASection < FColumnCount) {
        const TqxGridColumn& column = FColumns->Item(ASection);
        if (ARole == Qt::DisplayRole)
            return column.Caption;
        if (ARole == Qt::TextAlignmentRole)
            return int(column.HeaderAlignment);
    }
    return {};
}

bool TqxGridColumnsModel::canFetchMore(const QModelIndex& AParent) const
{
    return !AParent.isValid() && FFetched < SourceRowCount();
}

void TqxGridColumnsModel::fetchMore(const QModelIndex& AParent)
{
    // The first row not yet exposed is asked for, which brings in exactly the next batch, or what
    // is left of the source.
    if (canFetchMore(AParent))
        FetchUpTo(FFetched);
}

// ---- TqxCustomGridView ----

void TqxCustomGridView::SetMultiSelect(bool AValue)
{
    ItemView()->setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Decides whether a press is a second click on the same row. It has to run before the view handles
// the press, since that makes the pressed row current and each first click would look like a
// second one. A press that merely brings the focus back does not count.
void TqxCustomGridView::NotePress(const QPoint& APos)
{
    QAbstractItemView* view = ItemView();
    // Both indices are taken to column 0, so that a click in another cell of the same row still
    // counts as the same row.
    const QModelIndex pressed = view->indexAt(APos).siblingAtColumn(0);
    const QModelIndex current = view->currentIndex().siblingAtColumn(0);
    FSecondClick = pressed.isValid() && pressed == current && FLastPressed == pressed && view->hasFocus();
    FLastPressed = pressed;
}

// Filters what may open an editor. A click on a selected cell does so only when NotePress has
// found a second click; the triggers not named here, a double click among them, open nothing.
QAbstractItemView::EditTrigger TqxCustomGridView::AllowedTrigger(QAbstractItemView::EditTrigger ATrigger) const
{
    switch (ATrigger) {
    case QAbstractItemView::EditKeyPressed:
    case QAbstractItemView::AllEditTriggers:  // a command's edit, or the delayed edit of an allowed click
        return ATrigger;
    case QAbstractItemView::SelectedClicked: return FSecondClick ? ATrigger : QAbstractItemView::NoEditTriggers;
    default: return QAbstractItemView::NoEditTriggers;
    }
}

void TqxCustomGridView::CommitWithUndo(QWidget* AEditor, const std::function<void(QWidget*)>& ACommit)
{
    // Key, column and old value are read before the commit, because the save may move the row and
    // make this index point at another record. An edit that changes nothing leaves the previous
    // undo entry in place.
    const QModelIndex index = ItemView()->currentIndex();
    const int column = index.column();
    const QVariant key = KeyOfSourceRow(SourceRowOfIndex(index));
    const QVariant old = index.data(Qt::EditRole);
    ACommit(AEditor);
    // The save may have moved the row: it is found again by its key.
    const int row = SourceRowOfKey(key);
    const QModelIndex now = row < 0 ? QModelIndex() : IndexOfSourceRow(row, column);
    if (now.isValid() && now.data(Qt::EditRole) != old)
        FLastInPlaceEdit = TInPlaceEdit{key, column, old};
}

bool TqxCustomGridView::UndoInPlaceEdit()
{
    if (!FLastInPlaceEdit)
        return false;
    // Copied and cleared before the write, so an edit can be undone once only and a failed undo is
    // not tried again. The row is looked up by its key; if the record is gone, the undo fails and
    // returns false.
    const TInPlaceEdit edit = *FLastInPlaceEdit;
    FLastInPlaceEdit.reset();
    const int row = SourceRowOfKey(edit.Key);
    const QModelIndex index = row < 0 ? QModelIndex() : IndexOfSourceRow(row, edit.Column);
    return index.isValid() && ItemView()->model()->setData(index, edit.Old, Qt::EditRole);
}

bool TqxCustomGridView::TakeUndoKey(QKeyEvent* AEvent)
{
    // False when there was nothing to undo or the undo failed, so the caller can tell whether the
    // key was used.
    return AEvent->matches(QKeySequence::Undo) && UndoInPlaceEdit();
}

int TqxCustomGridView::SourceRowOfIndex(const QModelIndex& AIndex) { return ColumnsModel().mapToSource(AIndex).row(); }

QModelIndex TqxCustomGridView::IndexOfSourceRow(int ASourceRow, int AColumn)
{
    // The row has to be exposed first, for in grid mode index() gives an invalid index for rows
    // not yet fetched.
    ColumnsModel().FetchUpTo(ASourceRow);
    return ColumnsModel().index(ASourceRow, AColumn);
}

int TqxCustomGridView::SourceRowOfKey(const QVariant& AKey)
{
    TqxGridColumnsModel& model = ColumnsModel();
    const int column = model.SourceColumnOfField(FKeyFieldName);
    if (column < 0 || AKey.isNull())
        return -1;
    // A column of 0 or more implies that a source is set, so no null check is needed. The search
    // runs over the source and not the proxy, and so also finds rows not yet fetched; with
    // duplicate keys the first row wins.
    QAbstractItemModel* source = model.sourceModel();
    for (int r = 0; r < source->rowCount(); ++r)
        if (source->data(source->index(r, column), Qt::EditRole) == AKey)
            return r;
    return -1;
}

namespace {

std::vector<int> SelectedRowsOf(QAbstractItemView* AView)
{
    std::vector<int> rows;
    if (!AView->selectionModel())
        return rows;
    // The selection lists each selected cell, so a row with five selected columns would appear
    // five times. Rows are kept once, in the order they first occur.
    for (const QModelIndex& index : AView->selectionModel()->selectedIndexes())
        if (std::find(rows.begin(), rows.end(), index.row()) == rows.end())
            rows.push_back(index.row());
    return rows;
}

void SelectRow(QAbstractItemView* AView, const QModelIndex& AIndex, bool ASelect)
{
    if (AIndex.isValid() && AView->selectionModel())
        AView->selectionModel()->select(
            AIndex,
            (ASelect ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void SetCurrentRow(QAbstractItemView* AView, TqxGridColumnsModel& AModel, int ASourceRow)
{
    AModel.FetchUpTo(ASourceRow);
    const QModelIndex index = AModel.index(ASourceRow, 0);
    // NoUpdate moves the focus without touching the selection; callers select separately through
    // SelectSourceRow. A row out of range gives an invalid index, which leaves no current row.
    if (AView->selectionModel())
        AView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

}  // namespace

// ---- TqxBandedHeader ----

TqxBandedHeader::TqxBandedHeader(TqxGridColumns* AColumns, QWidget* AParent)
    : QHeaderView(Qt::Horizontal, AParent), FColumns(AColumns)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setHighlightSections(false);
    // Adding the first band or clearing the bands changes the header's height, so the layout has
    // to ask for the size again as well as repaint.
    connect(FColumns, &TqxGridColumns::ColumnsChanged, this, [this]() {
        updateGeometry();
        viewport()->update();
    });
}

QSize TqxBandedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (FColumns->IsBanded())
        size.setHeight(size.height() * 2);
    return size;
}

void TqxBandedHeader::paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const
{
    // Without bands the base class draws alone. The second test covers a section that the header
    // still has while the column list is already shorter.
    if (!FColumns->IsBanded() || ALogicalIndex >= FColumns->Count()) {
        QHeaderView::paintSection(APainter, ARect, ALogicalIndex);
        return;
    }
    // The lower part takes the odd pixel: a height of 41 gives 20 for the band and 21 for the
    // column.
    const int half = ARect.height() / 2;
    const QRect lower(ARect.left(), ARect.top() + half, ARect.width(), ARect.height() - half);
    APainter->save();
    QHeaderView::paintSection(APainter, lower, ALogicalIndex);
    APainter->restore();

    // The band's caption is drawn over the band's whole span, clipped to this section's part of it.
    const int band = FColumns->Item(ALogicalIndex).BandIndex;
    const QRect upper(ARect.left(), ARect.top(), ARect.width(), half);
    int left = ARect.left();
    int right = ARect.right();
    // Finds the span of all shown columns of this band. With sections at 0 to 99 and 100 to 149
    // the caption is centred over 150 pixels; the first section paints the left 100 of them and
    // the second the remaining 50, so the pieces join into one caption.
    for (int i = 0; i < FColumns->Count(); ++i) {
        if (FColumns->Item(i).BandIndex != band || isSectionHidden(i))
            continue;
        const int x = sectionViewportPosition(i);
        left = std::min(left, x);
        right = std::max(right, x + sectionSize(i) - 1);
    }
    APainter->save();
    APainter->setClipRect(upper);
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = QRect(left, upper.top(), right - left + 1, half);
    option.section = ALogicalIndex;
    option.textAlignment = Qt::AlignCenter;
    option.text = band >= 0 && band < FColumns->BandCount() ? FColumns->Band(band).Caption : QString();
    style()->drawControl(QStyle::CE_Header, &option, APainter, this);
    APainter->restore();
}

// ---- TqxGridTableView ----

TqxGridTableView::TqxGridTableView(const QString& AName, QWidget* AParent)
    : TqxGridEditingView<QTableView>(AParent),
      FColumns(new TqxGridColumns(this)),
      FModel(new TqxGridColumnsModel(FColumns, this))
{
    setObjectName(AName);
    auto* header = new TqxBandedHeader(FColumns, this);
    setHorizontalHeader(header);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    setItemDelegate(new TqxGridItemDelegate(FColumns, this));
    setModel(FModel);
    // The model connected itself to this signal in its constructor, so it has refreshed its
    // columns before ApplyColumns runs. In the same way setModel comes before the reset
    // connection, so the header has rebuilt its sections when they are laid out.
    connect(FColumns, &TqxGridColumns::ColumnsChanged, this, &TqxGridTableView::ApplyColumns);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TqxGridTableView::ApplyColumns);
    connect(header, &QHeaderView::sectionClicked, this, &TqxGridTableView::SectionClicked);
    connect(header, &QHeaderView::sectionResized, this, &TqxGridTableView::SectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &TqxGridTableView::SectionMoved);
}

// Brings the header in line with the column list: order, visibility, widths, resize modes and sort
// arrow. FApplying marks the changes made here, because the header reports them through the same
// signals as the user's, and the slots would write them back.
void TqxGridTableView::ApplyColumns()
{
    if (FApplying)
        return;
    FApplying = true;
    QHeaderView* header = horizontalHeader();
    const std::vector<int> order = FColumns->DisplayOrder();
    // Places sections from left to right, so those already placed are not disturbed by later
    // moves. For the order 2, 0, 1 the first step moves section 2 to the front, and the other two
    // are then already in place.
    for (int visual = 0; visual < int(order.size()) && visual < header->count(); ++visual) {
        const int from = header->visualIndex(order[size_t(visual)]);
        if (from != visual)
            header->moveSection(from, visual);
    }
    for (int i = 0; i < FColumns->Count() && i < header->count(); ++i) {
        const TqxGridColumn& column = FColumns->Item(i);
        setColumnHidden(i, !column.Visible);
        // A Width of 0 or less means that none is set, and the section keeps the width it has.
        if (column.Width > 0 && header->sectionSize(i) != column.Width)
            setColumnWidth(i, column.Width);
        header->setSectionResizeMode(i, column.HorzSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
    const std::vector<TqxGridColumn*> sorted = FColumns->SortedItems();
    if (sorted.empty()) {
        header->setSortIndicatorShown(false);
    } else {
        header->setSortIndicatorShown(true);
        // The header can show one arrow only, so it stands on the column that sorts first.
        header->setSortIndicator(FColumns->IndexOf(sorted.front()),
                                 sorted.front()->SortOrder == gsoDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    header->updateGeometry();
    FApplying = false;
}

void TqxGridTableView::SectionClicked(int ALogicalIndex)
{
    if (ALogicalIndex < 0 || ALogicalIndex >= FColumns->Count() || !FColumns->Item(ALogicalIndex).Sorting)
        return;
    TqxGridColumn& column = FColumns->Item(ALogicalIndex);
    const std::vector<TqxGridColumn*> sorted = FColumns->SortedItems();
    // Worked out before ClearSorting, which would wipe the state it depends on. A column that
    // sorts alone turns from ascending to descending and back; in all other cases the click sorts
    // ascending.
    const bool onlyThis = sorted.size() == 1 && sorted.front() == &column;
    const TqxGridSortOrder order = onlyThis && column.SortOrder == gsoAscending ? gsoDescending : gsoAscending;
    {
        TqxGridUpdate update(*FColumns);
        // Without Shift the clicked column replaces the sorting. With Shift the others stay, and a
        // column already among them keeps its rank.
        if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier))
            FColumns->ClearSorting();
        FColumns->SetSortOrder(column, order);
    }
    emit FColumns->SortingChanged();
}

void TqxGridTableView::SectionResized(int ALogicalIndex, int AOldSize, int ANewSize)
{
    Q_UNUSED(AOldSize);
    // Changes made by ApplyColumns are ignored, and so is a size of 0: hiding a section reports
    // that, and storing it would lose the width for when the column is shown again.
    if (FApplying || ALogicalIndex >= FColumns->Count() || ANewSize <= 0)
        return;
    FColumns->Item(ALogicalIndex).Width = ANewSize;
    emit LayoutChangedByUser();
}

void TqxGridTableView::SectionMoved(int ALogicalIndex, int AOldVisualIndex, int ANewVisualIndex)
{
    Q_UNUSED(ALogicalIndex);
    Q_UNUSED(AOldVisualIndex);
    Q_UNUSED(ANewVisualIndex);
    if (FApplying)
        return;
    // The header's visual order becomes the item order (or the order within each band).
    QHeaderView* header = horizontalHeader();
    FApplying = true;
    if (FColumns->IsBanded()) {
        // ColIndex receives the position in the whole header, not within the band. That is enough,
        // since DisplayOrder compares it only between columns of one band; a column dragged out of
        // its band is put back there by ApplyColumns.
        for (int i = 0; i < FColumns->Count(); ++i)
            FColumns->Item(i).ColIndex = header->visualIndex(i);
    } else {
        // The pointers are collected by visual position first, because each Move changes the item
        // indices. Filling the places from left to right then leaves the ones already filled
        // untouched.
        std::vector<TqxGridColumn*> byVisual(size_t(FColumns->Count()), nullptr);
        for (int i = 0; i < FColumns->Count(); ++i)
            byVisual[size_t(header->visualIndex(i))] = &FColumns->Item(i);
        TqxGridUpdate update(*FColumns);
        for (int v = 0; v < int(byVisual.size()); ++v)
            FColumns->Move(FColumns->IndexOf(byVisual[size_t(v)]), v);
    }
    FApplying = false;
    // Moving the items has renumbered the sections, so the header's own order must be undone.
    // Dragging C to the front of A B C gives the sections 2, 0, 1; the items become C, A, B, and
    // the header goes back to 0, 1, 2, which looks the same. It runs after FApplying is cleared,
    // as it would return at once otherwise.
    ApplyColumns();
    emit LayoutChangedByUser();
}

// The model keeps the source's row numbers, so the view's row is already the source row.
int TqxGridTableView::FocusedSourceRow() { return currentIndex().isValid() ? currentIndex().row() : -1; }

std::vector<int> TqxGridTableView::SelectedSourceRows() { return SelectedRowsOf(this); }

void TqxGridTableView::SetFocusedSourceRow(int ASourceRow) { SetCurrentRow(this, *FModel, ASourceRow); }

void TqxGridTableView::SelectSourceRow(int ASourceRow, bool ASelect)
{
    FModel->FetchUpTo(ASourceRow);
    SelectRow(this, FModel->index(ASourceRow, 0), ASelect);
}

// ---- TqxGridCardView ----

namespace {

// A card: the visible rows, the caption row bold and first, each "caption: value".
class TCardDelegate : public QStyledItemDelegate {
public:
    explicit TCardDelegate(TqxGridCardView* AView) : QStyledItemDelegate(AView), FView(AView) {}

    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        Q_UNUSED(AIndex);
        // One line at least, so a card without visible rows still has a size. With a font height
        // of 14, three rows need 3 * (14 + 2) + 8 = 56 pixels.
        const int lines = std::max<int>(1, int(FView->VisibleRowColumns().size()));
        return QSize(FView->CardWidth(), lines * (AOption.fontMetrics.height() + 2) + 8);
    }

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        APainter->save();
        const QRect card = AOption.rect.adjusted(2, 2, -2, -2);
        const bool selected = AOption.state & QStyle::State_Selected;
        APainter->fillRect(card, AOption.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        APainter->setPen(AOption.palette.color(QPalette::Mid));
        APainter->drawRect(card);
        APainter->setPen(AOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int lineHeight = AOption.fontMetrics.height() + 2;
        int y = card.top() + 3;
        const TqxGridColumns& columns = FView->Columns();
        // The list has one item for each record, in column 0. The card's other fields are read
        // from the same row of the model, so one paint call draws them all.
        for (int c : FView->VisibleRowColumns()) {
            const TqxGridColumn& column = columns.Item(c);
            // Values read as the table shows them (dates in the locale's form, not as stored).
            const QString value = displayText(AIndex.model()->index(AIndex.row(), c).data(), AOption.locale);
            QFont font = AOption.font;
            font.setBold(column.IsCaptionRow);
            APainter->setFont(font);
            const QString text =
                column.IsCaptionRow || column.Caption.isEmpty() ? value : column.Caption + QStringLiteral(": ") + value;
            const QRect line(card.left() + 4, y, card.width() - 8, lineHeight);
            // The text is shortened by the metrics of the line's own font, since the bold caption
            // usually needs more room than the plain font would suggest.
            APainter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                               QFontMetrics(font).elidedText(text, Qt::ElideRight, line.width()));
            y += lineHeight;
        }
        APainter->restore();
    }

private:
    TqxGridCardView* FView;
};

}  // namespace

TqxGridCardView::TqxGridCardView(const QString& AName, QWidget* AParent)
    : TqxGridEditingView<QListView>(AParent),
      FColumns(new TqxGridColumns(this)),
      FModel(new TqxGridColumnsModel(FColumns, this))
{
    setObjectName(AName);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    // Lets the list measure one card for all of them. That is valid because the delegate's size
    // depends on the columns and the font and not on the record.
    setUniformItemSizes(true);
    setSpacing(4);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new TCardDelegate(this));
    setModel(FModel);
    connect(FColumns, &TqxGridColumns::ColumnsChanged, this, &TqxGridCardView::Relayout);
    Relayout();
}

std::vector<int> TqxGridCardView::VisibleRowColumns() const
{
    std::vector<int> rows;
    for (int i = 0; i < FColumns->Count(); ++i)
        if (FColumns->Item(i).Visible || FColumns->Item(i).IsCaptionRow) {
            // A caption row is shown even when its column is not visible. Each one is put at the
            // front, so with several the last comes first: captions at 0 and 3 and a visible
            // column 1 give 3, 0, 1.
            if (FColumns->Item(i).IsCaptionRow)
                rows.insert(rows.begin(), i);
            else
                rows.push_back(i);
        }
    return rows;
}

void TqxGridCardView::SetCardWidth(int AValue)
{
    FCardWidth = std::max(40, AValue);
    Relayout();
}

void TqxGridCardView::SetLayoutDirection(TqxCardLayoutDirection AValue)
{
    FLayoutDirection = AValue;
    Relayout();
}

void TqxGridCardView::Relayout()
{
    setFlow(FLayoutDirection == qcldVertical ? QListView::TopToBottom : QListView::LeftToRight);
    // The delegate's size follows the visible rows; the view asks again after a layout change.
    doItemsLayout();
    viewport()->update();
}

int TqxGridCardView::FocusedSourceRow() { return currentIndex().isValid() ? currentIndex().row() : -1; }

std::vector<int> TqxGridCardView::SelectedSourceRows() { return SelectedRowsOf(this); }

void TqxGridCardView::SetFocusedSourceRow(int ASourceRow) { SetCurrentRow(this, *FModel, ASourceRow); }

void TqxGridCardView::SelectSourceRow(int ASourceRow, bool ASelect)
{
    FModel->FetchUpTo(ASourceRow);
    SelectRow(this, FModel->index(ASourceRow, 0), ASelect);
}

// ---- TqxParentIDProxyModel ----

TqxParentIDProxyModel::TqxParentIDProxyModel(std::function<QVariant(int)> AKeyOf,
                                             std::function<QVariant(int)> AParentOf, QObject* AParent)
    : QAbstractProxyModel(AParent), FKeyOf(std::move(AKeyOf)), FParentOf(std::move(AParentOf))
{
}

void TqxParentIDProxyModel::setSourceModel(QAbstractItemModel* ASourceModel)
{
    if (QAbstractItemModel* old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    beginResetModel();
    QAbstractProxyModel::setSourceModel(ASourceModel);
    Rebuild();
    endResetModel();
    if (!ASourceModel)
        return;
    auto reset = [this]() { Reset(); };
    connect(ASourceModel, &QAbstractItemModel::modelReset, this, reset);
    connect(ASourceModel, &QAbstractItemModel::layoutChanged, this, reset);
    connect(ASourceModel, &QAbstractItemModel::rowsInserted, this, reset);
    connect(ASourceModel, &QAbstractItemModel::rowsRemoved, this, reset);
    connect(ASourceModel, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    connect(ASourceModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& ATopLeft, const QModelIndex& ABottomRight) {
                // A changed parent id moves the node.
                for (int r = ATopLeft.row(); r <= ABottomRight.row() && r < int(FNodes.size()); ++r)
                    if (FParentOf(r) != FNodes[size_t(r)].ParentKey || FKeyOf(r) != FNodes[size_t(r)].Key) {
                        // A full reset replaces the finer notices for the rest of the range,
                        // because parents and sibling positions may have changed anywhere in the
                        // tree.
                        Reset();
                        return;
                    }
                // Reported row by row: neighbouring source rows may hang under different parents,
                // and a dataChanged range must lie under a single one.
                for (int r = ATopLeft.row(); r <= ABottomRight.row() && r < int(FNodes.size()); ++r)
                    emit dataChanged(NodeOfSourceRow(r, ATopLeft.column()), NodeOfSourceRow(r, ABottomRight.column()));
            });
}

void TqxParentIDProxyModel::Reset()
{
    beginResetModel();
    Rebuild();
    endResetModel();
}

// Builds the tree in three passes: collect the keys, settle each row's parent, then fill the child
// lists. A parent may stand after its children in the source, so no pass can be merged into the
// one before it.
void TqxParentIDProxyModel::Rebuild()
{
    FNodes.clear();
    FTop.clear();
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    QHash<QString, int> rowOfKey;  // keys by their text: QVariant has no hash
    for (int r = 0; r < rows; ++r) {
        const QVariant key = FKeyOf(r);
        FNodes.push_back({r, -1, 0, {}, key, FParentOf(r)});
        // Rows without a key can have no children. If two rows share a key, the later one replaces
        // the earlier in the map and receives the children.
        if (!key.isNull())
            rowOfKey.insert(key.toString(), r);
    }
    // Follows parent keys upwards from each row; an unknown parent makes the row top-level. If B
    // and C name each other, both come back to themselves and become top-level, while A under B
    // stays there. A's walk never meets A again, so the step limit ends it. Parent keys are
    // followed, not settled parents, so the outcome does not depend on row order.
    for (int r = 0; r < rows; ++r) {
        const QVariant parentKey = FNodes[size_t(r)].ParentKey;
        int parent = parentKey.isNull() ? -1 : rowOfKey.value(parentKey.toString(), -1);
        // A chain that comes back to the row itself would hide it: such rows stay top-level.
        for (int p = parent, steps = 0; p >= 0 && steps <= rows; ++steps) {
            if (p == r) {
                parent = -1;
                break;
            }
            const QVariant up = FNodes[size_t(p)].ParentKey;
            p = up.isNull() ? -1 : rowOfKey.value(up.toString(), -1);
        }
        FNodes[size_t(r)].Parent = parent;
    }
    // Siblings stand in source order, so sorting the source sorts each level. Row records the
    // position among the siblings, which createIndex needs later.
    for (int r = 0; r < rows; ++r) {
        std::vector<int>& siblings =
            FNodes[size_t(r)].Parent < 0 ? FTop : FNodes[size_t(FNodes[size_t(r)].Parent)].Children;
        FNodes[size_t(r)].Row = int(siblings.size());
        siblings.push_back(r);
    }
}

QModelIndex TqxParentIDProxyModel::NodeOfSourceRow(int ASourceRow, int AColumn) const
{
    if (ASourceRow < 0 || ASourceRow >= int(FNodes.size()))
        return {};
    // An index carries the source row as its internal id, while its row is the position among
    // siblings. That makes the way back to the source direct. The row -1 gives an invalid index,
    // which stands for the root.
    return createIndex(FNodes[size_t(ASourceRow)].Row, AColumn, quintptr(ASourceRow));
}

int TqxParentIDProxyModel::SourceRowOfNode(const QModelIndex& ANode) const
{
    // An invalid index, or one of another model, gives -1, the same number that stands for the
    // root when children are looked up.
    return ANode.isValid() && ANode.model() == this ? int(ANode.internalId()) : -1;
}

std::vector<QModelIndex> TqxParentIDProxyModel::AllNodes() const
{
    std::vector<QModelIndex> nodes;
    // Walks depth first, each parent before its children, whether or not the view has them
    // expanded. It ends because Rebuild leaves no loops.
    std::function<void(int)> walk = [&](int AParent) {
        for (int child : ChildrenOf(AParent)) {
            nodes.push_back(NodeOfSourceRow(child));
            walk(child);
        }
    };
    walk(-1);
    return nodes;
}

Qt::ItemFlags TqxParentIDProxyModel::flags(const QModelIndex& AIndex) const
{
    // Table models set ItemNeverHasChildren on their items, and a QTreeView that sees the flag
    // does not show the children this model adds.
    return QAbstractProxyModel::flags(AIndex) & ~Qt::ItemNeverHasChildren;
}

int TqxParentIDProxyModel::AbsoluteIndexOf(const QModelIndex& ANode) const
{
    // Counts over the whole tree in the order of AllNodes, so nodes inside collapsed parents count
    // too. The list is built anew on each call.
    const std::vector<QModelIndex> nodes = AllNodes();
    const int row = SourceRowOfNode(ANode);
    for (int i = 0; i < int(nodes.size()); ++i)
        if (SourceRowOfNode(nodes[size_t(i)]) == row)
            return i;
    return -1;
}

QModelIndex TqxParentIDProxyModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    const std::vector<int>& children = ChildrenOf(SourceRowOfNode(AParent));
    if (ARow < 0 || ARow >= int(children.size()) || AColumn < 0 || AColumn >= columnCount())
        return {};
    return createIndex(ARow, AColumn, quintptr(children[size_t(ARow)]));
}

QModelIndex TqxParentIDProxyModel::parent(const QModelIndex& AChild) const
{
    const int row = SourceRowOfNode(AChild);
    if (row < 0 || row >= int(FNodes.size()))
        return {};
    return NodeOfSourceRow(FNodes[size_t(row)].Parent);
}

int TqxParentIDProxyModel::rowCount(const QModelIndex& AParent) const
{
    // By Qt's convention only column 0 has children; answering for the other columns would show
    // the same subtree under each of them.
    if (AParent.isValid() && AParent.column() != 0)
        return 0;
    return int(ChildrenOf(SourceRowOfNode(AParent)).size());
}

int TqxParentIDProxyModel::columnCount(const QModelIndex& AParent) const
{
    Q_UNUSED(AParent);
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

bool TqxParentIDProxyModel::hasChildren(const QModelIndex& AParent) const { return rowCount(AParent) > 0; }

QModelIndex TqxParentIDProxyModel::mapToSource(const QModelIndex& AProxyIndex) const
{
    const int row = SourceRowOfNode(AProxyIndex);
    return row < 0 || !sourceModel() ? QModelIndex() : sourceModel()->index(row, AProxyIndex.column());
}

QModelIndex TqxParentIDProxyModel::mapFromSource(const QModelIndex& ASourceIndex) const
{
    return ASourceIndex.isValid() ? NodeOfSourceRow(ASourceIndex.row(), ASourceIndex.column()) : QModelIndex();
}

// ---- TqxGridTreeList ----

TqxGridTreeList::TqxGridTreeList(const QString& AName, QWidget* AParent)
    : TqxGridEditingView<QTreeView>(AParent),
      FColumns(new TqxGridColumns(this)),
      FModel(new TqxGridColumnsModel(FColumns, this))
{
    setObjectName(AName);
    // The functions ask for the field names and values at each rebuild, so the names may be set
    // later. They read through FieldValue, which needs no column for the key or the parent field.
    FTree = new TqxParentIDProxyModel([this](int ARow) { return FModel->FieldValue(ARow, KeyFieldName()); },
                                      [this](int ARow) { return FModel->FieldValue(ARow, FParentFieldName); }, this);
    FTree->setSourceModel(FModel);
    setItemDelegate(new TqxGridItemDelegate(FColumns, this));
    setModel(FTree);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    header()->setSectionsMovable(true);
    connect(FColumns, &TqxGridColumns::ColumnsChanged, this, &TqxGridTreeList::ApplyColumns);
    connect(FTree, &QAbstractItemModel::modelReset, this, &TqxGridTreeList::ApplyColumns);
    connect(header(), &QHeaderView::sectionResized, this, [this](int ALogical, int, int ANewSize) {
        if (!FApplying && ALogical < FColumns->Count() && ANewSize > 0) {
            FColumns->Item(ALogical).Width = ANewSize;
            emit LayoutChangedByUser();
        }
    });
}

void TqxGridTreeList::SetParentFieldName(const QString& AValue)
{
    FParentFieldName = AValue;
    // Setting the same source again is what rebuilds the tree under the new parent field; the old
    // connections are dropped on the way, so none is doubled.
    FTree->setSourceModel(FModel);
}

void TqxGridTreeList::ApplyColumns()
{
    if (FApplying)
        return;
    FApplying = true;
    QHeaderView* h = header();
    for (int i = 0; i < FColumns->Count() && i < h->count(); ++i) {
        const TqxGridColumn& column = FColumns->Item(i);
        setColumnHidden(i, !column.Visible);
        if (column.Width > 0)
            setColumnWidth(i, column.Width);
        // A tree column's column index is its item index.
        const int from = h->visualIndex(i);
        if (from != i)
            h->moveSection(from, i);
    }
    // The indentation, the expand glyphs and the lines go in the first shown column: left to the first column,
    // they vanish with it when it is hidden (the icon column of a list is).
    int treeColumn = -1;
    for (int i = 0; i < FColumns->Count() && i < h->count() && treeColumn < 0; ++i)
        if (FColumns->Item(i).Visible)
            treeColumn = i;
    // If no column is shown this passes -1, which Qt takes as following the first visual column.
    setTreePosition(treeColumn);
    FApplying = false;
}

int TqxGridTreeList::FocusedSourceRow() { return FTree->SourceRowOfNode(FocusedNode()); }

std::vector<QModelIndex> TqxGridTreeList::SelectedNodes()
{
    std::vector<QModelIndex> nodes;
    if (!selectionModel())
        return nodes;
    // selectedRows gives one index in column 0 for each row selected across all columns, so
    // nothing has to be sorted out as in the flat views.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        nodes.push_back(index);
    return nodes;
}

std::vector<int> TqxGridTreeList::SelectedSourceRows()
{
    std::vector<int> rows;
    for (const QModelIndex& node : SelectedNodes())
        rows.push_back(FTree->SourceRowOfNode(node));
    return rows;
}

void TqxGridTreeList::SetFocusedSourceRow(int ASourceRow)
{
    const QModelIndex node = FTree->NodeOfSourceRow(ASourceRow);
    if (selectionModel())
        selectionModel()->setCurrentIndex(node, QItemSelectionModel::NoUpdate);
    // Scrolling to a node also expands its collapsed parents, so the focused row can be seen.
    if (node.isValid())
        scrollTo(node);
}

void TqxGridTreeList::SelectSourceRow(int ASourceRow, bool ASelect)
{
    SelectRow(this, FTree->NodeOfSourceRow(ASourceRow), ASelect);
}

void TqxGridTreeList::keyPressEvent(QKeyEvent* AEvent)
{
    const QModelIndex node = FocusedNode();
    // Shift is left out on purpose, since many keyboards need it to type a plus.
    const bool plain = !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (node.isValid() && plain && (AEvent->key() == Qt::Key_Plus || AEvent->key() == Qt::Key_Minus)) {
        if (AEvent->key() == Qt::Key_Plus)
            expand(node);
        else
            collapse(node);
        AEvent->accept();
        return;
    }
    TqxGridEditingView<QTreeView>::keyPressEvent(AEvent);
}

int TqxGridTreeList::SourceRowOfIndex(const QModelIndex& AIndex) { return FTree->SourceRowOfNode(AIndex); }

QModelIndex TqxGridTreeList::IndexOfSourceRow(int ASourceRow, int AColumn)
{
    return FTree->NodeOfSourceRow(ASourceRow, AColumn);
}

// ---- TqxGrid ----

TqxGrid::TqxGrid(const QString& AName, QWidget* AParent) : QStackedWidget(AParent) { setObjectName(AName); }

TqxGridTableView* TqxGrid::AddTableView(const QString& AName)
{
    auto* view = new TqxGridTableView(AName, this);
    addWidget(view);
    FViews.push_back(view);
    if (!FActive)
        SetActiveView(view);
    return view;
}

TqxGridCardView* TqxGrid::AddCardView(const QString& AName)
{
    auto* view = new TqxGridCardView(AName, this);
    addWidget(view);
    FViews.push_back(view);
    if (!FActive)
        SetActiveView(view);
    return view;
}

// Puts a new card view in the old one's place, both in the list and in the stack. Only the name is
// carried over, so the caller has to set up columns, source and options again and use the returned
// pointer. A view that is not in this grid is returned as it is.
TqxGridCardView* TqxGrid::RecreateCardView(TqxGridCardView* AOld)
{
    const auto at = std::find(FViews.begin(), FViews.end(), static_cast<TqxCustomGridView*>(AOld));
    if (at == FViews.end())
        return AOld;
    auto* view = new TqxGridCardView(AOld->objectName(), this);
    insertWidget(indexOf(AOld), view);
    *at = view;
    // The new view is made current before the old one leaves the stack, so the stack does not
    // switch to some other view in between.
    if (FActive == AOld)
        SetActiveView(view);
    removeWidget(AOld);
    // Freed once the events in hand are done, since one of its own may have led here; nameless until then.
    AOld->setObjectName(QString());
    AOld->hide();
    AOld->deleteLater();
    return view;
}

void TqxGrid::SetActiveView(TqxCustomGridView* AView)
{
    FActive = AView;
    // Without a view the widget shown last stays in sight; only the record of the active view is
    // cleared.
    if (AView)
        setCurrentWidget(AView->ItemView());
}

// ---- TqxPropertyGrid ----

namespace {
// A row's own data are kept in its column 0 under these roles, apart from the shown caption. The
// values must stay distinct.
constexpr int RowNameRole = Qt::UserRole + 1;
constexpr int RowFieldRole = Qt::UserRole + 2;
constexpr int RowCategoryRole = Qt::UserRole + 3;
constexpr int RowEditMaskRole = Qt::UserRole + 4;

// The value column's editors under the rows' edit masks.
class TqxPropertyGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        // The editor opens in the value column, but the mask is stored in column 0 of the same
        // row.
        ApplyEditMask(editor, AIndex.siblingAtColumn(0).data(RowEditMaskRole).toString());
        return editor;
    }
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        if (!EditMaskRefuses(AEditor))
            QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
    }
};

}  // namespace

TqxPropertyGrid::TqxPropertyGrid(const QString& AName, QWidget* AParent) : QTreeWidget(AParent)
{
    setObjectName(AName);
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    header()->setMinimumSectionSize(MinRowHeaderWidth);
    setColumnWidth(0, 120);
    setItemDelegate(new TqxPropertyGridDelegate(this));
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* AItem, int AColumn) {
        // Reports only what the user typed in the value column. Values set by SetRowValue arrive
        // here as well and are held back by FFilling.
        if (!FFilling && AColumn == 1)
            emit ValueEdited(indexOfTopLevelItem(AItem), AItem->text(1));
    });
}

namespace {

QTreeWidgetItem* NewRow(const QString& AName, const QString& ACaption, const QString& AFieldName, bool ACategory)
{
    auto* item = new QTreeWidgetItem(QStringList{ACaption, QString()});
    item->setData(0, RowNameRole, AName);
    item->setData(0, RowFieldRole, AFieldName);
    item->setData(0, RowCategoryRole, ACategory);
    if (ACategory) {
        item->setFirstColumnSpanned(true);
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
        // Enabled only: a category heading can be neither selected nor edited.
        item->setFlags(Qt::ItemIsEnabled);
    }
    return item;
}

}  // namespace

int TqxPropertyGrid::AddCategoryRow(const QString& AName, const QString& ACaption, int ABefore)
{
    QTreeWidgetItem* item = NewRow(AName, ACaption, QString(), true);
    // A position outside 0 to RowCount() appends: with three rows both -1 and 9 give 3. Rows from
    // the insertion point on move down by one, so row numbers kept from before no longer fit.
    const int at = ABefore >= 0 && ABefore <= RowCount() ? ABefore : RowCount();
    insertTopLevelItem(at, item);
    // Repeated after the insertion because the view holds the span, and an item not yet in a tree
    // has no view to tell.
    item->setFirstColumnSpanned(true);
    item->setBackground(0, palette().brush(QPalette::Button));
    return at;
}

int TqxPropertyGrid::AddEditorRow(const QString& AName, const QString& ACaption, const QString& AFieldName, int ABefore)
{
    QTreeWidgetItem* item = NewRow(AName, ACaption, AFieldName, false);
    // A row added while the grid is read-only starts read-only; SetReadOnly changes it later.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (FReadOnly ? Qt::NoItemFlags : Qt::ItemIsEditable));
    const int at = ABefore >= 0 && ABefore <= RowCount() ? ABefore : RowCount();
    insertTopLevelItem(at, item);
    return at;
}

int TqxPropertyGrid::IndexOfRow(const QString& AName) const
{
    for (int i = 0; i < RowCount(); ++i)
        if (RowName(i).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Here and in the row methods below, ARow must lie between 0 and RowCount() - 1: topLevelItem
// returns null outside that range and the result is used directly.
QString TqxPropertyGrid::RowName(int ARow) const { return topLevelItem(ARow)->data(0, RowNameRole).toString(); }

QString TqxPropertyGrid::RowFieldName(int ARow) const { return topLevelItem(ARow)->data(0, RowFieldRole).toString(); }

bool TqxPropertyGrid::IsCategoryRow(int ARow) const { return topLevelItem(ARow)->data(0, RowCategoryRole).toBool(); }

bool TqxPropertyGrid::RowVisible(int ARow) const { return !topLevelItem(ARow)->isHidden(); }

void TqxPropertyGrid::SetRowVisible(int ARow, bool AVisible) { topLevelItem(ARow)->setHidden(!AVisible); }

void TqxPropertyGrid::SetRowValue(int ARow, const QString& AText)
{
    // setText raises itemChanged at once, so the flag need only cover this one call to keep
    // ValueEdited from being sent for a value the program sets.
    FFilling = true;
    topLevelItem(ARow)->setText(1, AText);
    FFilling = false;
}

QString TqxPropertyGrid::RowValue(int ARow) const { return topLevelItem(ARow)->text(1); }

void TqxPropertyGrid::SetRowEditMask(int ARow, const QString& AEditMask)
{
    // The mask is read when an editor opens, so a change affects the next edit; the value already
    // in the row is not checked against it.
    topLevelItem(ARow)->setData(0, RowEditMaskRole, AEditMask);
}

QString TqxPropertyGrid::RowEditMask(int ARow) const { return topLevelItem(ARow)->data(0, RowEditMaskRole).toString(); }

void TqxPropertyGrid::SetReadOnly(bool AValue)
{
    // Kept for the rows added later. Category rows are passed over below, or switching read-only
    // off would make the headings editable.
    FReadOnly = AValue;
    for (int i = 0; i < RowCount(); ++i)
        if (!IsCategoryRow(i)) {
            QTreeWidgetItem* item = topLevelItem(i);
            item->setFlags(AValue ? item->flags() & ~Qt::ItemIsEditable : item->flags() | Qt::ItemIsEditable);
        }
}
