#pragma once
// A data set's filter text, parsed once and evaluated against rows. The grammar is described at
// TqxDataSet::SetFilter.

#include "qxDataSet.h"

#include <memory>

class TqxFilterExpr {
public:
    // Parses and binds the field names; throws EDatabaseError for a syntax error or a missing field.
    TqxFilterExpr(const QString& AText, const TqxFields& AFields);
    ~TqxFilterExpr();

    // A row passes when the condition is true; NULL and false do not pass.
    bool Matches(const std::vector<QVariant>& ARow, TFilterOptions AOptions) const;

    struct TNode;

private:
    std::unique_ptr<TNode> FRoot;
};
