/*
 * Converts TColor values to and from text and QColor. One name table, searched from the top,
 * serves both text directions. System colours are looked up in the application palette at each
 * call, so their RGB value follows palette changes. The way back from QColor gives plain RGB: a
 * system colour does not survive the round trip.
 */
#include "qxGraphics.h"

#include <QApplication>
#include <QPalette>
#include <array>

namespace {

struct TColorName {
    TColor Color;
    const char* Name;
};

// The names the class library writes, in its own order (a colour with two names keeps the first).
constexpr std::array<TColorName, 52> ColorNames{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
}};

// Several indexes share one palette role, and an index without a case, such as 12
// (clAppWorkSpace), gets the window background.
QColor SystemQColor(int AIndex)
{
    const QPalette palette = QApplication::palette();
    switch (AIndex) {
    case 5: return palette.color(QPalette::Base);  // clWindow
    case 8:
    case 7:
    case 18: return palette.color(QPalette::Text);  // window, menu and button text
    case 13:
    case 29: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 15:
    case 4:
    case 30: return palette.color(QPalette::Button);  // button face, menu, menu bar
    case 16: return palette.color(QPalette::Mid);
    case 17: return palette.color(QPalette::Disabled, QPalette::Text);
    case 20:
    case 22: return palette.color(QPalette::Light);
    case 21: return palette.color(QPalette::Shadow);
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    case 26: return palette.color(QPalette::Link);
    default: return palette.color(QPalette::Window);
    }
}

}  // namespace

QString ColorToString(TColor AColor)
{
    for (const TColorName& entry : ColorNames)
        if (entry.Color == AColor)
            return QString::fromLatin1(entry.Name);
    // The unsigned cast keeps system colours, which are negative as TColor, at eight digits: index
    // 25 has no name and gives "$FF000019".
    return QStringLiteral("$%1").arg(quint32(AColor), 8, 16, QLatin1Char('0')).toUpper();
}

// AColor is written only on success, so a caller's preset value survives unreadable text.
bool TryStringToColor(const QString& AText, TColor& AColor)
{
    const QString t = AText.trimmed();
    for (const TColorName& entry : ColorNames)
        if (t.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
            AColor = entry.Color;
            return true;
        }
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    // Both the signed and the unsigned 32-bit form are accepted, which is why parsing uses 64
    // bits: "$FF000008" and "-16777208" both give clWindowText. Empty text fails through ok.
    if (!ok || value < INT32_MIN || value > qint64(UINT32_MAX))
        return false;
    AColor = TColor(quint32(value));
    return true;
}

QColor ColorToQColor(TColor AColor)
{
    // Must come before the RGB split, which looks at the low three bytes only: clNone ($1FFFFFFF)
    // would turn white and clDefault ($20000000) black.
    if (AColor == clNone || AColor == clDefault)
        return {};
    // A top byte of $FF marks a system colour; the low byte is its index and the middle bytes are
    // ignored.
    if ((quint32(AColor) & 0xFF000000u) == 0xFF000000u)
        return SystemQColor(int(quint32(AColor) & 0xFFu));
    // Red sits in the lowest byte, the reverse of the usual RRGGBB: clSkyBlue, $F0CAA6, gives red
    // 166, green 202, blue 240.
    const quint32 v = quint32(AColor);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& AColor)
{
    // clDefault also becomes an invalid QColor, so it comes back as clNone. Alpha is dropped for
    // valid colours.
    if (!AColor.isValid())
        return clNone;
    return TColor(quint32(AColor.red()) | (quint32(AColor.green()) << 8) | (quint32(AColor.blue()) << 16));
}
