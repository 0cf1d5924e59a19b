#pragma once
// The rich-text editor of the platform, over QTextEdit, and its stored document format.
//
// Stored document: the ASCII signature "QXRTDOC1" and a line feed (9 bytes), followed by the document as UTF-8
// HTML written by QTextDocument::toHtml. A blob without the signature is not ours (a document written by an
// earlier program): it is never parsed or rewritten here; callers show the record's plain-text copy instead.

#include <QByteArray>
#include <QTextEdit>

class QTextDocument;

namespace TRichViewDocument {

inline constexpr char Signature[] = "QXRTDOC1\n";
inline constexpr int SignatureLength = sizeof(Signature) - 1;

// The blob starts with our signature.
bool IsOurs(const QByteArray& ABlob);
QByteArray Save(const QTextDocument& ADocument);
// Replaces the document's content with the blob's. False, and the document unchanged, for a blob that is not ours.
bool Load(QTextDocument& ADocument, const QByteArray& ABlob);
// The text items of the document: paragraphs and line breaks as CR LF, pictures and other objects left out.
QString PlainText(const QTextDocument& ADocument);

}  // namespace TRichViewDocument

// What the editor's actions share: the language their own texts and dialogs use, by its name.
class TRVAControlPanel {
public:
    QString Language = QStringLiteral("English (US)");
};

// The editor: a QTextEdit that accepts rich text and keeps pictures out of pasted HTML only as Qt does.
class TCustomRichViewEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TCustomRichViewEdit(QWidget* AParent = nullptr);

    QByteArray SaveDocument() const { return TRichViewDocument::Save(*document()); }
    bool LoadDocument(const QByteArray& ABlob) { return TRichViewDocument::Load(*document(), ABlob); }
    QString PlainText() const { return TRichViewDocument::PlainText(*document()); }
    // Clears the document and inserts the text in the document's default font.
    void SetPlainTextDocument(const QString& AText);
};
