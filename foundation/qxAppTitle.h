#pragma once
// The product name that captions every message: the text after the last " - " of the application title (the
// program titles itself "file name - product name"), or the whole title when it holds none.

#include <QString>

namespace TqxUtils {

QString GetProductNameFromAppTitle(const QString& ATitle);
// Of the application's title now.
QString GetProductNameFromAppTitle();

}  // namespace TqxUtils
