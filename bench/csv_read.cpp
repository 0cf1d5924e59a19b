// Rows per second of reading a CSV import file through TCSVFileReader, beside a bare line split of the same file
// (read, decode, break at line ends and commas, no quoting rules).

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

void BM_BareLineSplit(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = MakeFile(dir, int(state.range(0)));
    for (auto _ : state) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the file");
        const QString text = QString::fromUtf8(f.readAll());
        int rows = 0;
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            benchmark::DoNotOptimize(line.split(u','));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareLineSplit)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
