/*
 * Implements the shared index check, the integer list and the integer-to-text map. The list hands
 * its work to one dynamic array and checks an index before using it. The map manages its own
 * slots: setting, reading and deleting by key all start from IndexOfKey, and the sorted flag
 * decides both how that search runs and whether an insertion sorts again. Setting a new key in a
 * sorted map can therefore shift the positions of other pairs.
 */
#include "qxClasses.h"

#include "qxException.h"

#include <algorithm>

namespace qxClassesDetail {

void CheckIndex(int AIndex, int ACount)
{
    if (AIndex < 0 || AIndex >= ACount)
        throw EArgumentOutOfRangeException();
}

}  // namespace qxClassesDetail

using qxClassesDetail::CheckIndex;

int TIntegerList::Add(qint32 AValue)
{
    FList.append(AValue);
    return Count() - 1;
}

void TIntegerList::AddValues(const TIntegerDynArray& AValues) { FList.append(AValues); }

int TIntegerList::Remove(qint32 AValue)
{
    const int index = IndexOf(AValue);
    if (index >= 0)
        FList.removeAt(index);
    return index;
}

void TIntegerList::Delete(int AIndex)
{
    CheckIndex(AIndex, Count());
    FList.removeAt(AIndex);
}

void TIntegerList::Clear() { FList.clear(); }

int TIntegerList::IndexOf(qint32 AValue) const { return int(FList.indexOf(AValue)); }

qint32 TIntegerList::Get(int AIndex) const
{
    CheckIndex(AIndex, Count());
    return FList[AIndex];
}

void TIntegerList::Put(int AIndex, qint32 AValue)
{
    CheckIndex(AIndex, Count());
    FList[AIndex] = AValue;
}

int TIntegerStringMap::IndexOfKey(qint32 AKey) const
{
    if (FSorted) {
        int low = 0;
        int high = FCount - 1;
        while (low <= high) {
            // With keys 2, 5, 9 and AKey 9, the first middle is 1; 5 is smaller, so low becomes 2
            // and the next probe returns 2.
            const int middle = (low + high) / 2;
            const qint32 key = FList[middle].Int;
            if (key < AKey)
                low = middle + 1;
            else if (key > AKey)
                high = middle - 1;
            else
                return middle;
        }
        return -1;
    }
    for (int i = 0; i < FCount; ++i)
        if (FList[i].Int == AKey)
            return i;
    return -1;
}

void TIntegerStringMap::Grow()
{
    // From empty the capacity runs 0, 4, 8, 12, 28, 44, 60, 76, 95: small steps first, then a
    // quarter of the current size.
    int delta = 4;
    if (FCapacity > 64)
        delta = FCapacity / 4;
    else if (FCapacity > 8)
        delta = 16;
    FCapacity += delta;
    FList.resize(FCapacity);
}

void TIntegerStringMap::Sort()
{
    // Stops at FCount, because the spare slots hold key 0 and would otherwise be sorted in among
    // the real pairs.
    std::sort(FList.begin(), FList.begin() + FCount,
              [](const TIntStrPair& AA, const TIntStrPair& AB) { return AA.Int < AB.Int; });
}

void TIntegerStringMap::SetValueOfKey(qint32 AKey, const QString& AValue)
{
    const int index = IndexOfKey(AKey);
    if (index >= 0) {
        FList[index].Str = AValue;
        return;
    }
    if (FCount == FCapacity)
        Grow();
    FList[FCount] = TIntStrPair{AKey, AValue};
    ++FCount;
    if (FSorted)
        Sort();
}

QString TIntegerStringMap::GetValueByKey(qint32 AKey) const
{
    const int index = IndexOfKey(AKey);
    return index < 0 ? QString() : FList[index].Str;
}

void TIntegerStringMap::DeleteByKey(qint32 AKey)
{
    const int index = IndexOfKey(AKey);
    if (index >= 0)
        DeleteByIndex(index);
}

void TIntegerStringMap::DeleteByIndex(int AIndex)
{
    Q_ASSERT(AIndex >= 0 && AIndex < FCount);
    // Closing the gap keeps the remaining order, so a sorted map needs no new sort. The vacated
    // last slot is then reset to let go of its text.
    std::move(FList.begin() + AIndex + 1, FList.begin() + FCount, FList.begin() + AIndex);
    --FCount;
    FList[FCount] = TIntStrPair();
}

qint32 TIntegerStringMap::GetKeyByIndex(int AIndex) const
{
    Q_ASSERT(AIndex >= 0 && AIndex < FCount);
    return FList[AIndex].Int;
}

QString TIntegerStringMap::GetValueByIndex(int AIndex) const
{
    Q_ASSERT(AIndex >= 0 && AIndex < FCount);
    return FList[AIndex].Str;
}

void TIntegerStringMap::Clear()
{
    if (FCount == 0)
        return;
    // The swap gives the storage back, which clear() need not do. FCapacity has to drop to 0 with
    // it, since it must match the vector's size.
    std::vector<TIntStrPair>().swap(FList);
    FCount = 0;
    FCapacity = 0;
}

void TIntegerStringMap::SetSorted(bool AValue)
{
    if (AValue && !FSorted)
        Sort();
    FSorted = AValue;
}
