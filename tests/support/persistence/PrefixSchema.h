#pragma once
// The product's table and column prefixes, from which record classes name their tables and keys, without table
// definitions.

#include "qxDataSchema.h"

class TPrefixSchema : public TqxDataSchema {
public:
    TPrefixSchema()
    {
        FTableNamePrefix = QStringLiteral("T_");
        FFieldNamePrefix = QStringLiteral("C_");
    }
};
