/*
 * Turns a TFont into one line of settings text and back, and gives fonts their default values.
 * FontToString writes family, size, styles and, if asked, colour in a fixed order. StringToFont
 * walks the same order with a moving comma or bracket position, so both must change together. Each
 * part is applied as soon as it is read, and a bad part ends the reading with the earlier ones
 * kept.
 */
#include "FontUtils.h"

#include <QApplication>
#include <QStringList>
#include <cmath>

namespace {

// Whole points, halves rounded up: 8.25 gives 8 and 8.5 gives 9. StringToFont reads the size as an
// integer, so no fraction may reach the text.
int PointSize(const QFont& AFont)
{
    return AFont.pointSizeF() > 0 ? int(std::lround(AFont.pointSizeF())) : AFont.pointSize();
}

}  // namespace

namespace TFontUtils {

QString FontToString(const TFont& AFont, bool AIncludeColor)
{
    QStringList styles;
    if (AFont.Font.bold())
        styles << QStringLiteral("Bold");
    if (AFont.Font.italic())
        styles << QStringLiteral("Italic");
    if (AFont.Font.underline())
        styles << QStringLiteral("Underline");
    if (AFont.Font.strikeOut())
        styles << QStringLiteral("Strikeout");
    // The brackets are written even without styles, as "[]"; StringToFont needs the comma before
    // them to find the end of the size.
    QString result = QStringLiteral("\"%1\", %2, [%3]")
                         .arg(AFont.Font.family())
                         .arg(PointSize(AFont.Font))
                         .arg(styles.join(QLatin1Char('|')));
    if (AIncludeColor)
        result += QStringLiteral(", [%1]").arg(ColorToString(AFont.Color));
    return result;
}

void StringToFont(const QString& AFontStr, TFont& AFont, bool AIncludeColor)
{
    // The name: from the leading quote to the quote before the first comma.
    const int comma = AFontStr.indexOf(QLatin1Char(','));
    if (!AFontStr.startsWith(QLatin1Char('"')) || comma < 0)
        return;
    // For "Tahoma", 9, [Bold] the comma is at 8 and the closing quote at 7, so six characters from
    // position 1 are the name. A result of 0 means only the leading quote was found.
    const int nameEnd = AFontStr.lastIndexOf(QLatin1Char('"'), comma);
    if (nameEnd <= 0)
        return;
    AFont.Font.setFamily(AFontStr.mid(1, nameEnd - 1));

    // The size: the integer after the following blank, up to the next comma.
    const int sizeEnd = AFontStr.indexOf(QLatin1Char(','), comma + 1);
    if (sizeEnd < 0)
        return;
    bool ok = false;
    const int size = AFontStr.mid(comma + 1, sizeEnd - comma - 1).trimmed().toInt(&ok);
    if (!ok || size <= 0)
        return;
    AFont.Font.setPointSize(size);

    const int open = AFontStr.indexOf(QLatin1Char('['), sizeEnd);
    const int close = open < 0 ? -1 : AFontStr.indexOf(QLatin1Char(']'), open);
    if (close < 0)
        return;
    // The added bar puts a separator before the first style too, so "Bold|Italic" is searched as
    // "|Bold|Italic". An empty list turns all four styles off.
    const QString styles = QLatin1Char('|') + AFontStr.mid(open + 1, close - open - 1);
    AFont.Font.setBold(styles.contains(QLatin1String("|Bold")));
    AFont.Font.setItalic(styles.contains(QLatin1String("|Italic")));
    AFont.Font.setUnderline(styles.contains(QLatin1String("|Underline")));
    AFont.Font.setStrikeOut(styles.contains(QLatin1String("|Strikeout")));

    if (!AIncludeColor)
        return;
    // Searched from the end: when the text has no colour part, this finds the style list's own
    // bracket again, and the test below leaves the colour alone.
    const int colorOpen = AFontStr.lastIndexOf(QLatin1Char('['));
    const int colorClose = AFontStr.lastIndexOf(QLatin1Char(']'));
    if (colorOpen <= open || colorClose < colorOpen)
        return;
    // Read into a local first, so a colour text that can't be read leaves the font's colour as it
    // was.
    TColor color;
    if (TryStringToColor(AFontStr.mid(colorOpen + 1, colorClose - colorOpen - 1), color))
        AFont.Color = color;
}

QString GetFontDescription(const TFont& AFont)
{
    return QStringLiteral("%1, %2").arg(AFont.Font.family()).arg(PointSize(AFont.Font));
}

void AssignDefaultEnglishFontTo(TFont& AFont)
{
    // The whole QFont is replaced, which also drops any styles set before.
    AFont.Font = QFont(QStringLiteral("MS Sans Serif"), 8);
    AFont.Color = clWindowText;
}

// Only the font changes; the colour stays.
void AssignSystemFontTo(TFont& AFont) { AFont.Font = QApplication::font("QMenu"); }

}  // namespace TFontUtils
