#pragma once
// Keys from the database's generators: "G" + the table name without its first character + "_" + the key column
// without its first two characters (T_Event and C_ID give G_Event_ID), step 1, drawn on the calling thread's
// connection. Generator values are outside transactions, so a rolled-back save never hands a key out twice.

#include "qxDataMapperBase.h"

#include <QHash>
#include <mutex>
#include <utility>

class TqxFIBConnection;

class TFirebirdKeyGenerator : public TKeyGeneratorBase {
public:
    static QString GeneratorName(const QString& ATableName, const QString& AIdFieldName);
    // The generator's next value on AConn. Keys are 32-bit: a value outside that range raises EqxDBException
    // instead of being cut to another record's key.
    static int NextKey(TqxFIBConnection& AConn, const QString& AGeneratorName);
    // A database error (a missing generator) passes to the caller.
    int NextID(const QString& ATableName, const QString& AIdFieldName) override;
    // "GEN_ID(<generator>, 1)" on a Firebird connection.
    QString InsertKeyExpression(const QString& ATableName, const QString& AIdFieldName) override;

private:
    // The expressions made so far by table and key column, as the saves name them; saves on several threads ask.
    std::mutex FLock;
    QHash<std::pair<QString, QString>, QString> FExpressions;
};
