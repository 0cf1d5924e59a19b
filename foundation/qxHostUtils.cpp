/*
 * Gathers the IPv4 addresses of the running interfaces and picks one by comparing text prefixes in
 * order of rank.
 */
#include "qxHostUtils.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace {

QStringList PrivatePrefixes()
{
    QStringList prefixes{QStringLiteral("192.168.1."), QStringLiteral("192.168.")};
    for (int n = 16; n <= 31; ++n)
        prefixes << QStringLiteral("172.%1.").arg(n);
    prefixes << QStringLiteral("10.");
    return prefixes;
}

}  // namespace

namespace TqxUtils {

QString GetHostName() { return QHostInfo::localHostName(); }

QStringList GetLocalIPs()
{
    QStringList addresses, loopback;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || !(i.flags() & QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            (a.isLoopback() ? loopback : addresses) << a.toString();
        }
    }
    // With loopback at the end, GetLocalIP's fallback to the first address takes one only when
    // there is nothing else.
    addresses += loopback;
    addresses.removeDuplicates();
    return addresses;
}

QString GetLocalIP() { return GetLocalIP(GetLocalIPs()); }

QString GetLocalIP(const QStringList& AAddresses)
{
    for (const QString& prefix : PrivatePrefixes())
        for (const QString& a : AAddresses)
            if (a.startsWith(prefix, Qt::CaseInsensitive))
                return a;
    return AAddresses.isEmpty() ? QString() : AAddresses.first();
}

// Compares text only, without parsing, so an empty text or a loopback address also gives true.
bool IsPublicIPAddress(const QString& AIP)
{
    if (AIP.startsWith(QLatin1String("192.168.")) || AIP.startsWith(QLatin1String("10.")))
        return false;
    for (int n = 16; n <= 31; ++n)
        if (AIP.startsWith(QStringLiteral("172.%1.").arg(n)))
            return false;
    return true;
}

}  // namespace TqxUtils
