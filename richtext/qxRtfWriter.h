#pragma once
// Writes a document as RTF 1.x for word processors and other RTF readers.
//
// Written: the font and colour tables; bold, italic, underline (single, dotted, dashed, wavy), strike-out,
// super- and subscript, capitals, font face and size, text and highlight colours; paragraph alignment, indents,
// spacing, line spacing (except Qt's added line distance), right-to-left paragraphs, page breaks and backgrounds;
// lists (\listtable, with \listtext for readers without lists); tables with spans, column widths, borders and cell
// backgrounds (a table inside a cell is written as the cell's paragraphs); pictures as \pict with \pngblip or
// \jpegblip; hyperlinks as HYPERLINK fields. Text outside ASCII is \uN followed by its form in the ANSI code page
// (TAnsiCodePage), which \ansicpg and the fonts' \fcharset declare. Page size and margins, bookmarks and overlines
// are not written.

#include <QByteArray>

class QTextDocument;

namespace TRtfWriter {

QByteArray Write(const QTextDocument& ADocument);

}  // namespace TRtfWriter
