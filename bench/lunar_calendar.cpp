// Lunar conversions per second over the whole supported range, each beside an array look-up of the same answers:
// tables indexed by the day and by the lunar date, built once outside the timed loops from our own conversions.
// The ratio is what the conversion costs above reading its answer from memory.

#include "LunarCalendar.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

// The sample's size is a power of two, so the loops step round it with a mask: a division there would cost as
// much as the look-up beside which a conversion is measured.
constexpr size_t SampleSize = 4096;
static_assert((SampleSize & (SampleSize - 1)) == 0);

size_t Next(size_t& AIndex) { return AIndex++ & (SampleSize - 1); }

const std::vector<TDateTime>& Dates()
{
    static const std::vector<TDateTime> dates = [] {
        const TLunarCalendar lunar;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> spread(int(lunar.SupportsMinDate()), int(lunar.SupportsMaxDate()));
        std::vector<TDateTime> v(SampleSize);
        for (TDateTime& d : v)
            d = spread(random);
        return v;
    }();
    return dates;
}

struct TLunarDate {
    int Year, Month, Day;
};

const std::vector<TLunarDate>& LunarDates()
{
    static const std::vector<TLunarDate> dates = [] {
        const TLunarCalendar lunar;
        std::vector<TLunarDate> v;
        for (TDateTime date : Dates()) {
            TLunarDate l;
            lunar.FromGregorian(date, l.Year, l.Month, l.Day);
            v.push_back(l);
        }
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
        lunar.FromGregorian(dates[Next(i)], y, m, d);
        benchmark::DoNotOptimize(y + m + d);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The lunar date of every day of the range, by day.
void LookUpFromGregorian(benchmark::State& state)
{
    const TLunarCalendar lunar;
    const int first = int(lunar.SupportsMinDate());
    std::vector<TLunarDate> table;
    for (int day = first; day <= int(lunar.SupportsMaxDate()); ++day) {
        TLunarDate l;
        lunar.FromGregorian(day, l.Year, l.Month, l.Day);
        table.push_back(l);
    }
    const auto& dates = Dates();
    size_t i = 0;
    for (auto _ : state) {
        const TLunarDate& l = table[size_t(int(dates[Next(i)]) - first)];
        benchmark::DoNotOptimize(l.Year + l.Month + l.Day);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void LunarToGregorian(benchmark::State& state)
{
    const TLunarCalendar lunar;
    const auto& lunarDates = LunarDates();
    size_t i = 0;
    for (auto _ : state) {
        const TLunarDate& l = lunarDates[Next(i)];
        benchmark::DoNotOptimize(lunar.ToGregorian(l.Year, l.Month, l.Day));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The Gregorian date of every lunar date, by year, month (its number and leap flag) and day.
size_t Slot(const TLunarDate& ADate)
{
    const size_t month = size_t(ADate.Month & 0xFFFF) * 2 + (ADate.Month > 0xFFFF ? 1 : 0);
    return (size_t(ADate.Year - TLunarCalendar::FirstYear) * 26 + month) * 30 + size_t(ADate.Day - 1);
}

void LookUpToGregorian(benchmark::State& state)
{
    const TLunarCalendar lunar;
    std::vector<TDateTime> table(size_t(TLunarCalendar::LastYear - TLunarCalendar::FirstYear + 1) * 26 * 30);
    for (int day = int(lunar.SupportsMinDate()); day <= int(lunar.SupportsMaxDate()); ++day) {
        TLunarDate l;
        lunar.FromGregorian(day, l.Year, l.Month, l.Day);
        table[Slot(l)] = day;
    }
    const auto& lunarDates = LunarDates();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(table[Slot(lunarDates[Next(i)])]);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void LunarIncMonth(benchmark::State& state)
{
    const TLunarCalendar lunar;
    const auto& dates = Dates();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lunar.IncMonth(dates[Next(i)], 13));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

}  // namespace

BENCHMARK(LunarFromGregorian);
BENCHMARK(LookUpFromGregorian);
BENCHMARK(LunarToGregorian);
BENCHMARK(LookUpToGregorian);
BENCHMARK(LunarIncMonth);

BENCHMARK_MAIN();
