/*
 * Helpers for comparing variants, searching and rebuilding lists, and converting GUIDs, yes/no
 * texts and version numbers. Variant comparison is layered: SameValue gives pairs of dates and
 * pairs of floats to their own comparers and leaves the rest to VariantEquals, which brings mixed
 * operands to one number through NumberOf. SafeVarSameValue goes straight to VariantEquals and
 * turns its exceptions into False. The GUID functions all rest on TryStringToGUID for reading and
 * GUIDToString for writing.
 */
#include "qxValueUtils.h"

#include "qxCharUtils.h"
#include "qxDateTime.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxFormat.h"
#include "qxMathUtils.h"
#include "qxRSStore.h"
#include "qxStrUtils.h"
#include "qxSysUtils.h"
#include "qxVariants.h"

#include <QDateTime>
#include <algorithm>

namespace {

TDateTime VariantToDateTime(const QVariant& AV)
{
    return AV.typeId() == QMetaType::QDate ? QDateToDateTime(AV.toDate()) : QDateTimeToDateTime(AV.toDateTime());
}

bool IsOrdinal(const QVariant& AV) { return VarIsInteger(AV) || AV.typeId() == QMetaType::Bool; }

// A number as the class library's variants see it: True is -1, a date its day count. A long double holds every
// 64-bit integer exactly.
long double NumberOf(const QVariant& AV)
{
    // Must come before the ordinal branch, which also accepts Bool and would turn True into 1.
    if (AV.typeId() == QMetaType::Bool)
        return AV.toBool() ? -1 : 0;
    if (VarIsDate(AV))
        return VariantToDateTime(AV);
    // Unsigned values above the signed 64-bit maximum would not survive toLongLong, so they are
    // taken before the general ordinal branch.
    if (AV.typeId() == QMetaType::ULongLong)
        return (long double)AV.toULongLong();
    if (IsOrdinal(AV))
        return (long double)AV.toLongLong();
    if (VarIsStr(AV)) {
        long double value = 0;
        if (!TStrUtils::TryStrToFloat(AV.toString(), value))
            throw EConvertError(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
        return value;
    }
    return (long double)AV.toDouble();
}

bool IsNumberLike(const QVariant& AV) { return IsOrdinal(AV) || VarIsFloat(AV) || VarIsDate(AV); }

// The class library's variant "=": empties equal each other and nothing else; numbers by value; texts exactly;
// a text and a number by the number the text reads as (raising when it reads as none).
bool VariantEquals(const QVariant& AA, const QVariant& AB)
{
    const bool emptyA = VarIsEmptyOrNull(AA);
    const bool emptyB = VarIsEmptyOrNull(AB);
    // An empty value is therefore not equal to 0 or to an empty text that is not null.
    if (emptyA || emptyB)
        return emptyA && emptyB;
    // Two texts are never read as numbers: "01" and "1" differ, while "01" and the integer 1 are
    // equal through NumberOf.
    if (VarIsStr(AA) && VarIsStr(AB))
        return AA.toString() == AB.toString();
    if ((IsNumberLike(AA) || VarIsStr(AA)) && (IsNumberLike(AB) || VarIsStr(AB)))
        return NumberOf(AA) == NumberOf(AB);
    return AA == AB;
}

bool IsDecimalInteger(const QString& AS)
{
    // Accepts one optional sign and needs at least one digit: "+12" passes, "-" and blank text do
    // not. Length is not limited, so a match need not fit an integer type.
    const QString t = AS.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    if (i == t.size())
        return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9')
            return false;
    return true;
}

// Tests the half-open range from AFrom up to but not including ATo; the caller makes sure it lies
// within the text.
bool AllHex(const QString& AS, qsizetype AFrom, qsizetype ATo)
{
    for (qsizetype i = AFrom; i < ATo; ++i)
        if (TCharUtils::HexDigitValue(AS[i]) < 0)
            return false;
    return true;
}

// Zero stays a single digit, other values get at least two: 0 gives "0", 5 gives "05", 12 gives
// "12".
QString VersionPart(int AValue) { return AValue == 0 ? QStringLiteral("0") : Format(QStringLiteral("%.2d"), {AValue}); }

}  // namespace

namespace TqxUtils {

QVariant iif(bool ACondition, const QVariant& ATrueResult, const QVariant& AFalseResult)
{
    // Both results are ordinary arguments, so both are evaluated whatever the condition.
    return ACondition ? ATrueResult : AFalseResult;
}

bool InDynArray(qint32 AValue, const TIntegerDynArray& AArray) { return AArray.contains(AValue); }

bool InDynArray(const TIntegerDynArray& AValues, const TIntegerDynArray& AArray)
{
    // True as soon as one value is shared; an empty list on either side gives False.
    return std::any_of(AValues.begin(), AValues.end(), [&](qint32 AV) { return AArray.contains(AV); });
}

bool InDynArray(const QString& AValue, const TStringDynArray& AArray, bool AIgnoreCase)
{
    return std::any_of(AArray.begin(), AArray.end(),
                       [&](const QString& AS) { return AIgnoreCase ? AnsiSameText(AS, AValue) : AS == AValue; });
}

bool SameValue(const QByteArray& AStream1, const QByteArray& AStream2) { return AStream1 == AStream2; }

bool SameValue(const QVariant& AValue1, const QVariant& AValue2)
{
    if (VarIsDate(AValue1) && VarIsDate(AValue2))
        return TDateUtils::SameDateTime(VariantToDateTime(AValue1), VariantToDateTime(AValue2));
    if (VarIsFloat(AValue1) && VarIsFloat(AValue2)) {
        // Single precision is used only when both are Float; otherwise a Float is widened, and
        // 0.1f becomes about 0.1000000015.
        if (AValue1.typeId() == QMetaType::Float && AValue2.typeId() == QMetaType::Float)
            return TMathUtils::SameValue(AValue1.toFloat(), AValue2.toFloat());
        return TMathUtils::SameValue(AValue1.toDouble(), AValue2.toDouble());
    }
    // Mixed pairs land here and compare exactly, such as integer 2 with double 2.0. A text that
    // reads as no number raises when set against a number.
    return VariantEquals(AValue1, AValue2);
}

bool SafeVarSameValue(const QVariant& AValue1, const QVariant& AValue2)
{
    // An array is never the same as anything, not even as itself.
    if (VarIsArray(AValue1) || VarIsArray(AValue2))
        return false;
    try {
        // Comparing "abc" with 5 raises in NumberOf; here that means not the same.
        return VariantEquals(AValue1, AValue2);
    } catch (const Exception&) {
        return false;
    }
}

bool TryStringToGUID(const QString& AS, QUuid& AValue)
{
    QString braced;
    // The bare form of 32 digits is rebuilt with braces and dashes, cutting at 8, 12, 16 and 20,
    // so that one parser call serves both forms.
    if (AS.size() == 32) {
        if (!AllHex(AS, 0, 32))
            return false;
        braced = QLatin1Char('{') + AS.mid(0, 8) + QLatin1Char('-') + AS.mid(8, 4) + QLatin1Char('-') + AS.mid(12, 4) +
                 QLatin1Char('-') + AS.mid(16, 4) + QLatin1Char('-') + AS.mid(20, 12) + QLatin1Char('}');
    } else {
        // The length is tested first, which keeps the fixed indexes below within the text. The
        // dashes split the digits into groups of 8, 4, 4, 4 and 12.
        if (AS.size() != 38 || AS[0] != '{' || AS[37] != '}')
            return false;
        for (const int dash : {9, 14, 19, 24})
            if (AS[dash] != '-')
                return false;
        if (!AllHex(AS, 1, 9) || !AllHex(AS, 10, 14) || !AllHex(AS, 15, 19) || !AllHex(AS, 20, 24) ||
            !AllHex(AS, 25, 37))
            return false;
        braced = AS;
    }
    // QUuid::fromString answers unreadable text with a null GUID, which looks like a real one of
    // all zeros; that is why the shape is checked beforehand. AValue is untouched when the result
    // is False.
    AValue = QUuid::fromString(braced);
    return true;
}

QUuid StringToGUID(const QString& AValue)
{
    QUuid guid;
    if (!TryStringToGUID(AValue, guid))
        throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(AValue));
    return guid;
}

// QUuid writes lower-case digits, so the upper case has to be made here.
QString GUIDToString(const QUuid& AValue) { return AValue.toString(QUuid::WithBraces).toUpper(); }

QString GetNewGUIDAsString() { return GUIDToString(QUuid::createUuid()); }

QString GetNewGUIDAsStringExcludeBraces()
{
    const QString braced = GetNewGUIDAsString();
    // Drops the first and last character, leaving 36 of 38, dashes included.
    return braced.mid(1, braced.size() - 2);
}

TStringDynArray MakeStringDynArray(std::initializer_list<QString> AStrs) { return TStringDynArray(AStrs); }

TIntegerDynArray MakeIntegerDynArray(std::initializer_list<qint32> AInts) { return TIntegerDynArray(AInts); }

TIntegerDynArray ReverseDynArray(const TIntegerDynArray& AArray)
{
    TIntegerDynArray result(AArray.crbegin(), AArray.crend());
    return result;
}

TStringDynArray CombineDynArray(const TStringDynArray& AArray1, const TStringDynArray& AArray2)
{
    return AArray1 + AArray2;
}

TStringDynArray RemoveFromDynArray(const TStringDynArray& AArray1, const TStringDynArray& AArray2)
{
    TStringDynArray result;
    // Keeps the order and the duplicates of the first list; case counts, so "b" does not remove
    // "B".
    for (const QString& s : AArray1)
        if (!AArray2.contains(s, Qt::CaseSensitive))
            result.append(s);
    return result;
}

QString BoolToLocalYesNoStr(bool ABool)
{
    return TqxRSStore::Sole().Get(ABool ? QStringLiteral("Yes") : QStringLiteral("No"));
}

bool StrToBool(const QString& AStr)
{
    const TqxRSStore& store = TqxRSStore::Sole();
    // Local words are tried before the English ones. Empty store texts are skipped, or an empty
    // AStr would match one and count as True.
    for (const QString& yes : {store.Get(QStringLiteral("Yes")), store.Get(QStringLiteral("True")),
                               QStringLiteral("Yes"), QStringLiteral("True"), QStringLiteral("Y"), QStringLiteral("T")})
        if (!yes.isEmpty() && AnsiSameText(AStr, yes))
            return true;
    if (!IsDecimalInteger(AStr))
        return false;
    const QString digits = AStr.trimmed();
    // Looks for a non-zero digit instead of converting, so long numbers cannot overflow: "-10" is
    // True, "000" is False.
    return std::any_of(digits.begin(), digits.end(), [](QChar AC) { return AC >= '1' && AC <= '9'; });
}

QString FormatVersion(int AMajorVer, int AMinorVer, int AReleaseVer, int ABuildVer)
{
    // A zero release is left out: 2, 5, 0, 13 gives "2.05 (Build 13)", while 2, 0, 1, 13 gives
    // "2.0.01 (Build 13)".
    if (AReleaseVer == 0)
        return Format(QStringLiteral("%d.%s (Build %d)"), {AMajorVer, VersionPart(AMinorVer), ABuildVer});
    return Format(QStringLiteral("%d.%s.%s (Build %d)"),
                  {AMajorVer, VersionPart(AMinorVer), VersionPart(AReleaseVer), ABuildVer});
}

}  // namespace TqxUtils
