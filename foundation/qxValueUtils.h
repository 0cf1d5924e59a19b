#pragma once
// The value members of TqxUtils: the null identifier, variant and array helpers, GUID texts, Yes/No texts and
// the version text.

#include "qxClasses.h"
#include "qxTypes.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <initializer_list>
#include <limits>

namespace TqxUtils {

// The null identifier: the smallest 32-bit signed integer, written NULL into SQL.
inline constexpr qint32 InvalidID = std::numeric_limits<qint32>::min();
inline bool IsInvalidID(qint32 AID) { return AID == InvalidID; }

QVariant iif(bool ACondition, const QVariant& ATrueResult, const QVariant& AFalseResult);

bool InDynArray(qint32 AValue, const TIntegerDynArray& AArray);
// Any of the values.
bool InDynArray(const TIntegerDynArray& AValues, const TIntegerDynArray& AArray);
bool InDynArray(const QString& AValue, const TStringDynArray& AArray, bool AIgnoreCase);

// The same bytes; two empty buffers are equal.
bool SameValue(const QByteArray& AStream1, const QByteArray& AStream2);
// Two dates by TDateUtils::SameDateTime, two floats within the default tolerance, else variant equality: two
// empty (or null) values are equal, a text meets a number as the number it reads as. A text that reads as no
// number, compared with a number, raises EConvertError.
bool SameValue(const QVariant& AValue1, const QVariant& AValue2);
// Variant equality that answers false for arrays (lists, byte arrays) and where the comparison would raise.
bool SafeVarSameValue(const QVariant& AValue1, const QVariant& AValue2);
// Same object and same code.
template <class... Args>
bool SameMethod(const TqxMethod<Args...>& AMethod1, const TqxMethod<Args...>& AMethod2)
{
    return AMethod1 == AMethod2;
}

// 32 hexadecimal digits, or the braced form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"; else EConvertError.
QUuid StringToGUID(const QString& AValue);
bool TryStringToGUID(const QString& AS, QUuid& AValue);
// The braced form in upper case, as GUIDs are stored.
QString GUIDToString(const QUuid& AValue);
QString GetNewGUIDAsString();
// 36 characters.
QString GetNewGUIDAsStringExcludeBraces();

TStringDynArray MakeStringDynArray(std::initializer_list<QString> AStrs);
TIntegerDynArray MakeIntegerDynArray(std::initializer_list<qint32> AInts);
TIntegerDynArray ReverseDynArray(const TIntegerDynArray& AArray);
TStringDynArray CombineDynArray(const TStringDynArray& AArray1, const TStringDynArray& AArray2);
// The elements of the first, in order, that equal (case-sensitively) no element of the second.
TStringDynArray RemoveFromDynArray(const TStringDynArray& AArray1, const TStringDynArray& AArray2);

// The catalogue's "Yes" or "No".
QString BoolToLocalYesNoStr(bool ABool);
// True for the catalogue's Yes or True, "Yes", "True", "Y" or "T" in any case, or a decimal integer other than 0.
bool StrToBool(const QString& AStr);
// "5.01 (Build 123)", "5.01.02 (Build 123)", "5.0 (Build 9)".
QString FormatVersion(int AMajorVer, int AMinorVer, int AReleaseVer, int ABuildVer);

inline quint16 HighWord(quint32 AValue) { return quint16(AValue >> 16); }
inline quint16 LowWord(quint32 AValue) { return quint16(AValue & 0xFFFF); }

// The variable is null before the object is freed, so the destructor never sees itself through it.
template <class T>
void DisposeAndNil(T*& AObj)
{
    T* object = AObj;
    AObj = nullptr;
    delete object;
}

}  // namespace TqxUtils
