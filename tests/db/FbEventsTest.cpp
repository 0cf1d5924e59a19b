// Database events on both engines: the embedded engine inside this process and the private server on loopback.
// Registrations change while answers are on their way, as they do when the data file's listeners come and go.

#include "FirebirdServer.h"
#include "TestNames.h"
#include "TestSupport.h"
#include "qxFbEvents.h"

#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace {

enum class TEngine { Embedded, Server };

class FbEventsTest : public ::testing::TestWithParam<TEngine> {
protected:
    void SetUp() override
    {
        if (GetParam() == TEngine::Embedded) {
            FDataSource = TestSupport::CreateEmbeddedDatabase(TestSupport::NewTempDir(FDir));
        } else {
            TestSupport::TFirebirdServer& server = TestSupport::Server();
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string name = TestSupport::TestNameOf(std::string(test->name()));
            FDataSource = server.CreateDatabase(QString::fromStdString(name) + QStringLiteral(".fdb"));
            FUser = TestSupport::TFirebirdServer::AdminUser();
            FPassword = server.AdminPassword();
        }
        FListening.Connect(FDataSource, FUser, FPassword, QStringLiteral("UTF8"));
        FPosting.Connect(FDataSource, FUser, FPassword, QStringLiteral("UTF8"));
    }

    void Post(const char* AName)
    {
        TFbTransaction transaction(FPosting);
        transaction.Start();
        transaction.ExecuteImmediate(
            QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END").arg(QLatin1String(AName)));
        transaction.Commit();
    }

    // Lets the client's thread answer meanwhile without running the event loop, so the answer waits in the queue
    // while the registration changes.
    static void Spin(int AMicroseconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(AMicroseconds);
        while (std::chrono::steady_clock::now() < until) {
        }
    }

    QTemporaryDir FDir;
    QString FDataSource;
    QString FUser = TestSupport::EmbeddedUser;
    QString FPassword;
    TFbDatabase FListening;
    TFbDatabase FPosting;
};

// Every round posts once and then registers anew while the answer may be on its way, between one name and two (the
// second new each time, so its first answer is a baseline): no crash, no hang, and every post heard exactly once.
TEST_P(FbEventsTest, ReregisteringWhileAnswersAreOnTheirWayLosesNothing)
{
    constexpr int Rounds = 3000;
    TFbEventListener listener(FListening);
    int heard = 0;
    int others = 0;
    listener.OnEvent = [&](const QString& AName, int ACount) {
        if (AName == QLatin1String("Stress"))
            heard += ACount;
        else
            ++others;
    };
    listener.SetEvents({QStringLiteral("Stress")});
    ASSERT_TRUE(TestSupport::WaitFor([&] { return listener.Listening(); }));

    int sent = 0;
    for (int round = 0; round < Rounds; ++round) {
        Post("Stress");
        ++sent;
        Spin((round % 8) * 50);
        listener.SetEvents(round % 2 ? QStringList{QStringLiteral("Stress")}
                                     : QStringList{QStringLiteral("Stress"), QStringLiteral("Other")});
        ASSERT_TRUE(TestSupport::WaitFor([&] { return heard >= sent && listener.Listening(); }))
            << "round " << round << ": sent " << sent << ", heard " << heard;
    }
    QTest::qWait(200);  // nothing more arrives
    std::printf("[ events ] %s: %d rounds, %d signals sent, %d heard\n",
                GetParam() == TEngine::Embedded ? "embedded" : "server", Rounds, sent, heard);
    RecordProperty("rounds", Rounds);
    RecordProperty("sent", sent);
    RecordProperty("heard", heard);
    EXPECT_EQ(heard, sent);
    EXPECT_EQ(others, 0) << "a name never posted was reported";
}

// Listeners freed while their answer is on its way: the late answer finds nobody, and the next listener on the same
// attachment starts afresh.
TEST_P(FbEventsTest, ListenersFreedWithAnswersOnTheirWayLeaveTheAttachmentSound)
{
    constexpr int Rounds = 300;
    for (int round = 0; round < Rounds; ++round) {
        auto listener = std::make_unique<TFbEventListener>(FListening);
        listener->SetEvents({QStringLiteral("Freed")});
        ASSERT_TRUE(TestSupport::WaitFor([&] { return listener->Listening(); })) << "round " << round;
        Post("Freed");
        Spin((round % 8) * 50);
        listener.reset();
    }
    QTest::qWait(200);  // late answers have come and found nobody

    TFbEventListener last(FListening);
    int heard = 0;
    last.OnEvent = [&](const QString&, int ACount) { heard += ACount; };
    last.SetEvents({QStringLiteral("Freed")});
    ASSERT_TRUE(TestSupport::WaitFor([&] { return last.Listening(); }));
    Post("Freed");
    EXPECT_TRUE(TestSupport::WaitFor([&] { return heard == 1; })) << heard;
}

INSTANTIATE_TEST_SUITE_P(Engines, FbEventsTest, ::testing::Values(TEngine::Embedded, TEngine::Server),
                         [](const ::testing::TestParamInfo<TEngine>& AInfo) {
                             return std::string(AInfo.param == TEngine::Embedded ? "Embedded" : "Server");
                         });

}  // namespace
