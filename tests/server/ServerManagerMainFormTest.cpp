#include "TarvinOrganizerServerMainForm.h"

#include "ServerManagerEnvironment.h"
#include "TestSupport.h"
#include "qxHostUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace {

// The server manager's window over its cycle, against a router, an address service and a systemd of its own.
class ServerManagerMainFormTest : public TServerManagerEnvironment {
protected:
    std::unique_ptr<TTarvinOrganizerServerMainForm> FForm;

    void TearDown() override
    {
        FForm.reset();
        TServerManagerEnvironment::TearDown();
    }
    // Makes the window and runs its first cycle to the end.
    void Start()
    {
        FForm = std::make_unique<TTarvinOrganizerServerMainForm>();
        FForm->Cycle()->AutoNAT()->SetTimeout(1000);
        WaitForCycle(*FForm->Cycle());
    }
    void RunCycle()
    {
        FForm->Cycle()->tmrMainTimer();
        WaitForCycle(*FForm->Cycle());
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
    WaitForCycle(*FForm->Cycle());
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
    EXPECT_TRUE(FForm->Cycle()->InvalidRouterUSNs().isEmpty());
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
    FForm->Cycle()->tmrCheckTimer();
    EXPECT_EQ(FService.Paths().size(), 1);
    EXPECT_TRUE(Published("u/df_"));
    EXPECT_EQ(TTwOptions::Sole().TwServerDBFile(), "/srv/Other.fdb");
    EXPECT_TRUE(FForm->StatusText().contains("Database File: /srv/Other.fdb"));
    EXPECT_EQ(TFakeSystemd::Sole().Units[Unit], TUnitState::Running);
    EXPECT_TRUE(FForm->Cycle()->Finished());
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
