// Two processes, each in a network namespace of its own on a bridge the test makes, find each other by broadcast,
// pair with the pairing password and exchange resources over the LAN layer. Each process is this test program
// running the disabled peer test below, told its part through the environment.
#include "NetworkNamespaces.h"
#include "TestSupport.h"
#include "qxAppTethering.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <iostream>

namespace {

const QString Group = QStringLiteral("{5A1C2F0E-7B3D-4C69-9E21-0D8B6A4F3C17}");
const QString Password = QStringLiteral("{0E3B9A57-6C21-4F8D-B1A4-7D2C5E9F0B63}");
const QString Broadcast = QStringLiteral("192.168.79.255");
constexpr int Messages = 5;

void Say(const QString& ALine)
{
    std::cout << ALine.toStdString() << std::endl;
}

QString Message(int AIndex)
{
    return QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e %1 \xE2\x82\xAC").arg(AIndex);
}

// The part of one process: "echo" answers every resource with "echo:" and its name, until "quit" comes;
// "caller" finds the echo, sends its messages and reports the answers. Both stop by themselves within a minute.
TEST(TetheringPeerProcess, DISABLED_Run)
{
    const QString role = qEnvironmentVariable("TARVIN_TETHERING_PEER");
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as the peer process of TetheringNamespaces";
    TTetheringNetworkSettings settings;
    settings.BroadcastAddress = Broadcast;
    TTetheringManager manager;
    manager.SetNetworkSettings(settings);
    manager.SetText(QStringLiteral("NetTarvinSoftwareVelmora"));
    manager.SetPassword(Password);
    manager.OnRequestManagerPassword = {&manager, [](const TTetheringManagerInfo&, QString& APassword) {
                                            APassword = Password;
                                        }};
    TTetheringAppProfile profile(&manager);
    profile.SetText(role);
    profile.SetGroup(Group);
    QStringList answers;
    bool quit = false;
    profile.OnResourceReceived = {&profile, [&](TRemoteResource& AResource) {
                                      if (AResource.Hint == "quit") {
                                          quit = true;
                                      } else if (role == "echo") {
                                          ASSERT_TRUE(profile.Connect(AResource.Profile));
                                          ASSERT_TRUE(profile.SendStream(AResource.Profile, "echo:" + AResource.Hint,
                                                                         AResource.StreamValue));
                                      } else {
                                          answers << AResource.Hint + '=' + QString::fromUtf8(AResource.StreamValue);
                                      }
                                  }};
    if (role == "echo") {
        manager.SetEnabled(true);
        Say(QStringLiteral("READY"));
        EXPECT_TRUE(TestSupport::WaitFor([&] { return quit; }));
        return;
    }

    // Asks again while the echo is not found yet, as the synchronisation window does.
    TTetheringProfileInfo echo;
    QElapsedTimer clock;
    clock.start();
    while (echo.ProfileIdentifier.isEmpty() && clock.elapsed() < TestSupport::EventDeadlineMs) {
        bool ended = false;
        manager.OnEndAutoConnect = {&manager, [&] { ended = true; }};
        manager.AutoConnect();
        TestSupport::WaitFor([&] { return ended; });
        for (const TTetheringProfileInfo& p : manager.RemoteProfiles())
            if (p.ProfileText == "echo" && p.ProfileGroup == Group)
                echo = p;
    }
    ASSERT_FALSE(echo.ProfileIdentifier.isEmpty()) << "the echo was never found";
    Say("FOUND " + manager.PairedManagers().value(0).Address);
    ASSERT_TRUE(profile.Connect(echo));
    for (int i = 1; i <= Messages; ++i)
        ASSERT_TRUE(profile.SendStream(echo, QString("m%1").arg(i), Message(i).toUtf8()));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return answers.size() >= Messages; }));
    for (const QString& answer : answers)
        Say("ANSWER " + answer);
    EXPECT_TRUE(profile.SendStream(echo, "quit", "quit"));
}

class TetheringNamespaces : public ::testing::Test {
protected:
    std::unique_ptr<QProcess> StartPeer(const QString& AHost, const QString& ARole)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARVIN_TETHERING_PEER"), ARole);
        return FNet.StartIn(AHost, QCoreApplication::applicationFilePath(),
                            {"--gtest_filter=TetheringPeerProcess.DISABLED_Run", "--gtest_also_run_disabled_tests"},
                            environment);
    }
    // Waits for the process to end by itself, a minute and a half at most; its output, its exit code or -1.
    static std::pair<QString, int> Finish(QProcess& AProcess)
    {
        const bool ended = AProcess.waitForFinished(TestSupport::EventDeadlineMs + 30000);
        if (!ended)
            AProcess.kill();
        AProcess.waitForFinished(5000);
        const QString output = QString::fromUtf8(AProcess.readAllStandardOutput() + AProcess.readAllStandardError());
        return {output, ended && AProcess.exitStatus() == QProcess::NormalExit ? AProcess.exitCode() : -1};
    }

    TestSupport::TNetworkNamespaces FNet{QStringLiteral("tvlan-")};
};

TEST_F(TetheringNamespaces, TwoProcessesFindPairAndTalk)
{
    const TestSupport::TNetworkNamespaces::TStart start =
        FNet.Start({{"a", "192.168.79.1/24"}, {"b", "192.168.79.2/24"}});
    if (start.Skip)
        GTEST_SKIP() << start.Why.toStdString();
    ASSERT_TRUE(start.Why.isEmpty()) << start.Why.toStdString();

    std::unique_ptr<QProcess> echo = StartPeer("a", "echo");
    ASSERT_TRUE(echo->waitForStarted());
    std::unique_ptr<QProcess> caller = StartPeer("b", "caller");
    const auto [callerOutput, callerCode] = Finish(*caller);
    const auto [echoOutput, echoCode] = Finish(*echo);
    EXPECT_EQ(callerCode, 0) << callerOutput.toStdString();
    EXPECT_EQ(echoCode, 0) << echoOutput.toStdString();
    EXPECT_TRUE(echoOutput.contains("READY"));
    EXPECT_TRUE(callerOutput.contains("FOUND 192.168.79.1")) << callerOutput.toStdString();
    QStringList expected;
    for (int i = 1; i <= Messages; ++i)
        expected << QString("ANSWER echo:m%1=%2").arg(i).arg(Message(i));
    QStringList answers;
    for (const QString& line : callerOutput.split('\n'))
        if (line.startsWith("ANSWER "))
            answers << line.trimmed();
    EXPECT_EQ(answers, expected);
}

}  // namespace
