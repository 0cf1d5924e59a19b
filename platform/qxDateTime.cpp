#include "qxDateTime.h"

#include "qxException.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>

namespace {

constexpr int UnixDateDelta = 25569;  // 1970-01-01 as a TDateTime day

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t AY, unsigned AM, unsigned AD)
{
    AY -= AM <= 2;
    const std::int64_t era = (AY >= 0 ? AY : AY - 399) / 400;
    const unsigned yoe = unsigned(AY - era * 400);
    const unsigned doy = (153 * (AM + (AM > 2 ? -3 : 9)) + 2) / 5 + AD - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

void CivilFromDays(std::int64_t AZ, int& AYear, int& AMonth, int& ADay)
{
    AZ += 719468;
    const std::int64_t era = (AZ >= 0 ? AZ : AZ - 146096) / 146097;
    const unsigned doe = unsigned(AZ - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = std::int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    ADay = int(doy - (153 * mp + 2) / 5 + 1);
    AMonth = int(mp < 10 ? mp + 3 : mp - 9);
    AYear = int(y + (AMonth <= 2));
}

// The value as whole days and milliseconds of the day, rounded to the millisecond as the class library does.
void Split(TDateTime AValue, std::int64_t& ADays, std::int64_t& AMsecs)
{
    const std::int64_t total = std::llround(AValue * double(MSecsPerDay));
    ADays = total / MSecsPerDay;
    // NaN, infinities and values past the 64-bit range round to the smallest value, whose negation overflows: the
    // magnitude is taken unsigned, so such a value decodes to a date out of every range instead of an overflow.
    const std::uint64_t magnitude = total < 0 ? 0 - std::uint64_t(total) : std::uint64_t(total);
    AMsecs = std::int64_t(magnitude % MSecsPerDay);
}

std::mutex& ClockLock()
{
    static std::mutex m;
    return m;
}

std::function<TDateTime()>& NowProvider()
{
    static std::function<TDateTime()> provider;
    return provider;
}

// The local clock as QDateTime::currentDateTime gives it, read through localtime_r. That one asks the system for
// its zone (tzset, a look at the zone file) at every reading, and a save reads the clock several times: here the
// zone is looked at again at most once a second, so a change of the system's zone still shows within a second.
TDateTime LocalClock()
{
    using namespace std::chrono;
    static std::atomic<std::int64_t> nextZoneLook{std::numeric_limits<std::int64_t>::min()};
    const std::int64_t tick = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    if (tick >= nextZoneLook.load(std::memory_order_relaxed)) {
        tzset();
        nextZoneLook.store(tick + 1000, std::memory_order_relaxed);
    }
    timespec clock{};
    clock_gettime(CLOCK_REALTIME, &clock);
    const time_t seconds = clock.tv_sec;
    tm local{};
    if (!localtime_r(&seconds, &local))
        return QDateTimeToDateTime(QDateTime::currentDateTime());
    // A leap second (a zone of the right/ family) counts as the second before it.
    const std::int64_t msecs = std::int64_t(local.tm_hour) * 3600000 + std::int64_t(local.tm_min) * 60000 +
                               std::int64_t(std::min(local.tm_sec, 59)) * 1000 + clock.tv_nsec / 1000000;
    const double day = double(DaysFromCivil(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday)) +
                              UnixDateDelta);
    const double time = double(msecs) / double(MSecsPerDay);
    return day >= 0 ? day + time : day - time;
}

}  // namespace

bool IsLeapYear(int AYear) { return (AYear % 4 == 0) && ((AYear % 100 != 0) || (AYear % 400 == 0)); }

int DaysInAMonth(int AYear, int AMonth)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (AMonth < 1 || AMonth > 12)
        return 0;
    return AMonth == 2 && IsLeapYear(AYear) ? 29 : days[AMonth - 1];
}

bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime& AResult)
{
    if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1 || ADay > DaysInAMonth(AYear, AMonth))
        return false;
    AResult = double(DaysFromCivil(AYear, unsigned(AMonth), unsigned(ADay)) + UnixDateDelta);
    return true;
}

bool TryEncodeTime(int AHour, int AMin, int ASec, int AMsec, TDateTime& AResult)
{
    if (AHour < 0 || AHour > 23 || AMin < 0 || AMin > 59 || ASec < 0 || ASec > 59 || AMsec < 0 || AMsec > 999) {
        // The class library accepts exactly 24:00:00.000 as the end of the day.
        if (!(AHour == 24 && AMin == 0 && ASec == 0 && AMsec == 0))
            return false;
    }
    AResult = double((AHour * 3600000LL) + (AMin * 60000LL) + (ASec * 1000LL) + AMsec) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeDate(int AYear, int AMonth, int ADay)
{
    TDateTime r = 0;
    if (!TryEncodeDate(AYear, AMonth, ADay, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMsec)
{
    TDateTime r = 0;
    if (!TryEncodeTime(AHour, AMin, ASec, AMsec, r))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMsec)
{
    const TDateTime d = EncodeDate(AYear, AMonth, ADay);
    const TDateTime t = EncodeTime(AHour, AMin, ASec, AMsec);
    return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay)
{
    std::int64_t days, msecs;
    Split(AValue, days, msecs);
    CivilFromDays(days - UnixDateDelta, AYear, AMonth, ADay);
}

void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMsec)
{
    std::int64_t days, msecs;
    Split(AValue, days, msecs);
    AHour = int(msecs / 3600000);
    AMin = int(msecs / 60000 % 60);
    ASec = int(msecs / 1000 % 60);
    AMsec = int(msecs % 1000);
}

void DecodeDateTime(TDateTime AValue, int& AYear, int& AMonth, int& ADay, int& AHour, int& AMin, int& ASec, int& AMsec)
{
    DecodeDate(AValue, AYear, AMonth, ADay);
    DecodeTime(AValue, AHour, AMin, ASec, AMsec);
}

int YearOf(TDateTime AValue)
{
    int y, m, d;
    DecodeDate(AValue, y, m, d);
    return y;
}

int MonthOf(TDateTime AValue)
{
    int y, m, d;
    DecodeDate(AValue, y, m, d);
    return m;
}

int DayOf(TDateTime AValue)
{
    int y, m, d;
    DecodeDate(AValue, y, m, d);
    return d;
}

int HourOf(TDateTime AValue)
{
    int h, n, s, z;
    DecodeTime(AValue, h, n, s, z);
    return h;
}

int MinuteOf(TDateTime AValue)
{
    int h, n, s, z;
    DecodeTime(AValue, h, n, s, z);
    return n;
}

int DateTimeDetail::RoundedDayOfWeek(TDateTime AValue)
{
    std::int64_t days, msecs;
    Split(AValue, days, msecs);
    // 1899-12-30 was a Saturday (7).
    std::int64_t r = (days + 6) % 7;
    if (r < 0)
        r += 7;
    return int(r) + 1;
}

TDateTime IncMonth(TDateTime AValue, int AMonths)
{
    int y, m, d;
    DecodeDate(AValue, y, m, d);
    int total = y * 12 + (m - 1) + AMonths;
    int ny = total / 12;
    int nm = total % 12 + 1;
    const int nd = std::min(d, DaysInAMonth(ny, nm));
    TDateTime r = 0;
    if (!TryEncodeDate(ny, nm, nd, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    const double t = TimePart(AValue);
    return r >= 0 ? r + t : r - t;
}

std::int64_t DateTimeToLinearMSecs(TDateTime AValue)
{
    std::int64_t days = 0, msecs = 0;
    Split(AValue, days, msecs);
    return days * MSecsPerDay + msecs;
}

TDateTime LinearMSecsToDateTime(std::int64_t AMSecs)
{
    std::int64_t days = AMSecs / MSecsPerDay;
    if (AMSecs % MSecsPerDay < 0)
        --days;
    const double time = double(AMSecs - days * MSecsPerDay) / double(MSecsPerDay);
    return days >= 0 ? double(days) + time : double(days) - time;
}

TDateTime Now()
{
    {
        std::lock_guard<std::mutex> lock(ClockLock());
        if (NowProvider())
            return NowProvider()();
    }
    return LocalClock();
}

TDateTime Date() { return DatePart(Now()); }

void SetNowProvider(std::function<TDateTime()> AProvider)
{
    std::lock_guard<std::mutex> lock(ClockLock());
    NowProvider() = std::move(AProvider);
}

QDateTime DateTimeToQDateTime(TDateTime AValue)
{
    int y, m, d, h, n, s, z;
    DecodeDateTime(AValue, y, m, d, h, n, s, z);
    return QDateTime(QDate(y, m, d), QTime(h, n, s, z));
}

TDateTime QDateTimeToDateTime(const QDateTime& AValue)
{
    // Values read from the database are UTC: their day and time follow from the milliseconds alone, which spares
    // the calendar decoding of date() and time() on every field read.
    if (AValue.timeSpec() == Qt::UTC && AValue.isValid()) {
        const qint64 msecs = AValue.toMSecsSinceEpoch();
        const qint64 days = msecs / MSecsPerDay - (msecs % MSecsPerDay < 0 ? 1 : 0);
        const double day = double(days + UnixDateDelta);
        const double time = double(msecs - days * MSecsPerDay) / double(MSecsPerDay);
        return day >= 0 ? day + time : day - time;
    }
    const QDate d = AValue.date();
    const QTime t = AValue.time();
    const double day = double(DaysFromCivil(d.year(), unsigned(d.month()), unsigned(d.day())) + UnixDateDelta);
    const double time = t.msecsSinceStartOfDay() / double(MSecsPerDay);
    return day >= 0 ? day + time : day - time;
}

QDate DateTimeToQDate(TDateTime AValue)
{
    int y, m, d;
    DecodeDate(AValue, y, m, d);
    return QDate(y, m, d);
}

TDateTime QDateToDateTime(const QDate& AValue)
{
    return double(DaysFromCivil(AValue.year(), unsigned(AValue.month()), unsigned(AValue.day())) + UnixDateDelta);
}

QString QtToSettingsDateFormat(const QString& AQtFormat)
{
    // Qt: d dd ddd dddd M MM MMM MMMM yy yyyy h hh H HH m mm s ss z zzz AP ap t; the class library uses m for
    // months and n for minutes.
    QString out;
    for (qsizetype i = 0; i < AQtFormat.size(); ++i) {
        const QChar c = AQtFormat[i];
        if (c == '\'') {
            const qsizetype end = AQtFormat.indexOf('\'', i + 1);
            const qsizetype stop = end < 0 ? AQtFormat.size() : end;
            out += '"' + AQtFormat.mid(i + 1, stop - i - 1) + '"';
            i = stop;
        } else if (c == 'M') {
            out += 'm';
        } else if (c == 'm') {
            out += 'n';
        } else if (c == 'H') {
            out += 'h';
        } else if (c == 'A' || c == 'a') {
            // "AP", "ap" and a lone "A" or "a" all stand for the locale's day-half text.
            out += QStringLiteral("ampm");
            if (i + 1 < AQtFormat.size() && (AQtFormat[i + 1] == 'P' || AQtFormat[i + 1] == 'p'))
                ++i;
        } else if (c == 't') {
            // time zone: no counterpart
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

namespace {

bool IsSeparatorChar(QChar AC) { return AC.isPunct() || AC.isSpace(); }

// The separator between the hour and the minute fields of a time format in the class library's notation, outside
// quoted text; the first punctuation or blank of the format when it has no such pair ("ampm h:nn" puts a blank
// before the hour, not between hour and minute). AFallback when there is neither.
QChar HourMinuteSeparator(const QString& AFormat, QChar AFallback)
{
    QChar first;
    bool afterHour = false;
    QChar quote;
    for (qsizetype i = 0; i < AFormat.size(); ++i) {
        const QChar c = AFormat[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c.toLower() == 'h') {
            afterHour = true;
        } else if (c.toLower() == 'n') {
            afterHour = false;
        } else if (IsSeparatorChar(c)) {
            if (afterHour)
                return c;
            if (first.isNull())
                first = c;
        }
    }
    return first.isNull() ? AFallback : first;
}

}  // namespace

namespace {

// A short time shows hours and minutes, as the regional settings' short time does: the seconds (and the fractions
// after them) of a locale that writes them in its short form ("HH:mm:ss" of the C locale) go with the separator
// before them. A format without minutes stays as it is.
QString WithoutSeconds(const QString& AFormat)
{
    if (!AFormat.contains('n'))
        return AFormat;
    QString out;
    for (qsizetype i = 0; i < AFormat.size(); ++i) {
        const QChar c = AFormat[i];
        if (c == '"') {
            const qsizetype end = AFormat.indexOf('"', i + 1);
            const qsizetype stop = end < 0 ? AFormat.size() - 1 : end;
            out += AFormat.mid(i, stop - i + 1);
            i = stop;
        } else if (c == 's' || c == 'z') {
            while (i + 1 < AFormat.size() && (AFormat[i + 1] == 's' || AFormat[i + 1] == 'z' || AFormat[i + 1] == '.'))
                ++i;
            if (!out.isEmpty() && (out.back() == ':' || out.back() == '.'))
                out.chop(1);
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

}  // namespace

TFormatSettings TFormatSettings::FromLocale(const QLocale& ALocale)
{
    TFormatSettings s;
    s.DecimalSeparator = ALocale.decimalPoint().isEmpty() ? QChar('.') : ALocale.decimalPoint()[0];
    s.ThousandSeparator = ALocale.groupSeparator().isEmpty() ? QChar(',') : ALocale.groupSeparator()[0];
    s.ShortDateFormat = QtToSettingsDateFormat(ALocale.dateFormat(QLocale::ShortFormat));
    s.LongDateFormat = QtToSettingsDateFormat(ALocale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = WithoutSeconds(QtToSettingsDateFormat(ALocale.timeFormat(QLocale::ShortFormat)));
    s.LongTimeFormat = QtToSettingsDateFormat(ALocale.timeFormat(QLocale::LongFormat));
    for (QChar c : s.ShortDateFormat)
        if (!c.isLetter()) {
            s.DateSeparator = c;
            break;
        }
    s.TimeSeparator = HourMinuteSeparator(s.ShortTimeFormat, s.TimeSeparator);
    s.TimeAMString = ALocale.amText();
    s.TimePMString = ALocale.pmText();
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames << ALocale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames << ALocale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;  // Sunday first
        s.ShortDayNames << ALocale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames << ALocale.dayName(qtDay, QLocale::LongFormat);
    }
    s.FirstDayOfWeek = int(ALocale.firstDayOfWeek());
    return s;
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::FromLocale(QLocale::system());
    return settings;
}

namespace {

QString Pad(int AV, int AWidth) { return QString::number(AV).rightJustified(AWidth, '0'); }

void AppendFormat(QString& AOut, const QString& AFmt, TDateTime AValue, const TFormatSettings& AFs, int ADepth);

// The class library's rule: after h or hh, m and mm mean minutes.
void AppendFormat(QString& AOut, const QString& AFmt, TDateTime AValue, const TFormatSettings& AFs, int ADepth)
{
    if (ADepth > 2)
        return;
    int y, mo, d, h, n, s, z;
    DecodeDateTime(AValue, y, mo, d, h, n, s, z);
    const qsizetype len = AFmt.size();
    bool lastWasHour = false;
    bool useAmPm = false;
    {
        const QString low = AFmt.toLower();
        useAmPm = low.contains(QStringLiteral("am/pm")) || low.contains(QStringLiteral("a/p")) ||
                  low.contains(QStringLiteral("ampm"));
    }
    auto count = [&](qsizetype AI, QChar AC) {
        qsizetype k = AI;
        while (k < len && AFmt[k].toLower() == AC)
            ++k;
        return k - AI;
    };
    auto monthName = [&](const QStringList& ANames, int AM) {
        return AM >= 1 && AM <= ANames.size() ? ANames[AM - 1] : QString::number(AM);
    };
    auto dayName = [&](const QStringList& ANames) {
        const int dow = DayOfWeek(AValue);
        return dow >= 1 && dow <= ANames.size() ? ANames[dow - 1] : QString();
    };
    for (qsizetype i = 0; i < len;) {
        const QChar c = AFmt[i];
        const QChar lc = c.toLower();
        if (c == '"' || c == '\'') {
            const qsizetype end = AFmt.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? len : end;
            AOut += AFmt.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc == 'c') {
            AppendFormat(AOut, AFs.ShortDateFormat, AValue, AFs, ADepth + 1);
            if (TimePart(AValue) != 0) {
                AOut += ' ';
                AppendFormat(AOut, AFs.LongTimeFormat, AValue, AFs, ADepth + 1);
            }
            ++i;
            lastWasHour = false;
        } else if (lc == 'd') {
            const qsizetype k = count(i, 'd');
            switch (k) {
            case 1: AOut += QString::number(d); break;
            case 2: AOut += Pad(d, 2); break;
            case 3: AOut += dayName(AFs.ShortDayNames); break;
            case 4: AOut += dayName(AFs.LongDayNames); break;
            case 5: AppendFormat(AOut, AFs.ShortDateFormat, AValue, AFs, ADepth + 1); break;
            default: AppendFormat(AOut, AFs.LongDateFormat, AValue, AFs, ADepth + 1); break;
            }
            i += k;
            lastWasHour = false;
        } else if (lc == 'y') {
            const qsizetype k = count(i, 'y');
            AOut += k <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
            i += k;
            lastWasHour = false;
        } else if (lc == 'm' && !(i + 3 < len && AFmt.mid(i, 4).toLower() == QStringLiteral("ampm"))) {
            const qsizetype k = count(i, 'm');
            if (lastWasHour && k <= 2) {
                AOut += k == 1 ? QString::number(n) : Pad(n, 2);
            } else {
                switch (k) {
                case 1: AOut += QString::number(mo); break;
                case 2: AOut += Pad(mo, 2); break;
                case 3: AOut += monthName(AFs.ShortMonthNames, mo); break;
                default: AOut += monthName(AFs.LongMonthNames, mo); break;
                }
            }
            i += k;
            lastWasHour = false;
        } else if (lc == 'h') {
            const qsizetype k = count(i, 'h');
            int hh = h;
            if (useAmPm) {
                hh = h % 12;
                if (hh == 0)
                    hh = 12;
            }
            AOut += k == 1 ? QString::number(hh) : Pad(hh, 2);
            i += k;
            lastWasHour = true;
        } else if (lc == 'n') {
            const qsizetype k = count(i, 'n');
            AOut += k == 1 ? QString::number(n) : Pad(n, 2);
            i += k;
            lastWasHour = false;
        } else if (lc == 's') {
            const qsizetype k = count(i, 's');
            AOut += k == 1 ? QString::number(s) : Pad(s, 2);
            i += k;
            lastWasHour = false;
        } else if (lc == 'z') {
            const qsizetype k = count(i, 'z');
            AOut += k == 1 ? QString::number(z) : Pad(z, 3);
            i += k;
        } else if (lc == 't') {
            const qsizetype k = count(i, 't');
            AppendFormat(AOut, k == 1 ? AFs.ShortTimeFormat : AFs.LongTimeFormat, AValue, AFs, ADepth + 1);
            i += k;
        } else if (lc == 'a') {
            const QString rest = AFmt.mid(i).toLower();
            if (rest.startsWith(QStringLiteral("am/pm"))) {
                AOut += h < 12 ? AFmt.mid(i, 2) : AFmt.mid(i + 3, 2);
                i += 5;
            } else if (rest.startsWith(QStringLiteral("a/p"))) {
                AOut += h < 12 ? AFmt.mid(i, 1) : AFmt.mid(i + 2, 1);
                i += 3;
            } else if (rest.startsWith(QStringLiteral("ampm"))) {
                AOut += h < 12 ? AFs.TimeAMString : AFs.TimePMString;
                i += 4;
            } else {
                AOut += c;
                ++i;
            }
        } else if (c == '/') {
            AOut += AFs.DateSeparator;
            ++i;
        } else if (c == ':') {
            AOut += AFs.TimeSeparator;
            ++i;
        } else {
            AOut += c;
            ++i;
        }
    }
}

}  // namespace

QString FormatDateTime(const QString& AFormat, TDateTime AValue, const TFormatSettings& ASettings)
{
    QString out;
    AppendFormat(out, AFormat.isEmpty() ? QStringLiteral("c") : AFormat, AValue, ASettings, 0);
    return out;
}

QString DateToStr(TDateTime AValue, const TFormatSettings& ASettings)
{
    return FormatDateTime(ASettings.ShortDateFormat, AValue, ASettings);
}

QString TimeToStr(TDateTime AValue, const TFormatSettings& ASettings)
{
    return FormatDateTime(ASettings.LongTimeFormat, AValue, ASettings);
}

QString DateTimeToStr(TDateTime AValue, const TFormatSettings& ASettings)
{
    return FormatDateTime(QStringLiteral("c"), AValue, ASettings);
}

QString ShortDateTimeToStr(TDateTime AValue, const TFormatSettings& ASettings)
{
    const QString date = FormatDateTime(ASettings.ShortDateFormat, AValue, ASettings);
    if (TimePart(AValue) == 0)
        return date;
    return date + ' ' + FormatDateTime(ASettings.ShortTimeFormat, AValue, ASettings);
}

namespace {

// Removes an AM or PM marker from either end of the text; -1 none, 0 AM, 1 PM.
int TakeDayHalf(QString& AText, const TFormatSettings& ASettings)
{
    const QString markers[2][2] = {{ASettings.TimeAMString, QStringLiteral("AM")},
                                   {ASettings.TimePMString, QStringLiteral("PM")}};
    for (int half = 0; half < 2; ++half)
        for (const QString& marker : markers[half]) {
            if (marker.isEmpty())
                continue;
            if (AText.endsWith(marker, Qt::CaseInsensitive)) {
                AText.chop(marker.size());
                return half;
            }
            if (AText.startsWith(marker, Qt::CaseInsensitive)) {
                AText.remove(0, marker.size());
                return half;
            }
        }
    return -1;
}

bool IsDigitsOnly(const QString& AText)
{
    if (AText.isEmpty() || AText.size() > 4)
        return false;
    for (QChar c : AText)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

bool TryStrToTime(const QString& AText, TDateTime& AValue, const TFormatSettings& ASettings)
{
    QString rest = AText.trimmed();
    const int half = TakeDayHalf(rest, ASettings);
    rest = rest.trimmed();
    QStringList parts = rest.split(ASettings.TimeSeparator);
    if (parts.size() > 3)
        return false;
    int msec = 0;
    if (parts.size() == 3 && parts[2].contains('.')) {
        const QStringList secs = parts[2].split('.');
        if (secs.size() != 2 || !IsDigitsOnly(secs[1]))
            return false;
        parts[2] = secs[0];
        msec = secs[1].toInt();
    }
    int numbers[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!IsDigitsOnly(parts[i]))
            return false;
        numbers[i] = parts[i].toInt();
    }
    int hour = numbers[0];
    if (half >= 0) {
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (half == 1 ? 12 : 0);
    }
    return TryEncodeTime(hour, numbers[1], numbers[2], msec, AValue);
}

namespace {

// Words a date format writes as they stand: quoted text, and letters of other scripts than the format's codes
// ("年" in "yyyy年M月d日").
QStringList LiteralsOfFormat(const QString& AFormat)
{
    QStringList literals;
    static const QRegularExpression pattern(QStringLiteral("'([^']*)'|\"([^\"]*)\"|([^\\x00-\\x7F\\s]+)"));
    for (auto it = pattern.globalMatch(AFormat); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (const QString& word : (match.captured(1) + ' ' + match.captured(2) + ' ' + match.captured(3))
                                       .split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
            literals << word;
    }
    return literals;
}

// Splits a run of letters into known words from its start: a month's name (its number into AMonth), a weekday's
// name or a literal of the formats. Scripts without blanks run them together ("日星期二"). False when something
// is left that is none of them, or a second month.
bool ReadDateWords(QString AWord, int& AMonth, const TFormatSettings& ASettings)
{
    const QLocale english = QLocale::c();
    QList<std::pair<QString, int>> known;  // word, month (0: no month)
    for (int month = 1; month <= 12; ++month)
        for (const QString& name :
             {ASettings.LongMonthNames.value(month - 1), ASettings.ShortMonthNames.value(month - 1),
              english.monthName(month, QLocale::LongFormat), english.monthName(month, QLocale::ShortFormat)})
            known.append({name, month});
    for (int day = 0; day < 7; ++day)
        for (const QString& name : {ASettings.LongDayNames.value(day), ASettings.ShortDayNames.value(day),
                                    english.dayName(day == 0 ? 7 : day, QLocale::LongFormat),
                                    english.dayName(day == 0 ? 7 : day, QLocale::ShortFormat)})
            known.append({name, 0});
    for (const QString& format : {ASettings.LongDateFormat, ASettings.ShortDateFormat})
        for (const QString& literal : LiteralsOfFormat(format))
            known.append({literal, 0});
    // Names are compared by their letters ("Jan." is typed "Jan").
    static const QRegularExpression notLetters(QStringLiteral("[^\\p{L}]+"));
    for (auto& word : known)
        word.first.remove(notLetters);
    // What is left of names that differ only in their digits ("1月", "2月") names no one month.
    const auto shared = [&known](const std::pair<QString, int>& AWord) {
        return AWord.second > 0 && std::any_of(known.begin(), known.end(), [&AWord](const auto& AOther) {
                   return AOther.second > 0 && AOther.second != AWord.second &&
                          AOther.first.compare(AWord.first, Qt::CaseInsensitive) == 0;
               });
    };
    QList<bool> ambiguous;
    for (const auto& word : known)
        ambiguous << shared(word);
    for (qsizetype i = 0; i < known.size(); ++i)
        if (ambiguous[i])
            known[i].second = 0;
    // The longest word first, so "January" is not read as "Jan" and a rest "uary".
    std::stable_sort(known.begin(), known.end(),
                     [](const auto& AA, const auto& AB) { return AA.first.size() > AB.first.size(); });
    while (!AWord.isEmpty()) {
        const auto found = std::find_if(known.begin(), known.end(), [&AWord](const auto& AKnown) {
            return !AKnown.first.isEmpty() && AWord.startsWith(AKnown.first, Qt::CaseInsensitive);
        });
        if (found == known.end())
            return false;
        // A whole word of Latin letters must be the whole name: "Janx" is no month.
        if (found->first.size() < AWord.size() && found->first.back().script() == QChar::Script_Latin &&
            AWord[found->first.size()].script() == QChar::Script_Latin)
            return false;
        if (found->second > 0) {
            if (AMonth > 0)
                return false;
            AMonth = found->second;
        }
        AWord.remove(0, found->first.size());
    }
    return true;
}

// Where the letter first stands in a format, leaving out "dddd" (the weekday) and quoted text; -1 when absent.
qsizetype LetterPos(const QString& AFormat, QChar ALetter)
{
    bool inQuote = false;
    QChar quote;
    for (qsizetype i = 0; i < AFormat.size(); ++i) {
        const QChar c = AFormat[i];
        if (inQuote) {
            inQuote = c != quote;
            continue;
        }
        if (c == '\'' || c == '"') {
            inQuote = true;
            quote = c;
            continue;
        }
        if (c.toLower() != ALetter)
            continue;
        qsizetype run = 1;
        while (i + run < AFormat.size() && AFormat[i + run].toLower() == ALetter)
            ++run;
        if (ALetter != 'd' || run < 3)
            return i;
        i += run - 1;
    }
    return -1;
}

int FullYear(const QString& ADigits)
{
    const int year = ADigits.toInt();
    return ADigits.size() <= 2 ? 2000 + year : year;
}

}  // namespace

bool TryStrToDate(const QString& AText, TDateTime& AValue, const TFormatSettings& ASettings)
{
    static const QRegularExpression tokenPattern(QStringLiteral("\\d+|\\p{L}+"));
    QStringList numbers;
    int month = 0;
    for (auto it = tokenPattern.globalMatch(AText); it.hasNext();) {
        const QString token = it.next().captured();
        if (token.front().isDigit()) {
            if (token.size() > 4)
                return false;
            numbers << token;
        } else if (!ReadDateWords(token, month, ASettings)) {
            return false;
        }
    }
    int y = 0, m = 0, d = 0;
    if (month > 0) {
        // The long form: a month's name with the day and the year, the year first when it has more digits.
        if (numbers.size() != 2)
            return false;
        qsizetype yearIndex = numbers[0].size() > 2 ? 0 : numbers[1].size() > 2 ? 1 : -1;
        if (yearIndex < 0)
            yearIndex = LetterPos(ASettings.LongDateFormat, 'y') < LetterPos(ASettings.LongDateFormat, 'd') ? 0 : 1;
        y = FullYear(numbers[yearIndex]);
        d = numbers[1 - yearIndex].toInt();
        m = month;
    } else {
        if (numbers.size() != 3)
            return false;
        const QString format = ASettings.ShortDateFormat;
        struct TPart {
            qsizetype Pos;
            char Letter;
        };
        TPart parts[] = {{LetterPos(format, 'y'), 'y'}, {LetterPos(format, 'm'), 'm'}, {LetterPos(format, 'd'), 'd'}};
        // A year of four digits first is the ISO order, whatever the locale's.
        const bool unknown =
            std::any_of(std::begin(parts), std::end(parts), [](const TPart& AP) { return AP.Pos < 0; });
        if (numbers[0].size() == 4 || unknown) {
            parts[0].Pos = 0;
            parts[1].Pos = 1;
            parts[2].Pos = 2;
        }
        std::sort(std::begin(parts), std::end(parts), [](const TPart& AA, const TPart& AB) { return AA.Pos < AB.Pos; });
        for (int i = 0; i < 3; ++i) {
            if (parts[i].Letter == 'y')
                y = FullYear(numbers[i]);
            else
                (parts[i].Letter == 'm' ? m : d) = numbers[i].toInt();
        }
    }
    return TryEncodeDate(y, m, d, AValue);
}

bool TryStrToDateTime(const QString& AText, TDateTime& AValue, const TFormatSettings& ASettings)
{
    const QString text = AText.trimmed();
    // The time is what follows the last blank that leaves a date before it (an AM/PM text may follow the time).
    for (qsizetype blank = text.lastIndexOf(' '); blank > 0; blank = text.lastIndexOf(' ', blank - 1)) {
        TDateTime date = 0, time = 0;
        if (TryStrToTime(text.mid(blank + 1), time, ASettings) && TryStrToDate(text.left(blank), date, ASettings)) {
            int y, m, d, h, n, sec, ms;
            DecodeDate(date, y, m, d);
            DecodeTime(time, h, n, sec, ms);
            AValue = EncodeDateTime(y, m, d, h, n, sec, ms);
            return true;
        }
    }
    return false;
}
