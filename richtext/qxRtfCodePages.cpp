/*
 * Maps font character sets, Windows code page numbers and iconv names to one another by small
 * linear searches and name tests. Both character set lookups walk one table from the top, so its
 * row order decides which match wins. Each function answers unknown input with a fallback value
 * instead of an error.
 */
#include "qxRtfCodePages.h"

#include <QRegularExpression>

namespace TRtfCodePages {

namespace {

struct TCharsetRow {
    int Charset;
    int CodePage;
};

// Windows' font character sets and the code pages their bytes are in.
constexpr TCharsetRow Charsets[] = {
    {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936}, {136, 950},  {161, 1253}, {162, 1254}, {163, 1258},
    {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250}, {254, 437},  {255, 437},
};

}  // namespace

int CodePageOfCharset(int ACharset)
{
    for (const TCharsetRow& row : Charsets)
        if (row.Charset == ACharset)
            return row.CodePage;
    return 0;
}

int CharsetOfCodePage(int ACodePage)
{
    // 437 stands in two rows, so it comes back as 254 and never as 255.
    for (const TCharsetRow& row : Charsets)
        if (row.CodePage == ACodePage)
            return row.Charset;
    return 0;
}

QString IconvName(int ACodePage)
{
    switch (ACodePage) {
    case 10000: return QStringLiteral("MACINTOSH");
    case 65001: return QStringLiteral("UTF-8");
    default: return QStringLiteral("CP%1").arg(ACodePage);
    }
}

int CodePageOfIconvName(const QString& AName)
{
    const QString name = AName.toUpper();
    // Anchored at both ends: "MS932" gives 932, while "CP932X" falls through to the tests below.
    static const QRegularExpression numbered(QStringLiteral("^(?:WINDOWS-|CP|MS)(\\d+)$"));
    const QRegularExpressionMatch match = numbered.match(name);
    if (match.hasMatch())
        return match.captured(1).toInt();
    if (name == QLatin1String("GBK") || name == QLatin1String("GB2312"))
        return 936;
    if (name == QLatin1String("BIG5"))
        return 950;
    if (name == QLatin1String("SJIS") || name == QLatin1String("SHIFT_JIS"))
        return 932;
    if (name == QLatin1String("UHC") || name == QLatin1String("EUC-KR"))
        return 949;
    if (name == QLatin1String("MACINTOSH"))
        return 10000;
    return 1252;
}

}  // namespace TRtfCodePages
