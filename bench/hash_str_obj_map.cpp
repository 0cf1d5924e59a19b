// Look-ups in the hashed text-to-object map against a bare QHash, with keys compared exactly and ignoring case
// (the case-insensitive map folds every key it is asked for).

#include "qxContnrs.h"

#include <QHash>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

QStringList Keys(int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << QStringLiteral("Reminder-%1-User").arg(i * 7919);
    return keys;
}

void BM_HashStrObjMapGet(benchmark::State& state)
{
    const bool caseSensitive = state.range(1) != 0;
    const QStringList keys = Keys(int(state.range(0)));
    std::vector<std::unique_ptr<TObject>> objects;
    TqxHashStrObjMap map(false, caseSensitive);
    for (const QString& key : keys) {
        objects.push_back(std::make_unique<TObject>());
        map.Put(key, objects.back().get());
    }
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Get(keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_HashStrObjMapGet)->ArgsProduct({{16, 1024, 65536}, {1, 0}});

void BM_QHashValue(benchmark::State& state)
{
    const QStringList keys = Keys(int(state.range(0)));
    std::vector<std::unique_ptr<TObject>> objects;
    QHash<QString, TObject*> hash;
    for (const QString& key : keys) {
        objects.push_back(std::make_unique<TObject>());
        hash.insert(key, objects.back().get());
    }
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hash.value(keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_QHashValue)->Arg(16)->Arg(1024)->Arg(65536);

}  // namespace

BENCHMARK_MAIN();
