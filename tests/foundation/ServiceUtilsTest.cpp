/*
 * Checks how service queries and start or stop requests become work for systemd units.
 * TServiceUtils maps a service name to a unit and asks the sole TSystemd object, which the fixture
 * swaps for a fake that keeps unit states and a list of calls. The reading of systemctl's answers
 * is tested apart, with a TSystemd whose Run returns canned bytes. The fixture does not reset name
 * mappings, so a test that changes one must put it back.
 */
#include "qxServiceUtils.h"

#include "FakeSystemd.h"
#include "qxSystemd.h"

#include <gtest/gtest.h>

namespace {

class ServiceUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { TSystemd::RegisterSoleClass<TFakeSystemd>(); }
    void TearDown() override { TSystemd::RegisterSoleClass<TSystemd>(); }
    TFakeSystemd& Fake() { return TFakeSystemd::Sole(); }
};

const QString Server = QStringLiteral("FirebirdServerDefaultInstance");
const QString Guardian = QStringLiteral("FirebirdGuardianDefaultInstance");

// systemctl's answers as it prints them, read back into states.
class TCannedSystemd : public TSystemd {
public:
    QByteArray Output;
    int ExitCode = 0;
    QStringList LastArguments;

protected:
    // Replaces just the process call, so QueryUnit still builds its arguments and parses the
    // answer itself. AOutput may be null when a caller wants the exit code alone.
    int Run(const QString&, const QStringList& AArguments, QByteArray* AOutput) override
    {
        LastArguments = AArguments;
        if (AOutput)
            *AOutput = Output;
        return ExitCode;
    }
};

}  // namespace

TEST_F(ServiceUtilsTest, BothServerNamesLeadToDebiansOneUnit)
{
    Fake().Units[QStringLiteral("firebird3.0.service")] = TUnitState::Stopped;
    EXPECT_TRUE(TServiceUtils::ServiceStopped({}, Guardian));
    EXPECT_TRUE(TServiceUtils::StartService(Guardian));
    EXPECT_TRUE(TServiceUtils::StartService(Server));  // running already: no second job
    EXPECT_TRUE(TServiceUtils::ServiceRunning({}, Server));
    EXPECT_EQ(Fake().Calls, QStringList{QStringLiteral("start firebird3.0.service")});
    EXPECT_TRUE(TServiceUtils::StopService(Server));
    EXPECT_TRUE(TServiceUtils::ServiceStopped(QStringLiteral("localhost"), Server));
}

TEST_F(ServiceUtilsTest, MissingUnitsRemoteMachinesAndRefusedJobs)
{
    EXPECT_TRUE(TServiceUtils::ServiceUninstalled({}, QStringLiteral("NoSuchService")));
    EXPECT_FALSE(TServiceUtils::StartService(QStringLiteral("NoSuchService")));
    EXPECT_FALSE(TServiceUtils::StopService(QStringLiteral("NoSuchService")));
    EXPECT_TRUE(Fake().Calls.isEmpty());

    Fake().Units[QStringLiteral("firebird3.0.service")] = TUnitState::Running;
    // The unit is running here, yet for another machine it counts as uninstalled. An empty machine
    // name and "localhost" both mean the local one.
    EXPECT_TRUE(TServiceUtils::ServiceUninstalled(QStringLiteral("\\\\otherhost"), Server));
    EXPECT_FALSE(TServiceUtils::ServiceRunning(QStringLiteral("otherhost"), Server));

    Fake().Refuse = true;
    EXPECT_FALSE(TServiceUtils::StopService(Server));
    EXPECT_TRUE(TServiceUtils::ServiceRunning({}, Server));
}

TEST_F(ServiceUtilsTest, UnitNamesComeFromTheSetting)
{
    TServiceUtils::SetUnitName(Server, QStringLiteral("firebird.service"));
    Fake().Units[QStringLiteral("firebird.service")] = TUnitState::Stopped;
    EXPECT_TRUE(TServiceUtils::StartService(Server));
    EXPECT_EQ(Fake().Calls, QStringList{QStringLiteral("start firebird.service")});
    // Puts the default mapping back for the tests that follow. A name without a mapping, such as
    // ssh.service, is used as the unit name unchanged.
    TServiceUtils::SetUnitName(Server, QStringLiteral("firebird3.0.service"));
    EXPECT_EQ(TServiceUtils::UnitName(QStringLiteral("ssh.service")), QStringLiteral("ssh.service"));
}

TEST(SystemdTest, ReadsSystemctlsPropertiesIntoStates)
{
    struct TCase {
        QByteArray Output;
        int ExitCode;
        TUnitState State;
    };
    // The order of the two properties must not matter, and LoadState wins: not-found gives None
    // although ActiveState says inactive. A failed unit counts as stopped.
    const std::vector<TCase> cases = {
        {"LoadState=loaded\nActiveState=active\n", 0, TUnitState::Running},
        {"ActiveState=inactive\nLoadState=loaded\n", 0, TUnitState::Stopped},
        {"LoadState=loaded\nActiveState=failed\n", 0, TUnitState::Stopped},
        {"LoadState=loaded\nActiveState=activating\n", 0, TUnitState::StartPending},
        {"LoadState=loaded\nActiveState=deactivating\n", 0, TUnitState::StopPending},
        {"LoadState=not-found\nActiveState=inactive\n", 0, TUnitState::None},
        {"", 1, TUnitState::None},  // no systemd
    };
    TCannedSystemd systemd;
    for (const TCase& c : cases) {
        systemd.Output = c.Output;
        systemd.ExitCode = c.ExitCode;
        EXPECT_EQ(systemd.QueryUnit(QStringLiteral("firebird3.0.service")), c.State) << c.Output.toStdString();
    }
    // The unit name can never be read as an option.
    systemd.QueryUnit(QStringLiteral("--version"));
    // The -- must come directly before the name, so that systemctl takes what follows as a unit.
    EXPECT_EQ(systemd.LastArguments.mid(systemd.LastArguments.size() - 2),
              (QStringList{QStringLiteral("--"), QStringLiteral("--version")}));
}
