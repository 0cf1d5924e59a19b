#pragma once
// The connection of the legacy Access (Jet) data files, which are opened only to be upgraded: a read-only
// TqxConnectionBase over a Jet reader (libmdb in the platform layer). Each table is read once into memory; a
// SELECT of one table ("SELECT * | columns FROM table [WHERE condition] [ORDER BY columns]") answers an in-memory
// data set whose condition is the data-set layer's filter. Data sets accept edits and write nothing: no Jet file
// is written here, so statements that change the file raise, and transactions do nothing.
// Opening is left to a subclass (the Access connection of the data-file layer), which makes the reader.

#include "qxDB.h"

#include <QHash>
#include <memory>

class IJetReader;
struct TJetColumn;

class TqxADOConnection : public TqxConnectionBase {
public:
    TqxADOConnection();
    ~TqxADOConnection() override;

    std::unique_ptr<TqxDataSet> CreateTableDataSet(const QString& ATableName, bool AOnline) override;
    std::unique_ptr<TqxDataSet> CloneDataSet(TqxDataSet& ADataSet, bool AOnline) override;
    bool GetActive() override { return FReader != nullptr; }
    int BeginTrans() override { return ++FTransDepth; }
    void CommitTrans() override { FTransDepth = std::max(0, FTransDepth - 1); }
    void RollbackTrans() override { FTransDepth = std::max(0, FTransDepth - 1); }
    bool InTransaction() override { return FTransDepth > 0; }
    IDataSetSourcePtr ExecuteReader(const QString& ASql, const QVariantList& AParams = {}) override;
    IDataSetSourcePtr ExecuteOffline(const QString& ASql, const QVariantList& AParams = {}) override;
    IDataSetSourcePtr ExecuteOnline(const QString& ASql, const QVariantList& AParams = {}) override;
    // Raises EqxDBException: the file is read only.
    int ExecuteNonQuery(const QString& ASql) override;
    // The legacy files have no stored procedures.
    void ExecuteStoredProc(const QString&, const QVariantList&) override {}
    // No data set of this connection writes to the file.
    bool IsOnlineDataSet(TqxDataSet&) override { return false; }
    void ReQuery(IDataSetSource& ADataSetSource, const QString& ASql) override;
    void ReSort(IDataSetSource& ADataSetSource, const QString& ASort, bool AReQuery) override;
    // Jet's date literal, #yyyy-mm-dd hh:nn:ss#.
    QString DateTimeToSQL(TDateTime AValue) override;
    using TqxConnectionBase::IsOnlineDataSet;

protected:
    void DoClose() override;
    // Called for every data set this connection makes, before it is opened, and after every open and re-query.
    virtual void ConfigDataSet(TqxDataSet&) {}
    virtual void AfterOpenDataSet(TqxDataSet&) {}
    // The subclass's open: the reader of the file, kept until Close.
    void SetReader(std::unique_ptr<IJetReader> AReader);
    // An open that failed: EqxDBInvalidPassword for a refused password, else EqxDBInvalidFileFormat with
    // "Invalid file format." followed by the cause, so the user learns why.
    [[noreturn]] static void RaiseOpenError(const QString& ACause, bool AInvalidPassword);

private:
    struct TTable;
    struct TQuery;
    class TJetDataSet;

    const TTable& Table(const QString& ATableName);
    TQuery Parse(const QString& ASql, const QVariantList& AParams);
    static void SetWhere(TQuery& AQuery, const QString& AWhere);
    IDataSetSourcePtr Execute(const QString& ASql, const QVariantList& AParams, TqxDataSetType AType);
    void Fill(TJetDataSet& ADataSet, const TQuery& AQuery);

    std::unique_ptr<IJetReader> FReader;
    QHash<QString, std::shared_ptr<TTable>> FTables;
    int FTransDepth = 0;
};
