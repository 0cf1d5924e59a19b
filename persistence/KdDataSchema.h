#pragma once
// The product's validation schema: table prefix "T_", column prefix "C_", and the few columns the record framework
// checks before a save beyond what the database enforces. Display names are catalogue texts, so the declarations
// are rebuilt after every change of the user-interface language.

#include "qxDataSchema.h"
#include "qxMultiLang.h"

class TKdDataSchema : public TqxDataSchema, public IAppLanguageChangedListener {
public:
    TKdDataSchema();
    ~TKdDataSchema() override;

    void AppLanguageChanged() override { BuildDefs(); }

private:
    void BuildDefs();
};
