/*
 * Stores rich-text documents as signed HTML, and edits, pastes, copies and paints them in a
 * QTextEdit. Picture lookups of both the document and the editor pass through SafeResource, which
 * decides by URL scheme what may load. Pasted HTML takes a detour through PrepareHtml, where
 * pictures are turned into data URLs before the fragment reaches the real document. The background
 * lives as properties on the root frame: Save and Load carry it to and from the body tag,
 * SetBackground changes it, and paintEvent draws it beneath the text. The control panel supplies
 * the shared settings, faces and downloader.
 */
#include "qxRichView.h"

#include "RichTextLog.h"
#include "qxException.h"
#include "qxImageList.h"
#include "qxRtfReader.h"
#include "qxRtfWriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QUrl>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextFrame>

namespace TRichViewDocument {

bool IsOurs(const QByteArray& ABlob) { return ABlob.startsWith(QByteArrayView(Signature, SignatureLength)); }

// Qt's HTML export does not write the custom root-frame properties, so they are added to the
// finished text as body attributes. A red background, for example, yields
// data-qx-bgcolor="#ff0000".
QByteArray Save(const QTextDocument& ADocument)
{
    QString html = ADocument.toHtml();
    const QTextFrameFormat root = ADocument.rootFrame()->frameFormat();
    QString attributes;
    const QColor color = qvariant_cast<QColor>(root.property(BackgroundColorProperty));
    if (color.isValid())
        attributes += QStringLiteral(" data-qx-bgcolor=\"%1\"").arg(color.name());
    const QString picture = root.stringProperty(BackgroundPictureProperty);
    if (!picture.isEmpty())
        attributes += QStringLiteral(" data-qx-background=\"%1\" data-qx-background-style=\"%2\"")
                          .arg(picture.toHtmlEscaped())
                          .arg(root.intProperty(BackgroundStyleProperty));
    if (!attributes.isEmpty()) {
        // The offset 5 is the length of "<body", so the attributes land directly after the tag
        // name and before those Qt wrote. Each one starts with its own space.
        const qsizetype body = html.indexOf(QLatin1String("<body"));
        if (body >= 0)
            html.insert(body + 5, attributes);
    }
    return QByteArray(Signature, SignatureLength) + html.toUtf8();
}

bool Load(QTextDocument& ADocument, const QByteArray& ABlob)
{
    if (!IsOurs(ABlob))
        return false;
    const QString html = QString::fromUtf8(ABlob.mid(SignatureLength));
    ADocument.setHtml(html);
    // setHtml does not keep the data-qx attributes, so they are read from the raw text. Only the
    // body tag is searched, which keeps similar text inside the document from being taken for a
    // background.
    static const QRegularExpression bodyTag(QStringLiteral("<body[^>]*>"));
    const QString body = bodyTag.match(html).captured(0);
    const auto attribute = [&body](const char* AName) {
        // The name must follow white space and be followed directly by =", so looking for
        // data-qx-background does not stop at data-qx-background-style. A missing attribute gives
        // an empty string.
        const QRegularExpression re(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(QLatin1String(AName)));
        const QRegularExpressionMatch match = re.match(body);
        return match.hasMatch() ? match.captured(1) : QString();
    };
    QTextFrameFormat root = ADocument.rootFrame()->frameFormat();
    const QColor color(attribute("data-qx-bgcolor"));
    if (color.isValid())
        root.setProperty(BackgroundColorProperty, color);
    QString picture = attribute("data-qx-background");
    picture.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&quot;"), QLatin1String("\""));
    // Only a picture held as a data URL is accepted; otherwise both picture and placement stay
    // unset. A missing or non-numeric placement becomes 0, which paints no picture.
    if (picture.startsWith(QLatin1String("data:"))) {
        root.setProperty(BackgroundPictureProperty, picture);
        root.setProperty(BackgroundStyleProperty, attribute("data-qx-background-style").toInt());
    }
    ADocument.rootFrame()->setFrameFormat(root);
    // Must come after the frame format is set, since that change would mark the freshly loaded
    // document as modified again.
    ADocument.setModified(false);
    return true;
}

QString PlainText(const QTextDocument& ADocument)
{
    QString text = ADocument.toPlainText();
    // Qt puts this character where a picture or other object stands in the text. "a", a picture, a
    // line break and "b" come out as "a", CR LF, "b".
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(u'\n', QLatin1String("\r\n"));
    return text;
}

// Index 3 gives "qxface:3", the form SafeResource takes apart again.
QString FaceName(int AIndex) { return QStringLiteral("%1:%2").arg(QLatin1String(FaceScheme)).arg(AIndex); }

QString DataUrl(const QByteArray& ABytes, const QString& AMimeType)
{
    return QStringLiteral("data:%1;base64,%2").arg(AMimeType, QString::fromLatin1(ABytes.toBase64()));
}

QString PngDataUrl(const QImage& AImage)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return DataUrl(png, QStringLiteral("image/png"));
}

}  // namespace TRichViewDocument

namespace {

// Only data URLs and emoticons; anything else an empty picture, so nothing is read from disk or network.
QVariant SafeResource(int AType, const QUrl& AName, const std::function<QVariant(int, const QUrl&)>& ABase)
{
    const QString scheme = AName.scheme().toLower();
    if (scheme == QLatin1String("data"))
        return ABase(AType, AName);
    if (AType == QTextDocument::ImageResource && scheme == QLatin1String(TRichViewDocument::FaceScheme)) {
        bool ok = false;
        // For "qxface:12" the path is "12". Text that is no number, an index outside the list or a
        // missing face list falls through to the empty picture below.
        const int index = AName.path().toInt(&ok);
        const TImageList* faces = TRVAControlPanel::Sole().FaceImages;
        if (ok && faces && index >= 0 && index < faces->Count())
            return faces->Image(index).toImage();
    }
    return AType == QTextDocument::ImageResource ? QVariant(QImage()) : QVariant(QByteArray());
}

// The picture behind an address of pasted HTML as a data URL; empty when it is not fetched.
QString FetchedPicture(const QString& AName)
{
    const QUrl url(AName);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data"))
        return AName;
    const auto& download = TRVAControlPanel::Sole().DownloadPicture;
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !download)
        return {};
    // A failed download is logged and counts as no picture, so one bad address does not abort the
    // whole paste.
    try {
        QByteArray bytes;
        download(AName, bytes);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        // The server's answer may be an error page, so the bytes must be recognised as an image
        // before they are embedded. The MIME type is likewise taken from the content, not from the
        // address.
        if (!reader.canRead())
            return {};
        const QString mime = QMimeDatabase().mimeTypeForData(bytes).name();
        return TRichViewDocument::DataUrl(bytes, mime);
    } catch (const Exception& e) {
        qCWarning(lcRichText) << "A picture of pasted text was not fetched:" << AName << e.Message();
        return {};
    }
}

}  // namespace

TRVAControlPanel& TRVAControlPanel::Sole()
{
    static TRVAControlPanel panel;
    return panel;
}

TRVDocument::TRVDocument(QObject* AParent) : QTextDocument(AParent) {}

QVariant TRVDocument::loadResource(int AType, const QUrl& AName)
{
    return SafeResource(AType, AName, [this](int AT, const QUrl& AN) { return QTextDocument::loadResource(AT, AN); });
}

TCustomRichViewEdit::TCustomRichViewEdit(QWidget* AParent) : QTextEdit(AParent)
{
    // The editor is the document's parent, and Qt's document loader asks a parent editor for
    // resources first. That is why the editor overrides loadResource as well.
    setDocument(new TRVDocument(this));
    setAcceptRichText(true);
    // Without tracking, move events arrive only while a button is held, and the pointer would not
    // change when hovering over a link.
    viewport()->setMouseTracking(true);
}

QVariant TCustomRichViewEdit::loadResource(int AType, const QUrl& AName)
{
    // The invalid result for a data URL leaves the decoding to the document that asked.
    return SafeResource(AType, AName, [](int, const QUrl&) { return QVariant(); });
}

void TCustomRichViewEdit::SetPlainTextDocument(const QString& AText)
{
    clear();
    QString text = AText;
    // The pairs must go first; replacing single CRs first would turn each CR LF into two line
    // breaks. "a\r\nb\rc" becomes three paragraphs.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    textCursor().insertText(text);
}

// Works on a scratch document, so the user's document and its undo history stay untouched until
// the finished fragment is inserted. The scratch document has the same loading limits as the
// editor's.
QString TCustomRichViewEdit::PrepareHtml(const QString& AHtml)
{
    TRVDocument document;
    const QString font = TRVAControlPanel::Sole().HtmlDefaultFontName;
    if (!font.isEmpty())
        document.setDefaultFont(QFont(font));
    document.setHtml(AHtml);
    // Every picture gets its fetched data or goes.
    QList<QPair<int, int>> dropped;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QString data = FetchedPicture(image.name());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            // A fragment is a run of characters with one format, so identical pictures side by
            // side can share it. Selecting its full length treats them together.
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            if (data.isEmpty()) {
                // Removal waits until the walk is over, because deleting text here would disturb
                // the blocks and fragments being iterated.
                dropped.append({fragment.position(), fragment.length()});
            } else if (data != image.name()) {
                image.setName(data);
                cursor.setCharFormat(image);
            }
        }
    // Going from the last position to the first keeps the remaining positions valid. With pictures
    // at 5 and 9, removing 5 first would move the other to 8.
    for (auto it = dropped.crbegin(); it != dropped.crend(); ++it) {
        QTextCursor cursor(&document);
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    return document.toHtml();
}

// Qt asks this before it offers or performs a paste or drop. RTF and images are added here because
// the base class looks for text and HTML formats.
bool TCustomRichViewEdit::canInsertFromMimeData(const QMimeData* ASource) const
{
    return ASource->hasFormat(QStringLiteral("text/rtf")) || ASource->hasFormat(QStringLiteral("application/rtf")) ||
           ASource->hasImage() || QTextEdit::canInsertFromMimeData(ASource);
}

void TCustomRichViewEdit::insertFromMimeData(const QMimeData* ASource)
{
    if (isReadOnly() || !ASource)
        return;
    // Runs before the cursor is fetched and before PrepareHtml reads the default font, so changes
    // the callback makes to either take effect in this paste.
    if (BeforePaste)
        BeforePaste();
    QTextCursor cursor = textCursor();
    const QString rtfFormat =
        ASource->hasFormat(QStringLiteral("text/rtf")) ? QStringLiteral("text/rtf") : QStringLiteral("application/rtf");
    // Sources often offer the same content in several formats; the first matching branch wins, so
    // formatted content is preferred to a picture or plain text.
    if (ASource->hasHtml()) {
        cursor.insertFragment(QTextDocumentFragment::fromHtml(PrepareHtml(ASource->html()), document()));
    } else if (ASource->hasFormat(rtfFormat) && TRtfReader::IsRtf(ASource->data(rtfFormat))) {
        TRVDocument rtf;
        TRtfReader::Read(ASource->data(rtfFormat), rtf);
        cursor.insertFragment(QTextDocumentFragment(&rtf));
    } else if (ASource->hasImage()) {
        QTextImageFormat image;
        image.setName(TRichViewDocument::PngDataUrl(qvariant_cast<QImage>(ASource->imageData())));
        image.setVerticalAlignment(QTextCharFormat::AlignBaseline);
        cursor.insertImage(image);
    } else if (ASource->hasUrls() && !ASource->hasText()) {
        // A bare address: a link showing itself.
        for (const QUrl& url : ASource->urls()) {
            QTextCharFormat link = cursor.charFormat();
            link.setAnchor(true);
            link.setAnchorHref(url.toString());
            link.setFontUnderline(true);
            link.setForeground(QColor(Qt::darkGreen));
            cursor.insertText(url.toString(), link);
            cursor.insertText(QStringLiteral(" "), QTextCharFormat());
        }
    } else if (ASource->hasText()) {
        cursor.insertText(ASource->text());
    }
    // textCursor returned a copy, so the visible caret moves behind the inserted content only when
    // the copy is set back.
    setTextCursor(cursor);
    ensureCursorVisible();
}

// The base class supplies its usual formats, and RTF is added from a copy of the selection in a
// separate document. With nothing selected, no RTF is added.
QMimeData* TCustomRichViewEdit::createMimeDataFromSelection() const
{
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        TRVDocument selection;
        QTextCursor(&selection).insertFragment(cursor.selection());
        // Emoticons go out as the pictures they show, so other programs see them.
        for (QTextBlock block = selection.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    const QString name = it.fragment().charFormat().toImageFormat().name();
                    // The lookup goes to the editor's document, which may hold resources the copy
                    // lacks. Storing the result under the same name lets the writer find it there.
                    const QVariant image = document()->resource(QTextDocument::ImageResource, QUrl(name));
                    if (image.isValid())
                        selection.addResource(QTextDocument::ImageResource, QUrl(name), image);
                }
        data->setData(QStringLiteral("text/rtf"), TRtfWriter::Write(selection));
    }
    return data;
}

// A root frame without the property gives an invalid colour, which paintEvent and Save treat as no
// background colour.
QColor TCustomRichViewEdit::BackgroundColor() const
{
    return qvariant_cast<QColor>(
        document()->rootFrame()->frameFormat().property(TRichViewDocument::BackgroundColorProperty));
}

QString TCustomRichViewEdit::BackgroundPicture() const
{
    return document()->rootFrame()->frameFormat().stringProperty(TRichViewDocument::BackgroundPictureProperty);
}

int TCustomRichViewEdit::BackgroundStyle() const
{
    return document()->rootFrame()->frameFormat().intProperty(TRichViewDocument::BackgroundStyleProperty);
}

void TCustomRichViewEdit::SetBackground(const QColor& AColor, const QString& APictureDataUrl, int AStyle)
{
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    if (AColor.isValid())
        root.setProperty(TRichViewDocument::BackgroundColorProperty, AColor);
    else
        root.clearProperty(TRichViewDocument::BackgroundColorProperty);
    // Picture and placement are set or cleared together, so no placement remains without a
    // picture. A style of 0 or less removes the picture even when one is passed.
    if (APictureDataUrl.isEmpty() || AStyle <= 0) {
        root.clearProperty(TRichViewDocument::BackgroundPictureProperty);
        root.clearProperty(TRichViewDocument::BackgroundStyleProperty);
    } else {
        root.setProperty(TRichViewDocument::BackgroundPictureProperty, APictureDataUrl);
        root.setProperty(TRichViewDocument::BackgroundStyleProperty, AStyle);
    }
    document()->rootFrame()->setFrameFormat(root);
    viewport()->update();
}

void TCustomRichViewEdit::paintEvent(QPaintEvent* AEvent)
{
    const QColor color = BackgroundColor();
    const QString picture = BackgroundPicture();
    if (color.isValid() || !picture.isEmpty()) {
        // The painter must be gone before the base class paints the text, because a widget cannot
        // have two active painters. This block's end destroys it, and the text then lands on top
        // of the background.
        QPainter painter(viewport());
        const QRect area = viewport()->rect();
        if (color.isValid())
            painter.fillRect(area, color);
        // Decoding a data URL on each repaint would be costly, so the image is kept until the URL
        // changes. An empty URL replaces it with a null image, which the check below skips.
        if (picture != FPictureUrl) {
            FPictureUrl = picture;
            FPicture = qvariant_cast<QImage>(document()->resource(QTextDocument::ImageResource, QUrl(picture)));
        }
        if (!FPicture.isNull()) {
            const QImage& image = FPicture;
            switch (BackgroundStyle()) {
            case 1: painter.drawImage(area, image); break;
            // The brush origin stays at the viewport's corner, so the tiles stand still while the
            // text scrolls.
            case 2: painter.fillRect(area, QBrush(image)); break;
            case 3:
                // Shifting the origin by the scroll position moves the tiles with the text:
                // scrolled down by 100, the pattern starts 100 pixels higher.
                painter.setBrushOrigin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
                painter.fillRect(area, QBrush(image));
                break;
            // In a 400 by 300 viewport, a 100 by 100 image gets (199, 149) - (49, 49) = (150, 100)
            // as its top left corner.
            case 4: painter.drawImage(area.center() - image.rect().center(), image); break;
            case 5: painter.drawImage(0, 0, image); break;
            // The same sizes give x = 400 - 100 = 300. An image wider than the viewport gets a
            // negative x and loses its left side.
            case 6: painter.drawImage(area.width() - image.width(), 0, image); break;
            case 7: painter.drawImage(0, area.height() - image.height(), image); break;
            case 8: painter.drawImage(area.width() - image.width(), area.height() - image.height(), image); break;
            default: break;
            }
        }
    }
    QTextEdit::paintEvent(AEvent);
}

void TCustomRichViewEdit::mousePressEvent(QMouseEvent* AEvent)
{
    // Remembers the link under a left press for the release to compare. Any other button clears
    // it, so such a press cannot start a jump.
    FPressedAnchor = AEvent->button() == Qt::LeftButton ? anchorAt(AEvent->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(AEvent);
}

void TCustomRichViewEdit::mouseReleaseEvent(QMouseEvent* AEvent)
{
    // The base class goes first so that the selection is up to date when it is tested below.
    QTextEdit::mouseReleaseEvent(AEvent);
    const QString anchor = AEvent->button() == Qt::LeftButton ? anchorAt(AEvent->position().toPoint()) : QString();
    const bool follow = isReadOnly() || (AEvent->modifiers() & Qt::ControlModifier);
    // A jump needs press and release on the same link target and no selection, so dragging across
    // a link to select its text does not follow it.
    if (!anchor.isEmpty() && anchor == FPressedAnchor && follow && !textCursor().hasSelection())
        emit JumpClicked(anchor);
    FPressedAnchor.clear();
}

void TCustomRichViewEdit::mouseMoveEvent(QMouseEvent* AEvent)
{
    QTextEdit::mouseMoveEvent(AEvent);
    // This is the same read-only or Ctrl condition as in mouseReleaseEvent, so the hand appears
    // where a click would jump. The two must be changed together.
    const bool onLink = !anchorAt(AEvent->position().toPoint()).isEmpty() &&
                        (isReadOnly() || (AEvent->modifiers() & Qt::ControlModifier));
    viewport()->setCursor(onLink ? Qt::PointingHandCursor : (isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor));
}
