// The router client and the cycle against a real UPnP gateway daemon (Debian's miniupnpd), run in network
// namespaces that the test makes and deletes itself, so nothing is ever sent on the machine's own interfaces.
#include "AutoNAT.h"
#include "FakeSystemd.h"
#include "ServerManagerCycle.h"
#include "qxHostUtils.h"
#include "qxTarvinSoftwareOptions.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

namespace {

const QString RouterIP = QStringLiteral("192.168.77.1");
const QString ClientIP = QStringLiteral("192.168.77.2");
// The WAN address is only a value in the router's configuration (it must look public); no packet goes there.
const QString RouterExternalIP = QStringLiteral("5.5.5.5");
const QString RouterUUID = QStringLiteral("3c1b6a2e-0d4f-4e77-9a51-2b8f7d1e6c01");
const QString DescriptionURL = QStringLiteral("http://192.168.77.1:5555/rootDesc.xml");
const QString NamespacePrefix = QStringLiteral("tvupnp-");
const QString Description = QStringLiteral("Tarvin Organizer Server");

// A first-generation gateway (the device and service types the client looks for) that lets the LAN map ports from
// 1024 up and refuses everything else.
const char* const RouterConfig = R"(ext_ifname=wan0
listening_ip=r0
http_port=5555
enable_natpmp=no
enable_upnp=yes
secure_mode=no
force_igd_desc_v1=yes
ext_ip=5.5.5.5
uuid=3c1b6a2e-0d4f-4e77-9a51-2b8f7d1e6c01
allow 1024-65535 192.168.77.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
)";

// The tables and chains miniupnpd's nftables backend writes its rules into; without them every mapping fails.
const char* const RouterTables = R"(table inet filter {
    chain forward {
        type filter hook forward priority 0; policy drop;
        jump miniupnpd
    }
    chain miniupnpd {
    }
    chain prerouting {
        type nat hook prerouting priority -100; policy accept;
        jump prerouting_miniupnpd
    }
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        jump postrouting_miniupnpd
    }
    chain prerouting_miniupnpd {
    }
    chain postrouting_miniupnpd {
    }
}
)";

struct TCommandResult {
    bool Ok;
    QString Output;  // standard output and error
};

// Runs a command to its end, a minute at most; Ok when it exited with 0.
TCommandResult Command(const QString& AProgram, const QStringList& AArguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(AProgram, AArguments);
    const bool ended = process.waitForStarted(60000) && process.waitForFinished(60000);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    return {ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromLocal8Bit(process.readAll())};
}

// Runs "ip AArguments" until its output holds AText, a minute at most; whether it came.
bool WaitForIp(const QStringList& AArguments, const QString& AText)
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (Command(QStringLiteral("ip"), AArguments).Output.contains(AText))
            return true;
        ::usleep(50000);
    } while (clock.elapsed() < 60000);
    return false;
}

// Ends the processes left in a namespace of ours, then deletes it.
void DeleteNamespace(const QString& AName)
{
    const QString pids = Command(QStringLiteral("ip"), {"netns", "pids", AName}).Output;
    for (const QString& pid : pids.split('\n', Qt::SkipEmptyParts))
        if (const pid_t id = pid.trimmed().toInt(); id > 1)
            ::kill(id, SIGKILL);
    Command(QStringLiteral("ip"), {"netns", "del", AName});
}

// A home router in a network namespace of its own (LAN side r0 192.168.77.1; a WAN interface wan0 whose veth peer
// leads nowhere) running miniupnpd, and a client namespace (c0 192.168.77.2) joined to it by a veth pair, with the
// multicast group routed over that pair. The test's thread enters the client namespace, so every socket the code
// under test opens, the SSDP search included, lives there. The destructor ends the daemon and deletes both
// namespaces however the test ended; namespaces left by a test process that died are deleted by the next one
// (the daemon itself dies with its test process).
class TGatewayInNamespaces {
public:
    struct TStart {
        bool Skip = false;  // the machine cannot make network namespaces
        QString Why;        // empty: the gateway stands
    };

    TStart Start()
    {
        if (::geteuid() != 0)
            return {true, QStringLiteral("making network namespaces needs root")};
        if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty() &&
            !QFileInfo::exists(QStringLiteral("/usr/sbin/ip")))
            return {true, QStringLiteral("no \"ip\" command (iproute2) to make network namespaces")};
        DeleteStaleNamespaces();
        const QString pid = QString::number(::getpid());
        FRouter = NamespacePrefix + pid + QStringLiteral("-r");
        FClient = NamespacePrefix + pid + QStringLiteral("-c");
        for (const QString& name : {FRouter, FClient}) {
            const TCommandResult made = Command(QStringLiteral("ip"), {"netns", "add", name});
            if (!made.Ok)
                return {true, "this machine cannot make network namespaces: " + made.Output.trimmed()};
            FMade << name;
        }
        for (const QString& tool :
             {QStringLiteral("/usr/sbin/miniupnpd"), QStringLiteral("/usr/sbin/nft"), QStringLiteral("/usr/bin/upnpc")})
            if (!QFileInfo(tool).isExecutable())
                return {false, tool + " is missing (scripts/setup installs it)"};

        const QString r = FRouter;
        const QString c = FClient;
        const QList<QStringList> steps{
            {"link", "add", "r0", "netns", r, "type", "veth", "peer", "name", "c0", "netns", c},
            {"-n", r, "addr", "add", RouterIP + "/24", "dev", "r0"},
            {"-n", r, "link", "set", "r0", "up"},
            {"-n", r, "link", "set", "lo", "up"},
            {"-n", r, "link", "add", "wan0", "type", "veth", "peer", "name", "wan1"},
            {"-n", r, "addr", "add", "198.51.100.2/24", "dev", "wan0"},
            {"-n", r, "link", "set", "wan0", "up"},
            {"-n", r, "link", "set", "wan1", "up"},
            {"-n", c, "addr", "add", ClientIP + "/24", "dev", "c0"},
            {"-n", c, "link", "set", "c0", "up"},
            {"-n", c, "link", "set", "lo", "up"},
            {"-n", c, "route", "add", "239.0.0.0/8", "dev", "c0"},
            {"-n", r, "route", "add", "239.0.0.0/8", "dev", "r0"},
        };
        for (const QStringList& step : steps)
            if (const TCommandResult done = Command(QStringLiteral("ip"), step); !done.Ok)
                return {false, "ip " + step.join(' ') + ": " + done.Output.trimmed()};
        // The kernel reports a new link's carrier a little later; until then the client sees no LAN address.
        for (const auto& [ns, link] : {std::pair{r, "r0"}, std::pair{c, "c0"}})
            if (!WaitForIp({"-n", ns, "-o", "link", "show", "dev", link}, QStringLiteral("state UP")))
                return {false, QStringLiteral("the link %1 never came up").arg(link)};
        const QString tables = FDir.filePath(QStringLiteral("miniupnpd.nft"));
        const QString config = FDir.filePath(QStringLiteral("miniupnpd.conf"));
        if (!Write(tables, RouterTables) || !Write(config, RouterConfig))
            return {false, "cannot write into " + FDir.path()};
        const TCommandResult loaded = Command(QStringLiteral("ip"), {"netns", "exec", r, "nft", "-f", tables});
        if (!loaded.Ok)
            return {false, "nft: " + loaded.Output.trimmed()};

        if (const QString why = StartDaemon(config); !why.isEmpty())
            return {false, why};
        if (const QString why = EnterClientNamespace(); !why.isEmpty())
            return {false, why};
        return {};
    }

    ~TGatewayInNamespaces()
    {
        if (FHome >= 0) {
            ::setns(FHome, CLONE_NEWNET);
            ::close(FHome);
        }
        if (FDaemon.state() != QProcess::NotRunning) {
            FDaemon.terminate();
            if (!FDaemon.waitForFinished(10000)) {
                FDaemon.kill();
                FDaemon.waitForFinished(10000);
            }
        }
        for (auto name = FMade.crbegin(); name != FMade.crend(); ++name)
            DeleteNamespace(*name);
    }

    // The router's port mappings as another client (upnpc) lists them, sorted: "TCP 3050->192.168.77.2:3050 'name'".
    QStringList Mappings() const
    {
        const TCommandResult listed =
            Command(QStringLiteral("ip"), {"netns", "exec", FClient, "upnpc", "-u", DescriptionURL, "-l"});
        EXPECT_TRUE(listed.Ok) << listed.Output.toStdString();
        static const QRegularExpression entry(QStringLiteral(R"(^\s*\d+\s+(TCP|UDP)\s+(\d+->[0-9.]+:\d+)\s+'([^']*)')"),
                                              QRegularExpression::MultilineOption);
        QStringList mappings;
        for (auto m = entry.globalMatch(listed.Output); m.hasNext();) {
            const QRegularExpressionMatch found = m.next();
            mappings << QStringLiteral("%1 %2 '%3'").arg(found.captured(1), found.captured(2), found.captured(3));
        }
        mappings.sort();
        return mappings;
    }
    QString DaemonLog() const { return FLog; }

private:
    static bool Write(const QString& APath, const char* AText)
    {
        QFile file(APath);
        return file.open(QIODevice::WriteOnly) && file.write(AText) == qint64(qstrlen(AText));
    }

    static void DeleteStaleNamespaces()
    {
        static const QRegularExpression ours(QStringLiteral("^%1(\\d+)-[rc]\\b").arg(NamespacePrefix));
        for (const QString& line : Command(QStringLiteral("ip"), {"netns", "list"}).Output.split('\n')) {
            const QRegularExpressionMatch m = ours.match(line);
            if (m.hasMatch() && !QFileInfo::exists("/proc/" + m.captured(1)))
                DeleteNamespace(line.section(' ', 0, 0));
        }
    }

    QString StartDaemon(const QString& AConfig)
    {
        FDaemon.setProcessChannelMode(QProcess::MergedChannels);
        // The daemon dies with the test process, even when that is killed.
        FDaemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        QObject::connect(&FDaemon, &QProcess::readyRead, [this] { FLog += QString::fromLocal8Bit(FDaemon.readAll()); });
        // Its pid file in the test's folder: the default one would let only one router run on the machine.
        FDaemon.start(QStringLiteral("ip"), {"netns", "exec", FRouter, "/usr/sbin/miniupnpd", "-f", AConfig, "-P",
                                             FDir.filePath(QStringLiteral("miniupnpd.pid")), "-d"});
        QElapsedTimer clock;
        clock.start();
        while (!FLog.contains(QStringLiteral("HTTP listening on port")) && clock.elapsed() < 60000 &&
               FDaemon.state() != QProcess::NotRunning)
            FDaemon.waitForReadyRead(100);
        if (!FLog.contains(QStringLiteral("HTTP listening on port")))
            return "miniupnpd did not start: " + FLog;
        // It opens its SSDP socket after the HTTP one; a search sent before would go unheard.
        if (!WaitForIp({"netns", "exec", FRouter, "ss", "-Hlun", "sport = :1900"}, QStringLiteral(":1900")))
            return "miniupnpd never listened for searches: " + FLog;
        return {};
    }

    QString EnterClientNamespace()
    {
        FHome = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int client = ::open(QFile::encodeName("/run/netns/" + FClient).constData(), O_RDONLY | O_CLOEXEC);
        const bool entered = FHome >= 0 && client >= 0 && ::setns(client, CLONE_NEWNET) == 0;
        if (client >= 0)
            ::close(client);
        if (!entered && FHome >= 0) {
            ::close(FHome);
            FHome = -1;
        }
        return entered ? QString() : QStringLiteral("cannot enter the client's network namespace");
    }

    QString FRouter;
    QString FClient;
    QStringList FMade;
    QTemporaryDir FDir;
    QProcess FDaemon;
    QString FLog;
    int FHome = -1;  // the test thread's own network namespace, entered again at the end
};

class RealGatewayTest : public ::testing::Test {
protected:
    std::unique_ptr<TGatewayInNamespaces> FGateway;
    TAutoNAT::TDiscoveryRoute FOldRoute = TAutoNAT::DiscoveryRoute();

    void SetUp() override
    {
        FGateway = std::make_unique<TGatewayInNamespaces>();
        const TGatewayInNamespaces::TStart start = FGateway->Start();
        if (start.Skip) {
            FGateway.reset();
            GTEST_SKIP() << start.Why.toStdString();
        }
        ASSERT_TRUE(start.Why.isEmpty()) << start.Why.toStdString();
        // The program's own route: the multicast group, from the preferred LAN address.
        TAutoNAT::SetDiscoveryRoute({});
    }
    void TearDown() override
    {
        TAutoNAT::SetDiscoveryRoute(FOldRoute);
        if (HasFailure() && FGateway)
            std::cerr << "miniupnpd said:\n" << FGateway->DaemonLog().toStdString();
        FGateway.reset();
    }
    static void Wait(int AMs)
    {
        QEventLoop loop;
        QTimer::singleShot(AMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Starts a task of AClient and runs the event loop until it ends; whether it succeeded.
    static bool Run(TAutoNAT& AClient, const std::function<bool()>& AStart)
    {
        bool ended = false;
        bool success = false;
        AClient.OnTaskSuccess = [&](TAutoNAT*) { ended = success = true; };
        AClient.OnTaskFail = [&](TAutoNAT*) { ended = true; };
        EXPECT_TRUE(AStart());
        QElapsedTimer clock;
        clock.start();
        while (!ended && clock.elapsed() < 60000)
            Wait(10);
        EXPECT_TRUE(ended) << "the task never ended";
        AClient.OnTaskSuccess = AClient.OnTaskFail = nullptr;
        return success;
    }
    static QString Mapping(int APort)
    {
        return QStringLiteral("TCP %1->%2:%1 '%3'").arg(APort).arg(ClientIP, Description);
    }
};

}  // namespace

// Discovery by multicast, the description's control address, the external address, and both ports mapped and
// deleted again, as the router itself lists them.
TEST_F(RealGatewayTest, ClientFindsTheRouterAndMapsAndDeletesBothPorts)
{
    TAutoNAT client;
    ASSERT_TRUE(Run(client, [&] { return client.SearchRouter(); }));
    EXPECT_EQ(client.RouterIp(), RouterIP);
    EXPECT_EQ(client.RouterPort(), 5555);
    EXPECT_EQ(client.RouterURL(), "/rootDesc.xml");
    EXPECT_EQ(client.RouterLocation(), DescriptionURL);
    EXPECT_TRUE(client.RouterUSN().startsWith("uuid:" + RouterUUID)) << client.RouterUSN().toStdString();
    EXPECT_TRUE(client.RouterName().contains("MiniUPnPd")) << client.RouterName().toStdString();

    ASSERT_TRUE(Run(client, [&] { return client.GetControlURL(); }));
    EXPECT_EQ(client.ControlURL(), "http://192.168.77.1:5555/ctl/IPConn");
    EXPECT_EQ(client.ServiceType(), "urn:schemas-upnp-org:service:WANIPConnection:1");

    ASSERT_TRUE(Run(client, [&] { return client.GetExternalIp(); }));
    EXPECT_EQ(client.ExternalIp(), RouterExternalIP);

    const QString local = TqxUtils::GetLocalIP();
    EXPECT_EQ(local, ClientIP);
    for (const int port : {3050, 3051})
        EXPECT_TRUE(Run(client, [&] { return client.AddNatMapping(Description, port, "TCP", port, local); })) << port;
    EXPECT_EQ(FGateway->Mappings(), (QStringList{Mapping(3050), Mapping(3051)}));

    for (const int port : {3050, 3051})
        EXPECT_TRUE(Run(client, [&] { return client.DeleteNatMapping(port, "TCP"); })) << port;
    EXPECT_EQ(FGateway->Mappings(), QStringList());
}

// The router's rules refuse a port below 1024 and a client outside its LAN; the task fails and nothing is mapped.
TEST_F(RealGatewayTest, MappingsTheRouterRefuseFail)
{
    TAutoNAT client;
    ASSERT_TRUE(Run(client, [&] { return client.SearchRouter(); }));
    ASSERT_TRUE(Run(client, [&] { return client.GetControlURL(); }));
    const struct {
        const char* Name;
        int Port;
        QString InternalClient;
    } refused[] = {{"port below 1024", 80, ClientIP}, {"client outside the LAN", 3050, QStringLiteral("192.168.78.5")}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(
            Run(client, [&] { return client.AddNatMapping(Description, c.Port, "TCP", c.Port, c.InternalClient); }));
    }
    EXPECT_EQ(FGateway->Mappings(), QStringList());
}

// The cycle with remote access maps both database ports on the router and remembers it; switched off, it deletes
// both mappings again.
TEST_F(RealGatewayTest, CycleMapsAndUnmapsTheDatabasePorts)
{
    const QString unit = QStringLiteral("firebird3.0.service");
    TSystemd::RegisterSoleClass<TFakeSystemd>();
    TFakeSystemd::Sole().Units[unit] = TUnitState::Running;
    const auto realSystemd = qScopeGuard([] { TSystemd::RegisterSoleClass<TSystemd>(); });
    TTwOptions& o = TTwOptions::Sole();
    o.SetAddressServiceURL({});  // nothing goes to the address service
    o.SetAllowRemoteAccess(true);
    o.SetDBPort(3050);
    o.SetDBAuxPort(3051);

    TServerManagerCycle cycle;
    const auto runCycle = [&](const std::function<void()>& AStart) {
        AStart();
        QElapsedTimer clock;
        clock.start();
        do
            Wait(10);
        while (!cycle.Finished() && clock.elapsed() < 60000);
        ASSERT_TRUE(cycle.Finished()) << "the cycle never ended";
    };
    runCycle([&] { cycle.tmrMainTimer(); });
    EXPECT_EQ(FGateway->Mappings(), (QStringList{Mapping(3050), Mapping(3051)}));
    EXPECT_TRUE(o.NatMappingSuccess());
    EXPECT_EQ(o.NatMappingRouterIP(), RouterIP);
    EXPECT_EQ(o.NatMappingControlURL(), "http://192.168.77.1:5555/ctl/IPConn");
    EXPECT_EQ(o.NatMappingLocalIP(), ClientIP);
    EXPECT_TRUE(cycle.ControlURLFound());
    EXPECT_EQ(cycle.IP(), RouterExternalIP);

    runCycle([&] { cycle.SetAllowRemoteAccess(false); });
    EXPECT_EQ(FGateway->Mappings(), QStringList());
    EXPECT_TRUE(o.DeleteNatMappingSuccess());
    EXPECT_FALSE(o.NatMappingSuccess());
}
