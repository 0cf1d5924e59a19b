/*
 * Checks how one of the machine's addresses is chosen and how taken ports are seen. The address
 * tests pass fixed lists to TqxUtils, so they give the same result on any network, then compare
 * with the machine's own list. The port tests hold real listeners on the address GetLocalIP
 * reports and ask TNetworkUtils about them. A port stays taken for as long as the pointer returned
 * by Take lives, so the scope of those pointers is part of each check.
 */
#include "qxHostUtils.h"
#include "qxNetworkUtils.h"

#include <QTcpServer>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Takes ports on the address PortInUse tests (an address of this machine); no traffic is sent.
std::unique_ptr<QTcpServer> Take(int port)
{
    auto server = std::make_unique<QTcpServer>();
    // Port 0 lets the system choose a free port. A null result means the port could not be taken,
    // which lets callers use Take as a probe as well.
    if (!server->listen(QHostAddress(TqxUtils::GetLocalIP()), quint16(port)))
        return nullptr;
    return server;
}

}  // namespace

TEST(HostUtilsTest, PrefersTheLocalNetworksAddress)
{
    struct TCase {
        QStringList Addresses;
        QString Preferred;
    };
    const std::vector<TCase> cases = {
        {{"10.0.0.2", "192.168.0.7"}, "192.168.0.7"},
        {{"127.0.0.1"}, "127.0.0.1"},
        {{"10.1.1.1", "192.168.0.2", "192.168.1.5"}, "192.168.1.5"},
        {{"172.32.0.1", "172.20.5.5", "10.0.0.1"}, "172.20.5.5"},
        {{"8.8.8.8", "172.15.0.1"}, "8.8.8.8"},
        {{}, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TqxUtils::GetLocalIP(c.Addresses), c.Preferred) << c.Addresses.join(',').toStdString();

    const QStringList mine = TqxUtils::GetLocalIPs();
    ASSERT_FALSE(mine.isEmpty());
    EXPECT_TRUE(mine.contains(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(TqxUtils::GetLocalIP(), TqxUtils::GetLocalIP(mine));
    EXPECT_FALSE(TqxUtils::GetHostName().isEmpty());
}

TEST(HostUtilsTest, TellsPrivateAddressesFromPublicOnes)
{
    struct TCase {
        const char* IP;
        bool Public;
    };
    // The rows at 172.16, 172.31 and 172.32 pin both ends of the private range. Loopback counts as
    // public here.
    const std::vector<TCase> cases = {{"172.32.0.1", true},  {"127.0.0.1", true},   {"172.20.5.5", false},
                                      {"172.16.0.1", false}, {"172.31.9.9", false}, {"192.168.3.4", false},
                                      {"10.0.0.1", false},   {"8.8.8.8", true},     {"100.10.0.1", true}};
    for (const TCase& c : cases)
        EXPECT_EQ(TqxUtils::IsPublicIPAddress(QString::fromLatin1(c.IP)), c.Public) << c.IP;
}

TEST(NetworkUtilsTest, SeesTakenTcpAndUdpPorts)
{
    auto tcp = Take(0);
    ASSERT_TRUE(tcp);
    const int port = tcp->serverPort();
    EXPECT_TRUE(TNetworkUtils::PortInUse(port, false));
    // The listener must be gone before the second probe, which expects the same port to be free.
    tcp.reset();
    EXPECT_FALSE(TNetworkUtils::PortInUse(port, false));

    QUdpSocket udp;
    ASSERT_TRUE(udp.bind(QHostAddress(TqxUtils::GetLocalIP()), 0));
    EXPECT_TRUE(TNetworkUtils::PortInUse(udp.localPort(), true));
}

TEST(NetworkUtilsTest, FindsTheNextFreePortUpwardsThenBelow)
{
    // Two taken ports in a row: the search goes past both.
    std::unique_ptr<QTcpServer> first, second;
    int port = 0;
    for (int tries = 0; tries < 20 && !second; ++tries) {
        first = Take(0);
        ASSERT_TRUE(first);
        port = first->serverPort();
        // The limit keeps port + 2 at 65534 or lower, so the expected answer is a valid port.
        second = port < 65533 ? Take(port + 1) : nullptr;
        // The probe's temporary listener closes at the end of the condition, leaving port + 2 free
        // for the search.
        if (second && !Take(port + 2))
            second.reset();  // the port after them must be free for the check
    }
    ASSERT_TRUE(second);
    EXPECT_EQ(TNetworkUtils::GetUnUsedPort(port), port + 2);

    // At the top the search turns round and goes down from below the default.
    auto top = Take(65535), belowTop = Take(65534);
    if (!top || !belowTop || !Take(65533))
        GTEST_SKIP() << "the highest ports are in use on this machine";
    EXPECT_EQ(TNetworkUtils::GetUnUsedPort(65534), 65533);
    EXPECT_EQ(TNetworkUtils::GetUnUsedPort(65535), 65534 - 1);
}
