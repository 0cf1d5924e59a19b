#pragma once
// Moving rich text between files, plain strings and stored documents (qxRichView.h holds the stored form).
// The data-set forms (a document in a field, the three columns of a record) are in db/,
// qxDBRichViewUtils.h, in the same namespace.

#include "qxRichViewEditOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TCustomRichViewEdit;
class TRVAControlPanel;

namespace TRichViewUtils {

// The document's text (as GetPlainText gives it) trimmed of blanks and control characters at both ends, up to its
// first carriage return.
QString GetFirstParagraph(const TCustomRichViewEdit& ARichView);
// The same for a stored document; empty for an empty blob, one that is not ours, or one that does not load.
QString GetFirstParagraph(const QByteArray& ADocument);
// Text items only, paragraphs separated by CR LF; trimmed at both ends when ATrim.
QString GetPlainText(const TCustomRichViewEdit& ARichView, bool ATrim);
QString GetPlainText(const QByteArray& ADocument, bool ATrim);

// Clears the editor and inserts the file: an ".rtf" file (any case) as RTF (qxRtfReader.h), any other as text,
// UTF-16 or UTF-8 by its byte-order mark, else in the ANSI code page. A file that cannot be read, or an ".rtf"
// file that is not RTF, raises EInOutError with the editor unchanged.
void ImportFromFile(const QString& AFile, TCustomRichViewEdit& ARichView);
// Inserts the file at the editor's caret by the same rules as ImportFromFile. A file that cannot be read, an ".rtf"
// file that is not RTF, or a text file holding NUL bytes (no text) raises EInOutError with the document unchanged.
void InsertFromFile(const QString& AFile, TCustomRichViewEdit& ARichView);
// Imports into a hidden editor and answers its stored document.
QByteArray ImportFromFile(const QString& AFile);
// Writes the document to an ".rtf" file (any case) as RTF (qxRtfWriter.h), to any other as UTF-16 text after
// FF FE, lines wrapped at 80 characters. False when the file cannot be written (the reason goes to the log).
bool ExportToFile(const TCustomRichViewEdit& ARichView, const QString& AFile);

// Tells the editor's actions the language of their own texts and dialogs, by the primary language id and the
// sub-language ids of the user interface's language: "Chinese (Simplified)", "German"..., else "English (US)".
void SetLanguage(TRVAControlPanel& AControlPanel, int ALangID, const QList<int>& ASubLangIDs);

// Applies the user's defaults (TqxRichViewEditOptions) to the editor's new, empty document: paragraph layout,
// background colour and margins; a default that means "none" leaves the editor's own setting.
void ApplyDefaultDocumentSettings(TCustomRichViewEdit& ARichView);

// Sets up what every editor's actions share, once (later calls do nothing): the emoticon pictures of the image
// form, the fetcher of pictures of pasted HTML (http and https only, TInternetUtils with its time-out), the spell
// checker (TqxAddictSpell) and the language of the user interface. Needs the application object.
void InitRichViewActions();

// The stored enumerations and Qt's: paragraph alignment (right and left absolute, so right-to-left text keeps
// them), and line-spacing type (QTextBlockFormat::LineHeightTypes).
Qt::Alignment QtAlignment(TRVAlignment AValue);
TRVAlignment AlignmentOf(Qt::Alignment AValue);
int QtLineHeightType(TRVLineSpacingType AValue);
TRVLineSpacingType LineSpacingTypeOf(int AQtLineHeightType);

// Lines longer than AWidth broken at the last blank within the width, else after AWidth characters; CR LF
// between lines.
QString WrapText(const QString& AText, int AWidth);

}  // namespace TRichViewUtils
