#pragma once
// TFontUtils: fonts as the one line of text the settings store them in:
//   "Tahoma", 9, [Bold|Italic], [clWindowText]
// name in double quotes, size in points, the styles among Bold, Italic, Underline and Strikeout, and with the
// colour, its class-library colour text. The form is fixed by the stored settings.

#include "qxGraphics.h"

#include <QString>

namespace TFontUtils {

QString FontToString(const TFont& AFont, bool AIncludeColor);
// Reads the text back by position; any error ends the reading silently, keeping what was set until then.
void StringToFont(const QString& AFontStr, TFont& AFont, bool AIncludeColor);
// "name, size".
QString GetFontDescription(const TFont& AFont);
// "MS Sans Serif", 8 points, window-text colour, no style.
void AssignDefaultEnglishFontTo(TFont& AFont);
// The system's menu font.
void AssignSystemFontTo(TFont& AFont);

}  // namespace TFontUtils
