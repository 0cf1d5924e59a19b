#pragma once
// Base objects and small containers: objects that hand out interfaces without reference counting, the multicast
// list of method pointers, integer lists and the integer-to-text map.

#include "qxMethod.h"
#include "qxObject.h"
#include "qxTypes.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

namespace qxClassesDetail {
// Throws EArgumentOutOfRangeException unless 0 <= index < count.
void CheckIndex(int AIndex, int ACount);
}  // namespace qxClassesDetail

// Answers of QueryInterface.
inline constexpr qint32 S_OK = 0;
inline constexpr qint32 E_NOINTERFACE = qint32(0x80004002);

// The three basic interface operations without reference counting: handing out an interface never changes the
// object's life; its one owner frees it. A mix-in, so that lists can carry it too.
class TNoRefInterfaced {
public:
    virtual ~TNoRefInterfaced() = default;
    int _AddRef() { return -1; }
    int _Release() { return -1; }
    // The interface I when this object's class implements it, else E_NOINTERFACE and a null pointer.
    template <class I>
    qint32 QueryInterface(I*& AObj)
    {
        AObj = dynamic_cast<I*>(this);
        return AObj ? S_OK : E_NOINTERFACE;
    }
};

// Base of records, sort descriptions, grid settings and other objects that implement interfaces.
class TNoRefInterfacedObject : public TObject, public TNoRefInterfaced {};

// Method pointers (TqxMethod of the same parameters) in order, duplicates allowed: the listeners of a multicast
// notification. Two are the same method when object and code are (TqxUtils::SameMethod).
template <class... Args>
class TMethodList : public TObject {
public:
    using TItem = TqxMethod<Args...>;

    int Add(const TItem& AMethod)
    {
        FMethods.push_back(AMethod);
        return Count() - 1;
    }
    // Removes the first equal entry; its former index, -1 when absent.
    int Remove(const TItem& AMethod)
    {
        const int index = IndexOf(AMethod);
        if (index >= 0)
            FMethods.erase(FMethods.begin() + index);
        return index;
    }
    void Delete(int AIndex)
    {
        qxClassesDetail::CheckIndex(AIndex, Count());
        FMethods.erase(FMethods.begin() + AIndex);
    }
    void Clear() { FMethods.clear(); }
    int IndexOf(const TItem& AMethod) const
    {
        const auto it = std::find(FMethods.begin(), FMethods.end(), AMethod);
        return it == FMethods.end() ? -1 : int(it - FMethods.begin());
    }
    // Range-checked: a bad index throws EArgumentOutOfRangeException.
    TItem Get(int AIndex) const
    {
        qxClassesDetail::CheckIndex(AIndex, Count());
        return FMethods[size_t(AIndex)];
    }
    void Put(int AIndex, const TItem& AValue)
    {
        qxClassesDetail::CheckIndex(AIndex, Count());
        FMethods[size_t(AIndex)] = AValue;
    }
    int Count() const { return int(FMethods.size()); }
    // Calls every method in order, as the list stood when the call began: a method may add listeners (not called
    // now), remove them (a listener removed by an earlier one, whose owner may be gone, is not called) or even free
    // the list (the rest are then called as they stood).
    void Call(Args... AArgs) const
    {
        const std::vector<TItem> methods = FMethods;
        const std::weak_ptr<bool> alive = FAlive.Flag;
        for (const TItem& method : methods) {
            if (!alive.expired() && std::find(FMethods.begin(), FMethods.end(), method) == FMethods.end())
                continue;
            method(std::forward<Args>(AArgs)...);
        }
    }

private:
    // Goes with the list; a copy of the list has a flag of its own.
    struct TAlive {
        std::shared_ptr<bool> Flag = std::make_shared<bool>(true);
        TAlive() = default;
        TAlive(const TAlive&) {}
        TAlive& operator=(const TAlive&) { return *this; }
    };
    std::vector<TItem> FMethods;
    TAlive FAlive;
};

// 32-bit signed integers in order.
class TIntegerList : public TObject {
public:
    int Add(qint32 AValue);
    void AddValues(const TIntegerDynArray& AValues);
    // Removes the first occurrence; its former index, -1 when absent.
    int Remove(qint32 AValue);
    void Delete(int AIndex);
    void Clear();
    int IndexOf(qint32 AValue) const;
    TIntegerDynArray ToDynArray() const { return FList; }
    // Range-checked: a bad index throws EArgumentOutOfRangeException.
    qint32 Get(int AIndex) const;
    void Put(int AIndex, qint32 AValue);
    int Count() const { return int(FList.size()); }

private:
    TIntegerDynArray FList;
};

struct TIntStrPair {
    qint32 Int = 0;
    QString Str;
};

// Unique integer keys with a text each, in one growable array: in insertion order, or ascending by key (binary
// search) while Sorted. The by-index operations take an index below Count; that is the caller's contract.
class TIntegerStringMap : public TObject {
public:
    void SetValueOfKey(qint32 AKey, const QString& AValue);
    // The empty text for an absent key.
    QString GetValueByKey(qint32 AKey) const;
    void DeleteByKey(qint32 AKey);
    void DeleteByIndex(int AIndex);
    qint32 GetKeyByIndex(int AIndex) const;
    QString GetValueByIndex(int AIndex) const;
    void Clear();

    bool Sorted() const { return FSorted; }
    // Setting it sorts at once.
    void SetSorted(bool AValue);
    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }

private:
    int IndexOfKey(qint32 AKey) const;
    void Grow();
    void Sort();

    std::vector<TIntStrPair> FList;  // FCapacity slots, the first FCount in use
    int FCount = 0;
    int FCapacity = 0;
    bool FSorted = false;
};
