/*
 * Builds a text from a format string and a list of arguments. Format walks the string once, copies
 * plain characters, and reads index, alignment, width and precision of a specifier in that order
 * before turning the chosen argument into text. The helpers above it write floating-point numbers
 * with the separators of the given settings. A specifier that does not fit ends in Invalid, which
 * throws, so no partial result is returned.
 */
#include "qxFormat.h"

#include "qxException.h"
#include "qxVariants.h"

#include <QRegularExpression>
#include <cmath>

namespace {

[[noreturn]] void Invalid(const QString& AFormat)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(AFormat));
}

// Integers are welcome where a floating-point type is asked for: 3 with "%f" gives 3.00 when the
// decimal separator is a point.
bool IsNumber(const QVariant& AV) { return VarIsFloat(AV) || VarIsInteger(AV); }

QString Group(const QString& ADigits, QChar ASep)
{
    QString out;
    const qsizetype n = ADigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += ADigits[i];
        const qsizetype left = n - i - 1;
        // A separator follows a digit when the count of digits still to come is a multiple of
        // three: in 1234567 that is after the 1 (six left) and after the 4 (three left).
        if (left > 0 && left % 3 == 0)
            out += ASep;
    }
    return out;
}

QString FixedNumber(double AV, int APrec, const TFormatSettings& AFs, bool AThousands)
{
    // Works on the absolute value so that grouping sees digits only; the sign is added at the end.
    QString s = QString::number(std::fabs(AV), 'f', APrec);
    QString intPart = s, frac;
    const qsizetype dot = s.indexOf('.');
    if (dot >= 0) {
        intPart = s.left(dot);
        frac = s.mid(dot + 1);
    }
    if (AThousands)
        intPart = Group(intPart, AFs.ThousandSeparator);
    QString out = intPart;
    if (!frac.isEmpty())
        out += AFs.DecimalSeparator + frac;
    // A value that rounds to zero loses its minus: -0.001 with two decimals is written as 0.00,
    // which has no digit from 1 to 9.
    const bool negative = AV < 0 && s.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? '-' + out : out;
}

QString GeneralNumber(double AV, int APrec, const TFormatSettings& AFs)
{
    // A missing precision arrives as -1 and, like 0 or anything above 15, becomes 15 significant
    // digits.
    if (APrec <= 0 || APrec > 15)
        APrec = 15;
    QString s = QString::number(AV, 'g', APrec);
    s.replace('.', AFs.DecimalSeparator);
    return s;
}

}  // namespace

QString Format(const QString& AFormat, const QVariantList& args, const TFormatSettings& AFs)
{
    QString out;
    int argIndex = 0;
    const qsizetype len = AFormat.size();
    for (qsizetype i = 0; i < len; ++i) {
        const QChar c = AFormat[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A percent sign at the very end has no type to go with it and is an error.
        if (++i >= len)
            Invalid(AFormat);
        if (AFormat[i] == '%') {
            out += '%';
            continue;
        }
        // [index:]
        auto readNumber = [&](int& AValue) {
            if (i < len && AFormat[i] == '*') {
                if (argIndex >= args.size() || !VarIsInteger(args[argIndex]))
                    Invalid(AFormat);
                AValue = args[argIndex++].toInt();
                ++i;
                return true;
            }
            bool any = false;
            AValue = 0;
            while (i < len && AFormat[i].isDigit()) {
                AValue = AValue * 10 + AFormat[i].digitValue();
                ++i;
                any = true;
            }
            return any;
        };
        int number = 0;
        // Digits are an index only when a colon follows. In "%5d" the 5 is read, no colon is
        // found, and the position goes back so that the 5 is read again as the width.
        const qsizetype start = i;
        if (readNumber(number) && i < len && AFormat[i] == ':') {
            argIndex = number;
            ++i;
        } else {
            i = start;
        }
        bool left = false;
        if (i < len && AFormat[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        readNumber(width);
        // -1 means that no precision was given. A point without digits, as in "%.f", sets it to 0,
        // which is a different case below.
        int prec = -1;
        if (i < len && AFormat[i] == '.') {
            ++i;
            readNumber(prec);
        }
        if (i >= len)
            Invalid(AFormat);
        const QChar type = AFormat[i].toLower();
        if (argIndex < 0 || argIndex >= args.size())
            Invalid(AFormat);
        const QVariant& arg = args[argIndex++];
        QString piece;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (!VarIsInteger(arg))
                Invalid(AFormat);
            qlonglong v = arg.toLongLong();
            // A negative number is shown as its unsigned 32-bit pattern: -1 becomes 4294967295.
            if (type == 'u' && v < 0)
                v = qlonglong(quint32(v));
            QString digits = QString::number(v < 0 ? -v : v);
            // For integers the precision is a minimum number of digits, filled with zeros before
            // the sign is added: "%.3d" turns -7 into -007.
            if (prec > 0)
                digits = digits.rightJustified(prec, '0');
            piece = v < 0 ? '-' + digits : digits;
            break;
        }
        case 'x': {
            if (!VarIsInteger(arg))
                Invalid(AFormat);
            qulonglong v = arg.toULongLong();
            // An int is cut to 32 bits first, so -1 gives FFFFFFFF and not sixteen digits.
            if (arg.typeId() == QMetaType::Int)
                v = quint32(arg.toInt());
            piece = QString::number(v, 16).toUpper();
            if (prec > 0)
                piece = piece.rightJustified(prec, '0');
            break;
        }
        case 'f':
            if (!IsNumber(arg))
                Invalid(AFormat);
            piece = FixedNumber(arg.toDouble(), prec < 0 ? 2 : prec, AFs, false);
            break;
        case 'n':
        case 'm':
            if (!IsNumber(arg))
                Invalid(AFormat);
            piece = FixedNumber(arg.toDouble(), prec < 0 ? 2 : prec, AFs, true);
            break;
        case 'g':
            if (!IsNumber(arg))
                Invalid(AFormat);
            piece = GeneralNumber(arg.toDouble(), prec, AFs);
            break;
        case 'e': {
            if (!IsNumber(arg))
                Invalid(AFormat);
            // The precision counts all digits, while QString::number counts those after the point,
            // hence the minus one: "%.3e" turns 1234.5 into 1.23E+03. Without a precision there
            // are 15 digits.
            piece = QString::number(arg.toDouble(), 'E', prec < 0 ? 14 : std::max(prec - 1, 0));
            piece.replace('.', AFs.DecimalSeparator);
            break;
        }
        case 's':
            // Numbers are refused although QVariant could convert them, so a mismatched specifier
            // shows up as an error.
            if (!arg.canConvert<QString>() || VarIsInteger(arg) || arg.typeId() == QMetaType::Double)
                Invalid(AFormat);
            piece = arg.toString();
            // For strings the precision is a maximum length: "%.3s" keeps abc of abcdef.
            if (prec >= 0 && piece.size() > prec)
                piece.truncate(prec);
            break;
        case 'p': piece = QString::number(arg.toULongLong(), 16).toUpper().rightJustified(8, '0'); break;
        default: Invalid(AFormat);
        }
        // The width is only a minimum; a longer piece goes out uncut.
        if (piece.size() < width)
            piece = left ? piece.leftJustified(width, ' ') : piece.rightJustified(width, ' ');
        out += piece;
    }
    return out;
}
