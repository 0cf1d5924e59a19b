/*
 * Builds and splits data sources of the form server:file, where the server may carry a port as
 * host/port, and tells whether a server is this machine. Splitting takes two steps:
 * ExtractDataSource cuts at the colon and leaves the port in the server text, and
 * ExtractServerPort then separates the port. The local-host functions build on the second step.
 * The null tests pass straight on to the shared ID and date helpers.
 */
#include "qxDBUtils.h"

#include "qxDateUtils.h"
#include "qxHostUtils.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxValueUtils.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool IsPortText(const QString& AText)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    // Digits alone are not enough: toInt also fails on overflow, so 99999999999 is no port. The
    // comma makes toInt set ok before it is read.
    return digits.match(AText).hasMatch() && (AText.toInt(&ok), ok);
}

// "host" or "host/port": what may stand before the colon of a data source.
bool IsServerText(const QString& AText)
{
    static const QRegularExpression server(QStringLiteral("^[^/\\\\\\s]+(/[0-9]+)?$"));
    return server.match(AText).hasMatch();
}

}  // namespace

namespace TDBUtils {

bool IsNullID(std::int32_t AID) { return TqxUtils::IsInvalidID(AID); }
bool IsNullDate(TDateTime ADate) { return TDateUtils::InvalidDate(ADate); }
bool IsNullTime(TDateTime ATime) { return TDateUtils::InvalidTime(ATime); }
bool IsNullDateTime(TDateTime ADateTime) { return TDateUtils::InvalidDateTime(ADateTime); }

QString GenerateDataSource(const QString& AServer, const QString& ADatabaseFile)
{
    return AServer + ':' + ADatabaseFile;
}

void ExtractDataSource(const QString& ADataSource, QString& AServer, QString& ADatabaseFile)
{
    AServer.clear();
    ADatabaseFile = ADataSource;
    const qsizetype colon = ADataSource.indexOf(':');
    if (colon < 0)
        return;
    const QString server = ADataSource.left(colon);
    // With one colon only, a single letter before it is a drive.
    const bool oneColon = ADataSource.indexOf(':', colon + 1) < 0;
    // "C:\db\a.dat" stays whole as the file, while "srv/3051:C:\db\a.dat" gives server "srv/3051"
    // and file "C:\db\a.dat". A one-letter host is recognised only when a second colon follows.
    if ((oneColon && server.size() == 1) || !IsServerText(server))
        return;
    AServer = server;
    ADatabaseFile = ADataSource.mid(colon + 1);
}

bool DataSourceContainsServerInfo(const QString& ADataSource)
{
    QString server, file;
    ExtractDataSource(ADataSource, server, file);
    return !server.isEmpty();
}

void ExtractServerPort(const QString& AServerPort, QString& AServer, int& APort)
{
    QStringList parts = AServerPort.split('/');
    // Only the last part can be the port: "a/b/3051" gives server "a/b". Without a numeric tail
    // the whole text is the server and the default port applies.
    if (parts.size() >= 2 && IsPortText(parts.last())) {
        APort = parts.takeLast().toInt();
        AServer = parts.join('/');
    } else {
        AServer = AServerPort;
        APort = DefaultServerPort;
    }
}

bool IsLocalHostServer(const QString& AServer)
{
    QString host;
    int port = 0;
    ExtractServerPort(AServer, host, port);
    if (host.isEmpty())
        return false;
    QStringList local = TqxUtils::GetLocalIPs();
    local << QStringLiteral("localhost") << QStringLiteral("127.0.0.1") << TqxUtils::GetHostName();
    return local.contains(host, Qt::CaseInsensitive);
}

QString GetRealLocalHostServer(const QString& AServer)
{
    return GetRealLocalHostServer(AServer, TTwOptions::Sole().DBPort());
}

QString GetRealLocalHostServer(const QString& AServer, int ADBPort)
{
    if (!IsLocalHostServer(AServer))
        return AServer;
    QString host;
    int port = 0;
    ExtractServerPort(AServer, host, port);
    // The port written in AServer is dropped in favour of ADBPort: "localhost/3051" with 3060
    // becomes "localhost/3060", or plain "localhost" if ADBPort is the default.
    return ADBPort == DefaultServerPort ? host : host + '/' + QString::number(ADBPort);
}

}  // namespace TDBUtils
