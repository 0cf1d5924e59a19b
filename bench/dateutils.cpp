// Date arithmetic and tolerant comparison on the hot paths of calendar views and record lists, each beside the
// bare operation it wraps, so the overhead reads as a ratio.

#include "qxCalendarUtils.h"
#include "qxDateUtils.h"
#include "qxMathUtils.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Date-times spread over 1850..2100 with times of day, some before 1900 (negative), a few null.
const std::vector<TDateTime>& Values()
{
    static const std::vector<TDateTime> values = [] {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> spread(EncodeDate(1850, 1, 1), EncodeDate(2100, 1, 1));
        std::vector<TDateTime> v(4096);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = i % 64 == 0 ? TDateUtils::NullDateTime : spread(random);
        return v;
    }();
    return values;
}

template <typename Op>
void Pairwise(benchmark::State& state, Op op)
{
    const std::vector<TDateTime>& v = Values();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(op(v[i], v[(i + 1) & 4095]));
        i = (i + 1) & 4095;
    }
}

void BM_BareDoubleEquals(benchmark::State& state)
{
    Pairwise(state, [](double a, double b) { return a == b; });
}
void BM_SameValue(benchmark::State& state)
{
    Pairwise(state, [](double a, double b) { return TMathUtils::SameValue(a, b); });
}
void BM_BareDoubleGreater(benchmark::State& state)
{
    Pairwise(state, [](double a, double b) { return a > b; });
}
void BM_GreaterThan(benchmark::State& state)
{
    Pairwise(state, [](double a, double b) { return TMathUtils::GreaterThan(a, b); });
}
void BM_BareNullTest(benchmark::State& state)
{
    Pairwise(state, [](double a, double) { return a == TDateUtils::NullDateTime; });
}
void BM_InvalidDateTime(benchmark::State& state)
{
    Pairwise(state, [](double a, double) { return TDateUtils::InvalidDateTime(a); });
}
void BM_SameDateTime(benchmark::State& state)
{
    Pairwise(state, [](double a, double b) { return TDateUtils::SameDateTime(a, b); });
}
void BM_CompareDateTime(benchmark::State& state)
{
    Pairwise(state, [](double a, double b) { return TDateUtils::CompareDateTime(a, b); });
}
// The elapsed time truncated to minutes: less work than MinutesBetween, which counts the minute boundaries crossed
// (10:59:59 to 11:00:00 is one minute there, none here).
void BM_BareMinuteDifference(benchmark::State& state)
{
    Pairwise(state, [](double a, double b) { return int((a - b) * MinsPerDay); });
}
// The same count as MinutesBetween in bare doubles: each value's minute floored, then the difference; without the
// null date, the millisecond rounding or a negative value's forward time of day. The floor is a truncation and a
// correction, quicker here than the library call.
std::int64_t BareMinuteOf(double AValue)
{
    const double minutes = AValue * MinsPerDay;
    const std::int64_t whole = std::int64_t(minutes);
    return whole - (minutes < double(whole) ? 1 : 0);
}
// Checked once: on the pairs where the bare way can answer (neither value null nor before 1900, neither within a
// millisecond of a minute's edge) it counts what MinutesBetween counts.
bool BareWholeMinutesAgree()
{
    const std::vector<TDateTime>& v = Values();
    const auto plain = [](double AValue) {
        const double minutes = AValue * MinsPerDay;
        return AValue >= 0 && !TDateUtils::InvalidDateTime(AValue) &&
               std::fabs(minutes - std::round(minutes)) > 1.0 / 60000.0;
    };
    for (size_t i = 0; i < v.size(); ++i) {
        const double a = v[i], b = v[(i + 1) & 4095];
        if (plain(a) && plain(b) && TDateUtils::MinutesBetween(a, b) != BareMinuteOf(a) - BareMinuteOf(b))
            return false;
    }
    return true;
}
void BM_BareWholeMinutes(benchmark::State& state)
{
    if (!BareWholeMinutesAgree()) {
        state.SkipWithError("the bare whole minutes differ from MinutesBetween");
        return;
    }
    Pairwise(state, [](double a, double b) { return BareMinuteOf(a) - BareMinuteOf(b); });
}
void BM_MinutesBetween(benchmark::State& state)
{
    Pairwise(state, [](double a, double b) { return TDateUtils::MinutesBetween(a, b); });
}

void BM_BareEncodeDate(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodeDate(1900 + i % 200, 1 + i % 12, 1 + i % 28));
        ++i;
    }
}
void BM_LastDayOfAMonth(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TDateUtils::LastDayOfAMonth(1900 + i % 200, 1 + i % 12));
        ++i;
    }
}
void BM_MergeDateTime(benchmark::State& state)
{
    Pairwise(state, [](double a, double b) { return TDateUtils::MergeDateTime(a, b); });
}

void BM_BareDecodeDate(benchmark::State& state)
{
    Pairwise(state, [](double a, double) {
        int y, m, d;
        DecodeDate(a, y, m, d);
        return y + m + d;
    });
}
void BM_GetWeekNumber(benchmark::State& state)
{
    Pairwise(state, [](double a, double) { return TCalendarUtils::GetWeekNumber(a, DayMonday, fwoyFirstFourDays); });
}
void BM_GetNextDayOfWeek(benchmark::State& state)
{
    Pairwise(state, [](double a, double) { return TCalendarUtils::GetNextDayOfWeek(a, {DaySaturday, DaySunday}); });
}

}  // namespace

BENCHMARK(BM_BareDoubleEquals);
BENCHMARK(BM_SameValue);
BENCHMARK(BM_BareDoubleGreater);
BENCHMARK(BM_GreaterThan);
BENCHMARK(BM_BareNullTest);
BENCHMARK(BM_InvalidDateTime);
BENCHMARK(BM_SameDateTime);
BENCHMARK(BM_CompareDateTime);
BENCHMARK(BM_BareMinuteDifference);
BENCHMARK(BM_BareWholeMinutes);
BENCHMARK(BM_MinutesBetween);
BENCHMARK(BM_BareEncodeDate);
BENCHMARK(BM_LastDayOfAMonth);
BENCHMARK(BM_MergeDateTime);
BENCHMARK(BM_BareDecodeDate);
BENCHMARK(BM_GetWeekNumber);
BENCHMARK(BM_GetNextDayOfWeek);

BENCHMARK_MAIN();
