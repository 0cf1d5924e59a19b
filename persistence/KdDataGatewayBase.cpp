#include "KdDataGatewayBase.h"

#include "KdDataMapperBase.h"
#include "qxFormat.h"

namespace TKdDataGateway {

TqxConnectionBase& GetConn()
{
    return KdConnection();
}

IDataSetSourcePtr Find(const QString& tableName, const QString& keyFieldName, int key, TqxDataSetType dataSetType,
                       const QString& columns)
{
    return TDataGateway::Find(GetConn(), tableName, keyFieldName, key, dataSetType, columns);
}

IDataSetSourcePtr FindAll(const QString& tableName, TqxDataSetType dataSetType, const QString& columns,
                          const QString& orderByColumns)
{
    return TDataGateway::FindAll(GetConn(), tableName, dataSetType, columns, orderByColumns);
}

IDataSetSourcePtr FindByWhere(const QString& tableName, const QString& where, TqxDataSetType dataSetType,
                              const QString& columns, const QString& orderByColumns)
{
    return TDataGateway::FindByWhere(GetConn(), tableName, where, dataSetType, columns, orderByColumns);
}

IDataSetSourcePtr FindByFieldValue(const QString& tableName, const QString& fieldName, int fieldValue,
                                   TqxDataSetType dataSetType, const QString& columns)
{
    return TDataGateway::FindByFieldValue(GetConn(), tableName, fieldName, fieldValue, dataSetType, columns);
}

IDataSetSourcePtr FindByFieldValue(const QString& tableName, const QString& fieldName, const QString& fieldValue,
                                   TqxDataSetType dataSetType, const QString& columns)
{
    return TDataGateway::FindByFieldValue(GetConn(), tableName, fieldName, fieldValue, dataSetType, columns);
}

IDataSetSourcePtr FindByKeys(const QString& tableName, const QString& keyFieldName, const QList<int>& keys,
                             TqxDataSetType dataSetType, const QString& columns)
{
    return TDataGateway::FindByKeys(GetConn(), tableName, keyFieldName, keys, dataSetType, columns);
}

bool ExistsByWhere(const QString& tableName, const QString& where, const QString& columns)
{
    return TDataGateway::ExistsByWhere(GetConn(), tableName, where, columns);
}

bool FieldValueExists(const QString& tableName, const QString& fieldName, const QString& fieldValue)
{
    return TDataGateway::FieldValueExists(GetConn(), tableName, fieldName, fieldValue);
}

QVariant GetFieldValue(const QString& tableName, const QString& keyFieldName, int key, const QString& fieldName)
{
    return TDataGateway::GetFieldValue(GetConn(), tableName, keyFieldName, key, fieldName);
}

bool ContainsDomainObject(TDomainClass domainClass, int key)
{
    TqxConnectionBase& conn = GetConn();
    const QString where = Format(QStringLiteral("%s = %s"), {domainClass->GetKeyFieldName(), conn.IDToSQL(key)});
    return TDataGateway::ExistsByWhere(conn, domainClass->GetTableName(), where);
}

}  // namespace TKdDataGateway
