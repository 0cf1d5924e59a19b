/*
 * Tests the queue that sends named texts to other computers in the background. Most tests run the
 * real profile on a network in memory, whose faults and gates decide when a connect or send
 * succeeds, and then compare the recorded deliveries with the expected order. Messages handed to
 * the profile are worked off one at a time, so a receiver that fails holds up those behind it
 * until it recovers or the queue is cancelled. One test repeats this over the real network layer
 * on the loopback address, and the last reads a received stream as text.
 */
#include "qxTetheringAppProfile.h"
#include "qxTetheringWire.h"

#include "LoopbackTethering.h"
#include "TestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct TDelivery {
    QString Receiver, Name, Text;
    bool operator==(const TDelivery&) const = default;
};

// Lets a failed comparison print the delivery as receiver, name and text instead of raw bytes.
void PrintTo(const TDelivery& d, std::ostream* os)
{
    *os << d.Receiver.toStdString() << ':' << d.Name.toStdString() << '=' << d.Text.toStdString();
}

// A network in memory: receivers can be unreachable, refuse once, break once, or hold every send at a gate.
class TFakeNetwork : public TTetheringManager {
public:
    // The faults ending in Once clear themselves when they strike, so the next try succeeds.
    // fUnreachable stays until the test sets another value.
    enum TFault { fNone, fUnreachable, fRefuseConnectOnce, fSendFailsOnce, fSendThrowsOnce };

    void SetFault(const QString& AReceiver, TFault AFault)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FFaults[AReceiver] = AFault;
    }
    // Opening the gate has to wake the sends that wait on it, hence the notification; each of them
    // then looks at FHold again.
    void HoldSends(bool AHold)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FHold = AHold;
        FChanged.notify_all();
    }
    // A receiver that was never tried gets a new map entry of 0, so the question needs no special
    // case.
    int ConnectTries(const QString& AReceiver)
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FTries[AReceiver];
    }
    // The deliveries once there are at least ACount of them, or when the time is up.
    std::vector<TDelivery> Delivered(std::size_t ACount = 0, std::chrono::milliseconds AWait = 10s)
    {
        std::unique_lock<std::mutex> lock(FLock);
        // With the default count of 0 the condition holds at once and the current list is returned
        // without waiting. When time runs out the list is returned as it is, so the caller has to
        // compare its size or contents.
        FChanged.wait_for(lock, AWait, [&] { return FDelivered.size() >= ACount; });
        return FDelivered;
    }
    // A connect that takes until the gate opens, for the one receiver given.
    void BlockConnects(const QString& AReceiver, std::shared_future<void> AGate)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FBlockedReceiver = AReceiver;
        FConnectGate = AGate;
    }

    bool IsConnected(const TTetheringAppProfile&, const TTetheringProfileInfo& ARemote) override
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FConnected.contains(ARemote.ProfileIdentifier);
    }
    bool Connect(TTetheringAppProfile&, const TTetheringProfileInfo& ARemote) override
    {
        // The gate is copied under the lock but waited for without it. Waiting with the lock held
        // would stop connects to other receivers and the test's own calls too.
        std::shared_future<void> gate;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (ARemote.ProfileIdentifier == FBlockedReceiver)
                gate = FConnectGate;
        }
        // A default-constructed future is not valid and must not be waited on; that is the case
        // for each receiver but the blocked one.
        if (gate.valid())
            gate.wait();
        std::lock_guard<std::mutex> lock(FLock);
        const QString id = ARemote.ProfileIdentifier;
        // Counts refused tries as well as successful ones, which is what lets a test measure how
        // often the sender comes back.
        ++FTries[id];
        if (FFaults[id] == fUnreachable)
            return false;
        if (FFaults[id] == fRefuseConnectOnce) {
            FFaults[id] = fNone;
            return false;
        }
        FConnected.insert(id);
        return true;
    }
    bool Disconnect(TTetheringAppProfile&, const TTetheringProfileInfo& ARemote) override
    {
        std::lock_guard<std::mutex> lock(FLock);
        FConnected.remove(ARemote.ProfileIdentifier);
        return true;
    }
    bool SendStream(TTetheringAppProfile&, const TTetheringProfileInfo& ARemote, const QString& ADescription,
                    const QByteArray& AStream) override
    {
        std::unique_lock<std::mutex> lock(FLock);
        // The wait gives up the lock while the gate is shut, so HoldSends can get in to open it.
        // Faults are looked up afterwards and so apply as they stand when the send goes ahead.
        FChanged.wait(lock, [&] { return !FHold; });
        TFault& fault = FFaults[ARemote.ProfileIdentifier];
        if (fault == fSendFailsOnce) {
            fault = fNone;
            return false;
        }
        if (fault == fSendThrowsOnce) {
            // The fault has to be cleared before the throw, or the repeated send would throw again
            // and never be delivered.
            fault = fNone;
            throw std::runtime_error("connection reset");
        }
        FDelivered.push_back({ARemote.ProfileIdentifier, ADescription, QString::fromUtf8(AStream)});
        FChanged.notify_all();
        return true;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::map<QString, TFault> FFaults;
    std::map<QString, int> FTries;
    QSet<QString> FConnected;
    std::vector<TDelivery> FDelivered;
    bool FHold = false;
    QString FBlockedReceiver;
    std::shared_future<void> FConnectGate;
};

TTetheringProfileInfo Peer(const QString& AId)
{
    TTetheringProfileInfo info;
    info.ManagerIdentifier = "manager-" + AId;
    info.ProfileIdentifier = AId;
    return info;
}

class SendString : public ::testing::Test {
protected:
    // The handler need not run on the test's thread, so it adds to the list under a lock and
    // Undelivered() returns a copy made under the same lock.
    SendString()
    {
        FProfile.SetUndeliveredHandler([this](const QList<TSendStringInfo>& AInfos) {
            std::lock_guard<std::mutex> lock(FLock);
            for (const TSendStringInfo& info : AInfos)
                FUndelivered << info.Desc;
        });
    }
    QStringList Undelivered()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FUndelivered;
    }
    // A true result means that the message was accepted into the queue. Whether it arrives is seen
    // from FNetwork.
    void Send(const QString& AReceiver, const QString& AName, const QString& AText, bool ACancel = false)
    {
        EXPECT_TRUE(FProfile.SendStringAsync(Peer(AReceiver), AName, AText, ACancel));
    }

    TFakeNetwork FNetwork;  // outlives the profile
    TqxTetheringAppProfile FProfile{&FNetwork};
    std::mutex FLock;
    QStringList FUndelivered;
};

// More messages than the queue's depth pile up while the first send is held; all arrive, in order, the message
// name standing in for an empty text.
TEST_F(SendString, QueuedMessagesArriveInOrder)
{
    FNetwork.HoldSends(true);
    std::vector<TDelivery> expected;
    for (int i = 0; i < 25; ++i) {
        // Message 3 has a null text and is expected to arrive as "msg3", its own name. The euro
        // sign in the others shows that the text survives the way through UTF-8.
        const QString text = i == 3 ? QString() : QString::fromUtf8("T_Event \xE2\x82\xAC%1").arg(i);
        Send(i % 2 ? "B" : "A", QString("msg%1").arg(i), text);
        expected.push_back({i % 2 ? "B" : "A", QString("msg%1").arg(i), i == 3 ? "msg3" : text});
    }
    FNetwork.HoldSends(false);
    EXPECT_EQ(FNetwork.Delivered(expected.size()), expected);
    EXPECT_TRUE(Undelivered().isEmpty());
}

TEST_F(SendString, FailuresAreTriedAgainUntilDelivered)
{
    const std::vector<std::pair<TFakeNetwork::TFault, const char*>> faults = {
        {TFakeNetwork::fRefuseConnectOnce, "connect refused"},
        {TFakeNetwork::fSendFailsOnce, "send failed"},
        {TFakeNetwork::fSendThrowsOnce, "send raised"},
    };
    std::vector<TDelivery> expected;
    // Each faulty receiver is named after its fault, and a message to a working receiver follows
    // it. That one may arrive only after the failed one was repeated, so the expected list is
    // simply the order of sending.
    for (const auto& [fault, name] : faults) {
        FNetwork.SetFault(name, fault);
        Send(name, "RequestSync", "{}");
        Send("ok", "after", name);
        expected.push_back({name, "RequestSync", "{}"});
        expected.push_back({"ok", "after", name});
    }
    EXPECT_EQ(FNetwork.Delivered(expected.size(), 15s), expected);
}

// An unreachable receiver keeps its message at the head of the queue, tried once a second; the next message waits.
TEST_F(SendString, UnreachableReceiverHoldsTheQueue)
{
    FNetwork.SetFault("A", TFakeNetwork::fUnreachable);
    Send("A", "first", "1");
    Send("B", "second", "2");
    // In 2.2 seconds, tries a second apart fall at about 0, 1 and 2 seconds, which makes three.
    // The bounds of 2 and 4 leave room for a slow machine.
    EXPECT_TRUE(FNetwork.Delivered(1, 2200ms).empty());
    EXPECT_GE(FNetwork.ConnectTries("A"), 2);
    EXPECT_LE(FNetwork.ConnectTries("A"), 4);
    // The second message is not even begun: its receiver sees no connect while the first one is
    // stuck.
    EXPECT_EQ(FNetwork.ConnectTries("B"), 0);
    FNetwork.SetFault("A", TFakeNetwork::fNone);
    EXPECT_EQ(FNetwork.Delivered(2), (std::vector<TDelivery>{{"A", "first", "1"}, {"B", "second", "2"}}));
}

TEST_F(SendString, CancellingDropsTheUnfinishedMessagesAndSaysSo)
{
    FNetwork.SetFault("A", TFakeNetwork::fUnreachable);
    Send("A", "RequestSync", "1");
    Send("B", "NextStep", "2");
    // Gives the sender time to take up the first message, so that cancelling meets one message in
    // work and one still waiting.
    std::this_thread::sleep_for(50ms);
    // The last argument drops what is unfinished and then sends this message. It goes to B because
    // A is still unreachable, and its empty text arrives as the name.
    Send("B", "CancelSync", "", true);
    EXPECT_EQ(FNetwork.Delivered(1), (std::vector<TDelivery>{{"B", "CancelSync", "CancelSync"}}));
    for (int i = 0; i < 200 && Undelivered().size() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    // Both dropped messages are reported in the order they were sent, including the one already
    // being tried. The cancelling message is delivered and so does not appear.
    EXPECT_EQ(Undelivered(), (QStringList{"RequestSync", "NextStep"}));
    // Longer than the second between two tries, so a sender that still held the old messages would
    // have tried them again by now.
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(FNetwork.Delivered().size(), 1u) << "nothing of the abandoned sender goes out later";
}

// Ending the sender delivers what is queued first, and an idle sender ends with nothing lost.
TEST_F(SendString, TerminatingDeliversTheQueueFirst)
{
    FNetwork.HoldSends(true);
    for (int i = 0; i < 3; ++i)
        Send("A", QString("m%1").arg(i), "x");
    // The gate must be opened from another thread, because the call below blocks until the queue
    // is empty and the queue cannot move while sends are held.
    auto release = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(100ms);
        FNetwork.HoldSends(false);
    });
    FProfile.TerminateSendingStringThread();
    // Asks without waiting: all three messages must have arrived by the time the call returned.
    EXPECT_EQ(FNetwork.Delivered().size(), 3u);

    // Sending works again after the end of the sender; the message is accepted and delivered like
    // the ones before.
    Send("A", "m3", "x");
    ASSERT_EQ(FNetwork.Delivered(4).size(), 4u);
    // Runs on another thread so that the wait can have a deadline. This time the queue is empty,
    // and the sender has to notice the end without a message to wake it.
    auto idle = std::async(std::launch::async, [&] { FProfile.TerminateSendingStringThread(); });
    ASSERT_EQ(idle.wait_for(std::chrono::milliseconds(TestSupport::EventDeadlineMs)), std::future_status::ready)
        << "an idle sender ends";
    EXPECT_TRUE(Undelivered().isEmpty());
}

// Connecting to one receiver waits for another connect to it for 200 ms at most; other receivers go on.
TEST_F(SendString, ConnectsToOneReceiverTakeTurns)
{
    std::promise<void> open;
    FNetwork.BlockConnects("A", open.get_future().share());
    auto first = std::async(std::launch::async, [&] { return FProfile.Connect(Peer("A")); });
    // Lets the first connect reach the gate and hold the turn for A. The next two calls then give
    // up and return false, while B is not affected.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(FProfile.Connect(Peer("A")));
    EXPECT_FALSE(FProfile.Disconnect(Peer("A")));
    EXPECT_TRUE(FProfile.Connect(Peer("B")));
    open.set_value();
    EXPECT_TRUE(first.get());
    // Once the first connect has finished, the turn for A is free again and the same call
    // succeeds.
    EXPECT_TRUE(FProfile.Connect(Peer("A")));
}

// The sender over the real LAN layer: a peer that stops listening keeps the queue waiting, tried again every
// second, and gets every message in order once it listens again.
TEST(SendStringOverTheLan, RetriesUntilThePeerAnswersAndKeepsTheOrder)
{
    const quint16 discovery = TestSupport::FreeUdpPort();
    TTetheringManager receiverManager;
    receiverManager.SetNetworkSettings(TestSupport::LoopbackTetheringSettings(discovery, TestSupport::FreeTcpPort()));
    TTetheringAppProfile receiver(&receiverManager);
    QStringList received;
    // Stores each message as name and text in one string, so a single list comparison covers
    // contents and order.
    receiver.OnResourceReceived = {&receiver, [&](TRemoteResource& AResource) {
                                       received
                                           << AResource.Hint + '=' + TqxTetherUtils::GetResourceStringValue(AResource);
                                   }};
    receiverManager.SetEnabled(true);

    TTetheringManager senderManager;
    senderManager.SetNetworkSettings(TestSupport::LoopbackTetheringSettings(discovery));
    // The two computers were paired before.
    const QByteArray key(TqxTetheringWire::PairingKeySize, 'p');
    // Each side files the same key under the other's device identifier. This stands in for the
    // pairing step, which the test does not go through.
    senderManager.SetPairingKeys({{receiverManager.DeviceIdentifier(), key}});
    receiverManager.SetPairingKeys({{senderManager.DeviceIdentifier(), key}});
    // A round whose answer came late is asked again.
    for (int round = 0; round < 30 && senderManager.RemoteProfiles().isEmpty(); ++round) {
        bool ended = false;
        senderManager.OnEndAutoConnect = {&senderManager, [&] { ended = true; }};
        senderManager.AutoConnect(300);
        TestSupport::WaitFor([&] { return ended; });
    }
    ASSERT_EQ(senderManager.RemoteProfiles().size(), 1);
    // Taken while the receiver is still on, since the sender needs this profile to address a peer
    // that is about to stop listening.
    const TTetheringProfileInfo peer = senderManager.RemoteProfiles()[0];

    auto sender = std::make_unique<TqxTetheringAppProfile>(&senderManager);
    receiverManager.SetEnabled(false);
    QStringList expected;
    for (int i = 0; i < 25; ++i) {
        const QString text = QString::fromUtf8("{\"T_Task\":\"\xE2\x82\xAC%1\"}").arg(i);
        sender->SendStringAsync(peer, QString("msg%1").arg(i), text, false);
        expected << QString("msg%1=%2").arg(i).arg(text);
    }
    // One and a half seconds without an arrival covers the first try and at least one repeat, so
    // the delivery below really comes from trying again.
    EXPECT_FALSE(TestSupport::WaitFor([&] { return !received.isEmpty(); }, 1500));
    receiverManager.SetEnabled(true);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return received.size() >= expected.size(); }));
    EXPECT_EQ(received, expected);
    sender.reset();
}

TEST(qxTetherUtils, StreamResourceIsReadAsTextOnce)
{
    TRemoteResource resource;
    resource.Hint = "T_Task";
    resource.ResType = TRemoteResourceType::rrtStream;
    resource.StreamValue = QByteArray("{\"Name\":\"Caf\xC3\xA9\"}");
    const QString text = QString::fromUtf8("{\"Name\":\"Caf\xC3\xA9\"}");
    // The first read turns the UTF-8 bytes into text and changes the resource to a string. The
    // second read finds that string and must return the same text, not decode the stream again.
    EXPECT_EQ(TqxTetherUtils::GetResourceStringValue(resource), text);
    EXPECT_EQ(resource.ResType, TRemoteResourceType::rrtString);
    EXPECT_EQ(TqxTetherUtils::GetResourceStringValue(resource), text);
}

}  // namespace
