#pragma once
// Uniform access to the published properties of objects. A settings class publishes its properties as
// Q_PROPERTY of a QObject subclass (declaration order, base classes first; QObject's own are not published):
//   integer kinds   bool, int, uint, short, ushort, char (tkChar), QChar (tkWChar), enumerations (Q_ENUM)
//   sets            Q_FLAG types whose element n has the value 1 << n
//   tkInt64         qint64, quint64        tkFloat   double, float (TDateTime too)
//   tkUString       QString                tkClass   pointers to QObject subclasses (the object is owned by
//                                                    the holder; properties never replace it)
//   tkVariant       QVariant               tkDynArray, tkRecord   lists and other value types

#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

enum class TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
    tkUString,
    tkClassRef,
    tkPointer,
    tkProcedure
};

// A set of property kinds.
class TTypeKinds {
public:
    constexpr TTypeKinds() = default;
    constexpr TTypeKinds(std::initializer_list<TTypeKind> AKinds)
    {
        for (TTypeKind k : AKinds)
            FBits |= Bit(k);
    }
    constexpr bool Contains(TTypeKind AKind) const { return (FBits & Bit(AKind)) != 0; }
    constexpr TTypeKinds operator|(TTypeKinds AOther) const { return FromBits(FBits | AOther.FBits); }

    static constexpr TTypeKinds All() { return FromBits(~std::uint32_t(0)); }

private:
    static constexpr std::uint32_t Bit(TTypeKind AK) { return std::uint32_t(1) << int(AK); }
    static constexpr TTypeKinds FromBits(std::uint32_t ABits)
    {
        TTypeKinds r;
        r.FBits = ABits;
        return r;
    }
    std::uint32_t FBits = 0;
};

inline constexpr TTypeKinds tkOrdinalKinds = {TTypeKind::tkInteger, TTypeKind::tkChar, TTypeKind::tkEnumeration,
                                              TTypeKind::tkSet, TTypeKind::tkWChar};
inline constexpr TTypeKinds tkOrdinalOrObjectKinds = tkOrdinalKinds | TTypeKinds{TTypeKind::tkClass};
inline constexpr TTypeKinds tkTextKinds = {TTypeKind::tkString, TTypeKind::tkLString, TTypeKind::tkWString,
                                           TTypeKind::tkUString};

// The kind of a property as the type information sees it.
TTypeKind PropTypeKind(const QMetaProperty& APropInfo);

// Reads and writes one published property of one object. Setters that cannot convert their value leave the
// property as it is and return false.
class TPublishedPropItem {
public:
    // An item for the named property (compared ignoring case); IsValid is false when there is none.
    TPublishedPropItem(QObject* AObject, const QString& APropName);
    TPublishedPropItem(QObject* AObject, const QMetaProperty& APropInfo);

    std::unique_ptr<TPublishedPropItem> Clone() const;
    bool IsValid() const { return FPropInfo.isValid(); }
    QString GetName() const { return QString::fromLatin1(FPropInfo.name()); }
    TTypeKind GetTypeKind() const { return PropTypeKind(FPropInfo); }
    QObject* Object() const { return FObject; }
    const QMetaProperty& PropInfo() const { return FPropInfo; }

    int GetAsInteger() const { return int(GetAsOrd()); }
    // The ordinal value: integers, characters, enumerations and Booleans, sets as their bit mask, an object as
    // its reference.
    qint64 GetAsOrd() const;
    qint64 GetAsInt64() const;
    double GetAsFloat() const;
    QString GetAsStr() const;
    QVariant GetAsVariant() const;
    QObject* GetAsObject() const;
    // Null when the object is not of `AMinClass`.
    QObject* GetAsObject(const QMetaObject* AMinClass) const;

    bool SetAsInteger(int AValue) { return SetAsOrd(AValue); }
    // Enumerations take only their declared values, sets only their declared bits.
    bool SetAsOrd(qint64 AValue);
    bool SetAsInt64(qint64 AValue);
    bool SetAsFloat(double AValue);
    bool SetAsStr(const QString& AValue);
    bool SetAsVariant(const QVariant& AValue);
    // Only an object of the property's class (or null) is taken.
    bool SetAsObject(QObject* AValue);

private:
    QObject* FObject;
    QMetaProperty FPropInfo;
};

// The published properties of an object whose kind is in a filter, in declaration order.
class TPublishedPropIterator {
public:
    TPublishedPropIterator(QObject* AObject, TTypeKinds ATypeKinds);

    void First() { FCurrItemIndex = 0; }
    void Next() { ++FCurrItemIndex; }
    bool IsDone() const { return FCurrItemIndex >= int(FPropItems.size()); }
    TPublishedPropItem& CurrentItem() const { return *FPropItems[size_t(FCurrItemIndex)]; }
    int Count() const { return int(FPropItems.size()); }

private:
    std::vector<std::unique_ptr<TPublishedPropItem>> FPropItems;
    int FCurrItemIndex = 0;
};

// Finding a property by name in an object and, depth first, in the objects its class-kind properties hold; the
// object's own property wins over one of the same name further down. Reading and writing one tolerantly.
namespace TTypInfoUtils {

bool DeepGetIntegerProp(QObject* AInstance, const QString& APropName, int& APropValue);
bool DeepGetOrdProp(QObject* AInstance, const QString& APropName, qint64& APropValue);
bool DeepGetInt64Prop(QObject* AInstance, const QString& APropName, qint64& APropValue);
bool DeepGetFloatProp(QObject* AInstance, const QString& APropName, double& APropValue);
// PropValue is emptied first.
bool DeepGetStrProp(QObject* AInstance, const QString& APropName, QString& APropValue);
// PropValue is cleared first.
bool DeepGetVariantProp(QObject* AInstance, const QString& APropName, QVariant& APropValue);
// True only when found, assigned and of MinClass; PropValue is set only then.
bool DeepGetObjectProp(QObject* AInstance, const QString& APropName, QObject*& APropValue,
                       const QMetaObject* AMinClass);

bool HasTypeInfo(const QObject* AObject);
// Enumerations as their ordinal, Booleans as bool; a null QVariant when there is no such property.
QVariant TryGetPropValue(QObject* AInstance, const QString& APropName);
bool TryGetBoolProp(QObject* AInstance, const QString& APropName, bool ADefault);
int TryGetIntegerProp(QObject* AInstance, const QString& APropName, int ADefault);
// Sets the property when the object has one of that name; a value that does not convert changes nothing.
void TrySetPropValue(QObject* AInstance, const QString& APropName, const QVariant& AValue);

}  // namespace TTypInfoUtils
