#pragma once
// The product's table and column prefixes, from which record classes name their tables and keys.

#include "qxDataSchema.h"

class TBenchSchema : public TqxDataSchema {
public:
    TBenchSchema()
    {
        FTableNamePrefix = QStringLiteral("T_");
        FFieldNamePrefix = QStringLiteral("C_");
    }
};
