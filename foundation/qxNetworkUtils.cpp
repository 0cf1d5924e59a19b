/*
 * Tests ports by trial: each probe opens a fresh IPv4 socket, tries to bind it to the preferred
 * local address and closes it again, and the search for a free port repeats that probe number by
 * number. The port is not held afterwards.
 */
#include "qxNetworkUtils.h"

#include "qxHostUtils.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TNetworkUtils {

bool PortInUse(int APort, bool AUDP)
{
    if (APort < 0 || APort > 65535)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(APort));
    if (inet_pton(AF_INET, TqxUtils::GetLocalIP().toLatin1().constData(), &address.sin_addr) != 1)
        return false;
    const int s = socket(AF_INET, AUDP ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (s < 0)
        return false;
    // errno is read straight after bind, before close can overwrite it.
    const bool inUse = bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == EADDRINUSE;
    close(s);
    return inUse;
}

int GetUnUsedPort(int ADefaultPort, bool AUDP)
{
    int port = ADefaultPort;
    while (port < 65535 && PortInUse(port, AUDP))
        ++port;
    // The loop stops at 65535 without probing it, so that port is tested here.
    if (port < 65535 || !PortInUse(65535, AUDP))
        return port;
    for (port = ADefaultPort - 1; port >= 1; --port)
        if (!PortInUse(port, AUDP))
            return port;
    return 0;
}

}  // namespace TNetworkUtils
