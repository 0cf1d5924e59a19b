#pragma once
// The computer's name and IPv4 addresses, and the choice of the address to publish in the local network.

#include <QString>
#include <QStringList>

namespace TqxUtils {

// Empty when the system gives none.
QString GetHostName();
// The IPv4 addresses of the network interfaces that are up, loopback last; empty on failure. (The resolver's
// answer for the host name is no use here: Debian maps it to 127.0.1.1.)
QStringList GetLocalIPs();
// The preferred address of GetLocalIPs: first one in "192.168.1.", then "192.168.", then "172.16." to "172.31.",
// then "10."; else the first address; empty when there is none.
QString GetLocalIP();
QString GetLocalIP(const QStringList& AAddresses);
// False for the private ranges 192.168.x, 10.x and 172.16.x to 172.31.x; True for everything else.
bool IsPublicIPAddress(const QString& AIP);

}  // namespace TqxUtils
