#pragma once
// What the RTF reader and writer share: Windows code pages and font character sets (\ansicpg, \fcharset, \cpg)
// as iconv names, and the unit RTF measures in.

#include <QString>

namespace TRtfCodePages {

// Twips (1/1440 inch) per pixel of the document at 96 dots per inch.
inline constexpr int TwipsPerPixel = 15;

// The Windows code page of a font character set (\fcharset); 0 for the ANSI and default sets, whose bytes are
// read in the document's code page.
int CodePageOfCharset(int ACharset);
// The character set that declares a Windows code page in the font table (0 for the western one).
int CharsetOfCodePage(int ACodePage);
// iconv's name of a Windows code page (1252 "CP1252", 10000 "MACINTOSH").
QString IconvName(int ACodePage);
// The Windows code page of an iconv name ("WINDOWS-1251" 1251, "GBK" 936); 1252 for a name it does not know.
int CodePageOfIconvName(const QString& AName);

}  // namespace TRtfCodePages
