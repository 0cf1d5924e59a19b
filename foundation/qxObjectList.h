#pragma once
// The owning object list with overridable hooks: the base of the schema definitions, the record list and many
// record-side lists. Whether it owns its items is fixed at construction; an owning list frees every item that
// leaves it (delete, remove, clear, replacement, destruction of the list).

#include "qxClasses.h"

#include <memory>
#include <vector>

class TqxObjectList : public TObject {
public:
    TqxObjectList() : TqxObjectList(true) {}
    explicit TqxObjectList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
    ~TqxObjectList() override;

    // Appends (taking ownership when owning); the new index.
    virtual int Add(TObject* AObject);
    // Replaces the item at Index, freeing the old one when owning; putting an item in its own place changes nothing.
    virtual void SetItem(int AIndex, TObject* AObject);
    // A copy of the item at Index, for Assign into an owning list; null here, lists whose items copy override it.
    virtual std::unique_ptr<TObject> CloneItem(int AIndex) const;
    // Clear, then each item of ASource in order: its clone (ASource.CloneItem) when this list owns its items, else
    // the item itself.
    virtual void Assign(const TqxObjectList& ASource);
    // A copy of the list; null here.
    virtual std::unique_ptr<TqxObjectList> Clone() const;
    virtual void Delete(int AIndex);
    virtual void Clear();
    // Removes the first occurrence through Delete; its former index, -1 when absent (then nothing is freed).
    virtual int Remove(TObject* AObject);
    virtual void Exchange(int AIndex1, int AIndex2);

    // Swaps two items by object, only when both are in the list.
    void Exchange(TObject* AObject1, TObject* AObject2);
    int IndexOf(const TObject* AObject) const;
    // Range-checked: a bad index, or an empty list for First and Last, throws EArgumentOutOfRangeException.
    TObject* First() const;
    TObject* Last() const;
    TObject* GetItem(int AIndex) const;
    template <class T>
    T* GetItemAs(int AIndex) const
    {
        return static_cast<T*>(GetItem(AIndex));
    }
    int Count() const { return int(FList.size()); }
    bool OwnsObjects() const { return FOwnsObjects; }

protected:
    void CheckIndex(int AIndex) const;
    // Takes the item at Index out of the list without freeing it.
    TObject* Extract(int AIndex);
    // Frees an item that left the list when the list owns its items.
    void Release(TObject* AObject) const;

private:
    std::vector<TObject*> FList;
    const bool FOwnsObjects;
};

// The list that records whether it was changed and tells subclasses before an item leaves and after every change.
class TqxObjectListEx : public TqxObjectList {
public:
    using TqxObjectList::Exchange;
    using TqxObjectList::TqxObjectList;

    int Add(TObject* AObject) override;
    void SetItem(int AIndex, TObject* AObject) override;
    // BeforeRemoveItem with the item first, then removes it; Remove goes through it, so the hooks run.
    void Delete(int AIndex) override;
    // Delete for every index from the last to the first.
    void Clear() override;
    void Exchange(int AIndex1, int AIndex2) override;

    // Cleared only through SetModified.
    bool Modified() const { return FModified; }
    virtual void SetModified(bool AValue) { FModified = AValue; }

protected:
    virtual void BeforeRemoveItem(TObject* /*AObject*/) {}
    virtual void Changed() {}

private:
    bool FModified = false;
};

// An object list that implements interfaces without reference counting: base of the record list and of managers.
class TNoRefInterfacedObjectList : public TqxObjectList, public TNoRefInterfaced {
public:
    using TqxObjectList::TqxObjectList;
};
