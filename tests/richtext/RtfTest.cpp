// The RTF reader and writer: our documents through RTF and back, what other programs write, bad input, and what
// LibreOffice and unrtf make of the RTF we write.

#include "TestSupport.h"
#include "qxAnsi.h"
#include "qxException.h"
#include "qxRichView.h"
#include "qxRtfReader.h"
#include "qxRtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks the RTF reader and writer from several sides. One sample document, built with FillSample
// from two case tables, goes through TRtfWriter and back through TRtfReader, and the same case
// tables then say whether each format survived. Tables of hand-written RTF give the reader input
// of other shapes, including input it must refuse, and a stored file stands for a whole real
// document. The last tests hand the sample to installed programs and load the HTML they make into
// Qt. Small lookup helpers find blocks, runs, pictures and cells by their text, so texts in the
// sample must stay distinct.
const QString FixtureDir = QStringLiteral(TARVIN_TEST_DATA_DIR "/platform/rtf");

// A picture of 6 x 4 pixels, red with a blue corner, as the data URL our documents hold pictures in.
QString PictureUrl()
{
    // The 6 x 4 size and the one blue pixel are checked again after the round trip. PNG loses
    // nothing, so the pixel can be compared exactly.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixelColor(0, 0, Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The blocks' texts, one line each; unlike toPlainText it keeps no-break spaces and line separators as they are.
QString TextOf(const QTextDocument& ADocument)
{
    // Paragraphs inside table cells are blocks too and come in document order, so a table adds one
    // line for each paragraph in its cells. An empty paragraph gives an empty line, which is why
    // some expected texts start or end with a line break.
    QStringList lines;
    for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines.join(u'\n');
}

// Answers the first block that contains the text, even as part of a longer word, so a search text
// must not occur earlier in the document. A miss is reported without stopping the test, and the
// invalid block it returns has no list and no fragments.
QTextBlock BlockWith(const QTextDocument& ADocument, const QString& AText)
{
    for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
        if (block.text().contains(AText))
            return block;
    ADD_FAILURE() << "no paragraph holds " << AText.toStdString();
    return {};
}

// Looks only in the first block with the text, and needs the whole text inside one fragment, that
// is, a stretch of one format. A text split by a format change counts as not found, and a text in
// no block is reported twice, here and by BlockWith. The empty format returned then fails most
// checks of the caller.
QTextCharFormat FormatOf(const QTextDocument& ADocument, const QString& AText)
{
    const QTextBlock block = BlockWith(ADocument, AText);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().text().contains(AText))
            return it.fragment().charFormat();
    ADD_FAILURE() << "no run holds " << AText.toStdString();
    return {};
}

// Goes by the format of each fragment and not by its character, so the size and name of a picture
// come along in document order.
std::vector<QTextImageFormat> PicturesOf(const QTextDocument& ADocument)
{
    std::vector<QTextImageFormat> pictures;
    for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.push_back(it.fragment().charFormat().toImageFormat());
    return pictures;
}

// Walks the direct children of the root frame only. A table inside a cell is not seen, so with
// nested tables this gives the outer one. At a plain block currentFrame() is null and the cast
// gives null again; a document with no table gives nullptr, which callers assert on before use.
QTextTable* FirstTable(const QTextDocument& ADocument)
{
    for (QTextFrame::iterator it = ADocument.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            return table;
    return nullptr;
}

// Selects from the first to the last position in the cell. A selection joins paragraphs with
// U+2029 and not with a line feed, so expected texts of several paragraphs must use
// QChar::ParagraphSeparator. An empty cell gives an empty string.
QString CellText(QTextTable* ATable, int ARow, int AColumn)
{
    const QTextTableCell cell = ATable->cellAt(ARow, AColumn);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

void Read(const QByteArray& ARtf, QTextDocument& ADocument) { TRtfReader::Read(ARtf, ADocument); }

// Sets the ANSI code page for a test and puts the old one back.
struct TAnsiCodePageScope {
    // The initializer reads the current name before the body replaces it; the other way round the
    // old page would be lost. As the destructor restores it, a test that leaves early through an
    // ASSERT does not change the code page for the next one.
    explicit TAnsiCodePageScope(const QString& AName) : Old(TAnsiCodePage::Name()) { TAnsiCodePage::SetName(AName); }
    ~TAnsiCodePageScope() { TAnsiCodePage::SetName(Old); }
    QString Old;
};

// Text is both what FillSample inserts and what FormatOf searches for later, so it has to be plain
// Latin-1, unique and no part of an earlier text. Set makes the format and Holds tests it on the
// run read back; the two must agree on the value.
struct TCharCase {
    const char* Text;
    std::function<void(QTextCharFormat&)> Set;
    std::function<bool(const QTextCharFormat&)> Holds;
};

// Built on the first call and then shared, so the sample and the checks cannot drift apart. A new
// entry is written and checked by the round trip with no further code.
const std::vector<TCharCase>& CharCases()
{
    // Sizes are compared exactly, so they have to be values RTF can hold: it counts in half
    // points, and 18.5 points is the whole number 37. A size such as 18.3 would not come back
    // unchanged.
    static const std::vector<TCharCase> cases = {
        {"bold", [](auto& f) { f.setFontWeight(QFont::Bold); }, [](auto& f) { return f.fontWeight() == QFont::Bold; }},
        {"italic", [](auto& f) { f.setFontItalic(true); }, [](auto& f) { return f.fontItalic(); }},
        {"underlined", [](auto& f) { f.setUnderlineStyle(QTextCharFormat::SingleUnderline); },
         [](auto& f) { return f.underlineStyle() == QTextCharFormat::SingleUnderline; }},
        {"dotted", [](auto& f) { f.setUnderlineStyle(QTextCharFormat::DotLine); },
         [](auto& f) { return f.underlineStyle() == QTextCharFormat::DotLine; }},
        {"wavy", [](auto& f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); },
         [](auto& f) { return f.underlineStyle() == QTextCharFormat::WaveUnderline; }},
        {"struck", [](auto& f) { f.setFontStrikeOut(true); }, [](auto& f) { return f.fontStrikeOut(); }},
        {"raised", [](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); },
         [](auto& f) { return f.verticalAlignment() == QTextCharFormat::AlignSuperScript; }},
        {"lowered", [](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); },
         [](auto& f) { return f.verticalAlignment() == QTextCharFormat::AlignSubScript; }},
        {"capitals", [](auto& f) { f.setFontCapitalization(QFont::AllUppercase); },
         [](auto& f) { return f.fontCapitalization() == QFont::AllUppercase; }},
        {"serif", [](auto& f) { f.setFontFamilies({QStringLiteral("DejaVu Serif")}); },
         [](auto& f) { return f.font().family() == "DejaVu Serif"; }},
        {"large", [](auto& f) { f.setFontPointSize(18.5); }, [](auto& f) { return f.fontPointSize() == 18.5; }},
        {"crimson", [](auto& f) { f.setForeground(QColor(0xC0, 0, 0)); },
         [](auto& f) { return f.foreground().color() == QColor(0xC0, 0, 0); }},
        {"marked", [](auto& f) { f.setBackground(QColor(Qt::yellow)); },
         [](auto& f) { return f.background().color() == QColor(Qt::yellow); }},
        {"plain", [](auto&) {},
         [](auto& f) {
             // This run follows all the formatted ones, so anything that leaks past its own run
             // shows here. The font and size must match the default font set in FillSample.
             // fontPointSize() gives 0 for a format with no size of its own, so the 10 has to be
             // in the run that was read. For the colours it asks that no brush is set at all, not
             // that it looks black on white.
             return f.fontWeight() != QFont::Bold && !f.fontItalic() &&
                    f.underlineStyle() == QTextCharFormat::NoUnderline && !f.fontStrikeOut() &&
                    f.verticalAlignment() == QTextCharFormat::AlignNormal && f.font().family() == "DejaVu Sans" &&
                    f.fontPointSize() == 10 && !f.hasProperty(QTextFormat::ForegroundBrush) &&
                    !f.hasProperty(QTextFormat::BackgroundBrush);
         }},
    };
    return cases;
}

// The paragraph counterpart of TCharCase: each case gets a block of its own with Text as its whole
// content, found again with BlockWith.
struct TParaCase {
    const char* Text;
    std::function<void(QTextBlockFormat&)> Set;
    std::function<bool(const QTextBlockFormat&)> Holds;
};

// Shared in the same way as CharCases. The last entry asks for a page break, so the block
// FillSample adds after it must start from a fresh format.
const std::vector<TParaCase>& ParaCases()
{
    static const std::vector<TParaCase> cases = {
        {"centred", [](auto& f) { f.setAlignment(Qt::AlignHCenter); },
         [](auto& f) { return bool(f.alignment() & Qt::AlignHCenter); }},
        {"right", [](auto& f) { f.setAlignment(Qt::AlignRight); },
         [](auto& f) { return bool(f.alignment() & Qt::AlignRight); }},
        {"justified", [](auto& f) { f.setAlignment(Qt::AlignJustify); },
         [](auto& f) { return bool(f.alignment() & Qt::AlignJustify); }},
        {"indented",
         [](auto& f) {
             // All three values differ, so a swap of left, right and first line would be noticed.
             // At the scale the picture case below expects, 1440 twips to 96 pixels, a pixel is 15
             // twips, and these become the whole numbers 600, 300 and -180, which can be compared
             // exactly.
             f.setLeftMargin(40);
             f.setRightMargin(20);
             f.setTextIndent(-12);
         },
         [](auto& f) { return f.leftMargin() == 40 && f.rightMargin() == 20 && f.textIndent() == -12; }},
        {"spaced",
         [](auto& f) {
             // Two different values again, so space above cannot pass for space below.
             f.setTopMargin(6);
             f.setBottomMargin(14);
         },
         [](auto& f) { return f.topMargin() == 6 && f.bottomMargin() == 14; }},
        {"one and a half", [](auto& f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); },
         [](auto& f) { return f.lineHeightType() == QTextBlockFormat::ProportionalHeight && f.lineHeight() == 150; }},
        {"exactly", [](auto& f) { f.setLineHeight(20, QTextBlockFormat::FixedHeight); },
         [](auto& f) { return f.lineHeightType() == QTextBlockFormat::FixedHeight && f.lineHeight() == 20; }},
        {"at least", [](auto& f) { f.setLineHeight(18, QTextBlockFormat::MinimumHeight); },
         [](auto& f) { return f.lineHeightType() == QTextBlockFormat::MinimumHeight && f.lineHeight() == 18; }},
        {"backwards", [](auto& f) { f.setLayoutDirection(Qt::RightToLeft); },
         [](auto& f) { return f.layoutDirection() == Qt::RightToLeft; }},
        {"shaded", [](auto& f) { f.setBackground(QColor(0xE0, 0xF0, 0xFF)); },
         [](auto& f) { return f.background().color() == QColor(0xE0, 0xF0, 0xFF); }},
        {"new page", [](auto& f) { f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); },
         [](auto& f) { return bool(f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore); }},
    };
    return cases;
}

const QString NonLatin = QStringLiteral("Привет, мир 你好世界 😀 é");

// One document with every kind of formatting the writer knows; each run's or paragraph's text names what it shows.
void FillSample(QTextDocument& ADocument)
{
    // The writer must carry this font into the RTF, because the document read back is given no
    // default font and the "plain" case still expects DejaVu Sans at 10 points.
    ADocument.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QTextCursor cursor(&ADocument);
    for (const TCharCase& c : CharCases()) {
        // A new format for each case keeps one case's settings out of the next.
        QTextCharFormat format;
        c.Set(format);
        cursor.insertText(QString::fromLatin1(c.Text), format);
        // The unformatted space parts the words and closes each run, so a property that runs on
        // past its text would also reach what follows.
        cursor.insertText(QStringLiteral(" "), QTextCharFormat());
    }
    for (const TParaCase& c : ParaCases()) {
        QTextBlockFormat format;
        c.Set(format);
        // The empty character format matters: the next insertText names no format and so takes the
        // one at the cursor.
        cursor.insertBlock(format, QTextCharFormat());
        cursor.insertText(QString::fromLatin1(c.Text));
    }
    // An insertBlock() without a format would copy the page break and other settings of the
    // paragraph before. The explicit empty format stops that, here and at each later change of
    // subject.
    cursor.insertBlock(QTextBlockFormat());
    // Holds the characters that mean something in RTF. Without escapes the braces would open and
    // close a group and "\b" would switch on bold. The tab, the line separator and the no-break
    // space have control words of their own and must not turn into paragraph ends or ordinary
    // spaces.
    cursor.insertText(NonLatin + QStringLiteral(" tab\tline") + QChar::LineSeparator + QStringLiteral("next{a}\\b") +
                      QChar::Nbsp + QStringLiteral("end"));

    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // createList makes the current block the first item of a new list.
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("apple"));
    // Here the plain insertBlock() is wanted: it copies the block format together with the list,
    // so "pear" joins the list of "apple".
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("pear"));
    // This block still belongs to the bullets until createList below moves it into the inner list.
    // The same happens between "seed" and "first".
    cursor.insertBlock();
    QTextListFormat inner;
    inner.setStyle(QTextListFormat::ListCircle);
    // Qt has no list inside a list; only the indent says that this one is a level deeper.
    inner.setIndent(2);
    cursor.createList(inner);
    cursor.insertText(QStringLiteral("seed"));
    cursor.insertBlock();
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    // The suffix differs from the usual full stop, so the label "2)" of the second item shows that
    // it was carried over.
    numbers.setNumberSuffix(QStringLiteral(")"));
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("first"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second"));

    // The fresh block format also takes the paragraph out of the numbered list.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Go to "));
    QTextCharFormat link;
    link.setAnchor(true);
    // The quotes are the hard part, since a field instruction puts the link target in quotes
    // itself. The link is expected back with them as %22.
    link.setAnchorHref(QStringLiteral("https://example.org/a?b=1&c=\"q\""));
    cursor.insertText(QStringLiteral("the link"), link);
    cursor.insertText(QStringLiteral(" or "), QTextCharFormat());
    // A leading "#" names a place in the document. The format object is used again, so only the
    // target changes between the two links.
    link.setAnchorHref(QStringLiteral("#place"));
    cursor.insertText(QStringLiteral("the place"), link);
    cursor.insertText(QStringLiteral(", a picture "), QTextCharFormat());
    QTextImageFormat picture;
    picture.setName(PictureUrl());
    // Shown at ten times its pixel size, so a reader that took the size from the image data would
    // give 6 x 4 and not 60 x 40.
    picture.setWidth(60);
    picture.setHeight(40);
    cursor.insertImage(picture);

    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Table:"));
    QTextTableFormat tableFormat;
    tableFormat.setBorder(1);
    // Three different widths, since RTF stores the right edge of each cell and not its width: the
    // edges lie at 100, 160 and 240, and the reader has to subtract to get 100, 60 and 80 back.
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                           QTextLength(QTextLength::FixedLength, 60),
                                           QTextLength(QTextLength::FixedLength, 80)});
    QTextTable* table = cursor.insertTable(3, 3, tableFormat);
    // The arguments are row, column, number of rows, number of columns. The first merge joins the
    // two left cells of the top row, the second joins the top right cell with the one below it.
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(0, 2, 2, 1);
    // Entry i goes to row i / 3, column i % 3, so entry 4, "b", lands in the middle cell. The
    // empty entries 1 and 5 are the places (0, 1) and (1, 2) that the merges cover; they are
    // skipped, as text put there would go into "wide" or "tall".
    const QStringList texts = {"wide", "", "tall", "a", "b", "", "c1", "c2", "c3"};
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].isEmpty())
            table->cellAt(i / 3, i % 3).firstCursorPosition().insertText(texts[i]);
    QTextTableCell wide = table->cellAt(0, 0);
    // format() hands out a copy, so the change counts only after setFormat. Starting from the
    // present format keeps its other properties.
    QTextTableCellFormat wideFormat = wide.format().toTableCellFormat();
    wideFormat.setBackground(QColor(0, 0xC0, 0));
    wide.setFormat(wideFormat);
    // Gives one cell two paragraphs, so the writer has to tell a paragraph end within a cell from
    // the end of the cell.
    QTextCursor c3 = table->cellAt(2, 2).lastCursorPosition();
    c3.insertBlock();
    c3.insertText(QStringLiteral("c3 again"));
    // insertTable left this cursor in the first cell; without the move the text would land in
    // "wide". The end of the document is the paragraph after the table.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("After the table"));
}

// Compares the whole text first, then asks each case's Holds about the run or paragraph with its
// name. The document read into starts empty, so what the checks find has come through the RTF.
TEST(RtfRoundTrip, FormattingComesBack)
{
    QTextDocument sample;
    FillSample(sample);
    QTextDocument read;
    Read(TRtfWriter::Write(sample), read);
    EXPECT_EQ(TextOf(read), TextOf(sample));
    for (const TCharCase& c : CharCases()) {
        SCOPED_TRACE(c.Text);
        QTextCharFormat format = FormatOf(read, QString::fromLatin1(c.Text));
        EXPECT_TRUE(c.Holds(format));
    }
    for (const TParaCase& c : ParaCases()) {
        SCOPED_TRACE(c.Text);
        EXPECT_TRUE(c.Holds(BlockWith(read, QString::fromLatin1(c.Text)).blockFormat()));
    }
}

TEST(RtfRoundTrip, ListsLinksPicturesAndTablesComeBack)
{
    QTextDocument sample;
    FillSample(sample);
    QTextDocument read;
    Read(TRtfWriter::Write(sample), read);

    const QTextList* bullets = BlockWith(read, "apple").textList();
    ASSERT_TRUE(bullets);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    // Compares the list objects, so two separate lists that look alike would not do.
    EXPECT_EQ(BlockWith(read, "pear").textList(), bullets);
    const QTextList* inner = BlockWith(read, "seed").textList();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->format().style(), QTextListFormat::ListCircle);
    EXPECT_EQ(inner->format().indent(), 2);
    const QTextList* numbers = BlockWith(read, "second").textList();
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
    // Checks the suffix and the count together: "first" and "second" must share a list for the
    // label to be "2)".
    EXPECT_EQ(numbers->itemText(BlockWith(read, "second")), "2)");
    EXPECT_FALSE(BlockWith(read, "Go to").textList());

    // The quotes of the original come back percent-encoded, while "?", "=" and "&" stay as they
    // were.
    EXPECT_EQ(FormatOf(read, "the link").anchorHref(), "https://example.org/a?b=1&c=%22q%22");
    EXPECT_EQ(FormatOf(read, "the place").anchorHref(), "#place");
    EXPECT_FALSE(FormatOf(read, " or ").isAnchor());

    const std::vector<QTextImageFormat> pictures = PicturesOf(read);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].width(), 60);
    EXPECT_EQ(pictures[0].height(), 40);
    // Kept as a data URL, so the stored form of the document holds the picture too.
    QTextDocument stored;
    // Saves the document and loads it into another one, which can then get the image only from the
    // data URL in the picture's name. The size below is in pixels, 6 x 4, apart from the display
    // size of 60 x 40.
    ASSERT_TRUE(TRichViewDocument::Load(stored, TRichViewDocument::Save(read)));
    const QImage image =
        stored.resource(QTextDocument::ImageResource, QUrl(PicturesOf(stored).at(0).name())).value<QPixmap>().toImage();
    EXPECT_EQ(image.size(), QSize(6, 4));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));

    QTextTable* table = FirstTable(read);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(table->cellAt(0, 2).rowSpan(), 2);
    EXPECT_EQ(CellText(table, 0, 0), "wide");
    EXPECT_EQ(CellText(table, 1, 1), "b");
    // The two paragraphs of this cell come joined by the paragraph separator that CellText gives.
    EXPECT_EQ(CellText(table, 2, 2), QStringLiteral("c3") + QChar::ParagraphSeparator + QStringLiteral("c3 again"));
    EXPECT_EQ(table->cellAt(0, 0).format().background().color(), QColor(0, 0xC0, 0));
    // Asks only that there is a border, not how wide it is.
    EXPECT_GT(table->format().border(), 0);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    // Must come before the two lookups, as an index past the end of the list is not allowed.
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths[0], QTextLength(QTextLength::FixedLength, 100));
    EXPECT_EQ(widths[2], QTextLength(QTextLength::FixedLength, 80));
}

TEST(RtfRoundTrip, TextOutsideTheCodePageHasItsFallbackThere)
{
    // Needs a name: an unnamed temporary would put the old code page back at the end of this very
    // line.
    const TAnsiCodePageScope gbk(QStringLiteral("GBK"));
    QTextDocument sample;
    QTextCursor(&sample).insertText(QStringLiteral("中文 and שלום"));
    const QByteArray rtf = TRtfWriter::Write(sample);
    // 936 is the code page number of GBK and 134 the matching font character set. Both have to be
    // in the file, since a reader may take the code page from either.
    EXPECT_TRUE(rtf.contains("\\ansicpg936"));
    EXPECT_TRUE(rtf.contains("\\fcharset134"));
    EXPECT_TRUE(rtf.contains("\\uc2\\u20013\\'d6\\'d0")) << rtf.constData();

    // A reader that knows no \uN sees the fallbacks: the Chinese in the code page, the Hebrew it lacks as "?".
    QString text = QString::fromLatin1(rtf);
    text.remove(QRegularExpression(QStringLiteral("\\\\uc?-?\\d+ ?")));
    QTextDocument read;
    Read(text.toLatin1(), read);
    // Four question marks for the four Hebrew letters, one for each.
    EXPECT_EQ(read.toPlainText(), QStringLiteral("中文 and ????"));
}

// Text is what TextOf gives for the document, block by block. Check is for what the text cannot
// show and may be left out. An ASSERT inside it ends only the Check, not the test.
struct TReadCase {
    const char* Name;
    QByteArray Rtf;
    QString Text;
    std::function<void(const QTextDocument&)> Check = nullptr;
};

TEST(RtfReader, ReadsWhatOtherProgramsWrite)
{
    const std::vector<TReadCase> cases = {
        {"code page of the document",
         "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 "
         "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\'ec\\'e8\\'f0!\\par}",
         "Привет, мир!"},
        {"code page of the font's character set",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f0 caf\\'e9 {\\f1 \\'e4\\'e0}"
         "\\par}",
         "café да"},
        {"double-byte code page",
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 \\'c4\\'e3\\'ba\\'c3\\par}",
         "你好", [](const QTextDocument& d) { EXPECT_EQ(FormatOf(d, "你好").font().family(), "宋体"); }},
        {"unicode with fallbacks of every length",
         "{\\rtf1\\ansi\\uc2 \\u20320\\'c4\\'e3\\u22909\\'ba\\'c3{\\uc0\\u1044\\u1072}\\uc1\\u8364?!\\u-10179?\\u-8704?"
         "\\u8220\\ldblquote x\\par}",
         "你好Да€!😀“x"},
        {"left-out destinations",
         "{\\rtf1{\\info{\\title Secret}{\\author A}}{\\stylesheet{\\s0 Normal;}}{\\*\\generator X;}{\\header Head}"
         "{\\footer Foot}{\\*\\unknownthing hidden}Body{\\footnote note} text{\\*\\bkmkstart b}{\\*\\bkmkend b}"
         "{\\*\\themedata 0123{\\nested}}\\par}",
         "Body text"},
        {"hidden text, escapes and special characters",
         "{\\rtf1 a{\\v hidden}b \\{x\\} \\\\ \\lquote q\\rquote  \\emdash\\tab t\\line l\\~n\\-o\\_p\\par}",
         QStringLiteral("ab {x} \\ ‘q’ —\tt") + QChar::LineSeparator + QStringLiteral("l") + QChar::Nbsp +
             QStringLiteral("no") + QChar(0x2011) + QStringLiteral("p")},
        {"binary data with braces", "{\\rtf1 x{\\*\\objdata \\bin6 {}}\\\\ }y\\par}", "xy"},
        {"fields show their result",
         "{\\rtf1 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} of {\\field{\\*\\fldinst {HYPERLINK "
         "\"http://a.example/x\" \\\\o \"tip\"}}{\\fldrslt {\\ul here}}} and {\\field{\\*\\fldinst HYPERLINK \\\\l "
         "\"top\"}{\\fldrslt up}}\\par}",
         "Page 7 of here and up",
         [](const QTextDocument& d) {
             // The link goes to the run although a group of its own lies inside the field result,
             // and the \o tip is no part of the target. The \l switch names a place in the
             // document, hence the "#". A PAGE field leaves plain text.
             EXPECT_EQ(FormatOf(d, "here").anchorHref(), "http://a.example/x");
             EXPECT_EQ(FormatOf(d, "up").anchorHref(), "#top");
             EXPECT_FALSE(FormatOf(d, "7").isAnchor());
         }},
        {"older paragraph numbering",
         "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0"
         "{\\pntxtb\\'b7}}\\fi-720\\li720 one\\par{\\pntext\\f1\\'b7\\tab}two\\par\\pard plain\\par"
         "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}n1\\par}",
         "one\ntwo\nplain\nn1",
         [](const QTextDocument& d) {
             // The \pntext groups are the label for readers without lists, so they must stay out
             // of the text. "two" has no \pn group of its own: the numbering lasts until \pard,
             // which puts both items in one list and leaves "plain" out of it.
             ASSERT_TRUE(BlockWith(d, "one").textList());
             EXPECT_EQ(BlockWith(d, "one").textList()->format().style(), QTextListFormat::ListDisc);
             EXPECT_EQ(BlockWith(d, "two").textList(), BlockWith(d, "one").textList());
             EXPECT_FALSE(BlockWith(d, "plain").textList());
             ASSERT_TRUE(BlockWith(d, "n1").textList());
             EXPECT_EQ(BlockWith(d, "n1").textList()->format().style(), QTextListFormat::ListDecimal);
         }},
        {"picture kinds we cannot show keep their place",
         "{\\rtf1 before{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 0100090000}after\\par}",
         QStringLiteral("before") + QChar::ObjectReplacementCharacter + QStringLiteral("after"),
         [](const QTextDocument& d) {
             // \picwgoal and \pichgoal are in twips, 1440 to the inch. At 96 pixels to the inch,
             // 1440 gives 96 and 720 gives 48.
             ASSERT_EQ(PicturesOf(d).size(), 1u);
             EXPECT_EQ(PicturesOf(d)[0].width(), 96);
             EXPECT_EQ(PicturesOf(d)[0].height(), 48);
         }},
        {"merged cells and a table inside a cell",
         "{\\rtf1 \\trowd\\cellx1000\\clmgf\\cellx2000\\clmrg\\cellx3000\\pard\\intbl A\\cell B\\cell\\cell\\row"
         "\\trowd\\clvmgf\\cellx1000\\cellx3000\\pard\\intbl C\\cell outer\\par\\itap2 in1\\nestcell in2\\nestcell"
         "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx3000\\nestrow}\\itap1\\cell\\row"
         "\\trowd\\clvmrg\\cellx1000\\cellx3000\\pard\\intbl\\cell D\\cell\\row\\pard after\\par}",
         "\nA\nB\nC\nouter\nin1\nin2\n\nD\nafter",
         [](const QTextDocument& d) {
             // The outer table is the only direct child of the root frame. Its top row has edges
             // at 1000, 2000 and 3000, but the last two cells are merged and the other rows have
             // no edge at 2000, so two columns remain and "B" spans just one. In the expected text
             // the empty line after "in2" is the paragraph that follows the inner table within its
             // cell.
             QTextTable* table = FirstTable(d);
             ASSERT_TRUE(table);
             EXPECT_EQ(table->rows(), 3);
             EXPECT_EQ(table->columns(), 2);
             EXPECT_EQ(table->cellAt(0, 1).columnSpan(), 1);
             EXPECT_EQ(CellText(table, 0, 1), "B");
             EXPECT_EQ(table->cellAt(1, 0).rowSpan(), 2);
             EXPECT_EQ(CellText(table, 2, 1), "D");
         }},
        {"a cut file gives what it holds", "{\\rtf1 {\\b bold", "bold",
         [](const QTextDocument& d) { EXPECT_EQ(FormatOf(d, "bold").fontWeight(), QFont::Bold); }},
        {"text after the document's group is left out", "{\\rtf1 one\\par}} two}", "one"},
    };
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new document for each case, so nothing is left over from the one before.
        QTextDocument document;
        Read(c.Rtf, document);
        EXPECT_EQ(TextOf(document), c.Text);
        if (c.Check)
            c.Check(document);
    }
}

// Two kinds of bad input: what does not begin as RTF is refused with an exception, and what does
// begin so is read as far as it makes sense. Both must end without a crash or an endless wait.
TEST(RtfReader, BadInputGivesAnErrorOrWhatItHolds)
{
    // Nothing at all, plain text, a signature cut short and another markup. IsRtf and Read have to
    // agree on each.
    for (const QByteArray& notRtf : {QByteArray(), QByteArray("hello"), QByteArray("{\\rt"), QByteArray("<html>")}) {
        SCOPED_TRACE(notRtf.constData());
        QTextDocument document;
        // The text put in first shows that a refused input leaves the document as it was, so the
        // check for RTF must come before any change to it.
        document.setPlainText(QStringLiteral("kept"));
        EXPECT_FALSE(TRtfReader::IsRtf(notRtf));
        EXPECT_THROW(Read(notRtf, document), EConvertError);
        EXPECT_EQ(document.toPlainText(), "kept");
    }

    // Groups past the depth limit lose their text, yet their closing braces still have to be
    // counted, or " end" would be lost or read at the wrong level. Several numbers do not fit 32
    // bits and must be bounded, not wrapped round. \cf-5 and \f77 point outside the colour and
    // font tables, which are not even there, and the text around them must still come through.
    const std::vector<TReadCase> cases = {
        {"groups nested past the bound",
         "{\\rtf1 start" + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + " end\\par}", "start end"},
        {"groups opened and never closed", "{\\rtf1 a" + QByteArray(200000, '{'), "a"},
        {"binary longer than the file", "{\\rtf1 a{\\*\\x\\bin99999999999999 }", "a"},
        {"numbers past every bound",
         "{\\rtf1\\fs99999999999999\\li-99999999999\\sl-2147483648\\uc999999 x\\cf-5\\f77 y"
         "{\\pict\\pngblip\\picwgoal-5\\picscalex99999 zz}\\par}",
         "xy"},
        {"a row of more cells than a table holds",
         "{\\rtf1\\trowd" + QByteArray("\\cellx1").repeated(200) + "\\pard\\intbl " +
             QByteArray("x\\cell ").repeated(200) + "\\row}",
         QStringLiteral("\n") + QStringList(200, QStringLiteral("x")).join(u'\n') + QStringLiteral("\n"),
         [](const QTextDocument& d) {
             // The row asks for 200 cells and the table stops at 63 columns, while the expected
             // text still has all 200 entries: cells past the limit lose their place, not their
             // content.
             ASSERT_TRUE(FirstTable(d));
             EXPECT_EQ(FirstTable(d)->columns(), 63);
         }},
    };
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTextDocument document;
        Read(c.Rtf, document);
        EXPECT_EQ(TextOf(document), c.Text);
        if (c.Check)
            c.Check(document);
    }
}

TEST(RtfReader, ReadsTheFileLibreOfficeWrote)
{
    // Written by LibreOffice from libreoffice-source.html (make-fixtures.sh beside it).
    QTextDocument read;
    Read(TestSupport::ReadFile(FixtureDir + "/libreoffice.rtf"), read);
    // Each U+FFFC stands for one picture. toPlainText is enough here, as the expected text has no
    // no-break spaces or line separators to tell apart.
    EXPECT_EQ(read.toPlainText(), QStringLiteral("Bold start then italic, underlined and dark red text.\n"
                                                 "Русский текст: Съешь же ещё этих мягких французских булок.\n"
                                                 "中文文本：我们的日历保存你的约会。\n"
                                                 "Cell A1\nCell B1\nЯчейка A2\n单元格 B2\n"
                                                 "First point\nSecond point\n"
                                                 "A link to the calendar here.\n"
                                                 "Pictures: \uFFFC and \uFFFC."));
    EXPECT_EQ(FormatOf(read, "Bold start").fontWeight(), QFont::Bold);
    // The run right after the bold one, to see that bold ends where its group does.
    EXPECT_FALSE(FormatOf(read, "then").fontWeight() == QFont::Bold);
    EXPECT_TRUE(FormatOf(read, "italic").fontItalic());
    EXPECT_EQ(FormatOf(read, "dark red").foreground().color(), QColor(0xC0, 0, 0));
    EXPECT_EQ(FormatOf(read, "link to the calendar").anchorHref(), "https://example.org/calendar");
    EXPECT_EQ(BlockWith(read, "First point").textList()->format().style(), QTextListFormat::ListDisc);
    // Both items must be in one list, not in two that look the same.
    EXPECT_EQ(BlockWith(read, "Second point").textList(), BlockWith(read, "First point").textList());

    QTextTable* table = FirstTable(read);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(CellText(table, 1, 1), "单元格 B2");

    const std::vector<QTextImageFormat> pictures = PicturesOf(read);
    // Stops the test if the number is wrong, since both entries are used below.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_TRUE(pictures[0].name().startsWith("data:image/png;base64,"));
    EXPECT_EQ(QSizeF(pictures[0].width(), pictures[0].height()), QSizeF(48, 32));
    EXPECT_TRUE(pictures[1].name().startsWith("data:image/jpeg;base64,"));
    EXPECT_EQ(QSizeF(pictures[1].width(), pictures[1].height()), QSizeF(20, 20));
    // Looks the picture up by the data URL in its name, so the JPEG bytes must have survived well
    // enough to be decoded. Its size here is in pixels; the one above is the display size.
    const QImage jpeg = read.resource(QTextDocument::ImageResource, QUrl(pictures[1].name())).value<QImage>();
    EXPECT_EQ(jpeg.size(), QSize(20, 20));
}

// Runs a program to its end with a generous deadline; its standard output, or a failure with what it said.
QByteArray RunTool(const QString& AProgram, const QStringList& AArguments, const QString& AFolder)
{
    QProcess process;
    // Files the program writes without a full path land in the caller's temporary folder.
    process.setWorkingDirectory(AFolder);
    process.start(AProgram, AArguments);
    // Up to one minute to start and three to finish. If the start fails, the second wait is
    // skipped.
    const bool finished = process.waitForStarted(60000) && process.waitForFinished(180000);
    // Reported without stopping, so the caller still gets whatever output there is and has to
    // check it. The error output is kept apart from the standard output, where unrtf puts its
    // HTML.
    EXPECT_TRUE(finished) << AProgram.toStdString() << " did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// The HTML another program made of our RTF, read back by Qt.
void ExpectSampleIn(const QTextDocument& AHtml, bool AKnowsLinks)
{
    // Looks for single texts and does not compare the whole, since each program lays out its HTML
    // in its own way.
    const QString text = AHtml.toPlainText();
    for (const char* line : {"centred", "justified", "one and a half", "apple", "seed", "second", "After the table"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    // The part of NonLatin before the emoji; the rest is not asked for.
    EXPECT_TRUE(text.contains(QStringLiteral("Привет, мир 你好世界"))) << text.toStdString();
    EXPECT_EQ(FormatOf(AHtml, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(AHtml, "italic").fontItalic());
    EXPECT_TRUE(FormatOf(AHtml, "underlined").fontUnderline());
    EXPECT_EQ(FormatOf(AHtml, "crimson").foreground().color(), QColor(0xC0, 0, 0));
    EXPECT_NE(FormatOf(AHtml, "plain").fontWeight(), QFont::Bold);
    QTextTable* table = FirstTable(AHtml);
    // Leaves only this function when there is no table; the link check below is then skipped as
    // well and the calling test goes on.
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows(), 3);
    // Trimmed, because white space around the cell text is up to the program that wrote the HTML.
    EXPECT_EQ(CellText(table, 0, 0).trimmed(), "wide");
    EXPECT_EQ(CellText(table, 2, 0).trimmed(), "c1");
    if (AKnowsLinks) {
        EXPECT_EQ(FormatOf(AHtml, "the link").anchorHref(), "https://example.org/a?b=1&c=%22q%22");
    }
}

TEST(RtfExternalReaders, LibreOfficeReadsOurRtf)
{
    // A missing program skips the test and does not fail it, so the suite also runs where only Qt
    // is installed.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup installs it";
    // Must live to the end of the test: its destructor removes the folder with the RTF, the
    // profile and the HTML.
    QTemporaryDir temp;
    const QString dir = TestSupport::NewTempDir(temp);
    QTextDocument sample;
    FillSample(sample);
    TestSupport::WriteFile(dir + "/sample.rtf", TRtfWriter::Write(sample));
    // A profile of its own, so a running LibreOffice or another test's does not take the job.
    RunTool(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir + "/profile").toString(),
             QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
             QStringLiteral("html"), QStringLiteral("--outdir"), dir, dir + "/sample.rtf"},
            dir);
    // The result is a file named after the input, so the output of RunTool is not used. Should the
    // conversion fail, the check for empty content below ends the test.
    const QByteArray html = TestSupport::ReadFile(dir + "/sample.html");
    ASSERT_FALSE(html.isEmpty());
    // Tags and spans are looked for in the raw HTML, before Qt parses it into its own structure.
    EXPECT_TRUE(html.contains("<img")) << "the picture";
    EXPECT_TRUE(html.contains("<ul")) << "the bullet list";
    EXPECT_TRUE(html.contains("colspan=\"2\"") && html.contains("rowspan=\"2\"")) << "the merged cells";
    QTextDocument read;
    read.setHtml(QString::fromUtf8(html));
    ExpectSampleIn(read, true);
}

TEST(RtfExternalReaders, UnrtfReadsOurRtf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is not installed; scripts/setup installs it";
    QTemporaryDir temp;
    const QString dir = TestSupport::NewTempDir(temp);
    QTextDocument sample;
    FillSample(sample);
    TestSupport::WriteFile(dir + "/sample.rtf", TRtfWriter::Write(sample));
    // unrtf writes the pictures it finds into its working folder.
    const QByteArray html = RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), dir + "/sample.rtf"}, dir);
    // Searched for in the raw output, as the document Qt builds from it need not keep the phrase.
    EXPECT_TRUE(html.contains("picture data found")) << "the picture";
    QTextDocument read;
    read.setHtml(QString::fromUtf8(html));
    ExpectSampleIn(read, false);  // unrtf shows a link as the word "hyperlink"
}

}  // namespace
