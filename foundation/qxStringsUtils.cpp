#include "qxStringsUtils.h"

#include "qxStrings.h"

#include <cstdint>

namespace {

TObject* ToSlot(qint32 value)
{
    return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(value));
}

qint32 FromSlot(const TObject* slot)
{
    return static_cast<qint32>(reinterpret_cast<std::intptr_t>(slot));
}

}  // namespace

namespace TStringsUtils {

void AddObject(TStrings& AStrings, const QString& S, qint32 AObject)
{
    AStrings.AddObject(S, ToSlot(AObject));
}

qint32 GetObject(const TStrings& AStrings, int AIndex)
{
    return AIndex < 0 ? -1 : FromSlot(AStrings.GetObject(AIndex));
}

void SetObject(TStrings& AStrings, int AIndex, qint32 AObject)
{
    AStrings.PutObject(AIndex, ToSlot(AObject));
}

int IndexOfObject(const TStrings& AStrings, qint32 AObject)
{
    return AStrings.IndexOfObject(ToSlot(AObject));
}

}  // namespace TStringsUtils
