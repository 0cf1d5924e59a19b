/*
 * Finds other managers on the local network by UDP broadcast, greets them over TCP, and carries
 * profile lists and resources over the sealed channel that results. The endpoint owns the sockets
 * and runs on one communication thread; the adapter's callers hand it work through Post, which
 * DrainInbox runs there, and wait for results in state guarded by FLock and signalled by FChanged.
 * Events for the program leave through QueueEvent. A session reaches BecomePaired either with a
 * stored pairing key or by a typed code, and counts as established for callers once the peer's
 * first profile list has arrived. FRunLock guards start and stop and is taken before FLock.
 */
#include "qxTetheringNetworkAdapter.h"

#include "TetheringLog.h"
#include "qxTetheringCrypto.h"
#include "qxTetheringWire.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QSysInfo>
#include <QUdpSocket>
#include <QUuid>

using namespace TqxTetheringWire;

namespace {

// How long EnsureStarted waits for the communication thread to report that it listens or that it
// failed.
constexpr std::uint32_t StartTimeoutMs = 10000;
// How long the communication thread gives its farewells to leave before it closes the connections.
constexpr int ByeFlushMs = 200;
// Sent as type and version of each local profile, whatever the profile's own fields say.
const QString ProfileType = QStringLiteral("App");
constexpr int ProfileVersion = 1;

// One string names a connected pair, so a set can hold it. The parts are found again by position:
// for "L\nM\nR", part 0 is the local profile, part 1 the remote manager and part 2 the remote
// profile. HandlePaired, Forget and RemoveLocalProfile rely on this order and on identifiers
// without line breaks.
QString ConnectedKey(const QString& ALocalID, const TTetheringProfileInfo& ARemote)
{
    return ALocalID + '\n' + ARemote.ManagerIdentifier + '\n' + ARemote.ProfileIdentifier;
}

// For log lines. It has to be called before the socket is aborted, because a closed socket no
// longer knows its peer.
QString Where(const QTcpSocket* ASocket)
{
    return ASocket->peerAddress().toString() + ':' + QString::number(ASocket->peerPort());
}

}  // namespace

// The sockets of one running network; lives on the communication thread and is touched by nothing else.
class TqxTetheringEndpoint : public QObject {
public:
    TqxTetheringEndpoint(TqxTetheringNetworkAdapter& AAdapter, QEventLoop& ALoop) : FAdapter(AAdapter), FLoop(ALoop) {}
    ~TqxTetheringEndpoint() override;

    // Runs on the communication thread before its event loop. False leaves the reason in AError
    // and ends the thread. A taken TCP port or an unusable discovery port is logged but does not
    // fail the start.
    bool Open(QString& AError);
    // Woken by the inbox: the work other threads handed over.
    TqxWakeUp* Wake() { return FWake.get(); }
    // Says goodbye to every paired manager and closes the connections.
    void Close();
    // Ends the loop that Execute runs. It arrives as an inbox item, so it runs inside that loop on
    // its own thread.
    void Quit() { FLoop.quit(); }

    void BroadcastQuery();
    // With AByCode the connection pairs by a code; else it proves the pairing key of the manager's computer.
    void OpenSession(int AAttempt, const TTetheringManagerInfo& AManager, bool AByCode);
    void SendResource(int ASession, quint64 ASequence, const QString& AFrom, const QString& ATo, const QString& AName,
                      const QByteArray& AValue);
    void SendProfilesToAll();
    // The program's answer to a pairing request it was asked about (the server side).
    void AnswerPairingRequest(int ASession, const QString& ACode, bool AAccept);
    // The code this side's user typed (the client side); empty: cancelled.
    void GivePairingCode(const QString& AManagerID, const QString& ACode);
    void DropSession(int ASession, const QString& AWhy);
    void UnPair(const QString& AManagerID);

private:
    // With a stored key the client goes pConnecting, pAwaitAccept, pPaired and the server
    // pAwaitHello, pAwaitFinish, pPaired. By code the client goes pConnecting, pAwaitShare,
    // pAwaitCode, pAwaitPairDone, pPaired and the server pAwaitHello, pAwaitAnswer, pAwaitConfirm,
    // pPaired. The phase decides which frames are accepted, how large they may be, and whether
    // Write seals them.
    enum class TPhase {
        pConnecting,     // client: the TCP connection is being made
        pAwaitHello,     // server: Hello or PairHello comes first
        pAwaitAccept,    // client: sent Hello
        pAwaitFinish,    // server: sent Accept
        pAwaitShare,     // client: sent PairHello
        pAwaitCode,      // client: the user types the code
        pAwaitPairDone,  // client: sent PairConfirm
        pAwaitAnswer,    // server: the program decides whether it shows a code
        pAwaitConfirm,   // server: sent PairShare
        pPaired          // the channel is sealed
    };

    // One TCP connection, from the first byte to its end. Drop destroys it, so a reference is dead
    // after a call that can drop the session or flush its socket; code that goes on afterwards
    // keeps the Id and looks it up again.
    struct TSession {
        // Counted up from 1 and shared with the adapter's own session table; 0 stands for no
        // session there.
        int Id = 0;
        // Has no QObject parent: Drop or the endpoint's destructor frees it.
        QTcpSocket* Socket = nullptr;
        TPhase Phase = TPhase::pConnecting;
        // The number of the Pair call that waits for this connection; 0 when the peer connected to
        // us.
        int Attempt = 0;
        bool ByCode = false;
        // Bytes received but not yet taken as a whole frame.
        QByteArray Buffer;
        // On the client this starts as what discovery found; on the server only the address is
        // known until the greeting arrives. The names are claims of the peer until its proof or
        // confirmation has been checked.
        TTetheringManagerInfo Remote;
        // Runs from AddSession until the first profile list arrives, so a peer that stalls
        // anywhere in between is dropped. Pairing by code restarts it with a longer time at each
        // step that waits for a person.
        QTimer* Handshake = nullptr;
        // Also set by UnPair on this side, so that Forget reports an unpairing rather than a
        // shutdown of the other manager.
        bool ByeHeard = false;
        QByteArray ByeReason;
        // The greeting.
        TqxTetheringCrypto::TKeyPair KeyShare;
        // The client's Hello exactly as sent. The greeting hash covers these bytes, so they are
        // kept rather than built a second time.
        QByteArray HelloFrame;
        // On the server, the proof the client has to send in its Finish frame; worked out while
        // the Hello is handled.
        QByteArray ClientProof;
        QByteArray PeerShare;  // the server's pB, kept until the code is typed
        // On the server it exists from the moment the code is shown, on the client only once the
        // code is typed, since the code goes into its constructor.
        std::unique_ptr<TqxTetheringCrypto::TSpake2> Spake;
        // The code this server offered. An answer from the program has to carry the same one.
        QString Code;
        // The channel.
        QByteArray SendKey, ReceiveKey;
        // Counts the sealed frames of each direction. The number is the nonce, so it must go up by
        // one with each frame and keep step with the peer's count.
        quint64 SendNumber = 0, ReceiveNumber = 0;
        // False on a client until the first sealed frame opens. Until then an unsealed refusal is
        // still accepted, because the server may have found the proof wrong.
        bool SealedHeard = false;
    };

    void DrainInbox();
    void OnDiscoveryDatagrams();
    void OnAnswerDatagrams();
    void OnNewConnection();
    TSession& AddSession(QTcpSocket* ASocket);
    void OnReadable(int ASession);
    void Handle(TSession& ASession, const TFrame& AFrame);
    void HandleHandshake(TSession& ASession, const TFrame& AFrame);
    void HandleHello(TSession& ASession, const TFrame& AFrame);
    void HandleAccept(TSession& ASession, const TFrame& AFrame);
    void HandleFinish(TSession& ASession, const TFrame& AFrame);
    void HandlePairHello(TSession& ASession, const TFrame& AFrame);
    void HandlePairShare(TSession& ASession, const TFrame& AFrame);
    void HandlePairConfirm(TSession& ASession, const TFrame& AFrame);
    void HandlePairDone(TSession& ASession, const TFrame& AFrame);
    void HandlePaired(TSession& ASession, const TFrame& AFrame);
    // The peer refused, or answered in another format version.
    void HandleRefused(TSession& ASession, const TFrame& AFrame);
    // Tells the peer why, closes, and tells the program.
    void Refuse(TSession& ASession, const QByteArray& AReason, TTetheringRefusal ARefusal, const QString& AWhy);
    // Takes the remote manager and computer of a greeting frame's first four fields.
    void TakeRemote(TSession& ASession, const TFrame& AFrame);
    // Both confirmations held: keeps the pairing key (and tells the program), then seals the channel.
    void CompletePairing(TSession& ASession, bool AClient);
    void BecomePaired(TSession& ASession, const TChannelKeys& AKeys, bool AClient);
    void Write(TSession& ASession, TFrameKind AKind, const QList<QByteArray>& AFields);
    void SendProfiles(TSession& ASession);
    // Closes the connection; logged with the reason when it is a fault of the peer or the network.
    void Drop(int ASession, const QString& AWhy, bool ALog);
    void Forget(TSession& ASession);
    TSession* Find(int ASession);
    QList<QByteArray> OwnGreeting() const;

    TqxTetheringNetworkAdapter& FAdapter;
    QEventLoop& FLoop;
    // Published to the adapter as FInboxWake by Execute, which takes it back before the endpoint
    // is destroyed.
    std::unique_ptr<TqxWakeUp> FWake;
    // Listens on the shared discovery port for the queries of others and answers them. It may stay
    // unbound; then this manager can still search.
    QUdpSocket* FDiscovery = nullptr;
    // Sends our queries and receives the answers to them on a port of its own.
    QUdpSocket* FAnswers = nullptr;
    QTcpServer* FServer = nullptr;
    // Touched on the communication thread alone, so it needs no lock. The adapter has a table of
    // the same name under the same ids, guarded by FLock, for the other threads.
    std::map<int, std::unique_ptr<TSession>> FSessions;
    int FNextSession = 0;
    // A copy taken in Open, so frames can be built and compared without taking the lock.
    QString FIdentifier;
};

// Runs the endpoint's event loop; its finish event is set when the loop has ended and the connections are closed.
class TqxTetheringNetworkManagerCommunicationThread : public TqxThread {
public:
    explicit TqxTetheringNetworkManagerCommunicationThread(TqxTetheringNetworkAdapter& AAdapter) : FAdapter(AAdapter) {}
    // The thread has to end while this object is still whole: Execute is a member of this class
    // and uses FAdapter.
    ~TqxTetheringNetworkManagerCommunicationThread() override { EndThread(); }

    // The flag comes first, the posted Quit second. If the endpoint has not published its wake-up
    // yet, Post does nothing and Execute sees the flag before it enters the loop; otherwise the
    // Quit item ends the loop.
    void Terminate() override
    {
        TqxThread::Terminate();
        FAdapter.Post([](TqxTetheringEndpoint& AEndpoint) { AEndpoint.Quit(); });
    }

protected:
    // The endpoint is created here, and not by the adapter, so that its sockets and timers belong
    // to this thread and its event loop.
    void Execute() override
    {
        QEventLoop loop;
        TqxTetheringEndpoint endpoint(FAdapter, loop);
        QString error;
        const bool opened = endpoint.Open(error);
        {
            // The inbox opens before FListening is set below. A caller released from EnsureStarted
            // can therefore post work at once and have it accepted.
            std::lock_guard<std::mutex> lock(FAdapter.FInboxLock);
            if (opened)
                FAdapter.FInboxWake = endpoint.Wake();
        }
        {
            // One of the two flags becomes true in either case, which ends the wait in
            // EnsureStarted without running out its time.
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            FAdapter.FListening = opened;
            FAdapter.FStartFailed = !opened;
            FAdapter.FChanged.notify_all();
        }
        if (!opened) {
            qCWarning(lcTethering) << "Tethering: the network does not start:" << error;
            return;
        }
        // Catches a Terminate that came before the inbox was open and so could not post its Quit.
        if (!Terminated())
            loop.exec();
        {
            // From here Post returns false, and no thread can wake an endpoint that is about to
            // go. Work still waiting is discarded. FWakePosted is reset so that the first Post to
            // a later endpoint wakes it.
            std::lock_guard<std::mutex> lock(FAdapter.FInboxLock);
            FAdapter.FInboxWake = nullptr;
            FAdapter.FInbox.clear();
            FAdapter.FWakePosted = false;
        }
        // Called without a lock held, because Close ends each session through Forget, which takes
        // FLock itself.
        endpoint.Close();
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        FAdapter.FListening = false;
        FAdapter.FChanged.notify_all();
    }

private:
    TqxTetheringNetworkAdapter& FAdapter;
};

// ---- endpoint

TqxTetheringEndpoint::~TqxTetheringEndpoint()
{
    // AddSession took the sockets out of the QObject tree, so the ones still here are not deleted
    // with the endpoint and have to go by hand.
    for (auto& [id, session] : FSessions)
        delete session->Socket;
}

bool TqxTetheringEndpoint::Open(QString& AError)
{
    // The settings are copied once. A later SetSettings stops the network, and the next start
    // reads the new values here.
    TTetheringNetworkSettings settings;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        settings = FAdapter.FSettings;
    }
    FIdentifier = FAdapter.FIdentifier;
    FWake = std::make_unique<TqxWakeUp>([this] { DrainInbox(); });
    // An empty bind address means every IPv4 interface of the computer.
    const QHostAddress bind =
        settings.BindAddress.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(settings.BindAddress);
    const QHostAddress broadcast(settings.BroadcastAddress);
    // QHostAddress is null for text it cannot parse, and for an empty broadcast address as well.
    if (bind.isNull() || broadcast.isNull()) {
        AError = QStringLiteral("the address \"%1\" or \"%2\" is no address")
                     .arg(settings.BindAddress, settings.BroadcastAddress);
        return false;
    }

    // Peers on the local network are reached directly, whatever proxy the system names.
    FServer = new QTcpServer(this);
    FServer->setProxy(QNetworkProxy::NoProxy);
    if (!FServer->listen(bind, settings.ListenPort)) {
        qCWarning(lcTethering) << "Tethering: TCP port" << settings.ListenPort << "is taken (" << FServer->errorString()
                               << "), listening on another";
        // Port 0 lets the system pick a free one. Peers learn the real port from the announcement,
        // so the configured number does not have to be the one in use.
        if (!FServer->listen(bind, 0)) {
            AError = FServer->errorString();
            return false;
        }
    }
    connect(FServer, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });

    // Every manager on the host hears the broadcast queries: the port is shared.
    FDiscovery = new QUdpSocket(this);
    FDiscovery->setProxy(QNetworkProxy::NoProxy);
    // With a bind address given, the socket binds to the broadcast address instead: on Unix
    // systems a socket bound to a host's own address does not receive datagrams sent to the
    // broadcast address.
    const QHostAddress discoveryBind = settings.BindAddress.isEmpty() ? bind : broadcast;
    if (FDiscovery->bind(discoveryBind, settings.DiscoveryPort,
                         QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        connect(FDiscovery, &QUdpSocket::readyRead, this, [this] { OnDiscoveryDatagrams(); });
    else
        // Others are still found and paired; only this manager is not found by them.
        qCWarning(lcTethering) << "Tethering: discovery port" << settings.DiscoveryPort
                               << "cannot be used:" << FDiscovery->errorString();

    FAnswers = new QUdpSocket(this);
    FAnswers->setProxy(QNetworkProxy::NoProxy);
    // Any free port will do: peers answer to the address and port the query came from. Without
    // this socket neither queries nor answers would work, so a failure here ends the start.
    if (!FAnswers->bind(bind, 0)) {
        AError = FAnswers->errorString();
        return false;
    }
    connect(FAnswers, &QUdpSocket::readyRead, this, [this] { OnAnswerDatagrams(); });

    // Set before Execute reports FListening, and taken from the server because the port may differ
    // from the settings.
    std::lock_guard<std::mutex> lock(FAdapter.FLock);
    FAdapter.FListenPort = FServer->serverPort();
    return true;
}

// Three passes: write all farewells, give each socket time to send, then drop the sessions.
// Writing them all first lets the later ones travel while an earlier one is waited for.
void TqxTetheringEndpoint::Close()
{
    // Writing and flushing can end a session under way (its peer closed it): walk the keys, not the map.
    std::vector<int> ids;
    for (auto& [id, session] : FSessions)
        ids.push_back(id);
    // Looks each id up again just before use, so a session that ended during an earlier step is
    // passed over.
    const auto each = [this, &ids](const auto& AProc) {
        for (int id : ids)
            if (const auto it = FSessions.find(id); it != FSessions.end())
                AProc(id, *it->second);
    };
    // Only a sealed channel gets a farewell; a greeting under way is simply cut off.
    each([this](int, TSession& ASession) {
        if (ASession.Phase == TPhase::pPaired)
            Write(ASession, TFrameKind::fkBye, {ByeShutdown});
    });
    // The wait is per connection and blocks the thread: with three peers that take nothing it
    // lasts up to 3 x 200 = 600 ms.
    each([](int, TSession& ASession) {
        if (ASession.Socket->state() == QAbstractSocket::ConnectedState)
            ASession.Socket->waitForBytesWritten(ByeFlushMs);
    });
    // An empty reason and no logging mark this as an orderly end, not a fault.
    each([this](int AID, TSession&) { Drop(AID, QString(), false); });
}

// Runs each waiting item in the order it was posted.
void TqxTetheringEndpoint::DrainInbox()
{
    std::deque<std::function<void(TqxTetheringEndpoint&)>> work;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FInboxLock);
        // The queue is swapped out so that items run without FInboxLock, which an item's own Post
        // would need. Clearing FWakePosted under the same lock makes work added from now on wake
        // the thread again.
        work.swap(FAdapter.FInbox);
        FAdapter.FWakePosted = false;
    }
    for (auto& item : work)
        item(*this);
}

void TqxTetheringEndpoint::BroadcastQuery()
{
    TTetheringNetworkSettings settings;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        settings = FAdapter.FSettings;
    }
    // The query carries our identifier, so that this manager can tell its own broadcast when it
    // comes back.
    const QByteArray query = Encode(TFrameKind::fkQuery, {Field(FIdentifier)});
    // Sent from FAnswers, not from the discovery socket: the port is part of the reply address,
    // and the discovery port is shared with other programs on this host.
    if (FAnswers->writeDatagram(query, QHostAddress(settings.BroadcastAddress), settings.DiscoveryPort) < 0)
        qCWarning(lcTethering) << "Tethering: the discovery query was not sent:" << FAnswers->errorString();
}

void TqxTetheringEndpoint::OnDiscoveryDatagrams()
{
    while (FDiscovery->hasPendingDatagrams()) {
        // One byte more than allowed is read, so a datagram that is too long shows as such instead
        // of being cut to an acceptable size.
        const QNetworkDatagram datagram = FDiscovery->receiveDatagram(MaxDatagramSize + 1);
        const TReadResult read = ReadDatagram(datagram.data());
        if (read.State != TReadState::rsFrame) {
            qCWarning(lcTethering) << "Tethering: a datagram from" << datagram.senderAddress().toString()
                                   << "is ignored:" << read.Error;
            // An older copy of the program looks for peers: its user is told once what to update.
            if (read.OtherVersion != 0) {
                TTetheringManagerInfo older;
                older.Address = datagram.senderAddress().toString();
                FAdapter.Refused(older, TTetheringRefusal::trFormat, false, read.OtherVersion);
            }
            continue;
        }
        // Announcements and other kinds are no business of this socket, and our own query is not
        // answered.
        if (read.Frame.Kind != TFrameKind::fkQuery || Text(read.Frame.Fields[0]) == FIdentifier)
            continue;
        quint16 port = 0;
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            // A withdrawn manager stays silent to queries while its existing connections go on.
            if (FAdapter.FWithdrawn)
                continue;
            port = FAdapter.FListenPort;
        }
        QList<QByteArray> announce = OwnGreeting();
        // The port goes in as field 2, which gives the order OnAnswerDatagrams reads: manager
        // identifier, manager text, port, device identifier, device name.
        announce.insert(2, Number(port));
        // Goes straight back to the querying socket, not out as a broadcast.
        FDiscovery->writeDatagram(Encode(TFrameKind::fkAnnounce, announce), datagram.senderAddress(),
                                  quint16(datagram.senderPort()));
    }
}

// Turns each announcement into an entry of FManagers. The program hears of a manager only the
// first time, while address, names and round are refreshed with each answer.
void TqxTetheringEndpoint::OnAnswerDatagrams()
{
    while (FAnswers->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FAnswers->receiveDatagram(MaxDatagramSize + 1);
        const TReadResult read = ReadDatagram(datagram.data());
        quint64 port = 0;
        // The port must be a number from 1 to 65535: 0 passes the upper limit but cannot be
        // connected to.
        if (read.State != TReadState::rsFrame || read.Frame.Kind != TFrameKind::fkAnnounce ||
            !ToNumber(read.Frame.Fields[2], 65535, port) || port == 0) {
            qCWarning(lcTethering) << "Tethering: an answer from" << datagram.senderAddress().toString()
                                   << "is ignored:"
                                   << (read.Error.isEmpty() ? QStringLiteral("no announcement") : read.Error);
            continue;
        }
        TTetheringManagerInfo info;
        info.ManagerIdentifier = Text(read.Frame.Fields[0]);
        info.ManagerText = Text(read.Frame.Fields[1]);
        // The address is the one the datagram came from, as the announcement has no field for it.
        info.Address = datagram.senderAddress().toString();
        info.Port = quint16(port);
        info.DeviceIdentifier = Text(read.Frame.Fields[3]);
        info.DeviceName = Text(read.Frame.Fields[4]);
        if (info.ManagerIdentifier == FIdentifier)
            continue;
        bool added = false;
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            auto it = FAdapter.FManagers.find(info.ManagerIdentifier);
            if (it == FAdapter.FManagers.end()) {
                // A full table turns new managers away; those already in it are still updated.
                if (int(FAdapter.FManagers.size()) >= TqxTetheringNetworkAdapter::MaxRemoteManagers)
                    continue;
                it = FAdapter.FManagers.emplace(info.ManagerIdentifier, TqxTetheringNetworkAdapter::TRemoteManager{})
                         .first;
                added = true;
            }
            // The whole entry is replaced, so a manager that came back under another address or
            // port is reached at the new one.
            it->second.Info = info;
            // Marks the manager as heard in the current search. RunDiscovery reports just the
            // entries that carry its round.
            it->second.Round = FAdapter.FRound;
            FAdapter.FChanged.notify_all();
        }
        if (added)
            FAdapter.QueueEvent([info](TTetheringManager& AManager) { AManager.OnNewManager(info); });
    }
}

// One signal can stand for several waiting connections, so the queue is emptied each time.
void TqxTetheringEndpoint::OnNewConnection()
{
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        // The limit counts connections still greeting as well as paired ones, since both live in
        // FSessions.
        if (int(FSessions.size()) >= TqxTetheringNetworkAdapter::MaxSessions) {
            qCWarning(lcTethering) << "Tethering: too many connections, refusing" << Where(socket);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        TSession& session = AddSession(socket);
        session.Phase = TPhase::pAwaitHello;
        session.Remote.Address = socket->peerAddress().toString();
    }
}

// Shared by both directions: wires up the socket, starts the greeting timer and registers the
// session with the adapter. The caller sets the phase and the remote manager afterwards.
TqxTetheringEndpoint::TSession& TqxTetheringEndpoint::AddSession(QTcpSocket* ASocket)
{
    auto session = std::make_unique<TSession>();
    session->Id = ++FNextSession;
    session->Socket = ASocket;
    // A socket from the server is the server's child. Without a parent, the session's end decides
    // when it goes.
    ASocket->setParent(nullptr);
    // The handlers capture the id, not the session. A signal that arrives after the session has
    // ended finds nothing and does nothing.
    const int id = session->Id;
    connect(ASocket, &QTcpSocket::readyRead, this, [this, id] { OnReadable(id); });
    connect(ASocket, &QTcpSocket::disconnected, this,
            [this, id] { Drop(id, QStringLiteral("the peer closed the connection"), false); });
    // Qt reports a close by the peer as an error too, before the disconnected signal. Whichever
    // handler comes first drops the session, and the second has nothing left to do.
    connect(ASocket, &QTcpSocket::errorOccurred, this, [this, id](QAbstractSocket::SocketError) {
        if (TSession* s = Find(id))
            Drop(id, s->Socket->errorString(), true);
    });
    session->Handshake = new QTimer(this);
    session->Handshake->setSingleShot(true);
    connect(session->Handshake, &QTimer::timeout, this,
            [this, id] { Drop(id, QStringLiteral("the greeting did not end in time"), true); });
    // Started at once, so on the client the time to make the TCP connection counts too.
    session->Handshake->start(TqxTetheringNetworkAdapter::HandshakeTimeoutMs);
    {
        // A blank entry: other threads do not count the session as established until BecomePaired
        // and the first profile list have filled it.
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        FAdapter.FSessions[id] = {};
    }
    // Taken before the pointer moves into the map. The object itself stays where it is, so the
    // reference remains good.
    TSession& result = *session;
    FSessions.emplace(id, std::move(session));
    return result;
}

// The four fields that open every greeting, in the order TakeRemote reads them. Hello and Accept
// add the key share as field 4, PairShare adds the SPAKE2 message there, and Accept ends with the
// proof as field 5.
QList<QByteArray> TqxTetheringEndpoint::OwnGreeting() const
{
    std::lock_guard<std::mutex> lock(FAdapter.FLock);
    return {Field(FIdentifier), FieldWithin(FAdapter.FText, 256), Field(FAdapter.FDeviceID),
            FieldWithin(FAdapter.FDeviceName, MaxDeviceName)};
}

// The client's half of Pair. Each way out has to settle the attempt, or the thread in Pair would
// wait until its time runs out: fail does so here, HandlePaired on success and Forget when the
// session ends.
void TqxTetheringEndpoint::OpenSession(int AAttempt, const TTetheringManagerInfo& AManager, bool AByCode)
{
    const auto fail = [this, AAttempt] {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        // The entry may be gone already, when Pair gave up waiting before this ran.
        if (auto it = FAdapter.FAttempts.find(AAttempt); it != FAdapter.FAttempts.end())
            it->second = TqxTetheringNetworkAdapter::TOutcome::oLost;
        FAdapter.FChanged.notify_all();
    };
    const QHostAddress address(AManager.Address);
    if (address.isNull() || AManager.Port == 0 || int(FSessions.size()) >= TqxTetheringNetworkAdapter::MaxSessions) {
        fail();
        return;
    }
    auto* socket = new QTcpSocket;
    socket->setProxy(QNetworkProxy::NoProxy);
    TSession& session = AddSession(socket);
    session.Attempt = AAttempt;
    session.ByCode = AByCode;
    session.Remote = AManager;
    session.Phase = TPhase::pConnecting;
    const int id = session.Id;
    // The first frame can go out once TCP stands. The session is looked up again, because it may
    // have timed out or been dropped meanwhile.
    connect(socket, &QTcpSocket::connected, this, [this, id] {
        TSession* s = Find(id);
        if (!s)
            return;
        // Keep-alive lets the system notice a peer that vanished without closing; low delay sends
        // small frames without holding them back to join them.
        s->Socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        s->Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QList<QByteArray> greeting = OwnGreeting();
        // Pairing by code sends no X25519 share: the SPAKE2 exchange that follows yields the keys.
        if (s->ByCode) {
            s->Phase = TPhase::pAwaitShare;
            Write(*s, TFrameKind::fkPairHello, greeting);
            return;
        }
        s->Phase = TPhase::pAwaitAccept;
        // A fresh key pair for each connection, so the channel keys differ each time even under
        // the same pairing key.
        s->KeyShare = TqxTetheringCrypto::NewX25519KeyPair();
        greeting << s->KeyShare.Public;
        s->HelloFrame = Encode(TFrameKind::fkHello, greeting);
        s->Socket->write(s->HelloFrame);
    });
    // Comes last, when all handlers are in place and the session is fully set.
    socket->connectToHost(address, AManager.Port);
}

TqxTetheringEndpoint::TSession* TqxTetheringEndpoint::Find(int ASession)
{
    const auto it = FSessions.find(ASession);
    return it == FSessions.end() ? nullptr : it->second.get();
}

// TCP delivers a stream, not frames: the bytes are collected and whole frames are cut off the
// front. Half a frame waits for the next signal, while three frames in one read are handled in one
// go.
void TqxTetheringEndpoint::OnReadable(int ASession)
{
    TSession* session = Find(ASession);
    if (!session)
        return;
    session->Buffer += session->Socket->readAll();
    for (;;) {
        // Looked up in each round, because the frame just handled may have ended the session.
        session = Find(ASession);
        if (!session || session->Buffer.isEmpty())
            return;
        // Until the channel is sealed nobody is known: a greeting frame is small.
        const TReadResult read =
            Read(session->Buffer, session->Phase == TPhase::pPaired ? MaxSealedPayload : MaxGreetingPayload);
        if (read.State == TReadState::rsIncomplete)
            return;
        if (read.State == TReadState::rsBad) {
            // Another version is worth explaining only during the greeting. On a sealed channel it
            // is broken data and is dropped like any other.
            if (read.OtherVersion != 0 && session->Phase != TPhase::pPaired) {
                // An older copy gets a refusal it reads (version 1 frames: one reason field), then the program
                // tells its user which side to update. The flush can end the session: nothing of it is used after.
                const TTetheringManagerInfo remote = session->Remote;
                // True when the peer connected to us and has sent nothing valid yet. Only then is
                // the refusal written and the format difference reported as found by this side.
                const bool server = session->Phase == TPhase::pAwaitHello;
                if (server && read.OtherVersion == 1) {
                    session->Socket->write(EncodeAsVersion(
                        1, TFrameKind::fkRefused,
                        {Field(QStringLiteral("this computer speaks LAN format %1, the other computer format 1: update "
                                              "its program")
                                   .arg(FormatVersion))}));
                    session->Socket->waitForBytesWritten(ByeFlushMs);
                }
                FAdapter.Refused(remote, TTetheringRefusal::trFormat, !server, read.OtherVersion);
            }
            Drop(ASession, read.Error, true);
            return;
        }
        // The frame's bytes leave the buffer before it is handled, since the session and its
        // buffer may no longer exist afterwards.
        session->Buffer.remove(0, read.Consumed);
        Handle(*session, read.Frame);
    }
}

// Separates the two halves of a session's life: greeting frames in the clear before pPaired,
// sealed frames with a further frame inside after it.
void TqxTetheringEndpoint::Handle(TSession& ASession, const TFrame& AFrame)
{
    if (ASession.Phase != TPhase::pPaired)
        return HandleHandshake(ASession, AFrame);
    if (AFrame.Kind == TFrameKind::fkRefused && !ASession.SealedHeard)
        // The server found the client's proof wrong after the client had sealed its channel.
        return HandleRefused(ASession, AFrame);
    if (AFrame.Kind != TFrameKind::fkSealed)
        return Drop(ASession.Id, QStringLiteral("frame kind %1 out of turn").arg(int(AFrame.Kind)), true);
    // The number advances with each frame received. A frame that is repeated, missing or out of
    // order meets the wrong number, does not open, and ends the connection.
    const TReadResult inner = Unseal(ASession.ReceiveKey, ASession.ReceiveNumber++, AFrame);
    if (inner.State != TReadState::rsFrame)
        return Drop(ASession.Id, inner.Error, true);
    // The peer has now shown that it holds the channel key, so an unsealed refusal is no longer
    // believed.
    ASession.SealedHeard = true;
    HandlePaired(ASession, inner.Frame);
}

// Each phase takes just the frames named for it. In pAwaitCode and pAwaitAnswer, where a person is
// awaited, that leaves the refusal alone; anything else drops the connection.
void TqxTetheringEndpoint::HandleHandshake(TSession& ASession, const TFrame& AFrame)
{
    // A server still waiting for a greeting has asked for nothing, so there is nothing that could
    // be refused.
    if (AFrame.Kind == TFrameKind::fkRefused && ASession.Phase != TPhase::pAwaitHello)
        return HandleRefused(ASession, AFrame);
    const auto expected = [&](TPhase APhase, TFrameKind AKind) {
        return ASession.Phase == APhase && AFrame.Kind == AKind;
    };
    if (ASession.Phase == TPhase::pAwaitHello && AFrame.Kind == TFrameKind::fkHello)
        return HandleHello(ASession, AFrame);
    if (ASession.Phase == TPhase::pAwaitHello && AFrame.Kind == TFrameKind::fkPairHello)
        return HandlePairHello(ASession, AFrame);
    if (expected(TPhase::pAwaitAccept, TFrameKind::fkAccept))
        return HandleAccept(ASession, AFrame);
    if (expected(TPhase::pAwaitFinish, TFrameKind::fkFinish))
        return HandleFinish(ASession, AFrame);
    if (expected(TPhase::pAwaitShare, TFrameKind::fkPairShare))
        return HandlePairShare(ASession, AFrame);
    if (expected(TPhase::pAwaitConfirm, TFrameKind::fkPairConfirm))
        return HandlePairConfirm(ASession, AFrame);
    if (expected(TPhase::pAwaitPairDone, TFrameKind::fkPairDone))
        return HandlePairDone(ASession, AFrame);
    Drop(ASession.Id, QStringLiteral("frame kind %1 out of turn").arg(int(AFrame.Kind)), true);
}

// Address and port stay as they are: the address was seen on the network, not told by the peer.
void TqxTetheringEndpoint::TakeRemote(TSession& ASession, const TFrame& AFrame)
{
    ASession.Remote.ManagerIdentifier = Text(AFrame.Fields[0]);
    ASession.Remote.ManagerText = Text(AFrame.Fields[1]);
    ASession.Remote.DeviceIdentifier = Text(AFrame.Fields[2]);
    ASession.Remote.DeviceName = Text(AFrame.Fields[3]);
}

// The server's answer to a known computer. The device identifier only selects which pairing key to
// use; whether the client really holds that key shows in HandleFinish.
void TqxTetheringEndpoint::HandleHello(TSession& ASession, const TFrame& AFrame)
{
    TakeRemote(ASession, AFrame);
    if (ASession.Remote.ManagerIdentifier == FIdentifier)
        return Drop(ASession.Id, QStringLiteral("a connection from this manager itself"), true);
    // An empty key means there is no pairing with this computer, and the client is told so instead
    // of being left to time out.
    const QByteArray pairingKey = FAdapter.PairingKey(ASession.Remote.DeviceIdentifier);
    if (pairingKey.isEmpty())
        return Refuse(ASession, RefusedUnknownDevice, TTetheringRefusal::trUnknownDevice,
                      QStringLiteral("not paired with its computer"));
    ASession.KeyShare = TqxTetheringCrypto::NewX25519KeyPair();
    const QByteArray shared = TqxTetheringCrypto::X25519(ASession.KeyShare.Private, AFrame.Fields[4]);
    if (shared.isEmpty())
        return Drop(ASession.Id, QStringLiteral("its key share is no key"), true);
    QList<QByteArray> accept = OwnGreeting();
    accept << ASession.KeyShare.Public;
    // The hash ties the keys to both greetings, so a change to either on the way yields other
    // proofs. The Hello is encoded again from its fields, which has to give the bytes the client
    // sent. The proof is added later because it is derived from this hash.
    const QByteArray hash = GreetingHash(Encode(TFrameKind::fkHello, AFrame.Fields), accept);
    const TConnectKeys keys = ConnectKeys(pairingKey, shared, hash);
    ASession.ClientProof = keys.ClientProof;
    // The channel keys are only put aside here. The phase is not yet pPaired, so the Accept below
    // still goes out unsealed.
    ASession.ReceiveKey = keys.Channel.ClientToServer;
    ASession.SendKey = keys.Channel.ServerToClient;
    // The private half is of no more use once the shared secret is computed.
    ASession.KeyShare = {};
    ASession.Phase = TPhase::pAwaitFinish;
    Write(ASession, TFrameKind::fkAccept, accept << keys.ServerProof);
}

// The client's side of the exchange: checks who answered, works out the same keys and tests the
// server's proof before it gives its own.
void TqxTetheringEndpoint::HandleAccept(TSession& ASession, const TFrame& AFrame)
{
    // Discovery may be out of date: another manager can have taken over the address and port by
    // now.
    if (Text(AFrame.Fields[0]) != ASession.Remote.ManagerIdentifier)
        return Drop(ASession.Id, QStringLiteral("another manager answers at this address"), true);
    TakeRemote(ASession, AFrame);
    const QByteArray pairingKey = FAdapter.PairingKey(ASession.Remote.DeviceIdentifier);
    if (pairingKey.isEmpty())
        return Refuse(ASession, RefusedUnknownDevice, TTetheringRefusal::trUnknownDevice,
                      QStringLiteral("not paired with its computer"));
    const QByteArray shared = TqxTetheringCrypto::X25519(ASession.KeyShare.Private, AFrame.Fields[4]);
    if (shared.isEmpty())
        return Drop(ASession.Id, QStringLiteral("its key share is no key"), true);
    const TConnectKeys keys = ConnectKeys(pairingKey, shared, GreetingHash(ASession.HelloFrame, AFrame.Fields));
    ASession.KeyShare = {};
    // Checked first, so a server that does not hold the pairing key gets no proof from this side.
    if (!SameProof(AFrame.Fields[5], keys.ServerProof))
        return Refuse(ASession, RefusedWrongKey, TTetheringRefusal::trWrongKey,
                      QStringLiteral("its proof of the pairing key is wrong"));
    // Has to be written before BecomePaired, which makes Write seal: the server is still in
    // pAwaitFinish and reads plain frames.
    Write(ASession, TFrameKind::fkFinish, {keys.ClientProof});
    BecomePaired(ASession, keys.Channel, true);
}

void TqxTetheringEndpoint::HandleFinish(TSession& ASession, const TFrame& AFrame)
{
    if (!SameProof(AFrame.Fields[0], ASession.ClientProof))
        return Refuse(ASession, RefusedWrongKey, TTetheringRefusal::trWrongKey,
                      QStringLiteral("its proof of the pairing key is wrong"));
    // The server receives with the client-to-server key, so its receive key comes first here.
    BecomePaired(ASession, {ASession.ReceiveKey, ASession.SendKey}, false);
}

// Opens a pairing by code on the server. No key is needed for it; the session then rests in
// pAwaitAnswer until the program's answer comes back through the inbox.
void TqxTetheringEndpoint::HandlePairHello(TSession& ASession, const TFrame& AFrame)
{
    TakeRemote(ASession, AFrame);
    if (ASession.Remote.ManagerIdentifier == FIdentifier)
        return Drop(ASession.Id, QStringLiteral("a connection from this manager itself"), true);
    // A new code for each request, so a wrong guess made on one connection tells nothing about the
    // next.
    ASession.Code = TqxTetheringCrypto::NewPairingCode();
    ASession.Phase = TPhase::pAwaitAnswer;
    // The user reads the code and walks to the other computer: the greeting waits for that.
    ASession.Handshake->start(TqxTetheringNetworkAdapter::PairingTimeoutMs);
    FAdapter.AskPairingRequest(ASession.Id, ASession.Remote, ASession.Code);
}

// Runs as an inbox item some time after the question was asked, by which time the session may have
// moved on or ended.
void TqxTetheringEndpoint::AnswerPairingRequest(int ASession, const QString& ACode, bool AAccept)
{
    TSession* session = Find(ASession);
    // Session numbers begin at 1 again with each new endpoint. Comparing the code as well keeps a
    // late answer from reaching another session with the same number.
    if (!session || session->Phase != TPhase::pAwaitAnswer || session->Code != ACode)
        return;
    if (!AAccept) {
        Write(*session, TFrameKind::fkRefused,
              {RefusedNoPairing, Field(QStringLiteral("the other computer offers no pairing now"))});
        // Drop aborts the socket, which would throw away the refusal if it had not been sent by
        // then.
        session->Socket->waitForBytesWritten(ByeFlushMs);
        return Drop(ASession, QStringLiteral("refused: no pairing offered"), true);
    }
    QString ownDevice;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        ownDevice = FAdapter.FDeviceID;
    }
    // Both sides must name the devices in the same order or their confirmations will not match:
    // first the computer that connected, then the one that shows the code. GivePairingCode builds
    // the same pair from its own point of view.
    session->Spake = std::make_unique<TqxTetheringCrypto::TSpake2>(TqxTetheringCrypto::TSpake2::TRole::B,
                                                                   PairingIdentity(session->Remote.DeviceIdentifier),
                                                                   PairingIdentity(ownDevice), session->Code);
    session->Phase = TPhase::pAwaitConfirm;
    Write(*session, TFrameKind::fkPairShare, OwnGreeting() << session->Spake->Message());
}

// The server has agreed and shows its code. Its share is put aside, because the SPAKE2 object that
// consumes it cannot be built before the user has typed the code.
void TqxTetheringEndpoint::HandlePairShare(TSession& ASession, const TFrame& AFrame)
{
    if (Text(AFrame.Fields[0]) != ASession.Remote.ManagerIdentifier)
        return Drop(ASession.Id, QStringLiteral("another manager answers at this address"), true);
    TakeRemote(ASession, AFrame);
    ASession.Spake.reset();
    ASession.PeerShare = AFrame.Fields[4];
    ASession.Phase = TPhase::pAwaitCode;
    // The time starts anew, so the user has the full pairing time from the moment the code is
    // asked for.
    ASession.Handshake->start(TqxTetheringNetworkAdapter::PairingTimeoutMs);
    FAdapter.QueueEvent(
        [remote = ASession.Remote](TTetheringManager& AManager) { AManager.OnRequestPairingCode(remote); });
}

// Continues the client's pairing with what the user typed. The first session that waits for a code
// from this manager gets it and the loop ends there, which also keeps Drop from changing the map
// under a running loop.
void TqxTetheringEndpoint::GivePairingCode(const QString& AManagerID, const QString& ACode)
{
    for (auto& [id, session] : FSessions) {
        if (session->Phase != TPhase::pAwaitCode || session->Remote.ManagerIdentifier != AManagerID)
            continue;
        const int sessionID = id;
        const QString digits = TqxTetheringCrypto::PairingCodeDigitsOf(ACode);
        // Covers both a cancelled dialog and text that is no eight-digit code. The connection
        // closes without a log entry.
        if (digits.isEmpty())
            return Drop(sessionID, QStringLiteral("no pairing code was given"), false);
        QString ownDevice;
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            ownDevice = FAdapter.FDeviceID;
        }
        session->Spake = std::make_unique<TqxTetheringCrypto::TSpake2>(
            TqxTetheringCrypto::TSpake2::TRole::A, PairingIdentity(ownDevice),
            PairingIdentity(session->Remote.DeviceIdentifier), digits);
        // Yields the shared key, on which the confirmation sent below depends.
        if (!session->Spake->Finish(session->PeerShare))
            return Drop(sessionID, QStringLiteral("its pairing share is no point of the curve"), true);
        session->Phase = TPhase::pAwaitPairDone;
        // The message and the confirmation travel together, so the server can check the code in a
        // single step.
        Write(*session, TFrameKind::fkPairConfirm, {session->Spake->Message(), session->Spake->ConfirmationA()});
        return;
    }
}

void TqxTetheringEndpoint::HandlePairConfirm(TSession& ASession, const TFrame& AFrame)
{
    // The order matters: the confirmation exists only after Finish has succeeded. A wrong code
    // ends the session, so each connection allows one guess.
    if (!ASession.Spake->Finish(AFrame.Fields[0]) || !SameProof(AFrame.Fields[1], ASession.Spake->ConfirmationA()))
        return Refuse(ASession, RefusedWrongCode, TTetheringRefusal::trWrongCode,
                      QStringLiteral("the pairing code typed there is wrong"));
    // Goes out before CompletePairing, which discards the SPAKE2 object and switches Write to
    // sealing, while the client still expects a plain PairDone.
    Write(ASession, TFrameKind::fkPairDone, {ASession.Spake->ConfirmationB()});
    CompletePairing(ASession, false);
}

// Both sides derive the same keys from the shared key and the transcript, so no key crosses the
// network. The pairing key lasts for later connections; the channel keys serve this one alone.
void TqxTetheringEndpoint::CompletePairing(TSession& ASession, bool AClient)
{
    const QByteArray key = PairingKey(ASession.Spake->SharedKey(), ASession.Spake->Transcript());
    const TChannelKeys channel = PairingChannelKeys(ASession.Spake->SharedKey(), ASession.Spake->Transcript());
    ASession.Spake.reset();
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        // Stored by computer, not by manager: it replaces an earlier key and covers other managers
        // that name the same device.
        FAdapter.FPairingKeys[ASession.Remote.DeviceIdentifier] = key;
    }
    // Gives the key to the program, which can hand it back through SetPairingKeys at a later
    // start.
    FAdapter.QueueEvent(
        [remote = ASession.Remote, key](TTetheringManager& AManager) { AManager.OnPaired(remote, key); });
    BecomePaired(ASession, channel, AClient);
}

void TqxTetheringEndpoint::HandlePairDone(TSession& ASession, const TFrame& AFrame)
{
    // Only the computer that showed the code can confirm it: anyone else in between is refused here.
    if (!SameProof(AFrame.Fields[0], ASession.Spake->ConfirmationB()))
        return Refuse(ASession, RefusedWrongCode, TTetheringRefusal::trWrongCode,
                      QStringLiteral("its confirmation of the pairing code is wrong"));
    CompletePairing(ASession, true);
}

void TqxTetheringEndpoint::HandleRefused(TSession& ASession, const TFrame& AFrame)
{
    // A missing field reads as empty. That, like a reason not listed here, is reported as
    // trUnknownDevice.
    const QByteArray reason = AFrame.Fields.value(0);
    TTetheringRefusal refusal = TTetheringRefusal::trUnknownDevice;
    if (reason == RefusedWrongKey)
        refusal = TTetheringRefusal::trWrongKey;
    else if (reason == RefusedWrongCode)
        refusal = TTetheringRefusal::trWrongCode;
    else if (reason == RefusedNoPairing)
        refusal = TTetheringRefusal::trNoPairing;
    else if (reason == RefusedFormat)
        refusal = TTetheringRefusal::trFormat;
    FAdapter.Refused(ASession.Remote, refusal, true);
    Drop(ASession.Id, "refused by the peer: " + Text(AFrame.Fields.value(1)), true);
}

// For a peer that failed a check on this side. The reason field is for the other program to act
// on, the text for its log.
void TqxTetheringEndpoint::Refuse(TSession& ASession, const QByteArray& AReason, TTetheringRefusal ARefusal,
                                  const QString& AWhy)
{
    // The flush can end the session (its peer closed it): nothing of it is used after.
    const int id = ASession.Id;
    const TTetheringManagerInfo remote = ASession.Remote;
    Write(ASession, TFrameKind::fkRefused, {AReason, Field(AWhy)});
    ASession.Socket->waitForBytesWritten(ByeFlushMs);
    FAdapter.Refused(remote, ARefusal, false);
    Drop(id, "refused: " + AWhy, true);
}

// The one place where a channel becomes sealed, reached from both kinds of greeting. Frames meant
// to be plain have to be written before this call.
void TqxTetheringEndpoint::BecomePaired(TSession& ASession, const TChannelKeys& AKeys, bool AClient)
{
    ASession.Phase = TPhase::pPaired;
    // One side's sending key is the other side's receiving key, so the pair is assigned crosswise
    // by role.
    ASession.SendKey = AClient ? AKeys.ClientToServer : AKeys.ServerToClient;
    ASession.ReceiveKey = AClient ? AKeys.ServerToClient : AKeys.ClientToServer;
    // Both directions begin at 0 under new keys, which keeps the two computers' counts equal from
    // the first sealed frame.
    ASession.SendNumber = 0;
    ASession.ReceiveNumber = 0;
    ASession.HelloFrame.clear();
    ASession.ClientProof.clear();
    ASession.PeerShare.clear();
    ASession.Code.clear();
    // The server has seen the client's proof; the client knows the server once a sealed frame opens.
    ASession.SealedHeard = !AClient;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        TqxTetheringNetworkAdapter::TSessionState& state = FAdapter.FSessions[ASession.Id];
        state.Remote = ASession.Remote;
        // Not enough for callers yet: EstablishedSession also asks for the profile list, which the
        // peer sends as its first sealed frame.
        state.Established = true;
        FAdapter.FChanged.notify_all();
    }
    // Sent at once by both sides. On arrival it ends the peer's greeting timer and completes its
    // Pair call.
    SendProfiles(ASession);
}

// Handles the frames found inside sealed ones. Their sender is known by then, so the names in
// ASession.Remote can be relied on to label what arrives.
void TqxTetheringEndpoint::HandlePaired(TSession& ASession, const TFrame& AFrame)
{
    const int id = ASession.Id;
    switch (AFrame.Kind) {
    case TFrameKind::fkProfiles: {
        QList<TTetheringProfileInfo> profiles;
        // Five fields make a profile, and an incomplete group at the end is ignored: with 12
        // fields, i = 0 and i = 5 are read, while at i = 10 the test 14 < 12 fails.
        for (int i = 0; i + 4 < AFrame.Fields.size(); i += 5) {
            TTetheringProfileInfo info;
            info.ManagerIdentifier = ASession.Remote.ManagerIdentifier;
            info.ProfileIdentifier = Text(AFrame.Fields[i]);
            info.ProfileText = Text(AFrame.Fields[i + 1]);
            info.ProfileGroup = Text(AFrame.Fields[i + 2]);
            info.ProfileType = Text(AFrame.Fields[i + 3]);
            info.ProfileVersion = AFrame.Fields[i + 4].toInt();
            profiles.append(info);
        }
        {
            // The events are queued before a waiting pairing hears of its end, so they come before its own.
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            bool added = false;
            int attempt = 0;
            TqxTetheringNetworkAdapter::TSessionState& state = FAdapter.FSessions[id];
            state.Profiles = profiles;
            // The first list completes the pairing: it stops the greeting timer and settles the
            // waiting attempt. Later lists just replace the earlier one.
            if (!state.ProfilesKnown) {
                state.ProfilesKnown = true;
                ASession.Handshake->stop();
                attempt = ASession.Attempt;
                // A manager that paired with us before discovery found it.
                if (!FAdapter.FManagers.count(ASession.Remote.ManagerIdentifier) &&
                    int(FAdapter.FManagers.size()) < TqxTetheringNetworkAdapter::MaxRemoteManagers) {
                    // The manager's listening port may be missing here; Pair refuses a manager
                    // with port 0 until an announcement has supplied it.
                    FAdapter.FManagers[ASession.Remote.ManagerIdentifier].Info = ASession.Remote;
                    added = true;
                }
            }
            if (attempt != 0)
                if (auto it = FAdapter.FAttempts.find(attempt); it != FAdapter.FAttempts.end())
                    it->second = TqxTetheringNetworkAdapter::TOutcome::oDone;
            // Connected profiles that the peer no longer has are connected no more.
            for (auto it = FAdapter.FConnected.begin(); it != FAdapter.FConnected.end();) {
                const QStringList parts = it->split('\n');
                // Both conditions must hold: the entry belongs to this manager, and no profile in
                // the new list has its identifier.
                const bool gone = parts.value(1) == ASession.Remote.ManagerIdentifier &&
                                  std::none_of(profiles.begin(), profiles.end(), [&](const TTetheringProfileInfo& p) {
                                      return p.ProfileIdentifier == parts.value(2);
                                  });
                it = gone ? FAdapter.FConnected.erase(it) : std::next(it);
            }
            if (added)
                FAdapter.QueueEvent(
                    [remote = ASession.Remote](TTetheringManager& AManager) { AManager.OnNewManager(remote); });
            // The event asks for the profiles of all managers when it runs, so it reports the
            // state of that moment rather than this one list.
            FAdapter.QueueEvent(
                [](TTetheringManager& AManager) { AManager.OnEndProfilesDiscovery(AManager.RemoteProfiles()); });
            FAdapter.FChanged.notify_all();
        }
        return;
    }
    case TFrameKind::fkResource: {
        quint64 sequence = 0;
        ToNumber(AFrame.Fields[0], ~quint64(0), sequence);
        const QString from = Text(AFrame.Fields[1]);
        const QString to = Text(AFrame.Fields[2]);
        TTetheringProfileInfo sender;
        bool known = false;
        bool local = false;
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            // The sender must be in the list this very connection sent. Its full description is
            // taken from there, as the frame carries just the identifier.
            for (const TTetheringProfileInfo& p : FAdapter.FSessions[id].Profiles)
                if (p.ProfileIdentifier == from) {
                    sender = p;
                    known = true;
                }
            local = FAdapter.FLocalProfiles.count(to) != 0;
        }
        if (!known || !local) {
            const QString why = known ? QStringLiteral("no such profile") : QStringLiteral("unknown sender");
            // Returns the sequence number unchanged, by which the sender finds its waiting Send.
            Write(ASession, TFrameKind::fkNak, {AFrame.Fields[0], Field(why)});
            return;
        }
        TRemoteResource resource;
        resource.Hint = Text(AFrame.Fields[3]);
        resource.ResType = TRemoteResourceType::rrtStream;
        resource.StreamValue = AFrame.Fields[4];
        resource.Profile = sender;
        // The acknowledgement that follows means the resource is queued for the profile, not that
        // the program has dealt with it.
        FAdapter.QueueDelivery(to, resource);
        Write(ASession, TFrameKind::fkAck, {AFrame.Fields[0]});
        return;
    }
    case TFrameKind::fkAck:
    case TFrameKind::fkNak: {
        quint64 sequence = 0;
        ToNumber(AFrame.Fields[0], ~quint64(0), sequence);
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        const auto it = FAdapter.FSends.find(sequence);
        // An answer to nothing this connection sent (or to a send given up) changes nothing.
        if (it != FAdapter.FSends.end() && it->second.Session == id &&
            it->second.Outcome == TqxTetheringNetworkAdapter::TOutcome::oPending) {
            // Done makes the waiting Send return true, refused makes it return false.
            it->second.Outcome = AFrame.Kind == TFrameKind::fkAck ? TqxTetheringNetworkAdapter::TOutcome::oDone
                                                                  : TqxTetheringNetworkAdapter::TOutcome::oRefused;
            FAdapter.FChanged.notify_all();
        }
        return;
    }
    // The reason is kept for Forget, which runs inside Drop and chooses from it between unpaired
    // and shut down.
    case TFrameKind::fkBye:
        ASession.ByeHeard = true;
        ASession.ByeReason = AFrame.Fields[0];
        // An unpairing works on both computers: without the key, neither can connect again until a
        // code is typed.
        if (ASession.ByeReason == ByeUnpair) {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            FAdapter.FPairingKeys.erase(ASession.Remote.DeviceIdentifier);
        }
        return Drop(id, QString(), false);
    default: return Drop(id, QStringLiteral("frame kind %1 out of turn").arg(int(AFrame.Kind)), true);
    }
}

// The one place that seals outgoing frames. The counter moves with each of them; a frame sealed
// elsewhere without counting would put the peer's count out of step.
void TqxTetheringEndpoint::Write(TSession& ASession, TFrameKind AKind, const QList<QByteArray>& AFields)
{
    if (ASession.Phase == TPhase::pPaired)
        ASession.Socket->write(Seal(ASession.SendKey, ASession.SendNumber++, AKind, AFields));
    else
        ASession.Socket->write(Encode(AKind, AFields));
}

// Sends the whole list each time. An empty list is sent too, since the peer waits for it to finish
// its pairing.
void TqxTetheringEndpoint::SendProfiles(TSession& ASession)
{
    QList<QByteArray> fields;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        for (const auto& [id, info] : FAdapter.FLocalProfiles) {
            // The peer's frame limit is respected by leaving out the profiles beyond MaxProfiles.
            if (fields.size() >= 5 * MaxProfiles)
                break;
            fields << Field(info.ProfileIdentifier) << FieldWithin(info.ProfileText, MaxProfileText)
                   << FieldWithin(info.ProfileGroup, MaxProfileGroup) << Field(ProfileType) << Number(ProfileVersion);
        }
    }
    Write(ASession, TFrameKind::fkProfiles, fields);
}

void TqxTetheringEndpoint::SendProfilesToAll()
{
    for (auto& [id, session] : FSessions)
        if (session->Phase == TPhase::pPaired)
            SendProfiles(*session);
}

// The field order matches what HandlePaired reads: sequence, sender, receiver, name, value.
void TqxTetheringEndpoint::SendResource(int ASession, quint64 ASequence, const QString& AFrom, const QString& ATo,
                                        const QString& AName, const QByteArray& AValue)
{
    TSession* session = Find(ASession);
    // The session can end between Send's check and this item. The send is then marked lost, so the
    // caller does not wait out its time.
    if (!session || session->Phase != TPhase::pPaired) {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        if (auto it = FAdapter.FSends.find(ASequence); it != FAdapter.FSends.end())
            it->second.Outcome = TqxTetheringNetworkAdapter::TOutcome::oLost;
        FAdapter.FChanged.notify_all();
        return;
    }
    Write(*session, TFrameKind::fkResource, {Number(ASequence), Field(AFrom), Field(ATo), Field(AName), AValue});
}

// Logged as a fault, so on a paired session the program also hears OnConnectionDropped.
void TqxTetheringEndpoint::DropSession(int ASession, const QString& AWhy) { Drop(ASession, AWhy, true); }

// Forgets the key first, then says goodbye on each connection to that manager and closes it.
void TqxTetheringEndpoint::UnPair(const QString& AManagerID)
{
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        if (const auto it = FAdapter.FManagers.find(AManagerID); it != FAdapter.FManagers.end())
            FAdapter.FPairingKeys.erase(it->second.Info.DeviceIdentifier);
        // Covers a manager that is connected without being in FManagers, for instance because that
        // table was full.
        for (const auto& [id, session] : FSessions)
            if (session->Remote.ManagerIdentifier == AManagerID)
                FAdapter.FPairingKeys.erase(session->Remote.DeviceIdentifier);
    }
    std::vector<int> ids;
    for (auto& [id, session] : FSessions)
        if (session->Remote.ManagerIdentifier == AManagerID)
            ids.push_back(id);
    // Flushing the farewell can end a session under way (its peer closed it): each is looked up again.
    for (int id : ids) {
        TSession* session = Find(id);
        if (!session)
            continue;
        // Set as if the peer had said it, so Forget reports OnUnPairManager here too.
        session->ByeHeard = true;
        session->ByeReason = ByeUnpair;
        if (session->Phase == TPhase::pPaired) {
            Write(*session, TFrameKind::fkBye, {ByeUnpair});
            session->Socket->waitForBytesWritten(ByeFlushMs);
        }
        Drop(id, QString(), false);
    }
}

// Each session ends here, whatever the cause. Calling it for an id that has gone does nothing,
// which lets several signals and handlers report the same end.
void TqxTetheringEndpoint::Drop(int ASession, const QString& AWhy, bool ALog)
{
    const auto it = FSessions.find(ASession);
    if (it == FSessions.end())
        return;
    // Out of the map before anything else happens, so a nested call finds nothing. The session is
    // freed when this method returns, and references that callers still hold die with it.
    std::unique_ptr<TSession> session = std::move(it->second);
    FSessions.erase(it);
    const bool fault = ALog && !AWhy.isEmpty();
    if (fault)
        qCWarning(lcTethering) << "Tethering: dropping the connection of" << Where(session->Socket) << "-" << AWhy;
    // A connection that fails during its greeting is logged but not reported this way; a refusal
    // has its own event.
    if (fault && session->Phase == TPhase::pPaired)
        FAdapter.QueueEvent([remote = session->Remote, AWhy](TTetheringManager& AManager) {
            AManager.OnConnectionDropped(remote, AWhy);
        });
    Forget(*session);
    session->Handshake->stop();
    session->Handshake->deleteLater();
    // Cut off before the abort, which would otherwise signal a disconnect back into this object.
    session->Socket->disconnect(this);
    session->Socket->abort();
    // Freed later: this may run inside one of the socket's own signals.
    session->Socket->deleteLater();
}

// Takes the session out of the adapter's tables, settles whatever waits on it, and tells the
// program if the manager is gone with it.
void TqxTetheringEndpoint::Forget(TSession& ASession)
{
    const bool wasPaired = ASession.Phase == TPhase::pPaired;
    const TTetheringManagerInfo remote = ASession.Remote;
    bool lastOfManager = false;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        FAdapter.FSessions.erase(ASession.Id);
        // Only a pending attempt is lost. One that is already done stays so, even if the
        // connection ends before Pair has read the result.
        if (ASession.Attempt != 0)
            if (auto it = FAdapter.FAttempts.find(ASession.Attempt);
                it != FAdapter.FAttempts.end() && it->second == TqxTetheringNetworkAdapter::TOutcome::oPending)
                it->second = TqxTetheringNetworkAdapter::TOutcome::oLost;
        // Wakes each Send whose message had no answer yet; it then throws.
        for (auto& [sequence, send] : FAdapter.FSends)
            if (send.Session == ASession.Id && send.Outcome == TqxTetheringNetworkAdapter::TOutcome::oPending)
                send.Outcome = TqxTetheringNetworkAdapter::TOutcome::oLost;
        // Two managers can hold two connections, for example when both connect at once. The first
        // to close changes nothing for the program; the second makes this true. While this side
        // stops, nothing is reported, as the others did not leave.
        lastOfManager = wasPaired && !FAdapter.FStopping && FAdapter.EstablishedSession(remote.ManagerIdentifier) == 0;
        if (lastOfManager)
            for (auto it = FAdapter.FConnected.begin(); it != FAdapter.FConnected.end();)
                it =
                    it->section('\n', 1, 1) == remote.ManagerIdentifier ? FAdapter.FConnected.erase(it) : std::next(it);
        FAdapter.FChanged.notify_all();
    }
    if (!lastOfManager)
        return;
    if (ASession.ByeHeard && ASession.ByeReason == ByeUnpair)
        FAdapter.QueueEvent([remote](TTetheringManager& AManager) { AManager.OnUnPairManager(remote); });
    else
        FAdapter.QueueEvent([remote](TTetheringManager& AManager) { AManager.OnRemoteManagerShutdown(remote); });
}

// ---- adapter

TqxTetheringNetworkAdapter::TqxTetheringNetworkAdapter(std::shared_ptr<TTetheringManager::TGate> AGate)
    : FGate(std::move(AGate)),
      FIdentifier(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()),
      FDeviceID(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()),
      FDeviceName(QSysInfo::machineHostName())
{
}

// Waits for the workers and the communication thread, which both use this object.
TqxTetheringNetworkAdapter::~TqxTetheringNetworkAdapter() { Finish(); }

QString TqxTetheringNetworkAdapter::Text() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FText;
}

void TqxTetheringNetworkAdapter::SetText(const QString& AValue)
{
    std::lock_guard<std::mutex> lock(FLock);
    FText = AValue;
}

QString TqxTetheringNetworkAdapter::DeviceIdentifier() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FDeviceID;
}

QString TqxTetheringNetworkAdapter::DeviceName() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FDeviceName;
}

void TqxTetheringNetworkAdapter::SetDevice(const QString& AIdentifier, const QString& AName)
{
    std::lock_guard<std::mutex> lock(FLock);
    FDeviceID = AIdentifier;
    FDeviceName = AName;
}

// Replaces the whole table. Entries without a device or with a key of the wrong length are left
// out, so IsPaired is false for them.
void TqxTetheringNetworkAdapter::SetPairingKeys(const std::map<QString, QByteArray>& AKeys)
{
    std::lock_guard<std::mutex> lock(FLock);
    FPairingKeys.clear();
    for (const auto& [device, key] : AKeys)
        if (!device.isEmpty() && key.size() == PairingKeySize)
            FPairingKeys[device] = key;
}

// Affects later greetings. Unlike UnPair, it leaves an open connection as it is.
void TqxTetheringNetworkAdapter::RemovePairingKey(const QString& ADeviceIdentifier)
{
    std::lock_guard<std::mutex> lock(FLock);
    FPairingKeys.erase(ADeviceIdentifier);
}

bool TqxTetheringNetworkAdapter::IsPaired(const QString& ADeviceIdentifier) const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FPairingKeys.count(ADeviceIdentifier) != 0;
}

// Empty when there is no pairing; the greeting handlers take that as an unknown computer.
QByteArray TqxTetheringNetworkAdapter::PairingKey(const QString& ADeviceIdentifier) const
{
    std::lock_guard<std::mutex> lock(FLock);
    const auto it = FPairingKeys.find(ADeviceIdentifier);
    return it != FPairingKeys.end() ? it->second : QByteArray();
}

QString TqxTetheringNetworkAdapter::AllowedAdapters() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FAllowedAdapters;
}

void TqxTetheringNetworkAdapter::SetAllowedAdapters(const QString& AValue)
{
    {
        // The lock is released before Stop, because StopLocked takes it again and the mutex is not
        // recursive.
        std::lock_guard<std::mutex> lock(FLock);
        FAllowedAdapters = AValue;
    }
    // A plain search for the word, in either case: "Other, network" keeps the network running, an
    // empty text stops it.
    if (!AValue.contains(QLatin1String("Network"), Qt::CaseInsensitive))
        Stop();
}

TTetheringNetworkSettings TqxTetheringNetworkAdapter::Settings() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FSettings;
}

void TqxTetheringNetworkAdapter::SetSettings(const TTetheringNetworkSettings& AValue)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        // Setting equal values does not cut existing connections.
        if (FSettings == AValue)
            return;
        FSettings = AValue;
    }
    // The network is stopped, not restarted: the next call that needs it starts it with the new
    // settings.
    std::lock_guard<std::mutex> run(FRunLock);
    if (FCommThread)
        StopLocked();
}

// Starts the network when needed and waits until it listens. FRunLock is held throughout, so two
// callers cannot start two threads.
bool TqxTetheringNetworkAdapter::EnsureStarted()
{
    std::lock_guard<std::mutex> run(FRunLock);
    if (FFinished)
        return false;
    if (!AllowedAdapters().contains(QLatin1String("Network"), Qt::CaseInsensitive))
        return false;
    // The thread is still running, so its state is the answer. A thread that has ended, for
    // example after a failed start, is cleared away below and replaced.
    if (FCommThread && !FCommThread->WaitFor(0)) {
        std::lock_guard<std::mutex> lock(FLock);
        return FListening;
    }
    StopLocked();
    // A new list with each communication thread: the earlier one, and the threads it held, are gone by now.
    FThreadObjList = std::make_unique<TqxThreadObjList>();
    {
        // Has to happen before the thread starts. StopLocked has just set FStopping, which would
        // end the wait below at once, and a failure flag from an earlier start would do the same.
        std::lock_guard<std::mutex> lock(FLock);
        FStopping = false;
        FListening = false;
        FStartFailed = false;
    }
    FCommThread = std::make_unique<TqxTetheringNetworkManagerCommunicationThread>(*this);
    FCommThread->Start();
    std::unique_lock<std::mutex> lock(FLock);
    // The wait releases FLock, which the new thread needs to report its result.
    WaitUntil(lock, StartTimeoutMs, [this] { return FListening || FStartFailed; });
    return FListening;
}

bool TqxTetheringNetworkAdapter::Running() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FListening;
}

void TqxTetheringNetworkAdapter::Stop()
{
    std::lock_guard<std::mutex> run(FRunLock);
    StopLocked();
}

// Like Stop, but for good: with FFinished set, EnsureStarted and StartWorker refuse.
void TqxTetheringNetworkAdapter::Finish()
{
    std::lock_guard<std::mutex> run(FRunLock);
    FFinished = true;
    StopLocked();
}

void TqxTetheringNetworkAdapter::Withdraw()
{
    std::lock_guard<std::mutex> lock(FLock);
    FWithdrawn = true;
}

// Needs FRunLock held and FLock free. Known managers and pairing keys stay, so a later start can
// connect again without a new search or code.
void TqxTetheringNetworkAdapter::StopLocked()
{
    {
        // FStopping ends the waits of workers and callers. Without it, the reset below would have
        // to sit out their full timeouts.
        std::lock_guard<std::mutex> lock(FLock);
        FStopping = true;
        FChanged.notify_all();
    }
    // The workers wait on the communication thread, so they end first.
    FThreadObjList.reset();
    // These pointers belonged to the list that has just gone.
    FWorkers.clear();
    if (FCommThread) {
        FCommThread->Terminate();
        FCommThread.reset();
    }
    std::lock_guard<std::mutex> lock(FLock);
    FSessions.clear();
    FConnected.clear();
    // Settled but not erased: the callers still waiting read the outcome and remove their entries
    // themselves.
    for (auto& [id, outcome] : FAttempts)
        if (outcome == TOutcome::oPending)
            outcome = TOutcome::oLost;
    for (auto& [sequence, send] : FSends)
        if (send.Outcome == TOutcome::oPending)
            send.Outcome = TOutcome::oLost;
    FListening = false;
    FChanged.notify_all();
}

// The way onto the communication thread for everyone else. False means there is no running
// endpoint and the work was not taken.
bool TqxTetheringNetworkAdapter::Post(std::function<void(TqxTetheringEndpoint&)> AWork)
{
    std::lock_guard<std::mutex> lock(FInboxLock);
    if (!FInboxWake)
        return false;
    FInbox.push_back(std::move(AWork));
    // One wake-up serves all the work that gathers before the inbox is drained: three quick posts
    // give one Wake.
    if (!FWakePosted) {
        FWakePosted = true;
        // Called under the lock, so Execute cannot withdraw and destroy the wake-up in the middle
        // of the call.
        FInboxWake->Wake();
    }
    return true;
}

// Hands an event over for the program. The gate is shared, so it outlives the adapter if need be,
// and an event that runs once Manager is null does nothing.
void TqxTetheringNetworkAdapter::QueueEvent(std::function<void(TTetheringManager&)> AEvent)
{
    TqxThread::Queue([gate = FGate, event = std::move(AEvent)] {
        std::lock_guard<std::recursive_mutex> lock(gate->Lock);
        if (gate->Manager)
            event(*gate->Manager);
    });
}

// Makes a round trip: from the communication thread to the program, then back through Post to
// AnswerPairingRequest. The endpoint does not block meanwhile; the session waits in its phase.
void TqxTetheringNetworkAdapter::AskPairingRequest(int ASession, const TTetheringManagerInfo& ARemote,
                                                   const QString& ACode)
{
    QueueEvent([this, ASession, ARemote, ACode](TTetheringManager& AManager) {
        // Nobody answers for a program that does not show codes.
        bool accept = bool(AManager.OnPairingRequest);
        if (accept)
            AManager.OnPairingRequest(ARemote, TqxTetheringCrypto::ShownPairingCode(ACode), accept);
        Post([ASession, ACode, accept](TqxTetheringEndpoint& AEndpoint) {
            AEndpoint.AnswerPairingRequest(ASession, ACode, accept);
        });
    });
}

void TqxTetheringNetworkAdapter::Refused(const TTetheringManagerInfo& ARemote, TTetheringRefusal AReason, bool AByPeer,
                                         int APeerVersion)
{
    // Older programs repeat their queries, so a format difference found on this side is reported
    // once for each address. Refusals sent by the peer are reported each time.
    if (AReason == TTetheringRefusal::trFormat && !AByPeer) {
        std::lock_guard<std::mutex> lock(FLock);
        if (!FOlderPeersTold.insert(ARemote.Address).second)
            return;
    }
    TTetheringRefused refused;
    refused.Remote = ARemote;
    refused.Reason = AReason;
    refused.ByPeer = AByPeer;
    refused.PeerVersion = APeerVersion;
    QueueEvent([refused](TTetheringManager& AManager) { AManager.OnConnectionRefused(refused); });
}

void TqxTetheringNetworkAdapter::QueueDelivery(const QString& AProfileID, const TRemoteResource& AResource)
{
    QueueEvent([AProfileID, resource = AResource](TTetheringManager& AManager) mutable {
        AManager.DeliverResource(AProfileID, resource);
    });
}

// Called with FLock held. True means the condition came about in time and the network is not
// stopping, so false can mean either a timeout or a stop.
bool TqxTetheringNetworkAdapter::WaitUntil(std::unique_lock<std::mutex>& ALock, std::uint32_t ATimeout,
                                           const std::function<bool()>& ADone)
{
    return TWaitDeadline(ATimeout).Wait(FChanged, ALock, [&] { return FStopping || ADone(); }) && !FStopping;
}

// For work that waits and must not block the caller. Such work must not take FRunLock, and so must
// not call EnsureStarted or Connect: StopLocked holds that lock while it waits for the workers.
void TqxTetheringNetworkAdapter::StartWorker(std::function<void()> AWork)
{
    std::lock_guard<std::mutex> run(FRunLock);
    if (!FThreadObjList || FFinished)
        return;
    // Finished workers go, so a dialog that asks again and again does not pile them up.
    for (auto it = FWorkers.begin(); it != FWorkers.end();) {
        // WaitFor(0) does not wait; it just asks whether the thread has ended.
        if ((*it)->WaitFor(0)) {
            FThreadObjList->Remove(*it);
            it = FWorkers.erase(it);
        } else {
            ++it;
        }
    }
    TqxThread* worker = FThreadObjList->CreateAnonymousThread(std::move(AWork));
    FWorkers.push_back(worker);
    worker->Start();
}

// Returns as soon as the search has begun. The results come as events from RunDiscovery.
void TqxTetheringNetworkAdapter::Discover(std::uint32_t ATimeout, bool AAutoConnect)
{
    if (!EnsureStarted()) {
        qCWarning(lcTethering) << "Tethering: no discovery, the network does not run";
        return;
    }
    StartWorker([this, ATimeout, AAutoConnect] { RunDiscovery(ATimeout, AAutoConnect); });
}

void TqxTetheringNetworkAdapter::RunDiscovery(std::uint32_t ATimeout, bool AAutoConnect)
{
    quint64 round = 0;
    {
        std::lock_guard<std::mutex> lock(FLock);
        // A new number for this search, which OnAnswerDatagrams writes into each manager that
        // answers.
        round = ++FRound;
    }
    // Three queries over the time, for datagrams lost on the way.
    for (int i = 0; i < 3; ++i) {
        Post([](TqxTetheringEndpoint& AEndpoint) { AEndpoint.BroadcastQuery(); });
        std::unique_lock<std::mutex> lock(FLock);
        // The last wait takes what division left over: 1000 ms gives 333, 333 and 334. Answers do
        // not shorten the waits; only a stop ends them early.
        if (TWaitDeadline(i < 2 ? ATimeout / 3 : ATimeout - 2 * (ATimeout / 3)).Wait(FChanged, lock, [this] {
                return FStopping;
            }))
            return;
    }
    QList<TTetheringManagerInfo> found;
    {
        std::lock_guard<std::mutex> lock(FLock);
        for (const auto& [id, manager] : FManagers)
            if (manager.Round == round)
                found.append(manager.Info);
    }
    QueueEvent([found](TTetheringManager& AManager) { AManager.OnEndManagersDiscovery(found); });
    if (!AAutoConnect)
        return;
    // Only paired computers connect by themselves; the others wait for their users to pair them.
    for (const TTetheringManagerInfo& manager : found)
        if (IsPaired(manager.DeviceIdentifier) && !Pair(manager.ManagerIdentifier, PairTimeoutMs) && Running())
            qCWarning(lcTethering) << "Tethering: pairing with" << manager.Address << "did not work";
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FStopping)
            return;
    }
    QueueEvent([](TTetheringManager& AManager) {
        AManager.OnEndProfilesDiscovery(AManager.RemoteProfiles());
        AManager.OnEndAutoConnect();
    });
}

// The caller holds FLock. 0 means none, which is clear because session numbers begin at 1. A
// session without its profile list does not count, so whoever gets a number can rely on the list.
int TqxTetheringNetworkAdapter::EstablishedSession(const QString& AManagerID) const
{
    for (const auto& [id, state] : FSessions)
        if (state.Established && state.ProfilesKnown && state.Remote.ManagerIdentifier == AManagerID)
            return id;
    return 0;
}

// Blocks until the attempt is settled, so it must not run on the communication thread, which does
// the connecting. Also used by Connect to make sure of a connection, hence the quick true for one
// that stands.
bool TqxTetheringNetworkAdapter::Pair(const QString& AManagerID, std::uint32_t ATimeout, bool AByCode)
{
    int attempt = 0;
    TTetheringManagerInfo manager;
    {
        std::lock_guard<std::mutex> lock(FLock);
        // With a code a new pairing is made even over a standing connection.
        if (EstablishedSession(AManagerID) != 0 && !AByCode)
            return true;
        const auto it = FManagers.find(AManagerID);
        if (it == FManagers.end() || it->second.Info.Port == 0)
            return false;
        manager = it->second.Info;
        // Without a pairing nothing is tried: only the user's code pairs.
        if (!AByCode && !FPairingKeys.count(manager.DeviceIdentifier))
            return false;
        attempt = ++FNextAttempt;
        // Entered before the work is posted, so the endpoint finds the entry however soon it is
        // done.
        FAttempts[attempt] = TOutcome::oPending;
    }
    Post([attempt, manager, AByCode](TqxTetheringEndpoint& AEndpoint) {
        AEndpoint.OpenSession(attempt, manager, AByCode);
    });
    std::unique_lock<std::mutex> lock(FLock);
    WaitUntil(lock, ATimeout, [&] { return FAttempts[attempt] != TOutcome::oPending; });
    const bool paired = FAttempts[attempt] == TOutcome::oDone;
    // After a timeout the session may still be under way; its later result finds no entry and is
    // ignored.
    FAttempts.erase(attempt);
    return paired;
}

// Takes a manager the caller names, even one discovery has not met. The time allowed covers the
// person at the keyboard as well as the exchange itself.
void TqxTetheringNetworkAdapter::PairInBackground(const TTetheringManagerInfo& AManager)
{
    if (!EnsureStarted())
        return;
    {
        std::lock_guard<std::mutex> lock(FLock);
        // An entry that already has a port is kept, since it came from an announcement or an
        // earlier call.
        TRemoteManager& known = FManagers[AManager.ManagerIdentifier];
        if (known.Info.Port == 0)
            known.Info = AManager;
    }
    const QString id = AManager.ManagerIdentifier;
    // The user reads the code on the other computer and types it here.
    StartWorker([this, id] { Pair(id, PairingTimeoutMs + PairTimeoutMs, true); });
}

void TqxTetheringNetworkAdapter::GivePairingCode(const QString& AManagerID, const QString& ACode)
{
    Post([AManagerID, ACode](TqxTetheringEndpoint& AEndpoint) { AEndpoint.GivePairingCode(AManagerID, ACode); });
}

// Only posts the work. The keys are erased and the farewell sent on the communication thread, and
// the program hears of it through OnUnPairManager.
void TqxTetheringNetworkAdapter::UnPair(const TTetheringManagerInfo& AManager)
{
    const QString id = AManager.ManagerIdentifier;
    Post([id](TqxTetheringEndpoint& AEndpoint) { AEndpoint.UnPair(id); });
}

QList<TTetheringManagerInfo> TqxTetheringNetworkAdapter::RemoteManagers() const
{
    std::lock_guard<std::mutex> lock(FLock);
    QList<TTetheringManagerInfo> managers;
    for (const auto& [id, manager] : FManagers)
        managers.append(manager.Info);
    return managers;
}

// Two connections to one manager appear as one entry.
QList<TTetheringManagerInfo> TqxTetheringNetworkAdapter::PairedManagers() const
{
    std::lock_guard<std::mutex> lock(FLock);
    QList<TTetheringManagerInfo> managers;
    for (const auto& entry : FSessions) {
        const auto& state = entry.second;
        if (state.Established && state.ProfilesKnown &&
            std::none_of(managers.begin(), managers.end(), [&](const TTetheringManagerInfo& m) {
                return m.ManagerIdentifier == state.Remote.ManagerIdentifier;
            }))
            managers.append(state.Remote);
    }
    return managers;
}

QList<TTetheringProfileInfo> TqxTetheringNetworkAdapter::RemoteProfiles() const
{
    std::lock_guard<std::mutex> lock(FLock);
    QList<TTetheringProfileInfo> profiles;
    for (const auto& [id, state] : FSessions) {
        if (!state.Established || !state.ProfilesKnown)
            continue;
        for (const TTetheringProfileInfo& p : state.Profiles)
            if (!profiles.contains(p))
                profiles.append(p);
    }
    return profiles;
}

bool TqxTetheringNetworkAdapter::IsConnected(const QString& ALocalID, const TTetheringProfileInfo& ARemote) const
{
    std::lock_guard<std::mutex> lock(FLock);
    // The entry alone is not enough: the manager behind the profile must be connected at this
    // moment.
    return FConnected.count(ConnectedKey(ALocalID, ARemote)) && EstablishedSession(ARemote.ManagerIdentifier) != 0;
}

// Being connected is a note on this side: the call makes sure of the connection and checks the
// profile, but sends the peer nothing about it. It may block for as long as Pair does.
bool TqxTetheringNetworkAdapter::Connect(const QString& ALocalID, const TTetheringProfileInfo& ARemote)
{
    if (!EnsureStarted() || !Pair(ARemote.ManagerIdentifier, PairTimeoutMs))
        return false;
    std::lock_guard<std::mutex> lock(FLock);
    // Asked again, because the lock was free after Pair returned and the session may have ended
    // since.
    const int session = EstablishedSession(ARemote.ManagerIdentifier);
    if (session == 0)
        return false;
    const QList<TTetheringProfileInfo>& profiles = FSessions[session].Profiles;
    if (std::none_of(profiles.begin(), profiles.end(),
                     [&](const TTetheringProfileInfo& p) { return p.ProfileIdentifier == ARemote.ProfileIdentifier; }))
        return false;
    FConnected.insert(ConnectedKey(ALocalID, ARemote));
    return true;
}

// Removes the note and leaves the connection between the managers open. True even if the two were
// not connected.
bool TqxTetheringNetworkAdapter::Disconnect(const QString& ALocalID, const TTetheringProfileInfo& ARemote)
{
    std::lock_guard<std::mutex> lock(FLock);
    FConnected.erase(ConnectedKey(ALocalID, ARemote));
    return true;
}

// Blocks until the peer answers. True means it took the message, false that it refused it for an
// unknown profile; a broken connection or silence throws.
bool TqxTetheringNetworkAdapter::Send(const QString& ALocalID, const TTetheringProfileInfo& ARemote,
                                      const QString& ADescription, const QByteArray& AStream)
{
    const QByteArray name = Field(ADescription);
    // The frame's own header and field lengths, the sequence and the two profile identifiers at their largest.
    if (quint64(AStream.size()) + quint64(name.size()) + 256 > MaxFramePayload)
        throw ETetheringException(
            QStringLiteral("The message \"%1\" of %2 bytes is larger than a tethering frame carries")
                .arg(ADescription)
                .arg(AStream.size()));
    quint64 sequence = 0;
    int session = 0;
    {
        std::lock_guard<std::mutex> lock(FLock);
        session = EstablishedSession(ARemote.ManagerIdentifier);
        if (session == 0)
            throw ETetheringException(QStringLiteral("Not paired with the manager of the profile"));
        sequence = ++FNextSequence;
        // Registered before the work is posted, so even an immediate answer finds its entry.
        FSends[sequence] = {session, TOutcome::oPending};
    }
    const QString to = ARemote.ProfileIdentifier;
    if (!Post([session, sequence, ALocalID, to, ADescription, AStream](TqxTetheringEndpoint& AEndpoint) {
            AEndpoint.SendResource(session, sequence, ALocalID, to, ADescription, AStream);
        })) {
        std::lock_guard<std::mutex> lock(FLock);
        // Nobody will answer this one, so its entry is removed here before throwing.
        FSends.erase(sequence);
        throw ETetheringException(QStringLiteral("The network does not run"));
    }
    std::unique_lock<std::mutex> lock(FLock);
    WaitUntil(lock, SendTimeoutMs, [&] { return FSends[sequence].Outcome != TOutcome::oPending; });
    const TOutcome outcome = FSends[sequence].Outcome;
    FSends.erase(sequence);
    // Released before the Post and the exceptions below, none of which need it.
    lock.unlock();
    switch (outcome) {
    case TOutcome::oDone: return true;
    case TOutcome::oRefused: return false;
    case TOutcome::oLost:
        throw ETetheringException(QStringLiteral("The connection broke before the message was taken"));
    case TOutcome::oPending: break;
    }
    // A connection that leaves a message unanswered is given up. Dropping it also settles other
    // sends waiting on it, and a later Pair makes a new one.
    Post([session](TqxTetheringEndpoint& AEndpoint) {
        AEndpoint.DropSession(session, QStringLiteral("no answer to a message"));
    });
    throw ETetheringException(QStringLiteral("No answer to the message \"%1\"").arg(ADescription));
}

// Adds the profile, or replaces one with the same identifier, and sends the full list to the
// paired managers.
void TqxTetheringNetworkAdapter::SetLocalProfile(const TTetheringProfileInfo& AInfo)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FLocalProfiles[AInfo.ProfileIdentifier] = AInfo;
    }
    Post([](TqxTetheringEndpoint& AEndpoint) { AEndpoint.SendProfilesToAll(); });
}

// Peers learn of the removal from the new list: a profile missing there loses its connections on
// their side, as HandlePaired does here.
void TqxTetheringNetworkAdapter::RemoveLocalProfile(const QString& AProfileID)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FLocalProfiles.erase(AProfileID);
        // Part 0 of the key is the local profile, so its connections to all managers go.
        for (auto it = FConnected.begin(); it != FConnected.end();)
            it = it->section('\n', 0, 0) == AProfileID ? FConnected.erase(it) : std::next(it);
    }
    Post([](TqxTetheringEndpoint& AEndpoint) { AEndpoint.SendProfilesToAll(); });
}
