#include "TarvinOrganizerServerMainForm.h"

#include "FakeGateway.h"
#include "FakeSystemd.h"
#include "HttpTestServer.h"
#include "TestSupport.h"
#include "qxDateTime.h"
#include "qxHostUtils.h"
#include "qxTarvinSoftwareOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Unit = QStringLiteral("firebird3.0.service");
const QByteArray WANIP = "urn:schemas-upnp-org:service:WANIPConnection:1";

// The server manager against a router, an address service and a systemd of its own, all on loopback or in memory.
class ServerManagerMainFormTest : public ::testing::Test {
protected:
    TFakeGateway FGateway;
    THttpTestServer FService;
    TAutoNAT::TDiscoveryRoute FOldRoute = TAutoNAT::DiscoveryRoute();
    QByteArray FRouterAddress = "198.51.100.20";
    std::unique_ptr<TTarvinOrganizerServerMainForm> FForm;

    void SetUp() override
    {
        SetNowProvider([] { return EncodeDate(2024, 3, 10) + 0.5; });
        TAutoNAT::SetDiscoveryRoute(FGateway.Route());
        TSystemd::RegisterSoleClass<TFakeSystemd>();
        TFakeSystemd::Sole().Units[Unit] = TUnitState::Stopped;
        TTwOptions& o = TTwOptions::Sole();
        o.SetAddressServiceURL(FService.Url("/svc/"));
        o.SetAllowRemoteAccess(true);
        o.SetDBFile(QStringLiteral("/srv/data.fdb"));
        o.SetDBPort(3050);
        o.SetDBAuxPort(3051);
        for (const auto& text : {&TTwOptions::SetTwServerIP, &TTwOptions::SetTwServerLocalIP,
                                 &TTwOptions::SetTwServerHostName, &TTwOptions::SetTwServerDBFile,
                                 &TTwOptions::SetNatMappingRouterUSN, &TTwOptions::SetNatMappingLocalIP})
            (o.*text)({});
        o.SetNatMappingDBPort(-1);
        o.SetNatMappingDBAuxPort(-1);
        o.SetLastSyncIPDate(3000000);
        const QByteArray id = o.ID().toLatin1();
        FService.Handler = [id](const QByteArray& request) -> THttpTestServer::TScript {
            const QByteArray body = request.startsWith("GET /svc/u/ip ") ? "203.0.113.9" : id + ":ok";
            return {{THttpTestServer::Head(200, "text/plain", body.size()) + body}};
        };
        FGateway.Http.Handler = [this](const QByteArray& request) -> THttpTestServer::TScript {
            if (request.startsWith("GET /rootDesc.xml"))
                return {{TFakeGateway::Ok(TFakeGateway::Description(WANIP, "/ctl/IPConn"))}};
            if (request.contains("#GetExternalIPAddress"))
                return {{TFakeGateway::Ok("<NewExternalIPAddress>" + FRouterAddress + "</NewExternalIPAddress>")}};
            return {{TFakeGateway::Ok()}};
        };
    }
    void TearDown() override
    {
        FForm.reset();
        TTwOptions::Sole().SetAddressServiceURL({});
        TAutoNAT::SetDiscoveryRoute(FOldRoute);
        TSystemd::RegisterSoleClass<TSystemd>();
        SetNowProvider({});
    }
    void AnswerSearch()
    {
        FGateway.SearchReplies = {TFakeGateway::SearchReply("http://127.0.0.1:<PORT>/rootDesc.xml", "uuid:igd::1")};
    }
    static void Wait(int AMs)
    {
        QEventLoop loop;
        QTimer::singleShot(AMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Makes the window and runs its first cycle to the end.
    void Start()
    {
        FForm = std::make_unique<TTarvinOrganizerServerMainForm>();
        FForm->AutoNAT()->SetTimeout(1000);
        RunCycle(false);
    }
    void RunCycle(bool AStart = true)
    {
        if (AStart)
            FForm->tmrMainTimer();
        QElapsedTimer clock;
        clock.start();
        do
            Wait(10);
        while ((!FForm->Finished() || FForm->FirstRun()) && clock.elapsed() < 15000);
        ASSERT_TRUE(FForm->Finished()) << "the cycle never ended";
    }
    // The SOAP actions the router got, with their external port.
    QStringList Actions() const
    {
        QStringList actions;
        for (const QByteArray& r : FGateway.Http.Requests) {
            const qsizetype hash = r.indexOf('#');
            if (hash < 0)
                continue;
            QString action = QString::fromLatin1(r.mid(hash + 1, r.indexOf('"', hash) - hash - 1));
            const qsizetype port = r.indexOf("<NewExternalPort>");
            if (port >= 0)
                action += ' ' + QString::fromLatin1(r.mid(port + 17, 4));
            actions << action;
        }
        return actions;
    }
    bool Published(const QByteArray& AKind) const
    {
        for (const QByteArray& p : FService.Paths())
            if (p.startsWith("/svc/" + AKind))
                return true;
        return false;
    }
};

}  // namespace

// Without a router the search times out, the address comes from the service, and the status says so.
TEST_F(ServerManagerMainFormTest, CycleWithoutRouterPublishesAndShowsTheStatus)
{
    Start();
    const TTwOptions& o = TTwOptions::Sole();
    const QString local = TqxUtils::GetLocalIP();
    QStringList expected{"Server ID: " + o.ID(), "", "External IP: 203.0.113.9", "Local IP: " + local,
                         "Host Name: " + TqxUtils::GetHostName(), "Database Port: 3050", "Database File: /srv/data.fdb"};
    EXPECT_EQ(FForm->StatusText(), expected.join('\n'));
    EXPECT_EQ(o.TwServerIP(), "203.0.113.9");
    EXPECT_EQ(o.TwServerDBFile(), "/srv/data.fdb");
    EXPECT_TRUE(FForm->AllowRemoteAccessBox()->isHidden());
    EXPECT_TRUE(FForm->BackupButton()->isEnabled());
    EXPECT_EQ(TFakeSystemd::Sole().Units[Unit], TUnitState::Running);
    EXPECT_TRUE(FGateway.Http.Requests.isEmpty());
}

// With remote access the two ports are mapped and remembered; switched off, both mappings go once.
TEST_F(ServerManagerMainFormTest, RemoteAccessMapsBothPortsAndSwitchingOffDeletesThemOnce)
{
    FRouterAddress = "10.1.2.3";
    AnswerSearch();
    Start();
    EXPECT_EQ(Actions(), (QStringList{"GetExternalIPAddress", "AddPortMapping 3050", "AddPortMapping 3051"}));
    const TTwOptions& o = TTwOptions::Sole();
    EXPECT_TRUE(o.NatMappingSuccess());
    EXPECT_EQ(o.NatMappingRouterUSN(), "uuid:igd::1");
    EXPECT_EQ(o.NatMappingControlURL(), QStringLiteral("http://127.0.0.1:%1/ctl/IPConn").arg(FGateway.Http.serverPort()));
    EXPECT_EQ(o.NatMappingDBPort(), 3050);
    EXPECT_EQ(o.NatMappingDBAuxPort(), 3051);
    EXPECT_EQ(o.TwServerIP(), "10.1.2.3");
    EXPECT_FALSE(FService.Paths().contains("/svc/u/ip"));  // the router told the address
    EXPECT_FALSE(FForm->AllowRemoteAccessBox()->isHidden());
    const QStringList status = FForm->StatusText().split('\n');
    EXPECT_EQ(status.value(2), "External IP: 10.1.2.3");
    EXPECT_EQ(status.value(7), "Nat Mapping: Success");
    EXPECT_TRUE(status.last().startsWith("Tips: Via router, you have gotten a private LAN IP address"));

    FGateway.Http.Requests.clear();
    FForm->AllowRemoteAccessBox()->click();  // off: a cycle runs at once
    RunCycle(false);
    EXPECT_FALSE(o.AllowRemoteAccess());
    EXPECT_EQ(Actions(), (QStringList{"GetExternalIPAddress", "DeletePortMapping 3050", "DeletePortMapping 3051"}));
    EXPECT_TRUE(o.DeleteNatMappingSuccess());
    EXPECT_FALSE(o.NatMappingSuccess());

    FGateway.Http.Requests.clear();
    RunCycle();
    EXPECT_EQ(Actions(), QStringList{"GetExternalIPAddress"});
}

// A device that answers the search but has no gateway description is skipped for the rest of the cycle; the
// cycle still ends, and the next one may try it again.
TEST_F(ServerManagerMainFormTest, RouterWithoutControlAddressIsSkippedForTheCycle)
{
    AnswerSearch();
    FGateway.Http.Handler = {};
    FGateway.Http.Routes["/rootDesc.xml"] = {{TFakeGateway::Ok("<root><device>printer</device></root>")}};
    Start();
    EXPECT_EQ(FGateway.Datagrams.size(), 2);  // searched again, the printer ignored, then timed out
    EXPECT_EQ(FGateway.Http.Requests.size(), 1);
    EXPECT_TRUE(FForm->InvalidRouterUSNs().isEmpty());
    EXPECT_TRUE(FForm->AllowRemoteAccessBox()->isHidden());
    EXPECT_TRUE(Published("u/ip_"));
}

// The watchdog publishes a changed database file between cycles and keeps the server running.
TEST_F(ServerManagerMainFormTest, WatchdogPublishesAChangedDatabaseFile)
{
    Start();
    FService.Requests.clear();
    TFakeSystemd::Sole().Units[Unit] = TUnitState::Stopped;
    TTwOptions::Sole().SetDBFile(QStringLiteral("/srv/Other.fdb"));
    FForm->tmrCheckTimer();
    EXPECT_EQ(FService.Paths().size(), 1);
    EXPECT_TRUE(Published("u/df_"));
    EXPECT_EQ(TTwOptions::Sole().TwServerDBFile(), "/srv/Other.fdb");
    EXPECT_TRUE(FForm->StatusText().contains("Database File: /srv/Other.fdb"));
    EXPECT_EQ(TFakeSystemd::Sole().Units[Unit], TUnitState::Running);
    EXPECT_TRUE(FForm->Finished());
}

// The backup copies the database file to a dated file in the documents folder, replacing one of the same day.
TEST_F(ServerManagerMainFormTest, BackupMakesTheDaysCopy)
{
    QTemporaryDir home;
    const TestSupport::TScopedEnv homeEnv("HOME", TestSupport::NewTempDir(home));
    const QString db = home.path() + "/db/Tarvin.Data.fdb";
    TestSupport::WriteFile(db, "first");
    TTwOptions::Sole().SetDBFile(db);
    Start();
    const QString target = home.path() + "/Documents/Tarvin Organizer Backup/Tarvin.Data-20240310.fdb";
    EXPECT_EQ(TTarvinOrganizerServerMainForm::BackupFileName(db), target);
    QString shown;
    for (const QByteArray content : {"first", "second"}) {
        TestSupport::WriteFile(db, content);
        QTimer::singleShot(0, [&shown] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                shown = box->findChild<QWidget*>("qt_msgbox_label")->property("text").toString();
                box->close();
            }
        });
        FForm->btnBackupClick();
        EXPECT_EQ(TestSupport::ReadFile(target), content);
        EXPECT_EQ(shown, "Backing up to file '" + target + "' succeeded.");
    }
    EXPECT_TRUE(FForm->BackupButton()->isEnabled());
}
