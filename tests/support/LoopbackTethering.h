#pragma once
// Tethering managers of tests talk on loopback only: broadcasts to 127.255.255.255 on a discovery port of each
// test's own (so tests running side by side never hear each other), listening on 127.0.0.1.

#include "qxAppTethering.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QUdpSocket>

namespace TestSupport {

inline quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QStringLiteral("127.255.255.255")), 0);
    return probe.localPort();
}

inline quint16 FreeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// AListenPort 0: any free port.
inline TTetheringNetworkSettings LoopbackTetheringSettings(quint16 ADiscoveryPort, quint16 AListenPort = 0)
{
    TTetheringNetworkSettings settings;
    settings.BroadcastAddress = QStringLiteral("127.255.255.255");
    settings.DiscoveryPort = ADiscoveryPort;
    settings.ListenPort = AListenPort;
    settings.BindAddress = QStringLiteral("127.0.0.1");
    return settings;
}

}  // namespace TestSupport
