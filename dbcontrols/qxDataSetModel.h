#pragma once
// TqxDataSetModel: a Qt table model over one of our data sets, for the list views. A row is a row the data set's
// filter lets through, in the data set's order; a column is a field (or the fields named). It reads rows without
// moving the cursor; an edit moves the cursor to its row and goes through the data set (Edit, the field, Post),
// so a list's data set saves it as it saves any posted row, and a refused edit stays refused. Rows that come, go or
// are reordered (broadcasts, filters, sorts) reset the model; when the same rows stay in their places (a row
// refreshed, a cursor walk behind disabled controls) only their values are told changed, so a view keeps its
// selection and scroll position. A change of the current row updates that row.
// The model belongs to its view or owner; a data set that dies first leaves it empty.

#include "qxDataSet.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

class TqxDataSetModel : public QAbstractTableModel, private TqxDataLink {
    Q_OBJECT
public:
    // AFieldNames empty: every field in column order.
    explicit TqxDataSetModel(TqxDataSet* ADataSet, const QStringList& AFieldNames = {}, QObject* AParent = nullptr);
    ~TqxDataSetModel() override;

    TqxDataSet* DataSet() const { return FDataSet; }
    // The field shown in a column; null outside the columns or without a data set.
    TqxField* FieldOfColumn(int AColumn) const;
    int ColumnOfField(const QString& AFieldName) const;
    // The model row of the data set's current row; -1 when there is none.
    int CurrentRow() const;
    // Moves the data set's cursor to the row (posting a pending edit, as any move does); whether it moved there.
    bool SetCurrentRow(int ARow);

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

signals:
    // The data set's cursor moved to another row (-1: none).
    void CurrentRowChanged(int ARow);

private:
    void DataEvent(TDataEvent AEvent, TqxField* AField) override;
    void DataSetFreed() override;
    void Rebuild();
    void RowChanged(int ARow);
    void FollowCursor();

    TqxDataSet* FDataSet;
    QStringList FFieldNames;
    std::vector<int> FColumns;  // field index per column
    std::vector<int> FRows;     // row-store index per model row
    std::vector<qint64> FRowIds;
    int FCurrentRow = -1;
};
