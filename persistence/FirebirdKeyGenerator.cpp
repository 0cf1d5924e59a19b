/*
 * Produces integer keys for new rows in two ways: NextID draws a number at once through NextKey,
 * while InsertKeyExpression returns SQL text that draws it when the statement runs. Both take the
 * generator's name from GeneratorName, so numbers drawn either way come from one sequence and do
 * not collide.
 */
#include "FirebirdKeyGenerator.h"

#include "KdDataMapperBase.h"
#include "qxFIBDB.h"

#include <limits>

QString TFirebirdKeyGenerator::GeneratorName(const QString& ATableName, const QString& AIdFieldName)
{
    // mid(1) keeps the underscore of the table name: T_Folder with C_ID gives "G" + "_Folder" +
    // "_" + "ID".
    return u'G' + ATableName.mid(1) + u'_' + AIdFieldName.mid(2);
}

int TFirebirdKeyGenerator::NextKey(TqxFIBConnection& AConn, const QString& AGeneratorName)
{
    const qint64 value = AConn.Gen_ID(AGeneratorName);
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw EqxDBException(
            QStringLiteral("The generator %1 gave %2, which is no 32-bit key.").arg(AGeneratorName).arg(value));
    return int(value);
}

int TFirebirdKeyGenerator::NextID(const QString& ATableName, const QString& AIdFieldName)
{
    auto* conn = dynamic_cast<TqxFIBConnection*>(&KdConnection());
    if (!conn)
        throw EqxDBException(QStringLiteral("Keys are drawn from Firebird generators only"));
    return NextKey(*conn, GeneratorName(ATableName, AIdFieldName));
}

QString TFirebirdKeyGenerator::InsertKeyExpression(const QString& ATableName, const QString& AIdFieldName)
{
    if (!dynamic_cast<TqxFIBConnection*>(&KdConnection()))
        return {};
    const std::pair<QString, QString> key(ATableName, AIdFieldName);
    // Held until the result is copied, since another thread's insert could rehash the table under
    // the iterator.
    std::lock_guard guard(FLock);
    auto known = FExpressions.constFind(key);
    if (known == FExpressions.cend())
        known = FExpressions.insert(key, TqxFIBConnection::GenIdExpression(GeneratorName(ATableName, AIdFieldName)));
    return *known;
}
