#include "qxTetheringNetworkAdapter.h"

#include "TetheringLog.h"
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
#include <QUdpSocket>
#include <QUuid>

using namespace TqxTetheringWire;

namespace {

constexpr std::uint32_t StartTimeoutMs = 10000;
// How long the communication thread gives its farewells to leave before it closes the connections.
constexpr int ByeFlushMs = 200;
const QString ProfileType = QStringLiteral("App");
constexpr int ProfileVersion = 1;

QString ConnectedKey(const QString& ALocalID, const TTetheringProfileInfo& ARemote)
{
    return ALocalID + '\n' + ARemote.ManagerIdentifier + '\n' + ARemote.ProfileIdentifier;
}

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

    bool Open(QString& AError);
    // Woken by the inbox: the work other threads handed over.
    TqxWakeUp* Wake() { return FWake.get(); }
    // Says goodbye to every paired manager and closes the connections.
    void Close();
    void Quit() { FLoop.quit(); }

    void BroadcastQuery();
    void OpenSession(int AAttempt, const TTetheringManagerInfo& AManager);
    void SendResource(int ASession, quint64 ASequence, const QString& AFrom, const QString& ATo, const QString& AName,
                      const QByteArray& AValue);
    void SendProfilesToAll();
    void GivePassword(int ASession, const QString& APassword);
    void DropSession(int ASession, const QString& AWhy);
    void UnPair(const QString& AManagerID);

private:
    enum class TPhase { pConnecting, pAwaitHello, pAwaitChallenge, pAwaitPassword, pAwaitAuth, pAwaitWelcome, pPaired };

    struct TSession {
        int Id = 0;
        QTcpSocket* Socket = nullptr;
        TPhase Phase = TPhase::pConnecting;
        int Attempt = 0;
        QByteArray Buffer;
        QByteArray Nonce;
        TTetheringManagerInfo Remote;
        QTimer* Handshake = nullptr;
        bool ByeHeard = false;
        QByteArray ByeReason;
    };

    void DrainInbox();
    void OnDiscoveryDatagrams();
    void OnAnswerDatagrams();
    void OnNewConnection();
    TSession& AddSession(QTcpSocket* ASocket);
    void OnReadable(int ASession);
    void Handle(TSession& ASession, const TFrame& AFrame);
    void HandleHandshake(TSession& ASession, const TFrame& AFrame);
    void HandlePaired(TSession& ASession, const TFrame& AFrame);
    void BecomePaired(TSession& ASession);
    void Write(TSession& ASession, TFrameKind AKind, const QList<QByteArray>& AFields);
    void SendProfiles(TSession& ASession);
    // Closes the connection; logged with the reason when it is a fault of the peer or the network.
    void Drop(int ASession, const QString& AWhy, bool ALog);
    void Forget(TSession& ASession);
    TSession* Find(int ASession);

    TqxTetheringNetworkAdapter& FAdapter;
    QEventLoop& FLoop;
    std::unique_ptr<TqxWakeUp> FWake;
    QUdpSocket* FDiscovery = nullptr;
    QUdpSocket* FAnswers = nullptr;
    QTcpServer* FServer = nullptr;
    std::map<int, std::unique_ptr<TSession>> FSessions;
    int FNextSession = 0;
    QString FIdentifier;
};

// Runs the endpoint's event loop; its finish event is set when the loop has ended and the connections are closed.
class TqxTetheringNetworkManagerCommunicationThread : public TqxThread {
public:
    explicit TqxTetheringNetworkManagerCommunicationThread(TqxTetheringNetworkAdapter& AAdapter) : FAdapter(AAdapter) {}
    ~TqxTetheringNetworkManagerCommunicationThread() override { EndThread(); }

    void Terminate() override
    {
        TqxThread::Terminate();
        FAdapter.Post([](TqxTetheringEndpoint& AEndpoint) { AEndpoint.Quit(); });
    }

protected:
    void Execute() override
    {
        QEventLoop loop;
        TqxTetheringEndpoint endpoint(FAdapter, loop);
        QString error;
        const bool opened = endpoint.Open(error);
        {
            std::lock_guard<std::mutex> lock(FAdapter.FInboxLock);
            if (opened)
                FAdapter.FInboxWake = endpoint.Wake();
        }
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            FAdapter.FListening = opened;
            FAdapter.FStartFailed = !opened;
            FAdapter.FChanged.notify_all();
        }
        if (!opened) {
            qCWarning(lcTethering) << "Tethering: the network does not start:" << error;
            return;
        }
        if (!Terminated())
            loop.exec();
        {
            std::lock_guard<std::mutex> lock(FAdapter.FInboxLock);
            FAdapter.FInboxWake = nullptr;
            FAdapter.FInbox.clear();
            FAdapter.FWakePosted = false;
        }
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
    for (auto& [id, session] : FSessions)
        delete session->Socket;
}

bool TqxTetheringEndpoint::Open(QString& AError)
{
    TTetheringNetworkSettings settings;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        settings = FAdapter.FSettings;
    }
    FIdentifier = FAdapter.FIdentifier;
    FWake = std::make_unique<TqxWakeUp>([this] { DrainInbox(); });
    const QHostAddress bind = settings.BindAddress.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4)
                                                             : QHostAddress(settings.BindAddress);
    const QHostAddress broadcast(settings.BroadcastAddress);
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
        if (!FServer->listen(bind, 0)) {
            AError = FServer->errorString();
            return false;
        }
    }
    connect(FServer, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });

    // Every manager on the host hears the broadcast queries: the port is shared.
    FDiscovery = new QUdpSocket(this);
    FDiscovery->setProxy(QNetworkProxy::NoProxy);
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
    if (!FAnswers->bind(bind, 0)) {
        AError = FAnswers->errorString();
        return false;
    }
    connect(FAnswers, &QUdpSocket::readyRead, this, [this] { OnAnswerDatagrams(); });

    std::lock_guard<std::mutex> lock(FAdapter.FLock);
    FAdapter.FListenPort = FServer->serverPort();
    return true;
}

void TqxTetheringEndpoint::Close()
{
    // Writing and flushing can end a session under way (its peer closed it): walk the keys, not the map.
    std::vector<int> ids;
    for (auto& [id, session] : FSessions)
        ids.push_back(id);
    const auto each = [this, &ids](const auto& AProc) {
        for (int id : ids)
            if (const auto it = FSessions.find(id); it != FSessions.end())
                AProc(id, *it->second);
    };
    each([this](int, TSession& ASession) {
        if (ASession.Phase == TPhase::pPaired)
            Write(ASession, TFrameKind::fkBye, {ByeShutdown});
    });
    each([](int, TSession& ASession) {
        if (ASession.Socket->state() == QAbstractSocket::ConnectedState)
            ASession.Socket->waitForBytesWritten(ByeFlushMs);
    });
    each([this](int AID, TSession&) { Drop(AID, QString(), false); });
}

void TqxTetheringEndpoint::DrainInbox()
{
    std::deque<std::function<void(TqxTetheringEndpoint&)>> work;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FInboxLock);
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
    const QByteArray query = Encode(TFrameKind::fkQuery, {Field(FIdentifier)});
    if (FAnswers->writeDatagram(query, QHostAddress(settings.BroadcastAddress), settings.DiscoveryPort) < 0)
        qCWarning(lcTethering) << "Tethering: the discovery query was not sent:" << FAnswers->errorString();
}

void TqxTetheringEndpoint::OnDiscoveryDatagrams()
{
    while (FDiscovery->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FDiscovery->receiveDatagram(MaxDatagramSize + 1);
        const TReadResult read = ReadDatagram(datagram.data());
        if (read.State != TReadState::rsFrame) {
            qCWarning(lcTethering) << "Tethering: a datagram from" << datagram.senderAddress().toString()
                                  << "is ignored:" << read.Error;
            continue;
        }
        if (read.Frame.Kind != TFrameKind::fkQuery || Text(read.Frame.Fields[0]) == FIdentifier)
            continue;
        QString text;
        quint16 port = 0;
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            text = FAdapter.FText;
            port = FAdapter.FListenPort;
        }
        FDiscovery->writeDatagram(Encode(TFrameKind::fkAnnounce, {Field(FIdentifier), Field(text), Number(port)}),
                                  datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void TqxTetheringEndpoint::OnAnswerDatagrams()
{
    while (FAnswers->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FAnswers->receiveDatagram(MaxDatagramSize + 1);
        const TReadResult read = ReadDatagram(datagram.data());
        quint64 port = 0;
        if (read.State != TReadState::rsFrame || read.Frame.Kind != TFrameKind::fkAnnounce ||
            !ToNumber(read.Frame.Fields[2], 65535, port) || port == 0) {
            qCWarning(lcTethering) << "Tethering: an answer from" << datagram.senderAddress().toString() << "is ignored:"
                                  << (read.Error.isEmpty() ? QStringLiteral("no announcement") : read.Error);
            continue;
        }
        TTetheringManagerInfo info;
        info.ManagerIdentifier = Text(read.Frame.Fields[0]);
        info.ManagerText = Text(read.Frame.Fields[1]);
        info.Address = datagram.senderAddress().toString();
        info.Port = quint16(port);
        if (info.ManagerIdentifier == FIdentifier)
            continue;
        bool added = false;
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            auto it = FAdapter.FManagers.find(info.ManagerIdentifier);
            if (it == FAdapter.FManagers.end()) {
                if (int(FAdapter.FManagers.size()) >= TqxTetheringNetworkAdapter::MaxRemoteManagers)
                    continue;
                it = FAdapter.FManagers.emplace(info.ManagerIdentifier, TqxTetheringNetworkAdapter::TRemoteManager{})
                         .first;
                added = true;
            }
            it->second.Info = info;
            it->second.Round = FAdapter.FRound;
            FAdapter.FChanged.notify_all();
        }
        if (added)
            FAdapter.QueueEvent([info](TTetheringManager& AManager) { AManager.OnNewManager(info); });
    }
}

void TqxTetheringEndpoint::OnNewConnection()
{
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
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

TqxTetheringEndpoint::TSession& TqxTetheringEndpoint::AddSession(QTcpSocket* ASocket)
{
    auto session = std::make_unique<TSession>();
    session->Id = ++FNextSession;
    session->Socket = ASocket;
    ASocket->setParent(nullptr);
    const int id = session->Id;
    connect(ASocket, &QTcpSocket::readyRead, this, [this, id] { OnReadable(id); });
    connect(ASocket, &QTcpSocket::disconnected, this,
            [this, id] { Drop(id, QStringLiteral("the peer closed the connection"), false); });
    connect(ASocket, &QTcpSocket::errorOccurred, this, [this, id](QAbstractSocket::SocketError) {
        if (TSession* s = Find(id))
            Drop(id, s->Socket->errorString(), true);
    });
    session->Handshake = new QTimer(this);
    session->Handshake->setSingleShot(true);
    connect(session->Handshake, &QTimer::timeout, this,
            [this, id] { Drop(id, QStringLiteral("no pairing in time"), true); });
    session->Handshake->start(TqxTetheringNetworkAdapter::HandshakeTimeoutMs);
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        FAdapter.FSessions[id] = {};
    }
    TSession& result = *session;
    FSessions.emplace(id, std::move(session));
    return result;
}

void TqxTetheringEndpoint::OpenSession(int AAttempt, const TTetheringManagerInfo& AManager)
{
    const auto fail = [this, AAttempt] {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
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
    session.Remote = AManager;
    session.Phase = TPhase::pConnecting;
    const int id = session.Id;
    connect(socket, &QTcpSocket::connected, this, [this, id] {
        TSession* s = Find(id);
        if (!s)
            return;
        s->Socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        s->Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        s->Phase = TPhase::pAwaitChallenge;
        QString text;
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            text = FAdapter.FText;
        }
        Write(*s, TFrameKind::fkHello, {Field(FIdentifier), Field(text)});
    });
    socket->connectToHost(address, AManager.Port);
}

TqxTetheringEndpoint::TSession* TqxTetheringEndpoint::Find(int ASession)
{
    const auto it = FSessions.find(ASession);
    return it == FSessions.end() ? nullptr : it->second.get();
}

void TqxTetheringEndpoint::OnReadable(int ASession)
{
    TSession* session = Find(ASession);
    if (!session)
        return;
    session->Buffer += session->Socket->readAll();
    for (;;) {
        session = Find(ASession);
        if (!session || session->Buffer.isEmpty())
            return;
        const TReadResult read = Read(session->Buffer);
        if (read.State == TReadState::rsIncomplete)
            return;
        if (read.State == TReadState::rsBad) {
            Drop(ASession, read.Error, true);
            return;
        }
        session->Buffer.remove(0, read.Consumed);
        Handle(*session, read.Frame);
    }
}

void TqxTetheringEndpoint::Handle(TSession& ASession, const TFrame& AFrame)
{
    if (ASession.Phase == TPhase::pPaired)
        HandlePaired(ASession, AFrame);
    else
        HandleHandshake(ASession, AFrame);
}

void TqxTetheringEndpoint::HandleHandshake(TSession& ASession, const TFrame& AFrame)
{
    const int id = ASession.Id;
    const auto unexpected = [&] {
        Drop(id, QStringLiteral("frame kind %1 out of turn").arg(int(AFrame.Kind)), true);
    };
    switch (ASession.Phase) {
    case TPhase::pAwaitHello: {
        if (AFrame.Kind != TFrameKind::fkHello)
            return unexpected();
        ASession.Remote.ManagerIdentifier = Text(AFrame.Fields[0]);
        ASession.Remote.ManagerText = Text(AFrame.Fields[1]);
        if (ASession.Remote.ManagerIdentifier == FIdentifier)
            return Drop(id, QStringLiteral("a connection from this manager itself"), true);
        QString password;
        QString text;
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            password = FAdapter.FPassword;
            text = FAdapter.FText;
        }
        if (password.isEmpty()) {
            Write(ASession, TFrameKind::fkWelcome, {Field(FIdentifier), Field(text)});
            return BecomePaired(ASession);
        }
        ASession.Nonce.resize(NonceSize);
        QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(ASession.Nonce.data()),
                                             reinterpret_cast<quint32*>(ASession.Nonce.data() + NonceSize));
        ASession.Phase = TPhase::pAwaitAuth;
        Write(ASession, TFrameKind::fkChallenge, {Field(FIdentifier), Field(text), ASession.Nonce});
        return;
    }
    case TPhase::pAwaitAuth: {
        if (AFrame.Kind != TFrameKind::fkAuth)
            return unexpected();
        QString password;
        QString text;
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            password = FAdapter.FPassword;
            text = FAdapter.FText;
        }
        const QByteArray expected = Proof(password, ASession.Nonce, ASession.Remote.ManagerIdentifier, FIdentifier);
        if (!SameProof(AFrame.Fields[0], expected)) {
            Write(ASession, TFrameKind::fkRefused, {Field(QStringLiteral("wrong password"))});
            ASession.Socket->waitForBytesWritten(ByeFlushMs);
            return Drop(id, QStringLiteral("refused: wrong password"), true);
        }
        Write(ASession, TFrameKind::fkWelcome, {Field(FIdentifier), Field(text)});
        return BecomePaired(ASession);
    }
    case TPhase::pAwaitChallenge:
        if (AFrame.Kind == TFrameKind::fkWelcome) {
            ASession.Remote.ManagerIdentifier = Text(AFrame.Fields[0]);
            ASession.Remote.ManagerText = Text(AFrame.Fields[1]);
            return BecomePaired(ASession);
        }
        if (AFrame.Kind == TFrameKind::fkRefused)
            return Drop(id, "refused by the peer: " + Text(AFrame.Fields[0]), true);
        if (AFrame.Kind != TFrameKind::fkChallenge)
            return unexpected();
        if (Text(AFrame.Fields[0]) != ASession.Remote.ManagerIdentifier)
            return Drop(id, QStringLiteral("another manager answers at this address"), true);
        ASession.Nonce = AFrame.Fields[2];
        {
            std::lock_guard<std::mutex> lock(FAdapter.FLock);
            if (auto known = FAdapter.FPasswords.find(ASession.Remote.ManagerIdentifier);
                known != FAdapter.FPasswords.end()) {
                const QString password = known->second;
                ASession.Phase = TPhase::pAwaitWelcome;
                Write(ASession, TFrameKind::fkAuth,
                      {Proof(password, ASession.Nonce, FIdentifier, ASession.Remote.ManagerIdentifier)});
                return;
            }
        }
        // The program is asked on the main thread; the session waits (within its handshake time).
        ASession.Phase = TPhase::pAwaitPassword;
        FAdapter.AskForPassword(id, ASession.Remote);
        return;
    case TPhase::pAwaitWelcome:
        if (AFrame.Kind == TFrameKind::fkWelcome && Text(AFrame.Fields[0]) == ASession.Remote.ManagerIdentifier)
            return BecomePaired(ASession);
        if (AFrame.Kind == TFrameKind::fkRefused) {
            {
                std::lock_guard<std::mutex> lock(FAdapter.FLock);
                FAdapter.FPasswords.erase(ASession.Remote.ManagerIdentifier);
            }
            return Drop(id, "refused by the peer: " + Text(AFrame.Fields[0]), true);
        }
        return unexpected();
    case TPhase::pConnecting:
    case TPhase::pAwaitPassword:
    case TPhase::pPaired:
        return unexpected();
    }
}

void TqxTetheringEndpoint::GivePassword(int ASession, const QString& APassword)
{
    TSession* session = Find(ASession);
    if (!session || session->Phase != TPhase::pAwaitPassword)
        return;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        FAdapter.FPasswords[session->Remote.ManagerIdentifier] = APassword;
    }
    session->Phase = TPhase::pAwaitWelcome;
    Write(*session, TFrameKind::fkAuth,
          {Proof(APassword, session->Nonce, FIdentifier, session->Remote.ManagerIdentifier)});
}

void TqxTetheringEndpoint::BecomePaired(TSession& ASession)
{
    ASession.Phase = TPhase::pPaired;
    ASession.Nonce.clear();
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        TqxTetheringNetworkAdapter::TSessionState& state = FAdapter.FSessions[ASession.Id];
        state.Remote = ASession.Remote;
        state.Established = true;
        FAdapter.FChanged.notify_all();
    }
    SendProfiles(ASession);
}

void TqxTetheringEndpoint::HandlePaired(TSession& ASession, const TFrame& AFrame)
{
    const int id = ASession.Id;
    switch (AFrame.Kind) {
    case TFrameKind::fkProfiles: {
        QList<TTetheringProfileInfo> profiles;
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
            if (!state.ProfilesKnown) {
                state.ProfilesKnown = true;
                ASession.Handshake->stop();
                attempt = ASession.Attempt;
                // A manager that paired with us before discovery found it.
                if (!FAdapter.FManagers.count(ASession.Remote.ManagerIdentifier) &&
                    int(FAdapter.FManagers.size()) < TqxTetheringNetworkAdapter::MaxRemoteManagers) {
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
                const bool gone = parts.value(1) == ASession.Remote.ManagerIdentifier &&
                                  std::none_of(profiles.begin(), profiles.end(), [&](const TTetheringProfileInfo& p) {
                                      return p.ProfileIdentifier == parts.value(2);
                                  });
                it = gone ? FAdapter.FConnected.erase(it) : std::next(it);
            }
            if (added)
                FAdapter.QueueEvent(
                    [remote = ASession.Remote](TTetheringManager& AManager) { AManager.OnNewManager(remote); });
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
            for (const TTetheringProfileInfo& p : FAdapter.FSessions[id].Profiles)
                if (p.ProfileIdentifier == from) {
                    sender = p;
                    known = true;
                }
            local = FAdapter.FLocalProfiles.count(to) != 0;
        }
        if (!known || !local) {
            const QString why = known ? QStringLiteral("no such profile") : QStringLiteral("unknown sender");
            Write(ASession, TFrameKind::fkNak, {AFrame.Fields[0], Field(why)});
            return;
        }
        TRemoteResource resource;
        resource.Hint = Text(AFrame.Fields[3]);
        resource.ResType = TRemoteResourceType::rrtStream;
        resource.StreamValue = AFrame.Fields[4];
        resource.Profile = sender;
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
            it->second.Outcome = AFrame.Kind == TFrameKind::fkAck ? TqxTetheringNetworkAdapter::TOutcome::oDone
                                                                  : TqxTetheringNetworkAdapter::TOutcome::oRefused;
            FAdapter.FChanged.notify_all();
        }
        return;
    }
    case TFrameKind::fkBye:
        ASession.ByeHeard = true;
        ASession.ByeReason = AFrame.Fields[0];
        return Drop(id, QString(), false);
    default:
        return Drop(id, QStringLiteral("frame kind %1 out of turn").arg(int(AFrame.Kind)), true);
    }
}

void TqxTetheringEndpoint::Write(TSession& ASession, TFrameKind AKind, const QList<QByteArray>& AFields)
{
    ASession.Socket->write(Encode(AKind, AFields));
}

void TqxTetheringEndpoint::SendProfiles(TSession& ASession)
{
    QList<QByteArray> fields;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        for (const auto& [id, info] : FAdapter.FLocalProfiles) {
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

void TqxTetheringEndpoint::SendResource(int ASession, quint64 ASequence, const QString& AFrom, const QString& ATo,
                                        const QString& AName, const QByteArray& AValue)
{
    TSession* session = Find(ASession);
    if (!session || session->Phase != TPhase::pPaired) {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        if (auto it = FAdapter.FSends.find(ASequence); it != FAdapter.FSends.end())
            it->second.Outcome = TqxTetheringNetworkAdapter::TOutcome::oLost;
        FAdapter.FChanged.notify_all();
        return;
    }
    Write(*session, TFrameKind::fkResource, {Number(ASequence), Field(AFrom), Field(ATo), Field(AName), AValue});
}

void TqxTetheringEndpoint::DropSession(int ASession, const QString& AWhy)
{
    Drop(ASession, AWhy, true);
}

void TqxTetheringEndpoint::UnPair(const QString& AManagerID)
{
    std::vector<int> ids;
    for (auto& [id, session] : FSessions)
        if (session->Remote.ManagerIdentifier == AManagerID) {
            if (session->Phase == TPhase::pPaired) {
                Write(*session, TFrameKind::fkBye, {ByeUnpair});
                session->Socket->waitForBytesWritten(ByeFlushMs);
            }
            session->ByeHeard = true;
            session->ByeReason = ByeUnpair;
            ids.push_back(id);
        }
    for (int id : ids)
        Drop(id, QString(), false);
}

void TqxTetheringEndpoint::Drop(int ASession, const QString& AWhy, bool ALog)
{
    const auto it = FSessions.find(ASession);
    if (it == FSessions.end())
        return;
    std::unique_ptr<TSession> session = std::move(it->second);
    FSessions.erase(it);
    const bool fault = ALog && !AWhy.isEmpty();
    if (fault)
        qCWarning(lcTethering) << "Tethering: dropping the connection of" << Where(session->Socket) << "-" << AWhy;
    if (fault && session->Phase == TPhase::pPaired)
        FAdapter.QueueEvent([remote = session->Remote, AWhy](TTetheringManager& AManager) {
            AManager.OnConnectionDropped(remote, AWhy);
        });
    Forget(*session);
    session->Handshake->stop();
    session->Handshake->deleteLater();
    session->Socket->disconnect(this);
    session->Socket->abort();
    // Freed later: this may run inside one of the socket's own signals.
    session->Socket->deleteLater();
}

void TqxTetheringEndpoint::Forget(TSession& ASession)
{
    const bool wasPaired = ASession.Phase == TPhase::pPaired;
    const TTetheringManagerInfo remote = ASession.Remote;
    bool lastOfManager = false;
    {
        std::lock_guard<std::mutex> lock(FAdapter.FLock);
        FAdapter.FSessions.erase(ASession.Id);
        if (ASession.Attempt != 0)
            if (auto it = FAdapter.FAttempts.find(ASession.Attempt);
                it != FAdapter.FAttempts.end() && it->second == TqxTetheringNetworkAdapter::TOutcome::oPending)
                it->second = TqxTetheringNetworkAdapter::TOutcome::oLost;
        for (auto& [sequence, send] : FAdapter.FSends)
            if (send.Session == ASession.Id && send.Outcome == TqxTetheringNetworkAdapter::TOutcome::oPending)
                send.Outcome = TqxTetheringNetworkAdapter::TOutcome::oLost;
        lastOfManager = wasPaired && !FAdapter.FStopping && FAdapter.EstablishedSession(remote.ManagerIdentifier) == 0;
        if (lastOfManager)
            for (auto it = FAdapter.FConnected.begin(); it != FAdapter.FConnected.end();)
                it = it->section('\n', 1, 1) == remote.ManagerIdentifier ? FAdapter.FConnected.erase(it)
                                                                           : std::next(it);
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
      FIdentifier(QUuid::createUuid().toString(QUuid::WithBraces).toUpper())
{
}

TqxTetheringNetworkAdapter::~TqxTetheringNetworkAdapter()
{
    Finish();
}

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

void TqxTetheringNetworkAdapter::SetPassword(const QString& AValue)
{
    std::lock_guard<std::mutex> lock(FLock);
    FPassword = AValue;
}

QString TqxTetheringNetworkAdapter::AllowedAdapters() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FAllowedAdapters;
}

void TqxTetheringNetworkAdapter::SetAllowedAdapters(const QString& AValue)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FAllowedAdapters = AValue;
    }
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
        if (FSettings == AValue)
            return;
        FSettings = AValue;
    }
    std::lock_guard<std::mutex> run(FRunLock);
    if (FCommThread)
        StopLocked();
}

bool TqxTetheringNetworkAdapter::EnsureStarted()
{
    std::lock_guard<std::mutex> run(FRunLock);
    if (FFinished)
        return false;
    if (!AllowedAdapters().contains(QLatin1String("Network"), Qt::CaseInsensitive))
        return false;
    if (FCommThread && !FCommThread->WaitFor(0)) {
        std::lock_guard<std::mutex> lock(FLock);
        return FListening;
    }
    StopLocked();
    // A new list with each communication thread: the earlier one, and the threads it held, are gone by now.
    FThreadObjList = std::make_unique<TqxThreadObjList>();
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStopping = false;
        FListening = false;
        FStartFailed = false;
    }
    FCommThread = std::make_unique<TqxTetheringNetworkManagerCommunicationThread>(*this);
    FCommThread->Start();
    std::unique_lock<std::mutex> lock(FLock);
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

void TqxTetheringNetworkAdapter::Finish()
{
    std::lock_guard<std::mutex> run(FRunLock);
    FFinished = true;
    StopLocked();
}

void TqxTetheringNetworkAdapter::StopLocked()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStopping = true;
        FChanged.notify_all();
    }
    // The workers wait on the communication thread, so they end first.
    FThreadObjList.reset();
    FWorkers.clear();
    if (FCommThread) {
        FCommThread->Terminate();
        FCommThread.reset();
    }
    std::lock_guard<std::mutex> lock(FLock);
    FSessions.clear();
    FConnected.clear();
    for (auto& [id, outcome] : FAttempts)
        if (outcome == TOutcome::oPending)
            outcome = TOutcome::oLost;
    for (auto& [sequence, send] : FSends)
        if (send.Outcome == TOutcome::oPending)
            send.Outcome = TOutcome::oLost;
    FListening = false;
    FChanged.notify_all();
}

bool TqxTetheringNetworkAdapter::Post(std::function<void(TqxTetheringEndpoint&)> AWork)
{
    std::lock_guard<std::mutex> lock(FInboxLock);
    if (!FInboxWake)
        return false;
    FInbox.push_back(std::move(AWork));
    if (!FWakePosted) {
        FWakePosted = true;
        FInboxWake->Wake();
    }
    return true;
}

void TqxTetheringNetworkAdapter::QueueEvent(std::function<void(TTetheringManager&)> AEvent)
{
    TqxThread::Queue([gate = FGate, event = std::move(AEvent)] {
        std::lock_guard<std::recursive_mutex> lock(gate->Lock);
        if (gate->Manager)
            event(*gate->Manager);
    });
}

void TqxTetheringNetworkAdapter::AskForPassword(int ASession, const TTetheringManagerInfo& ARemote)
{
    QueueEvent([this, ASession, ARemote](TTetheringManager& AManager) {
        QString password;
        AManager.OnRequestManagerPassword(ARemote, password);
        Post([ASession, password](TqxTetheringEndpoint& AEndpoint) { AEndpoint.GivePassword(ASession, password); });
    });
}

void TqxTetheringNetworkAdapter::QueueDelivery(const QString& AProfileID, const TRemoteResource& AResource)
{
    QueueEvent([AProfileID, resource = AResource](TTetheringManager& AManager) mutable {
        AManager.DeliverResource(AProfileID, resource);
    });
}

bool TqxTetheringNetworkAdapter::WaitUntil(std::unique_lock<std::mutex>& ALock, std::uint32_t ATimeout,
                                           const std::function<bool()>& ADone)
{
    return TWaitDeadline(ATimeout).Wait(FChanged, ALock, [&] { return FStopping || ADone(); }) && !FStopping;
}

void TqxTetheringNetworkAdapter::StartWorker(std::function<void()> AWork)
{
    std::lock_guard<std::mutex> run(FRunLock);
    if (!FThreadObjList || FFinished)
        return;
    // Finished workers go, so a dialog that asks again and again does not pile them up.
    for (auto it = FWorkers.begin(); it != FWorkers.end();) {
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
        round = ++FRound;
    }
    // Three queries over the time, for datagrams lost on the way.
    for (int i = 0; i < 3; ++i) {
        Post([](TqxTetheringEndpoint& AEndpoint) { AEndpoint.BroadcastQuery(); });
        std::unique_lock<std::mutex> lock(FLock);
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
    for (const TTetheringManagerInfo& manager : found)
        if (!Pair(manager.ManagerIdentifier, PairTimeoutMs) && Running())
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

int TqxTetheringNetworkAdapter::EstablishedSession(const QString& AManagerID) const
{
    for (const auto& [id, state] : FSessions)
        if (state.Established && state.ProfilesKnown && state.Remote.ManagerIdentifier == AManagerID)
            return id;
    return 0;
}

bool TqxTetheringNetworkAdapter::Pair(const QString& AManagerID, std::uint32_t ATimeout)
{
    int attempt = 0;
    TTetheringManagerInfo manager;
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (EstablishedSession(AManagerID) != 0)
            return true;
        const auto it = FManagers.find(AManagerID);
        if (it == FManagers.end() || it->second.Info.Port == 0)
            return false;
        manager = it->second.Info;
        attempt = ++FNextAttempt;
        FAttempts[attempt] = TOutcome::oPending;
    }
    Post([attempt, manager](TqxTetheringEndpoint& AEndpoint) { AEndpoint.OpenSession(attempt, manager); });
    std::unique_lock<std::mutex> lock(FLock);
    WaitUntil(lock, ATimeout, [&] { return FAttempts[attempt] != TOutcome::oPending; });
    const bool paired = FAttempts[attempt] == TOutcome::oDone;
    FAttempts.erase(attempt);
    return paired;
}

void TqxTetheringNetworkAdapter::PairInBackground(const TTetheringManagerInfo& AManager)
{
    if (!EnsureStarted())
        return;
    {
        std::lock_guard<std::mutex> lock(FLock);
        TRemoteManager& known = FManagers[AManager.ManagerIdentifier];
        if (known.Info.Port == 0)
            known.Info = AManager;
    }
    const QString id = AManager.ManagerIdentifier;
    StartWorker([this, id] { Pair(id, PairTimeoutMs); });
}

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
    return FConnected.count(ConnectedKey(ALocalID, ARemote)) && EstablishedSession(ARemote.ManagerIdentifier) != 0;
}

bool TqxTetheringNetworkAdapter::Connect(const QString& ALocalID, const TTetheringProfileInfo& ARemote)
{
    if (!EnsureStarted() || !Pair(ARemote.ManagerIdentifier, PairTimeoutMs))
        return false;
    std::lock_guard<std::mutex> lock(FLock);
    const int session = EstablishedSession(ARemote.ManagerIdentifier);
    if (session == 0)
        return false;
    const QList<TTetheringProfileInfo>& profiles = FSessions[session].Profiles;
    if (std::none_of(profiles.begin(), profiles.end(), [&](const TTetheringProfileInfo& p) {
            return p.ProfileIdentifier == ARemote.ProfileIdentifier;
        }))
        return false;
    FConnected.insert(ConnectedKey(ALocalID, ARemote));
    return true;
}

bool TqxTetheringNetworkAdapter::Disconnect(const QString& ALocalID, const TTetheringProfileInfo& ARemote)
{
    std::lock_guard<std::mutex> lock(FLock);
    FConnected.erase(ConnectedKey(ALocalID, ARemote));
    return true;
}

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
        FSends[sequence] = {session, TOutcome::oPending};
    }
    const QString to = ARemote.ProfileIdentifier;
    if (!Post([session, sequence, ALocalID, to, ADescription, AStream](TqxTetheringEndpoint& AEndpoint) {
            AEndpoint.SendResource(session, sequence, ALocalID, to, ADescription, AStream);
        })) {
        std::lock_guard<std::mutex> lock(FLock);
        FSends.erase(sequence);
        throw ETetheringException(QStringLiteral("The network does not run"));
    }
    std::unique_lock<std::mutex> lock(FLock);
    WaitUntil(lock, SendTimeoutMs, [&] { return FSends[sequence].Outcome != TOutcome::oPending; });
    const TOutcome outcome = FSends[sequence].Outcome;
    FSends.erase(sequence);
    lock.unlock();
    switch (outcome) {
    case TOutcome::oDone:
        return true;
    case TOutcome::oRefused:
        return false;
    case TOutcome::oLost:
        throw ETetheringException(QStringLiteral("The connection broke before the message was taken"));
    case TOutcome::oPending:
        break;
    }
    Post([session](TqxTetheringEndpoint& AEndpoint) {
        AEndpoint.DropSession(session, QStringLiteral("no answer to a message"));
    });
    throw ETetheringException(QStringLiteral("No answer to the message \"%1\"").arg(ADescription));
}

void TqxTetheringNetworkAdapter::SetLocalProfile(const TTetheringProfileInfo& AInfo)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FLocalProfiles[AInfo.ProfileIdentifier] = AInfo;
    }
    Post([](TqxTetheringEndpoint& AEndpoint) { AEndpoint.SendProfilesToAll(); });
}

void TqxTetheringNetworkAdapter::RemoveLocalProfile(const QString& AProfileID)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FLocalProfiles.erase(AProfileID);
        for (auto it = FConnected.begin(); it != FConnected.end();)
            it = it->section('\n', 0, 0) == AProfileID ? FConnected.erase(it) : std::next(it);
    }
    Post([](TqxTetheringEndpoint& AEndpoint) { AEndpoint.SendProfilesToAll(); });
}
