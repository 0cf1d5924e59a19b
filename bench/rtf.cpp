// Reading and writing a document of about 1 MB of RTF with our RTF reader and writer, beside QTextDocument's own
// setHtml and toHtml of the same document (the stored form of our documents).

#include "BenchApplication.h"
#include "qxRtfReader.h"
#include "qxRtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Paragraphs of mixed formatting and scripts, a bullet list, a table and a few pictures, repeated until the RTF
// reaches 1 MB.
std::unique_ptr<QTextDocument> MakeDocument()
{
    // The picture is encoded to PNG once and carried as a base64 data URI in the format's name, so
    // the document needs no image file and every section can insert the same format.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(40, 110, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QTextImageFormat picture;
    picture.setName(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));

    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QTextCursor cursor(document.get());
    // Left empty, so text in it falls back to the document's default font; passing it explicitly
    // keeps bold or italic from running on into the next piece.
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setForeground(QColor(0xC0, 0, 0));
    QTextCharFormat serif;
    serif.setFontFamilies({QStringLiteral("DejaVu Serif")});
    serif.setFontPointSize(12);
    // The whole document is written out again before each section to measure it, so the size is
    // tested only between sections: the result reaches at least 1,000,000 bytes and overshoots by
    // less than one section.
    for (int section = 0; TRtfWriter::Write(*document).size() < 1000000; ++section) {
        for (int p = 0; p < 40; ++p) {
            cursor.insertBlock();
            cursor.insertText(QStringLiteral("Meeting %1.%2 with the team about the ").arg(section).arg(p), plain);
            cursor.insertText(QStringLiteral("quarterly budget"), bold);
            cursor.insertText(QStringLiteral(", the room booking and "), plain);
            cursor.insertText(QStringLiteral("the travel plans"), italic);
            cursor.insertText(QStringLiteral(" — Встреча с командой, 与团队开会。 "), serif);
        }
        cursor.insertBlock();
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        cursor.createList(bullets);
        for (int i = 0; i < 10; ++i) {
            cursor.insertText(QStringLiteral("Point %1 of the agenda").arg(i));
            cursor.insertBlock();
        }
        // The insertBlock after the tenth point leaves an empty block still in the list; a fresh
        // block format takes it out, so the table does not start inside the bullets.
        cursor.setBlockFormat(QTextBlockFormat());
        QTextTable* table = cursor.insertTable(20, 4);
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 4; ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral("R%1C%2").arg(r).arg(c));
        // insertTable leaves the cursor in the first cell; without this move the picture and all
        // later sections would be nested there. The 80 cells, R0C0 to R19C3, were filled through
        // cursors of their own.
        cursor.movePosition(QTextCursor::End);
        cursor.insertImage(picture);
    }
    return document;
}

// Built on the first call and then shared, so the four benchmarks work on identical content.
const QTextDocument& Document()
{
    static const std::unique_ptr<QTextDocument> document = MakeDocument();
    return *document;
}

void BM_RtfWrite(benchmark::State& state)
{
    Document();  // made before the timing starts
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray rtf = TRtfWriter::Write(Document());
        size = rtf.size();
        benchmark::DoNotOptimize(rtf.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_RtfWrite)->Unit(benchmark::kMillisecond);

void BM_HtmlWrite(benchmark::State& state)
{
    Document();
    qsizetype size = 0;
    for (auto _ : state) {
        const QString html = Document().toHtml();
        // Size is taken in UTF-8 bytes, since QString counts UTF-16 units and the text has
        // Cyrillic and Chinese. The conversion runs inside the timed loop and is part of the
        // result.
        size = html.toUtf8().size();
        benchmark::DoNotOptimize(html.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_HtmlWrite)->Unit(benchmark::kMillisecond);

void BM_RtfRead(benchmark::State& state)
{
    const QByteArray rtf = TRtfWriter::Write(Document());
    for (auto _ : state) {
        // A new document each pass keeps content from piling up; creating and destroying it is
        // timed, as in BM_HtmlRead.
        QTextDocument document;
        TRtfReader::Read(rtf, document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_RtfRead)->Unit(benchmark::kMillisecond);

void BM_HtmlRead(benchmark::State& state)
{
    const QString html = Document().toHtml();
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(html);
        benchmark::DoNotOptimize(document.characterCount());
    }
    // Converted after the loop, so untimed here. Rates count each format's own bytes, so compare
    // RTF with HTML by time per pass.
    state.SetBytesProcessed(state.iterations() * html.toUtf8().size());
}
BENCHMARK(BM_HtmlRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksInApplication(argc, argv); }
