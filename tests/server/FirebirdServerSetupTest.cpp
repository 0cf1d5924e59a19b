#include "FirebirdServerSetup.h"

#include "FakeSystemd.h"
#include "KdRSStore.h"
#include "ServerManagerProgram.h"
#include "TestSupport.h"
#include "qxTarvinSoftwareOptions.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Unit = QStringLiteral("firebird3.0.service");

class FirebirdServerSetupTest : public ::testing::Test {
protected:
    QTemporaryDir FTemp;
    QString FDir;
    QString FConf;
    QSet<int> FTaken;

    void SetUp() override
    {
        FDir = TestSupport::NewTempDir(FTemp) + '/';
        FConf = FDir + "firebird.conf";
        TSystemd::RegisterSoleClass<TFakeSystemd>();
        TFakeSystemd::Sole().Units[Unit] = TUnitState::Running;
        TFirebirdServerSetup::SetPortInUseTest([this](int port) { return FTaken.contains(port); });
        TTwOptions::Sole().SetDBPort(1);
        TTwOptions::Sole().SetDBAuxPort(2);
    }
    void TearDown() override
    {
        TFirebirdServerSetup::SetPortInUseTest({});
        TSystemd::RegisterSoleClass<TSystemd>();
    }
};

}  // namespace

// The text change: names commented out, ports kept when already right, else old lines kept as comments and the
// new ones appended; in the file's own line breaks, the first line included, and the same again when run twice.
TEST(FirebirdConfigTextTest, PortsAreSetAndOldSettingsKeptAsComments)
{
    struct TCase {
        const char* Name;
        QString Text;
        int Port;
        QString Expected;
    };
    const std::vector<TCase> cases = {
        {"ports already right",
         "# server\r\nRemoteServiceName = gds_db\r\nRemoteServicePort = 3050\r\n"
         "RemoteAuxPort = 3051\r\n",
         3050, "# server\r\n#RemoteServiceName = gds_db\r\nRemoteServicePort = 3050\r\nRemoteAuxPort = 3051\r\n"},
        {"other ports", "RemoteServicePort = 3050\r\nremoteauxport = 3051\r\nDummyPacketInterval = 0\r\n", 3052,
         "#RemoteServicePort = 3050\r\n#remoteauxport = 3051\r\nDummyPacketInterval = 0\r\n\r\n"
         "RemoteServicePort = 3052\r\nRemoteAuxPort = 3053\r\n"},
        {"Debian's commented defaults, line feeds only",
         "#RemoteServiceName = gds_db\n#RemoteServicePort = 3050\n#RemoteAuxPort = 0\nWireCrypt = Enabled\n", 3050,
         "#RemoteServiceName = gds_db\n#RemoteServicePort = 3050\n#RemoteAuxPort = 0\nWireCrypt = Enabled\n\n"
         "RemoteServicePort = 3050\nRemoteAuxPort = 3051\n"},
        {"one port right, no final line break", "RemoteServicePort = 3050\nRemoteAuxPort = 9", 3050,
         "RemoteServicePort = 3050\n#RemoteAuxPort = 9\n\nRemoteAuxPort = 3051\n"},
        {"only the whole number counts", "RemoteServicePort = 30500\r\nRemoteAuxPort = 3051\r\n", 3050,
         "#RemoteServicePort = 30500\r\nRemoteAuxPort = 3051\r\n\r\nRemoteServicePort = 3050\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString once = TFirebirdServerSetup::SetPortsInConfig(c.Text, c.Port);
        EXPECT_EQ(once, c.Expected);
        EXPECT_EQ(TFirebirdServerSetup::SetPortsInConfig(once, c.Port), once);
    }
}

TEST_F(FirebirdServerSetupTest, FreePairIsWrittenToTheFileAndTheOptions)
{
    // Bytes of any encoding survive: a UTF-8 comment and a byte no code page has.
    const QByteArray comment = "# Zugriff f\xC3\xBCr \xC4\x81 \x81\x8D\n";
    TestSupport::WriteFile(FConf, comment + "RemoteServicePort = 3050\nRemoteAuxPort = 3051\n");
    ::chmod(QFile::encodeName(FConf).constData(), 0640);
    FTaken = {3051};

    TFirebirdServerSetup::Execute(FDir);

    EXPECT_EQ(TestSupport::ReadFile(FConf), comment + "#RemoteServicePort = 3050\n#RemoteAuxPort = 3051\n\n"
                                                      "RemoteServicePort = 3052\nRemoteAuxPort = 3053\n");
    struct stat st {};
    ::stat(QFile::encodeName(FConf).constData(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(TTwOptions::Sole().DBPort(), 3052);
    EXPECT_EQ(TTwOptions::Sole().DBAuxPort(), 3053);
    // Stopped while the file changed, running again afterwards.
    EXPECT_EQ(TFakeSystemd::Sole().Calls.value(0), "stop " + Unit);
    EXPECT_EQ(TFakeSystemd::Sole().Calls.last(), "start " + Unit);
    EXPECT_EQ(TFakeSystemd::Sole().Units[Unit], TUnitState::Running);
    EXPECT_EQ(QDir(FDir).entryList(QDir::Files), QStringList{"firebird.conf"});
}

// Without a free pair, or without a file, nothing is changed; the server runs as before. The missing pair is
// reported, a missing file is not.
TEST_F(FirebirdServerSetupTest, NothingChangesWithoutAFreePairOrAFile)
{
    const QByteArray text = "RemoteServicePort = 3050\n";
    TestSupport::WriteFile(FConf, text);
    for (int p = 3050; p <= 65535; p += 2)
        FTaken << p;
    EXPECT_EQ(TFirebirdServerSetup::Execute(FDir), TKdRSStore::Sole().Fmt(QStringLiteral("FirebirdSetupNoFreePortsFmt"),
                                                                          {QDir(FDir).filePath("firebird.conf")}));
    EXPECT_EQ(TestSupport::ReadFile(FConf), text);
    EXPECT_EQ(TTwOptions::Sole().DBPort(), 1);
    EXPECT_EQ(TFakeSystemd::Sole().Units[Unit], TUnitState::Running);

    TFakeSystemd::Sole().Calls.clear();
    QFile::remove(FConf);
    EXPECT_EQ(TFirebirdServerSetup::Execute(FDir), QString());
    EXPECT_TRUE(TFakeSystemd::Sole().Calls.isEmpty());
    EXPECT_FALSE(QFile::exists(FConf));
}

// The installed file belongs to root: the setup then names the lines to set, and the program's switch fails, so
// the desktop program can tell the user. Root may write any file mode, so there the file stands on /proc.
TEST_F(FirebirdServerSetupTest, AFileThatCannotBeWrittenNamesTheLinesToSet)
{
    const QByteArray text = "RemoteServicePort = 3050\n";
    if (::geteuid() == 0) {
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/version"), FConf));
    } else {
        TestSupport::WriteFile(FConf, text);
        QFile::setPermissions(FConf, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(FDir, QFile::ReadOwner | QFile::ExeOwner);
    }
    const QByteArray before = TestSupport::ReadFile(FConf);
    const auto writable =
        qScopeGuard([this] { QFile::setPermissions(FDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    FTaken = {3050};
    const QString failure = TFirebirdServerSetup::Execute(FDir);
    EXPECT_TRUE(failure.contains(QStringLiteral("RemoteServicePort = 3052\nRemoteAuxPort = 3053")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("firebird.conf"))) << failure.toStdString();
    EXPECT_EQ(TestSupport::ReadFile(FConf), before);
    EXPECT_EQ(TTwOptions::Sole().DBPort(), 1);
    EXPECT_EQ(TFakeSystemd::Sole().Units[Unit], TUnitState::Running);

    const QStringList old = TFirebirdServerSetup::StandardFolders();
    TFirebirdServerSetup::SetStandardFolders({FDir});
    EXPECT_EQ(TServerManagerProgram::Run({QStringLiteral("/firebirdsetup")}), 1);
    TFirebirdServerSetup::SetStandardFolders(old);
}

// An empty path sets up the standard folders, each that holds a configuration.
TEST_F(FirebirdServerSetupTest, EmptyPathTakesTheStandardFolders)
{
    const QStringList old = TFirebirdServerSetup::StandardFolders();
    QTemporaryDir other;
    const QString second = TestSupport::NewTempDir(other) + '/';
    TestSupport::WriteFile(FConf, "");
    TestSupport::WriteFile(second + "firebird.conf", "#RemoteServicePort = 3050\r\n");
    TFirebirdServerSetup::SetStandardFolders({FDir, FDir + "missing/", second});
    TFirebirdServerSetup::Execute({});
    TFirebirdServerSetup::SetStandardFolders(old);
    EXPECT_EQ(TestSupport::ReadFile(FConf), "\nRemoteServicePort = 3050\nRemoteAuxPort = 3051\n");
    EXPECT_EQ(TestSupport::ReadFile(second + "firebird.conf"),
              "#RemoteServicePort = 3050\r\n\r\nRemoteServicePort = 3050\r\nRemoteAuxPort = 3051\r\n");
    EXPECT_EQ(old, QStringList{"/etc/firebird/3.0/"});
}

// The server manager's switch, in any case and with its slash, runs the setup of the standard folders and ends.
TEST_F(FirebirdServerSetupTest, ProgramSwitchRunsTheSetup)
{
    const QStringList old = TFirebirdServerSetup::StandardFolders();
    TestSupport::WriteFile(FConf, "RemoteServicePort = 3050\nRemoteAuxPort = 3051\n");
    FTaken = {3050};
    TFirebirdServerSetup::SetStandardFolders({FDir});
    EXPECT_EQ(TServerManagerProgram::Run({QStringLiteral("/FirebirdSetup")}), 0);
    TFirebirdServerSetup::SetStandardFolders(old);
    EXPECT_EQ(TTwOptions::Sole().DBPort(), 3052);
    EXPECT_TRUE(TestSupport::ReadFile(FConf).endsWith("RemoteServicePort = 3052\nRemoteAuxPort = 3053\n"));
}
