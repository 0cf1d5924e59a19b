/*
 * Converts variants to the value type of a database field, and compares two field values of
 * possibly different types. Small predicates sort a variant into integral, numeric, temporal or
 * text, and the To... helpers convert on that basis, raising EConvertError through BadValue when
 * nothing fits. ConvertFieldValue lets that error reach its caller, whereas CompareFieldValues
 * catches it and compares as text instead. Date and time values pass through TDateTime, a count of
 * days whose fraction is the time of day.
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
bool IsIntegral(const QVariant& v)
{
    return VarIsInteger(v) || v.typeId() == QMetaType::Bool;
}

bool IsNumber(const QVariant& v)
{
    return IsIntegral(v) || VarIsFloat(v);
}

bool IsTemporal(const QVariant& v)
{
    return VarIsDate(v) || v.typeId() == QMetaType::QTime;
}

bool IsText(const QVariant& v)
{
    return VarIsStr(v);
}

// Declared noreturn, so the converters can end with a call to it and need no dummy return value.
[[noreturn]] void BadValue(const QVariant& value, const char* kind)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(value.toString(), QLatin1String(kind)));
}

// Fractions in a number are rounded, halves away from zero, so 2.5 becomes 3; the text "2.5" is
// refused, because text must be a whole number.
qint64 ToInt64(const QVariant& value, const char* kind)
{
    if (IsIntegral(value))
        return value.toLongLong();
    if (IsNumber(value)) {
        const double d = value.toDouble();
        // The bound lies just below the 64-bit limit of about 9.223e18, as llround has no defined
        // result beyond it; infinities and NaN are refused too.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            BadValue(value, kind);
        return qint64(std::llround(d));
    }
    if (IsText(value)) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    BadValue(value, kind);
}

double ToDouble(const QVariant& value)
{
    if (IsNumber(value))
        return value.toDouble();
    if (IsText(value)) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    // Dates become their day count, which lets CompareFieldValues set a date against a plain
    // number.
    if (IsTemporal(value))
        return VarToDateTime(value);
    BadValue(value, "floating point");
}

// Any nonzero number is true, but text is accepted only as true, 1, -1, false or 0, ignoring case
// and outer spaces; "yes" raises.
bool ToBool(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (IsNumber(value))
        return value.toDouble() != 0;
    if (IsText(value)) {
        const QString s = value.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("-1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
    }
    BadValue(value, "Boolean");
}

QString ToText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest form that reads back as the same double: 0.1 gives "0.1", not a long tail
        // of digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default:
        return value.toString();
    }
}

// The whole text must match one of the formats. A date alone means midnight, and a time alone such
// as "12:30" matches none, so the result is false and the output stays untouched.
bool TryParseDateTime(const QString& text, TDateTime& result)
{
    const QString s = text.trimmed();
    static const char* const formats[] = {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm",
                                          "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd"};
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid()) {
            result = QDateTimeToDateTime(dt);
            return true;
        }
    }
    return false;
}

}  // namespace

QVariant VarFromDateTime(TDateTime value)
{
    int y, m, d, h, n, s, z;
    DecodeDateTime(value, y, m, d, h, n, s, z);
    // UTC has no daylight-saving gaps, so every wall-clock time stays valid, including an hour
    // that local time would skip.
    return QDateTime(QDate(y, m, d), QTime(h, n, s, z), Qt::UTC);
}

// Null gives 0, so callers that must tell null from day zero have to test for it first, as
// ConvertFieldValue and CompareFieldValues do.
TDateTime VarToDateTime(const QVariant& value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return QDateTimeToDateTime(value.toDateTime());
    case QMetaType::QDate:
        return QDateToDateTime(value.toDate());
    case QMetaType::QTime:
        // A time becomes its fraction of a day: 06:00 is 21600000 of 86400000 ms, so 0.25.
        return value.toTime().msecsSinceStartOfDay() / double(MSecsPerDay);
    default:
        break;
    }
    if (IsNumber(value))
        return value.toDouble();
    TDateTime result = 0;
    if (IsText(value) && TryParseDateTime(value.toString(), result))
        return result;
    BadValue(value, "date and time");
}

// Null stays null for every field type, returned as an invalid variant before any conversion is
// tried.
QVariant ConvertFieldValue(TFieldType dataType, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (dataType) {
    case ftString:
    case ftFixedChar:
    case ftMemo:
        return ToText(value);
    case ftSmallint:
    case ftInteger: {
        const qint64 n = ToInt64(value, "integer");
        // The value is parsed in 64 bits first so that 3000000000 is refused here rather than
        // wrapped by the cast to int.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            BadValue(value, "integer");
        return int(n);
    }
    case ftLargeint:
        return ToInt64(value, "integer");
    case ftBoolean:
        return ToBool(value);
    case ftFloat:
    case ftBCD:
        return ToDouble(value);
    case ftDate:
        return DateTimeToQDate(VarToDateTime(value));
    case ftTime: {
        const TDateTime t = VarToDateTime(value);
        // A time within half a millisecond of midnight rounds up to 86400000, which QTime does not
        // accept; the remainder turns it into 0, that is 00:00.
        const qint64 ms = std::llround(TimePart(t) * MSecsPerDay) % MSecsPerDay;
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    case ftDateTime:
        // A UTC date-time is returned unchanged; other values go through TDateTime and come back
        // in UTC, so the results share one time specification.
        return value.typeId() == QMetaType::QDateTime && value.toDateTime().timeSpec() == Qt::UTC
                   ? value
                   : VarFromDateTime(VarToDateTime(value));
    case ftBlob:
        // Bytes are kept as they are; other values are stored as the UTF-8 of their text form.
        return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : ToText(value).toUtf8();
    case ftUnknown:
        return value;
    }
    return value;
}

// Returns -1, 0 or 1. Null sorts before any value and equals another null. The case flag matters
// only in the text comparison at the end, which also takes the pairs whose conversion failed.
int CompareFieldValues(const QVariant& left, const QVariant& right, bool caseInsensitive)
{
    const bool ln = left.isNull(), rn = right.isNull();
    if (ln || rn)
        return ln == rn ? 0 : (ln ? -1 : 1);
    auto sign = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    // Integers are compared as integers because a double cannot tell 9007199254740993 from
    // 9007199254740992. A Boolean true equals 1 here.
    if (IsIntegral(left) && IsIntegral(right))
        return sign(left.toLongLong(), right.toLongLong());
    if (IsNumber(left) || IsNumber(right)) {
        if ((IsNumber(left) || IsTemporal(left)) && (IsNumber(right) || IsTemporal(right)))
            return sign(ToDouble(left), ToDouble(right));
        // A number against text is compared by value if the text parses: "10" is above 9, though
        // as text it would sort below. Against "abc" the conversion raises, and the text
        // comparison decides.
        try {
            return sign(ToDouble(left), ToDouble(right));
        } catch (const EConvertError&) {
        }
    } else if (IsTemporal(left) || IsTemporal(right)) {
        try {
            // Milliseconds, so the double's rounding does not tell equal times apart.
            return sign(std::llround(VarToDateTime(left) * MSecsPerDay), std::llround(VarToDateTime(right) * MSecsPerDay));
        } catch (const EConvertError&) {
        }
    } else if (left.typeId() == QMetaType::QByteArray && right.typeId() == QMetaType::QByteArray) {
        return sign(left.toByteArray(), right.toByteArray());
    }
    const int c = QString::compare(ToText(left), ToText(right), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Two nulls count as the same, while null and 0 differ.
bool SameFieldValue(const QVariant& left, const QVariant& right)
{
    return CompareFieldValues(left, right) == 0;
}

TFieldType FieldTypeOfVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return ftString;
    case QMetaType::Int:
    case QMetaType::Short:
        return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::UInt:
        // Unsigned values can exceed the int range, so they get the 64-bit field type.
        return ftLargeint;
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return ftFloat;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QByteArray:
        return ftBlob;
    default:
        // For types not listed, ftUnknown makes ConvertFieldValue pass the value through
        // unconverted.
        return ftUnknown;
    }
}
