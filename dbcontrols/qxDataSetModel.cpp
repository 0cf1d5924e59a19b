/*
 * Maps model cells to a data set through three lists: FColumns holds field indexes, FRows
 * row-store indexes and FRowIds the identity of each row. Rebuild refills them on data set and
 * layout changes, and FollowCursor turns the data set's cursor into FCurrentRow. Values are not
 * cached: data() reads them by index from the data set, while setData() moves the cursor and edits
 * there, and the resulting events come back through DataEvent.
 */
#include "qxDataSetModel.h"

#include "qxForms.h"

TqxDataSetModel::TqxDataSetModel(TqxDataSet* ADataSet, const QStringList& AFieldNames, QObject* AParent)
    : QAbstractTableModel(AParent), FDataSet(ADataSet), FFieldNames(AFieldNames)
{
    if (FDataSet)
        FDataSet->AddDataLink(this);
    Rebuild();
}

TqxDataSetModel::~TqxDataSetModel()
{
    if (FDataSet)
        FDataSet->RemoveDataLink(this);
}

void TqxDataSetModel::DataSetFreed()
{
    // Cleared before Rebuild, which then gathers empty lists without touching the dying data set;
    // the destructor also skips RemoveDataLink.
    FDataSet = nullptr;
    Rebuild();
}

void TqxDataSetModel::Rebuild()
{
    std::vector<int> columns, rows;
    std::vector<qint64> ids;
    if (FDataSet) {
        if (FFieldNames.isEmpty()) {
            for (int i = 0; i < FDataSet->FieldCount(); ++i)
                columns.push_back(i);
        } else {
            // Names the data set does not know are skipped, so a column number need not match the
            // position in FFieldNames.
            for (const QString& name : FFieldNames)
                if (const TqxField* field = FDataSet->FindField(name))
                    columns.push_back(field->Index());
        }
        rows = FDataSet->VisibleRowIndexes();
        ids.reserve(rows.size());
        for (int row : rows)
            ids.push_back(FDataSet->RowId(row));
    }
    // Rows are compared by ID, not by store index. If rows 0, 2, 5 with IDs 11, 14, 20 become 0,
    // 1, 4 with the same IDs, the view sees the same rows: FRows is replaced and only the values
    // are announced. A changed ID, order or column needs a reset, since a view's indexes would
    // then point at the wrong cells.
    if (columns == FColumns && ids == FRowIds) {
        FRows = std::move(rows);
        if (!FRows.empty() && !FColumns.empty())
            emit dataChanged(index(0, 0), index(int(FRows.size()) - 1, int(FColumns.size()) - 1));
        FollowCursor();
        return;
    }
    beginResetModel();
    FColumns = std::move(columns);
    FRows = std::move(rows);
    FRowIds = std::move(ids);
    // Forgetting the row makes FollowCursor announce the current one again after the reset, even
    // if its number is the same.
    FCurrentRow = -1;
    endResetModel();
    FollowCursor();
}

TqxField* TqxDataSetModel::FieldOfColumn(int AColumn) const
{
    if (!FDataSet || AColumn < 0 || AColumn >= int(FColumns.size()))
        return nullptr;
    return &FDataSet->Fields()[FColumns[size_t(AColumn)]];
}

int TqxDataSetModel::ColumnOfField(const QString& AFieldName) const
{
    const TqxField* field = FDataSet ? FDataSet->FindField(AFieldName) : nullptr;
    for (int i = 0; field && i < int(FColumns.size()); ++i)
        if (FColumns[size_t(i)] == field->Index())
            return i;
    return -1;
}

int TqxDataSetModel::CurrentRow() const { return FCurrentRow; }

void TqxDataSetModel::FollowCursor()
{
    const int index = FDataSet ? FDataSet->CurrentRowIndex() : -1;
    // The binary search needs FRows in ascending order. With rows 0, 2, 5 a cursor at 2 gives
    // model row 1; a cursor at 3 lands on 5, is not equal and gives -1.
    const auto it = std::lower_bound(FRows.begin(), FRows.end(), index);
    const int row = index >= 0 && it != FRows.end() && *it == index ? int(it - FRows.begin()) : -1;
    if (row == FCurrentRow)
        return;
    FCurrentRow = row;
    emit CurrentRowChanged(row);
}

bool TqxDataSetModel::SetCurrentRow(int ARow)
{
    if (!FDataSet || ARow < 0 || ARow >= int(FRows.size()))
        return false;
    // Asks the data set itself: the row followed here stands still while its controls are disabled (a walk
    // through the selected rows), and would answer every move but the first as failed.
    const int index = FRows[size_t(ARow)];
    if (FDataSet->CurrentRowIndex() != index)
        FDataSet->SetRecNo(ARow + 1);
    // Success is judged by where the cursor ended, since the move may have been refused.
    return FDataSet->CurrentRowIndex() == index;
}

int TqxDataSetModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : int(FRows.size()); }

int TqxDataSetModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : int(FColumns.size());
}

QVariant TqxDataSetModel::data(const QModelIndex& AIndex, int ARole) const
{
    const TqxField* field = FieldOfColumn(AIndex.column());
    if (!field || AIndex.row() < 0 || AIndex.row() >= int(FRows.size()))
        return {};
    const QVariant value = FDataSet->RowValue(FRows[size_t(AIndex.row())], field->Index());
    switch (ARole) {
    case Qt::DisplayRole:
        // Booleans show as check marks, blobs not at all.
        if (field->DataType() == ftBoolean || field->DataType() == ftBlob)
            return {};
        return value;
    case Qt::EditRole: return value;
    case Qt::CheckStateRole:
        if (field->DataType() != ftBoolean)
            return {};
        // A NULL Boolean converts to false and shows unchecked.
        return value.toBool() ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

bool TqxDataSetModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    TqxField* field = FieldOfColumn(AIndex.column());
    if (!field || !(flags(AIndex) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (ARole != Qt::EditRole && !(ARole == Qt::CheckStateRole && field->DataType() == ftBoolean))
        return false;
    // Only Qt::Checked counts as true; a partially checked state is stored as false.
    const QVariant value = ARole == Qt::CheckStateRole ? QVariant(AValue.toInt() == Qt::Checked) : AValue;
    // Called from a view's delegate: what the data set refuses is shown (or was, by its checker) and cancelled,
    // never passed into the event loop.
    bool posted = false;
    Application::Guarded([&] {
        try {
            // Leaving here keeps posted false, so the view learns that nothing was stored.
            if (!SetCurrentRow(AIndex.row()))
                return;
            FDataSet->Edit();
            field->SetValue(value);
            FDataSet->Post();
            posted = true;
        } catch (...) {
            // Cancelling before the rethrow takes the data set out of the failed edit before
            // Guarded handles the error.
            FDataSet->Cancel();
            throw;
        }
    });
    return posted;
}

Qt::ItemFlags TqxDataSetModel::flags(const QModelIndex& AIndex) const
{
    const TqxField* field = FieldOfColumn(AIndex.column());
    if (!field)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (field->ReadOnly() || !FDataSet->CanModify() || field->DataType() == ftBlob)
        return result;
    // A Boolean is toggled by its check mark and gets no editable flag, so the view opens no text
    // editor on it.
    return result | (field->DataType() == ftBoolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant TqxDataSetModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole)
        if (const TqxField* field = FieldOfColumn(ASection))
            return field->FieldName();
    // Row headers, other roles and unknown columns get Qt's default, which numbers sections from
    // 1.
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
}

void TqxDataSetModel::RowChanged(int ARow)
{
    if (ARow >= 0 && ARow < int(FRows.size()) && !FColumns.empty())
        emit dataChanged(index(ARow, 0), index(ARow, int(FColumns.size()) - 1));
}

void TqxDataSetModel::DataEvent(TDataEvent AEvent, TqxField* AField)
{
    Q_UNUSED(AField);
    switch (AEvent) {
    case deDataSetChange:
    case deLayoutChange: Rebuild(); break;
    case deDataSetScroll: FollowCursor(); break;
    case deFieldChange:
    // The whole current row is announced, whichever field changed; with no current row, RowChanged
    // ignores the -1.
    case deRecordChange: RowChanged(FCurrentRow); break;
    case deUpdateState:
        // Edit state and read-only flags change what every row may do.
        if (!FRows.empty() && !FColumns.empty())
            emit dataChanged(index(0, 0), index(int(FRows.size()) - 1, int(FColumns.size()) - 1));
        FollowCursor();
        break;
    case deUpdateRecord: break;
    }
}
