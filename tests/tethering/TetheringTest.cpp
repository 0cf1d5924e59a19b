// The LAN tethering layer between managers in this process on loopback, and against a scripted peer that speaks
// the wire format (and breaks it): pairing by code, connections proved by the pairing key, sealed frames.
#include "LoopbackTethering.h"
#include "ScriptedTetheringPeer.h"
#include "TestSupport.h"
#include "qxAppTethering.h"
#include "qxTetheringCrypto.h"
#include "qxTetheringWire.h"
#include "qxThread.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace TqxTetheringWire;

// Profiles of both peers start in this group and the scripted peers announce it too, so a test
// that reads ProfileGroup back compares with one constant. ProfileChangesReachThePairedPeer clears
// it on one side to watch the change travel.
const QString Group = QStringLiteral("{5A1C2F0E-7B3D-4C69-9E21-0D8B6A4F3C17}");

// A manager with one profile on a computer of its own that notes, on the main thread, every event and resource
// it hears. It shows every pairing code asked of it (Shown) and answers a code request with Answer.
struct TPeer {
    // The handlers capture this, so a TPeer has to stay where it was built: the fixture holds it
    // by pointer and one test keeps it as a local. The constructor does not switch the manager on;
    // the user of the peer does that, after handing out keys where they matter.
    TPeer(const TTetheringNetworkSettings& ASettings, const QString& AText)
    {
        Manager.SetNetworkSettings(ASettings);
        Manager.SetText(QStringLiteral("NetTarvinSoftwareVelmora"));
        // A fresh identifier makes two managers of one process count as two computers, and pairing
        // keys are filed under it. The name is derived from the text: "phone" becomes "phone
        // computer", which the expected event texts rely on.
        Manager.SetDevice(QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), AText + " computer");
        Profile.SetText(AText);
        Profile.SetGroup(Group);
        // Events has no lock, so the main-thread check guards the list as well as the manager's
        // promise. A handler running on a network thread fails the test with the event's text.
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
        // The code is noted in Shown even when OfferCodes is false. AAccept is the handler's
        // answer to the manager and must be set before the handler returns.
        Manager.OnPairingRequest = {
            this, [this, note](const TTetheringManagerInfo& ARemote, const QString& ACode, bool& AAccept) {
                note("pairing request from " + ARemote.DeviceName);
                Shown = ACode;
                AAccept = OfferCodes;
            }};
        // Answer is called only at this moment, so a test's function can read the code the other
        // peer has put in its Shown by then. The code goes back to the manager from inside the
        // handler.
        Manager.OnRequestPairingCode = {this, [this, note](const TTetheringManagerInfo& ARemote) {
                                            note("code asked by " + ARemote.DeviceName);
                                            Manager.GivePairingCode(ARemote.ManagerIdentifier, Answer());
                                        }};
        Manager.OnPaired = {this, [this, note](const TTetheringManagerInfo& ARemote, const QByteArray& AKey) {
                                note("paired with " + ARemote.DeviceName);
                                Keys[ARemote.DeviceIdentifier] = AKey;
                            }};
        // Refusals become text such as "refused 2 by peer", which tests look up whole. In the
        // cases below 0 stands for a computer without a key, 1 for a wrong key, 2 for a wrong
        // code, 3 for a pairing not accepted and 4 for an older format version.
        Manager.OnConnectionRefused = {this, [note](const TTetheringRefused& ARefused) {
                                           note(QStringLiteral("refused %1 %2")
                                                    .arg(int(ARefused.Reason))
                                                    .arg(ARefused.ByPeer ? "by peer" : "here"));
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
        // The clock is looked at between rounds, so a round begun in time is still finished. A
        // round whose end event does not come gives up at once, without trying another.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < TestSupport::EventDeadlineMs) {
            // Counting first ties the wait to this round: with two "auto-connect" entries already
            // noted, it waits for a third. Merely looking for the event would be satisfied by an
            // earlier round, and AUntil would be judged too soon.
            const qsizetype before = Events.count(QStringLiteral("auto-connect"));
            Manager.AutoConnect(300);
            if (!TestSupport::WaitFor([&] { return Events.count(QStringLiteral("auto-connect")) > before; }))
                return false;
            // The condition is tested only after a full round. Even when it held beforehand, at
            // least one discovery has run by the time this returns true, and the tests for
            // "nothing connects" build on that.
            if (AUntil())
                return true;
        }
        return false;
    }
    // True once the other's profile has come over a proved connection, which is more than Found
    // asks: an unpaired computer is found but not listed.
    bool Lists(const TPeer& AOther) const
    {
        for (const TTetheringProfileInfo& p : Manager.RemoteProfiles())
            if (p.ProfileIdentifier == AOther.Profile.Identifier())
                return true;
        return false;
    }
    // Discovery alone makes this true, with no key needed. Tests pair it with an empty
    // RemoteProfiles to show that a manager was seen and yet not connected.
    bool Found(const TPeer& AOther) const
    {
        for (const TTetheringManagerInfo& m : Manager.RemoteManagers())
            if (m.ManagerIdentifier == AOther.Manager.Identifier())
                return true;
        return false;
    }
    // An unknown manager gives a default-constructed record instead of a failure, so call this
    // after Found has held.
    TTetheringManagerInfo ManagerOf(const TPeer& AOther) const
    {
        for (const TTetheringManagerInfo& m : Manager.RemoteManagers())
            if (m.ManagerIdentifier == AOther.Manager.Identifier())
                return m;
        return {};
    }
    // The other peer's profile as this one lists it, once listed.
    TTetheringProfileInfo Listed(const TPeer& AOther)
    {
        // When the wait runs out, the result has an empty ProfileIdentifier, which Pair checks
        // for. The record is a copy taken at that moment; to see a later change of text or group,
        // call Listed again.
        TTetheringProfileInfo found;
        TestSupport::WaitFor([&] {
            for (const TTetheringProfileInfo& p : Manager.RemoteProfiles())
                if (p.ProfileIdentifier == AOther.Profile.Identifier())
                    found = p;
            return !found.ProfileIdentifier.isEmpty();
        });
        return found;
    }

    // Manager is declared before Profile because Profile is built from its address; in the reverse
    // order of destruction the profile goes first.
    TTetheringManager Manager;
    TTetheringAppProfile Profile{&Manager};
    QStringList Events;
    QList<TRemoteResource> Received;
    // The code this side's user types when asked.
    std::function<QString()> Answer = [] { return QString(); };
    // Read while a pairing request is being handled, so set it before the pairing starts.
    bool OfferCodes = true;
    QString Shown;
    // Filled by OnPaired alone, under the other computer's device identifier. Keys handed over
    // with SetPairingKeys do not show up here, so an empty map means that no pairing by code has
    // succeeded, even on a peer that holds keys.
    std::map<QString, QByteArray> Keys;
};

// The two computers hold one pairing key, as after a pairing.
void GiveKey(TPeer& A_, TPeer& AB, const QByteArray& AKey = TqxTetheringCrypto::RandomBytes(PairingKeySize))
{
    // Either side files the key under the other's device identifier. The default argument is
    // evaluated once per call, so both get the same random bytes while a second GiveKey makes a
    // new key. SetPairingKeys replaces the whole set, which is why tests pass an empty one to
    // forget a pairing.
    A_.Manager.SetPairingKeys({{AB.Manager.DeviceIdentifier(), AKey}});
    AB.Manager.SetPairingKeys({{A_.Manager.DeviceIdentifier(), AKey}});
}

// Two managers share one discovery port: B is switched on and answers, while A seeks it through
// AutoConnect. They start out holding a common key, so tests about pairing or refusal first take
// it away or replace it.
class Tethering : public ::testing::Test {
protected:
    TestSupport::TLogCapture FLog{"tarvin.tethering"};  // outlives the managers, whose threads log
    // Must come before A and B, which are constructed from it. A free port picked for the fixture
    // keeps its discovery apart from other managers on the machine.
    TTetheringNetworkSettings FSettings = TestSupport::LoopbackTetheringSettings(TestSupport::FreeUdpPort());
    // Held by pointer so that a test can end one manager halfway with reset() and watch how the
    // other takes it.
    std::unique_ptr<TPeer> A = std::make_unique<TPeer>(FSettings, "desk");
    std::unique_ptr<TPeer> B = std::make_unique<TPeer>(FSettings, "phone");

    void SetUp() override
    {
        // Keys come before the network of B starts, so the first connection already finds them in
        // place.
        GiveKey(*A, *B);
        B->Manager.SetEnabled(true);
    }
    void Pair()
    {
        // A is waited for first and B after it, since the two lists arrive separately. A failed
        // ASSERT leaves only this helper, not the test that called it, so the test goes on with
        // its next line.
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
    EXPECT_EQ(managers[0].DeviceIdentifier, B->Manager.DeviceIdentifier());
    EXPECT_EQ(managers[0].DeviceName, "phone computer");
    EXPECT_EQ(managers[0].Address, "127.0.0.1");
    EXPECT_GT(managers[0].Port, 0);
    // value(0) gives a default record when the list is empty, so a missing pairing shows as a
    // failed comparison and not as an access past the end.
    EXPECT_EQ(A->Manager.PairedManagers().value(0).ManagerIdentifier, B->Manager.Identifier());
    // The new manager before the end of its discovery, its profiles before the end of the auto-connect.
    EXPECT_EQ(A->Events.count("new NetTarvinSoftwareVelmora"), 1);
    // Several rounds may have run, and an early one may have ended empty-handed. Comparing the
    // first "new" with the last "managers" accepts that, and still demands that some discovery
    // ended after the manager was reported.
    EXPECT_LT(A->Events.indexOf("new NetTarvinSoftwareVelmora"), A->Events.lastIndexOf("managers"));
    EXPECT_LT(A->Events.indexOf("profiles"), A->Events.lastIndexOf("auto-connect"));

    // The other side lists the manager that paired with it.
    EXPECT_EQ(B->Listed(*A).ProfileText, "desk");
    // The events of B are not tied to the end of A's round, so they are waited for separately.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return B->Events.contains("profiles"); }));
    EXPECT_TRUE(B->Events.contains("new NetTarvinSoftwareVelmora"));
}

TEST_F(Tethering, ResourcesArriveInOrderFromTheirProfile)
{
    Pair();
    const TTetheringProfileInfo phone = A->Listed(*B);
    // A listed profile is not yet a connected one: the managers have linked up, but the profile
    // counts as connected only after its own Connect.
    EXPECT_FALSE(A->Profile.IsConnected(phone));
    ASSERT_TRUE(A->Profile.Connect(phone));
    EXPECT_TRUE(A->Profile.IsConnected(phone));
    QStringList sent;
    for (int i = 0; i < 20; ++i) {
        // Number 7 is empty, so it must arrive as "msg7=" and not be dropped or merged with a
        // neighbour. The others carry a euro sign, three bytes in UTF-8, to show that the text
        // survives as bytes.
        const QString text = i == 7 ? QString() : QString::fromUtf8("T_Event \xE2\x82\xAC %1").arg(i);
        ASSERT_TRUE(A->Profile.SendStream(phone, QString("msg%1").arg(i), text.toUtf8()));
        sent << QString("msg%1=%2").arg(i).arg(text);
    }
    // Waits for at least 20, while the comparison below wants exactly the sent list in the sent
    // order. A duplicate that has arrived by then fails there instead of going unseen.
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
    // The copy keeps the manager's data, so the stream goes to the right computer and fails only
    // for the profile. SendStream answers false here; without a connection it throws instead, as
    // the test of shutdown shows.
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
    // Both conditions are in one wait because the new text and the cleared group may reach A in
    // separate updates.
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        const TTetheringProfileInfo p = A->Listed(*B);
        return p.ProfileText == "phone 2" && p.ProfileGroup.isEmpty();
    }));

    // A text longer than a profile carries is cut at a whole character, so the list stays well-formed UTF-8.
    B->Profile.SetText(QString(3000, QChar(0x20AC)));
    // The euro sign takes three bytes, so 3000 of them would need 9000. The 1365 that remain take
    // 4095 bytes, and one more would make 4098; the cut falls between characters and not inside
    // one.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return A->Listed(*B).ProfileText == QString(1365, QChar(0x20AC)); }));
    // Connecting after the cut shows that the shortened list left the link between the managers
    // usable.
    EXPECT_TRUE(A->Profile.Connect(A->Listed(*B)));
}

// Computers without a pairing find each other but do not connect. A pairing shows a code on one side and asks
// the other's user for it: a wrong code is refused on both sides and leaves nothing; the right one gives both the
// same key, and the connection it made carries the profiles. Later connections prove the key without a code.
TEST_F(Tethering, PairingByCodeIsConfirmedAndKept)
{
    // The fixture has already given both sides a common key; empty sets undo that before the first
    // discovery.
    A->Manager.SetPairingKeys({});
    B->Manager.SetPairingKeys({});
    ASSERT_TRUE(A->AutoConnect([&] { return A->Found(*B); }));
    EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty()) << "an unpaired computer does not connect by itself";
    EXPECT_FALSE(A->Events.join('\n').contains("refused"));
    // One record from discovery serves the three attempts below, refused ones included, so a
    // refusal must not make it useless.
    const TTetheringManagerInfo phone = A->ManagerOf(*B);
    EXPECT_FALSE(A->Manager.IsPaired(phone.DeviceIdentifier));

    struct TCase {
        const char* Name;
        bool OfferCodes;
        std::function<QString()> Answer;
        const char* RefusedA;  // what each side tells: empty when the pairing worked
        const char* RefusedB;
    };
    // The refused cases come first, because they expect no keys and no profiles anywhere, which
    // stops being true once the right code has paired the two. An empty RefusedB means that
    // nothing is checked on that side.
    const TCase cases[] = {
        {"no code offered", false, [] { return QString(); }, "refused 3 by peer", ""},
        {"a wrong code", true,
         [this] {
             // Changing the last digit keeps the length and guarantees a different code: "1234
             // 5678" becomes "1234 5670", and "1234 5670" becomes "1234 5671". Only the value is
             // wrong, not the form.
             QString code = B->Shown;
             code.back() = code.back() == u'0' ? u'1' : u'0';
             return code;
         },
         "refused 2 by peer", "refused 2 here"},
        {"the shown code", true, [this] { return B->Shown; }, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        A->Events.clear();
        B->Events.clear();
        // Both settings are read by handlers during the pairing, so they are in place before
        // PairManager. The event lists are cleared for a similar reason: a refusal left from the
        // case before would end the wait early.
        B->OfferCodes = c.OfferCodes;
        A->Answer = c.Answer;
        A->Manager.PairManager(phone);
        if (QLatin1String(c.RefusedA).isEmpty()) {
            ASSERT_TRUE(TestSupport::WaitFor([&] { return A->Lists(*B) && B->Lists(*A); }));
            EXPECT_TRUE(A->Events.contains("code asked by phone computer"));
            EXPECT_TRUE(B->Events.contains("pairing request from desk computer"));
            EXPECT_EQ(B->Shown.size(), 9) << "four digits, a space, four digits";
        } else {
            ASSERT_TRUE(TestSupport::WaitFor([&] { return A->Events.contains(c.RefusedA); }))
                << A->Events.join(", ").toStdString();
            if (!QLatin1String(c.RefusedB).isEmpty()) {
                EXPECT_TRUE(TestSupport::WaitFor([&] { return B->Events.contains(c.RefusedB); }));
            }
            EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty());
            EXPECT_FALSE(A->Manager.IsPaired(phone.DeviceIdentifier));
            EXPECT_FALSE(B->Manager.IsPaired(A->Manager.DeviceIdentifier()));
            EXPECT_TRUE(A->Keys.empty() && B->Keys.empty());
        }
    }
    // The profile lists may be there before OnPaired has been heard on both sides, so the keys
    // have a wait of their own.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !A->Keys.empty() && !B->Keys.empty(); }));
    EXPECT_EQ(A->Keys.at(B->Manager.DeviceIdentifier()), B->Keys.at(A->Manager.DeviceIdentifier()));
    EXPECT_EQ(A->Keys.begin()->second.size(), PairingKeySize);
    EXPECT_TRUE(A->Manager.IsPaired(phone.DeviceIdentifier));
    EXPECT_EQ(A->Listed(*B).ProfileText, "phone");

    // The network of B starts again (its pairings stay): A connects with the key, asking no code.
    B->Manager.SetEnabled(false);
    // A must notice the lost connection first. Otherwise its old list would satisfy Lists below,
    // and no new connection would have been proved.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return A->Manager.RemoteProfiles().isEmpty(); }));
    B->Manager.SetEnabled(true);
    // The successful pairing left a "code asked" entry; without clearing it the check below would
    // fail for the wrong reason.
    A->Events.clear();
    ASSERT_TRUE(A->AutoConnect([&] { return A->Lists(*B); }));
    EXPECT_FALSE(A->Events.join('\n').contains("code asked")) << "the pairing is kept";
}

// The two hold different keys, or one has none: each refusal is told on both sides and nothing connects.
TEST_F(Tethering, AWrongOrMissingKeyIsRefusedOnBothSides)
{
    struct TCase {
        const char* Name;
        bool KeyOnB;
        const char* RefusedA;
        const char* RefusedB;
    };
    // With differing keys it is A that refuses: as the connecting side it receives the other's
    // proof in Accept and checks it before sending its own. When B holds no key for A it can prove
    // nothing, so B refuses and A hears of it.
    const TCase cases[] = {{"keys differ", true, "refused 1 here", "refused 1 by peer"},
                           {"B forgot A", false, "refused 0 by peer", "refused 0 here"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        A->Events.clear();
        B->Events.clear();
        A->Manager.SetPairingKeys({{B->Manager.DeviceIdentifier(), TqxTetheringCrypto::RandomBytes(PairingKeySize)}});
        // Both branches name the map type because a bare braced list has no type for the
        // conditional operator. The key is a second random draw, independent of the one given to
        // A.
        B->Manager.SetPairingKeys(c.KeyOnB
                                      ? std::map<QString, QByteArray>{{A->Manager.DeviceIdentifier(),
                                                                       TqxTetheringCrypto::RandomBytes(PairingKeySize)}}
                                      : std::map<QString, QByteArray>{});
        // The refusal itself is the goal of the rounds, as A tries to connect while it holds some
        // key for B.
        ASSERT_TRUE(A->AutoConnect([&] { return A->Events.contains(c.RefusedA); }))
            << A->Events.join(", ").toStdString();
        EXPECT_TRUE(TestSupport::WaitFor([&] { return B->Events.contains(c.RefusedB); }))
            << B->Events.join(", ").toStdString();
        EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty());
        EXPECT_TRUE(B->Manager.RemoteProfiles().isEmpty());
    }
}

// Unpairing forgets the key on both sides; a shutdown is told and ends the connection.
TEST_F(Tethering, UnpairingAndShutdownAreTold)
{
    Pair();
    // The side that was connected to does the unpairing, so the test also shows that the message
    // travels back to the side that opened the connection.
    B->Manager.UnPairManager(B->Manager.PairedManagers().value(0));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return A->Events.contains("unpair") && B->Events.contains("unpair"); }));
    EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty());
    EXPECT_FALSE(A->Manager.IsPaired(B->Manager.DeviceIdentifier()));
    EXPECT_FALSE(B->Manager.IsPaired(A->Manager.DeviceIdentifier()));
    // A may know B from before, but AutoConnect judges only after a whole round, so a fresh
    // discovery has had its chance to connect the two.
    ASSERT_TRUE(A->AutoConnect([&] { return A->Found(*B); }));
    EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty()) << "unpaired, nothing connects";

    // Unpairing removed the key on both sides, so a new one has to be handed over before Pair can
    // succeed again.
    GiveKey(*A, *B);
    Pair();
    const TTetheringProfileInfo phone = A->Listed(*B);
    ASSERT_TRUE(A->Profile.Connect(phone));
    QElapsedTimer clock;
    clock.start();
    // Destroys the manager while a profile connection is open, which is the case that could make
    // its end hang. From here on only the copied record phone may be used, not B.
    B.reset();
    EXPECT_LT(clock.elapsed(), 10000) << "a manager ends without waiting on its open connections";
    EXPECT_TRUE(TestSupport::WaitFor([&] { return A->Events.contains("shutdown"); }));
    EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty());
    EXPECT_FALSE(A->Profile.IsConnected(phone));
    // Sending without a connection is an error and throws, while Connect to a listener that is
    // gone simply answers false.
    EXPECT_THROW(A->Profile.SendStream(phone, "late", "x"), ETetheringException);
    EXPECT_FALSE(A->Profile.Connect(phone)) << "nobody listens there any more";
}

// A manager about to be freed in the background answers no more discovery (a window opened again at once must not
// list the one it replaces), while its network runs on and the others are still found.
TEST_F(Tethering, AWithdrawnManagerIsNoLongerFound)
{
    // Holds the finds of the latest round alone, because the handler clears it first. The test
    // thereby judges who answered this time, whatever A still remembers from earlier. The handler
    // replaces the one from TPeer, so A notes no more "managers" events here.
    QStringList lastRound;
    A->Manager.OnEndManagersDiscovery = {A.get(), [&](const QList<TTetheringManagerInfo>& AFound) {
                                             lastRound.clear();
                                             for (const TTetheringManagerInfo& m : AFound)
                                                 lastRound << m.ManagerIdentifier;
                                         }};
    ASSERT_TRUE(A->AutoConnect([&] { return lastRound.contains(B->Manager.Identifier()); }));
    // A third manager makes the proof sound: a round that finds the tablet but not B shows that
    // discovery worked and B kept silent. Without it, a round nobody answered would look the same.
    // It needs no key, since being found does not depend on pairing.
    TPeer tablet(FSettings, "tablet");
    tablet.Manager.SetEnabled(true);
    B->Manager.Withdraw();
    ASSERT_TRUE(A->AutoConnect([&] { return lastRound.contains(tablet.Manager.Identifier()); }));
    EXPECT_FALSE(lastRound.contains(B->Manager.Identifier()));
    EXPECT_TRUE(B->Manager.Enabled());
}

// ---- a scripted peer

using TestSupport::TScriptedPeer;

// Identity of the scripted peer: FakeID names its manager, FakeDevice is the computer its pairing
// key is filed under, and FakeProfile is the profile it announces. They are fixed so that replies
// and events can be compared with them.
const QString FakeID = QStringLiteral("{F0F0F0F0-1111-2222-3333-444455556666}");
const QString FakeDevice = QStringLiteral("{D0D0D0D0-1111-2222-3333-444455556666}");
const QString FakeProfile = QStringLiteral("{ABABABAB-1111-2222-3333-444455556666}");

// B paired with the scripted peer's computer.
class ScriptedPeer : public Tethering {
protected:
    // The base gives A and B a common key and switches B on; the sets are then replaced. B's new
    // set must name A again beside the scripted computer, or the Pair at the end of
    // BrokenFramesDropTheConnection would be refused.
    void SetUp() override
    {
        Tethering::SetUp();
        A->Manager.SetPairingKeys({{B->Manager.DeviceIdentifier(), AKey}});
        B->Manager.SetPairingKeys({{A->Manager.DeviceIdentifier(), AKey}, {FakeDevice, FakeKey}});
    }
    // Learns the TCP port of B through discovery, as a real client would. Tests take 0 to mean
    // that no answer came.
    quint16 QueryListenPort() { return TScriptedPeer::QueryListenPort(FSettings, FakeID, B->Manager.Identifier()); }
    // Hello, Accept, Finish, then the sealed profile lists with one profile each way.
    void Handshake(TScriptedPeer& APeer)
    {
        // Connect hands the Accept back through answer and returns the frame after it, so B's
        // profile list arrives before ours is sent. Until our list is sent, B knows no profile
        // that could be a sender of resources. Like Pair, a failed ASSERT ends only this helper.
        TFrame answer;
        const TFrame profiles = APeer.Connect(FakeID, FakeDevice, FakeKey, answer);
        ASSERT_EQ(answer.Kind, TFrameKind::fkAccept);
        EXPECT_EQ(Text(answer.Fields[0]), B->Manager.Identifier());
        EXPECT_EQ(Text(answer.Fields[2]), B->Manager.DeviceIdentifier());
        ASSERT_EQ(profiles.Kind, TFrameKind::fkProfiles);
        EXPECT_EQ(profiles.Fields.value(0), Field(B->Profile.Identifier()));
        // A profile takes five fields in the list. The text looks like JSON but travels as plain
        // text, and a later test expects it back unchanged.
        APeer.SendSealed(TFrameKind::fkProfiles,
                         {Field(FakeProfile), Field("{\"Name\":\"scripted\"}"), Field(Group), "App", "1"});
    }

    // Random per fixture and made before SetUp runs. The two differ, so a mix-up of computers
    // would show as a wrong key.
    const QByteArray AKey = TqxTetheringCrypto::RandomBytes(PairingKeySize);
    const QByteArray FakeKey = TqxTetheringCrypto::RandomBytes(PairingKeySize);
};

// Starts from a real frame without fields, so the magic and the untouched bytes stay right, then
// overwrites version, kind and length. The length is big-endian in bytes 8 to 11: 2000 becomes 00
// 00 07 D0. Nothing checks that so many bytes follow, which lets a test announce a payload it does
// not send.
QByteArray Header(quint8 AKind, quint32 ALength, quint8 AVersion = FormatVersion)
{
    QByteArray header = Encode(TFrameKind::fkAck, {});
    header[4] = char(AVersion);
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
        bool Paired;  // sent after a whole greeting, on the sealed channel
        QByteArray Bytes;
        const char* Logged;
    };
    // The payload length 7 is honest: four bytes of field length and the three of "abc". The field
    // claims 0x64, that is 100 bytes, so only the check of a field against its payload can catch
    // it.
    QByteArray pastTheEnd = Header(quint8(TFrameKind::fkHello), 7);
    pastTheEnd += QByteArray::fromHex("00000064") + "abc";
    const QByteArray share(KeyShareSize, 'k');
    // FF FE cannot occur in UTF-8. The other fields, a share of the proper size among them, are
    // well-formed, so the text is the one thing to object to.
    QByteArray badText = Encode(TFrameKind::fkHello, {QByteArray::fromHex("fffe"), "x", Field(FakeDevice), "d", share});
    // Oversized frames consist of a header alone; a connection that closes shows that the length
    // is judged before the payload is awaited. The greeting has a lower limit of its own, tried
    // before pairing is proved. The frame under another key uses number 1, because the profile
    // list of the handshake was number 0, so the key is its only flaw.
    const std::vector<TCase> cases = {
        {"not this protocol", false, "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "wrong magic"},
        {"a greeting larger than a greeting is", false, Header(quint8(TFrameKind::fkHello), MaxGreetingPayload + 1),
         "larger than"},
        {"oversized, before its payload comes", true, Header(quint8(TFrameKind::fkSealed), MaxSealedPayload + 1),
         "larger than"},
        {"unknown kind", false, Header(99, 0), "unknown frame kind 99"},
        {"a field past the end", false, pastTheEnd, "runs past the end"},
        {"hello with three fields", false, Encode(TFrameKind::fkHello, {Field(FakeID), "x", "y"}), "with 3 fields"},
        {"no UTF-8 text", false, badText, "no UTF-8 text"},
        {"a key share that is no key", false,
         Encode(TFrameKind::fkHello, {Field(FakeID), "x", Field(FakeDevice), "d", QByteArray(KeyShareSize, '\0')}),
         "no key"},
        {"a resource before the greeting", false,
         Encode(TFrameKind::fkResource, {"1", Field(FakeProfile), Field(B->Profile.Identifier()), "RequestSync", "{}"}),
         "out of turn"},
        {"a resource in the clear after the greeting", true,
         Encode(TFrameKind::fkResource, {"1", Field(FakeProfile), Field(B->Profile.Identifier()), "RequestSync", "{}"}),
         "out of turn"},
        {"a sealed frame under another key", true,
         Seal(TqxTetheringCrypto::RandomBytes(32), 1, TFrameKind::fkAck, {"1"}), "does not open"},
        {"an older format version", false, Header(quint8(TFrameKind::fkHello), 0, 1), "format version 1"},
    };
    // The port is asked once and used for the whole table: B has to keep listening there after
    // each dropped connection.
    const quint16 port = QueryListenPort();
    ASSERT_NE(port, 0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedPeer peer;
        ASSERT_TRUE(peer.ConnectTo(port));
        if (c.Paired)
            Handshake(peer);
        // Taken after the handshake and before the bad bytes, so that mid(logged) looks only at
        // new lines. Several cases share a text, such as "out of turn", and an older line would
        // otherwise pass for the new one.
        const qsizetype logged = FLog.Taken().size();
        peer.Send(c.Bytes);
        EXPECT_TRUE(peer.Closed());
        EXPECT_TRUE(TestSupport::WaitFor(
            [&] { return FLog.Taken().mid(logged).join('\n').contains(QString::fromLatin1(c.Logged)); }));
    }
    // What is sealed inside breaks the format the same way.
    {
        TScriptedPeer peer;
        ASSERT_TRUE(peer.ConnectTo(port));
        Handshake(peer);
        // Seven fields are no whole number of profiles at five fields each. The frame is sealed
        // properly, so it opens and fails only when its content is read as a list.
        peer.SendSealed(TFrameKind::fkProfiles, {"a", "b", "c", "d", "1", "e", "f"});
        EXPECT_TRUE(peer.Closed());
        EXPECT_TRUE(FLog.WaitForLine("profile list of 7 fields"));
    }
    // Still there for a proper peer.
    Pair();
}

// A client that proves another key, or whose computer B never paired with, is refused; B's program hears why.
TEST_F(ScriptedPeer, AWrongOrUnknownKeyIsRefused)
{
    struct TCase {
        const char* Name;
        QString Device;
        QByteArray Key;
        bool Accepted;  // B answered with Accept before it refused
        QByteArray Reason;
        const char* Event;
    };
    // With a wrong key B recognises the computer, answers Accept and refuses only after seeing the
    // client's proof. For an unknown computer it refuses at the greeting, although the key itself
    // is one it holds: keys count only together with their device.
    const TCase cases[] = {
        {"wrong key", FakeDevice, TqxTetheringCrypto::RandomBytes(PairingKeySize), true, RefusedWrongKey,
         "refused 1 here"},
        {"unknown computer", QStringLiteral("{EEEEEEEE-1111-2222-3333-444455556666}"), FakeKey, false,
         RefusedUnknownDevice, "refused 0 here"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        B->Events.clear();
        TScriptedPeer peer;
        ASSERT_TRUE(peer.ConnectTo(QueryListenPort()));
        TFrame answer;
        const TFrame profiles = peer.Connect(FakeID, c.Device, c.Key, answer);
        // Kind 0 is what Connect returns when no profile list came, so neither client got as far
        // as the sealed channel.
        EXPECT_EQ(profiles.Kind, TFrameKind(0));
        EXPECT_EQ(answer.Kind, c.Accepted ? TFrameKind::fkAccept : TFrameKind::fkRefused);
        // Where the refusal turns up depends on the case: after an Accept it is the next frame to
        // read, otherwise it is already the answer to the greeting.
        if (c.Accepted) {
            const TFrame refused = peer.Next();
            ASSERT_EQ(refused.Kind, TFrameKind::fkRefused);
            EXPECT_EQ(refused.Fields[0], c.Reason);
        } else {
            EXPECT_EQ(answer.Fields.value(0), c.Reason);
        }
        EXPECT_TRUE(peer.Closed());
        EXPECT_TRUE(TestSupport::WaitFor([&] { return B->Events.contains(c.Event); }))
            << B->Events.join(", ").toStdString();
        EXPECT_TRUE(B->Manager.RemoteProfiles().isEmpty());
    }
}

// A scripted client that does not know the code cannot pair: one guess, refused, and B keeps no key for it.
TEST_F(ScriptedPeer, AGuessedCodeDoesNotPair)
{
    TScriptedPeer peer;
    ASSERT_TRUE(peer.ConnectTo(QueryListenPort()));
    peer.Send(TFrameKind::fkPairHello,
              {Field(FakeID), "scripted", Field(QStringLiteral("{CCCCCCCC-1111-2222-3333-444455556666}")), "guesser"});
    const TFrame share = peer.Next();
    ASSERT_EQ(share.Kind, TFrameKind::fkPairShare);
    EXPECT_EQ(share.Fields[3], "phone computer");
    // The code is on show by the time the share has arrived, yet the script does not read it: it
    // stands for a client whose user cannot see the screen of B.
    EXPECT_FALSE(B->Shown.isEmpty());
    // Both device identities enter the exchange, the client in role A and the manager in role B.
    // They have to be the ones B uses; otherwise the confirmation would fail on the identities and
    // say nothing about the code.
    TqxTetheringCrypto::TSpake2 guess(TqxTetheringCrypto::TSpake2::TRole::A,
                                      PairingIdentity(QStringLiteral("{CCCCCCCC-1111-2222-3333-444455556666}")),
                                      PairingIdentity(B->Manager.DeviceIdentifier()), QStringLiteral("00000000"));
    // Finish succeeds with a wrong code too. In SPAKE2 the two sides then merely hold different
    // keys, which comes out when the confirmation is checked, so a single exchange tests a single
    // guess.
    ASSERT_TRUE(guess.Finish(share.Fields[4]));
    peer.Send(TFrameKind::fkPairConfirm, {guess.Message(), guess.ConfirmationA()});
    const TFrame refused = peer.Next();
    ASSERT_EQ(refused.Kind, TFrameKind::fkRefused);
    EXPECT_EQ(refused.Fields[0], RefusedWrongCode);
    EXPECT_TRUE(peer.Closed());
    EXPECT_TRUE(TestSupport::WaitFor([&] { return B->Events.contains("refused 2 here"); }));
    EXPECT_FALSE(B->Manager.IsPaired(QStringLiteral("{CCCCCCCC-1111-2222-3333-444455556666}")));
    // B does hold keys for other computers from SetUp; Keys stays empty because it records only
    // finished pairings.
    EXPECT_TRUE(B->Keys.empty());
}

// Resources are taken only from a profile the peer announced and only for a profile this manager has.
TEST_F(ScriptedPeer, ResourcesNeedAnnouncedSenderAndKnownReceiver)
{
    TScriptedPeer peer;
    ASSERT_TRUE(peer.ConnectTo(QueryListenPort()));
    Handshake(peer);
    const QByteArray to = Field(B->Profile.Identifier());
    struct TCase {
        const char* Name;
        QByteArray From, To;
        TFrameKind Answer;
        const char* Reason;
    };
    // The unknown receiver is FakeProfile itself: announced by the peer and therefore valid as a
    // sender, but no profile of B. Being known to the connection is not enough to receive.
    const std::vector<TCase> cases = {
        {"announced sender", Field(FakeProfile), to, TFrameKind::fkAck, ""},
        {"unknown sender", Field(QStringLiteral("{99999999-1111-2222-3333-444455556666}")), to, TFrameKind::fkNak,
         "unknown sender"},
        {"unknown receiver", Field(FakeProfile), Field(FakeProfile), TFrameKind::fkNak, "no such profile"},
    };
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the next letter, e, is one.
    const QString greeting = QString::fromUtf8("{\"Name\":\"Gr\xC3\xBC\xC3\x9F"
                                               "e\"}");
    // Raised before use, so the resources are numbered 1, 2 and 3. The answer must repeat the
    // number, refused or not, which ties it to its resource.
    quint64 sequence = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        peer.SendSealed(TFrameKind::fkResource, {Number(++sequence), c.From, c.To, "AgreeSync", Field(greeting)});
        const TFrame answer = peer.Next();
        EXPECT_EQ(answer.Kind, c.Answer);
        EXPECT_EQ(answer.Fields.value(0), Number(sequence));
        EXPECT_EQ(answer.Fields.value(1), QByteArray(c.Reason));
    }
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !B->Received.isEmpty(); }));
    // Checked after three answers have come: the two refused resources must not have reached the
    // profile, even though the connection stayed open for them.
    ASSERT_EQ(B->Received.size(), 1);
    EXPECT_EQ(B->Received[0].Hint, "AgreeSync");
    EXPECT_EQ(QString::fromUtf8(B->Received[0].StreamValue), greeting);
    EXPECT_EQ(B->Received[0].Profile.ProfileIdentifier, FakeProfile);
    EXPECT_EQ(B->Received[0].Profile.ProfileText, "{\"Name\":\"scripted\"}");

    // An announced goodbye gives the program the same "shutdown" event as the end of a real
    // manager.
    peer.SendSealed(TFrameKind::fkBye, {ByeShutdown});
    EXPECT_TRUE(peer.Closed());
    EXPECT_TRUE(TestSupport::WaitFor([&] { return B->Events.contains("shutdown"); }));
}

// Discovery datagrams that are not ours are ignored; queries still get their answer. An older copy's query is
// told to the program once, naming its version.
TEST_F(ScriptedPeer, ForeignDatagramsAreIgnored)
{
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
    QByteArray older = Encode(TFrameKind::fkQuery, {Field(FakeID)});
    older[4] = 1;
    // Two entries are close to valid: a query header that promises 2000 bytes and brings none, and
    // a whole query with bytes after its end. One datagram exceeds the permitted size by ten
    // bytes. The old query is sent twice, so that telling it only once can be checked.
    const QList<QByteArray> junk = {"M-SEARCH * HTTP/1.1\r\n",
                                    Header(quint8(TFrameKind::fkQuery), 2000),
                                    Encode(TFrameKind::fkQuery, {Field(FakeID)}) + "tail",
                                    QByteArray(MaxDatagramSize + 10, 'T'),
                                    older,
                                    older};
    for (const QByteArray& datagram : junk)
        socket.writeDatagram(datagram, QHostAddress(FSettings.BroadcastAddress), FSettings.DiscoveryPort);
    EXPECT_TRUE(FLog.WaitForLine("is ignored"));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return B->Events.contains("refused 4 here"); }));
    EXPECT_NE(QueryListenPort(), 0);
    // Counted last, after a later query has been answered, so that a second report would have had
    // time to arrive.
    EXPECT_EQ(B->Events.count("refused 4 here"), 1);
}

// This manager as the client of a scripted server: it proves the pairing key without sending it, seals what
// follows, and drops the server when the server breaks the format. A server that proves another key is refused.
TEST_F(ScriptedPeer, ClientProvesThePairingKeyAndDropsABrokenServer)
{
    // Removes the real manager, which leaves the scripted server as the one that answers A's
    // queries.
    B.reset();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QUdpSocket discovery;
    // The address is shared so that this socket can be bound to the discovery port beside another
    // one of the same process.
    ASSERT_TRUE(discovery.bind(QHostAddress(FSettings.BroadcastAddress), FSettings.DiscoveryPort,
                               QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    // Any datagram is answered, unread, with the port of the TCP server, sent to the address and
    // port it came from. The handler runs in this thread's event loop, hence only while the test
    // waits.
    QObject::connect(&discovery, &QUdpSocket::readyRead, [&] {
        while (discovery.hasPendingDatagrams()) {
            const QNetworkDatagram query = discovery.receiveDatagram();
            const QByteArray announce =
                Encode(TFrameKind::fkAnnounce,
                       {Field(FakeID), "scripted", Number(server.serverPort()), Field(FakeDevice), "scripted device"});
            discovery.writeDatagram(announce, query.senderAddress(), quint16(query.senderPort()));
        }
    });
    struct TCase {
        const char* Name;
        QByteArray ServerKey;
        bool Connects;
    };
    // ServerKey is what the server proves, while A holds FakeKey in both cases. The refused case
    // goes first, so that A has no connection or profile yet when the good one starts.
    const TCase cases[] = {{"another key", TqxTetheringCrypto::RandomBytes(PairingKeySize), false},
                           {"the pairing key", FakeKey, true}};
    A->Manager.SetPairingKeys({{FakeDevice, FakeKey}});
    // A text that is easy to recognise in the raw bytes, so that the search further down shows
    // whether the profile list left in the clear.
    A->Profile.SetText("the profile text of A");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        A->Events.clear();
        // A round whose answer came late is asked again.
        for (int round = 0; round < 30 && !server.hasPendingConnections(); ++round) {
            // The manager is called directly, without TPeer::AutoConnect: that would wait for the
            // round to end, while the client needs the greeting this test answers by hand.
            A->Manager.AutoConnect(300);
            TestSupport::WaitFor([&] { return server.hasPendingConnections(); }, 2000);
        }
        ASSERT_TRUE(server.hasPendingConnections());
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        // Holds bytes received but not yet read as a frame, since one read may bring half a frame
        // or several. everything is not shortened, so the searches below cover the whole
        // conversation so far.
        QByteArray buffer;
        QByteArray everything;  // all the client sent
        // Returns the next whole frame, or a default one when the connection ends or the wait runs
        // out; the check of Kind after the call catches that.
        const auto next = [&] {
            TFrame frame;
            TestSupport::WaitFor([&] {
                const QByteArray bytes = socket->readAll();
                everything += bytes;
                buffer += bytes;
                const TReadResult read = Read(buffer);
                // No frame yet means waiting for more bytes, unless the socket is no longer
                // connected and none can come.
                if (read.State != TReadState::rsFrame)
                    return socket->state() != QAbstractSocket::ConnectedState;
                frame = read.Frame;
                // Only the frame just read is removed. What came along behind it, such as the
                // profile list after Finish, stays for the next call.
                buffer.remove(0, read.Consumed);
                return true;
            });
            return frame;
        };
        const TFrame hello = next();
        ASSERT_EQ(hello.Kind, TFrameKind::fkHello);
        EXPECT_EQ(Text(hello.Fields[0]), A->Manager.Identifier());
        EXPECT_EQ(Text(hello.Fields[2]), A->Manager.DeviceIdentifier());
        const TqxTetheringCrypto::TKeyPair share = TqxTetheringCrypto::NewX25519KeyPair();
        // Written without the proof at first, because the proof is derived from a hash over the
        // greeting and exactly these fields. It is appended as the last field when the frame is
        // sent.
        const QList<QByteArray> accept{Field(FakeID), "scripted", Field(FakeDevice), "scripted device", share.Public};
        // Three things enter the keys: the pairing key, the secret of the exchanged X25519 shares,
        // and the hash of both greetings. A server with another pairing key computes everything
        // else correctly and still ends up with a different proof.
        const TConnectKeys keys = ConnectKeys(c.ServerKey, TqxTetheringCrypto::X25519(share.Private, hello.Fields[4]),
                                              GreetingHash(Encode(TFrameKind::fkHello, hello.Fields), accept));
        socket->write(Encode(TFrameKind::fkAccept, accept + QList<QByteArray>{keys.ServerProof}));
        const TFrame answer = next();
        EXPECT_FALSE(everything.contains(FakeKey));
        // A checks the server's proof first, so a wrong one brings Refused in place of Finish and
        // the server does not get to see a proof from A.
        if (!c.Connects) {
            ASSERT_EQ(answer.Kind, TFrameKind::fkRefused);
            EXPECT_EQ(answer.Fields[0], RefusedWrongKey);
            EXPECT_TRUE(TestSupport::WaitFor([&] { return A->Events.contains("refused 1 here"); }));
            EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty());
            continue;
        }
        ASSERT_EQ(answer.Kind, TFrameKind::fkFinish);
        EXPECT_TRUE(SameProof(answer.Fields[0], keys.ClientProof));
        const TFrame sealed = next();
        // Client and server seal with keys of their own and count their frames separately, so
        // number 0 is right for the first sealed frame here and again for the server's list below.
        const TReadResult profiles = Unseal(keys.Channel.ClientToServer, 0, sealed);
        ASSERT_EQ(profiles.State, TReadState::rsFrame) << profiles.Error.toStdString();
        EXPECT_EQ(profiles.Frame.Kind, TFrameKind::fkProfiles);
        EXPECT_FALSE(everything.contains("the profile text")) << "the profile list travels sealed";
        socket->write(Seal(keys.Channel.ServerToClient, 0, TFrameKind::fkProfiles,
                           {Field(FakeProfile), "text", Field(Group), "App", "1"}));
        ASSERT_TRUE(TestSupport::WaitFor([&] { return A->Manager.RemoteProfiles().size() == 1; }));

        // A header without its payload is enough: A must drop the server on the announced length,
        // not wait for the bytes. To the program this looks like the other manager's shutdown, and
        // its profiles disappear.
        socket->write(Header(quint8(TFrameKind::fkSealed), MaxSealedPayload + 1));
        EXPECT_TRUE(FLog.WaitForLine("larger than"));
        EXPECT_TRUE(TestSupport::WaitFor([&] { return A->Events.contains("shutdown"); }));
        EXPECT_TRUE(A->Manager.RemoteProfiles().isEmpty());
    }
}

}  // namespace
