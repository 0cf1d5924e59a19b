#pragma once
// The product's gateways read through the connection the open data file hands to the calling thread, so the same
// query works on the main thread and on a background thread. No function opens a transaction.

#include "qxDataGateway.h"
#include "qxDomainClass.h"

namespace TKdDataGateway {

// Throws EqxDBException when the calling thread has no connection.
TqxConnectionBase& GetConn();

IDataSetSourcePtr Find(const QString& ATableName, const QString& AKeyFieldName, int AKey, TqxDataSetType ADataSetType,
                       const QString& AColumns = QStringLiteral("*"));
IDataSetSourcePtr FindAll(const QString& ATableName, TqxDataSetType ADataSetType,
                          const QString& AColumns = QStringLiteral("*"), const QString& AOrderByColumns = {});
IDataSetSourcePtr FindByWhere(const QString& ATableName, const QString& AWhere, TqxDataSetType ADataSetType,
                              const QString& AColumns = QStringLiteral("*"), const QString& AOrderByColumns = {});
IDataSetSourcePtr FindByFieldValue(const QString& ATableName, const QString& AFieldName, int AFieldValue,
                                   TqxDataSetType ADataSetType, const QString& AColumns = QStringLiteral("*"));
IDataSetSourcePtr FindByFieldValue(const QString& ATableName, const QString& AFieldName, const QString& AFieldValue,
                                   TqxDataSetType ADataSetType, const QString& AColumns = QStringLiteral("*"));
IDataSetSourcePtr FindByKeys(const QString& ATableName, const QString& AKeyFieldName, const QList<int>& AKeys,
                             TqxDataSetType ADataSetType, const QString& AColumns = QStringLiteral("*"));
bool ExistsByWhere(const QString& ATableName, const QString& AWhere, const QString& AColumns = QStringLiteral("*"));
bool FieldValueExists(const QString& ATableName, const QString& AFieldName, const QString& AFieldValue);
// An invalid QVariant when there is no such row.
QVariant GetFieldValue(const QString& ATableName, const QString& AKeyFieldName, int AKey, const QString& AFieldName);
// Whether the class's table (its view for records read through one) has a row with this key.
bool ContainsDomainObject(TDomainClass ADomainClass, int AKey);

}  // namespace TKdDataGateway
