#pragma once
// Reads RTF into a document, as word processors and older editors write it.
//
// Read: the font and colour tables; bold, italic, underline, strike-out, super- and subscript, capitals, hidden
// text (left out), font face and size, text and highlight colours; paragraph alignment, indents, spacing, line
// spacing, right-to-left paragraphs, page breaks and backgrounds; lists (\listtable and the older \pn); tables
// (\trowd \cellx \cell \row, with spans, column widths, borders and cell backgrounds; a table inside a cell
// becomes the cell's paragraphs); pictures (\pngblip, \jpegblip; other kinds, such as \wmetafile, become an empty
// box of their size); the results of fields, HYPERLINK fields as links; text in the code page of \ansicpg or of
// the font's \fcharset (iconv), \uN with its \uc fallback, \'hh. Pictures are kept in the document as data URLs,
// so the stored form holds them. Skipped: \* destinations we do not know, style sheets, document information,
// headers, footers, footnotes, comments, shapes' other properties.
//
// Bad input never crashes or hangs: groups nested deeper than any real file are left out, tables are bounded, and
// a cut or damaged file gives the document read so far.

#include <QByteArray>

class QTextDocument;

namespace TRtfReader {

// The bytes begin, after blanks, with "{\rtf".
bool IsRtf(const QByteArray& ABytes);
// Replaces the document's content with the RTF's. EConvertError, and the document untouched, for bytes that are
// not RTF.
void Read(const QByteArray& ARtf, QTextDocument& ADocument);

}  // namespace TRtfReader
