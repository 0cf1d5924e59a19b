#pragma once
// Text comparisons of the class library that the rest of the code shares.

#include <QString>

// Equal ignoring letter case (Unicode case folding, the same in every locale).
inline bool AnsiSameText(const QString& AA, const QString& AB)
{
    return QString::compare(AA, AB, Qt::CaseInsensitive) == 0;
}
