/*
 * Builds the SELECT statements that read a table by key, by condition or whole, and runs them
 * through the given connection as the data set type asks. The field value searches only make a
 * condition and hand it to FindByWhere or ExistsByWhere, and GetFieldValue is a Find of one
 * column. Table, column, condition and order texts go into the statement as given, so a value
 * inside a condition must already be an SQL literal.
 */
#include "qxDataGateway.h"

#include "qxFormat.h"

namespace TDataGateway {

namespace {

QString OrderPart(const QString& AOrderByColumns)
{
    return AOrderByColumns.isEmpty() ? QString() : Format(QStringLiteral("ORDER BY %s"), {AOrderByColumns});
}

// Takes the keyword out when there is no condition: "SELECT * FROM T WHERE  ORDER BY C_Name"
// becomes "SELECT * FROM T  ORDER BY C_Name".
QString WithCondition(QString ASql, const QString& AWhere)
{
    if (AWhere.isEmpty())
        ASql.remove(QStringLiteral("WHERE "));
    return ASql;
}

}  // namespace

IDataSetSourcePtr Find(TqxConnectionBase& AConn, const QString& ATableName, const QString& AKeyFieldName, int AKey,
                       TqxDataSetType ADataSetType, const QString& AColumns)
{
    // The key as a parameter: a record's loads and saves then share one prepared statement per table.
    return AConn.ExecuteQuery(
        Format(QStringLiteral("SELECT %2:s FROM %0:s WHERE %1:s = ?"), {ATableName, AKeyFieldName, AColumns}),
        ADataSetType, {AKey});
}

IDataSetSourcePtr FindAll(TqxConnectionBase& AConn, const QString& ATableName, TqxDataSetType ADataSetType,
                          const QString& AColumns, const QString& AOrderByColumns)
{
    return AConn.ExecuteQuery(
        Format(QStringLiteral("SELECT %1:s FROM %0:s %2:s"), {ATableName, AColumns, OrderPart(AOrderByColumns)}),
        ADataSetType);
}

IDataSetSourcePtr FindByWhere(TqxConnectionBase& AConn, const QString& ATableName, const QString& AWhere,
                              TqxDataSetType ADataSetType, const QString& AColumns, const QString& AOrderByColumns)
{
    const QString sql = Format(QStringLiteral("SELECT %2:s FROM %0:s WHERE %1:s %3:s"),
                               {ATableName, AWhere, AColumns, OrderPart(AOrderByColumns)});
    return AConn.ExecuteQuery(WithCondition(sql, AWhere), ADataSetType);
}

IDataSetSourcePtr FindByFieldValue(TqxConnectionBase& AConn, const QString& ATableName, const QString& AFieldName,
                                   int AFieldValue, TqxDataSetType ADataSetType, const QString& AColumns)
{
    // The number becomes part of the text, as in C_Type = 5, whereas Find sends its key as a
    // parameter.
    return FindByWhere(AConn, ATableName, Format(QStringLiteral("%s = %d"), {AFieldName, AFieldValue}), ADataSetType,
                       AColumns);
}

IDataSetSourcePtr FindByFieldValue(TqxConnectionBase& AConn, const QString& ATableName, const QString& AFieldName,
                                   const QString& AFieldValue, TqxDataSetType ADataSetType, const QString& AColumns)
{
    // StrToSQL adds the quotes and doubles those inside: O'Neil gives C_Name = 'O''Neil'.
    return FindByWhere(AConn, ATableName, Format(QStringLiteral("%s = %s"), {AFieldName, AConn.StrToSQL(AFieldValue)}),
                       ADataSetType, AColumns);
}

IDataSetSourcePtr FindByKeys(TqxConnectionBase& AConn, const QString& ATableName, const QString& AKeyFieldName,
                             const QList<int>& AKeys, TqxDataSetType ADataSetType, const QString& AColumns)
{
    // Runs in place of the pattern when AKeys is empty, as IN () is not valid SQL; the caller
    // still gets a data set with the columns asked for.
    const QString emptySql = AConn.EmptySelectSQL(ATableName, AColumns);
    // The %s for the keys is joined on after Format has run, so it is still there for
    // ExecuteQueryForKeys to fill. 3200 keys give three runs, of 1500, 1500 and 200.
    const QString pattern =
        Format(QStringLiteral("SELECT %2:s FROM %0:s WHERE %1:s IN ("), {ATableName, AKeyFieldName, AColumns}) +
        QStringLiteral("%s)");
    return AConn.ExecuteQueryForKeys(pattern, AKeys, ADataSetType, emptySql);
}

bool ExistsByWhere(TqxConnectionBase& AConn, const QString& ATableName, const QString& AWhere, const QString& AColumns)
{
    // Limited to one row, since all that matters is whether the reader is at its end straight
    // away.
    const QString sql = Format(QStringLiteral("SELECT %3:s 1 %2:s FROM %0:s WHERE %1:s"),
                               {ATableName, AWhere, AColumns, AConn.GetTopClause()});
    IDataSetSourcePtr rows = AConn.ExecuteQuery(WithCondition(sql, AWhere), dstReader);
    return !rows->Eof();
}

bool FieldValueExists(TqxConnectionBase& AConn, const QString& ATableName, const QString& AFieldName,
                      const QString& AFieldValue)
{
    return ExistsByWhere(AConn, ATableName,
                         Format(QStringLiteral("%s = %s"), {AFieldName, AConn.StrToSQL(AFieldValue)}), AFieldName);
}

QVariant GetFieldValue(TqxConnectionBase& AConn, const QString& ATableName, const QString& AKeyFieldName, int AKey,
                       const QString& AFieldName)
{
    IDataSetSourcePtr rows = Find(AConn, ATableName, AKeyFieldName, AKey, dstReader, AFieldName);
    // No row with this key gives an invalid QVariant.
    if (rows->Eof())
        return {};
    return rows->FieldByName(AFieldName).Value();
}

}  // namespace TDataGateway
