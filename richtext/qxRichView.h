#pragma once
// The rich-text editor of the platform, over QTextEdit, and its stored document format.
//
// Stored document: the ASCII signature "QXRTDOC1" and a line feed (9 bytes), followed by the document as UTF-8
// HTML written by QTextDocument::toHtml. A blob without the signature is not ours (a document written by an
// earlier program): it is never parsed or rewritten here; callers show the record's plain-text copy instead.
//
// A document's background (colour, picture and its placement) lies on its root frame (the properties below) and
// travels in the stored HTML as attributes of its body ("data-qx-bgcolor", "data-qx-background",
// "data-qx-background-style"), which other HTML readers ignore; documents without a background are stored as before.
//
// Pictures of a document are data URLs (kept inside the stored HTML) or emoticons, "qxface:<index>" of the
// control panel's face list. Nothing else is ever loaded: a picture named by a file, a relative path or another
// scheme shows as an empty picture, so a stored or pasted document cannot make the editor read local files.

#include <QByteArray>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>

class QMimeData;
class TImageList;

namespace TRichViewDocument {

inline constexpr char Signature[] = "QXRTDOC1\n";
inline constexpr int SignatureLength = sizeof(Signature) - 1;
// The picture name of an emoticon: the scheme followed by its index in the face list.
inline constexpr char FaceScheme[] = "qxface";

// Root-frame properties of the background: a colour (absent: the editor's own), a picture as a data URL and its
// placement (TBackgroundStyle's numbers: 0 none, 1 stretched, 2 tiled, 3 tiled and scrolled, 4 centred, 5-8 the
// corners from top left to bottom right).
inline constexpr int BackgroundColorProperty = QTextFormat::UserProperty + 0x5100;
inline constexpr int BackgroundPictureProperty = QTextFormat::UserProperty + 0x5101;
inline constexpr int BackgroundStyleProperty = QTextFormat::UserProperty + 0x5102;
// Pagination wishes of a paragraph (keep its lines on one page, keep it with the next). Qt's pages and its HTML
// know neither, so they last while the document is open and change no printout.
inline constexpr int KeepLinesTogetherProperty = QTextFormat::UserProperty + 0x5110;
inline constexpr int KeepWithNextProperty = QTextFormat::UserProperty + 0x5111;

// The blob starts with our signature.
bool IsOurs(const QByteArray& ABlob);
QByteArray Save(const QTextDocument& ADocument);
// Replaces the document's content with the blob's. False, and the document unchanged, for a blob that is not ours.
bool Load(QTextDocument& ADocument, const QByteArray& ABlob);
// The text items of the document: paragraphs and line breaks as CR LF, pictures and other objects left out.
QString PlainText(const QTextDocument& ADocument);
QString FaceName(int AIndex);
// A picture's bytes as a data URL ("data:image/png;base64,...").
QString DataUrl(const QByteArray& ABytes, const QString& AMimeType);
// The picture written as PNG, as a data URL.
QString PngDataUrl(const QImage& AImage);

}  // namespace TRichViewDocument

// What the editor's actions share, once for the program: the language of their own texts and dialogs, the HTML
// importer's default font, the emoticon pictures and the fetcher of pictures named in pasted HTML.
class TRVAControlPanel {
public:
    static TRVAControlPanel& Sole();

    QString Language = QStringLiteral("English (US)");
    // Pasted HTML without fonts takes this family.
    QString HtmlDefaultFontName;
    // Not owned; the emoticons of documents ("qxface:N").
    QPointer<TImageList> FaceImages;
    // Fetches the picture of an http or https address into the bytes, raising on failure. Without it pictures
    // of pasted HTML are left out.
    std::function<void(const QString& AURL, QByteArray& AData)> DownloadPicture;
    // Live spelling asks it whether the word at AStart of a paragraph's text is right; without it every word is.
    std::function<bool(const QString& AText, int AStart, int ALength)> AcceptsWord;
};

// A document that loads only data URLs and emoticons (see above).
class TRVDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit TRVDocument(QObject* AParent = nullptr);

protected:
    QVariant loadResource(int AType, const QUrl& AName) override;
};

// The editor: a QTextEdit over a TRVDocument. Pasted and dropped HTML has its pictures fetched over http(s) only
// (the control panel's fetcher) and kept as data URLs; RTF is read by our reader; copying offers RTF, HTML and
// text. Clicking a link (with Ctrl while the text can be edited) reports it through JumpClicked.
class TCustomRichViewEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TCustomRichViewEdit(QWidget* AParent = nullptr);

    QByteArray SaveDocument() const { return TRichViewDocument::Save(*document()); }
    bool LoadDocument(const QByteArray& ABlob) { return TRichViewDocument::Load(*document(), ABlob); }
    QString PlainText() const { return TRichViewDocument::PlainText(*document()); }
    // Clears the document and inserts the text in the document's default font.
    void SetPlainTextDocument(const QString& AText);
    // Inserts the mime data at the caret as a paste would.
    void InsertMimeData(const QMimeData* ASource) { insertFromMimeData(ASource); }
    // The document's background; an invalid colour is the editor's own, an empty picture none.
    QColor BackgroundColor() const;
    QString BackgroundPicture() const;
    int BackgroundStyle() const;
    void SetBackground(const QColor& AColor, const QString& APictureDataUrl, int AStyle);

    // Turns pasted HTML into the fragment we insert: pictures fetched or left out, the default font applied.
    static QString PrepareHtml(const QString& AHtml);

    // Called before a paste or drop inserts anything (the frame sets the importer's font).
    std::function<void()> BeforePaste;

signals:
    void JumpClicked(const QString& ATarget);

protected:
    QVariant loadResource(int AType, const QUrl& AName) override;
    bool canInsertFromMimeData(const QMimeData* ASource) const override;
    void insertFromMimeData(const QMimeData* ASource) override;
    QMimeData* createMimeDataFromSelection() const override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    QString FPressedAnchor;
    QString FPictureUrl;  // the picture decoded last
    QImage FPicture;
};
