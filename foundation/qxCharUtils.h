#pragma once
// Character classes by plain code ranges, the same in every locale.

#include <QChar>

namespace TCharUtils {

inline bool IsDigit(QChar AChar)
{
    return AChar >= QLatin1Char('0') && AChar <= QLatin1Char('9');
}
// The ASCII letters only.
inline bool IsLetter(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// The codes 32 to 126 only.
inline bool IsPrintChar(QChar AChar)
{
    return AChar.unicode() >= 32 && AChar.unicode() <= 126;
}

}  // namespace TCharUtils
