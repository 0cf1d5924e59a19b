#pragma once
// Text utilities: splitting and joining, delimited integer and 0/1 lists (written into settings), case, searching,
// display texts, ordinal numbers, the hexadecimal text of bytes (stored by the scrambler and the data files; low
// nibble first) and float parsing with one repair attempt.

#include "qxTypes.h"

#include <QString>
#include <span>

class TStrings;

// A fixed underlying type: a stored number outside the kinds is a valid value that transforms to nothing.
enum TStrCaseKind : int {
    sckLowerCase,
    sckUpperCase,
    sckUpperCaseFirstCharOnly,
    sckUpperCaseFirstChar,
    sckUpperCaseFirstCharOfEachWord
};

namespace TStrUtils {

// The parts between occurrences of ASeparator, blank parts kept; with AMaxParts above 0 at most that many parts
// (the limit is tested after each cut, so 1 behaves as 2). An empty text gives no parts.
TStringDynArray Split(const QString& AStr, const QString& ASeparator, int AMaxParts = 0);
// Cuts at the earliest of several separators (the one listed first on a tie); blank parts only when asked.
TStringDynArray Split(const QString& AStr, const TStringDynArray& ASeparators, bool AReserveBlankPart,
                      int AMaxParts = 0);

QString DelimitedText(const TStrings& AStrings, const QString& ADelimiter);
// Joins while the result stays within AMaxLenOfResult characters; a negative limit joins all.
QString DelimitedText(const TStringDynArray& AStrings, const QString& ADelimiter, int AMaxLenOfResult = -1);
// Each part read as a decimal integer, ADefaultInt where it is none.
TIntegerDynArray DelimitedStrToIntArray(const QString& ADelimitedStr, const QString& ADelimiter, qint32 ADefaultInt);
QString IntArrayToStr(const TIntegerDynArray& AIntArray, const QString& ADelimiter);
TStringDynArray IntArrayToStrArray(const TIntegerDynArray& AIntArray);
// "0" and "1".
QString BoolArrayToStr(const TBooleanDynArray& ABoolArray, const QString& ADelimiter);
// Exactly "0" is false and "1" true; anything else is ADefaultBool.
TBooleanDynArray DelimitedStrToBoolArray(const QString& ADelimitedStr, const QString& ADelimiter, bool ADefaultBool);

QString TransformStrByCase(const QString& AStr, TStrCaseKind AKind);
// Letter by letter with Unicode's simple case mapping, as the database's UPPER and LOWER map a text: its length
// stays ("ß" and "ﬁ" stay as they are).
QString UpperCaseByLetter(const QString& AStr);
QString LowerCaseByLetter(const QString& AStr);
// The catalogue's full-stop format applied to the text, whatever it ends with.
QString EndsWithFullStop(const QString& AStr);

// 1-based position of the earliest occurrence of any of the substrings (the one listed first on a tie), 0 when
// none; the index of the substring that matched goes to MatchSubstrIndex when given.
int AnsiPos(const TStringDynArray& ASubstrs, const QString& AS, int* AMatchSubstrIndex = nullptr);
// 1-based position of the last occurrence, 0 when none.
int AnsiReversePos(const QString& ASubstr, const QString& AS);
int AnsiReversePos(const TStringDynArray& ASubstrs, const QString& AS);
// Non-overlapping occurrences; 0 for an empty substring.
int CountSubStr(const QString& ASubStr, const QString& AS);
// 0-based index of the earliest occurrence of any of the strings lying within Count characters from StartIndex
// (a negative Count: to the end); -1 when none.
int IndexOfAny(const QString& AStr, const TStringDynArray& ANyOf, int AStartIndex = 0, int ACount = -1);

// The text in the ANSI code page takes two bytes for some character.
bool ContainsMultiByteChar(const QString& AStr);
bool ContainsNonPrintChar(const QString& AStr);
bool AllIsLatin1(const QString& AText);
// Without leading and trailing blanks and control characters (every character up to the blank).
QString Trim(QStringView AStr);
// The text before the first line feed, trimmed of blanks and control characters; a text without one as it is.
QString GetFirstLine(const QString& ALines);
// At most AMaxLen characters, followed by "…" when cut.
QString GetDisplayText(const QString& AText, int AMaxLen);
// "1st", "2nd", ... from the catalogue; other numbers through the catalogue's ordinal format.
QString GetOrdinalNumber(int ANumber);

// Two upper-case hexadecimal digits per byte, the low nibble first: 0x4A is written "A4".
QString ANSIStrToHexStr(const QString& AStr);
// Empty for an odd length or a character that is not a hexadecimal digit; trailing NULs removed.
QString HexStrToANSIStr(const QString& AHexStr);
QString BytesToHexStr(const void* ABuffer, int ABufferSize);
// False for an odd length or a character that is not a hexadecimal digit (the buffer is untouched); when the
// buffer is too small, false with the size it needs in ABufferSize.
bool HexStrToBytes(const QString& AHexStr, void* ABuffer, int& ABufferSize);

TStringDynArray StringsToDynArray(const TStrings& AStrings);
// The part after the first name-value separator of each item.
TStringDynArray StringValuesToDynArray(const TStrings& AStrings);
QString StringOfCharArray(std::span<const QChar> AA);
// A caption without its hotkey marks: "&File" -> "File", "Datei(&F)" -> "Datei", "A&&B" -> "A&B".
QString StripHotkey(const QString& AText);

// Parsed with the user's locale settings; when that fails, once more with the decimal sign repaired (a text of
// digits with one other character: "1,5" under a point locale). StrToFloat raises EConvertError.
template <class T = double>
T StrToFloat(const QString& AS);
long double StrToFloatDef(const QString& AS, long double ADefault);
double StrToFloatDef(const QString& AS, double ADefault);
float StrToFloatDef(const QString& AS, float ADefault);
bool TryStrToFloat(const QString& AS, long double& AValue);
bool TryStrToFloat(const QString& AS, double& AValue);
bool TryStrToFloat(const QString& AS, float& AValue);

}  // namespace TStrUtils
