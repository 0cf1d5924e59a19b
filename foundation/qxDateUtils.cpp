/*
 * Supplies the exact halves of the date comparisons that the header settles inline when it can,
 * along with day and time sameness, month bounds and locale formatting. The exact comparisons put
 * both values on TLinear's whole-millisecond scale, so that negative values follow calendar order.
 * Null is treated differently by route: the sameness tests check for it first, the minute span
 * answers 0, and the ordering takes it as an ordinary large number.
 */
#include "qxDateUtils.h"

#include "qxMathUtils.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

std::int64_t MillisecondOfDay(TDateTime AValue) { return TDateUtils::Detail::TLinear(AValue).MillisecondOfDay; }

// ASame runs only when both values are non-null. Without that check SameTime(NullDateTime, 5.0)
// would be true, since both have millisecond 0 of the day.
template <typename Same>
bool SameUnlessNull(TDateTime AA, TDateTime AB, Same ASame)
{
    const bool nullA = TDateUtils::InvalidDateTime(AA);
    const bool nullB = TDateUtils::InvalidDateTime(AB);
    if (nullA || nullB)
        return nullA == nullB;
    return ASame(AA, AB);
}

}  // namespace

namespace TDateUtils {

bool Detail::SameOnLinearScale(TDateTime A_, TDateTime AB)
{
    // -0.25 and 0.25 come out the same: both are day 0 with 21600000 milliseconds counted forward.
    return SameUnlessNull(A_, AB, [](TDateTime AX, TDateTime AY) {
        return Detail::LinearMilliseconds(AX) == Detail::LinearMilliseconds(AY);
    });
}

int Detail::CompareOnLinearScale(TDateTime A_, TDateTime AB, bool AIncludeMillisecond)
{
    const TLinear a(A_), b(AB);
    // -1.25 gives -86400000 + 21600000 = -64800000 and -1.5 gives -43200000, so -1.25 is the
    // earlier one. Seconds() drops the milliseconds, so 10:00:00.100 and 10:00:00.900 compare
    // equal without AIncludeMillisecond.
    const std::int64_t x = AIncludeMillisecond ? a.Milliseconds() : a.Seconds();
    const std::int64_t y = AIncludeMillisecond ? b.Milliseconds() : b.Seconds();
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::int64_t Detail::MinutesOnLinearScale(TDateTime ANow, TDateTime AThen)
{
    if (InvalidDateTime(ANow) || InvalidDateTime(AThen))
        return 0;
    // Each side is cut to its minute before subtracting: from 10:00:59 to 10:01:00 is 1, from
    // 10:00:00 to 10:00:59 is 0.
    return TLinear(ANow).Minutes() - TLinear(AThen).Minutes();
}

bool SameDate(TDateTime ADate1, TDateTime ADate2)
{
    return SameUnlessNull(ADate1, ADate2, [](TDateTime AA, TDateTime AB) { return DateOf(AA) == DateOf(AB); });
}

bool SameTime(TDateTime ATime1, TDateTime ATime2)
{
    return SameUnlessNull(ATime1, ATime2,
                          [](TDateTime AA, TDateTime AB) { return MillisecondOfDay(AA) == MillisecondOfDay(AB); });
}

TDateTime GetNextHalfOrFullTime()
{
    // One clock reading serves both date and time; two readings could fall on either side of
    // midnight.
    const TDateTime now = Now();
    int h, n, s, z;
    ::DecodeTime(now, h, n, s, z);
    const TDateTime today = DateOf(now);
    if (n < 30)
        return MergeDateTime(today, EncodeTime(h, 30, 0, 0));
    // 22:45 gives 23:00, but from 23:30 on h + 1 would be 24, which is no hour of the day, so the
    // date moves instead.
    if (h <= 22)
        return MergeDateTime(today, EncodeTime(h + 1, 0, 0, 0));
    return today + 1;
}

// The leading :: in the body is needed: an unqualified call would find this function again and
// recurse without end.
void DecodeDate(TDateTime ADateTime, int& AYear, int& AMonth, int& ADay)
{
    ::DecodeDate(ADateTime, AYear, AMonth, ADay);
}

TDateTime FirstDayOfAMonth(int AYear, int AMonth) { return EncodeDate(AYear, AMonth, 1); }

TDateTime LastDayOfAMonth(int AYear, int AMonth) { return EncodeDate(AYear, AMonth, DaysInAMonth(AYear, AMonth)); }

TDateTime FirstDayOfAMonth(TDateTime ADayOfAMonth)
{
    int y, m, d;
    DecodeDate(ADayOfAMonth, y, m, d);
    return FirstDayOfAMonth(y, m);
}

TDateTime LastDayOfAMonth(TDateTime ADayOfAMonth)
{
    int y, m, d;
    DecodeDate(ADayOfAMonth, y, m, d);
    return LastDayOfAMonth(y, m);
}

QString FormatShortTime(TDateTime ATime) { return FormatDateTime(FormatSettings().ShortTimeFormat, ATime); }

QString FormatShortDateTime(TDateTime ADateTime)
{
    return FormatDateTime(FormatSettings().ShortDateFormat, DateOf(ADateTime)) + ' ' +
           FormatShortTime(TimeOf(ADateTime));
}

QString GetLongDateFormat(bool AIncludeDayName)
{
    QString format = FormatSettings().LongDateFormat;
    // The search ignores case, so a format with "DDDD" does not get a second day name. The format
    // is a local copy; the user's settings stay as they are.
    if (AIncludeDayName && !format.contains(QStringLiteral("dddd"), Qt::CaseInsensitive))
        format += QStringLiteral(" dddd");
    return format;
}

QString GetLongDateIncludeDayNameFormat() { return GetLongDateFormat(true); }

QString FormatLongDate(TDateTime ADateTime, bool AIncludeDayName)
{
    return FormatDateTime(GetLongDateFormat(AIncludeDayName), ADateTime);
}

QString FormatLongDateIncludeDayName(TDateTime ADateTime) { return FormatLongDate(ADateTime, true); }

}  // namespace TDateUtils
