#pragma once
// Date and time values of the data model: the null date-time, tolerant sameness, whole-minute spans and the
// user's locale formats. Values are TDateTime (platform/qxDateTime.h); a negative value's fraction still counts
// forward from midnight, so date and time parts are combined by subtraction there.

#include "qxDateTime.h"
#include "qxMathUtils.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// The quick comparisons round in doubles the IEEE way; reassociating compilers would fold that away.
#ifdef __FAST_MATH__
#error "qxDateUtils.h needs IEEE floating point: build without -ffast-math"
#endif

namespace TDateUtils {

// The null date, time and date-time of the data model (stored as NULL in the database).
constexpr TDateTime NullDateTime = 3000000.0;

// True for the null date-time, compared with the default double tolerance (relative 1E-12). A value below
// 2999999 is never within it, which spares the comparison on the hot paths.
inline bool InvalidDateTime(TDateTime ADateTime)
{
    return ADateTime > 2999999.0 && TMathUtils::SameValue(ADateTime, NullDateTime);
}
inline bool InvalidDate(TDateTime ADate) { return InvalidDateTime(ADate); }
inline bool InvalidTime(TDateTime ATime) { return InvalidDateTime(ATime); }

namespace Detail {

// std::llround of the value in milliseconds without the library call (record lists and views compare dates in
// their innermost loops): the same result, halves away from zero. The difference to the truncated value is exact.
inline std::int64_t RoundedMilliseconds(TDateTime AValue)
{
    const double ms = AValue * double(MSecsPerDay);
    if (!(std::fabs(ms) < 9.0E18))
        return std::llround(ms);
    const std::int64_t whole = std::int64_t(ms);
    const double rest = ms - double(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

// A value on one linear scale, rounded to the millisecond as decoding rounds: whole days toward zero and the
// milliseconds of the day counted forward. Plain subtraction of two values does not order negative values (-1.5
// is later on its day than -1.25), this scale does.
struct TLinear {
    std::int64_t Days;
    std::int64_t MillisecondOfDay;
    explicit TLinear(TDateTime AValue)
    {
        const std::int64_t total = RoundedMilliseconds(AValue);
        Days = total / MSecsPerDay;
        MillisecondOfDay = std::llabs(total - Days * MSecsPerDay);
    }
    std::int64_t Milliseconds() const { return Days * MSecsPerDay + MillisecondOfDay; }
    std::int64_t Seconds() const { return Days * 86400 + MillisecondOfDay / 1000; }
    std::int64_t Minutes() const { return Days * 1440 + MillisecondOfDay / 60000; }
};

inline std::int64_t LinearMilliseconds(TDateTime AValue) { return TLinear(AValue).Milliseconds(); }

// The quick way of the comparisons below (record lists and views run them in their innermost loops): the value's
// place on the linear day scale in doubles, the whole days toward zero plus the time of day forward. It lies within
// a millisecond of TLinear's, so a difference clearly above that decides a comparison alone. False where only the
// exact way will do: outside +-1E6 days (the null date lies outside) and just below the end of a day, where
// rounding to the millisecond may carry a negative value into another day.
inline bool QuickLinearDays(TDateTime AValue, double& ADays)
{
    if (!(std::fabs(AValue) < 1.0E6))
        return false;
    const double whole = double(std::int64_t(AValue));
    const double timeOfDay = std::fabs(AValue - whole);
    ADays = whole + timeOfDay;
    return timeOfDay < 1.0 - 1.0E-8;
}

// Two values more than five days apart, both inside +-1E9 days (their magnitudes' sum is): a value's place on the
// linear scale lies within two days of the value itself (a negative value's time of day counts forward), so the
// values' own order is their order on the scale, to the second. Most pairs a list or view compares are decided by
// this alone. NaN and the infinities are never far apart.
inline bool FarApart(TDateTime A_, TDateTime AB)
{
    return std::fabs(A_ - AB) > 5.0 && std::fabs(A_) + std::fabs(AB) < 1.0E9;
}

// The exact ways on the millisecond scale, out of line: the few pairs that need them would otherwise make every
// caller's loop larger.
bool SameOnLinearScale(TDateTime A_, TDateTime AB);
int CompareOnLinearScale(TDateTime A_, TDateTime AB, bool AIncludeMillisecond);
std::int64_t MinutesOnLinearScale(TDateTime ANow, TDateTime AThen);

}  // namespace Detail

// Two null values are the same, a null and a non-null value are not. Otherwise: the same calendar day (date parts
// truncated); the same time of day; the same day and time of day. Times are rounded to whole milliseconds.
bool SameDate(TDateTime ADate1, TDateTime ADate2);
bool SameTime(TDateTime ATime1, TDateTime ATime2);
inline bool SameDateTime(TDateTime ADateTime1, TDateTime ADateTime2)
{
    if (Detail::FarApart(ADateTime1, ADateTime2))
        return false;
    if (ADateTime1 == ADateTime2)
        return true;
    double days1, days2;
    if (Detail::QuickLinearDays(ADateTime1, days1) && Detail::QuickLinearDays(ADateTime2, days2) &&
        std::fabs(days1 - days2) > 2.5E-8)
        return false;
    return Detail::SameOnLinearScale(ADateTime1, ADateTime2);
}

// -1, 0 or 1 in calendar order to the second (to the millisecond with AIncludeMillisecond).
inline int CompareDateTime(TDateTime A_, TDateTime AB, bool AIncludeMillisecond = false)
{
    // Without a branch on the order, which a list being sorted cannot foresee; far apart, the two differ.
    if (Detail::FarApart(A_, AB))
        return 2 * int(AB < A_) - 1;
    double days1, days2;
    if (Detail::QuickLinearDays(A_, days1) && Detail::QuickLinearDays(AB, days2) &&
        std::fabs(days1 - days2) > (AIncludeMillisecond ? 2.5E-8 : 1.2E-5))
        return days1 < days2 ? -1 : 1;
    return Detail::CompareOnLinearScale(A_, AB, AIncludeMillisecond);
}

// Whole minutes from AThen to ANow, seconds ignored: negative when ANow is before AThen; 0 when either is null.
// 64 bits: the span of the date range (years 1 to 9999) holds more minutes than an int.
inline std::int64_t MinutesBetween(TDateTime ANow, TDateTime AThen)
{
    // The quick way: floor(days * 1440 + 0.5 / 60000) is TLinear's minute, the half millisecond being the rounding
    // to whole milliseconds, unless the double work lies too close to a minute's edge. A floor is the nearest
    // whole number to the value less a half, which adding and taking away 1.5 * 2^52 gives without a conversion.
    double days1, days2;
    if (Detail::QuickLinearDays(ANow, days1) && Detail::QuickLinearDays(AThen, days2)) {
        constexpr double shift = 6755399441055744.0;
        const double minutes1 = days1 * 1440.0 + (0.5 / 60000.0 - 0.5);
        const double minutes2 = days2 * 1440.0 + (0.5 / 60000.0 - 0.5);
        const double whole1 = (minutes1 + shift) - shift;
        const double whole2 = (minutes2 + shift) - shift;
        if (std::fabs(minutes1 - whole1) < 0.5 - 1.0E-6 && std::fabs(minutes2 - whole2) < 0.5 - 1.0E-6)
            return std::int64_t(whole1 - whole2);
    }
    return Detail::MinutesOnLinearScale(ANow, AThen);
}

// The next half or full hour after now: hh:30 while the minute is below 30, else the next full hour, else
// (from 23:30 on) tomorrow at 00:00.
TDateTime GetNextHalfOrFullTime();

// The date part (truncated toward zero) and the time of day (fraction of the absolute value).
inline TDateTime DateOf(TDateTime ADateTime) { return DatePart(ADateTime); }
inline TDateTime TimeOf(TDateTime ADateTime) { return TimePart(ADateTime); }
// The date of ADate at the time of day of ATime.
inline TDateTime MergeDateTime(TDateTime ADate, TDateTime ATime)
{
    const TDateTime date = DateOf(ADate);
    const TDateTime time = TimeOf(ATime);
    return date < 0 ? date - time : date + time;
}

void DecodeDate(TDateTime ADateTime, int& AYear, int& AMonth, int& ADay);

// Throw EConvertError for an impossible year or month.
TDateTime FirstDayOfAMonth(int AYear, int AMonth);
TDateTime LastDayOfAMonth(int AYear, int AMonth);
TDateTime FirstDayOfAMonth(TDateTime ADayOfAMonth);
TDateTime LastDayOfAMonth(TDateTime ADayOfAMonth);

// Formats of the user's locale (FormatSettings()).
QString FormatShortTime(TDateTime ATime);
QString FormatShortDateTime(TDateTime ADateTime);
// The long date format; with AIncludeDayName and no "dddd" in it, " dddd" is appended.
QString GetLongDateFormat(bool AIncludeDayName);
QString GetLongDateIncludeDayNameFormat();
QString FormatLongDate(TDateTime ADateTime, bool AIncludeDayName);
QString FormatLongDateIncludeDayName(TDateTime ADateTime);

}  // namespace TDateUtils
