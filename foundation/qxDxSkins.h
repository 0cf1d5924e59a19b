#pragma once
// Skins: the look of the desktop program's windows, chosen by the user and remembered per user.
// A skin is a file "<name>.skn" in the folder "Skins" beside the program: ini text of our own with
//   [General]  Style (a Qt style name, optional), StyleSheet (a style-sheet file beside the skin, optional)
//   [Palette]  colours of the palette roles by name (Window, WindowText, Base, AlternateBase, Text, Button,
//              ButtonText, Highlight, HighlightedText, ToolTipBase, ToolTipText, Light, Midlight, Mid, Dark,
//              Shadow, BrightText, Link, PlaceholderText)
//   [Colors]   the colours that code painting by itself asks for (TqxSkinInfo, the office panels): ContentEven,
//              ContentOdd, FormContent, FormContentText, FormStatusBarText, Header, HeaderText, Content,
//              ContentText, Border, Separator, SizeGrip, NavPaneHeader, NavPaneHeaderTo, NavPaneHeaderText
// Colours are "#rrggbb" or the class library's colour texts ("clWindow", "$00BBGGRR").
// "Skins.ini" in the skins folder names the default skin ("DefaultSkin" of "General"); "Skins.ini" in "Skins" of
// the user's product folder keeps the user's choice ("Skin"); in the portable edition both are the one file.
// Applying a skin sends the private message 2997 to every window and every control in it, parents first.
// Windows whose AllowSkin() is false and TqxNoSkinPanel panels keep the style's plain palette.

#include "qxGraphics.h"

#include <QString>
#include <QStringList>

// The active skin's colours for code that paints by itself; without a skin the plain look's defaults.
class TqxSkinInfo {
public:
    TColor ContentEvenColor() const;
    TColor ContentOddColor() const;
    TColor FormContentColor() const;
    TColor FormContentTextColor() const;
    TColor FormStatusBarTextColor() const;
};

namespace TQxDxSkins {

// "Skins" beside the program, with a trailing "/".
QString GetSkinsDir();
// The user's "Skins.ini" (its folder is made when missing).
QString GetUserSkinFile();
// The names of the ".skn" files directly in the skins folder, as the file system lists them.
QStringList GetSkinNames();
// The user's choice, else the default skin, else the first skin file, else empty; only skins whose file exists.
QString GetActiveSkinName();
// Loads and applies the skin, tells every window, and remembers the choice. A missing file raises EFOpenError
// before anything changes.
void SetActiveSkin(const QString& ASkinName);
TqxSkinInfo& GetSkinInfo();
// The name of the skin applied last, empty while none is.
QString AppliedSkinName();
// A colour of the applied skin's [Colors] section, or the fallback (also while no skin is applied).
TColor SkinColor(const QString& AName, TColor AFallback);
bool HasSkinColor(const QString& AName);
// At start-up of the desktop program: applies the active skin when the skins folder holds one.
void InitializeSkins();
// Back to the plain look (tests, and a program that switches skins off).
void ResetSkin();

}  // namespace TQxDxSkins
