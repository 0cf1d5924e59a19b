#pragma once
// The data-set forms of TRichViewUtils (qxRichViewUtils.h): the document in a field of the current row, and the
// three columns of a record's rich text (document, plain text, brief).

#include "qxGraphics.h"

#include <QString>

class TqxDataSet;

namespace TRichViewUtils {

// The text of the document in the field, read the way the data-aware editor shows it (a document that is not
// ours gives the row's plain-text column, the field name followed by "PlainText").
QString GetPlainText(TqxDataSet& ADataSet, const QString& AFieldName, bool ATrim);
// Writes the field's document as ExportToFile (editor) does.
bool ExportToFile(TqxDataSet& ADataSet, const QString& AFieldName, const QString& AFile);

// Fill the current row (edit or insert state): the document field gets the text or the imported file in the
// default font (the system menu font when null); the plain-text field, when it exists, the trimmed plain text;
// the brief field, when it exists, the first line of the plain text (or of the document without a plain-text
// field). The brief is not cut here. Import errors pass to the caller with the row unchanged.
void ImportFromText(const QString& AText, TqxDataSet& ADataSet, const QString& AFieldName,
                    const QString& ABriefFieldName, const QString& APlainTextFieldName,
                    const TFont* ADefaultFont = nullptr);
void ImportFromFile(const QString& AFile, TqxDataSet& ADataSet, const QString& AFieldName,
                    const QString& ABriefFieldName, const QString& APlainTextFieldName,
                    const TFont* ADefaultFont = nullptr);

}  // namespace TRichViewUtils
