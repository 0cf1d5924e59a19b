#include "FirebirdKeyGenerator.h"

#include "KdDataMapperBase.h"
#include "qxFIBDB.h"

QString TFirebirdKeyGenerator::GeneratorName(const QString& ATableName, const QString& AIdFieldName)
{
    return u'G' + ATableName.mid(1) + u'_' + AIdFieldName.mid(2);
}

int TFirebirdKeyGenerator::NextID(const QString& ATableName, const QString& AIdFieldName)
{
    auto* conn = dynamic_cast<TqxFIBConnection*>(&KdConnection());
    if (!conn)
        throw EqxDBException(QStringLiteral("Keys are drawn from Firebird generators only"));
    return static_cast<int>(conn->Gen_ID(GeneratorName(ATableName, AIdFieldName)));
}
