// Lunar conversions per second over the whole supported range, beside the bare Gregorian decode and encode of the
// date library that every conversion also makes.

#include "LunarCalendar.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

const std::vector<TDateTime>& Dates()
{
    static const std::vector<TDateTime> dates = [] {
        const TLunarCalendar lunar;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> spread(int(lunar.SupportsMinDate()), int(lunar.SupportsMaxDate()));
        std::vector<TDateTime> v(4096);
        for (TDateTime& d : v)
            d = spread(random);
        return v;
    }();
    return dates;
}

void LunarFromGregorian(benchmark::State& state)
{
    const TLunarCalendar lunar;
    const auto& dates = Dates();
    size_t i = 0;
    for (auto _ : state) {
        int y, m, d;
        lunar.FromGregorian(dates[i++ % dates.size()], y, m, d);
        benchmark::DoNotOptimize(y + m + d);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void LunarToGregorian(benchmark::State& state)
{
    const TLunarCalendar lunar;
    std::vector<std::array<int, 3>> lunarDates;
    for (TDateTime date : Dates()) {
        int y, m, d;
        lunar.FromGregorian(date, y, m, d);
        lunarDates.push_back({y, m, d});
    }
    size_t i = 0;
    for (auto _ : state) {
        const auto& ymd = lunarDates[i++ % lunarDates.size()];
        benchmark::DoNotOptimize(lunar.ToGregorian(ymd[0], ymd[1], ymd[2]));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void LunarIncMonth(benchmark::State& state)
{
    const TLunarCalendar lunar;
    const auto& dates = Dates();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lunar.IncMonth(dates[i++ % dates.size()], 13));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BareDecodeEncode(benchmark::State& state)
{
    const auto& dates = Dates();
    size_t i = 0;
    for (auto _ : state) {
        int y, m, d;
        DecodeDate(dates[i++ % dates.size()], y, m, d);
        benchmark::DoNotOptimize(EncodeDate(y, m, d));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

}  // namespace

BENCHMARK(LunarFromGregorian);
BENCHMARK(LunarToGregorian);
BENCHMARK(LunarIncMonth);
BENCHMARK(BareDecodeEncode);

BENCHMARK_MAIN();
