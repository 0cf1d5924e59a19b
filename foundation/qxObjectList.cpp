/*
 * Keeps raw object pointers in a vector and decides, by the ownership flag, whether an item that
 * leaves is freed. Removal takes the pointer out first and frees it afterwards, so an item's
 * destructor does not find itself in the list. The Ex variant wraps the changing operations: it
 * lets the base do the work, sets the modified flag and then calls Changed.
 */
#include "qxObjectList.h"

#include "qxException.h"

#include <algorithm>

// Frees the items directly instead of through Delete, so no BeforeRemoveItem or Changed runs
// during destruction.
TqxObjectList::~TqxObjectList()
{
    if (FOwnsObjects)
        for (TObject* item : FList)
            delete item;
}

void TqxObjectList::CheckIndex(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EArgumentOutOfRangeException();
}

TObject* TqxObjectList::Extract(int AIndex)
{
    CheckIndex(AIndex);
    TObject* item = FList[AIndex];
    FList.erase(FList.begin() + AIndex);
    return item;
}

void TqxObjectList::Release(TObject* AObject) const
{
    if (FOwnsObjects)
        delete AObject;
}

int TqxObjectList::Add(TObject* AObject)
{
    try {
        FList.push_back(AObject);
    } catch (...) {
        Release(AObject);  // the list was handed the item: it must not leak
        throw;
    }
    return Count() - 1;
}

void TqxObjectList::SetItem(int AIndex, TObject* AObject)
{
    CheckIndex(AIndex);
    TObject* old = FList[AIndex];
    if (old == AObject)
        return;
    // The slot gets its new item before the old one is freed, so the list holds no dangling
    // pointer meanwhile.
    FList[AIndex] = AObject;
    Release(old);
}

std::unique_ptr<TObject> TqxObjectList::CloneItem(int /*Index*/) const { return nullptr; }

void TqxObjectList::Assign(const TqxObjectList& ASource)
{
    // Clear would otherwise empty the source before it is read.
    if (&ASource == this)
        return;
    Clear();
    for (int i = 0; i < ASource.Count(); ++i) {
        if (FOwnsObjects)
            Add(ASource.CloneItem(i).release());
        else
            Add(ASource.GetItem(i));
    }
}

std::unique_ptr<TqxObjectList> TqxObjectList::Clone() const { return nullptr; }

void TqxObjectList::Delete(int AIndex) { Release(Extract(AIndex)); }

void TqxObjectList::Clear()
{
    // The swap leaves the list empty before the first destructor runs.
    std::vector<TObject*> items;
    items.swap(FList);
    if (FOwnsObjects)
        for (TObject* item : items)
            delete item;
}

int TqxObjectList::Remove(TObject* AObject)
{
    const int index = IndexOf(AObject);
    if (index >= 0)
        Delete(index);
    return index;
}

void TqxObjectList::Exchange(int AIndex1, int AIndex2)
{
    CheckIndex(AIndex1);
    CheckIndex(AIndex2);
    std::swap(FList[AIndex1], FList[AIndex2]);
}

void TqxObjectList::Exchange(TObject* AObject1, TObject* AObject2)
{
    const int index1 = IndexOf(AObject1);
    const int index2 = IndexOf(AObject2);
    // Goes through the virtual index overload, so a TqxObjectListEx records this swap too.
    if (index1 >= 0 && index2 >= 0)
        Exchange(index1, index2);
}

int TqxObjectList::IndexOf(const TObject* AObject) const
{
    const auto it = std::find(FList.begin(), FList.end(), AObject);
    return it == FList.end() ? -1 : int(it - FList.begin());
}

TObject* TqxObjectList::First() const { return GetItem(0); }

TObject* TqxObjectList::Last() const { return GetItem(Count() - 1); }

TObject* TqxObjectList::GetItem(int AIndex) const
{
    CheckIndex(AIndex);
    return FList[AIndex];
}

int TqxObjectListEx::Add(TObject* AObject)
{
    const int index = TqxObjectList::Add(AObject);
    SetModified(true);
    Changed();
    return index;
}

void TqxObjectListEx::SetItem(int AIndex, TObject* AObject)
{
    // Storing the same item leaves the modified flag alone; GetItem also rejects a bad index
    // before anything changes.
    if (GetItem(AIndex) == AObject)
        return;
    TqxObjectList::SetItem(AIndex, AObject);
    SetModified(true);
    Changed();
}

void TqxObjectListEx::Delete(int AIndex)
{
    // The hook runs while the item is still listed and alive.
    BeforeRemoveItem(GetItem(AIndex));
    TqxObjectList::Delete(AIndex);
    SetModified(true);
    Changed();
}

void TqxObjectListEx::Clear()
{
    // Going backwards keeps the remaining indexes valid. Hooks run per item, and an already empty
    // list is not marked modified.
    for (int i = Count() - 1; i >= 0; --i)
        Delete(i);
}

void TqxObjectListEx::Exchange(int AIndex1, int AIndex2)
{
    TqxObjectList::Exchange(AIndex1, AIndex2);
    SetModified(true);
    Changed();
}
