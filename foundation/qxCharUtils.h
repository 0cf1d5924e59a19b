#pragma once
// Character classes by plain code ranges, the same in every locale.

#include <QChar>

namespace TCharUtils {

inline bool IsDigit(QChar AChar) { return AChar >= QLatin1Char('0') && AChar <= QLatin1Char('9'); }
// The ASCII letters only.
inline bool IsLetter(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// The codes 32 to 126 only.
inline bool IsPrintChar(QChar AChar) { return AChar.unicode() >= 32 && AChar.unicode() <= 126; }

// 0 to 15 for "0" to "9", "A" to "F" and "a" to "f"; -1 for any other character.
inline int HexDigitValue(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

}  // namespace TCharUtils
