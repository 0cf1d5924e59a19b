#pragma once
// The SELECT statements that record gateways read lists and single values with. Every function takes the
// connection first and runs its statement as a data set of the given kind; `columns` is the column list, "*" for
// all. Names of tables and columns come from code, never from the user; values are rendered by the connection.

#include "qxDB.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace TDataGateway {

IDataSetSourcePtr Find(TqxConnectionBase& conn, const QString& tableName, const QString& keyFieldName, int key,
                       TqxDataSetType dataSetType, const QString& columns = QStringLiteral("*"));
IDataSetSourcePtr FindAll(TqxConnectionBase& conn, const QString& tableName, TqxDataSetType dataSetType,
                          const QString& columns = QStringLiteral("*"), const QString& orderByColumns = {});
// An empty condition reads every row.
IDataSetSourcePtr FindByWhere(TqxConnectionBase& conn, const QString& tableName, const QString& where,
                              TqxDataSetType dataSetType, const QString& columns = QStringLiteral("*"),
                              const QString& orderByColumns = {});
IDataSetSourcePtr FindByFieldValue(TqxConnectionBase& conn, const QString& tableName, const QString& fieldName,
                                   int fieldValue, TqxDataSetType dataSetType,
                                   const QString& columns = QStringLiteral("*"));
IDataSetSourcePtr FindByFieldValue(TqxConnectionBase& conn, const QString& tableName, const QString& fieldName,
                                   const QString& fieldValue, TqxDataSetType dataSetType,
                                   const QString& columns = QStringLiteral("*"));
// Any number of keys, read in chunks the engine accepts; no keys give an empty data set without reading a row.
IDataSetSourcePtr FindByKeys(TqxConnectionBase& conn, const QString& tableName, const QString& keyFieldName,
                             const QList<int>& keys, TqxDataSetType dataSetType,
                             const QString& columns = QStringLiteral("*"));
bool ExistsByWhere(TqxConnectionBase& conn, const QString& tableName, const QString& where,
                   const QString& columns = QStringLiteral("*"));
bool FieldValueExists(TqxConnectionBase& conn, const QString& tableName, const QString& fieldName,
                      const QString& fieldValue);
// An invalid QVariant when there is no such row.
QVariant GetFieldValue(TqxConnectionBase& conn, const QString& tableName, const QString& keyFieldName, int key,
                       const QString& fieldName);

}  // namespace TDataGateway
