/*
 * Stores a 32-bit integer as the bits of an item's object pointer and reads it back.
 */
#include "qxStringsUtils.h"

#include "qxStrings.h"

#include <cstdint>

namespace {

// The sign is kept; the result is a number and must not be dereferenced.
TObject* ToSlot(qint32 AValue) { return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(AValue)); }

qint32 FromSlot(const TObject* ASlot) { return static_cast<qint32>(reinterpret_cast<std::intptr_t>(ASlot)); }

}  // namespace

namespace TStringsUtils {

void AddObject(TStrings& AStrings, const QString& AS, qint32 AObject) { AStrings.AddObject(AS, ToSlot(AObject)); }

qint32 GetObject(const TStrings& AStrings, int AIndex)
{
    // A stored -1 reads the same as this answer.
    return AIndex < 0 ? -1 : FromSlot(AStrings.GetObject(AIndex));
}

void SetObject(TStrings& AStrings, int AIndex, qint32 AObject) { AStrings.PutObject(AIndex, ToSlot(AObject)); }

int IndexOfObject(const TStrings& AStrings, qint32 AObject) { return AStrings.IndexOfObject(ToSlot(AObject)); }

}  // namespace TStringsUtils
