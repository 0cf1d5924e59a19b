#include "FirebirdKeyGenerator.h"

#include "KdDataMapperBase.h"
#include "qxFIBDB.h"

QString TFirebirdKeyGenerator::GeneratorName(const QString& tableName, const QString& idFieldName)
{
    return u'G' + tableName.mid(1) + u'_' + idFieldName.mid(2);
}

int TFirebirdKeyGenerator::NextID(const QString& tableName, const QString& idFieldName)
{
    auto* conn = dynamic_cast<TqxFIBConnection*>(&KdConnection());
    if (!conn)
        throw EqxDBException(QStringLiteral("Keys are drawn from Firebird generators only"));
    return static_cast<int>(conn->Gen_ID(GeneratorName(tableName, idFieldName)));
}
