#pragma once
// Small stand-ins for foundation utilities this library needs before the foundation's own modules exist. Each one
// names the foundation member it stands for; when that member lands, callers switch to it and the stand-in goes.

#include <QString>
#include <QVariant>
#include <functional>
#include <limits>

namespace TqxPersistStandIn {

// TqxUtils::InvalidID: the null identifier of keys and references.
constexpr int InvalidID = std::numeric_limits<int>::min();

// TDateUtils::InvalidDate: the null date.
constexpr double InvalidDate = 3000000.0;

// TDBUtils::IsNullDateTime: the null date within a relative tolerance of 1E-12.
bool IsNullDateTime(double value);

// A NULL column value: an invalid variant or a null one.
bool VarIsNull(const QVariant& value);

// TqxUtils::SafeVarSameValue: equality that answers false for lists (arrays) and for values that cannot be compared.
bool SafeVarSameValue(const QVariant& value1, const QVariant& value2);

// The library's message form with an auto-run procedure: shows `message` while `work` runs. For now the work
// runs at once, without a window.
void RunBehindWaitMessage(const QString& message, const std::function<void()>& work);

// TqxRSStore::Sole().Get(key): a library text by key; for now always the built-in English text.
QString RSText(const char* key, const QString& english);

}  // namespace TqxPersistStandIn
