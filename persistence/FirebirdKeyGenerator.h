#pragma once
// Keys from the database's generators: "G" + the table name without its first character + "_" + the key column
// without its first two characters (T_Event and C_ID give G_Event_ID), step 1, drawn on the calling thread's
// connection. Generator values are outside transactions, so a rolled-back save never hands a key out twice.

#include "qxDataMapperBase.h"

class TFirebirdKeyGenerator : public TKeyGeneratorBase {
public:
    static QString GeneratorName(const QString& ATableName, const QString& AIdFieldName);
    // A database error (a missing generator) passes to the caller.
    int NextID(const QString& ATableName, const QString& AIdFieldName) override;
};
