// Occurrences expanded per second: a year of daily, weekly and monthly (n-th weekday) series and a century of an
// annual one through our pattern engine, each beside the same rule expanded by libical's recurrence iterator, so
// the speed reads as a ratio to that peer (libical's run first checks that both give the same dates). A lunar
// monthly series has no peer and runs alone.

#include "BenchHome.h"
#include "BenchSchema.h"
#include "CalendarMgr.h"
#include "RecordsRegistration.h"
#include "RecurrencePattern.h"
#include "qxDateUtils.h"

#include <benchmark/benchmark.h>
#include <vector>

#ifdef TARVIN_HAVE_LIBICAL
#include <libical/ical.h>
#endif

namespace {

void PrepareCalendars()
{
    static const bool ready = [] {
        UseTemporaryUserFolders();
        TqxDataSchema::RegisterSoleClass<TBenchSchema>();
        RegisterRecords();
        TCalendarMgr::Sole()->LoadCalendars(*DefaultCalendarRows());
        return true;
    }();
    (void)ready;
}

struct TSeries {
    const char* Rule;  // the same rule for libical
    TRecurrencePattern Pattern;
    int Sub;
    int CalendarID;
    int StartYear, StartMonth, StartDay;
    int Years;  // how long the expansion runs
};

const TSeries Series[] = {
    {"FREQ=DAILY", rpDaily, rdpEveryDay, 1, 2024, 1, 1, 1},
    {"FREQ=WEEKLY;BYDAY=MO,WE,FR", rpWeekly, TDaysOfWeek{1, 3, 5}.ToByte(), 1, 2024, 1, 1, 1},
    {"FREQ=MONTHLY;BYDAY=2TU", rpMonthly, rmpOneWeek, 1, 2024, 1, 9, 1},
    {"FREQ=YEARLY;BYMONTH=11;BYDAY=4TH", rpAnnually, rapOneWeekOfMonth, 1, 2024, 11, 28, 100},
    {nullptr, rpMonthly, rmpOneDay, 2, 2024, 2, 10, 1},
};

TRecurrenceInfo InfoOf(const TSeries& s)
{
    TRecurrenceInfo info;
    info.SetRecurrencePattern(s.Pattern);
    info.SetRecurrenceStartDate(EncodeDate(s.StartYear, s.StartMonth, s.StartDay));
    info.SetRecurrenceRangeType(rrtNoEndDate);
    info.SetRecurrenceFrequency(1);
    info.SetBeginTime(EncodeTime(9, 0, 0, 0));
    info.SetDurationMinutes(60);
    info.SetCalendarID(s.CalendarID);
    info.SetWorkdays(TDaysOfWeek{1, 2, 3, 4, 5});
    info.SetFirstDayOfWeek(1);
    info.SetDailyPattern(TRecurrenceDailyPattern(s.Sub));
    info.SetWeeklyPattern(TDaysOfWeek::FromByte(std::uint8_t(s.Sub)));
    info.SetMonthlyPattern(TRecurrenceMonthlyPattern(s.Sub));
    info.SetAnnuallyPattern(TRecurrenceAnnuallyPattern(s.Sub));
    return info;
}

// Every due date from the start until the end of the span, each the next one after the previous began.
template <typename Visit>
int Expand(const TRecurrencePatternBase& pattern, const TRecurrenceInfo& info, TDateTime end, Visit visit)
{
    int count = 0;
    for (TDateTime d = pattern.GetThisOrNextDueDate(info.RecurrenceStartDate()); !TDBUtils::IsNullDate(d) && d < end;
         d = pattern.GetNextDueDate(TDateUtils::MergeDateTime(d, info.BeginTime()))) {
        visit(d);
        ++count;
    }
    return count;
}

TDateTime EndOf(const TSeries& s) { return EncodeDate(s.StartYear + s.Years, s.StartMonth, 1); }

// Both sides make their expansion inside the timed loop: our pattern from the description, libical's iterator
// from the parsed rule.
void Ours(benchmark::State& state)
{
    PrepareCalendars();
    const TSeries& s = Series[state.range(0)];
    const TRecurrenceInfo info = InfoOf(s);
    const TDateTime end = EndOf(s);
    int count = 0;
    for (auto _ : state) {
        const auto pattern = TRecurrencePatternFactory::CreateRecurrencePattern(&info);
        count = Expand(*pattern, info, end, [](TDateTime d) { benchmark::DoNotOptimize(d); });
    }
    state.counters["occurrences"] = count;
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

#ifdef TARVIN_HAVE_LIBICAL
icaltimetype IcalStart(const TSeries& s)
{
    icaltimetype start = icaltime_null_time();
    start.year = s.StartYear;
    start.month = s.StartMonth;
    start.day = s.StartDay;
    start.hour = 9;
    return start;
}

icaltimetype IcalEnd(const TSeries& s)
{
    icaltimetype end = icaltime_null_time();
    end.year = s.StartYear + s.Years;
    end.month = s.StartMonth;
    end.day = 1;
    return end;
}

template <typename Visit>
int ExpandIcal(const icalrecurrencetype& rule, icaltimetype start, icaltimetype end, Visit visit)
{
    int count = 0;
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && icaltime_compare(t, end) < 0;
         t = icalrecur_iterator_next(it)) {
        visit(t);
        ++count;
    }
    icalrecur_iterator_free(it);
    return count;
}

// Once, outside any timing: both sides give the same dates, so the pair compares the same work.
bool SameDates(const TSeries& s)
{
    PrepareCalendars();
    const TRecurrenceInfo info = InfoOf(s);
    const auto pattern = TRecurrencePatternFactory::CreateRecurrencePattern(&info);
    std::vector<TDateTime> ours, theirs;
    Expand(*pattern, info, EndOf(s), [&](TDateTime d) { ours.push_back(d); });
    ExpandIcal(icalrecurrencetype_from_string(s.Rule), IcalStart(s), IcalEnd(s),
               [&](icaltimetype t) { theirs.push_back(EncodeDate(t.year, t.month, t.day)); });
    return ours == theirs;
}

void Libical(benchmark::State& state)
{
    const TSeries& s = Series[state.range(0)];
    if (!SameDates(s)) {
        state.SkipWithError("our pattern and libical's iterator give different dates");
        return;
    }
    const icalrecurrencetype rule = icalrecurrencetype_from_string(s.Rule);
    const icaltimetype start = IcalStart(s), end = IcalEnd(s);
    int count = 0;
    for (auto _ : state)
        count = ExpandIcal(rule, start, end, [](icaltimetype t) { benchmark::DoNotOptimize(t); });
    state.counters["occurrences"] = count;
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
#endif

void Names(benchmark::internal::Benchmark* b, bool withPeerOnly)
{
    for (int i = 0; i < int(std::size(Series)); ++i)
        if (!withPeerOnly || Series[i].Rule)
            b->Arg(i);
    b->ArgName("series");
}

}  // namespace

// series: 0 daily, 1 weekly Mon/Wed/Fri, 2 monthly second Tuesday, 3 annual fourth Thursday of November (a
// century), 4 lunar monthly (ours only).
BENCHMARK(Ours)->Apply([](benchmark::internal::Benchmark* b) { Names(b, false); });
#ifdef TARVIN_HAVE_LIBICAL
BENCHMARK(Libical)->Apply([](benchmark::internal::Benchmark* b) { Names(b, true); });
#endif

BENCHMARK_MAIN();
