/*
 * Converts rich text between files, plain strings and stored blobs, and prepares editors for use.
 * File input is read whole and checked before the target document is touched, then goes through
 * the RTF reader or the text decoder, chosen by the file extension and not the content. Blobs are
 * loaded into a temporary QTextDocument when just their text is wanted.
 * ApplyDefaultDocumentSettings carries the stored options over to Qt block and frame formats by
 * way of the enumeration mappings, and InitRichViewActions fills the shared control panel once.
 */
#include "qxRichViewUtils.h"

#include "FoundationLog.h"
#include "qxImageList.h"
#include "qxImagesForm.h"
#include "qxAddictSpell.h"
#include "qxInternetUtils.h"
#include "qxMultiLang.h"
#include "qxException.h"
#include "qxFileUtils.h"
#include "qxIniFile.h"
#include "qxRichView.h"
#include "qxRichViewEditOptions.h"
#include "qxRtfReader.h"
#include "qxRtfWriter.h"
#include "qxStrUtils.h"
#include "qxWinLangID.h"

#include <QFile>
#include <QImage>
#include <QHash>
#include <QPalette>
#include <QFileInfo>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <memory>

namespace TRichViewUtils {

namespace {

bool IsRtfFile(const QString& AFile) { return AFile.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive); }

QString FirstParagraphOf(const QString& APlainText)
{
    // Trimming comes before the cut, so leading empty paragraphs cannot make the result empty.
    // "\r\n Hello\r\nWorld" is trimmed to "Hello\r\nWorld" and gives "Hello".
    const QString text = TStrUtils::Trim(APlainText);
    const qsizetype cr = text.indexOf(u'\r');
    return cr < 0 ? text : text.left(cr);
}

QString PlainTextOf(const QTextDocument& ADocument, bool ATrim)
{
    const QString text = TRichViewDocument::PlainText(ADocument);
    return ATrim ? TStrUtils::Trim(text) : text;
}

// Null for an empty blob or one that is not ours.
std::unique_ptr<QTextDocument> LoadedDocument(const QByteArray& ADocument)
{
    auto document = std::make_unique<QTextDocument>();
    // A document that fails to load is destroyed here, so callers need to test only for null and
    // never see partial content.
    if (ADocument.isEmpty() || !TRichViewDocument::Load(*document, ADocument))
        return nullptr;
    return document;
}

// The whole file; EInOutError when it cannot be read.
QByteArray ReadWholeFile(const QString& AFile)
{
    QFile file(AFile);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // One test covers both failures: a file that did not open and one whose reading broke off. An
    // empty file passes and gives empty bytes.
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read the file %1").arg(AFile));
    return bytes;
}

}  // namespace

QString GetFirstParagraph(const TCustomRichViewEdit& ARichView) { return FirstParagraphOf(ARichView.PlainText()); }

QString GetFirstParagraph(const QByteArray& ADocument)
{
    const auto document = LoadedDocument(ADocument);
    return document ? FirstParagraphOf(TRichViewDocument::PlainText(*document)) : QString();
}

QString GetPlainText(const TCustomRichViewEdit& ARichView, bool ATrim)
{
    return PlainTextOf(*ARichView.document(), ATrim);
}

QString GetPlainText(const QByteArray& ADocument, bool ATrim)
{
    const auto document = LoadedDocument(ADocument);
    return document ? PlainTextOf(*document, ATrim) : QString();
}

Qt::Alignment QtAlignment(TRVAlignment AValue)
{
    switch (AValue) {
    case rvaRight: return Qt::AlignRight | Qt::AlignAbsolute;
    case rvaCenter: return Qt::AlignHCenter;
    case rvaJustify: return Qt::AlignJustify;
    // Left leaves the switch and shares the final return, so a value outside the enumeration also
    // ends as left.
    case rvaLeft: break;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

TRVAlignment AlignmentOf(Qt::Alignment AValue)
{
    // Bits are tested one by one because the value may carry others, such as AlignAbsolute or a
    // vertical alignment. AlignRight with or without AlignAbsolute gives rvaRight; no horizontal
    // bit at all gives rvaLeft.
    if (AValue & Qt::AlignHCenter)
        return rvaCenter;
    if (AValue & Qt::AlignJustify)
        return rvaJustify;
    if (AValue & Qt::AlignRight)
        return rvaRight;
    return rvaLeft;
}

int QtLineHeightType(TRVLineSpacingType AValue)
{
    switch (AValue) {
    case rvlsSpaceBetween: return QTextBlockFormat::LineDistanceHeight;
    case rvlsLineHeightAtLeast: return QTextBlockFormat::MinimumHeight;
    case rvlsLineHeightExact: return QTextBlockFormat::FixedHeight;
    case rvlsPercent: break;
    }
    return QTextBlockFormat::ProportionalHeight;
}

TRVLineSpacingType LineSpacingTypeOf(int AQtLineHeightType)
{
    switch (AQtLineHeightType) {
    case QTextBlockFormat::LineDistanceHeight: return rvlsSpaceBetween;
    case QTextBlockFormat::MinimumHeight: return rvlsLineHeightAtLeast;
    case QTextBlockFormat::FixedHeight: return rvlsLineHeightExact;
    // Qt's SingleHeight, the type of a block with no line height set, also lands here.
    default: return rvlsPercent;
    }
}

void ImportFromFile(const QString& AFile, TCustomRichViewEdit& ARichView)
{
    const QByteArray bytes = ReadWholeFile(AFile);
    if (!IsRtfFile(AFile)) {
        ARichView.SetPlainTextDocument(DecodeTextFile(bytes, TIniEncoding::tieAnsi));
        return;
    }
    // This test must stay ahead of clear(), or a rejected file would cost the user the current
    // document.
    if (!TRtfReader::IsRtf(bytes))
        throw EInOutError(QStringLiteral("The file %1 is not an RTF document").arg(AFile));
    ARichView.clear();
    TRtfReader::Read(bytes, *ARichView.document());
}

void InsertFromFile(const QString& AFile, TCustomRichViewEdit& ARichView)
{
    const QByteArray bytes = ReadWholeFile(AFile);
    // textCursor() returns a copy, selection included, so the insertions below replace selected
    // text.
    QTextCursor cursor = ARichView.textCursor();
    if (IsRtfFile(AFile)) {
        if (!TRtfReader::IsRtf(bytes))
            throw EInOutError(QStringLiteral("The file %1 is not an RTF document").arg(AFile));
        // The RTF is parsed into a document of its own, so the target is untouched until the
        // reading has succeeded; the fragment then carries text and formats across.
        TRVDocument rtf;
        TRtfReader::Read(bytes, rtf);
        cursor.insertFragment(QTextDocumentFragment(&rtf));
    } else {
        const QString text = DecodeTextFile(bytes, TIniEncoding::tieAnsi);
        if (text.contains(QChar(0)))
            throw EInOutError(QStringLiteral("The file %1 holds no text").arg(AFile));
        QString lines = text;
        // CR LF must be replaced before the lone CR, else each pair would turn into two line ends.
        // "a\r\nb\rc" becomes "a\nb\nc".
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines.replace(u'\r', u'\n');
        cursor.insertText(lines);
    }
    // Hands the moved copy back, so that the caret stands after the inserted content.
    ARichView.setTextCursor(cursor);
}

QByteArray ImportFromFile(const QString& AFile)
{
    TCustomRichViewEdit editor;
    ImportFromFile(AFile, editor);
    return editor.SaveDocument();
}

bool ExportToFile(const TCustomRichViewEdit& ARichView, const QString& AFile)
{
    // Failures of the writers arrive as exceptions. Those derived from Exception become false;
    // other types pass through to the caller.
    try {
        if (IsRtfFile(AFile))
            TFileUtils::WriteBytes(AFile, TRtfWriter::Write(*ARichView.document()));
        else
            TFileUtils::WriteUnicodeFile(AFile, WrapText(ARichView.PlainText(), 80));
        return true;
    } catch (const Exception& e) {
        qCWarning(lcFoundation) << "Exporting the document failed:" << e.Message();
        return false;
    }
}

void SetLanguage(TRVAControlPanel& AControlPanel, int ALangID, const QList<int>& ASubLangIDs)
{
    // By the primary language id of the user interface's language (Windows' numbering, as the language files).
    static const QHash<int, QString> names = {
        {5, QStringLiteral("Czech")},         {7, QStringLiteral("German")},
        {10, QStringLiteral("Spanish")},      {12, QStringLiteral("Francais")},
        {14, QStringLiteral("Hungarian")},    {16, QStringLiteral("Italian")},
        {19, QStringLiteral("Dutch (NL)")},   {20, QStringLiteral("Norsk (Bokm\u00E5l)")},
        {21, QStringLiteral("Polish")},       {22, QStringLiteral("Portuguese (Brazilian)")},
        {24, QStringLiteral("Romanian")},     {25, QStringLiteral("Russian")},
        {27, QStringLiteral("Slovak")},       {29, QStringLiteral("Svenska")},
        {31, QStringLiteral("Turkish")},      {34, QStringLiteral("Ukrainian")},
        {35, QStringLiteral("Byelorussian")}, {39, QStringLiteral("Lithuanian")},
        {41, QStringLiteral("Farsi")},
    };
    // A language id packs primary and sub-language: 1031 (0x0407) has the primary id 7 and gives
    // "German". Ids missing from the table fall back to English.
    const int primary = TqxWinLangID::PrimaryLangID(ALangID);
    // The primary id cannot tell the two scripts apart, so the sub-language list decides. A list
    // without 2 or 4, an empty one included, selects Big5.
    if (primary == 4)  // Chinese: simplified for the People's Republic (2) and Singapore (4)
        AControlPanel.Language = ASubLangIDs.contains(2) || ASubLangIDs.contains(4)
                                     ? QStringLiteral("Chinese (Simplified)")
                                     : QStringLiteral("Chinese (Big5)");
    else
        AControlPanel.Language = names.value(primary, QStringLiteral("English (US)"));
}

void ApplyDefaultDocumentSettings(TCustomRichViewEdit& ARichView)
{
    const TqxRichViewEditOptions& options = TqxRichViewEditOptions::Sole();
    QTextBlockFormat block;
    block.setAlignment(QtAlignment(options.DefaultParaAlignment()));
    block.setTextIndent(options.DefaultParaFirstIndent());
    block.setLeftMargin(options.DefaultParaLeftIndent());
    block.setRightMargin(options.DefaultParaRightIndent());
    block.setTopMargin(options.DefaultParaSpaceBefore());
    block.setBottomMargin(options.DefaultParaSpaceAfter());
    // Height and type are set in one call because the type decides the unit: 130 is a percentage
    // with rvlsPercent, but a height with rvlsLineHeightExact.
    block.setLineHeight(options.DefaultParaLineSpacing(), QtLineHeightType(options.DefaultParaLineSpacingType()));
    QTextCursor cursor(ARichView.document());
    cursor.select(QTextCursor::Document);
    // Merging changes just the properties set on block and keeps the others that the paragraphs
    // already have.
    cursor.mergeBlockFormat(block);

    // The background: the colour unless it is none, the picture file when it exists and reads as one.
    const TColor color = options.DefaultBackgroundColor();
    QString picture;
    const QString bitmap = options.DefaultBackgroundBitmap();
    if (!bitmap.isEmpty() && options.DefaultBackgroundStyle() != bsNoBitmap) {
        QFile file(bitmap);
        // A file that cannot be opened gives empty bytes, which loadFromData rejects, so picture
        // stays empty and no error is raised.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QImage image;
        if (image.loadFromData(bytes))
            picture = TRichViewDocument::PngDataUrl(image);
    }
    // An invalid QColor stands for "no colour chosen"; clNone and clDefault both lead to it.
    ARichView.SetBackground(color != clNone && color != clDefault ? ColorToQColor(color) : QColor(), picture,
                            int(options.DefaultBackgroundStyle()));
    // frameFormat() returns a copy. Starting from it keeps the margins whose option is negative,
    // and setFrameFormat below is what makes the changes take effect.
    QTextFrameFormat frame = ARichView.document()->rootFrame()->frameFormat();
    if (options.DefaultLeftMargin() >= 0)
        frame.setLeftMargin(options.DefaultLeftMargin());
    if (options.DefaultTopMargin() >= 0)
        frame.setTopMargin(options.DefaultTopMargin());
    if (options.DefaultRightMargin() >= 0)
        frame.setRightMargin(options.DefaultRightMargin());
    if (options.DefaultBottomMargin() >= 0)
        frame.setBottomMargin(options.DefaultBottomMargin());
    ARichView.document()->rootFrame()->setFrameFormat(frame);
    // Comes last because the format changes above mark the document as modified, and a new
    // document should not look edited.
    ARichView.document()->setModified(false);
}

void InitRichViewActions()
{
    TRVAControlPanel& panel = TRVAControlPanel::Sole();
    // FaceImages doubles as the mark that the set-up has been done.
    if (panel.FaceImages)
        return;
    panel.FaceImages = TqxImagesForm::Sole().ilFace;
    panel.DownloadPicture = [](const QString& AURL, QByteArray& AData) {
        TInternetUtils::DownloadBinaryFile(AURL, AData);
    };
    TqxAddictSpell::Sole().ConfigRVAControlPanel(panel);
    // The language is read once here; after a later change of language SetLanguage has to be
    // called directly, since this function then returns early.
    const TqxMultiLang& lang = TqxMultiLang::Sole();
    SetLanguage(panel, lang.GetCurrLangID(), lang.GetCurrSubLangIDs());
}

QString WrapText(const QString& AText, int AWidth)
{
    QString text = AText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList out;
    for (QString line : text.split(u'\n')) {
        while (line.size() > AWidth) {
            // The search starts at index AWidth, so a blank just past a full line counts: "aaa bbb
            // ccc" at width 7 gives "aaa bbb" and "ccc". A blank at index 0 is not used, as it
            // would give an empty line.
            const qsizetype blank = line.lastIndexOf(u' ', AWidth);
            const qsizetype cut = blank > 0 ? blank : AWidth;
            out << line.left(cut);
            // The blank at the break is dropped, while a hard cut loses nothing: "abcdefghij" at
            // width 4 gives "abcd", "efgh", "ij". AWidth must be at least 1, since a cut of 0
            // would never shorten the line.
            line = line.mid(blank > 0 ? cut + 1 : cut);
        }
        out << line;
    }
    return out.join(QLatin1String("\r\n"));
}

}  // namespace TRichViewUtils
