#include "TarvinOrganizerServerMainForm.h"

#include "FirebirdServer.h"
#include "ServerManagerEnvironment.h"
#include "TestSupport.h"
#include "qxFbClient.h"
#include "qxHostUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <sys/stat.h>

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
    // Clicks the backup button and answers what the message box it showed said.
    QString ClickBackup()
    {
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                shown = box->findChild<QWidget*>("qt_msgbox_label")->property("text").toString();
                box->close();
            }
        });
        FForm->btnBackupClick();
        return shown;
    }
    void RunCycle()
    {
        FForm->Cycle()->tmrMainTimer();
        WaitForCycle(*FForm->Cycle());
    }
};

// A systemd whose bus does not answer until told.
class TFailingSystemd : public TFakeSystemd {
public:
    bool Fail = true;
    TUnitState QueryUnit(const QString& AUnit) override
    {
        if (Fail)
            throw Exception(QStringLiteral("The system bus does not answer."));
        return TFakeSystemd::QueryUnit(AUnit);
    }
};

}  // namespace

// A step that raises ends its cycle with the error under the status; the next cycle runs and clears it.
TEST_F(ServerManagerMainFormTest, AFailedStepIsShownAndTheNextCycleRuns)
{
    TSystemd::RegisterSoleClass<TFailingSystemd>();
    auto& systemd = static_cast<TFailingSystemd&>(TSystemd::Sole());
    systemd.Units[Unit] = TUnitState::Stopped;
    FForm = std::make_unique<TTarvinOrganizerServerMainForm>();
    FForm->Cycle()->AutoNAT()->SetTimeout(1000);
    QSignalSpy failed(FForm->Cycle(), &TServerManagerCycle::StepFailed);
    ASSERT_TRUE(failed.wait(60000));
    EXPECT_TRUE(FForm->StatusText().endsWith(QStringLiteral("\n\nThe system bus does not answer.")))
        << FForm->StatusText().toStdString();
    EXPECT_TRUE(FForm->Cycle()->Finished());

    systemd.Fail = false;
    RunCycle();
    EXPECT_FALSE(FForm->StatusText().contains(QStringLiteral("system bus"))) << FForm->StatusText().toStdString();
    EXPECT_EQ(systemd.Units[Unit], TUnitState::Running);
}

// Without a router the search times out, the address comes from the service, and the status says so.
TEST_F(ServerManagerMainFormTest, CycleWithoutRouterPublishesAndShowsTheStatus)
{
    Start();
    const TTwOptions& o = TTwOptions::Sole();
    const QString local = TqxUtils::GetLocalIP();
    QStringList expected{"Server ID: " + o.ID(),
                         "",
                         "External IP: 203.0.113.9",
                         "Local IP: " + local,
                         "Host Name: " + TqxUtils::GetHostName(),
                         "Database Port: 3050",
                         "Database File: /srv/data.fdb"};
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
    EXPECT_EQ(o.NatMappingControlURL(),
              QStringLiteral("http://127.0.0.1:%1/ctl/IPConn").arg(FGateway.Http.serverPort()));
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

// A click always gets an answer: without a database file named, or when the server cannot read the one named (the
// server reads it, not this user, so a file the user does not see is no reason to stay silent).
TEST_F(ServerManagerMainFormTest, BackupAlwaysSaysWhatCameOfIt)
{
    QTemporaryDir home;
    const TestSupport::TScopedEnv homeEnv("HOME", TestSupport::NewTempDir(home));
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    TTwOptions& options = TTwOptions::Sole();
    Start();
    options.SetDBPort(server.Port());
    options.SetSYSDBAPassword(server.AdminPassword());
    struct TCase {
        const char* Name;
        QString DBFile;
        QString Shown;
    };
    const QString missing = server.DataFolder() + QStringLiteral("/not-there.fdb");
    const std::vector<TCase> cases = {
        {"no database file named", QString(),
         "There is no database file to back up yet: open the data file on this computer's server in the program "
         "once, and it is named here."},
        {"a file the server cannot read", missing,
         "Failed to back up to file '" + TTarvinOrganizerServerMainForm::BackupFileName(missing) + "'."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        options.SetDBFile(c.DBFile);
        EXPECT_EQ(ClickBackup(), c.Shown);
        EXPECT_TRUE(FForm->BackupButton()->isEnabled());
    }
}

// The backup of the file the server holds open goes through the server: the day's copy opens as a database file
// with every committed row, and replaces one of the same day.
TEST_F(ServerManagerMainFormTest, BackupMakesTheDaysCopyThroughTheServer)
{
    QTemporaryDir home;
    const TestSupport::TScopedEnv homeEnv("HOME", TestSupport::NewTempDir(home));
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    const QString source = server.CreateDatabase(QStringLiteral("Tarvin.Data.fdb"));
    const QString db = source.mid(source.indexOf(':') + 1);
    const auto isql = [](const QString& ADatabase, const QStringList& ALogin, const QByteArray& AInput) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("/usr/bin/isql-fb"),
                      QStringList{QStringLiteral("-q")} + ALogin + QStringList{ADatabase});
        process.write(AInput + "\nQUIT;\n");
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAll());
    };
    const QStringList admin{QStringLiteral("-user"), TestSupport::TFirebirdServer::AdminUser(),
                            QStringLiteral("-password"), server.AdminPassword()};
    isql(source, admin, "CREATE TABLE T_Row (C_N INTEGER);\nCOMMIT;\nINSERT INTO T_Row VALUES (1);\nCOMMIT;");
    // An attachment keeps the file open in the server while the backup runs.
    TFbDatabase holder;
    holder.Connect(source, TestSupport::TFirebirdServer::AdminUser(), server.AdminPassword(), QStringLiteral("UTF8"));
    TTwOptions& options = TTwOptions::Sole();
    options.SetDBFile(db);
    Start();
    options.SetDBPort(server.Port());
    options.SetSYSDBAPassword(server.AdminPassword());
    const mode_t umaskBefore = ::umask(022);
    const auto umaskBack = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    const QString target = home.path() + "/Documents/Tarvin Organizer Backup/Tarvin.Data-20240310.fdb";
    EXPECT_EQ(TTarvinOrganizerServerMainForm::BackupFileName(db), target);
    for (const QByteArray rows : {"1", "2"}) {
        SCOPED_TRACE(rows.constData());
        EXPECT_EQ(ClickBackup(), "Backing up to file '" + target + "' succeeded.");
        const QString count =
            isql(target, {QStringLiteral("-user"), QStringLiteral("SYSDBA")}, "SELECT COUNT(*) AS N FROM T_Row;");
        EXPECT_TRUE(count.contains(QRegularExpression(QStringLiteral("=+\\s+") + QString::fromLatin1(rows) + "\\s")))
            << count.toStdString();
        isql(source, admin, "INSERT INTO T_Row VALUES (2);\nCOMMIT;");
    }
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
    // The copy holds every user's records: it is this user's alone, whatever the umask.
    EXPECT_EQ(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(FForm->BackupButton()->isEnabled());

    // A server that refuses the login leaves the day's copy as it was and says so.
    options.SetSYSDBAPassword(QStringLiteral("wrong"));
    const QByteArray before = TestSupport::ReadFile(target);
    EXPECT_EQ(ClickBackup(), "Failed to back up to file '" + target + "'.");
    EXPECT_TRUE(TestSupport::ReadFile(target) == before);
}
