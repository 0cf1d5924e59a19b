#pragma once
// A data set filled by a Firebird SELECT. With an update table it writes posted rows itself: inserts, updates of the
// modified columns only, and deletes, each row found by its key columns (KeyFields). Uni-directional data sets read
// row by row; the others read every row when opened. Rows stay when the data set's transaction ends.

#include "qxDataSet.h"
#include "qxFbClient.h"

#include <memory>

class TFbDataSet : public TqxDataSet, private IFbTransactionClient {
public:
    // `transaction` reads the rows; `updateTransaction` writes them (it must be active when a row is written).
    TFbDataSet(TFbDatabase& ADatabase, TFbTransaction& ATransaction, TFbTransaction& AUpdateTransaction);
    ~TFbDataSet() override;

    TFbDatabase& Database() const { return FDatabase; }
    // Changes take effect at the next Open.
    const QString& SelectSQL() const { return FSelectSQL; }
    void SetSelectSQL(const QString& ASql);
    // Values of the SELECT's "?" parameters, in order.
    void SetParams(const QVariantList& AParams) { FParams = AParams; }
    // The result columns of the last opening.
    const std::vector<TFbColumn>& Columns() const;
    // A new, open data set of this one's SELECT, kind, key fields and columns, without rows; it asks the database
    // nothing, which only a SELECT that answers no rows allows ("SELECT FIRST 0 ..."), as a table's template is.
    // `cachedUpdates` false: posted rows are written at once. A new SELECT text makes it an ordinary data set again.
    std::unique_ptr<TFbDataSet> EmptyCopy(TFbTransaction& ATransaction, bool ACachedUpdates) const;
    // Makes this data set, an empty copy of `template` done with, what EmptyCopy would make now: its rows and edits
    // dropped, the rest as it came (see ShapedLike; the same SELECT, update table and columns). False, and the data
    // set left as it is, when it changed since it was made.
    bool RenewAsEmptyCopy(const TFbDataSet& ATemplate, TFbTransaction& ATransaction, bool ACachedUpdates);
    TFbTransaction& Transaction() const { return *FTransaction; }
    void SetTransaction(TFbTransaction& ATransaction);
    TFbTransaction& UpdateTransaction() const { return *FUpdateTransaction; }
    void SetUpdateTransaction(TFbTransaction& ATransaction) { FUpdateTransaction = &ATransaction; }
    // The table that posted rows are written to; empty: the data set allows no updates.
    const QString& UpdateTableName() const { return FUpdateTableName; }
    void SetUpdateTableName(const QString& ATableName) { FUpdateTableName = ATableName; }

protected:
    void DoOpenCursor() override;
    bool FetchRow(std::vector<QVariant>& AValues) override;
    void DoCloseCursor() override;
    void WriteRow(const std::vector<QVariant>& AOldValues, std::vector<QVariant>& ANewValues) override;
    qint64 WriteRowNow(const std::vector<QVariant>& AOldValues, std::vector<QVariant>& ANewValues) override;

private:
    struct TWriteTexts;
    void TransactionEnding() override;
    void DetachFromTransaction();
    using TColumns = std::shared_ptr<const std::vector<TFbColumn>>;
    void SetColumns(TColumns AColumns);
    const std::vector<QString>& ColumnNames() const;
    const std::vector<int>& KeyIndexes();
    // WriteRow; with `countRows` the rows the database changed, else (and when an update changes nothing) -1.
    qint64 Write(const std::vector<QVariant>& AOldValues, std::vector<QVariant>& ANewValues, bool ACountRows);

    TFbDatabase& FDatabase;
    TFbTransaction* FTransaction;
    TFbTransaction* FUpdateTransaction;
    TFbTransaction* FClientOf = nullptr;
    QString FSelectSQL;
    QVariantList FParams;
    QString FUpdateTableName;
    // The SELECT, from the attachment's statement cache while its cursor reads; given back once all rows are read.
    TFbStatementLease FStatement;
    // The columns and their names as written, shared with the empty copies, which have the same columns: they
    // are set as a whole and never changed in place.
    TColumns FColumns;
    TColumns FKnownColumns;
    // Per field: its column in the update table as the writes name it, empty when it is none.
    std::shared_ptr<const std::vector<QString>> FColumnNames;
    // The texts of the writes by their shape, shared with the empty copies, which have the same columns: a
    // table's writes take a handful of shapes, and every new record's holder is such a copy.
    std::shared_ptr<TWriteTexts> FWriteTexts;
    // The attachment's statement epoch when the columns were read.
    int FColumnsEpoch = 0;
};
