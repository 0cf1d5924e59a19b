#pragma once
// A 32-bit integer kept in the object slot of a string-list item: the choice lists whose items carry a value.

#include <QString>

class TStrings;

namespace TStringsUtils {

void AddObject(TStrings& AStrings, const QString& AS, qint32 AObject);
// -1 for a negative index.
qint32 GetObject(const TStrings& AStrings, int AIndex);
void SetObject(TStrings& AStrings, int AIndex, qint32 AObject);
// The first item carrying AObject, -1 when none.
int IndexOfObject(const TStrings& AStrings, qint32 AObject);

}  // namespace TStringsUtils
