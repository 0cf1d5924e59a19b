/*
 * Turns entries of the options file into the values the LAN layer uses, and builds the text by
 * which this computer shows itself to its peers. Two helpers read text and port entries and fall
 * back to the caller's default, so nothing here reports a failed read.
 */
#include "qxTetheringSettings.h"

#include "Options.h"
#include "qxHostUtils.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

namespace {

const QString Section = QStringLiteral("Synchronize");

QString Text(const char* AKey, const QString& ADefault)
{
    const QString value = TOptions::Sole().IniFile().ReadString(Section, QString::fromLatin1(AKey), ADefault).trimmed();
    return value.isEmpty() ? ADefault : value;
}

// Read as an int so the range is checked before narrowing: 70000 cast straight to quint16 would
// become 4464, here it gives the default. 0 passes only with AAllowAny.
quint16 Port(const char* AKey, quint16 ADefault, bool AAllowAny)
{
    const int value = TOptions::Sole().IniFile().ReadInteger(Section, QString::fromLatin1(AKey), ADefault);
    return (value > 0 || (AAllowAny && value == 0)) && value <= 65535 ? quint16(value) : ADefault;
}

}  // namespace

namespace TqxTetheringSettings {

TTetheringNetworkSettings NetworkSettings()
{
    TTetheringNetworkSettings settings;
    const QString broadcast = Text("BroadcastAddress", settings.BroadcastAddress);
    // An IPv6 address or text that is no address leaves the default standing.
    if (QHostAddress(broadcast).protocol() == QAbstractSocket::IPv4Protocol)
        settings.BroadcastAddress = broadcast;
    settings.DiscoveryPort = Port("DiscoveryPort", settings.DiscoveryPort, false);
    settings.ListenPort = Port("ListenPort", settings.ListenPort, true);
    return settings;
}

QString ProfileGroup() { return Text("ProfileGroup", QString::fromLatin1(DefaultProfileGroup)); }

QString DeviceProfileText()
{
    QJsonObject text;
    text.insert(QStringLiteral("Name"), TqxUtils::GetHostName());
    text.insert(QStringLiteral("Platform"), PlatformCode());
    return QString::fromUtf8(QJsonDocument(text).toJson(QJsonDocument::Compact));
}

QString PlatformCode()
{
    const QString kernel = QSysInfo::kernelType();
    const QString product = QSysInfo::productType();
    // The product is tested before the darwin and linux kernels, because iOS also runs on darwin
    // and Android on linux.
    if (kernel == QLatin1String("winnt"))
        return QStringLiteral("0");
    if (product == QLatin1String("ios"))
        return QStringLiteral("2");
    if (product == QLatin1String("android"))
        return QStringLiteral("3");
    if (kernel == QLatin1String("darwin"))
        return QStringLiteral("1");
    if (kernel == QLatin1String("linux"))
        return QStringLiteral("4");
    return QStringLiteral("5");
}

QString PlatformName(const QString& ACode)
{
    // The position in the list is the code, so the order must match PlatformCode. "5" lies past
    // the end and gives an empty name.
    static const QStringList names{QStringLiteral("Windows"), QStringLiteral("Mac"), QStringLiteral("iOS"),
                                   QStringLiteral("Android"), QStringLiteral("Linux")};
    bool ok = false;
    const int code = ACode.toInt(&ok);
    return ok && code >= 0 && code < names.size() ? names[code] : QString();
}

}  // namespace TqxTetheringSettings
