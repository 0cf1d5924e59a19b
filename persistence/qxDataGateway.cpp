#include "qxDataGateway.h"

#include "qxFormat.h"

namespace TDataGateway {

namespace {

QString OrderPart(const QString& orderByColumns)
{
    return orderByColumns.isEmpty() ? QString() : Format(QStringLiteral("ORDER BY %s"), {orderByColumns});
}

QString WithCondition(QString sql, const QString& where)
{
    if (where.isEmpty())
        sql.remove(QStringLiteral("WHERE "));
    return sql;
}

}  // namespace

IDataSetSourcePtr Find(TqxConnectionBase& conn, const QString& tableName, const QString& keyFieldName, int key,
                       TqxDataSetType dataSetType, const QString& columns)
{
    return conn.ExecuteQuery(
        Format(QStringLiteral("SELECT %3:s FROM %0:s WHERE %1:s = %2:d"), {tableName, keyFieldName, key, columns}),
        dataSetType);
}

IDataSetSourcePtr FindAll(TqxConnectionBase& conn, const QString& tableName, TqxDataSetType dataSetType,
                          const QString& columns, const QString& orderByColumns)
{
    return conn.ExecuteQuery(
        Format(QStringLiteral("SELECT %1:s FROM %0:s %2:s"), {tableName, columns, OrderPart(orderByColumns)}),
        dataSetType);
}

IDataSetSourcePtr FindByWhere(TqxConnectionBase& conn, const QString& tableName, const QString& where,
                              TqxDataSetType dataSetType, const QString& columns, const QString& orderByColumns)
{
    const QString sql = Format(QStringLiteral("SELECT %2:s FROM %0:s WHERE %1:s %3:s"),
                               {tableName, where, columns, OrderPart(orderByColumns)});
    return conn.ExecuteQuery(WithCondition(sql, where), dataSetType);
}

IDataSetSourcePtr FindByFieldValue(TqxConnectionBase& conn, const QString& tableName, const QString& fieldName,
                                   int fieldValue, TqxDataSetType dataSetType, const QString& columns)
{
    return FindByWhere(conn, tableName, Format(QStringLiteral("%s = %d"), {fieldName, fieldValue}), dataSetType,
                       columns);
}

IDataSetSourcePtr FindByFieldValue(TqxConnectionBase& conn, const QString& tableName, const QString& fieldName,
                                   const QString& fieldValue, TqxDataSetType dataSetType, const QString& columns)
{
    return FindByWhere(conn, tableName,
                       Format(QStringLiteral("%s = %s"), {fieldName, conn.StrToSQL(fieldValue)}), dataSetType,
                       columns);
}

IDataSetSourcePtr FindByKeys(TqxConnectionBase& conn, const QString& tableName, const QString& keyFieldName,
                             const QList<int>& keys, TqxDataSetType dataSetType, const QString& columns)
{
    const QString emptySql = conn.EmptySelectSQL(tableName, columns);
    const QString pattern = Format(QStringLiteral("SELECT %2:s FROM %0:s WHERE %1:s IN ("),
                                   {tableName, keyFieldName, columns}) +
                            QStringLiteral("%s)");
    return conn.ExecuteQueryForKeys(pattern, keys, dataSetType, emptySql);
}

bool ExistsByWhere(TqxConnectionBase& conn, const QString& tableName, const QString& where, const QString& columns)
{
    const QString sql = Format(QStringLiteral("SELECT %3:s 1 %2:s FROM %0:s WHERE %1:s"),
                               {tableName, where, columns, conn.GetTopClause()});
    IDataSetSourcePtr rows = conn.ExecuteQuery(WithCondition(sql, where), dstReader);
    return !rows->Eof();
}

bool FieldValueExists(TqxConnectionBase& conn, const QString& tableName, const QString& fieldName,
                      const QString& fieldValue)
{
    return ExistsByWhere(conn, tableName, Format(QStringLiteral("%s = %s"), {fieldName, conn.StrToSQL(fieldValue)}),
                         fieldName);
}

QVariant GetFieldValue(TqxConnectionBase& conn, const QString& tableName, const QString& keyFieldName, int key,
                       const QString& fieldName)
{
    IDataSetSourcePtr rows = Find(conn, tableName, keyFieldName, key, dstReader, fieldName);
    if (rows->Eof())
        return {};
    return rows->FieldByName(fieldName).Value();
}

}  // namespace TDataGateway
