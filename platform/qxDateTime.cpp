#include "qxDateTime.h"

#include "qxException.h"

#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int UnixDateDelta = 25569;  // 1970-01-01 as a TDateTime day

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = std::int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(y + (month <= 2));
}

// The value as whole days and milliseconds of the day, rounded to the millisecond as the class library does.
void Split(TDateTime value, std::int64_t& days, std::int64_t& msecs)
{
    const std::int64_t total = std::llround(value * double(MSecsPerDay));
    days = total / MSecsPerDay;
    msecs = std::llabs(total) % MSecsPerDay;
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

}  // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

int DaysInAMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    result = double(DaysFromCivil(year, unsigned(month), unsigned(day)) + UnixDateDelta);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) {
        // The class library accepts exactly 24:00:00.000 as the end of the day.
        if (!(hour == 24 && min == 0 && sec == 0 && msec == 0))
            return false;
    }
    result = double((hour * 3600000LL) + (min * 60000LL) + (sec * 1000LL) + msec) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime r = 0;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime r = 0;
    if (!TryEncodeTime(hour, min, sec, msec, r))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    const TDateTime d = EncodeDate(year, month, day);
    const TDateTime t = EncodeTime(hour, min, sec, msec);
    return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    std::int64_t days, msecs;
    Split(value, days, msecs);
    CivilFromDays(days - UnixDateDelta, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    std::int64_t days, msecs;
    Split(value, days, msecs);
    hour = int(msecs / 3600000);
    min = int(msecs / 60000 % 60);
    sec = int(msecs / 1000 % 60);
    msec = int(msecs % 1000);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec)
{
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

int YearOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return y;
}

int MonthOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return m;
}

int DayOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return d;
}

int HourOf(TDateTime value)
{
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return h;
}

int MinuteOf(TDateTime value)
{
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return n;
}

int DayOfWeek(TDateTime value)
{
    std::int64_t days, msecs;
    Split(value, days, msecs);
    // 1899-12-30 was a Saturday (7).
    std::int64_t r = (days + 6) % 7;
    if (r < 0)
        r += 7;
    return int(r) + 1;
}

int DayOfTheWeek(TDateTime value)
{
    const int d = DayOfWeek(value);
    return d == 1 ? 7 : d - 1;
}

TDateTime IncMonth(TDateTime value, int months)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    int total = y * 12 + (m - 1) + months;
    int ny = total / 12;
    int nm = total % 12 + 1;
    const int nd = std::min(d, DaysInAMonth(ny, nm));
    TDateTime r = 0;
    if (!TryEncodeDate(ny, nm, nd, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    const double t = TimePart(value);
    return r >= 0 ? r + t : r - t;
}

double DatePart(TDateTime value)
{
    return std::trunc(value);
}

double TimePart(TDateTime value)
{
    const double a = std::fabs(value);
    return a - std::trunc(a);
}

TDateTime Now()
{
    {
        std::lock_guard<std::mutex> lock(ClockLock());
        if (NowProvider())
            return NowProvider()();
    }
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    return DatePart(Now());
}

void SetNowProvider(std::function<TDateTime()> provider)
{
    std::lock_guard<std::mutex> lock(ClockLock());
    NowProvider() = std::move(provider);
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    int y, m, d, h, n, s, z;
    DecodeDateTime(value, y, m, d, h, n, s, z);
    return QDateTime(QDate(y, m, d), QTime(h, n, s, z));
}

TDateTime QDateTimeToDateTime(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    const double day = double(DaysFromCivil(d.year(), unsigned(d.month()), unsigned(d.day())) + UnixDateDelta);
    const double time = t.msecsSinceStartOfDay() / double(MSecsPerDay);
    return day >= 0 ? day + time : day - time;
}

QDate DateTimeToQDate(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return QDate(y, m, d);
}

TDateTime QDateToDateTime(const QDate& value)
{
    return double(DaysFromCivil(value.year(), unsigned(value.month()), unsigned(value.day())) + UnixDateDelta);
}

QString QtToDelphiDateFormat(const QString& qtFormat)
{
    // Qt: d dd ddd dddd M MM MMM MMMM yy yyyy h hh H HH m mm s ss z zzz AP ap t; the class library uses m for
    // months and n for minutes.
    QString out;
    for (qsizetype i = 0; i < qtFormat.size(); ++i) {
        const QChar c = qtFormat[i];
        if (c == '\'') {
            const qsizetype end = qtFormat.indexOf('\'', i + 1);
            const qsizetype stop = end < 0 ? qtFormat.size() : end;
            out += '"' + qtFormat.mid(i + 1, stop - i - 1) + '"';
            i = stop;
        } else if (c == 'M') {
            out += 'm';
        } else if (c == 'm') {
            out += 'n';
        } else if (c == 'H') {
            out += 'h';
        } else if (c == 'A' || c == 'a') {
            if (i + 1 < qtFormat.size() && (qtFormat[i + 1] == 'P' || qtFormat[i + 1] == 'p')) {
                out += QStringLiteral("ampm");
                ++i;
            } else {
                out += c;
            }
        } else if (c == 't') {
            // time zone: no counterpart
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale)
{
    TFormatSettings s;
    s.DecimalSeparator = locale.decimalPoint().isEmpty() ? QChar('.') : locale.decimalPoint()[0];
    s.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar(',') : locale.groupSeparator()[0];
    s.ShortDateFormat = QtToDelphiDateFormat(locale.dateFormat(QLocale::ShortFormat));
    s.LongDateFormat = QtToDelphiDateFormat(locale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = QtToDelphiDateFormat(locale.timeFormat(QLocale::ShortFormat));
    s.LongTimeFormat = QtToDelphiDateFormat(locale.timeFormat(QLocale::LongFormat));
    for (QChar c : s.ShortDateFormat)
        if (!c.isLetter()) {
            s.DateSeparator = c;
            break;
        }
    for (QChar c : s.ShortTimeFormat)
        if (!c.isLetter()) {
            s.TimeSeparator = c;
            break;
        }
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;  // Sunday first
        s.ShortDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames << locale.dayName(qtDay, QLocale::LongFormat);
    }
    s.FirstDayOfWeek = int(locale.firstDayOfWeek());
    return s;
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::FromLocale(QLocale::system());
    return settings;
}

namespace {

QString Pad(int v, int width)
{
    return QString::number(v).rightJustified(width, '0');
}

void AppendFormat(QString& out, const QString& fmt, TDateTime value, const TFormatSettings& fs, int depth);

// The class library's rule: after h or hh, m and mm mean minutes.
void AppendFormat(QString& out, const QString& fmt, TDateTime value, const TFormatSettings& fs, int depth)
{
    if (depth > 2)
        return;
    int y, mo, d, h, n, s, z;
    DecodeDateTime(value, y, mo, d, h, n, s, z);
    const qsizetype len = fmt.size();
    bool lastWasHour = false;
    bool useAmPm = false;
    {
        const QString low = fmt.toLower();
        useAmPm = low.contains(QStringLiteral("am/pm")) || low.contains(QStringLiteral("a/p")) ||
                  low.contains(QStringLiteral("ampm"));
    }
    auto count = [&](qsizetype i, QChar c) {
        qsizetype k = i;
        while (k < len && fmt[k].toLower() == c)
            ++k;
        return k - i;
    };
    auto monthName = [&](const QStringList& names, int m) {
        return m >= 1 && m <= names.size() ? names[m - 1] : QString::number(m);
    };
    auto dayName = [&](const QStringList& names) {
        const int dow = DayOfWeek(value);
        return dow >= 1 && dow <= names.size() ? names[dow - 1] : QString();
    };
    for (qsizetype i = 0; i < len;) {
        const QChar c = fmt[i];
        const QChar lc = c.toLower();
        if (c == '"' || c == '\'') {
            const qsizetype end = fmt.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? len : end;
            out += fmt.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc == 'c') {
            AppendFormat(out, fs.ShortDateFormat, value, fs, depth + 1);
            if (TimePart(value) != 0) {
                out += ' ';
                AppendFormat(out, fs.LongTimeFormat, value, fs, depth + 1);
            }
            ++i;
            lastWasHour = false;
        } else if (lc == 'd') {
            const qsizetype k = count(i, 'd');
            switch (k) {
            case 1: out += QString::number(d); break;
            case 2: out += Pad(d, 2); break;
            case 3: out += dayName(fs.ShortDayNames); break;
            case 4: out += dayName(fs.LongDayNames); break;
            case 5: AppendFormat(out, fs.ShortDateFormat, value, fs, depth + 1); break;
            default: AppendFormat(out, fs.LongDateFormat, value, fs, depth + 1); break;
            }
            i += k;
            lastWasHour = false;
        } else if (lc == 'y') {
            const qsizetype k = count(i, 'y');
            out += k <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
            i += k;
            lastWasHour = false;
        } else if (lc == 'm' && !(i + 3 < len && fmt.mid(i, 4).toLower() == QStringLiteral("ampm"))) {
            const qsizetype k = count(i, 'm');
            if (lastWasHour && k <= 2) {
                out += k == 1 ? QString::number(n) : Pad(n, 2);
            } else {
                switch (k) {
                case 1: out += QString::number(mo); break;
                case 2: out += Pad(mo, 2); break;
                case 3: out += monthName(fs.ShortMonthNames, mo); break;
                default: out += monthName(fs.LongMonthNames, mo); break;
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
            out += k == 1 ? QString::number(hh) : Pad(hh, 2);
            i += k;
            lastWasHour = true;
        } else if (lc == 'n') {
            const qsizetype k = count(i, 'n');
            out += k == 1 ? QString::number(n) : Pad(n, 2);
            i += k;
            lastWasHour = false;
        } else if (lc == 's') {
            const qsizetype k = count(i, 's');
            out += k == 1 ? QString::number(s) : Pad(s, 2);
            i += k;
            lastWasHour = false;
        } else if (lc == 'z') {
            const qsizetype k = count(i, 'z');
            out += k == 1 ? QString::number(z) : Pad(z, 3);
            i += k;
        } else if (lc == 't') {
            const qsizetype k = count(i, 't');
            AppendFormat(out, k == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs, depth + 1);
            i += k;
        } else if (lc == 'a') {
            const QString rest = fmt.mid(i).toLower();
            if (rest.startsWith(QStringLiteral("am/pm"))) {
                out += h < 12 ? fmt.mid(i, 2) : fmt.mid(i + 3, 2);
                i += 5;
            } else if (rest.startsWith(QStringLiteral("a/p"))) {
                out += h < 12 ? fmt.mid(i, 1) : fmt.mid(i + 2, 1);
                i += 3;
            } else if (rest.startsWith(QStringLiteral("ampm"))) {
                out += h < 12 ? fs.TimeAMString : fs.TimePMString;
                i += 4;
            } else {
                out += c;
                ++i;
            }
        } else if (c == '/') {
            out += fs.DateSeparator;
            ++i;
        } else if (c == ':') {
            out += fs.TimeSeparator;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings)
{
    QString out;
    AppendFormat(out, format.isEmpty() ? QStringLiteral("c") : format, value, settings, 0);
    return out;
}

QString DateToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

QString TimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

namespace {

// Removes an AM or PM marker from either end of the text; -1 none, 0 AM, 1 PM.
int TakeDayHalf(QString& text, const TFormatSettings& settings)
{
    const QString markers[2][2] = {{settings.TimeAMString, QStringLiteral("AM")},
                                   {settings.TimePMString, QStringLiteral("PM")}};
    for (int half = 0; half < 2; ++half)
        for (const QString& marker : markers[half]) {
            if (marker.isEmpty())
                continue;
            if (text.endsWith(marker, Qt::CaseInsensitive)) {
                text.chop(marker.size());
                return half;
            }
            if (text.startsWith(marker, Qt::CaseInsensitive)) {
                text.remove(0, marker.size());
                return half;
            }
        }
    return -1;
}

bool IsDigitsOnly(const QString& text)
{
    if (text.isEmpty() || text.size() > 4)
        return false;
    for (QChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings)
{
    QString rest = text.trimmed();
    const int half = TakeDayHalf(rest, settings);
    rest = rest.trimmed();
    QStringList parts = rest.split(settings.TimeSeparator);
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
    return TryEncodeTime(hour, numbers[1], numbers[2], msec, value);
}
