/*
 * Reads and writes an object's Qt properties by kind: PropTypeKind sorts a property into a
 * TTypeKind, and TPublishedPropItem picks its conversion from that. TPublishedPropIterator
 * collects the properties of the wanted kinds, without those of QObject itself. The DeepGet
 * functions use it through DeepFind to search an object and then the objects its properties point
 * to, while the TryGet and TrySet functions look at one object only. A setter answers false when
 * it refuses a value.
 */
#include "qxTypInfo.h"

#include <QLocale>
#include <QMetaEnum>
#include <limits>
#include <optional>

namespace {

// QObject's own properties (objectName) are not published.
int FirstPublished() { return QObject::staticMetaObject.propertyCount(); }

// These types must refuse negative numbers and need unsigned parsing, since their upper half does
// not fit a qint64.
bool IsUnsigned64(const QMetaProperty& AP)
{
    return AP.metaType().id() == QMetaType::ULongLong || AP.metaType().id() == QMetaType::ULong;
}

// The range an integer-kind property can hold.
std::pair<qint64, qint64> OrdinalRange(const QMetaProperty& AP)
{
    switch (AP.metaType().id()) {
    case QMetaType::Bool: return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    case QMetaType::UInt: return {0, std::numeric_limits<quint32>::max()};
    case QMetaType::Short: return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case QMetaType::UShort: return {0, std::numeric_limits<quint16>::max()};
    case QMetaType::UChar: return {0, 255};
    case QMetaType::SChar: return {-128, 127};
    // Differs from SChar because GetAsOrd reads a char as an unsigned byte; with this range a
    // number read can be written back.
    case QMetaType::Char: return {0, 255};
    case QMetaType::QChar:
    case QMetaType::Char16: return {0, 0xFFFF};
    default: return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    }
}

bool EnumAccepts(const QMetaProperty& AP, qint64 AV)
{
    const QMetaEnum e = AP.enumerator();
    // Without a description of the enumeration only the int range can be checked.
    if (!e.isValid())
        return AV >= std::numeric_limits<qint32>::min() && AV <= std::numeric_limits<qint32>::max();
    // A plain enumeration takes declared values only, so a gap between two of them is refused.
    if (!e.isFlag())
        return e.valueToKey(int(AV)) != nullptr;
    qint64 mask = 0;
    // Collects the declared bits: flags 1, 2 and 4 give 7, so 5 and 0 are accepted and 8 is
    // refused. The cast through quint32 keeps a flag in bit 31 from extending its sign over the
    // upper half of the mask.
    for (int i = 0; i < e.keyCount(); ++i)
        mask |= qint64(quint32(e.value(i)));
    return AV >= 0 && (AV & ~mask) == 0;
}

QObject* ObjectOf(const QVariant& AV)
{
    // The flag must be tested first, as the cast below treats the variant's content as an object
    // pointer. A null result means either another type or a stored null.
    if (!(AV.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return *static_cast<QObject* const*>(AV.constData());
}

// Strict text to number conversions: the whole text must be a number.
std::optional<qint64> TextToInt64(const QString& AS)
{
    bool ok = false;
    // Base 10 is fixed, so "0x10" is refused and "010" is ten. Blanks around the number are
    // allowed, but "12a" fails.
    const qint64 v = AS.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<bool> VariantToBool(const QVariant& AV)
{
    if (AV.typeId() == QMetaType::Bool)
        return AV.toBool();
    if (AV.typeId() == QMetaType::QString) {
        const QString s = AV.toString().trimmed();
        if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return false;
        // Any other text must be a whole number: "2" is true, "0" is false and "yes" gives no
        // value.
        if (const auto n = TextToInt64(s))
            return *n != 0;
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = AV.toLongLong(&ok);
    return ok ? std::optional<bool>(n != 0) : std::nullopt;
}

std::optional<qint64> VariantToInt64(const QVariant& AV)
{
    if (AV.typeId() == QMetaType::QString)
        return TextToInt64(AV.toString());
    if (AV.typeId() == QMetaType::Double || AV.typeId() == QMetaType::Float) {
        const double d = AV.toDouble();
        // The bounds lie just inside the qint64 range of about 9.22e18, so the rounding below
        // cannot overflow. Written as a negation, the test also refuses NaN, for which both
        // comparisons are false.
        if (!(d >= -9.2e18 && d <= 9.2e18))
            return std::nullopt;
        // Rounded, not cut off: 2.6 becomes 3.
        return qRound64(d);
    }
    bool ok = false;
    const qint64 n = AV.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> VariantToFloat(const QVariant& AV)
{
    bool ok = false;
    // The C locale makes "1.5" read the same whatever decimal sign the user's system has.
    const double d =
        AV.typeId() == QMetaType::QString ? QLocale::c().toDouble(AV.toString().trimmed(), &ok) : AV.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The result is null or points to AStore, so it is valid only as long as the caller's variable.
// Properties of base classes have the lower indexes, so of two names that differ only in case the
// inherited one is found first.
const QMetaProperty* FindByName(const QObject* AObject, const QString& AName, QMetaProperty& AStore)
{
    if (!AObject)
        return nullptr;
    const QMetaObject* mo = AObject->metaObject();
    for (int i = FirstPublished(); i < mo->propertyCount(); ++i)
        if (AName.compare(QString::fromLatin1(mo->property(i).name()), Qt::CaseInsensitive) == 0) {
            AStore = mo->property(i);
            return &AStore;
        }
    return nullptr;
}

// The deep search common to the deep getters.
std::unique_ptr<TPublishedPropItem> DeepFind(QObject* AInstance, const QString& APropName, TTypeKinds AKinds)
{
    if (!AInstance)
        return nullptr;
    // The object's own properties come first, so a match here wins over one in a sub-object. The
    // match is cloned because the iterator owns its items and ends with this function.
    for (TPublishedPropIterator it(AInstance, AKinds); !it.IsDone(); it.Next())
        if (APropName.compare(it.CurrentItem().GetName(), Qt::CaseInsensitive) == 0)
            return it.CurrentItem().Clone();
    // Depth first in property order: everything below the first object is searched before the
    // second object is tried. Null pointers are skipped.
    for (TPublishedPropIterator it(AInstance, {TTypeKind::tkClass}); !it.IsDone(); it.Next())
        if (QObject* sub = it.CurrentItem().GetAsObject())
            if (auto found = DeepFind(sub, APropName, AKinds))
                return found;
    return nullptr;
}

}  // namespace

TTypeKind PropTypeKind(const QMetaProperty& AP)
{
    if (!AP.isValid())
        return TTypeKind::tkUnknown;
    // Must come before the next test: a flag type answers true to isEnumType as well and would be
    // taken for a plain enumeration.
    if (AP.isFlagType())
        return TTypeKind::tkSet;
    if (AP.isEnumType())
        return TTypeKind::tkEnumeration;
    if (AP.metaType().flags() & QMetaType::PointerToQObject)
        return TTypeKind::tkClass;
    switch (AP.metaType().id()) {
    // Bool shares the kind of the enumerations but has no enumerator, which is why the setters
    // test for it before they call EnumAccepts.
    case QMetaType::Bool: return TTypeKind::tkEnumeration;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar: return TTypeKind::tkInteger;
    case QMetaType::Char: return TTypeKind::tkChar;
    case QMetaType::QChar:
    case QMetaType::Char16: return TTypeKind::tkWChar;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    // The long types count as 64-bit whatever their size on the platform, so they are written with
    // SetAsInt64 and not SetAsOrd.
    case QMetaType::Long:
    case QMetaType::ULong: return TTypeKind::tkInt64;
    case QMetaType::Double:
    case QMetaType::Float: return TTypeKind::tkFloat;
    case QMetaType::QString: return TTypeKind::tkUString;
    case QMetaType::QByteArray: return TTypeKind::tkLString;
    case QMetaType::QVariant: return TTypeKind::tkVariant;
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QByteArrayList: return TTypeKind::tkDynArray;
    // Any type not named above; SetAsVariant then demands a value of exactly the same type.
    default: return TTypeKind::tkRecord;
    }
}

// A null object or an unknown name leaves FPropInfo invalid, so IsValid must be asked before a
// value is read.
TPublishedPropItem::TPublishedPropItem(QObject* AObject, const QString& APropName) : FObject(AObject)
{
    QMetaProperty found;
    if (FindByName(AObject, APropName, found))
        FPropInfo = found;
}

TPublishedPropItem::TPublishedPropItem(QObject* AObject, const QMetaProperty& APropInfo)
    : FObject(AObject), FPropInfo(APropInfo)
{
}

std::unique_ptr<TPublishedPropItem> TPublishedPropItem::Clone() const
{
    // Looks the property up again by name; the copy refers to the same object, which is not
    // duplicated.
    return std::make_unique<TPublishedPropItem>(FObject, GetName());
}

qint64 TPublishedPropItem::GetAsOrd() const
{
    const QVariant v = FPropInfo.read(FObject);
    switch (GetTypeKind()) {
    // The address as a number, or 0 for a null pointer.
    case TTypeKind::tkClass: return qint64(reinterpret_cast<quintptr>(ObjectOf(v)));
    case TTypeKind::tkWChar: return v.value<QChar>().unicode();
    // Without the unsigned cast the byte 0xE9 would read as -23 instead of 233 where char is
    // signed.
    case TTypeKind::tkChar: return qint64(static_cast<unsigned char>(v.value<char>()));
    default: return v.toLongLong();
    }
}

qint64 TPublishedPropItem::GetAsInt64() const { return FPropInfo.read(FObject).toLongLong(); }

double TPublishedPropItem::GetAsFloat() const { return FPropInfo.read(FObject).toDouble(); }

QString TPublishedPropItem::GetAsStr() const
{
    const QVariant v = FPropInfo.read(FObject);
    // Bytes are taken as UTF-8, matching toUtf8 in SetAsStr, so a text survives being written and
    // read.
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

QVariant TPublishedPropItem::GetAsVariant() const
{
    switch (GetTypeKind()) {
    case TTypeKind::tkEnumeration:
        // Bool keeps its own type, which TryGetBoolProp depends on; the other enumerations, sets
        // and characters become int.
        if (FPropInfo.metaType().id() == QMetaType::Bool)
            return FPropInfo.read(FObject).toBool();
        return int(GetAsOrd());
    case TTypeKind::tkSet:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: return int(GetAsOrd());
    default: return FPropInfo.read(FObject);
    }
}

QObject* TPublishedPropItem::GetAsObject() const
{
    return GetTypeKind() == TTypeKind::tkClass ? ObjectOf(FPropInfo.read(FObject)) : nullptr;
}

QObject* TPublishedPropItem::GetAsObject(const QMetaObject* AMinClass) const
{
    QObject* o = GetAsObject();
    // A null AMinClass accepts any class; an object of an unrelated class gives null, as if the
    // property were empty.
    return o && (!AMinClass || o->metaObject()->inherits(AMinClass)) ? o : nullptr;
}

bool TPublishedPropItem::SetAsOrd(qint64 AValue)
{
    switch (GetTypeKind()) {
    case TTypeKind::tkEnumeration:
        if (FPropInfo.metaType().id() == QMetaType::Bool)
            return FPropInfo.write(FObject, AValue != 0);
        if (!EnumAccepts(FPropInfo, AValue))
            return false;
        return FPropInfo.write(FObject, QVariant(int(AValue)));
    case TTypeKind::tkSet: return EnumAccepts(FPropInfo, AValue) && FPropInfo.write(FObject, QVariant(int(AValue)));
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: {
        // Checked before the narrowing: 70000 is refused for a UShort, which ends at 65535,
        // instead of losing its upper bits.
        const auto [lo, hi] = OrdinalRange(FPropInfo);
        if (AValue < lo || AValue > hi)
            return false;
        if (FPropInfo.metaType().id() == QMetaType::QChar)
            return FPropInfo.write(FObject, QVariant::fromValue(QChar(char16_t(AValue))));
        if (FPropInfo.metaType().id() == QMetaType::Char)
            return FPropInfo.write(FObject, QVariant::fromValue(char(AValue)));
        // Converted to the property's exact type, as the value arrives as a qint64.
        QVariant v(AValue);
        return v.convert(FPropInfo.metaType()) && FPropInfo.write(FObject, v);
    }
    // This includes tkInt64, which has its own setter.
    default: return false;
    }
}

bool TPublishedPropItem::SetAsInt64(qint64 AValue)
{
    // A negative number would turn into a huge one in an unsigned property.
    if (GetTypeKind() != TTypeKind::tkInt64 || (IsUnsigned64(FPropInfo) && AValue < 0))
        return false;
    QVariant v(AValue);
    return v.convert(FPropInfo.metaType()) && FPropInfo.write(FObject, v);
}

bool TPublishedPropItem::SetAsFloat(double AValue)
{
    // Integer properties are refused here even for a whole number such as 2.0.
    if (GetTypeKind() != TTypeKind::tkFloat)
        return false;
    QVariant v(AValue);
    return v.convert(FPropInfo.metaType()) && FPropInfo.write(FObject, v);
}

bool TPublishedPropItem::SetAsStr(const QString& AValue)
{
    if (!tkTextKinds.Contains(GetTypeKind()))
        return false;
    if (FPropInfo.metaType().id() == QMetaType::QByteArray)
        return FPropInfo.write(FObject, AValue.toUtf8());
    return FPropInfo.write(FObject, AValue);
}

bool TPublishedPropItem::SetAsVariant(const QVariant& AValue)
{
    const TTypeKind kind = GetTypeKind();
    // A variant property takes the value as it is, so none of the conversions below applies.
    if (kind == TTypeKind::tkVariant)
        return FPropInfo.write(FObject, QVariant::fromValue(AValue));
    // Handled before the ordinal kinds, because VariantToInt64 would refuse the texts "true" and
    // "false".
    if (kind == TTypeKind::tkEnumeration && FPropInfo.metaType().id() == QMetaType::Bool) {
        const auto b = VariantToBool(AValue);
        return b && FPropInfo.write(FObject, *b);
    }
    if (tkOrdinalKinds.Contains(kind)) {
        // Text must be a number here too: the name of an enumeration value is refused. SetAsOrd
        // then checks the range.
        const auto n = VariantToInt64(AValue);
        return n && SetAsOrd(*n);
    }
    if (kind == TTypeKind::tkInt64) {
        // Parsed as unsigned, because "18446744073709551615" fits a quint64 but would fail in
        // VariantToInt64.
        if (IsUnsigned64(FPropInfo)) {
            bool ok = false;
            const quint64 u = AValue.typeId() == QMetaType::QString ? AValue.toString().trimmed().toULongLong(&ok)
                                                                    : AValue.toULongLong(&ok);
            QVariant v = QVariant::fromValue(u);
            return ok && v.convert(FPropInfo.metaType()) && FPropInfo.write(FObject, v);
        }
        const auto n = VariantToInt64(AValue);
        return n && SetAsInt64(*n);
    }
    if (kind == TTypeKind::tkFloat) {
        const auto d = VariantToFloat(AValue);
        return d && SetAsFloat(*d);
    }
    // toString gives an empty text for a type it cannot convert; without the check such a value
    // would erase the property.
    if (tkTextKinds.Contains(kind))
        return AValue.canConvert<QString>() && SetAsStr(AValue.toString());
    if (kind == TTypeKind::tkClass)
        return SetAsObject(ObjectOf(AValue));
    // Lists and records are not converted: a QVariantList is refused for a QStringList property.
    return AValue.metaType() == FPropInfo.metaType() && FPropInfo.write(FObject, AValue);
}

bool TPublishedPropItem::SetAsObject(QObject* AValue)
{
    if (GetTypeKind() != TTypeKind::tkClass)
        return false;
    const QMetaObject* cls = FPropInfo.metaType().metaObject();
    // The pointer is written below as the property's own class, so an object of another class must
    // be stopped here. Null passes and clears the property.
    if (AValue && cls && !AValue->metaObject()->inherits(cls))
        return false;
    // QObject is the first base of every meta-object class, so the pointer is the same for the property's class.
    return FPropInfo.write(FObject, QVariant(FPropInfo.metaType(), &AValue));
}

// The list of properties is fixed at construction, base classes first, but a value is read only
// when an item is asked for it. A null object gives an empty list.
TPublishedPropIterator::TPublishedPropIterator(QObject* AObject, TTypeKinds ATypeKinds)
{
    if (!AObject)
        return;
    const QMetaObject* mo = AObject->metaObject();
    for (int i = FirstPublished(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (ATypeKinds.Contains(PropTypeKind(p)))
            FPropItems.push_back(std::make_unique<TPublishedPropItem>(AObject, p));
    }
}

namespace TTypInfoUtils {

// APropValue is left untouched when nothing is found, so the caller can put a default there
// beforehand.
bool DeepGetIntegerProp(QObject* AInstance, const QString& APropName, int& APropValue)
{
    const auto item = DeepFind(AInstance, APropName, tkOrdinalKinds);
    if (item)
        APropValue = item->GetAsInteger();
    return item != nullptr;
}

// Accepts object properties as well and gives their address as a number.
bool DeepGetOrdProp(QObject* AInstance, const QString& APropName, qint64& APropValue)
{
    const auto item = DeepFind(AInstance, APropName, tkOrdinalOrObjectKinds);
    if (item)
        APropValue = item->GetAsOrd();
    return item != nullptr;
}

// Matches the 64-bit kind only: an int property of this name is passed over and the search goes
// on.
bool DeepGetInt64Prop(QObject* AInstance, const QString& APropName, qint64& APropValue)
{
    const auto item = DeepFind(AInstance, APropName, {TTypeKind::tkInt64});
    if (item)
        APropValue = item->GetAsInt64();
    return item != nullptr;
}

bool DeepGetFloatProp(QObject* AInstance, const QString& APropName, double& APropValue)
{
    const auto item = DeepFind(AInstance, APropName, {TTypeKind::tkFloat});
    if (item)
        APropValue = item->GetAsFloat();
    return item != nullptr;
}

bool DeepGetStrProp(QObject* AInstance, const QString& APropName, QString& APropValue)
{
    // Cleared before the search, so a default set by the caller does not survive a miss, unlike in
    // the numeric getters.
    APropValue.clear();
    const auto item = DeepFind(AInstance, APropName, tkTextKinds);
    if (item)
        APropValue = item->GetAsStr();
    return item != nullptr;
}

bool DeepGetVariantProp(QObject* AInstance, const QString& APropName, QVariant& APropValue)
{
    APropValue.clear();
    const auto item = DeepFind(AInstance, APropName, {TTypeKind::tkVariant});
    if (item)
        APropValue = item->GetAsVariant();
    return item != nullptr;
}

bool DeepGetObjectProp(QObject* AInstance, const QString& APropName, QObject*& APropValue, const QMetaObject* AMinClass)
{
    // The class is checked after the search: the first object property of this name ends it, and
    // if its object is null or of the wrong class the answer is false, though a fitting one may
    // lie deeper.
    const auto item = DeepFind(AInstance, APropName, {TTypeKind::tkClass});
    QObject* o = item ? item->GetAsObject(AMinClass) : nullptr;
    if (o)
        APropValue = o;
    return o != nullptr;
}

bool HasTypeInfo(const QObject* AObject) { return AObject != nullptr; }

QVariant TryGetPropValue(QObject* AInstance, const QString& APropName)
{
    const TPublishedPropItem item(AInstance, APropName);
    // An invalid variant stands for a null object or an unknown name.
    return item.IsValid() ? item.GetAsVariant() : QVariant();
}

bool TryGetBoolProp(QObject* AInstance, const QString& APropName, bool ADefault)
{
    const QVariant v = TryGetPropValue(AInstance, APropName);
    // Only a true bool counts; an int property holding 1 gives ADefault.
    return v.typeId() == QMetaType::Bool ? v.toBool() : ADefault;
}

int TryGetIntegerProp(QObject* AInstance, const QString& APropName, int ADefault)
{
    const QVariant v = TryGetPropValue(AInstance, APropName);
    // Enumerations, sets and characters arrive as int and are read as well; 64-bit numbers, bool
    // and text give ADefault.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::UInt: return v.toInt();
    default: return ADefault;
    }
}

void TrySetPropValue(QObject* AInstance, const QString& APropName, const QVariant& AValue)
{
    TPublishedPropItem item(AInstance, APropName);
    // The result is dropped: an unknown name or a refused value leaves the object as it was, and
    // the caller is not told.
    if (item.IsValid())
        item.SetAsVariant(AValue);
}

}  // namespace TTypInfoUtils
