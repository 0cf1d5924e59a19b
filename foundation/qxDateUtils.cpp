#include "qxDateUtils.h"

#include "qxMathUtils.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The value on one linear millisecond scale, rounded as decoding rounds. Plain subtraction of two values does not
// order negative values (-1.5 is later on its day than -1.25), this scale does.
std::int64_t LinearMilliseconds(TDateTime AValue)
{
    const std::int64_t total = std::llround(AValue * double(MSecsPerDay));
    return (total / MSecsPerDay) * MSecsPerDay + std::llabs(total) % MSecsPerDay;
}

std::int64_t FloorDiv(std::int64_t AA, std::int64_t AB)
{
    const std::int64_t q = AA / AB;
    return (AA % AB != 0 && (AA < 0) != (AB < 0)) ? q - 1 : q;
}

std::int64_t MillisecondOfDay(TDateTime AValue)
{
    const std::int64_t ms = LinearMilliseconds(AValue);
    return ms - FloorDiv(ms, MSecsPerDay) * MSecsPerDay;
}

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

bool InvalidDate(TDateTime ADate) { return TMathUtils::SameValue(ADate, NullDateTime); }
bool InvalidTime(TDateTime ATime) { return TMathUtils::SameValue(ATime, NullDateTime); }
bool InvalidDateTime(TDateTime ADateTime) { return TMathUtils::SameValue(ADateTime, NullDateTime); }

bool SameDate(TDateTime ADate1, TDateTime ADate2)
{
    return SameUnlessNull(ADate1, ADate2, [](TDateTime AA, TDateTime AB) { return DateOf(AA) == DateOf(AB); });
}

bool SameTime(TDateTime ATime1, TDateTime ATime2)
{
    return SameUnlessNull(ATime1, ATime2, [](TDateTime AA, TDateTime AB) {
        return MillisecondOfDay(AA) == MillisecondOfDay(AB);
    });
}

bool SameDateTime(TDateTime ADateTime1, TDateTime ADateTime2)
{
    return SameUnlessNull(ADateTime1, ADateTime2, [](TDateTime AA, TDateTime AB) {
        return LinearMilliseconds(AA) == LinearMilliseconds(AB);
    });
}

int CompareDateTime(TDateTime A_, TDateTime AB, bool AIncludeMillisecond)
{
    std::int64_t a = LinearMilliseconds(A_);
    std::int64_t b = LinearMilliseconds(AB);
    if (!AIncludeMillisecond) {
        a = FloorDiv(a, 1000);
        b = FloorDiv(b, 1000);
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

int MinutesBetween(TDateTime ANow, TDateTime AThen)
{
    if (InvalidDateTime(ANow) || InvalidDateTime(AThen))
        return 0;
    return int(FloorDiv(LinearMilliseconds(ANow), 60000) - FloorDiv(LinearMilliseconds(AThen), 60000));
}

TDateTime GetNextHalfOrFullTime()
{
    const TDateTime now = Now();
    int h, n, s, z;
    ::DecodeTime(now, h, n, s, z);
    const TDateTime today = DateOf(now);
    if (n < 30)
        return MergeDateTime(today, EncodeTime(h, 30, 0, 0));
    if (h <= 22)
        return MergeDateTime(today, EncodeTime(h + 1, 0, 0, 0));
    return today + 1;
}

TDateTime DateOf(TDateTime ADateTime) { return DatePart(ADateTime); }
TDateTime TimeOf(TDateTime ADateTime) { return TimePart(ADateTime); }

TDateTime MergeDateTime(TDateTime ADate, TDateTime ATime)
{
    const TDateTime date = DateOf(ADate);
    const TDateTime time = TimeOf(ATime);
    return date < 0 ? date - time : date + time;
}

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
