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
    void SetSelectSQL(const QString& ASql) { FSelectSQL = ASql; }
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
    void WriteRow(const std::vector<QVariant>& AOldValues, const std::vector<QVariant>& ANewValues) override;

private:
    void TransactionEnding() override;
    void DetachFromTransaction();
    TFbStatement& Writer(const QString& ASql);

    TFbDatabase& FDatabase;
    TFbTransaction* FTransaction;
    TFbTransaction* FUpdateTransaction;
    TFbTransaction* FClientOf = nullptr;
    QString FSelectSQL;
    QString FUpdateTableName;
    std::unique_ptr<TFbStatement> FStatement;
    std::vector<QString> FColumnNames;  // per field: its column in the update table, empty when it is none
    std::vector<std::pair<QString, std::unique_ptr<TFbStatement>>> FWriters;  // prepared writes, most recent last
};
