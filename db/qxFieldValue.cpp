/*
 * Converts loosely typed variants to the type of a field, and orders two values that may differ in
 * type. Both jobs rest on the same helpers, which sort values into numbers, dates and times, and
 * texts, and throw EConvertError for what they cannot read. Conversion lets that error reach the
 * caller, while comparison catches it and falls back to comparing texts. Dates and times pass
 * through TDateTime, a count of days whose fraction is the time of day.
 */
#include "qxFieldValue.h"

#include "qxVariants.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace {

// Booleans count as integers here: a flag compares with 0 and 1.
bool IsIntegral(const QVariant& AV) { return VarIsInteger(AV) || AV.typeId() == QMetaType::Bool; }

bool IsNumber(const QVariant& AV) { return IsIntegral(AV) || VarIsFloat(AV); }

bool IsTemporal(const QVariant& AV) { return VarIsDate(AV) || AV.typeId() == QMetaType::QTime; }

bool IsText(const QVariant& AV) { return VarIsStr(AV); }

[[noreturn]] void BadValue(const QVariant& AValue, const char* AKind)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(AValue.toString(), QLatin1String(AKind)));
}

// Numbers with a fraction are rounded, halves away from zero: 2.5 gives 3 and -2.5 gives -3. Text
// must be a whole number apart from blanks around it, so "2.5" is refused. Dates and times are
// refused too.
qint64 ToInt64(const QVariant& AValue, const char* AKind)
{
    if (IsIntegral(AValue))
        return AValue.toLongLong();
    if (IsNumber(AValue)) {
        const double d = AValue.toDouble();
        // The limit lies just below 2^63, about 9.223e18, so llround's result fits; NaN and
        // infinities are turned away here as well.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            BadValue(AValue, AKind);
        return qint64(std::llround(d));
    }
    if (IsText(AValue)) {
        bool ok = false;
        const qint64 n = AValue.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    BadValue(AValue, AKind);
}

double ToDouble(const QVariant& AValue)
{
    if (IsNumber(AValue))
        return AValue.toDouble();
    if (IsText(AValue)) {
        bool ok = false;
        const double d = AValue.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    if (IsTemporal(AValue))
        return VarToDateTime(AValue);
    BadValue(AValue, "floating point");
}

// Any number but zero is true, yet text is held to the listed words: the number 2 is true, the
// text "2" throws.
bool ToBool(const QVariant& AValue)
{
    if (AValue.typeId() == QMetaType::Bool)
        return AValue.toBool();
    if (IsNumber(AValue))
        return AValue.toDouble() != 0;
    if (IsText(AValue)) {
        const QString s = AValue.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("-1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
    }
    BadValue(AValue, "Boolean");
}

QString ToText(const QVariant& AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::QByteArray: return QString::fromUtf8(AValue.toByteArray());
    case QMetaType::Double:
    // The shortest digits that read back as the same double, so 0.1 stays "0.1" without trailing
    // noise.
    case QMetaType::Float: return QString::number(AValue.toDouble(), 'g', QLocale::FloatingPointShortest);
    // This layout and the date's below are among those TryParseDateTime reads, so their text can
    // be turned back into a value.
    case QMetaType::QDateTime: return AValue.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::QDate: return AValue.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return AValue.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default: return AValue.toString();
    }
}

// A format must match the whole trimmed text, so "2024-03-05" passes only the last one and means
// midnight. AResult is left alone when none fits.
bool TryParseDateTime(const QString& AText, TDateTime& AResult)
{
    const QString s = AText.trimmed();
    static const char* const formats[] = {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm",
                                          "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd"};
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid()) {
            AResult = QDateTimeToDateTime(dt);
            return true;
        }
    }
    return false;
}

}  // namespace

QVariant VarFromDateTime(TDateTime AValue)
{
    int y, m, d, h, n, s, z;
    DecodeDateTime(AValue, y, m, d, h, n, s, z);
    // UTC has no daylight-saving jumps, so each clock time exists and is kept as it stands; in
    // local time some would not.
    return QDateTime(QDate(y, m, d), QTime(h, n, s, z), Qt::UTC);
}

TDateTime VarToDateTime(const QVariant& AValue)
{
    if (AValue.isNull())
        return 0;
    switch (AValue.typeId()) {
    case QMetaType::QDateTime: return QDateTimeToDateTime(AValue.toDateTime());
    case QMetaType::QDate: return QDateToDateTime(AValue.toDate());
    // 06:00 is 21600000 ms of 86400000, so 0.25. The cast matters: an integer division would give
    // 0.
    case QMetaType::QTime: return AValue.toTime().msecsSinceStartOfDay() / double(MSecsPerDay);
    default: break;
    }
    // A plain number is taken as a day count already.
    if (IsNumber(AValue))
        return AValue.toDouble();
    TDateTime result = 0;
    if (IsText(AValue) && TryParseDateTime(AValue.toString(), result))
        return result;
    BadValue(AValue, "date and time");
}

// Null comes back as an invalid variant whatever the field type; a value that does not fit the
// type throws EConvertError.
QVariant ConvertFieldValue(TFieldType ADataType, const QVariant& AValue)
{
    if (AValue.isNull() || !AValue.isValid())
        return {};
    switch (ADataType) {
    case ftString:
    case ftFixedChar:
    case ftMemo: return ToText(AValue);
    case ftSmallint:
    case ftInteger: {
        const qint64 n = ToInt64(AValue, "integer");
        // Checked in 64 bits before narrowing, so 3000000000 is refused instead of wrapping to a
        // negative int.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            BadValue(AValue, "integer");
        return int(n);
    }
    case ftLargeint: return ToInt64(AValue, "integer");
    case ftBoolean: return ToBool(AValue);
    case ftFloat:
    case ftBCD: return ToDouble(AValue);
    case ftDate: return DateTimeToQDate(VarToDateTime(AValue));
    case ftTime: {
        const TDateTime t = VarToDateTime(AValue);
        // Rounding can reach a full day, which is no valid QTime: a fraction of 0.999999999 gives
        // 86400000 ms, and the remainder turns it into 00:00.
        const qint64 ms = std::llround(TimePart(t) * MSecsPerDay) % MSecsPerDay;
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    case ftDateTime:
        // A UTC value is passed on untouched, which spares it the trip through a double; others
        // are rebuilt in UTC.
        return AValue.typeId() == QMetaType::QDateTime && AValue.toDateTime().timeSpec() == Qt::UTC
                   ? AValue
                   : VarFromDateTime(VarToDateTime(AValue));
    // Bytes stay as they are; anything else is stored as its text in UTF-8, so the number 5
    // becomes the one byte "5".
    case ftBlob: return AValue.typeId() == QMetaType::QByteArray ? AValue.toByteArray() : ToText(AValue).toUtf8();
    case ftUnknown: return AValue;
    }
    return AValue;
}

// Returns -1, 0 or 1. Null sorts before every value and equals another null. The kinds are tried
// from the strictest to the loosest, with text last: the number 9 is below the text "10", but the
// texts "9" and "10" compare as texts, where "10" comes first.
int CompareFieldValues(const QVariant& ALeft, const QVariant& ARight, bool ACaseInsensitive)
{
    const bool ln = ALeft.isNull(), rn = ARight.isNull();
    if (ln || rn)
        return ln == rn ? 0 : (ln ? -1 : 1);
    auto sign = [](auto AA, auto AB) { return AA < AB ? -1 : (AB < AA ? 1 : 0); };
    // Kept apart from the doubles below, which cannot tell 9007199254740993 from 9007199254740992.
    if (IsIntegral(ALeft) && IsIntegral(ARight))
        return sign(ALeft.toLongLong(), ARight.toLongLong());
    if (IsNumber(ALeft) || IsNumber(ARight)) {
        // Both sides surely convert here, a date or time as its day count, so no error needs
        // catching.
        if ((IsNumber(ALeft) || IsTemporal(ALeft)) && (IsNumber(ARight) || IsTemporal(ARight)))
            return sign(ToDouble(ALeft), ToDouble(ARight));
        try {
            return sign(ToDouble(ALeft), ToDouble(ARight));
        } catch (const EConvertError&) {
            // A text that is no number: the two compare as texts below.
        }
    } else if (IsTemporal(ALeft) || IsTemporal(ARight)) {
        try {
            // Milliseconds, so the double's rounding does not tell equal times apart.
            return sign(std::llround(VarToDateTime(ALeft) * MSecsPerDay),
                        std::llround(VarToDateTime(ARight) * MSecsPerDay));
        } catch (const EConvertError&) {
            // A text that is no date: the two compare as texts below.
        }
    } else if (ALeft.typeId() == QMetaType::QByteArray && ARight.typeId() == QMetaType::QByteArray) {
        // Compared byte by byte, so ACaseInsensitive has no effect here.
        return sign(ALeft.toByteArray(), ARight.toByteArray());
    }
    const int c =
        QString::compare(ToText(ALeft), ToText(ARight), ACaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Equality follows the comparison, not the variant types: 1, true and the text "1" are the same
// value, and so are two nulls.
bool SameFieldValue(const QVariant& ALeft, const QVariant& ARight) { return CompareFieldValues(ALeft, ARight) == 0; }

TFieldType FieldTypeOfVariant(const QVariant& AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::QString: return ftString;
    case QMetaType::Int:
    case QMetaType::Short: return ftInteger;
    case QMetaType::LongLong:
    // An unsigned int can exceed the int range, so it needs the 64-bit type.
    case QMetaType::UInt: return ftLargeint;
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftUnknown;
    }
}
