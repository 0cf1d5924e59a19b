/*
 * Implements the text-to-object map as a vector of pairs plus a hash from lookup key to vector
 * position. Lookups by key use the hash, while order, object search and iteration use the vector,
 * so a change to the pairs has to keep both in step. The vector holds keys as they were given; a
 * case-insensitive map folds them only for the hash. An owning map frees its objects when they are
 * replaced, removed or cleared, and when it is destroyed itself.
 */
#include "qxContnrs.h"

#include "qxException.h"

TqxHashStrObjMap::TqxHashStrObjMap(bool AOwnsObjects, bool AKeyIsCaseSensitive)
    : FOwnsObjects(AOwnsObjects), FKeyIsCaseSensitive(AKeyIsCaseSensitive)
{
}

TqxHashStrObjMap::~TqxHashStrObjMap()
{
    if (FOwnsObjects)
        for (const TPair& pair : FList)
            delete pair.Object;
}

QString TqxHashStrObjMap::HashKey(const QString& AKey) const
{
    return FKeyIsCaseSensitive ? AKey : AKey.toCaseFolded();
}

int TqxHashStrObjMap::IndexOfKey(const QString& AKey) const
{
    // A case-sensitive map looks the key up as it is, without a copy.
    return FKeyIsCaseSensitive ? FIndex.value(AKey, -1) : FIndex.value(AKey.toCaseFolded(), -1);
}

void TqxHashStrObjMap::DeleteAt(int AIndex)
{
    // Must come before the erase, while the pair's key can still be read.
    FIndex.remove(HashKey(FList[AIndex].Key));
    FList.erase(FList.begin() + AIndex);
    // The pairs behind the gap moved down one, so their stored positions are rewritten: deleting
    // index 1 of 4 turns 2 and 3 into 1 and 2. Removal thus costs time in proportion to the pairs
    // that follow.
    for (int i = AIndex; i < int(FList.size()); ++i)
        FIndex[HashKey(FList[i].Key)] = i;
}

TObject* TqxHashStrObjMap::Get(const QString& AKey) const
{
    const int index = IndexOfKey(AKey);
    return index < 0 ? nullptr : FList[index].Object;
}

void TqxHashStrObjMap::Put(const QString& AKey, TObject* AObject)
{
    const int index = IndexOfKey(AKey);
    if (index < 0) {
        FList.push_back(TPair{AKey, AObject});
        FIndex.insert(HashKey(AKey), int(FList.size()) - 1);
        return;
    }
    TObject* old = FList[index].Object;
    // Putting the same object back must not free it, or the pair would keep a dangling pointer.
    if (old == AObject)
        return;
    FList[index].Object = AObject;
    if (FOwnsObjects)
        delete old;
}

void TqxHashStrObjMap::Remove(const QString& AKey)
{
    const int index = IndexOfKey(AKey);
    if (index < 0)
        return;
    TObject* object = FList[index].Object;
    DeleteAt(index);  // out of the map before it is freed, so its destructor sees a consistent map
    if (FOwnsObjects)
        delete object;
}

void TqxHashStrObjMap::RemoveObject(TObject* AObject)
{
    for (int i = 0; i < Count(); ++i) {
        if (FList[i].Object == AObject) {
            DeleteAt(i);
            if (FOwnsObjects)
                delete AObject;
            return;
        }
    }
}

void TqxHashStrObjMap::Clear()
{
    if (FOwnsObjects) {
        for (TPair& pair : FList) {
            TObject* object = pair.Object;
            // Nulled first, so the pair no longer points to the object while its destructor runs.
            pair.Object = nullptr;
            delete object;
        }
    }
    FList.clear();
    FIndex.clear();
}

bool TqxHashStrObjMap::ContainsKey(const QString& AKey) const { return IndexOfKey(AKey) >= 0; }

bool TqxHashStrObjMap::ContainsObject(const TObject* AObject) const
{
    for (const TPair& pair : FList)
        if (pair.Object == AObject)
            return true;
    return false;
}

std::unique_ptr<IqxStrObjMapIterator> TqxHashStrObjMap::CreateIterator() const
{
    return std::make_unique<TqxStrObjMapIterator>(this);
}

QString TqxStrObjMapIterator::CurrentKey() const
{
    if (IsDone())
        throw EArgumentOutOfRangeException();
    return FMap->FList[FCurrIndex].Key;
}

TObject* TqxStrObjMapIterator::CurrentObject() const
{
    if (IsDone())
        throw EArgumentOutOfRangeException();
    return FMap->FList[FCurrIndex].Object;
}
