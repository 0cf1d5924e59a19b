#include "LunarCalendar.h"
#include "KdRSStore.h"

#include "LunarTables.h"
#include "qxException.h"
#include "qxFormat.h"
#include "qxDateUtils.h"
#include "qxIniFile.h"

#include <QFileInfo>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

namespace {

constexpr int YearCount = LunarTables::LastYear - LunarTables::FirstYear + 1;
// 1901-02-19, lunar 1901-1-1, as a date value.
constexpr int BaseDate = 416;

constexpr int LeapOf(int AYear)
{
    const int i = AYear - LunarTables::FirstYear;
    const int packed = LunarTables::LeapMonths[i / 2];
    return i % 2 == 0 ? packed >> 4 : packed & 0x0F;
}

// The bit of the month-length word that a month value takes.
constexpr int MonthBit(int AYear, int AMonth)
{
    const int number = AMonth & 0xFFFF;
    const int leap = LeapOf(AYear);
    if (leap == 0 || number < leap || (number == leap && AMonth <= 0xFFFF))
        return 16 - number;
    if (AMonth > 0xFFFF)
        return 15 - leap;
    return 15 - number;
}

constexpr int MonthDays(int AYear, int AMonth)
{
    return (LunarTables::MonthLengthWords[AYear - LunarTables::FirstYear] >> MonthBit(AYear, AMonth)) & 1 ? 30 : 29;
}

constexpr int MonthCount(int AYear) { return LeapOf(AYear) ? 13 : 12; }

constexpr int IndexToMonth(int AYear, int AIndex)
{
    const int leap = LeapOf(AYear);
    if (leap == 0 || AIndex <= leap)
        return AIndex;
    if (AIndex == leap + 1)
        return leap + LeapMonthFlag;
    return AIndex - 1;
}

constexpr int MonthToIndex(int AYear, int AMonth)
{
    const int number = AMonth & 0xFFFF;
    const int leap = LeapOf(AYear);
    return leap != 0 && (AMonth > 0xFFFF || number > leap) ? number + 1 : number;
}

constexpr int MonthTotal = [] {
    int n = 0;
    for (int year = LunarTables::FirstYear; year <= LunarTables::LastYear; ++year)
        n += MonthCount(year);
    return n;
}();

// Worked out once by the compiler from the shared tables (about 5 KB): per year the day offset of its new year from
// 1901-02-19 and the months before it (one entry past the end of both); per month of the table, in order, the day
// offset of its start (one entry past the end). The conversions read these instead of working the leap month out,
// whose branches random dates would mispredict.
struct TCumulative {
    std::array<int, YearCount + 1> YearStart{};
    std::array<int, YearCount + 1> MonthsBefore{};
    std::array<std::uint16_t, MonthTotal + 1> MonthStart{};
};

// Per month of the table, in order, its month value and year, as a conversion hands them out.
struct TMonthOfTable {
    std::int32_t Month;
    std::int32_t Year;
};

constexpr std::array<TMonthOfTable, MonthTotal> MakeMonthsOfTable()
{
    std::array<TMonthOfTable, MonthTotal> months{};
    int k = 0;
    for (int year = LunarTables::FirstYear; year <= LunarTables::LastYear; ++year)
        for (int index = 1; index <= MonthCount(year); ++index)
            months[std::size_t(k++)] = {IndexToMonth(year, index), year};
    return months;
}

// Only the compiler reads it: the tables below hold what the conversions need of it.
constexpr std::array<TMonthOfTable, MonthTotal> MonthsOfTable = MakeMonthsOfTable();

constexpr TCumulative MakeCumulative()
{
    TCumulative c;
    int k = 0, days = 0;
    for (int i = 0; i < YearCount; ++i) {
        const int year = LunarTables::FirstYear + i;
        c.YearStart[i] = days;
        c.MonthsBefore[i] = k;
        for (int index = 1; index <= MonthCount(year); ++index, ++k) {
            const int month = IndexToMonth(year, index);
            c.MonthStart[k] = std::uint16_t(days);
            days += MonthDays(year, month);
        }
    }
    c.YearStart[YearCount] = days;
    c.MonthsBefore[YearCount] = k;
    c.MonthStart[MonthTotal] = std::uint16_t(days);
    return c;
}

constexpr TCumulative Cumulative = MakeCumulative();
constexpr int TableDays = Cumulative.YearStart[YearCount];

constexpr bool InTable(int AYear) { return AYear >= LunarTables::FirstYear && AYear <= LunarTables::LastYear; }

// A month value's place among its year's 32 slots: the month number, plus 16 for the leap month. The value may hold
// no bit besides the number's four and the leap flag.
constexpr unsigned SlotOfMonth(unsigned AMonth) { return (AMonth & 15) | ((AMonth >> 12) & 16); }
constexpr unsigned NotASlotMonth = ~(unsigned(LeapMonthFlag) | 15u);

// Per year and month slot (about 19 KB, worked out by the compiler): the month's length in days << 16 and the date
// value of the day before its first day; 0 for a slot the year has no month in. A conversion to the Gregorian date
// then takes one read, and its checks of the month and the day are one comparison of the day with the length.
struct TMonthSlots {
    std::array<std::uint32_t, YearCount * 32> Entries{};
};

constexpr TMonthSlots MakeMonthSlots()
{
    static_assert(BaseDate + TableDays <= 0xFFFF);
    TMonthSlots t;
    for (int k = 0; k < MonthTotal; ++k) {
        const TMonthOfTable& month = MonthsOfTable[std::size_t(k)];
        const unsigned slot = unsigned(month.Year - LunarTables::FirstYear) * 32 + SlotOfMonth(unsigned(month.Month));
        const unsigned length = unsigned(Cumulative.MonthStart[k + 1] - Cumulative.MonthStart[k]);
        t.Entries[slot] = length << 16 | unsigned(BaseDate + Cumulative.MonthStart[k] - 1);
    }
    return t;
}

constexpr TMonthSlots MonthSlots = MakeMonthSlots();

// The slot entry of a lunar month, 0 outside the table years and for a month value no year has. Unsigned: a year or
// month far out of range wraps into the rejected values instead of overflowing.
inline std::uint32_t MonthEntry(int AYear, int AMonth)
{
    const unsigned year = unsigned(AYear) - unsigned(LunarTables::FirstYear);
    const unsigned month = unsigned(AMonth);
    if (year >= unsigned(YearCount) || (month & NotASlotMonth) != 0)
        return 0;
    return MonthSlots.Entries[year * 32 + SlotOfMonth(month)];
}

// The date value of the lunar date, or -1 for a date that does not exist. Inline: each conversion to the Gregorian
// date asks it first.
inline int DateOfLunar(int AYear, int AMonth, int ADay)
{
    const std::uint32_t entry = MonthEntry(AYear, AMonth);
    return unsigned(ADay) - 1u < entry >> 16 ? int(entry & 0xFFFF) + ADay : -1;
}

bool ValidDate(int AYear, int AMonth, int ADay) { return DateOfLunar(AYear, AMonth, ADay) >= 0; }

// Per date value up to the table's end, its month of the table and its day of that month (about 165 KB, worked out
// by the compiler; 0 before 1901-02-19), beside the month table. Two reads of the day's entries and one in the month
// table, all from one address, give a day's lunar date with no unpacking: random days would mispredict a search
// among the months, and working the month out took several reads each waiting on the one before.
struct TDayTable {
    std::array<TMonthOfTable, MonthTotal> Months{};
    std::array<std::uint16_t, BaseDate + TableDays> MonthOfDay{};
    std::array<std::uint8_t, BaseDate + TableDays> DayOfMonth{};
};

constexpr TDayTable MakeDayTable()
{
    static_assert(MonthTotal <= 0xFFFF);
    TDayTable t;
    t.Months = MonthsOfTable;
    for (int k = 0; k < MonthTotal; ++k)
        for (int offset = Cumulative.MonthStart[k], day = 1; offset < Cumulative.MonthStart[k + 1]; ++offset, ++day) {
            t.MonthOfDay[std::size_t(BaseDate + offset)] = std::uint16_t(k);
            t.DayOfMonth[std::size_t(BaseDate + offset)] = std::uint8_t(day);
        }
    return t;
}

constexpr TDayTable DayTable = MakeDayTable();

// The lunar date of a date value of the table (BaseDate .. the table's last day).
inline void FromDay(std::int64_t ADay, int& AYear, int& AMonth, int& ADayOfMonth)
{
    const TMonthOfTable& month = DayTable.Months[DayTable.MonthOfDay[std::size_t(ADay)]];
    AYear = month.Year;
    AMonth = month.Month;
    ADayOfMonth = DayTable.DayOfMonth[std::size_t(ADay)];
}

// AMonth is a month of the table year AYear, ADay a day of it.
int ToOffset(int AYear, int AMonth, int ADay) { return int(MonthEntry(AYear, AMonth) & 0xFFFF) + ADay - BaseDate; }

[[noreturn]] void RaiseInvalidLunarDate(int AYear, int AMonth, int ADay)
{
    throw EConvertError(QStringLiteral("Invalid lunar date %1-%2-%3").arg(AYear).arg(AMonth).arg(ADay));
}

TLunarCalendarNames& CurrentNames()
{
    static TLunarCalendarNames names = TLunarCalendarNames::Defaults();
    return names;
}

QStringList Split(const char* AText) { return QString::fromUtf8(AText).split(' '); }

// A plain pointer: without FinalizeRecords the listener outlives the language manager instead of unregistering
// from it after the manager's own static end.
TLunarCalendarLangChangedListener*& ListenerInstance()
{
    static TLunarCalendarLangChangedListener* instance = nullptr;
    return instance;
}

}  // namespace

TLunarCalendarNames TLunarCalendarNames::Defaults()
{
    TLunarCalendarNames n;
    n.Months = Split("正 二 三 四 五 六 七 八 九 十 十一 十二");
    n.DayDigits = Split("一 二 三 四 五 六 七 八 九 十");
    n.JieQi =
        Split("小寒 大寒 立春 雨水 惊蛰 春分 清明 谷雨 立夏 小满 芒种 夏至 小暑 大暑 立秋 处暑 白露 秋分 寒露 霜降 "
              "立冬 小雪 大雪 冬至");
    n.TianGan = Split("甲 乙 丙 丁 戊 己 庚 辛 壬 癸");
    n.DiZhi = Split("子 丑 寅 卯 辰 巳 午 未 申 酉 戌 亥");
    n.ShengXiao = Split("鼠 牛 虎 兔 龙 蛇 马 羊 猴 鸡 狗 猪");
    n.CalendarName = QStringLiteral("农历");
    n.MonthNameFmt = QStringLiteral("%s月");
    n.LeapMonthNameFmt = QStringLiteral("闰%s");
    n.Day20 = QStringLiteral("二十");
    n.Day30 = QStringLiteral("三十");
    n.Day1To10Fmt = QStringLiteral("初%s");
    n.Day11To19Fmt = QStringLiteral("十%s");
    n.Day21To29Fmt = QStringLiteral("廿%s");
    n.YearNameFmt = QStringLiteral("%s年");
    n.MonthDayFmt = QStringLiteral("%s%s");
    n.YearMonthDayFmt = QStringLiteral("%s%s%s");
    n.TianGanDiZhiShengXiaoFmt = QStringLiteral("%0:s%1:s年(%2:s)");
    return n;
}

TLunarCalendarNames TLunarCalendarNames::FromFile(const QString& AFileName)
{
    const TqxIniFile ini(AFileName, TIniMode::tiomInMemory, TIniEncoding::tieUtf8);
    const QString section = QStringLiteral("LunarCalendar");
    auto read = [&](const QString& AKey) { return ini.ReadString(section, AKey, QString()); };
    auto list = [&](const char* APrefix, int ACount) {
        QStringList values;
        for (int i = 1; i <= ACount; ++i)
            values << read(QLatin1String(APrefix) + QString::number(i));
        return values;
    };
    TLunarCalendarNames n;
    n.Months = list("Month", 12);
    n.DayDigits = list("Day", 10);
    n.JieQi = list("JieQi", 24);
    n.TianGan = list("TianGan", 10);
    n.DiZhi = list("DiZhi", 12);
    n.ShengXiao = list("ShengXiao", 12);
    n.CalendarName = read(QStringLiteral("CalendarName"));
    n.MonthNameFmt = read(QStringLiteral("MonthNameFmt"));
    n.LeapMonthNameFmt = read(QStringLiteral("LeapMonthNameFmt"));
    n.Day20 = read(QStringLiteral("Day20"));
    n.Day30 = read(QStringLiteral("Day30"));
    n.Day1To10Fmt = read(QStringLiteral("1To10DayNameFmt"));
    n.Day11To19Fmt = read(QStringLiteral("11To19DayNameFmt"));
    n.Day21To29Fmt = read(QStringLiteral("21To29DayNameFmt"));
    n.YearNameFmt = read(QStringLiteral("YearNameFmt"));
    n.MonthDayFmt = read(QStringLiteral("MonthDayFmt"));
    n.YearMonthDayFmt = read(QStringLiteral("YearMonthDayFmt"));
    n.TianGanDiZhiShengXiaoFmt = read(QStringLiteral("TianGanDiZhiShengXiaoFmt"));
    return n;
}

namespace {

// Format that never raises: a name file with a broken format text gives the bare arguments instead.
QString SafeFormat(const QString& AFormat, const QVariantList& AArgs)
{
    try {
        return Format(AFormat, AArgs);
    } catch (const Exception&) {
        QString joined;
        for (const QVariant& a : AArgs)
            joined += a.toString();
        return joined;
    }
}

QString Item(const QStringList& AList, int AOneBased)
{
    return AOneBased >= 1 && AOneBased <= AList.size() ? AList[AOneBased - 1] : QString();
}

int PositiveMod(long long AValue, int ADivisor) { return int(((AValue % ADivisor) + ADivisor) % ADivisor); }

}  // namespace

const TLunarCalendarNames& TLunarCalendar::Names() { return CurrentNames(); }

void TLunarCalendar::SetNames(const TLunarCalendarNames& ANames) { CurrentNames() = ANames; }

int TLunarCalendar::LeapMonthOfYear(int AYear) { return InTable(AYear) ? LeapOf(AYear) : 0; }

QString TLunarCalendar::GetDayChineseEra(TDateTime ADate)
{
    const long long d = (long long)TDateUtils::DateOf(ADate);
    if (d < 0)
        return {};
    const TLunarCalendarNames& n = Names();
    return Item(n.TianGan, PositiveMod(d + 8, 10) + 1) + Item(n.DiZhi, PositiveMod(d + 8, 12) + 1);
}

QUuid TLunarCalendar::GetCalendarGUID() const { return LunarCalendarGUID; }

QString TLunarCalendar::GetCalendarName() const { return TKdRSStore::Sole().Get(QStringLiteral("LunarCalendarName")); }

bool TLunarCalendar::IsGregorianCalendar() const { return false; }

void TLunarCalendar::SupportsMinDate(int& AYear, int& AMonth, int& ADay) const
{
    AYear = FirstYear;
    AMonth = 1;
    ADay = 1;
}

void TLunarCalendar::SupportsMaxDate(int& AYear, int& AMonth, int& ADay) const
{
    AYear = LastYear;
    AMonth = 12;
    ADay = MonthDays(LastYear, 12);
}

int TLunarCalendar::MonthCountExcludeLeapMonth() const { return 12; }

int TLunarCalendar::MaxDaysPerMonth() const { return 30; }

int TLunarCalendar::MaxDaysOfMonth(int) const { return 30; }

QList<int> TLunarCalendar::GetFestivalIdentifiers() const
{
    QList<int> ids;
    for (int i = 1; i <= SolarTermCount; ++i)
        ids << i;
    return ids;
}

bool TLunarCalendar::IsGregorianFestival(int) const { return true; }

QString TLunarCalendar::GetFestivalName(int AFestivalIdentifier) const
{
    return Item(Names().JieQi, AFestivalIdentifier);
}

// The solar terms are Gregorian dates, but their range is written as the calendar's own: 1901-1-1 to
// 2050-12-29 read as Gregorian dates.
void TLunarCalendar::FestivalSupportsMinDate(int, int& AYear, int& AMonth, int& ADay) const
{
    SupportsMinDate(AYear, AMonth, ADay);
}

void TLunarCalendar::FestivalSupportsMaxDate(int, int& AYear, int& AMonth, int& ADay) const
{
    SupportsMaxDate(AYear, AMonth, ADay);
}

bool TLunarCalendar::FestivalDayOfYear(int AYear, int AFestivalIdentifier, int& AMonth, int& ADay) const
{
    if (!InTable(AYear) || AFestivalIdentifier < 1 || AFestivalIdentifier > SolarTermCount)
        return false;
    AMonth = (AFestivalIdentifier - 1) / 2 + 1;
    const int byte = LunarTables::SolarTerms[(AYear - FirstYear) * 12 + AMonth - 1];
    ADay = AFestivalIdentifier % 2 == 1 ? 15 - (byte >> 4) : 15 + (byte & 0x0F);
    return true;
}

int TLunarCalendar::MonthsOfYear(int AYear) const { return InTable(AYear) ? MonthCount(AYear) : 12; }

int TLunarCalendar::DaysOfMonth(int AYear, int AMonth) const
{
    if (!ContainsMonth(AYear, AMonth))
        return 0;
    return MonthDays(AYear, AMonth);
}

int TLunarCalendar::MonthOfYearFromMonthIndex(int AYear, TMonthIndex AMonthIndex) const
{
    return InTable(AYear) ? IndexToMonth(AYear, AMonthIndex) : AMonthIndex;
}

TMonthIndex TLunarCalendar::MonthIndexOfYearFromMonth(int AYear, int AMonth) const
{
    return InTable(AYear) ? MonthToIndex(AYear, AMonth) : (AMonth & 0xFFFF);
}

bool TLunarCalendar::ContainsMonth(int AYear, int AMonth) const { return ValidDate(AYear, AMonth, 1); }

void TLunarCalendar::ToGregorian(int AYear, int AMonth, int ADay, int& AGregorianYear, int& AGregorianMonth,
                                 int& AGregorianDay) const
{
    if (!ValidDate(AYear, AMonth, ADay))
        RaiseInvalidLunarDate(AYear, AMonth, ADay);
    DecodeDate(BaseDate + ToOffset(AYear, AMonth, ADay), AGregorianYear, AGregorianMonth, AGregorianDay);
}

TDateTime TLunarCalendar::ToGregorian(int AYear, int AMonth, int ADay) const
{
    const int date = DateOfLunar(AYear, AMonth, ADay);
    if (date < 0)
        RaiseInvalidLunarDate(AYear, AMonth, ADay);
    return date;
}

namespace {

// The value's whole number toward zero, and INT64_MIN for NaN, the infinities and every value no 64-bit integer
// holds, as the processor's conversion gives them: a plain conversion of those is undefined.
inline std::int64_t Truncated(double AValue)
{
#if defined(__x86_64__)
    return _mm_cvttsd_si64(_mm_set_sd(AValue));
#else
    return AValue > -9.2E18 && AValue < 9.2E18 ? std::int64_t(AValue) : std::numeric_limits<std::int64_t>::min();
#endif
}

// A day in steps of 1/32768: the value times a power of two is exact, and one conversion gives both its whole days
// and whether it lies in the last step of its day.
constexpr int DayStepBits = 15;
constexpr std::int64_t DaySteps = std::int64_t(1) << DayStepBits;
static_assert((BaseDate + TableDays) * DaySteps <= std::numeric_limits<std::int32_t>::max());

// The last step of a day of the table, whose last millisecond rounding moves into the next day, and every value
// outside the table. Out of line: the common path then needs no stack frame.
[[gnu::noinline]] void FromRoundedDay(const TLunarCalendar& ACalendar, TDateTime ADate, int& AYear, int& AMonth,
                                      int& ADay)
{
    if (ADate >= BaseDate && ADate < BaseDate + TableDays) {
        const std::int64_t day = TDateUtils::Detail::RoundedMilliseconds(ADate) / MSecsPerDay;
        if (day < BaseDate + TableDays) {
            FromDay(day, AYear, AMonth, ADay);
            return;
        }
    }
    ACalendar.TCalendarArithmetic::FromGregorian(ADate, AYear, AMonth, ADay);
}

}  // namespace

void TLunarCalendar::FromGregorian(TDateTime ADate, int& AYear, int& AMonth, int& ADay) const
{
    // The day as decoding finds it: rounded to the millisecond, whole days toward zero. Rounding moves a value of
    // the table's range into the next day only in the last millisecond of its day, within the day's last step (2.6
    // s), which takes the exact way. The range check is one comparison of the steps, which a value before the
    // table, NaN or an infinity fails too.
    const std::int64_t steps = Truncated(ADate * double(DaySteps));
    if (std::uint64_t(steps) - std::uint64_t(BaseDate * DaySteps) < std::uint64_t(TableDays * DaySteps) &&
        ((steps + 1) & (DaySteps - 1)) != 0) [[likely]] {
        FromDay(steps >> DayStepBits, AYear, AMonth, ADay);
        return;
    }
    FromRoundedDay(*this, ADate, AYear, AMonth, ADay);
}

void TLunarCalendar::FromGregorian(int AGregorianYear, int AGregorianMonth, int AGregorianDay, int& AYear, int& AMonth,
                                   int& ADay) const
{
    TDateTime date;
    if (!TryEncodeDate(AGregorianYear, AGregorianMonth, AGregorianDay, date))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    const long long offset = (long long)date - BaseDate;
    if (offset < 0 || offset >= TableDays)
        throw EConvertError(QStringLiteral("The date %1-%2-%3 lies outside the lunar calendar")
                                .arg(AGregorianYear)
                                .arg(AGregorianMonth)
                                .arg(AGregorianDay));
    FromDay(offset + BaseDate, AYear, AMonth, ADay);
}

QString TLunarCalendar::GetMonthName(int AMonth) const
{
    const TLunarCalendarNames& n = Names();
    const QString name = SafeFormat(n.MonthNameFmt, {Item(n.Months, AMonth & 0xFFFF)});
    return IsLeapMonth(AMonth) ? SafeFormat(n.LeapMonthNameFmt, {name}) : name;
}

QString TLunarCalendar::DayNameOf(int ADay) const
{
    const TLunarCalendarNames& n = Names();
    if (ADay >= 1 && ADay <= 10)
        return SafeFormat(n.Day1To10Fmt, {Item(n.DayDigits, ADay)});
    if (ADay >= 11 && ADay <= 19)
        return SafeFormat(n.Day11To19Fmt, {Item(n.DayDigits, ADay % 10)});
    if (ADay == 20)
        return n.Day20;
    if (ADay >= 21 && ADay <= 29)
        return SafeFormat(n.Day21To29Fmt, {Item(n.DayDigits, ADay % 10)});
    if (ADay == 30)
        return n.Day30;
    return {};
}

QString TLunarCalendar::GetShortDateName(int AYear, int AMonth, int ADay) const
{
    const TLunarCalendarNames& n = Names();
    return SafeFormat(n.YearMonthDayFmt,
                      {SafeFormat(n.YearNameFmt, {QString::number(AYear)}), GetMonthName(AMonth), DayNameOf(ADay)});
}

QString TLunarCalendar::GetLongDateName(int AYear, int AMonth, int ADay, bool AUseTraditional) const
{
    if (!AUseTraditional)
        return GetShortDateName(AYear, AMonth, ADay);
    const TLunarCalendarNames& n = Names();
    const int cycle = PositiveMod((long long)AYear - 4, 12) + 1;
    const QString era = SafeFormat(
        n.TianGanDiZhiShengXiaoFmt,
        {Item(n.TianGan, PositiveMod((long long)AYear - 4, 10) + 1), Item(n.DiZhi, cycle), Item(n.ShengXiao, cycle)});
    return SafeFormat(n.YearMonthDayFmt, {era, GetMonthName(AMonth), DayNameOf(ADay)});
}

QString TLunarCalendar::AppendCalendarNameOnDateName(const QString& ADateName) const
{
    // Chinese writes the calendar's name and the date as one word (农历2024年正月初一); a name in a language that
    // separates its words ("Lunar") takes the general form, with a blank between them.
    const QString name = GetCalendarName();
    if (!name.isEmpty() && name.back().script() == QChar::Script_Han)
        return name + ADateName;
    return TCalendarArithmetic::AppendCalendarNameOnDateName(ADateName);
}

QString TLunarCalendar::GetDayName(int AYear, int AMonth, int ADay, TGetDayNameOptions AOptions) const
{
    const TDateTime date = ToGregorian(AYear, AMonth, ADay);
    if (AOptions.testFlag(gdnoOnlyChineseEra))
        return GetDayChineseEra(date);
    QString result;
    if (AOptions.testFlag(gdnoIncludeFestival)) {
        const QList<int> festivals = CorrespondingFestivalsOfDay(date);
        if (!festivals.isEmpty())
            result = GetFestivalName(festivals.first());
    }
    if (result.isEmpty()) {
        if (ADay == 1 && AOptions.testFlag(gdnoOnlyMonthNameForFirstDayOfMonth))
            result = GetMonthName(AMonth);
        else if (AOptions.testFlag(gdnoIncludeMonth))
            result = SafeFormat(Names().MonthDayFmt, {GetMonthName(AMonth), DayNameOf(ADay)});
        else
            result = DayNameOf(ADay);
    }
    if (AOptions.testFlag(gdnoIncludeChineseEra))
        result += QLatin1Char(' ') + GetDayChineseEra(date);
    return result;
}

TCalendarYMDOrderKind TLunarCalendar::GetYMDOrderKind() const { return cokYMD; }

TDateTime TLunarCalendar::SupportsMinDate() const { return BaseDate; }

TDateTime TLunarCalendar::SupportsMaxDate() const { return BaseDate + TableDays - 1; }

TDateTime TLunarCalendar::IncMonth(TDateTime AValue, int ANumberOfMonths) const
{
    if (!InRange(AValue))
        return TDateUtils::NullDateTime;
    int y, m, d;
    FromGregorian(AValue, y, m, d);
    const long long target =
        (long long)Cumulative.MonthsBefore[y - FirstYear] + MonthToIndex(y, m) - 1 + ANumberOfMonths;
    if (target < 0 || target >= Cumulative.MonthsBefore[YearCount])
        return TDateUtils::NullDateTime;
    const auto it = std::upper_bound(Cumulative.MonthsBefore.begin(), Cumulative.MonthsBefore.end(), int(target));
    const int i = int(it - Cumulative.MonthsBefore.begin()) - 1;
    const int year = FirstYear + i;
    const int month = IndexToMonth(year, int(target) - Cumulative.MonthsBefore[i] + 1);
    return BaseDate + ToOffset(year, month, std::min(d, MonthDays(year, month)));
}

TDateTime TLunarCalendar::IncYear(TDateTime AValue, int ANumberOfYears) const
{
    if (!InRange(AValue))
        return TDateUtils::NullDateTime;
    int y, m, d;
    FromGregorian(AValue, y, m, d);
    const long long year = (long long)y + ANumberOfYears;
    if (year < FirstYear || year > LastYear)
        return TDateUtils::NullDateTime;
    int month = m;
    if (IsLeapMonth(month) && LeapOf(int(year)) != ClearLeapInfoOfMonth(month))
        month = ClearLeapInfoOfMonth(month);
    return BaseDate + ToOffset(int(year), month, std::min(d, MonthDays(int(year), month)));
}

int TLunarCalendar::MonthsBetween(TDateTime ANow, TDateTime AThen) const
{
    int y1, m1, d1, y2, m2, d2;
    FromGregorian(ANow, y1, m1, d1);
    FromGregorian(AThen, y2, m2, d2);
    const int a = Cumulative.MonthsBefore[y1 - FirstYear] + MonthToIndex(y1, m1);
    const int b = Cumulative.MonthsBefore[y2 - FirstYear] + MonthToIndex(y2, m2);
    return std::abs(a - b);
}

TLunarCalendarLangChangedListener::TLunarCalendarLangChangedListener()
{
    TqxMultiLang::Sole().RegisterAppLanguageChangedListener(this);
}

TLunarCalendarLangChangedListener::~TLunarCalendarLangChangedListener()
{
    if (TqxMultiLang* languages = TqxMultiLang::Sole(false))
        languages->UnRegisterAppLanguageChangedListener(this);
}

TLunarCalendarLangChangedListener* TLunarCalendarLangChangedListener::Sole(bool ACreate)
{
    TLunarCalendarLangChangedListener*& instance = ListenerInstance();
    if (!instance && ACreate)
        instance = new TLunarCalendarLangChangedListener();
    return instance;
}

void TLunarCalendarLangChangedListener::Free()
{
    delete ListenerInstance();
    ListenerInstance() = nullptr;
}

void TLunarCalendarLangChangedListener::AppLanguageChanged()
{
    const TqxMultiLang& languages = TqxMultiLang::Sole();
    TLunarLanguageState state;
    state.IsEnglish = languages.CurrIsEnglishLanguage();
    state.IsSimplChinese = languages.CurrIsSimplChineseLanguage();
    if (!state.IsEnglish)
        state.LunarNameFile =
            TqxMultiLang::LanguageDir() + QFileInfo(languages.CurrLanguageFileName()).completeBaseName() + ".lc";
    LanguageChanged(state);
}

void TLunarCalendarLangChangedListener::LanguageChanged(const TLunarLanguageState& AState)
{
    if (AState.IsEnglish || (AState.IsSimplChinese && FCurrIsSimplChineseLanguage))
        return;
    if (!AState.LunarNameFile.isEmpty() && QFileInfo(AState.LunarNameFile).isFile())
        TLunarCalendar::SetNames(TLunarCalendarNames::FromFile(AState.LunarNameFile));
    FCurrIsSimplChineseLanguage = AState.IsSimplChinese;
}

void RegisterLunarCalendar()
{
    TLunarCalendar::SetNames(TLunarCalendarNames::Defaults());
    TLunarCalendarLangChangedListener::Sole(true);
    TCalendarRegistry::RegisterCalendar(LunarCalendarGUID, TLunarCalendar::Names().CalendarName, false);
}

void UnregisterLunarCalendar()
{
    TLunarCalendarLangChangedListener::Free();
    TLunarCalendar::SetNames(TLunarCalendarNames::Defaults());
}
