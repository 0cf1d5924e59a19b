#pragma once
// Dynamic arrays of the library: fresh values owned by whoever receives them; and the progress callback of long
// work.

#include "qxMethod.h"

#include <QList>
#include <QStringList>

class TObject;

using TStringDynArray = QStringList;
using TIntegerDynArray = QList<qint32>;
using TBooleanDynArray = QList<bool>;

// A target field of an import: the record table's column (or a pseudo-field the import engine knows) and its
// caption in the user interface.
struct TFieldNameDisplayNamePair {
    QString FieldName;
    QString DisplayName;
};
using TFieldNameDisplayNamePairDynArray = QList<TFieldNameDisplayNamePair>;

// Progress of long work (sender, position, maximum); setting AAbort stops the work at this report.
using TOnProgressEvent = TqxMethod<TObject* /*ASender*/, int /*APosition*/, int /*AMaxPosition*/, bool& /*AAbort*/>;
