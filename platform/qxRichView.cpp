/*
 * Stores a text document as signed HTML and reads it back, and converts between the document's
 * line breaks and those of plain text.
 */
#include "qxRichView.h"

#include <QTextDocument>

namespace TRichViewDocument {

bool IsOurs(const QByteArray& ABlob)
{
    return ABlob.startsWith(QByteArrayView(Signature, SignatureLength));
}

QByteArray Save(const QTextDocument& ADocument)
{
    return QByteArray(Signature, SignatureLength) + ADocument.toHtml().toUtf8();
}

bool Load(QTextDocument& ADocument, const QByteArray& ABlob)
{
    // Checked before anything is touched, so a refused or empty blob leaves the document as it
    // was.
    if (!IsOurs(ABlob))
        return false;
    ADocument.setHtml(QString::fromUtf8(ABlob.mid(SignatureLength)));
    ADocument.setModified(false);
    return true;
}

QString PlainText(const QTextDocument& ADocument)
{
    QString text = ADocument.toPlainText();
    // Qt marks each embedded object with this one character in the plain text.
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(u'\n', QLatin1String("\r\n"));
    return text;
}

}  // namespace TRichViewDocument

TCustomRichViewEdit::TCustomRichViewEdit(QWidget* AParent) : QTextEdit(AParent)
{
    setAcceptRichText(true);
}

void TCustomRichViewEdit::SetPlainTextDocument(const QString& AText)
{
    clear();
    QString text = AText;
    // Pairs go first: "a\r\nb" must give one break, while replacing lone CRs first would give two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    textCursor().insertText(text);
}
