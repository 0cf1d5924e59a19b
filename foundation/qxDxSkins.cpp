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

std::optional<TAppliedSkin>& Applied()
{
    static std::optional<TAppliedSkin> applied;
    return applied;
}

QString WithSeparator(const QString& dir) { return dir.endsWith('/') ? dir : dir + '/'; }

bool ReadColor(const QString& text, TColor& color)
{
    const QString t = text.trimmed();
    if (t.startsWith('#')) {
        const QColor c(t);
        if (!c.isValid())
            return false;
        color = QColorToColor(c);
        return true;
    }
    return TryStringToColor(t, color);
}

struct TRole {
    const char* Name;
    QPalette::ColorRole Role;
};

constexpr TRole Roles[] = {
    {"Window", QPalette::Window},           {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},               {"AlternateBase", QPalette::AlternateBase},
    {"Text", QPalette::Text},               {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText},   {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText}, {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText}, {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},       {"Mid", QPalette::Mid},
    {"Dark", QPalette::Dark},               {"Shadow", QPalette::Shadow},
    {"BrightText", QPalette::BrightText},   {"Link", QPalette::Link},
    {"PlaceholderText", QPalette::PlaceholderText},
};

bool KeepsPlainLook(QWidget* w)
{
    if (auto* form = qobject_cast<TqxBaseForm*>(w))
        return !form->AllowSkin();
    return w->inherits("TqxNoSkinPanel");
}

// Parents first, then each child in child order.
void Tell(QWidget* w, const QPalette& plain)
{
    if (KeepsPlainLook(w))
        w->setPalette(plain);
    SendPrivateMessage(w, QXM_SKIN_CHANGED);
    for (QObject* child : w->children())
        if (child->isWidgetType())
            Tell(static_cast<QWidget*>(child), plain);
}

}  // namespace

namespace TQxDxSkins {

QString GetSkinsDir()
{
    return WithSeparator(TqxLanguageEnvironment::Current().ProgramDir()) + QStringLiteral("Skins/");
}

QString GetUserSkinFile()
{
    const TqxLanguageEnvironment& env = TqxLanguageEnvironment::Current();
    QString dir;
    if (env.IsPortableEdition()) {
        dir = GetSkinsDir();
    } else {
        const QString appData = env.AppDataDir();
        dir = appData.isEmpty() ? GetSkinsDir()
                                : WithSeparator(appData) + env.ProductName() + QStringLiteral("/Skins/");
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
    const auto exists = [](const QString& name) {
        return !name.isEmpty() && QFileInfo::exists(GetSkinsDir() + name + QStringLiteral(".skn"));
    };
    const QString chosen = TqxIniFile(GetUserSkinFile()).ReadString(QStringLiteral("General"), QStringLiteral("Skin"));
    if (exists(chosen))
        return chosen;
    const QString defaultFile = GetSkinsDir() + QStringLiteral("Skins.ini");
    if (QFileInfo::exists(defaultFile)) {
        const QString fallback = TqxIniFile(defaultFile).ReadString(QStringLiteral("General"),
                                                                    QStringLiteral("DefaultSkin"));
        if (exists(fallback))
            return fallback;
    }
    const QStringList names = GetSkinNames();
    return names.isEmpty() ? QString() : names.first();
}

void SetActiveSkin(const QString& ASkinName)
{
    const QString fileName = GetSkinsDir() + ASkinName + QStringLiteral(".skn");
    if (ASkinName.isEmpty() || !QFileInfo(fileName).isFile())
        throw EFOpenError(Format(QStringLiteral("Cannot open file \"%s\". The system cannot find the file specified"),
                                 {fileName}));
    const TqxIniFile skin(fileName);

    TAppliedSkin applied;
    applied.Name = ASkinName;
    for (const QString& key : skin.ReadSection(QStringLiteral("Colors"))) {
        TColor color = clDefault;
        if (ReadColor(skin.ReadString(QStringLiteral("Colors"), key), color))
            applied.Colors.insert(key.toLower(), color);
    }
    const QString styleName = skin.ReadString(QStringLiteral("General"), QStringLiteral("Style"));
    if (!styleName.isEmpty() && QStyleFactory::keys().contains(styleName, Qt::CaseInsensitive))
        QApplication::setStyle(styleName);
    const QPalette plain = QApplication::style()->standardPalette();
    QPalette palette = plain;
    for (const TRole& role : Roles) {
        TColor color = clDefault;
        if (ReadColor(skin.ReadString(QStringLiteral("Palette"), QString::fromLatin1(role.Name)), color))
            palette.setColor(role.Role, ColorToQColor(color));
    }
    QString styleSheet;
    const QString sheetName = skin.ReadString(QStringLiteral("General"), QStringLiteral("StyleSheet"));
    if (!sheetName.isEmpty()) {
        QFile sheet(GetSkinsDir() + QFileInfo(sheetName).fileName());  // beside the skin, nowhere else
        if (sheet.open(QIODevice::ReadOnly))
            styleSheet = QString::fromUtf8(sheet.readAll());
    }
    Applied() = std::move(applied);
    // A new style sheet re-polishes with the style's own palette: the palette comes after it.
    qApp->setStyleSheet(styleSheet);
    QApplication::setPalette(palette);
    // Qt hands the new palette to the windows later; they must have it before they recolour themselves.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);

    for (QWidget* window : QApplication::topLevelWidgets())
        Tell(window, plain);
    TqxIniFile(GetUserSkinFile(), TIniMode::tiomWriteThrough)
        .WriteString(QStringLiteral("General"), QStringLiteral("Skin"), ASkinName);
}

TqxSkinInfo& GetSkinInfo()
{
    static TqxSkinInfo info;
    return info;
}

QString AppliedSkinName() { return Applied() ? Applied()->Name : QString(); }

bool HasSkinColor(const QString& AName) { return Applied() && Applied()->Colors.contains(AName.toLower()); }

TColor SkinColor(const QString& AName, TColor AFallback)
{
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
    Applied().reset();
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

}  // namespace TQxDxSkins

// The plain look's colours stand in where no skin is applied.
TColor TqxSkinInfo::ContentEvenColor() const { return TQxDxSkins::SkinColor(QStringLiteral("ContentEven"), clWindow); }
TColor TqxSkinInfo::ContentOddColor() const { return TQxDxSkins::SkinColor(QStringLiteral("ContentOdd"), clBtnFace); }
TColor TqxSkinInfo::FormContentColor() const { return TQxDxSkins::SkinColor(QStringLiteral("FormContent"), clBtnFace); }
TColor TqxSkinInfo::FormContentTextColor() const
{
    return TQxDxSkins::SkinColor(QStringLiteral("FormContentText"), clWindowText);
}
TColor TqxSkinInfo::FormStatusBarTextColor() const
{
    return TQxDxSkins::SkinColor(QStringLiteral("FormStatusBarText"), clBtnText);
}
