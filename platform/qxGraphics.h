#pragma once
// The class library's colour value and font as the settings store them: TColor is a 32-bit value, either $00BBGGRR
// or a system colour ($FF0000nn, nn the system colour index) or one of the two odd values clNone and clDefault; its
// text is a colour name ("clWindowText") where one exists, else "$" and eight hexadecimal digits.

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

using TColor = std::int32_t;

constexpr TColor clSystemColor = TColor(0xFF000000);
constexpr TColor SystemColor(int AIndex) { return TColor(0xFF000000u | unsigned(AIndex)); }

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080, clNavy = 0x800000,
                 clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
                 clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                 clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor clScrollBar = SystemColor(0), clBackground = SystemColor(1), clActiveCaption = SystemColor(2),
                 clInactiveCaption = SystemColor(3), clMenu = SystemColor(4), clWindow = SystemColor(5),
                 clWindowFrame = SystemColor(6), clMenuText = SystemColor(7), clWindowText = SystemColor(8),
                 clCaptionText = SystemColor(9), clActiveBorder = SystemColor(10), clInactiveBorder = SystemColor(11),
                 clAppWorkSpace = SystemColor(12), clHighlight = SystemColor(13), clHighlightText = SystemColor(14),
                 clBtnFace = SystemColor(15), clBtnShadow = SystemColor(16), clGrayText = SystemColor(17),
                 clBtnText = SystemColor(18), clInactiveCaptionText = SystemColor(19), clBtnHighlight = SystemColor(20),
                 cl3DDkShadow = SystemColor(21), cl3DLight = SystemColor(22), clInfoText = SystemColor(23),
                 clInfoBk = SystemColor(24), clHotLight = SystemColor(26), clGradientActiveCaption = SystemColor(27),
                 clGradientInactiveCaption = SystemColor(28), clMenuHighlight = SystemColor(29),
                 clMenuBar = SystemColor(30);

// The colour's name, or "$" and eight upper-case hexadecimal digits.
QString ColorToString(TColor AColor);
// A colour name (ignoring letter case) or a number ("$00FF8000", decimal); false for anything else.
bool TryStringToColor(const QString& AText, TColor& AColor);
// The RGB colour: system colours from the application's palette; clNone and clDefault give an invalid colour.
QColor ColorToQColor(TColor AColor);
TColor QColorToColor(const QColor& AColor);

// The class library's font: Qt's font with the colour the class library kept beside it.
struct TFont {
    QFont Font;
    TColor Color = clWindowText;
};
