#pragma once
// Dynamic arrays of the library: fresh values owned by whoever receives them.

#include <QList>
#include <QStringList>

using TStringDynArray = QStringList;
using TIntegerDynArray = QList<qint32>;
using TBooleanDynArray = QList<bool>;
