/*
 * Implements the calendar-neutral half of the date arithmetic on top of the conversions, month
 * lengths and festival data a concrete calendar supplies. The TDateTime overloads split a date
 * with FromGregorian, work on the calendar's own year, month and day, and go back with ToGregorian
 * where a date is wanted. Gregorian festivals skip that conversion, as their days are already
 * Gregorian. The registry keeps GUIDs and names behind one mutex, while the factory compares with
 * the two built-in GUIDs and never asks the registry, so registering a calendar does not make it
 * creatable.
 */
#include "CalendarArithmetic.h"
#include "KdRSStore.h"
#include "qxValueUtils.h"

#include "GregorianCalendar.h"
#include "LunarCalendar.h"
#include "qxException.h"
#include "qxFormat.h"

#include <cstdlib>
#include <mutex>
#include <vector>

QString TCalendarArithmetic::AppendCalendarNameOnDateName(const QString& ADateName) const
{
    return Format(TKdRSStore::Sole().Get(QStringLiteral("GeneralAppendCalendarNameOnDateNameFmt")),
                  {GetCalendarName(), ADateName});
}

TCalendarYMDOrderKind TCalendarArithmetic::GetYMDOrderKind() const { return cokUseSystem; }

TDateTime TCalendarArithmetic::SupportsMinDate() const
{
    int y, m, d;
    SupportsMinDate(y, m, d);
    return ToGregorian(y, m, d);
}

TDateTime TCalendarArithmetic::SupportsMaxDate() const
{
    int y, m, d;
    SupportsMaxDate(y, m, d);
    return ToGregorian(y, m, d);
}

QString TCalendarArithmetic::GetShortDateName(TDateTime ADate) const
{
    int y, m, d;
    FromGregorian(ADate, y, m, d);
    return GetShortDateName(y, m, d);
}

QString TCalendarArithmetic::GetLongDateName(TDateTime ADate, bool AUseTraditional) const
{
    int y, m, d;
    FromGregorian(ADate, y, m, d);
    return GetLongDateName(y, m, d, AUseTraditional);
}

TDateTime TCalendarArithmetic::ToGregorian(int AYear, int AMonth, int ADay) const
{
    int gy, gm, gd;
    ToGregorian(AYear, AMonth, ADay, gy, gm, gd);
    return EncodeDate(gy, gm, gd);
}

void TCalendarArithmetic::FromGregorian(TDateTime ADate, int& AYear, int& AMonth, int& ADay) const
{
    int gy, gm, gd;
    DecodeDate(ADate, gy, gm, gd);
    FromGregorian(gy, gm, gd, AYear, AMonth, ADay);
}

bool TCalendarArithmetic::InRange(TDateTime ADate) const
{
    const TDateTime d = TDateUtils::DateOf(ADate);
    return d >= TDateUtils::DateOf(SupportsMinDate()) && d <= TDateUtils::DateOf(SupportsMaxDate());
}

bool TCalendarArithmetic::InSameYear(TDateTime ANow, TDateTime AThen) const
{
    // A date outside the supported range belongs to no calendar year here, so even two equal dates
    // out of range give false.
    if (!InRange(ANow) || !InRange(AThen))
        return false;
    int y1, m1, d1, y2, m2, d2;
    FromGregorian(ANow, y1, m1, d1);
    FromGregorian(AThen, y2, m2, d2);
    return y1 == y2;
}

bool TCalendarArithmetic::InSameMonth(TDateTime ANow, TDateTime AThen) const
{
    if (!InRange(ANow) || !InRange(AThen))
        return false;
    int y1, m1, d1, y2, m2, d2;
    FromGregorian(ANow, y1, m1, d1);
    FromGregorian(AThen, y2, m2, d2);
    // The month value still holds the leap flag, so month 4 and the leap month after it (0x10004)
    // count as different months.
    return y1 == y2 && m1 == m2;
}

int TCalendarArithmetic::YearsBetween(TDateTime ANow, TDateTime AThen) const
{
    int y1, m1, d1, y2, m2, d2;
    FromGregorian(ANow, y1, m1, d1);
    FromGregorian(AThen, y2, m2, d2);
    // Compares year numbers only: the last day of one year and the first day of the next are 1
    // apart. Unlike InSameYear, nothing checks the range first.
    return std::abs(y1 - y2);
}

TDateTime TCalendarArithmetic::IncDay(TDateTime AValue, int ANumberOfDays, bool AInSameYear) const
{
    const TDateTime moved =
        TDateUtils::MergeDateTime(TDateUtils::DateOf(AValue) + ANumberOfDays, TDateUtils::TimeOf(AValue));
    // InSameYear is also false when the move leaves the supported range, so that case ends at the
    // year's edge too.
    if (!AInSameYear || InSameYear(AValue, moved))
        return moved;
    int y, m, d;
    FromGregorian(AValue, y, m, d);
    TDateTime edge;
    // In the Gregorian calendar, 2024-12-30 plus 5 days would be 2025-01-04 and stops at
    // 2024-12-31; 2024-01-02 minus 5 days stops at 2024-01-01.
    if (ANumberOfDays <= 0) {
        edge = ToGregorian(y, MonthOfYearFromMonthIndex(y, 1), 1);
    } else {
        // A year with a leap month has 13 months while month numbers end at 12, so the month count
        // is an index and must be turned into a month value before use.
        const int last = MonthOfYearFromMonthIndex(y, MonthsOfYear(y));
        edge = ToGregorian(y, last, DaysOfMonth(y, last));
    }
    return TDateUtils::MergeDateTime(edge, TDateUtils::TimeOf(AValue));
}

QString TCalendarArithmetic::GetMonthName(TDateTime ADayOfTheMonth) const
{
    int y, m, d;
    FromGregorian(ADayOfTheMonth, y, m, d);
    return GetMonthName(m);
}

QString TCalendarArithmetic::GetDayName(TDateTime ADate, TGetDayNameOptions AOptions) const
{
    int y, m, d;
    FromGregorian(ADate, y, m, d);
    return GetDayName(y, m, d, AOptions);
}

TDateTime TCalendarArithmetic::FestivalDayOfYear(int AYear, int AFestivalIdentifier) const
{
    int m, d;
    if (!FestivalDayOfYear(AYear, AFestivalIdentifier, m, d))
        return TDateUtils::NullDateTime;
    TDateTime result;
    // Month and day are already Gregorian and are encoded directly. A pair missing from the year,
    // such as 29 February in 2023, gives the null date.
    if (IsGregorianFestival(AFestivalIdentifier))
        return TryEncodeDate(AYear, m, d, result) ? result : TDateUtils::NullDateTime;
    return ToGregorian(AYear, m, d);
}

TDateTime TCalendarArithmetic::FestivalDayOfYear(TDateTime ADayOfTheYear, int AFestivalIdentifier) const
{
    int y, m, d;
    // The year must be in the festival's own terms: 2024-01-15 lies in Gregorian 2024, but in the
    // Chinese lunar calendar it still belongs to the year that began in 2023.
    if (IsGregorianFestival(AFestivalIdentifier))
        DecodeDate(ADayOfTheYear, y, m, d);
    else
        FromGregorian(ADayOfTheYear, y, m, d);
    return FestivalDayOfYear(y, AFestivalIdentifier);
}

TDateTime TCalendarArithmetic::FestivalSupportsMinDate(int AFestivalIdentifier) const
{
    int y, m, d;
    FestivalSupportsMinDate(AFestivalIdentifier, y, m, d);
    // The bounds of a Gregorian festival arrive in Gregorian terms; sending them through
    // ToGregorian would convert them a second time.
    return IsGregorianFestival(AFestivalIdentifier) ? EncodeDate(y, m, d) : ToGregorian(y, m, d);
}

TDateTime TCalendarArithmetic::FestivalSupportsMaxDate(int AFestivalIdentifier) const
{
    int y, m, d;
    FestivalSupportsMaxDate(AFestivalIdentifier, y, m, d);
    return IsGregorianFestival(AFestivalIdentifier) ? EncodeDate(y, m, d) : ToGregorian(y, m, d);
}

bool TCalendarArithmetic::IsFestivalDay(int AYear, int AMonth, int ADay, int AFestivalIdentifier) const
{
    int m, d;
    // m and d are read only after the lookup succeeds. The leap flag takes part in the comparison,
    // so day 5 of leap month 5 (0x10005) does not match a festival on day 5 of month 5.
    return FestivalDayOfYear(AYear, AFestivalIdentifier, m, d) && m == AMonth && d == ADay;
}

bool TCalendarArithmetic::IsFestivalDay(TDateTime ADate, int AFestivalIdentifier) const
{
    int y, m, d;
    if (IsGregorianFestival(AFestivalIdentifier))
        DecodeDate(ADate, y, m, d);
    else
        FromGregorian(ADate, y, m, d);
    return IsFestivalDay(y, m, d, AFestivalIdentifier);
}

// Each identifier is tested in its own terms, so one date can match a Gregorian and a calendar
// festival together. The result keeps the order of GetFestivalIdentifiers.
QList<int> TCalendarArithmetic::CorrespondingFestivalsOfDay(TDateTime ADate) const
{
    QList<int> result;
    for (int id : GetFestivalIdentifiers())
        if (IsFestivalDay(ADate, id))
            result << id;
    return result;
}

QList<int> TCalendarArithmetic::GetGregorianFestivalIdentifiers() const
{
    QList<int> result;
    for (int id : GetFestivalIdentifiers())
        if (IsGregorianFestival(id))
            result << id;
    return result;
}

QList<int> TCalendarArithmetic::GetNonGregorianFestivalIdentifiers() const
{
    QList<int> result;
    for (int id : GetFestivalIdentifiers())
        if (!IsGregorianFestival(id))
            result << id;
    return result;
}

bool TCalendarArithmetic::HasGregorianFestival() const { return !GetGregorianFestivalIdentifiers().isEmpty(); }

bool TCalendarArithmetic::HasNonGregorianFestival() const { return !GetNonGregorianFestivalIdentifiers().isEmpty(); }

namespace {

// Entry i of GUIDs belongs to entry i of Names, so both must change together under Lock.
// GregorianGUID stays null until a Gregorian calendar is registered.
struct TRegistryLists {
    std::mutex Lock;
    std::vector<QUuid> GUIDs;
    std::vector<QString> Names;
    QUuid GregorianGUID;
};

// A function-local static is built on first use, so a registration made during static
// initialisation finds the lists ready whatever the order of the source files.
TRegistryLists& Registry()
{
    static TRegistryLists lists;
    return lists;
}

}  // namespace

namespace TCalendarRegistry {

// Entries are appended without a search: registering a GUID again does not rename it, as
// GetCalendarName stops at the first match.
void RegisterCalendar(const QUuid& ACalendarGUID, const QString& ACalendarName, bool AIsGregorianCalendar)
{
    TRegistryLists& r = Registry();
    std::lock_guard<std::mutex> lock(r.Lock);
    r.GUIDs.push_back(ACalendarGUID);
    r.Names.push_back(ACalendarName);
    if (AIsGregorianCalendar)
        r.GregorianGUID = ACalendarGUID;
}

// Built from constants, so the answer is the same before any registration and after Clear.
QList<QUuid> GetCalendarGUIDs() { return {GregorianCalendarGUID, LunarCalendarGUID}; }

QString GetCalendarName(const QUuid& ACalendarGUID)
{
    TRegistryLists& r = Registry();
    std::lock_guard<std::mutex> lock(r.Lock);
    for (size_t i = 0; i < r.GUIDs.size(); ++i)
        if (r.GUIDs[i] == ACalendarGUID)
            return r.Names[i];
    return {};
}

bool IsGregorianCalendar(const QUuid& ACalendarGUID)
{
    TRegistryLists& r = Registry();
    std::lock_guard<std::mutex> lock(r.Lock);
    // Without the null test, a null GUID would equal the unset GregorianGUID and pass for
    // Gregorian.
    return !r.GregorianGUID.isNull() && r.GregorianGUID == ACalendarGUID;
}

void Clear()
{
    TRegistryLists& r = Registry();
    std::lock_guard<std::mutex> lock(r.Lock);
    r.GUIDs.clear();
    r.Names.clear();
    r.GregorianGUID = QUuid();
}

}  // namespace TCalendarRegistry

namespace TCalendarArithmeticFactory {

std::unique_ptr<TCalendarArithmetic> CreateCalendarArithmetic(const QUuid& AGUID)
{
    if (AGUID == GregorianCalendarGUID)
        return std::make_unique<TGregorianCalendar>();
    if (AGUID == LunarCalendarGUID)
        return std::make_unique<TLunarCalendar>();
    return nullptr;
}

std::unique_ptr<TCalendarArithmetic> CreateCalendarArithmetic(const QString& AGUIDString)
{
    QUuid guid;
    // The brace test turns away empty text and unbraced GUIDs before any parsing.
    if (!AGUIDString.startsWith(QLatin1Char('{')) || !TqxUtils::TryStringToGUID(AGUIDString, guid))
        return nullptr;
    return CreateCalendarArithmetic(guid);
}

}  // namespace TCalendarArithmeticFactory
