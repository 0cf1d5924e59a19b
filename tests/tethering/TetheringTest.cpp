// The LAN tethering layer between managers in this process on loopback, and against a scripted peer that speaks
// the wire format (and breaks it).
#include "LoopbackTethering.h"
#include "ScriptedTetheringPeer.h"
#include "TestSupport.h"
#include "qxAppTethering.h"
#include "qxThread.h"
#include "qxTetheringWire.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace TqxTetheringWire;

const QString Group = QStringLiteral("{5A1C2F0E-7B3D-4C69-9E21-0D8B6A4F3C17}");

// A manager with one profile that notes, on the main thread, every event and resource it hears.
struct TPeer {
    TPeer(const TTetheringNetworkSettings& ASettings, const QString& AText)
    {
        Manager.SetNetworkSettings(ASettings);
        Manager.SetText(QStringLiteral("NetTarvinSoftwareVelmora"));
        Profile.SetText(AText);
        Profile.SetGroup(Group);
        const auto note = [this](const QString& AEvent) {
            EXPECT_TRUE(TqxThread::IsMainThread()) << AEvent.toStdString();
            Events << AEvent;
        };
        Manager.OnNewManager = {this, [note](const TTetheringManagerInfo& AInfo) { note("new " + AInfo.ManagerText); }};
        Manager.OnEndManagersDiscovery = {this, [note](const QList<TTetheringManagerInfo>&) { note("managers"); }};
        Manager.OnEndProfilesDiscovery = {this, [note](const QList<TTetheringProfileInfo>&) { note("profiles"); }};
        Manager.OnEndAutoConnect = {this, [note] { note("auto-connect"); }};
        Manager.OnRemoteManagerShutdown = {this, [note](const TTetheringManagerInfo&) { note("shutdown"); }};
        Manager.OnUnPairManager = {this, [note](const TTetheringManagerInfo&) { note("unpair"); }};
        Manager.OnRequestManagerPassword = {this, [this, note](const TTetheringManagerInfo&, QString& APassword) {
                                                note("password");
                                                APassword = Answer;
                                            }};
        Profile.OnResourceReceived = {this, [this](TRemoteResource& AResource) {
                                          EXPECT_TRUE(TqxThread::IsMainThread());
                                          Received.append(AResource);
                                      }};
    }

    // Auto-connect again and again, as the synchronisation window does, until AUntil holds (a minute at most): a
    // busy machine may answer a round's queries after the round.
    bool AutoConnect(const std::function<bool()>& AUntil)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < TestSupport::EventDeadlineMs) {
            const qsizetype before = Events.count(QStringLiteral("auto-connect"));
            Manager.AutoConnect(300);
            if (!TestSupport::WaitFor([&] { return Events.count(QStringLiteral("auto-connect")) > before; }))
                return false;
            if (AUntil())
                return true;
        }
        return false;
    }
    bool Lists(const TPeer& AOther) const
    {
        for (const TTetheringProfileInfo& p : Manager.RemoteProfiles())
            if (p.ProfileIdentifier == AOther.Profile.Identifier())
                return true;
        return false;
    }
    // The other peer's profile as this one lists it, once listed.
    TTetheringProfileInfo Listed(const TPeer& AOther)
    {
        TTetheringProfileInfo found;
        TestSupport::WaitFor([&] {
            for (const TTetheringProfileInfo& p : Manager.RemoteProfiles())
                if (p.ProfileIdentifier == AOther.Profile.Identifier())
                    found = p;
            return !found.ProfileIdentifier.isEmpty();
        });
        return found;
    }

    TTetheringManager Manager;
    TTetheringAppProfile Profile{&Manager};
    QStringList Events;
    QList<TRemoteResource> Received;
    QString Answer;
};

class Tethering : public ::testing::Test {
protected:
    TestSupport::TLogCapture FLog{"tarvin.tethering"};  // outlives the managers, whose threads log
    TTetheringNetworkSettings FSettings = TestSupport::LoopbackTetheringSettings(TestSupport::FreeUdpPort());
    std::unique_ptr<TPeer> A = std::make_unique<TPeer>(FSettings, "desk");
    std::unique_ptr<TPeer> B = std::make_unique<TPeer>(FSettings, "phone");

    void SetUp() override { B->Manager.SetEnabled(true); }
    void Pair()
    {
        ASSERT_TRUE(A->AutoConnect([&] { return A->Lists(*B); }));
        ASSERT_FALSE(A->Listed(*B).ProfileIdentifier.isEmpty());
        ASSERT_FALSE(B->Listed(*A).ProfileIdentifier.isEmpty());
    }
};

TEST_F(Tethering, ManagersFindAndPairEachOther)
{
    ASSERT_TRUE(A->AutoConnect([&] { return A->Lists(*B); }));
    const TTetheringProfileInfo phone = A->Listed(*B);
    EXPECT_EQ(phone.ManagerIdentifier, B->Manager.Identifier());
    EXPECT_EQ(phone.ProfileText, "phone");
    EXPECT_EQ(phone.ProfileGroup, Group);
    const QList<TTetheringManagerInfo> managers = A->Manager.RemoteManagers();
    ASSERT_EQ(managers.size(), 1);
    EXPECT_EQ(managers[0].ManagerText, "NetTarvinSoftwareVelmora");
    EXPECT_EQ(managers[0].Address, "127.0.0.1");
    EXPECT_GT(managers[0].Port, 0);
    EXPECT_EQ(A->Manager.PairedManagers().value(0).ManagerIdentifier, B->Manager.Identifier());
    // The new manager before the end of its discovery, its profiles before the end of the auto-connect.
    EXPECT_EQ(A->Events.count("new NetTarvinSoftwareVelmora"), 1);
    EXPECT_LT(A->Events.indexOf("new NetTarvinSoftwareVelmora"), A->Events.lastIndexOf("managers"));
    EXPECT_LT(A->Events.indexOf("profiles"), A->Events.lastIndexOf("auto-connect"));

    // The other side lists the manager that paired with it.
    EXPECT_EQ(B->Listed(*A).ProfileText, "desk");
    EXPECT_TRUE(TestSupport::WaitFor([&] { return B->Events.contains("profiles"); }));
    EXPECT_TRUE(B->Events.contains("new NetTarvinSoftwareVelmora"));
}

TEST_F(Tethering, ResourcesArriveInOrderFromTheirProfile)
{
    Pair();
    const TTetheringProfileInfo phone = A->Listed(*B);
    EXPECT_FALSE(A->Profile.IsConnected(phone));
    ASSERT_TRUE(A->Profile.Connect(phone));
    EXPECT_TRUE(A->Profile.IsConnected(phone));
    QStringList sent;
    for (int i = 0; i < 20; ++i) {
        const QString text = i == 7 ? QString() : QString::fromUtf8("T_Event \xE2\x82\xAC %1").arg(i);
        ASSERT_TRUE(A->Profile.SendStream(phone, QString("msg%1").arg(i), text.toUtf8()));
        sent << QString("msg%1=%2").arg(i).arg(text);
    }
    ASSERT_TRUE(TestSupport::WaitFor([&] { return B->Received.size() >= 20; }));
    QStringList received;
    for (const TRemoteResource& r : B->Received) {
        received << r.Hint + '=' + QString::fromUtf8(r.StreamValue);
        EXPECT_EQ(r.Profile.ProfileIdentifier, A->Profile.Identifier());
        EXPECT_EQ(r.Profile.ManagerIdentifier, A->Manager.Identifier());
    }
    EXPECT_EQ(received, sent);

    // A profile the peer does not have takes nothing; the connection stays.
    TTetheringProfileInfo nobody = phone;
    nobody.ProfileIdentifier = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    EXPECT_FALSE(A->Profile.SendStream(nobody, "lost", "x"));
    EXPECT_TRUE(A->Profile.SendStream(phone, "after", "y"));
    A->Profile.Disconnect(phone);
    EXPECT_FALSE(A->Profile.IsConnected(phone));
}

TEST_F(Tethering, ProfileChangesReachThePairedPeer)
{
    Pair();
    B->Profile.SetText("phone 2");
    B->Profile.SetGroup(QString());
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        const TTetheringProfileInfo p = A->Listed(*B);
        return p.ProfileText == "phone 2" && p.ProfileGroup.isEmpty();
    }));

    // A text longer than a profile carries is cut at a whole character, so the list stays well-formed UTF-8.
    B->Profile.SetText(QString(3000, QChar(0x20AC)));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return A->Listed(*B).ProfileText == QString(1365, QChar(0x20AC)); }));
    EXPECT_TRUE(A->Profile.Connect(A->Listed(*B)));
}

// A manager with a password pairs only with one that proves it; the answer is asked once and kept, a refused one
// is asked again.
TEST_F(Tethering, PasswordIsAskedProvedAndKept)
{
    B->Manager.SetPassword("pairing secret");
    A->Answer = "wrong";
    ASSERT_TRUE(A->AutoConnect([&] { return A->Events.contains("password"); }));
    EXPECT_TRUE(FLog.WaitForLine("wrong password"));
    EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty());
    EXPECT_EQ(A->Events.count("password"), 1);

    A->Answer = "pairing secret";
    ASSERT_TRUE(A->AutoConnect([&] { return A->Lists(*B); }));
    EXPECT_EQ(A->Listed(*B).ProfileText, "phone");
    EXPECT_EQ(A->Events.count("password"), 2);

    A->Manager.UnPairManager(A->Manager.PairedManagers().value(0));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return A->Manager.RemoteProfiles().isEmpty(); }));
    ASSERT_TRUE(A->AutoConnect([&] { return A->Lists(*B); }));
    EXPECT_EQ(A->Listed(*B).ProfileText, "phone");
    EXPECT_EQ(A->Events.count("password"), 2) << "the accepted answer is kept";
}

TEST_F(Tethering, UnpairingAndShutdownAreTold)
{
    Pair();
    B->Manager.UnPairManager(B->Manager.PairedManagers().value(0));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return A->Events.contains("unpair") && B->Events.contains("unpair"); }));
    EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty());

    Pair();
    const TTetheringProfileInfo phone = A->Listed(*B);
    ASSERT_TRUE(A->Profile.Connect(phone));
    QElapsedTimer clock;
    clock.start();
    B.reset();
    EXPECT_LT(clock.elapsed(), 10000) << "a manager ends without waiting on its open connections";
    EXPECT_TRUE(TestSupport::WaitFor([&] { return A->Events.contains("shutdown"); }));
    EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty());
    EXPECT_FALSE(A->Profile.IsConnected(phone));
    EXPECT_THROW(A->Profile.SendStream(phone, "late", "x"), ETetheringException);
    EXPECT_FALSE(A->Profile.Connect(phone)) << "nobody listens there any more";
}

// ---- a scripted peer

using TestSupport::TScriptedPeer;

const QString FakeID = QStringLiteral("{F0F0F0F0-1111-2222-3333-444455556666}");
const QString FakeProfile = QStringLiteral("{ABABABAB-1111-2222-3333-444455556666}");

class ScriptedPeer : public Tethering {
protected:
    quint16 QueryListenPort() { return TScriptedPeer::QueryListenPort(FSettings, FakeID, B->Manager.Identifier()); }
    // Hello (and the proof when B asks), Welcome, then the profile list with one profile.
    void Handshake(TScriptedPeer& APeer, const QString& APassword)
    {
        TFrame answer;
        const TFrame profiles = APeer.Pair(FakeID, APassword, B->Manager.Identifier(), answer);
        ASSERT_EQ(answer.Kind, TFrameKind::fkWelcome);
        EXPECT_EQ(Text(answer.Fields[0]), B->Manager.Identifier());
        ASSERT_EQ(profiles.Kind, TFrameKind::fkProfiles);
        EXPECT_EQ(profiles.Fields.value(0), Field(B->Profile.Identifier()));
        APeer.Send(TFrameKind::fkProfiles,
                   {Field(FakeProfile), Field("{\"Name\":\"scripted\"}"), Field(Group), "App", "1"});
    }
};

QByteArray Header(quint8 AKind, quint32 ALength)
{
    QByteArray header = Encode(TFrameKind::fkAck, {});
    header[5] = char(AKind);
    header[8] = char(ALength >> 24);
    header[9] = char(ALength >> 16);
    header[10] = char(ALength >> 8);
    header[11] = char(ALength);
    return header;
}

// Whatever a peer sends that breaks the format or the order ends its connection with a log line; the manager goes on.
TEST_F(ScriptedPeer, BrokenFramesDropTheConnection)
{
    struct TCase {
        const char* Name;
        bool Paired;  // sent after a whole handshake
        QByteArray Bytes;
        const char* Logged;
    };
    QByteArray pastTheEnd = Header(quint8(TFrameKind::fkHello), 7);
    pastTheEnd += QByteArray::fromHex("00000064") + "abc";
    QByteArray badText = Encode(TFrameKind::fkHello, {QByteArray::fromHex("fffe"), "x"});
    const std::vector<TCase> cases = {
        {"not this protocol", false, "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "wrong magic"},
        {"oversized, before its payload comes", false, Header(quint8(TFrameKind::fkResource), MaxFramePayload + 1),
         "larger than"},
        {"unknown kind", false, Header(99, 0), "unknown frame kind 99"},
        {"a field past the end", false, pastTheEnd, "runs past the end"},
        {"hello with three fields", false, Encode(TFrameKind::fkHello, {Field(FakeID), "x", "y"}), "with 3 fields"},
        {"no UTF-8 text", false, badText, "no UTF-8 text"},
        {"a resource before pairing", false,
         Encode(TFrameKind::fkResource, {"1", Field(FakeProfile), Field(B->Profile.Identifier()), "RequestSync", "{}"}),
         "out of turn"},
        {"hello again after pairing", true, Encode(TFrameKind::fkHello, {Field(FakeID), "x"}), "out of turn"},
        {"a profile list of 7 fields", true, Encode(TFrameKind::fkProfiles, {"a", "b", "c", "d", "1", "e", "f"}),
         "profile list of 7 fields"},
    };
    const quint16 port = QueryListenPort();
    ASSERT_NE(port, 0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedPeer peer;
        ASSERT_TRUE(peer.ConnectTo(port));
        if (c.Paired)
            Handshake(peer, QString());
        const qsizetype logged = FLog.Taken().size();
        peer.Send(c.Bytes);
        EXPECT_TRUE(peer.Closed());
        EXPECT_TRUE(TestSupport::WaitFor(
            [&] { return FLog.Taken().mid(logged).join('\n').contains(QString::fromLatin1(c.Logged)); }));
    }
    // Still there for a proper peer.
    Pair();
}

TEST_F(ScriptedPeer, WrongProofIsRefused)
{
    B->Manager.SetPassword("pairing secret");
    TScriptedPeer peer;
    ASSERT_TRUE(peer.ConnectTo(QueryListenPort()));
    peer.Send(TFrameKind::fkHello, {Field(FakeID), Field("scripted")});
    const TFrame challenge = peer.Next();
    ASSERT_EQ(challenge.Kind, TFrameKind::fkChallenge);
    peer.Send(TFrameKind::fkAuth, {Proof("guess", challenge.Fields[2], FakeID, B->Manager.Identifier())});
    const TFrame refused = peer.Next();
    EXPECT_EQ(refused.Kind, TFrameKind::fkRefused);
    EXPECT_TRUE(peer.Closed());
    EXPECT_TRUE(FLog.WaitForLine("wrong password"));
    EXPECT_TRUE(B->Manager.RemoteProfiles().isEmpty());
}

// Resources are taken only from a profile the peer announced and only for a profile this manager has.
TEST_F(ScriptedPeer, ResourcesNeedAnnouncedSenderAndKnownReceiver)
{
    B->Manager.SetPassword("pairing secret");
    TScriptedPeer peer;
    ASSERT_TRUE(peer.ConnectTo(QueryListenPort()));
    Handshake(peer, "pairing secret");
    const QByteArray to = Field(B->Profile.Identifier());
    struct TCase {
        const char* Name;
        QByteArray From, To;
        TFrameKind Answer;
        const char* Reason;
    };
    const std::vector<TCase> cases = {
        {"announced sender", Field(FakeProfile), to, TFrameKind::fkAck, ""},
        {"unknown sender", Field(QStringLiteral("{99999999-1111-2222-3333-444455556666}")), to, TFrameKind::fkNak,
         "unknown sender"},
        {"unknown receiver", Field(FakeProfile), Field(FakeProfile), TFrameKind::fkNak, "no such profile"},
    };
    const QString greeting = QString::fromUtf8("{\"Name\":\"Gr\xC3\xBC\xC3\x9F" "e\"}");
    quint64 sequence = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        peer.Send(TFrameKind::fkResource, {Number(++sequence), c.From, c.To, "AgreeSync", Field(greeting)});
        const TFrame answer = peer.Next();
        EXPECT_EQ(answer.Kind, c.Answer);
        EXPECT_EQ(answer.Fields.value(0), Number(sequence));
        EXPECT_EQ(answer.Fields.value(1), QByteArray(c.Reason));
    }
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !B->Received.isEmpty(); }));
    ASSERT_EQ(B->Received.size(), 1);
    EXPECT_EQ(B->Received[0].Hint, "AgreeSync");
    EXPECT_EQ(QString::fromUtf8(B->Received[0].StreamValue), greeting);
    EXPECT_EQ(B->Received[0].Profile.ProfileIdentifier, FakeProfile);
    EXPECT_EQ(B->Received[0].Profile.ProfileText, "{\"Name\":\"scripted\"}");

    peer.Send(TFrameKind::fkBye, {ByeShutdown});
    EXPECT_TRUE(peer.Closed());
    EXPECT_TRUE(TestSupport::WaitFor([&] { return B->Events.contains("shutdown"); }));
}

// Discovery datagrams that are not ours are ignored; queries still get their answer.
TEST_F(ScriptedPeer, ForeignDatagramsAreIgnored)
{
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
    const QList<QByteArray> junk = {"M-SEARCH * HTTP/1.1\r\n", Header(quint8(TFrameKind::fkQuery), 2000),
                                    Encode(TFrameKind::fkQuery, {Field(FakeID)}) + "tail",
                                    QByteArray(MaxDatagramSize + 10, 'T')};
    for (const QByteArray& datagram : junk)
        socket.writeDatagram(datagram, QHostAddress(FSettings.BroadcastAddress), FSettings.DiscoveryPort);
    EXPECT_TRUE(FLog.WaitForLine("is ignored"));
    EXPECT_NE(QueryListenPort(), 0);
}

// This manager as the client of a scripted server: it proves the password without sending it, and drops the
// server when the server breaks the format.
TEST_F(ScriptedPeer, ClientProvesThePasswordAndDropsABrokenServer)
{
    B.reset();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QUdpSocket discovery;
    ASSERT_TRUE(discovery.bind(QHostAddress(FSettings.BroadcastAddress), FSettings.DiscoveryPort,
                               QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    QObject::connect(&discovery, &QUdpSocket::readyRead, [&] {
        while (discovery.hasPendingDatagrams()) {
            const QNetworkDatagram query = discovery.receiveDatagram();
            const QByteArray announce =
                Encode(TFrameKind::fkAnnounce, {Field(FakeID), "scripted", Number(server.serverPort())});
            discovery.writeDatagram(announce, query.senderAddress(), quint16(query.senderPort()));
        }
    });
    A->Answer = "pairing secret";
    // A round whose answer came late is asked again.
    for (int round = 0; round < 30 && !server.hasPendingConnections(); ++round) {
        A->Manager.AutoConnect(300);
        TestSupport::WaitFor([&] { return server.hasPendingConnections(); }, 2000);
    }
    ASSERT_TRUE(server.hasPendingConnections());
    std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
    QByteArray buffer;
    QByteArray everything;  // all the client sent
    const auto next = [&] {
        TFrame frame;
        TestSupport::WaitFor([&] {
            const QByteArray bytes = socket->readAll();
            everything += bytes;
            buffer += bytes;
            const TReadResult read = Read(buffer);
            if (read.State != TReadState::rsFrame)
                return false;
            frame = read.Frame;
            buffer.remove(0, read.Consumed);
            return true;
        });
        return frame;
    };
    const TFrame hello = next();
    ASSERT_EQ(hello.Kind, TFrameKind::fkHello);
    EXPECT_EQ(Text(hello.Fields[0]), A->Manager.Identifier());
    QByteArray nonce(NonceSize, '\0');
    for (char& c : nonce)
        c = char(QRandomGenerator::global()->bounded(256));
    socket->write(Encode(TFrameKind::fkChallenge, {Field(FakeID), "scripted", nonce}));
    const TFrame auth = next();
    ASSERT_EQ(auth.Kind, TFrameKind::fkAuth);
    EXPECT_TRUE(SameProof(auth.Fields[0], Proof("pairing secret", nonce, A->Manager.Identifier(), FakeID)));
    EXPECT_FALSE(everything.contains("pairing secret"));
    EXPECT_EQ(A->Events.count("password"), 1);
    socket->write(Encode(TFrameKind::fkWelcome, {Field(FakeID), "scripted"}));
    socket->write(Encode(TFrameKind::fkProfiles, {Field(FakeProfile), "text", Field(Group), "App", "1"}));
    ASSERT_EQ(next().Kind, TFrameKind::fkProfiles);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return A->Manager.RemoteProfiles().size() == 1; }));

    socket->write(Header(quint8(TFrameKind::fkResource), MaxFramePayload + 1));
    EXPECT_TRUE(FLog.WaitForLine("larger than"));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return A->Events.contains("shutdown"); }));
    EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty());
}

}  // namespace
