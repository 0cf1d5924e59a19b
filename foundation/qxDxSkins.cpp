/*
 * Finds skins, applies one to the whole application and answers colour queries about it. At
 * start-up InitializeSkins gets a name from GetActiveSkinName and hands it to SetActiveSkin, which
 * loads the skin file, changes style, style sheet and palette, tells the windows and stores the
 * choice. The applied skin's colours sit in one process-wide optional that SetActiveSkin fills,
 * ResetSkin empties and the colour getters read. It has no lock, and the widget calls need an
 * existing QApplication and its GUI thread.
 */
#include "qxDxSkins.h"

#include "qxBaseForm.h"
#include "qxFileStream.h"
#include "qxFormat.h"
#include "qxIniFile.h"
#include "qxLanguageEnvironment.h"
#include "qxMessages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <optional>

namespace {

struct TAppliedSkin {
    QString Name;
    QHash<QString, TColor> Colors;  // keys in lower case
};

// An empty optional means that no skin is applied. As a local static it is built on first use,
// independent of the order in which other statics are initialised.
std::optional<TAppliedSkin>& Applied()
{
    static std::optional<TAppliedSkin> applied;
    return applied;
}

QString WithSeparator(const QString& ADir) { return ADir.endsWith('/') ? ADir : ADir + '/'; }

// Returns false for text that is no colour, and the callers then skip the entry. The two notations
// order their bytes differently: "#ff8000" and "$000080FF" are the same orange.
bool ReadColor(const QString& AText, TColor& AColor)
{
    const QString t = AText.trimmed();
    if (t.startsWith('#')) {
        const QColor c(t);
        if (!c.isValid())
            return false;
        AColor = QColorToColor(c);
        return true;
    }
    return TryStringToColor(t, AColor);
}

struct TRole {
    const char* Name;
    QPalette::ColorRole Role;
};

// The names are the keys looked up in [Palette]; SetActiveSkin walks this table, so a role added
// here is read without further code.
constexpr TRole Roles[] = {
    {"Window", QPalette::Window},
    {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},
    {"AlternateBase", QPalette::AlternateBase},
    {"Text", QPalette::Text},
    {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Mid", QPalette::Mid},
    {"Dark", QPalette::Dark},
    {"Shadow", QPalette::Shadow},
    {"BrightText", QPalette::BrightText},
    {"Link", QPalette::Link},
    {"PlaceholderText", QPalette::PlaceholderText},
};

bool KeepsPlainLook(QWidget* AW)
{
    if (auto* form = qobject_cast<TqxBaseForm*>(AW))
        return !form->AllowSkin();
    // The test goes by class name, which also matches derived classes and needs no include of the
    // panel's header. The text must follow if the class is renamed.
    return AW->inherits("TqxNoSkinPanel");
}

// Parents first, then each child in child order.
void Tell(QWidget* AW, const QPalette& APlain)
{
    // The palette is set before the message goes out, so that a handler already sees the plain
    // colours.
    if (KeepsPlainLook(AW))
        AW->setPalette(APlain);
    SendPrivateMessage(AW, QXM_SKIN_CHANGED);
    for (QObject* child : AW->children())
        if (child->isWidgetType())
            Tell(static_cast<QWidget*>(child), APlain);
}

}  // namespace

namespace TQxDxSkins {

QString GetSkinsDir()
{
    return WithSeparator(TqxLanguageEnvironment::Current().ProgramDir()) + QStringLiteral("Skins/");
}

// Merely asking for the path creates the folder, so reading the choice does so too. With "data" as
// the application data folder and "App" as the product the result is "data/App/Skins/Skins.ini";
// without a data folder it falls back to the program's skins folder.
QString GetUserSkinFile()
{
    const TqxLanguageEnvironment& env = TqxLanguageEnvironment::Current();
    QString dir;
    if (env.IsPortableEdition()) {
        dir = GetSkinsDir();
    } else {
        const QString appData = env.AppDataDir();
        dir =
            appData.isEmpty() ? GetSkinsDir() : WithSeparator(appData) + env.ProductName() + QStringLiteral("/Skins/");
    }
    QDir().mkpath(dir);
    return dir + QStringLiteral("Skins.ini");
}

QStringList GetSkinNames()
{
    QStringList names;
    const QDir dir(GetSkinsDir());
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.skn")}, QDir::Files, QDir::Unsorted))
        names << file.completeBaseName();
    return names;
}

QString GetActiveSkinName()
{
    // A stored name may outlive its skin file, so each candidate is checked on disk. The empty
    // name is refused first, as it would otherwise test for a file called ".skn".
    const auto exists = [](const QString& AName) {
        return !AName.isEmpty() && QFileInfo::exists(GetSkinsDir() + AName + QStringLiteral(".skn"));
    };
    const QString chosen = TqxIniFile(GetUserSkinFile()).ReadString(QStringLiteral("General"), QStringLiteral("Skin"));
    if (exists(chosen))
        return chosen;
    const QString defaultFile = GetSkinsDir() + QStringLiteral("Skins.ini");
    if (QFileInfo::exists(defaultFile)) {
        const QString fallback =
            TqxIniFile(defaultFile).ReadString(QStringLiteral("General"), QStringLiteral("DefaultSkin"));
        if (exists(fallback))
            return fallback;
    }
    // The list is unsorted, so which skin comes first depends on the file system.
    const QStringList names = GetSkinNames();
    return names.isEmpty() ? QString() : names.first();
}

void SetActiveSkin(const QString& ASkinName)
{
    const QString fileName = GetSkinsDir() + ASkinName + QStringLiteral(".skn");
    if (ASkinName.isEmpty() || !QFileInfo(fileName).isFile())
        throw EFOpenError(
            Format(QStringLiteral("Cannot open file \"%s\". The system cannot find the file specified"), {fileName}));
    const TqxIniFile skin(fileName);

    TAppliedSkin applied;
    applied.Name = ASkinName;
    // Keys are stored in lower case to match the lookups, which lower the name they are given. An
    // entry with an unreadable colour is left out, so SkinColor gives the caller's fallback for
    // it.
    for (const QString& key : skin.ReadSection(QStringLiteral("Colors"))) {
        TColor color = clDefault;
        if (ReadColor(skin.ReadString(QStringLiteral("Colors"), key), color))
            applied.Colors.insert(key.toLower(), color);
    }
    const QString styleName = skin.ReadString(QStringLiteral("General"), QStringLiteral("Style"));
    // The style is changed before standardPalette() is read below, because the plain palette must
    // be that of the new style. A missing or unknown name leaves the style in use.
    if (!styleName.isEmpty() && QStyleFactory::keys().contains(styleName, Qt::CaseInsensitive))
        QApplication::setStyle(styleName);
    const QPalette plain = QApplication::style()->standardPalette();
    QPalette palette = plain;
    // Roles the skin does not set keep the plain colour. setColor without a group sets active,
    // inactive and disabled alike.
    for (const TRole& role : Roles) {
        TColor color = clDefault;
        if (ReadColor(skin.ReadString(QStringLiteral("Palette"), QString::fromLatin1(role.Name)), color))
            palette.setColor(role.Role, ColorToQColor(color));
    }
    QString styleSheet;
    const QString sheetName = skin.ReadString(QStringLiteral("General"), QStringLiteral("StyleSheet"));
    if (!sheetName.isEmpty()) {
        // fileName() drops any folder part, so "../other.qss" is looked up as "other.qss" in the
        // skins folder. If it cannot be opened the sheet stays empty, which clears the previous
        // skin's sheet.
        QFile sheet(GetSkinsDir() + QFileInfo(sheetName).fileName());  // beside the skin, nowhere else
        if (sheet.open(QIODevice::ReadOnly))
            styleSheet = QString::fromUtf8(sheet.readAll());
    }
    // The new colours must be in place before the windows are told, since their handlers may ask
    // SkinColor for them.
    Applied() = std::move(applied);
    // A new style sheet re-polishes with the style's own palette: the palette comes after it.
    qApp->setStyleSheet(styleSheet);
    QApplication::setPalette(palette);
    // Qt hands the new palette to the windows later; they must have it before they recolour themselves.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);

    for (QWidget* window : QApplication::topLevelWidgets())
        Tell(window, plain);
    // Written last, so an exception on the way leaves the earlier choice stored. Start-up passes
    // here too, and so records a default or first skin as the user's choice.
    TqxIniFile(GetUserSkinFile(), TIniMode::tiomWriteThrough)
        .WriteString(QStringLiteral("General"), QStringLiteral("Skin"), ASkinName);
}

TqxSkinInfo& GetSkinInfo()
{
    // The object holds no colours and looks them up at each call, so a kept reference gives the
    // new colours after a skin change.
    static TqxSkinInfo info;
    return info;
}

QString AppliedSkinName() { return Applied() ? Applied()->Name : QString(); }

bool HasSkinColor(const QString& AName) { return Applied() && Applied()->Colors.contains(AName.toLower()); }

TColor SkinColor(const QString& AName, TColor AFallback)
{
    // HasSkinColor is true only while a skin is applied, which makes the access through Applied()
    // valid.
    return HasSkinColor(AName) ? Applied()->Colors.value(AName.toLower()) : AFallback;
}

void InitializeSkins()
{
    if (!QFileInfo(GetSkinsDir()).isDir())
        return;  // the plain look
    const QString name = GetActiveSkinName();
    if (!name.isEmpty())
        SetActiveSkin(name);
}

void ResetSkin()
{
    // Neither the stored choice nor the Qt style is changed: a later InitializeSkins applies the
    // chosen skin again. The windows get no QXM_SKIN_CHANGED here.
    Applied().reset();
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

}  // namespace TQxDxSkins

// The plain look's colours stand in where no skin is applied.
TColor TqxSkinInfo::ContentEvenColor() const { return TQxDxSkins::SkinColor(QStringLiteral("ContentEven"), clWindow); }
// Falls back to another system colour than ContentEvenColor.
TColor TqxSkinInfo::ContentOddColor() const { return TQxDxSkins::SkinColor(QStringLiteral("ContentOdd"), clBtnFace); }
TColor TqxSkinInfo::FormContentColor() const { return TQxDxSkins::SkinColor(QStringLiteral("FormContent"), clBtnFace); }
TColor TqxSkinInfo::FormContentTextColor() const
{
    // Each colour falls back by itself: a skin that sets FormContent but not FormContentText gets
    // clWindowText on its own background.
    return TQxDxSkins::SkinColor(QStringLiteral("FormContentText"), clWindowText);
}
TColor TqxSkinInfo::FormStatusBarTextColor() const
{
    return TQxDxSkins::SkinColor(QStringLiteral("FormStatusBarText"), clBtnText);
}
