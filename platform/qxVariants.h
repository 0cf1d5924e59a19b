#pragma once
// Kinds of variant values, as the class library's variant tests name them.

#include <QVariant>

// The integer types (Boolean and floats excluded).
bool VarIsInteger(const QVariant& AV);
// Single and double precision.
bool VarIsFloat(const QVariant& AV);
bool VarIsStr(const QVariant& AV);
// A date or a date-time.
bool VarIsDate(const QVariant& AV);
// No value, or a null one.
bool VarIsEmptyOrNull(const QVariant& AV);
// Lists and byte arrays: the class library's variant arrays.
bool VarIsArray(const QVariant& AV);
