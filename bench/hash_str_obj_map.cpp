// Look-ups in the hashed text-to-object map against a bare QHash, with keys compared exactly and ignoring case
// (the case-insensitive map folds every key it is asked for, and so does its bare counterpart).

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

// The bare side does what the map does for its kind: a case-insensitive map folds every key it stores and asks for.
void BM_QHashValue(benchmark::State& state)
{
    const bool caseSensitive = state.range(1) != 0;
    const QStringList keys = Keys(int(state.range(0)));
    std::vector<std::unique_ptr<TObject>> objects;
    QHash<QString, TObject*> hash;
    for (const QString& key : keys) {
        objects.push_back(std::make_unique<TObject>());
        hash.insert(caseSensitive ? key : key.toCaseFolded(), objects.back().get());
    }
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hash.value(caseSensitive ? keys[i] : keys[i].toCaseFolded()));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_QHashValue)->ArgsProduct({{16, 1024, 65536}, {1, 0}});

}  // namespace

BENCHMARK_MAIN();
