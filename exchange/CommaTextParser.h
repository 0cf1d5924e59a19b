#pragma once
// Comma-separated text to a flat list of values. The delimiter is always a comma and the quote always the double
// quote, whatever the regional settings; no white space is trimmed.

#include <QString>
#include <QStringList>

namespace TCommaTextParser {

// The values of ACommaText, row after row. With AColCount > 0 every row is padded with empty values to a whole
// multiple of AColCount, and a row longer than that goes on into further records instead of losing values. With
// AColCount <= 0 (the header: -1) the values are given as they come.
//
// A line break is CR, LF or CR LF. Inside double quotes commas and line breaks are part of the value, a doubled
// quote is one quote, and a lone quote followed by anything but a comma or a line break is kept with that
// character. A quote inside an unquoted value is an ordinary character. An unterminated quoted value runs to the
// end of the text. An empty value at the very end of the text (a final comma, a final "") adds nothing of its own;
// the record it ends is padded all the same.
QStringList Parse(const QString& ACommaText, int AColCount);

}  // namespace TCommaTextParser
