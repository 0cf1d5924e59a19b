#pragma once
// Kinds of variant values, as the class library's variant tests name them.

#include <QVariant>

// The integer types (Boolean and floats excluded).
bool VarIsInteger(const QVariant& v);
// Single and double precision.
bool VarIsFloat(const QVariant& v);
bool VarIsStr(const QVariant& v);
// A date or a date-time.
bool VarIsDate(const QVariant& v);
// No value, or a null one.
bool VarIsEmptyOrNull(const QVariant& v);
// Lists and byte arrays: the class library's variant arrays.
bool VarIsArray(const QVariant& v);
