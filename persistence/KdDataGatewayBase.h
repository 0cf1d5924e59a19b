#pragma once
// The product's gateways read through the connection the open data file hands to the calling thread, so the same
// query works on the main thread and on a background thread. No function opens a transaction.

#include "qxDataGateway.h"
#include "qxDomainClass.h"

namespace TKdDataGateway {

// Throws EqxDBException when the calling thread has no connection.
TqxConnectionBase& GetConn();

IDataSetSourcePtr Find(const QString& tableName, const QString& keyFieldName, int key, TqxDataSetType dataSetType,
                       const QString& columns = QStringLiteral("*"));
IDataSetSourcePtr FindAll(const QString& tableName, TqxDataSetType dataSetType,
                          const QString& columns = QStringLiteral("*"), const QString& orderByColumns = {});
IDataSetSourcePtr FindByWhere(const QString& tableName, const QString& where, TqxDataSetType dataSetType,
                              const QString& columns = QStringLiteral("*"), const QString& orderByColumns = {});
IDataSetSourcePtr FindByFieldValue(const QString& tableName, const QString& fieldName, int fieldValue,
                                   TqxDataSetType dataSetType, const QString& columns = QStringLiteral("*"));
IDataSetSourcePtr FindByFieldValue(const QString& tableName, const QString& fieldName, const QString& fieldValue,
                                   TqxDataSetType dataSetType, const QString& columns = QStringLiteral("*"));
IDataSetSourcePtr FindByKeys(const QString& tableName, const QString& keyFieldName, const QList<int>& keys,
                             TqxDataSetType dataSetType, const QString& columns = QStringLiteral("*"));
bool ExistsByWhere(const QString& tableName, const QString& where, const QString& columns = QStringLiteral("*"));
bool FieldValueExists(const QString& tableName, const QString& fieldName, const QString& fieldValue);
// An invalid QVariant when there is no such row.
QVariant GetFieldValue(const QString& tableName, const QString& keyFieldName, int key, const QString& fieldName);
// Whether the class's table (its view for records read through one) has a row with this key.
bool ContainsDomainObject(TDomainClass domainClass, int key);

}  // namespace TKdDataGateway
