// Two processes, each in a network namespace of its own on a bridge the test makes, find each other by broadcast,
// connect with the pairing key both were given (as after a pairing) and exchange resources over the LAN layer. Each
// process is this test program running the disabled peer test below, told its part through the environment.
#include "NetworkNamespaces.h"
#include "TestSupport.h"
#include "qxAppTethering.h"
#include "qxTetheringCrypto.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <iostream>

namespace {

const QString Group = QStringLiteral("{5A1C2F0E-7B3D-4C69-9E21-0D8B6A4F3C17}");
const QString EchoDevice = QStringLiteral("{0E3B9A57-6C21-4F8D-B1A4-7D2C5E9F0B63}");
const QString CallerDevice = QStringLiteral("{7B5D2E90-1A4C-4E3F-8D06-2C9B1F7A3E58}");
const QString Broadcast = QStringLiteral("192.168.79.255");
constexpr int Messages = 5;

void Say(const QString& ALine) { std::cout << ALine.toStdString() << std::endl; }

QString Message(int AIndex)
{
    return QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                             "e %1 \xE2\x82\xAC")
        .arg(AIndex);
}

// The part of one process: "echo" answers every resource with "echo:" and its name until the caller leaves;
// "caller" finds the echo, sends its messages, reports the answers and leaves. Each stops by itself: the echo,
// started first, waits for the caller's whole run, the caller a minute for each step. No message is sent that
// its receiver's end could overtake.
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
    const QByteArray key = QByteArray::fromHex(qEnvironmentVariable("TARVIN_TETHERING_KEY").toLatin1());
    manager.SetDevice(role == "echo" ? EchoDevice : CallerDevice, role);
    manager.SetPairingKeys({{role == "echo" ? CallerDevice : EchoDevice, key}});
    TTetheringAppProfile profile(&manager);
    profile.SetText(role);
    profile.SetGroup(Group);
    QStringList answers;
    bool callerLeft = false;
    manager.OnRemoteManagerShutdown = {&manager, [&](const TTetheringManagerInfo&) { callerLeft = true; }};
    profile.OnResourceReceived = {
        &profile, [&](TRemoteResource& AResource) {
            if (role == "echo") {
                ASSERT_TRUE(profile.Connect(AResource.Profile));
                ASSERT_TRUE(profile.SendStream(AResource.Profile, "echo:" + AResource.Hint, AResource.StreamValue));
            } else {
                answers << AResource.Hint + '=' + QString::fromUtf8(AResource.StreamValue);
            }
        }};
    if (role == "echo") {
        manager.SetEnabled(true);
        ASSERT_TRUE(manager.Enabled()) << "the network does not start";
        Say(QStringLiteral("READY"));
        EXPECT_TRUE(TestSupport::WaitFor([&] { return callerLeft; }, 3 * TestSupport::EventDeadlineMs));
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
}

TEST(TetheringNamespaces, TwoProcessesFindPairAndTalk)
{
    TestSupport::TNetworkNamespaces net(QStringLiteral("tvlan-"));
    const TestSupport::TNetworkNamespaces::TStart start =
        net.Start({{"a", "192.168.79.1/24"}, {"b", "192.168.79.2/24"}});
    if (start.Skip)
        GTEST_SKIP() << start.Why.toStdString();
    ASSERT_TRUE(start.Why.isEmpty()) << start.Why.toStdString();

    const QString peer = QStringLiteral("TetheringPeerProcess.DISABLED_Run");
    const QString key = QString::fromLatin1(TqxTetheringCrypto::RandomBytes(32).toHex());
    // The caller starts once the echo listens, so that its first discovery finds it even on a loaded machine.
    std::unique_ptr<QProcess> echo =
        net.StartPeerTest("a", peer, {{"TARVIN_TETHERING_PEER", "echo"}, {"TARVIN_TETHERING_KEY", key}});
    QString echoStart;
    const bool ready = TestSupport::WaitForOutput(*echo, "READY", echoStart, TestSupport::EventDeadlineMs);
    std::unique_ptr<QProcess> caller;
    if (ready)
        caller = net.StartPeerTest("b", peer, {{"TARVIN_TETHERING_PEER", "caller"}, {"TARVIN_TETHERING_KEY", key}});
    const QList<TestSupport::TProcessEnd> ends =
        TestSupport::FinishAll(ready ? QList<QProcess*>{echo.get(), caller.get()} : QList<QProcess*>{echo.get()},
                               4 * TestSupport::EventDeadlineMs);
    const QString echoOutput = echoStart + ends[0].Output;
    ASSERT_TRUE(ready) << echoOutput.toStdString();
    const QString callerOutput = ends[1].Output;
    EXPECT_EQ(ends[1].ExitCode, 0) << callerOutput.toStdString();
    EXPECT_EQ(ends[0].ExitCode, 0) << echoOutput.toStdString();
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
