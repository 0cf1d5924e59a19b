#pragma once
// TDomainDataSetEx: a domain data set whose rows are appended from record objects and ordered in memory; nothing
// reaches the database (the rows of an offline data set stay on the client). The contact picker's chosen contacts.

#include "qxDomainDataSet.h"

class TDomainDataSetEx : public TDomainDataSet {
public:
    // The connection orders the rows; not owned.
    TDomainDataSetEx(IDataSetSourcePtr ADataSetSource, TDomainClass ADomainClass, TqxConnectionBase& AConn);

    // Appends a row with the object's values; the cursor stays on the row it was on.
    void Add(TDomainObject& AObject);
    // Overwrites the current row with the object's values.
    void UpdateCurrRecord(TDomainObject& AObject);

    // An order text as TDataSetSortInfo writes it; the rows are re-sorted only when it changes (ignoring case).
    const QString& Sort() const { return FSort; }
    void SetSort(const QString& AValue);

private:
    // The row being appended or edited gets the object's values and is posted, or cancelled on failure.
    void WriteCurrentRow(TDomainObject& AObject);

    TqxConnectionBase& FConn;
    QString FSort;
};
