/*
 * Turns changed values into GET requests and stores a value in the shared options once the reply
 * confirms it. The stored copy is what the next comparison reads, so a refused or lost request
 * leaves the difference standing and the value goes out again. The external address takes a longer
 * path, as the service itself may first have to be asked for it.
 */
#include "ServerInfoPublisher.h"

#include "qxAES.h"
#include "qxDBUtils.h"
#include "qxDateTime.h"
#include "qxInternetUtils.h"
#include "qxTarvinSoftwareOptions.h"

#include <QHostAddress>
#include <QUrl>

namespace {

// Percent-encoded because it goes into the URL; Send looks for this same encoded form in the
// reply.
QString ServerID() { return QString::fromLatin1(QUrl::toPercentEncoding(TTwOptions::Sole().ID())); }

// The reply of one request; empty on any failure, and without asking anyone while no service is set.
QString Ask(const QString& ARequest)
{
    const QString base = TTwOptions::Sole().AddressServiceURL();
    return base.isEmpty() ? QString() : TInternetUtils::TryGetHttpURL(base + ARequest);
}

// Sends AName_<id>_<value>; true when the service confirmed it for this server id.
bool Send(const QString& AName, const QString& AValue)
{
    const QString id = ServerID();
    // With id A1 and port 3050 the request is "u/dp_A1_3050", and a reply holding "A1:ok" confirms
    // it. An empty reply from Ask counts as a refusal.
    return Ask(AName + id + '_' + AValue).contains(id + QStringLiteral(":ok"), Qt::CaseInsensitive);
}

bool Differs(const QString& AA, const QString& AB) { return AA.compare(AB, Qt::CaseInsensitive) != 0; }

bool IsAnyAddress(const QHostAddress& AAddress)
{
    return AAddress == QHostAddress(QHostAddress::AnyIPv4) || AAddress == QHostAddress(QHostAddress::AnyIPv6);
}

// An address text as it may go into a request: an IPv4 or IPv6 address, else empty.
QString AddressOnly(const QString& AText)
{
    const QString text = AText.trimmed();
    const QHostAddress address(text);
    return address.isNull() || IsAnyAddress(address) ? QString() : text;
}

void PublishExternalIP(const TServerInfo& AInfo)
{
    TTwOptions& options = TTwOptions::Sole();
    const bool reported = TServerInfoPublisher::IsReportedAddress(AInfo.ExternalIP);
    const QString routerIP = reported ? AInfo.ExternalIP.trimmed() : QString();
    const bool changed = reported && Differs(routerIP, options.TwServerIP());
    const TDateTime last = options.LastSyncIPDate();
    // With a last date of the 10th, the 10th to the 14th count as recent and the 15th does not.
    const bool recent = !TDBUtils::IsNullDateTime(last) && Date() < last + TServerInfoPublisher::ExternalIPAskDays;
    // A reported address goes on only if it changed. Without a report, the service is asked on the
    // first run or once the last date is missing or five days old.
    if (!changed && (reported || (!AInfo.FirstRun && recent)))
        return;
    const QString address = reported ? routerIP : AddressOnly(Ask(QStringLiteral("u/ip")));
    if (address.isEmpty())
        return;
    // Address and date are stored together, so after a failure the old date stays and does not
    // hold off the next try.
    if (Send(QStringLiteral("u/ip_"), address)) {
        options.SetTwServerIP(address);
        options.SetLastSyncIPDate(Date());
    }
}

}  // namespace

namespace TServerInfoPublisher {

bool EmailChanged(const QString& AEmail) { return Differs(AEmail, TTwOptions::Sole().TwServerEmail()); }
bool LocalIPChanged(const QString& ALocalIP) { return Differs(ALocalIP, TTwOptions::Sole().TwServerLocalIP()); }
bool HostNameChanged(const QString& AHostName) { return Differs(AHostName, TTwOptions::Sole().TwServerHostName()); }
bool DBPortChanged(int ADBPort) { return ADBPort != TTwOptions::Sole().TwServerDBPort(); }
bool DBFileChanged(const QString& ADBFile) { return ADBFile != TTwOptions::Sole().TwServerDBFile(); }

bool IsReportedAddress(const QString& AIP)
{
    const QHostAddress address(AIP.trimmed());
    // IPv4 only, unlike AddressOnly, which also lets IPv6 through.
    return address.protocol() == QAbstractSocket::IPv4Protocol && !IsAnyAddress(address);
}

void PublishServerInfo(const TServerInfo& AInfo)
{
    TTwOptions& options = TTwOptions::Sole();
    // The comparison runs first, so an unchanged value costs no request.
    if (EmailChanged(AInfo.Email) && Send(QStringLiteral("u/e_"), StrToHex(AInfo.Email)))
        options.SetTwServerEmail(AInfo.Email);
    PublishExternalIP(AInfo);
    const QString localIP = AddressOnly(AInfo.LocalIP);
    if (LocalIPChanged(localIP) && Send(QStringLiteral("u/li_"), localIP))
        options.SetTwServerLocalIP(localIP);
    if (HostNameChanged(AInfo.HostName) && Send(QStringLiteral("u/hn_"), StrToHex(AInfo.HostName)))
        options.SetTwServerHostName(AInfo.HostName);
    if (DBPortChanged(AInfo.DBPort) && Send(QStringLiteral("u/dp_"), QString::number(AInfo.DBPort)))
        options.SetTwServerDBPort(AInfo.DBPort);
    PublishDBFile(AInfo.DBFile);
}

bool PublishDBFile(const QString& ADBFile)
{
    // False covers both an unchanged path and a refused one.
    if (!DBFileChanged(ADBFile) || !Send(QStringLiteral("u/df_"), StrToHex(ADBFile)))
        return false;
    TTwOptions::Sole().SetTwServerDBFile(ADBFile);
    return true;
}

}  // namespace TServerInfoPublisher
