// Rows per second of reading a CSV import file through TCSVFileReader, beside a bare parse of the same file that
// honours the same quoting (read, decode, split at commas and line ends outside quotes, doubled quotes).

#include "CSVFileReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Columns = 8;

// A contact-like export: plain values, a quoted value with a comma and one with a doubled quote on every row.
QString MakeFile(QTemporaryDir& dir, int rows)
{
    const QString name = dir.path() + QStringLiteral("/bench.csv");
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray text = "\xEF\xBB\xBFName,First,Company,Street,City,Phone,E-mail,Notes\r\n";
    for (int r = 0; r < rows; ++r)
        text += QStringLiteral("Miller%1,Anna,\"Tarvin, Ltd\",%1 Main Street,Springfield,555-%1,"
                               "anna%1@example.org,\"Said \"\"call back\"\" on Monday\"\r\n")
                    .arg(r)
                    .toUtf8();
    f.write(text);
    return name;
}

void BM_CSVFileReader(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = MakeFile(dir, int(state.range(0)));
    for (auto _ : state) {
        TCSVFileReader reader(file);
        int rows = 0;
        for (reader.First(); !reader.Eof(); reader.Next()) {
            benchmark::DoNotOptimize(reader.GetFieldValue(Columns - 1));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CSVFileReader)->Arg(1000)->Arg(100000);

// The bare side reads, decodes and parses the same file into the same flat list of values with a plain loop: commas
// between values, line ends between records, quoted values with doubled quotes and commas inside.
QStringList BareParse(const QString& AText)
{
    QStringList values;
    QString value;
    bool quoted = false;
    for (qsizetype i = AText.startsWith(QChar(0xFEFF)) ? 1 : 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (quoted) {
            if (c != u'"')
                value += c;
            else if (i + 1 < AText.size() && AText[i + 1] == u'"')
                value += AText[++i];
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            values << value;
            value.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n')
                ++i;
            values << value;
            value.clear();
        } else {
            value += c;
        }
    }
    if (!value.isEmpty())
        values << value;
    return values;
}

void BM_BareQuotedParse(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = MakeFile(dir, int(state.range(0)));
    for (auto _ : state) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the file");
        const QStringList values = BareParse(QString::fromUtf8(f.readAll()));
        benchmark::DoNotOptimize(values.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareQuotedParse)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
