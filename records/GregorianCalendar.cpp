/*
 * Implements the Gregorian calendar behind a calendar interface that also covers other calendars,
 * so conversions to and from Gregorian are plain copies and month indexes equal month numbers.
 * Callers get one shared instance through Sole, while RegisterGregorianCalendar announces the
 * calendar to the registry. Date arithmetic goes through IncMonth, which clamps the day and
 * answers NullDateTime when the result leaves the supported years. Easter is the one festival with
 * a computed date, limited to the years its formula covers.
 */
#include "GregorianCalendar.h"
#include "KdRSStore.h"

#include "qxException.h"
#include "qxSynchronizedCall.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

constexpr int MinYear = 100;
constexpr int MaxYear = 9999;
// The limits follow TEasterCalc::Calc, which counts a leap day every fourth year; that stops being
// true in 2100, so widening the range needs another formula.
constexpr int EasterFirstYear = 1900;
constexpr int EasterLastYear = 2099;
// February has 29 because these are the longest lengths over all years; DaysOfMonth gives the
// length for a particular year.
constexpr int LongestMonths[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

namespace {

std::unique_ptr<TGregorianCalendar>& GregorianInstance()
{
    static std::unique_ptr<TGregorianCalendar> instance;
    return instance;
}

}  // namespace

// With ACreate false this returns null until some earlier call has created the instance.
TGregorianCalendar* TGregorianCalendar::Sole(bool ACreate)
{
    // The pattern engine asks on every step: once made, the instance is read without the lock.
    static std::atomic<TGregorianCalendar*> made{nullptr};
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the fully constructed object.
    if (TGregorianCalendar* instance = made.load(std::memory_order_acquire))
        return instance;
    TGregorianCalendar* instance = nullptr;
    SynchronizedCall([&] {
        // Tested again under the lock, since another thread may have created the instance after
        // the unlocked read missed it.
        if (!GregorianInstance() && ACreate)
            GregorianInstance() = std::make_unique<TGregorianCalendar>();
        instance = GregorianInstance().get();
        made.store(instance, std::memory_order_release);
    });
    return instance;
}

QUuid TGregorianCalendar::GetCalendarGUID() const { return GregorianCalendarGUID; }

QString TGregorianCalendar::GetCalendarName() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("GregorianCalendarName"));
}

bool TGregorianCalendar::IsGregorianCalendar() const { return true; }

void TGregorianCalendar::SupportsMinDate(int& AYear, int& AMonth, int& ADay) const
{
    AYear = MinYear;
    AMonth = 1;
    ADay = 1;
}

void TGregorianCalendar::SupportsMaxDate(int& AYear, int& AMonth, int& ADay) const
{
    AYear = MaxYear;
    AMonth = 12;
    ADay = 31;
}

int TGregorianCalendar::MonthCountExcludeLeapMonth() const { return 12; }

int TGregorianCalendar::MaxDaysPerMonth() const { return 31; }

int TGregorianCalendar::MaxDaysOfMonth(int AMonth) const
{
    return AMonth >= 1 && AMonth <= 12 ? LongestMonths[AMonth - 1] : 0;
}

QList<int> TGregorianCalendar::GetFestivalIdentifiers() const { return {EasterFestivalIdentifier}; }

bool TGregorianCalendar::IsGregorianFestival(int) const { return true; }

QString TGregorianCalendar::GetFestivalName(int AFestivalIdentifier) const
{
    return AFestivalIdentifier == EasterFestivalIdentifier ? TKdRSStore::Sole().Get(QStringLiteral("EasterName"))
                                                           : QString();
}

void TGregorianCalendar::FestivalSupportsMinDate(int, int& AYear, int& AMonth, int& ADay) const
{
    AYear = EasterFirstYear;
    AMonth = 1;
    ADay = 1;
}

void TGregorianCalendar::FestivalSupportsMaxDate(int, int& AYear, int& AMonth, int& ADay) const
{
    AYear = EasterLastYear;
    AMonth = 12;
    ADay = 31;
}

bool TGregorianCalendar::FestivalDayOfYear(int AYear, int AFestivalIdentifier, int& AMonth, int& ADay) const
{
    // On false, AMonth and ADay are left untouched, so callers must check the result before using
    // them.
    if (AFestivalIdentifier != EasterFestivalIdentifier || AYear < EasterFirstYear || AYear > EasterLastYear)
        return false;
    int y;
    DecodeDate(TEasterCalc::Calc(AYear), y, AMonth, ADay);
    return true;
}

int TGregorianCalendar::MonthsOfYear(int) const { return 12; }

int TGregorianCalendar::DaysOfMonth(int AYear, int AMonth) const { return DaysInAMonth(AYear, AMonth); }

int TGregorianCalendar::MonthOfYearFromMonthIndex(int, TMonthIndex AMonthIndex) const { return AMonthIndex; }

TMonthIndex TGregorianCalendar::MonthIndexOfYearFromMonth(int, int AMonth) const { return AMonth; }

bool TGregorianCalendar::ContainsMonth(int, int AMonth) const { return AMonth >= 1 && AMonth <= 12; }

void TGregorianCalendar::ToGregorian(int AYear, int AMonth, int ADay, int& AGregorianYear, int& AGregorianMonth,
                                     int& AGregorianDay) const
{
    AGregorianYear = AYear;
    AGregorianMonth = AMonth;
    AGregorianDay = ADay;
}

void TGregorianCalendar::FromGregorian(int AGregorianYear, int AGregorianMonth, int AGregorianDay, int& AYear,
                                       int& AMonth, int& ADay) const
{
    AYear = AGregorianYear;
    AMonth = AGregorianMonth;
    ADay = AGregorianDay;
}

QString TGregorianCalendar::GetMonthName(int AMonth) const
{
    const QStringList& names = FormatSettings().LongMonthNames;
    // Months count from 1 and the list from 0; a month outside the list gives an empty string.
    return AMonth >= 1 && AMonth <= names.size() ? names[AMonth - 1] : QString();
}

QString TGregorianCalendar::GetShortDateName(int AYear, int AMonth, int ADay) const
{
    return GetShortDateName(EncodeDate(AYear, AMonth, ADay));
}

QString TGregorianCalendar::GetLongDateName(int AYear, int AMonth, int ADay, bool AUseTraditional) const
{
    return GetLongDateName(EncodeDate(AYear, AMonth, ADay), AUseTraditional);
}

QString TGregorianCalendar::GetDayName(int, int, int ADay, TGetDayNameOptions) const { return QString::number(ADay); }

TDateTime TGregorianCalendar::SupportsMinDate() const { return TDateUtils::DateOf(-657434.0); }

TDateTime TGregorianCalendar::SupportsMaxDate() const { return TDateUtils::DateOf(2958465.99999); }

QString TGregorianCalendar::GetShortDateName(TDateTime ADate) const
{
    return FormatDateTime(FormatSettings().ShortDateFormat, ADate);
}

QString TGregorianCalendar::GetLongDateName(TDateTime ADate, bool) const
{
    return FormatDateTime(FormatSettings().LongDateFormat, ADate);
}

// Months are counted from year 0, so carrying across years is one division. For 31 January 2023
// plus 1, total is 2023 * 12 + 0 + 1 = 24277, giving year 2023, remainder 1, hence February, and
// day 31 is cut to 28.
TDateTime TGregorianCalendar::IncMonth(TDateTime AValue, int ANumberOfMonths) const
{
    int y, m, d;
    DecodeDate(AValue, y, m, d);
    const long long total = (long long)y * 12 + (m - 1) + ANumberOfMonths;
    const long long ny = total / 12;
    // Must come before the remainder is taken: a negative total would give a negative remainder
    // and an invalid month.
    if (total < 0 || ny < MinYear || ny > MaxYear)
        return TDateUtils::NullDateTime;
    const int nm = int(total % 12) + 1;
    const TDateTime date = EncodeDate(int(ny), nm, std::min(d, DaysInAMonth(int(ny), nm)));
    return TDateUtils::MergeDateTime(date, TDateUtils::TimeOf(AValue));
}

TDateTime TGregorianCalendar::IncYear(TDateTime AValue, int ANumberOfYears) const
{
    // Bounding the years first keeps 12 * ANumberOfYears within int, and widening before abs makes
    // the lowest int value safe to negate.
    if (std::abs((long long)ANumberOfYears) > MaxYear)
        return TDateUtils::NullDateTime;
    return IncMonth(AValue, 12 * ANumberOfYears);
}

// Argument order doesn't matter and the result is never negative. Days are ignored: 31 January to
// 1 February counts as 1, 1 to 31 January as 0.
int TGregorianCalendar::MonthsBetween(TDateTime ANow, TDateTime AThen) const
{
    const TDateTime earlier = std::min(TDateUtils::DateOf(ANow), TDateUtils::DateOf(AThen));
    const TDateTime later = std::max(TDateUtils::DateOf(ANow), TDateUtils::DateOf(AThen));
    int ey, em, ed, ly, lm, ld;
    DecodeDate(earlier, ey, em, ed);
    DecodeDate(later, ly, lm, ld);
    return (ly - ey) * 12 + lm - em;
}

namespace TEasterCalc {

// Works out Easter Sunday as a day counted from the start of April. For 2023, n = 123, a = 9, b =
// 3, m = 13, q = 30 and w = 3, so p = 9, meaning 9 April.
TDateTime Calc(int AYear)
{
    const int n = AYear - 1900;
    const int a = n % 19;
    const int b = (7 * a + 1) / 19;
    const int m = (11 * a + 4 - b) % 29;
    const int q = n / 4;
    const int w = (n + q + 31 - m) % 7;
    const int p = 25 - m - w;
    // Zero or less runs back into March: 2024 gives p = 0, so 31 March. The lowest possible p, -9,
    // gives 22 March.
    return p > 0 ? EncodeDate(AYear, 4, p) : EncodeDate(AYear, 3, p + 31);
}

}  // namespace TEasterCalc

// Uses the same GUID and name key as GetCalendarGUID and GetCalendarName; keep them matched.
void RegisterGregorianCalendar()
{
    TCalendarRegistry::RegisterCalendar(GregorianCalendarGUID,
                                        TKdRSStore::Sole().Get(QStringLiteral("GregorianCalendarName")), true);
}
