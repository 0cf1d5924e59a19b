#pragma once
// The class library's Format: "%[index:][-][width][.precision]type" with the types d u e f g n m p s x and "%%".
// An index ("%1:s") picks the argument; following plain specifiers go on from there.

#include "qxDateTime.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// Throws EConvertError when a specifier does not fit its argument or the arguments run out.
QString Format(const QString& AFormat, const QVariantList& AArgs, const TFormatSettings& ASettings = FormatSettings());
