#pragma once
// Base objects and small containers: objects that hand out interfaces without reference counting, method pointers
// and their multicast list, integer lists and the integer-to-text map.

#include "qxObject.h"
#include "qxTypes.h"

#include <QString>
#include <type_traits>
#include <vector>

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
    qint32 QueryInterface(I*& obj)
    {
        obj = dynamic_cast<I*>(this);
        return obj ? S_OK : E_NOINTERFACE;
    }
};

// Base of records, sort descriptions, grid settings and other objects that implement interfaces.
class TNoRefInterfacedObject : public TObject, public TNoRefInterfaced {};

// A method pointer: the code to run and the object it runs on. Two are the same method when both are equal, so a
// listener can be removed again by the pointer it was added with.
struct TMethod {
    void (*Code)() = nullptr;
    void* Data = nullptr;

    explicit operator bool() const { return Code != nullptr; }
    // Equal code and equal object (TqxUtils::SameMethod).
    bool operator==(const TMethod& other) const { return Code == other.Code && Data == other.Data; }

    // The member function AMember (returning void) bound to AObject: TMethod::Of<&TFoo::OnFree>(this).
    template <auto AMember, class C>
    static TMethod Of(C* AObject);

    // Calls the method with its own parameter types spelled out: m.Invoke<TObject*>(sender).
    template <class... Params>
    void Invoke(std::type_identity_t<Params>... args) const;

private:
    template <class... Params>
    static const void* SignatureTag()
    {
        static const char tag = 0;
        return &tag;
    }
    template <class T>
    struct TMemberTraits;
    template <class C, class... P>
    struct TMemberTraits<void (C::*)(P...)> {
        using Class = C;
        template <auto M>
        static void Call(void* data, P... args)
        {
            (static_cast<C*>(data)->*M)(args...);
        }
        static const void* Tag() { return SignatureTag<P...>(); }
    };
    template <class C, class... P>
    struct TMemberTraits<void (C::*)(P...) const> {
        using Class = const C;
        template <auto M>
        static void Call(void* data, P... args)
        {
            (static_cast<const C*>(data)->*M)(args...);
        }
        static const void* Tag() { return SignatureTag<P...>(); }
    };

    const void* FSignature = nullptr;  // checked by Invoke in debug builds; not part of the identity
};

template <auto AMember, class C>
TMethod TMethod::Of(C* AObject)
{
    using Traits = TMemberTraits<decltype(AMember)>;
    TMethod m;
    m.Code = reinterpret_cast<void (*)()>(&Traits::template Call<AMember>);
    // The object as the member's own class: a base that is not the first one sits at another address.
    typename Traits::Class* object = AObject;
    m.Data = const_cast<void*>(static_cast<const void*>(object));
    m.FSignature = Traits::Tag();
    return m;
}

template <class... Params>
void TMethod::Invoke(std::type_identity_t<Params>... args) const
{
    Q_ASSERT_X(FSignature == SignatureTag<Params...>(), "TMethod::Invoke", "called with another signature");
    reinterpret_cast<void (*)(void*, Params...)>(Code)(Data, args...);
}

// Method pointers in order, duplicates allowed: the listeners of a multicast notification.
class TMethodList : public TObject {
public:
    int Add(const TMethod& AMethod);
    // Removes the first equal entry; its former index, -1 when absent.
    int Remove(const TMethod& AMethod);
    void Delete(int AIndex);
    void Clear();
    int IndexOf(const TMethod& AMethod) const;
    // Range-checked: a bad index throws EArgumentOutOfRangeException.
    TMethod Get(int Index) const;
    void Put(int Index, const TMethod& Value);
    int Count() const { return int(FMethods.size()); }

private:
    std::vector<TMethod> FMethods;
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
    qint32 Get(int Index) const;
    void Put(int Index, qint32 Value);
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
    void SetSorted(bool Value);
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
