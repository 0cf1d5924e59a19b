#include "qxFormat.h"

#include "qxException.h"
#include "qxVariants.h"

#include <QRegularExpression>
#include <cmath>

namespace {

[[noreturn]] void Invalid(const QString& format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

bool IsNumber(const QVariant& v)
{
    return VarIsFloat(v) || VarIsInteger(v);
}

QString Group(const QString& digits, QChar sep)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += digits[i];
        const qsizetype left = n - i - 1;
        if (left > 0 && left % 3 == 0)
            out += sep;
    }
    return out;
}

QString FixedNumber(double v, int prec, const TFormatSettings& fs, bool thousands)
{
    QString s = QString::number(std::fabs(v), 'f', prec);
    QString intPart = s, frac;
    const qsizetype dot = s.indexOf('.');
    if (dot >= 0) {
        intPart = s.left(dot);
        frac = s.mid(dot + 1);
    }
    if (thousands)
        intPart = Group(intPart, fs.ThousandSeparator);
    QString out = intPart;
    if (!frac.isEmpty())
        out += fs.DecimalSeparator + frac;
    const bool negative = v < 0 && s.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? '-' + out : out;
}

QString GeneralNumber(double v, int prec, const TFormatSettings& fs)
{
    if (prec <= 0 || prec > 15)
        prec = 15;
    QString s = QString::number(v, 'g', prec);
    s.replace('.', fs.DecimalSeparator);
    return s;
}

}  // namespace

QString Format(const QString& format, const QVariantList& args, const TFormatSettings& fs)
{
    QString out;
    int argIndex = 0;
    const qsizetype len = format.size();
    for (qsizetype i = 0; i < len; ++i) {
        const QChar c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (++i >= len)
            Invalid(format);
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        // [index:]
        auto readNumber = [&](int& value) {
            if (i < len && format[i] == '*') {
                if (argIndex >= args.size() || !VarIsInteger(args[argIndex]))
                    Invalid(format);
                value = args[argIndex++].toInt();
                ++i;
                return true;
            }
            bool any = false;
            value = 0;
            while (i < len && format[i].isDigit()) {
                value = value * 10 + format[i].digitValue();
                ++i;
                any = true;
            }
            return any;
        };
        int number = 0;
        const qsizetype start = i;
        if (readNumber(number) && i < len && format[i] == ':') {
            argIndex = number;
            ++i;
        } else {
            i = start;
        }
        bool left = false;
        if (i < len && format[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        readNumber(width);
        int prec = -1;
        if (i < len && format[i] == '.') {
            ++i;
            readNumber(prec);
        }
        if (i >= len)
            Invalid(format);
        const QChar type = format[i].toLower();
        if (argIndex < 0 || argIndex >= args.size())
            Invalid(format);
        const QVariant& arg = args[argIndex++];
        QString piece;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (!VarIsInteger(arg))
                Invalid(format);
            qlonglong v = arg.toLongLong();
            if (type == 'u' && v < 0)
                v = qlonglong(quint32(v));
            QString digits = QString::number(v < 0 ? -v : v);
            if (prec > 0)
                digits = digits.rightJustified(prec, '0');
            piece = v < 0 ? '-' + digits : digits;
            break;
        }
        case 'x': {
            if (!VarIsInteger(arg))
                Invalid(format);
            qulonglong v = arg.toULongLong();
            if (arg.typeId() == QMetaType::Int)
                v = quint32(arg.toInt());
            piece = QString::number(v, 16).toUpper();
            if (prec > 0)
                piece = piece.rightJustified(prec, '0');
            break;
        }
        case 'f':
            if (!IsNumber(arg))
                Invalid(format);
            piece = FixedNumber(arg.toDouble(), prec < 0 ? 2 : prec, fs, false);
            break;
        case 'n':
        case 'm':
            if (!IsNumber(arg))
                Invalid(format);
            piece = FixedNumber(arg.toDouble(), prec < 0 ? 2 : prec, fs, true);
            break;
        case 'g':
            if (!IsNumber(arg))
                Invalid(format);
            piece = GeneralNumber(arg.toDouble(), prec, fs);
            break;
        case 'e': {
            if (!IsNumber(arg))
                Invalid(format);
            piece = QString::number(arg.toDouble(), 'E', prec < 0 ? 14 : std::max(prec - 1, 0));
            piece.replace('.', fs.DecimalSeparator);
            break;
        }
        case 's':
            if (!arg.canConvert<QString>() || VarIsInteger(arg) || arg.typeId() == QMetaType::Double)
                Invalid(format);
            piece = arg.toString();
            if (prec >= 0 && piece.size() > prec)
                piece.truncate(prec);
            break;
        case 'p':
            piece = QString::number(arg.toULongLong(), 16).toUpper().rightJustified(8, '0');
            break;
        default:
            Invalid(format);
        }
        if (piece.size() < width)
            piece = left ? piece.leftJustified(width, ' ') : piece.rightJustified(width, ' ');
        out += piece;
    }
    return out;
}
