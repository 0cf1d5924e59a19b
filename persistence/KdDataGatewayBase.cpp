/*
 * Runs each query through TDataGateway on the connection that belongs to the calling thread. The
 * functions keep no state: each asks GetConn anew, so a call made after another file was opened
 * does not use a connection remembered here. Nearly all hand their arguments on unchanged to the
 * function of the same name; ContainsDomainObject builds its own condition first. Without a
 * connection, the exception from KdConnection leaves before any query is made.
 */
#include "KdDataGatewayBase.h"

#include "KdDataMapperBase.h"
#include "qxFormat.h"

namespace TKdDataGateway {

// The reference is for immediate use; keeping it would bypass the choice by thread that
// KdConnection makes on every call.
TqxConnectionBase& GetConn() { return KdConnection(); }

IDataSetSourcePtr Find(const QString& ATableName, const QString& AKeyFieldName, int AKey, TqxDataSetType ADataSetType,
                       const QString& AColumns)
{
    return TDataGateway::Find(GetConn(), ATableName, AKeyFieldName, AKey, ADataSetType, AColumns);
}

IDataSetSourcePtr FindAll(const QString& ATableName, TqxDataSetType ADataSetType, const QString& AColumns,
                          const QString& AOrderByColumns)
{
    return TDataGateway::FindAll(GetConn(), ATableName, ADataSetType, AColumns, AOrderByColumns);
}

IDataSetSourcePtr FindByWhere(const QString& ATableName, const QString& AWhere, TqxDataSetType ADataSetType,
                              const QString& AColumns, const QString& AOrderByColumns)
{
    // The condition is handed on as given, so the caller must write values in the form the
    // connected engine expects, as ContainsDomainObject does with IDToSQL.
    return TDataGateway::FindByWhere(GetConn(), ATableName, AWhere, ADataSetType, AColumns, AOrderByColumns);
}

IDataSetSourcePtr FindByFieldValue(const QString& ATableName, const QString& AFieldName, int AFieldValue,
                                   TqxDataSetType ADataSetType, const QString& AColumns)
{
    return TDataGateway::FindByFieldValue(GetConn(), ATableName, AFieldName, AFieldValue, ADataSetType, AColumns);
}

IDataSetSourcePtr FindByFieldValue(const QString& ATableName, const QString& AFieldName, const QString& AFieldValue,
                                   TqxDataSetType ADataSetType, const QString& AColumns)
{
    return TDataGateway::FindByFieldValue(GetConn(), ATableName, AFieldName, AFieldValue, ADataSetType, AColumns);
}

IDataSetSourcePtr FindByKeys(const QString& ATableName, const QString& AKeyFieldName, const QList<int>& AKeys,
                             TqxDataSetType ADataSetType, const QString& AColumns)
{
    return TDataGateway::FindByKeys(GetConn(), ATableName, AKeyFieldName, AKeys, ADataSetType, AColumns);
}

bool ExistsByWhere(const QString& ATableName, const QString& AWhere, const QString& AColumns)
{
    return TDataGateway::ExistsByWhere(GetConn(), ATableName, AWhere, AColumns);
}

bool FieldValueExists(const QString& ATableName, const QString& AFieldName, const QString& AFieldValue)
{
    return TDataGateway::FieldValueExists(GetConn(), ATableName, AFieldName, AFieldValue);
}

QVariant GetFieldValue(const QString& ATableName, const QString& AKeyFieldName, int AKey, const QString& AFieldName)
{
    return TDataGateway::GetFieldValue(GetConn(), ATableName, AKeyFieldName, AKey, AFieldName);
}

bool ContainsDomainObject(TDomainClass ADomainClass, int AKey)
{
    // Fetched once, so the key is written as SQL by the same connection that runs the query.
    TqxConnectionBase& conn = GetConn();
    // For a key field C_ID the condition reads "C_ID = " followed by the key as this connection
    // writes it.
    const QString where = Format(QStringLiteral("%s = %s"), {ADomainClass->GetKeyFieldName(), conn.IDToSQL(AKey)});
    return TDataGateway::ExistsByWhere(conn, ADomainClass->GetTableName(), where);
}

}  // namespace TKdDataGateway
