#include "qxRtfWriter.h"

#include "RichTextLog.h"
#include "qxAnsi.h"
#include "qxRtfCodePages.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <vector>

namespace TRtfWriter {

namespace {

using TRtfCodePages::TwipsPerPixel;

// Rounds to whole twips, since RTF takes integers only. At 15 twips per pixel, the 40 pixels of a
// list level give 600.
int Twips(qreal APixels) { return qRound(APixels * TwipsPerPixel); }

// What \plain gives: 12 points.
constexpr int PlainHalfPoints = 24;
// The text width of a letter page with one-inch margins, which columns without a fixed width share.
constexpr int PageTextWidth = 9360;
// A list level's indent: Qt's indent width of 40 pixels.
constexpr int ListLevelTwips = 600;
// RTF list definitions have nine levels, so \ilvl runs from 0 to 8.
constexpr int ListLevels = 9;

// RTF counts font sizes in half points, so 10.5 points become 21. A font set in pixels reports a
// point size of -1 and is converted at 96 dots per inch: 16 pixels * 0.75 = 12 points, giving 24.
int HalfPoints(const QFont& AFont)
{
    const qreal points = AFont.pointSizeF() > 0 ? AFont.pointSizeF() : AFont.pixelSize() * 0.75;
    return points > 0 ? qRound(points * 2) : PlainHalfPoints;
}

constexpr char HexDigits[] = "0123456789abcdef";

// Neither signature contains a zero byte, so a plain C string can hold it whole.
bool IsPng(const QByteArray& ABytes) { return ABytes.startsWith("\x89PNG\r\n\x1A\n"); }
bool IsJpeg(const QByteArray& ABytes) { return ABytes.startsWith("\xFF\xD8\xFF"); }

// The bytes a data URL ("data:image/png;base64,...") carries; empty for any other name.
QByteArray DataUrlBytes(const QString& AName)
{
    if (!AName.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return {};
    const qsizetype comma = AName.indexOf(u',');
    if (comma < 0)
        return {};
    const QByteArray payload = AName.mid(comma + 1).toLatin1();
    // The encoding mark counts only as the last thing before the comma; without it the payload is
    // percent-encoded.
    return AName.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
               ? QByteArray::fromBase64(payload)
               : QByteArray::fromPercentEncoding(payload);
}

// The bullet a reader without lists shows, by the list's style.
QString BulletOf(QTextListFormat::Style AStyle)
{
    switch (AStyle) {
    case QTextListFormat::ListCircle: return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare: return QStringLiteral("\u25AA");
    default: return QStringLiteral("\u2022");
    }
}

// \levelnfc of a list style; -1 for bullets.
int NumberFormatOf(QTextListFormat::Style AStyle)
{
    // ListTables writes -1 as 23, RTF's number for a bullet.
    switch (AStyle) {
    case QTextListFormat::ListDecimal: return 0;
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    default: return -1;
    }
}

// A field code's quoted argument: a backslash doubled; a quote, which readers do not agree how to escape, as a
// URL writes it.
QString FieldArgument(const QString& AText)
{
    // This is the escaping of the field code alone. Text() escapes the result once more for RTF,
    // so one backslash in an address ends up as four in the file.
    QString text = AText;
    text.replace(u'\\', QLatin1String("\\\\"));
    text.replace(u'"', QLatin1String("%22"));
    return u'"' + text + u'"';
}

// Holds the state of one conversion. It keeps a reference to the document and raw pointers to its
// lists, so the document must stay alive and unchanged until Document() returns. Buffer and tables
// are not reset, so one object serves one call.
class TWriter {
public:
    explicit TWriter(const QTextDocument& ADocument);
    QByteArray Document();

private:
    void Frame(const QTextFrame* AFrame);
    void Table(const QTextTable* ATable);
    void Paragraph(const QTextBlock& ABlock, bool AInTable, const char* AEnd);
    void ParagraphFormat(const QTextBlock& ABlock);
    void Runs(const QTextBlock& ABlock);
    void CharFormat(const QTextCharFormat& AFormat);
    void Text(QStringView AText);
    void Picture(const QTextImageFormat& AFormat);
    void OpenHyperlink(const QString& AHref);
    void FontTable();
    void ColorTable();
    void ListTables();

    int FontIndex(const QString& AFamily);
    int ColorIndex(const QColor& AColor);
    int ListIndex(const QTextList* AList);
    // The reference points into FFallbacks and holds until the next character is inserted there.
    const QByteArray& Fallback(char16_t AChar);

    void Open();
    void Close();
    void Word(const char* AWord);
    void Word(const char* AWord, qint64 AValue);
    void Symbol(const char* ASymbol);
    void Hex(uchar AByte);
    void LineBreak();

    const QTextDocument& FDocument;
    QByteArray FOut;
    bool FDelimit = false;  // the last thing written is a control word that text must not run into
    int FUc = 1;            // \uc where text is written now; groups restore it
    // One entry for each group opened with Open(). Groups whose brace is appended to FOut directly
    // are not on it and must be closed the same way, not with Close().
    std::vector<int> FUcStack;
    // Must stay declared before FCodePage, which is initialised from it.
    int FCodePageNumber;
    TCodePage FCodePage;
    QHash<char16_t, QByteArray> FFallbacks;
    // The size in force at the start of a paragraph; CharFormat writes \fs only for a different
    // one.
    int FDefaultHalfPoints;
    // The position in this list is the \f number; the hash finds it by family.
    QStringList FFonts;
    QHash<QString, int> FFontIndexes;
    // The colour at position i has number i + 1, since 0 means the automatic colour.
    QList<QRgb> FColors;
    QHash<QRgb, int> FColorIndexes;
    // In order of first use; the list at position i is \ls and \listid i + 1.
    std::vector<const QTextList*> FLists;
    QHash<const QTextList*, int> FListIndexes;
};

TWriter::TWriter(const QTextDocument& ADocument)
    : FDocument(ADocument),
      FCodePageNumber(TRtfCodePages::CodePageOfIconvName(TAnsiCodePage::Name())),
      FCodePage(TRtfCodePages::IconvName(FCodePageNumber)),
      FDefaultHalfPoints(HalfPoints(ADocument.defaultFont()))
{
    // Taken first, the default family gets index 0, which \deff0 names and CharFormat therefore
    // never writes.
    FontIndex(ADocument.defaultFont().family());
}

QByteArray TWriter::Document()
{
    // Must come before the three tables below, which list only what the body has used.
    Frame(FDocument.rootFrame());
    // The body is set aside so that the header can be written through the same emitters into an
    // empty buffer.
    const QByteArray body = std::move(FOut);
    FOut = QByteArray();
    FOut.reserve(body.size() + 4096);
    FOut += "{\\rtf1\\ansi";
    Word("ansicpg", FCodePageNumber);
    Word("deff", 0);
    // Matches the initial FUc, on which the body already relies. Text() is called only inside
    // groups made by Open(), so FUc is back at 1 here as well.
    Word("uc", 1);
    LineBreak();
    FontTable();
    ColorTable();
    ListTables();
    FOut += body;
    FOut += "}\r\n";
    return FOut;
}

void TWriter::Frame(const QTextFrame* AFrame)
{
    for (QTextFrame::iterator it = AFrame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            // A table is a frame too, so it has to be recognised before the general case. The
            // contents of other frames simply follow in document order.
            if (const auto* table = qobject_cast<const QTextTable*>(child))
                Table(table);
            else
                Frame(child);
        } else {
            Paragraph(it.currentBlock(), false, "par");
        }
    }
}

// The blocks of a cell; a table inside it gives its cells' blocks, row by row.
void CollectBlocks(QTextFrame::iterator AIt, std::vector<QTextBlock>& ABlocks)
{
    // Works recursively, so tables and frames nested to any depth end up as one flat list in
    // reading order.
    for (; !AIt.atEnd(); ++AIt) {
        const QTextFrame* frame = AIt.currentFrame();
        if (!frame) {
            ABlocks.push_back(AIt.currentBlock());
        } else if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // cellAt() returns the same cell for each position its span covers. Taking it
                    // only at its own corner keeps its text from appearing again: a cell spanning
                    // 2 by 2 is met four times and collected once.
                    if (cell.row() == r && cell.column() == c)
                        CollectBlocks(cell.begin(), ABlocks);
                }
        } else {
            CollectBlocks(frame->begin(), ABlocks);
        }
    }
}

void TWriter::Table(const QTextTable* ATable)
{
    const QTextTableFormat format = ATable->format();
    const int rows = ATable->rows();
    const int columns = ATable->columns();

    // The right edge of every column: fixed widths as they are, percentages of the page's text width, and the
    // rest shared by the columns without a width.
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    // Percentages and the share of open columns refer to this width.
    const int total =
        format.width().type() == QTextLength::FixedLength ? Twips(format.width().rawValue()) : PageTextWidth;
    // Zero marks a column without a width yet.
    std::vector<int> widths(size_t(columns), 0);
    int taken = 0;
    int open = 0;
    for (int c = 0; c < columns; ++c) {
        // value() gives a variable length when the document has fewer constraints than columns, so
        // such a column counts as open.
        const QTextLength length = constraints.value(c);
        if (length.type() == QTextLength::FixedLength)
            widths[size_t(c)] = Twips(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            widths[size_t(c)] = qRound(length.rawValue() * total / 100);
        else
            ++open;
        taken += widths[size_t(c)];
    }
    std::vector<int> rights(size_t(columns), 0);
    int right = 0;
    for (int c = 0; c < columns; ++c) {
        int width = widths[size_t(c)];
        // With a total of 9360 and columns of 100 pixels, 50 percent and no width, 1500 and 4680
        // are taken and the open one gets 3180; the right edges are 1500, 6180 and 9360. When the
        // fixed columns use up the total, an open one still gets 360, a quarter of an inch. The
        // test of open also avoids a division by zero when a given width is itself zero.
        if (width <= 0)
            width = std::max(360, open ? (total - taken) / open : 360);
        right += width;
        rights[size_t(c)] = right;
    }

    const bool bordered = format.border() > 0 && format.borderStyle() != QTextFrameFormat::BorderStyle_None;
    // RTF limits \brdrw to 75 twips, so a border of 1 pixel gives 15 and one of 10 pixels is cut
    // to 75. The lower bound matters for borders that round to nothing.
    const int borderWidth = std::clamp(Twips(format.border()), 1, 75);
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    // RTF has no table object, only rows, so each row repeats the full definition: first the cell
    // properties with their right edges, then the contents.
    for (int r = 0; r < rows; ++r) {
        Word("trowd");
        // \trgaph is half the space between two cells, which is the padding on one side.
        Word("trgaph", Twips(format.cellPadding()));
        if (alignment & Qt::AlignHCenter)
            Word("trqc");
        else if (alignment & Qt::AlignRight)
            Word("trqr");
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = ATable->cellAt(r, c);
            // A cell that began in a higher row is marked as merged with the one above; the row
            // where a tall cell begins carries \clvmgf.
            if (cell.row() < r)
                Word("clvmrg");
            else if (cell.rowSpan() > 1)
                Word("clvmgf");
            const QBrush background = cell.format().background();
            // Shading and borders belong to the cell whose \cellx comes next, so they have to
            // precede it.
            if (background.style() != Qt::NoBrush)
                Word("clcbpat", ColorIndex(background.color()));
            if (bordered)
                for (const char* side : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"}) {
                    Word(side);
                    Word("brdrs");
                    Word("brdrw", borderWidth);
                }
            // A cell spanning columns is written as one wide cell. In a row of four, a cell at
            // column 1 spanning two moves c to 3, and its right edge is that of column 2. At least
            // one step is taken in any case, so the loop ends.
            c = std::max(c + 1, cell.column() + cell.columnSpan());
            Word("cellx", rights[size_t(std::min(c, columns) - 1)]);
        }
        LineBreak();
        // Steps through the row exactly as the loop above does, because a row needs as many \cell
        // as it has \cellx.
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = ATable->cellAt(r, c);
            std::vector<QTextBlock> blocks;
            if (cell.row() == r)
                CollectBlocks(cell.begin(), blocks);
            // The lower part of a vertically merged cell has no text of its own but must still be
            // closed with \cell.
            if (blocks.empty()) {
                Word("pard");
                Word("intbl");
                Word("cell");
            }
            // \cell ends the last paragraph itself; a \par before it would add an empty line to
            // the cell.
            for (size_t i = 0; i < blocks.size(); ++i)
                Paragraph(blocks[i], true, i + 1 == blocks.size() ? "cell" : "par");
            c = std::max(c + 1, cell.column() + cell.columnSpan());
        }
        Word("row");
        LineBreak();
    }
}

void TWriter::Paragraph(const QTextBlock& ABlock, bool AInTable, const char* AEnd)
{
    // RTF carries paragraph and character formatting over to the next paragraph. Resetting both
    // here lets the rest write only what differs from the defaults. \pard also clears \intbl, so
    // that is repeated for each paragraph in a cell.
    Word("pard");
    Word("plain");
    if (AInTable)
        Word("intbl");
    ParagraphFormat(ABlock);
    // \plain has just set 12 points. A default of 9 points needs \fs18 here, and the runs then
    // inherit it.
    if (FDefaultHalfPoints != PlainHalfPoints)
        Word("fs", FDefaultHalfPoints);
    // Readers that know lists skip this group and number by \ls; the others show its text.
    if (const QTextList* list = ABlock.textList()) {
        const QString item = list->itemText(ABlock);
        Open();
        Word("listtext");
        Text(item.isEmpty() ? BulletOf(list->format().style()) : item);
        Word("tab");
        Close();
    }
    // A block's length includes its separator, so 1 means no text.
    if (ABlock.length() <= 1)
        CharFormat(ABlock.charFormat());  // an empty line keeps its height
    else
        Runs(ABlock);
    Word(AEnd);
    LineBreak();
}

void TWriter::ParagraphFormat(const QTextBlock& ABlock)
{
    const QTextBlockFormat format = ABlock.blockFormat();
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        Word("qc");
    else if (alignment & Qt::AlignJustify)
        Word("qj");
    else if (alignment & Qt::AlignRight)
        Word("qr");
    if (format.layoutDirection() == Qt::RightToLeft)
        Word("rtlpar");

    // The block's indent counts in steps of the document's indent width and adds to the margin.
    int left = Twips(format.leftMargin() + format.indent() * FDocument.indentWidth());
    int first = Twips(format.textIndent());
    if (const QTextList* list = ABlock.textList()) {
        // Qt counts list indents from 1 and RTF levels from 0. An indent of 3 gives level 2 and a
        // left indent of 1800; anything deeper than nine levels stays on the last.
        const int level = std::clamp(list->format().indent() - 1, 0, ListLevels - 1);
        Word("ls", ListIndex(list));
        Word("ilvl", level);
        left = Twips(format.leftMargin()) + ListLevelTwips * (level + 1);
        // The first line hangs 300 twips to the left, leaving room for the number or bullet. This
        // replaces the block's own text indent.
        first = -ListLevelTwips / 2;
    }
    // Zero is what \pard leaves, so zero values are not written here or below.
    if (first)
        Word("fi", first);
    if (left)
        Word("li", left);
    if (const int right = Twips(format.rightMargin()))
        Word("ri", right);
    if (const int before = Twips(format.topMargin()))
        Word("sb", before);
    if (const int after = Twips(format.bottomMargin()))
        Word("sa", after);
    const qreal height = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (height > 0 && qRound(height) != 100) {
            // With \slmult1, \sl counts in 240ths of a single line: 150 percent gives 360.
            Word("sl", qRound(240 * height / 100));
            Word("slmult", 1);
        }
        break;
    case QTextBlockFormat::FixedHeight:
        // The sign carries the meaning: a negative \sl is an exact height, a positive one a
        // minimum. 20 pixels give -300 here and 300 in the case below.
        Word("sl", -Twips(height));
        Word("slmult", 0);
        break;
    case QTextBlockFormat::MinimumHeight:
        Word("sl", Twips(height));
        Word("slmult", 0);
        break;
    default:  // RTF has no added distance between lines
        break;
    }
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        Word("pagebb");
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        Word("cbpat", ColorIndex(format.background().color()));
}

// Each fragment becomes a group of its own, while neighbouring fragments with the same address
// share one hyperlink field. A link with one bold word in it therefore stays a single link.
void TWriter::Runs(const QTextBlock& ABlock)
{
    QString href;  // of the hyperlink field open now
    for (QTextBlock::iterator it = ABlock.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QString fragmentHref = format.isAnchor() ? format.anchorHref() : QString();
        if (fragmentHref != href) {
            // OpenHyperlink leaves three groups open: the field, its result and a group inside
            // that.
            if (!href.isEmpty())
                for (int i = 0; i < 3; ++i)
                    Close();
            href = fragmentHref;
            if (!href.isEmpty())
                OpenHyperlink(href);
        }
        if (format.isImageFormat()) {
            // Equal pictures side by side form one fragment with one placeholder character for
            // each, so the length is the number of pictures.
            for (int i = 0; i < fragment.length(); ++i)
                Picture(format.toImageFormat());
            continue;
        }
        // The group ends the run's formatting by itself, so nothing has to be switched off
        // afterwards.
        Open();
        CharFormat(format);
        Text(fragment.text());
        Close();
    }
    // A link that reaches the end of the block is closed here, before the caller writes \par or
    // \cell.
    if (!href.isEmpty())
        for (int i = 0; i < 3; ++i)
            Close();
}

// Writes {\field{\*\fldinst{HYPERLINK "..."}}{\fldrslt{ and returns with the last three groups
// open, so that the runs which follow become the link's visible text. The caller has to close
// them.
void TWriter::OpenHyperlink(const QString& AHref)
{
    Open();
    Word("field");
    Open();
    Symbol("\\*");
    Word("fldinst");
    Open();
    // An address starting with # leads to a place in the document itself: #top becomes HYPERLINK
    // \l "top". The backslash of the switch stays outside FieldArgument, which would double it.
    Text(AHref.startsWith(u'#') ? QStringLiteral("HYPERLINK \\l ") + FieldArgument(AHref.mid(1))
                                : QStringLiteral("HYPERLINK ") + FieldArgument(AHref));
    Close();
    Close();
    Open();
    Word("fldrslt");
    Open();
}

// Writes only what differs from the state Paragraph has set up: font 0, the default size,
// everything else off. It has to start from that state, because it never switches anything off.
void TWriter::CharFormat(const QTextCharFormat& AFormat)
{
    const QFont font = AFormat.font();
    if (const int index = FontIndex(font.family()))
        Word("f", index);
    if (const int halfPoints = HalfPoints(font); halfPoints != FDefaultHalfPoints)
        Word("fs", halfPoints);
    // RTF knows bold only as on or off, so weights from DemiBold up count as bold and Medium does
    // not.
    if (font.weight() >= QFont::DemiBold)
        Word("b");
    if (font.italic())
        Word("i");
    switch (AFormat.underlineStyle()) {
    case QTextCharFormat::SingleUnderline: Word("ul"); break;
    case QTextCharFormat::DashUnderline: Word("uldash"); break;
    case QTextCharFormat::DotLine: Word("uld"); break;
    case QTextCharFormat::DashDotLine: Word("uldashd"); break;
    case QTextCharFormat::DashDotDotLine: Word("uldashdd"); break;
    case QTextCharFormat::WaveUnderline: Word("ulwave"); break;
    default: break;  // the spell checker's underline is not the text's
    }
    if (font.strikeOut())
        Word("strike");
    if (AFormat.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        Word("super");
    else if (AFormat.verticalAlignment() == QTextCharFormat::AlignSubScript)
        Word("sub");
    if (font.capitalization() == QFont::AllUppercase)
        Word("caps");
    else if (font.capitalization() == QFont::SmallCaps)
        Word("scaps");
    if (AFormat.hasProperty(QTextFormat::ForegroundBrush) && AFormat.foreground().style() != Qt::NoBrush)
        Word("cf", ColorIndex(AFormat.foreground().color()));
    if (AFormat.hasProperty(QTextFormat::BackgroundBrush) && AFormat.background().style() != Qt::NoBrush) {
        // Character shading for readers that take any colour, the highlight for those that know only it.
        const int index = ColorIndex(AFormat.background().color());
        Word("chcbpat", index);
        Word("highlight", index);
    }
}

void TWriter::Text(QStringView AText)
{
    for (const QChar ch : AText) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            FOut += '\\';
            FOut += char(c);
            // The backslash of the escape already ends a preceding control word, so no space is
            // needed.
            FDelimit = false;
            continue;
        case u'\t': Word("tab"); continue;
        case u'\n':
        case QChar::LineSeparator: Word("line"); continue;
        case QChar::Nbsp: Symbol("\\~"); continue;
        case QChar::SoftHyphen: Symbol("\\-"); continue;
        case 0x2011: Symbol("\\_"); continue;
        // Stands for a picture, which Runs writes from the fragment's format.
        case QChar::ObjectReplacementCharacter: continue;
        default: break;
        }
        if (c < 0x20)
            continue;  // other control characters have no place in the text
        if (c < 0x80) {
            // Without the space, \b followed by "old" would read as the unknown word \bold.
            // Readers swallow exactly one space, so text that itself begins with a space gets two.
            if (FDelimit)
                FOut += ' ';
            FOut += char(c);
            FDelimit = false;
            continue;
        }
        const QByteArray& fallback = Fallback(c);
        if (fallback.size() != FUc) {
            Word("uc", fallback.size());
            FUc = int(fallback.size());
        }
        // U+20AC is written as 8364, but U+FF01, 65281, as -255.
        Word("u", qint16(c));  // a signed 16-bit number
        // Fallback bytes as hex, even ASCII ones: some readers take a plain "?" and the text after it as one.
        for (const char byte : fallback)
            Hex(uchar(byte));
    }
}

// Looks for the picture in a data URL first, then among the document's resources, which may hold
// it decoded or as file bytes. PNG and JPEG bytes go out unchanged; anything else is decoded and
// saved as PNG.
void TWriter::Picture(const QTextImageFormat& AFormat)
{
    QByteArray bytes = DataUrlBytes(AFormat.name());
    QImage image;
    if (bytes.isEmpty()) {
        const QVariant resource = FDocument.resource(QTextDocument::ImageResource, QUrl(AFormat.name()));
        if (resource.typeId() == QMetaType::QImage)
            image = resource.value<QImage>();
        else if (resource.typeId() == QMetaType::QPixmap)
            image = resource.value<QPixmap>().toImage();
        else if (resource.typeId() == QMetaType::QByteArray)
            bytes = resource.toByteArray();
    }
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        if (image.isNull() && !bytes.isEmpty())
            image.loadFromData(bytes);
        // Clearing the bytes first means that data which cannot be decoded leaves them empty and
        // is caught by the check below.
        bytes.clear();
        if (!image.isNull()) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
    }
    QSize size = image.size();
    // The image is null when the original bytes are kept; the reader then takes the size from
    // their header without decoding the picture.
    if (image.isNull()) {
        QBuffer buffer(&bytes);
        size = QImageReader(&buffer).size();
    }
    if (bytes.isEmpty() || size.isEmpty()) {
        qCWarning(lcRichText) << "RTF: a picture the document cannot show is left out:" << AFormat.name().left(80);
        return;
    }
    qreal width = AFormat.width();
    qreal height = AFormat.height();
    // With neither side given, the picture keeps its own size. With one given, the other follows
    // the proportions: a 400 by 300 picture set to a width of 200 gets a height of 150.
    if (width <= 0 && height <= 0) {
        width = size.width();
        height = size.height();
    } else if (width <= 0) {
        width = height * size.width() / size.height();
    } else if (height <= 0) {
        height = width * size.height() / size.width();
    }

    Open();
    Word("pict");
    Word(IsPng(bytes) ? "pngblip" : "jpegblip");
    // \picw and \pich hold the picture's own pixels, the two goals its size on the page in twips.
    Word("picw", size.width());
    Word("pich", size.height());
    Word("picwgoal", Twips(width));
    Word("pichgoal", Twips(height));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Breaks the line after each 64 bytes. The break before the first byte is needed too: the
        // digits would otherwise run into the number of \pichgoal.
        if (i % 64 == 0)
            LineBreak();
        // A plain char may be signed, and a negative value would index outside HexDigits.
        const auto b = uchar(bytes[i]);
        FOut += HexDigits[b >> 4];
        FOut += HexDigits[b & 15];
    }
    Close();
}

void TWriter::FontTable()
{
    const int charset = TRtfCodePages::CharsetOfCodePage(FCodePageNumber);
    FOut += "{\\fonttbl";
    for (int i = 0; i < FFonts.size(); ++i) {
        Open();
        Word("f", i);
        Word("fnil");
        // Tells readers in which character set to take the fallback bytes.
        Word("fcharset", charset);
        QString name = FFonts[i];
        // A semicolon ends a font's entry, so it cannot be part of the name.
        name.remove(u';');
        Text(name);
        FOut += ';';
        Close();
    }
    FOut += '}';
    LineBreak();
}

void TWriter::ColorTable()
{
    // Without collected colours the body has no colour numbers to look up.
    if (FColors.isEmpty())
        return;
    // The semicolon right after \colortbl is the empty entry 0, so the first collected colour gets
    // number 1.
    FOut += "{\\colortbl;";
    for (const QRgb rgb : std::as_const(FColors)) {
        Word("red", qRed(rgb));
        Word("green", qGreen(rgb));
        Word("blue", qBlue(rgb));
        FOut += ';';
        // The semicolon ends the control word but is appended directly, so the flag has to be
        // cleared by hand.
        FDelimit = false;
    }
    FOut += '}';
    LineBreak();
}

// Gives each Qt list a \list of its own. All nine levels get the same format, as the Qt list has
// just one and its paragraphs may use any level.
void TWriter::ListTables()
{
    if (FLists.empty())
        return;
    FOut += "{\\*\\listtable";
    for (size_t i = 0; i < FLists.size(); ++i) {
        const QTextListFormat format = FLists[i]->format();
        const int numberFormat = NumberFormatOf(format.style());
        const QString prefix = format.numberPrefix().left(8);
        // Qt's default suffix is a period, but an unset property reads as empty. One set to empty
        // on purpose stays empty.
        const QString suffix =
            format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix().left(8) : QStringLiteral(".");
        Open();
        Word("list");
        for (int level = 0; level < ListLevels; ++level) {
            Open();
            Word("listlevel");
            Word("levelnfc", numberFormat < 0 ? 23 : numberFormat);
            Word("levelnfcn", numberFormat < 0 ? 23 : numberFormat);
            Word("leveljc", 0);
            Word("levelfollow", 0);
            Word("levelstartat", 1);
            Open();
            Word("leveltext");
            // The text's length, then the text with the level's number as the byte of its level.
            if (numberFormat < 0) {
                Hex(1);
                Text(BulletOf(format.style()));
            } else {
                // With prefix "(" and suffix ")", level 0 gives \'03(\'00): a length of 3, then
                // the text with the level's number in the middle. Cutting prefix and suffix to 8
                // characters keeps the length at 17 or less.
                Hex(uchar(prefix.size() + 1 + suffix.size()));
                Text(prefix);
                Hex(uchar(level));
                Text(suffix);
            }
            FOut += ';';
            Close();
            Open();
            Word("levelnumbers");
            // The position of the level's number within the text, counted from 1: with the prefix
            // "(" it is 2. A bullet has no number and leaves this empty.
            if (numberFormat >= 0)
                Hex(uchar(prefix.size() + 1));
            FOut += ';';
            Close();
            // The same indents as ParagraphFormat writes for a list paragraph; change both
            // together.
            Word("fi", -ListLevelTwips / 2);
            Word("li", ListLevelTwips * (level + 1));
            Close();
        }
        Word("listid", qint64(i) + 1);
        Close();
    }
    FOut += '}';
    LineBreak();
    FOut += "{\\*\\listoverridetable";
    // A paragraph's \ls names an override, and the override names the list. Both numbers are i +
    // 1, as handed out by ListIndex.
    for (size_t i = 0; i < FLists.size(); ++i) {
        Open();
        Word("listoverride");
        Word("listid", qint64(i) + 1);
        Word("listoverridecount", 0);
        Word("ls", qint64(i) + 1);
        Close();
    }
    FOut += '}';
    LineBreak();
}

int TWriter::FontIndex(const QString& AFamily)
{
    const auto found = FFontIndexes.constFind(AFamily);
    if (found != FFontIndexes.constEnd())
        return *found;
    FFonts << AFamily;
    FFontIndexes.insert(AFamily, int(FFonts.size()) - 1);
    return int(FFonts.size()) - 1;
}

int TWriter::ColorIndex(const QColor& AColor)
{
    // Transparency is dropped, so colours differing only in that share one entry.
    const QRgb rgb = AColor.rgb() | 0xFF000000;
    const auto found = FColorIndexes.constFind(rgb);
    if (found != FColorIndexes.constEnd())
        return *found;
    FColors << rgb;
    FColorIndexes.insert(rgb, int(FColors.size()));  // entry 0 is the automatic colour
    return int(FColors.size());
}

// Lists are told apart by object, not by format, so two lists that look alike keep separate
// numbering.
int TWriter::ListIndex(const QTextList* AList)
{
    const auto found = FListIndexes.constFind(AList);
    if (found != FListIndexes.constEnd())
        return *found;
    FLists.push_back(AList);
    FListIndexes.insert(AList, int(FLists.size()));
    return int(FLists.size());
}

const QByteArray& TWriter::Fallback(char16_t AChar)
{
    auto found = FFallbacks.find(AChar);
    // Each character is converted once and then taken from the cache. Half of a surrogate pair
    // means nothing to a code page, so it gets a question mark.
    if (found == FFallbacks.end())
        found = FFallbacks.insert(
            AChar, QChar::isSurrogate(AChar) ? QByteArray("?") : FCodePage.FromUnicode(QString(QChar(AChar))));
    return *found;
}

void TWriter::Open()
{
    FOut += '{';
    FUcStack.push_back(FUc);
    FDelimit = false;
}

void TWriter::Close()
{
    FOut += '}';
    // Needs a matching Open(), as the stack must not be empty here.
    FUc = FUcStack.back();
    FUcStack.pop_back();
    FDelimit = false;
}

void TWriter::Word(const char* AWord)
{
    FOut += '\\';
    FOut += AWord;
    FDelimit = true;
}

void TWriter::Word(const char* AWord, qint64 AValue)
{
    FOut += '\\';
    FOut += AWord;
    FOut += QByteArray::number(AValue);
    FDelimit = true;
}

void TWriter::Hex(uchar AByte)
{
    // The form is a fixed two digits, so text can follow without a space.
    FOut += "\\'";
    FOut += HexDigits[AByte >> 4];
    FOut += HexDigits[AByte & 15];
    FDelimit = false;
}

void TWriter::Symbol(const char* ASymbol)
{
    FOut += ASymbol;
    FDelimit = false;
}

void TWriter::LineBreak()
{
    // Readers do not take a line break as text, but it does end a control word.
    FOut += "\r\n";
    FDelimit = false;
}

}  // namespace

QByteArray Write(const QTextDocument& ADocument) { return TWriter(ADocument).Document(); }

}  // namespace TRtfWriter
