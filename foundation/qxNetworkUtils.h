#pragma once
// Whether a port of the preferred local address is taken, and the search for a free one.

namespace TNetworkUtils {

// True only when binding a TCP (or UDP) socket to TqxUtils::GetLocalIP and the port fails because the address
// is in use; any other outcome is False.
bool PortInUse(int APort, bool AUDP = false);
// The first free port from ADefaultPort up to 65535; then downwards from ADefaultPort - 1; 0 when none is free.
int GetUnUsedPort(int ADefaultPort, bool AUDP = false);

}  // namespace TNetworkUtils
