#pragma once
// The SELECT statements that record gateways read lists and single values with. Every function takes the
// connection first and runs its statement as a data set of the given kind; `columns` is the column list, "*" for
// all. Names of tables and columns come from code, never from the user; values are rendered by the connection.

#include "qxDB.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace TDataGateway {

IDataSetSourcePtr Find(TqxConnectionBase& AConn, const QString& ATableName, const QString& AKeyFieldName, int AKey,
                       TqxDataSetType ADataSetType, const QString& AColumns = QStringLiteral("*"));
IDataSetSourcePtr FindAll(TqxConnectionBase& AConn, const QString& ATableName, TqxDataSetType ADataSetType,
                          const QString& AColumns = QStringLiteral("*"), const QString& AOrderByColumns = {});
// An empty condition reads every row.
IDataSetSourcePtr FindByWhere(TqxConnectionBase& AConn, const QString& ATableName, const QString& AWhere,
                              TqxDataSetType ADataSetType, const QString& AColumns = QStringLiteral("*"),
                              const QString& AOrderByColumns = {});
IDataSetSourcePtr FindByFieldValue(TqxConnectionBase& AConn, const QString& ATableName, const QString& AFieldName,
                                   int AFieldValue, TqxDataSetType ADataSetType,
                                   const QString& AColumns = QStringLiteral("*"));
IDataSetSourcePtr FindByFieldValue(TqxConnectionBase& AConn, const QString& ATableName, const QString& AFieldName,
                                   const QString& AFieldValue, TqxDataSetType ADataSetType,
                                   const QString& AColumns = QStringLiteral("*"));
// Any number of keys, read in chunks the engine accepts; no keys give an empty data set without reading a row.
IDataSetSourcePtr FindByKeys(TqxConnectionBase& AConn, const QString& ATableName, const QString& AKeyFieldName,
                             const QList<int>& AKeys, TqxDataSetType ADataSetType,
                             const QString& AColumns = QStringLiteral("*"));
bool ExistsByWhere(TqxConnectionBase& AConn, const QString& ATableName, const QString& AWhere,
                   const QString& AColumns = QStringLiteral("*"));
bool FieldValueExists(TqxConnectionBase& AConn, const QString& ATableName, const QString& AFieldName,
                      const QString& AFieldValue);
// An invalid QVariant when there is no such row.
QVariant GetFieldValue(TqxConnectionBase& AConn, const QString& ATableName, const QString& AKeyFieldName, int AKey,
                       const QString& AFieldName);

}  // namespace TDataGateway
