#include "ServerManagerCycle.h"

#include "ServerManagerEnvironment.h"

#include <QSignalSpy>

namespace {

// The cycle on its own, without a window.
class ServerManagerCycleTest : public TServerManagerEnvironment {
protected:
    // Router actions it refuses, as Actions() names them ("AddPortMapping 3050").
    QStringList FRefused;

    void SetUp() override
    {
        TServerManagerEnvironment::SetUp();
        AnswerSearch();
        const auto answer = FGateway.Http.Handler;
        FGateway.Http.Handler = [this, answer](const QByteArray& request) -> THttpTestServer::TScript {
            for (const QString& refused : FRefused) {
                const QStringList parts = refused.split(' ');
                if (request.contains("#" + parts[0].toLatin1()) &&
                    request.contains("<NewExternalPort>" + parts[1].toLatin1() + "<"))
                    return {{THttpTestServer::Head(500, "text/xml", 0)}};
            }
            return answer(request);
        };
    }
    void RunCycle(TServerManagerCycle& ACycle)
    {
        FGateway.Http.Requests.clear();
        ACycle.tmrMainTimer();
        WaitForCycle(ACycle);
    }
};

struct TMappingCase {
    const char* Name;
    bool AllowRemoteAccess;
    QStringList Refused;
    QStringList Actions;
    bool Success;        // "NatMapping" "Success" afterwards
    bool DeleteSuccess;  // "NatMapping" "DeleteSuccess" afterwards
    int MappedDBPort;    // "NatMapping" "DBPort" and "DBAuxPort" afterwards (-1: not stored)
    int MappedDBAuxPort;
};

class ServerManagerCycleMappingTest : public ServerManagerCycleTest,
                                      public ::testing::WithParamInterface<TMappingCase> {};

const QStringList Mapped{"GetExternalIPAddress", "AddPortMapping 3050", "AddPortMapping 3051"};
const QStringList Deleted{"GetExternalIPAddress", "DeletePortMapping 3050", "DeletePortMapping 3051"};

const TMappingCase MappingCases[] = {
    {"BothPortsMapped", true, {}, Mapped, true, false, 3050, 3051},
    {"RefusedFirstPortStillMapsTheSecond", true, {"AddPortMapping 3050"}, Mapped, false, false, -1, 3051},
    {"RefusedSecondPort", true, {"AddPortMapping 3051"}, Mapped, false, false, 3050, -1},
    {"BothMappingsDeleted", false, {}, Deleted, false, true, -1, -1},
    {"RefusedFirstDeletionStillDeletesTheSecond", false, {"DeletePortMapping 3050"}, Deleted, false, false, -1, -1},
    {"RefusedSecondDeletion", false, {"DeletePortMapping 3051"}, Deleted, false, false, -1, -1},
};

}  // namespace

// Each mapping step goes on to the next whatever the router answered, the results land in "NatMapping", and the
// cycle still publishes, shows its status once and ends.
TEST_P(ServerManagerCycleMappingTest, MapsOrDeletesBothPortsAndAlwaysEnds)
{
    const TMappingCase& c = GetParam();
    TTwOptions& o = TTwOptions::Sole();
    o.SetAllowRemoteAccess(c.AllowRemoteAccess);
    FRefused = c.Refused;
    TServerManagerCycle cycle;
    cycle.AutoNAT()->SetTimeout(1000);
    QSignalSpy status(&cycle, &TServerManagerCycle::StatusChanged);
    RunCycle(cycle);
    EXPECT_EQ(Actions(), c.Actions);
    EXPECT_EQ(o.NatMappingSuccess(), c.Success);
    EXPECT_EQ(o.DeleteNatMappingSuccess(), c.DeleteSuccess);
    EXPECT_EQ(o.NatMappingDBPort(), c.MappedDBPort);
    EXPECT_EQ(o.NatMappingDBAuxPort(), c.MappedDBAuxPort);
    EXPECT_TRUE(cycle.ControlURLFound());
    EXPECT_EQ(cycle.IP(), "198.51.100.20");
    EXPECT_TRUE(Published("u/ip_"));
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(TFakeSystemd::Sole().Units[Unit], TUnitState::Running);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerManagerCycleMappingTest, ::testing::ValuesIn(MappingCases),
                         [](const ::testing::TestParamInfo<TMappingCase>& AInfo) { return AInfo.param.Name; });

// Held off (a backup runs), neither the cycle nor the watchdog starts any work.
TEST_F(ServerManagerCycleTest, HeldOffTheTimersDoNothing)
{
    TServerManagerCycle cycle;
    QSignalSpy finished(&cycle, &TServerManagerCycle::FinishedChanged);
    cycle.SetFinished(false);
    TTwOptions::Sole().SetDBFile(QStringLiteral("/srv/Other.fdb"));
    cycle.tmrMainTimer();
    cycle.tmrCheckTimer();
    Wait(50);
    EXPECT_TRUE(FGateway.Datagrams.isEmpty());
    EXPECT_TRUE(FService.Requests.isEmpty());
    EXPECT_EQ(TFakeSystemd::Sole().Units[Unit], TUnitState::Stopped);
    cycle.SetFinished(true);
    cycle.tmrCheckTimer();
    EXPECT_TRUE(Published("u/df_"));
    EXPECT_EQ(finished.count(), 4);  // held and released, then the watchdog's own hold and release
    EXPECT_TRUE(cycle.Finished());
}
