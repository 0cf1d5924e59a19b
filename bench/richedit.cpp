// The rich-text editor: loading a 1 MB stored document into the bound control (with and without live spelling)
// and into the bare editor, beside a bare QTextDocument::setHtml of the same HTML; and checking the words of a
// ten-page text through the spell checker and its live marks, beside bare Hunspell calls on the same words.

#include "BenchApplication.h"
#include "qxAddictSpell.h"
#include "qxDBRichViewEdit.h"
#include "qxDataSet.h"
#include "qxHunspell.h"
#include "qxLiveSpelling.h"
#include "qxRichView.h"

#include <QTextDocument>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <hunspell.hxx>
#include <memory>
#include <random>

namespace {

const char* const Words[] = {"meeting", "budget",    "office",   "holiday",   "calendar", "reminder", "project",
                             "report",  "morning",   "evening",  "colleague", "agenda",   "schedule", "travel",
                             "dinner",  "weekend",   "recieve",  "adress",    "tommorow", "seperate", "the",
                             "and",     "with",      "for",      "about",     "before",   "after",    "during",
                             "because", "important", "question", "answer"};

// About AWords words of ordinary prose, one misspelling in eight words, paragraphs of 60 words.
QString Prose(int AWords)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, int(std::size(Words)) - 1);
    QString text;
    for (int i = 0; i < AWords; ++i) {
        text += QLatin1String(Words[pick(random)]);
        text += (i % 60 == 59) ? QLatin1String(".\n") : (i % 12 == 11 ? QLatin1String(", ") : QLatin1String(" "));
    }
    return text;
}

// Stored HTML of about 1 MB: paragraphs with bold and italic runs, a table every fifty paragraphs.
const QString& LargeHtml()
{
    static const QString html = [] {
        QTextDocument document;
        QString body;
        const QStringList paragraphs = Prose(60000).split(u'\n');
        int n = 0;
        for (const QString& p : paragraphs) {
            const QStringList words = p.split(u' ');
            QString line;
            for (int i = 0; i < words.size(); ++i)
                line += i % 9 == 0    ? QStringLiteral("<b>%1</b> ").arg(words[i])
                        : i % 13 == 0 ? QStringLiteral("<i>%1</i> ").arg(words[i])
                                      : words[i] + u' ';
            body += QStringLiteral("<p>%1</p>").arg(line);
            if (++n % 50 == 0)
                body += QStringLiteral(
                    "<table border=1><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
        }
        document.setHtml(body);
        return document.toHtml();
    }();
    return html;
}

QByteArray LargeBlob()
{
    return QByteArray(TRichViewDocument::Signature, TRichViewDocument::SignatureLength) + LargeHtml().toUtf8();
}

void BareSetHtml(benchmark::State& AState)
{
    const QString& html = LargeHtml();
    for (auto _ : AState) {
        QTextDocument document;
        document.setHtml(html);
        benchmark::DoNotOptimize(document.blockCount());
    }
    AState.counters["html_bytes"] = double(html.toUtf8().size());
}

void EditorLoadDocument(benchmark::State& AState)
{
    const QByteArray blob = LargeBlob();
    TCustomRichViewEdit editor;
    for (auto _ : AState) {
        editor.LoadDocument(blob);
        benchmark::DoNotOptimize(editor.document()->blockCount());
    }
}

// The bound control moves between the row with the document and an empty one; each move loads the field.
void ControlLoadsDocument(benchmark::State& AState)
{
    TqxDataSet rows;
    rows.AddField("C_ID", ftInteger);
    rows.AddField("C_Comment", ftBlob);
    rows.Open();
    for (int id : {1, 2}) {
        rows.Append();
        rows.FieldByName("C_ID").SetValue(id);
        if (id == 1)
            rows.FieldByName("C_Comment").SetValue(LargeBlob());
        rows.Post();
    }
    QWidget window;
    auto* control = new TqxDBRichViewEdit(&window);
    control->SetLiveSpelling(AState.range(0) != 0);
    control->SetDataField("C_Comment");
    control->SetDataSource(&rows);
    control->GetRichView();
    for (auto _ : AState) {
        rows.First();
        benchmark::DoNotOptimize(control->GetRichView()->document()->blockCount());
        AState.PauseTiming();
        rows.Last();
        AState.ResumeTiming();
    }
    control->SetDataSource(nullptr);
}

// Ten pages of about 500 words.
const QString& TenPages()
{
    static const QString text = Prose(5000);
    return text;
}

void CheckerWords(benchmark::State& AState)
{
    TqxAddictSpell& spell = TqxAddictSpell::Sole();
    const QString& text = TenPages();
    int wrong = 0;
    for (auto _ : AState) {
        wrong = 0;
        for (const TSpellWords::TWord& w : TSpellWords::Split(text))
            wrong += spell.WordAccepted(text, w.Start, w.Length) ? 0 : 1;
        benchmark::DoNotOptimize(wrong);
    }
    AState.counters["misspelled"] = wrong;
}

// What a user waits for: the live marks of the whole document redone (options changed, a word learned).
void LiveSpellingTenPages(benchmark::State& AState)
{
    TqxAddictSpell& spell = TqxAddictSpell::Sole();
    QTextDocument document;
    document.setPlainText(TenPages());
    TLiveSpellHighlighter highlighter(&document, [&spell](const QString& AText, int AStart, int ALength) {
        return spell.WordAccepted(AText, AStart, ALength);
    });
    highlighter.SetEnabled(true);
    for (auto _ : AState)
        highlighter.rehighlight();
}

void BareHunspell(benchmark::State& AState)
{
    Hunspell hunspell("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    const QString& text = TenPages();
    std::vector<std::string> words;
    for (const TSpellWords::TWord& w : TSpellWords::Split(text))
        words.push_back(text.mid(w.Start, w.Length).toStdString());
    int wrong = 0;
    for (auto _ : AState) {
        wrong = 0;
        for (const std::string& w : words)
            wrong += hunspell.spell(w) ? 0 : 1;
        benchmark::DoNotOptimize(wrong);
    }
    AState.counters["misspelled"] = wrong;
}

}  // namespace

BENCHMARK(BareSetHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(EditorLoadDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(ControlLoadsDocument)->Arg(0)->Arg(1)->ArgName("live_spelling")->Unit(benchmark::kMillisecond);
BENCHMARK(CheckerWords)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveSpellingTenPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BareHunspell)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksInApplication(argc, argv); }
