#pragma once
// Moving rich text between files, plain strings and stored documents (qxRichView.h holds the stored form).
// The data-set forms (a document in a field, the three columns of a record) are in db/,
// qxDBRichViewUtils.h, in the same namespace.

#include <QByteArray>
#include <QString>

class TCustomRichViewEdit;

namespace TRichViewUtils {

// The document's text (as GetPlainText gives it) trimmed of blanks and control characters at both ends, up to its
// first carriage return.
QString GetFirstParagraph(const TCustomRichViewEdit& ARichView);
// The same for a stored document; empty for an empty blob, one that is not ours, or one that does not load.
QString GetFirstParagraph(const QByteArray& ADocument);
// Text items only, paragraphs separated by CR LF; trimmed at both ends when ATrim.
QString GetPlainText(const TCustomRichViewEdit& ARichView, bool ATrim);
QString GetPlainText(const QByteArray& ADocument, bool ATrim);

// Clears the editor and inserts the file as text: UTF-16 or UTF-8 by its byte-order mark, else the ANSI code
// page. An ".rtf" file (any case) cannot be read here: EInOutError, editor unchanged. A file that cannot be read
// raises EInOutError too.
void ImportFromFile(const QString& AFile, TCustomRichViewEdit& ARichView);
// Imports into a hidden editor and answers its stored document.
QByteArray ImportFromFile(const QString& AFile);
// Writes the document as UTF-16 text after FF FE, lines wrapped at 80 characters. An ".rtf" file (any case)
// cannot be written here: false, nothing written. False when the file cannot be written.
bool ExportToFile(const TCustomRichViewEdit& ARichView, const QString& AFile);

// Applies the user's defaults (TqxRichViewEditOptions) to the editor's new, empty document: paragraph layout,
// background colour and margins; a default that means "none" leaves the editor's own setting.
void ApplyDefaultDocumentSettings(TCustomRichViewEdit& ARichView);

// Lines longer than AWidth broken at the last blank within the width, else after AWidth characters; CR LF
// between lines.
QString WrapText(const QString& AText, int AWidth);

}  // namespace TRichViewUtils
