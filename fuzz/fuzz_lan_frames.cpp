// What a peer on the LAN sends a manager (a peer sending anything), over a TCP connection on loopback to a
// manager that lives through the run. The first byte picks when the rest comes: 0 before any greeting (the
// greeting's reader and its state machine); 1 after a whole key exchange, sealed as one frame (what a box may
// hold); 2 after the key exchange, read as frames, each of a sealed kind sealed and every other sent as it is
// (the channel's handlers with well-formed frames); 3 after a pairing request, as the answer to the code's share.
// A probe that needs an answer ends each input, so the manager has handled the bytes before the next input comes.
#include "FuzzSupport.h"
#include "qxAppTethering.h"
#include "qxTetheringCrypto.h"
#include "qxTetheringWire.h"
#include "qxThread.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <cstdlib>

using namespace TqxTetheringWire;

namespace {

const QString ServerDevice = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString ClientDevice = QStringLiteral("{66666666-7777-8888-9999-AAAAAAAAAAAA}");
const QByteArray PairingKeyOfClient(PairingKeySize, 'k');
constexpr int WaitMs = 400;

struct TServer {
    TTetheringManager Manager;
    TTetheringAppProfile Profile{&Manager};
    quint16 Port = 0;
    QString Identifier;
};
TServer* Server = nullptr;

// One connection of the fuzzer: blocking waits on the socket, the manager's queued events delivered meanwhile.
struct TClient {
    QTcpSocket Socket;
    QByteArray Buffer;
    QByteArray SendKey, ReceiveKey;
    quint64 SendNumber = 0, ReceiveNumber = 0;

    bool Connect()
    {
        Socket.connectToHost(QHostAddress::LocalHost, Server->Port);
        return Socket.waitForConnected(WaitMs);
    }
    void Send(const QByteArray& ABytes)
    {
        Socket.write(ABytes);
        Socket.waitForBytesWritten(WaitMs);
    }
    void SendSealed(TFrameKind AKind, const QList<QByteArray>& AFields)
    {
        Send(Seal(SendKey, SendNumber++, AKind, AFields));
    }
    // A Sealed frame whose box holds any bytes, not only a frame.
    QByteArray SealBytes(const QByteArray& APlain)
    {
        QByteArray frame =
            Encode(TFrameKind::fkSealed, {QByteArray(APlain.size() + TqxTetheringCrypto::TagSize, '\0')});
        const QByteArray header = frame.left(HeaderSize);
        frame.replace(HeaderSize + 4, frame.size() - HeaderSize - 4,
                      TqxTetheringCrypto::Seal(SendKey, SendNumber++, header, APlain));
        return frame;
    }
    // The next frame (opened when sealed); kind 0 when the connection closed, nothing came in time or the box did
    // not open.
    TFrame Next(bool ASealed)
    {
        QElapsedTimer clock;
        clock.start();
        TFrame none{TFrameKind(0), {}};
        while (clock.elapsed() < WaitMs) {
            const TReadResult read = Read(Buffer);
            if (read.State == TReadState::rsBad)
                return none;
            if (read.State == TReadState::rsFrame) {
                Buffer.remove(0, read.Consumed);
                if (!ASealed || read.Frame.Kind != TFrameKind::fkSealed)
                    return read.Frame;
                const TReadResult inner = Unseal(ReceiveKey, ReceiveNumber++, read.Frame);
                return inner.State == TReadState::rsFrame ? inner.Frame : none;
            }
            TqxThread::CheckSynchronize();
            if (Socket.state() != QAbstractSocket::ConnectedState && Socket.bytesAvailable() == 0)
                return none;
            Socket.waitForReadyRead(10);
            Buffer += Socket.readAll();
        }
        return none;
    }
    // Hello, Accept, Finish and the server's profile list: the sealed channel stands.
    bool KeyExchange()
    {
        const TqxTetheringCrypto::TKeyPair share = TqxTetheringCrypto::NewX25519KeyPair();
        const QByteArray hello =
            Encode(TFrameKind::fkHello, {Field(QStringLiteral("{FFFFFFFF-0000-0000-0000-000000000001}")), "fuzz",
                                         Field(ClientDevice), "fuzz client", share.Public});
        Send(hello);
        const TFrame accept = Next(false);
        if (accept.Kind != TFrameKind::fkAccept)
            return false;
        const TConnectKeys keys =
            ConnectKeys(PairingKeyOfClient, TqxTetheringCrypto::X25519(share.Private, accept.Fields[4]),
                        GreetingHash(hello, accept.Fields));
        Send(Encode(TFrameKind::fkFinish, {keys.ClientProof}));
        SendKey = keys.Channel.ClientToServer;
        ReceiveKey = keys.Channel.ServerToClient;
        return Next(true).Kind == TFrameKind::fkProfiles;
    }
    // A resource for no profile: answered by a Nak once everything before it was handled; false when the
    // connection ended first.
    bool Probe()
    {
        SendSealed(TFrameKind::fkResource,
                   {Number(999999), Field(QStringLiteral("{FFFFFFFF-0000-0000-0000-000000000002}")),
                    Field(QStringLiteral("{FFFFFFFF-0000-0000-0000-000000000003}")), "probe", "x"});
        for (TFrame frame = Next(true); frame.Kind != TFrameKind(0); frame = Next(true))
            if (frame.Kind == TFrameKind::fkNak && frame.Fields.value(0) == Number(999999))
                return true;
        return false;
    }
};

quint16 AskListenPort(const TTetheringNetworkSettings& ASettings)
{
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    for (int round = 0; round < 50; ++round) {
        socket.writeDatagram(
            Encode(TFrameKind::fkQuery, {Field(QStringLiteral("{FFFFFFFF-0000-0000-0000-000000000004}"))}),
            QHostAddress(ASettings.BroadcastAddress), ASettings.DiscoveryPort);
        if (!socket.waitForReadyRead(200))
            continue;
        while (socket.hasPendingDatagrams()) {
            const TReadResult read = ReadDatagram(socket.receiveDatagram().data());
            quint64 port = 0;
            if (read.State == TReadState::rsFrame && read.Frame.Kind == TFrameKind::fkAnnounce &&
                ToNumber(read.Frame.Fields[2], 65535, port))
                return quint16(port);
        }
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::MakeApplication();
    // The main thread's queue and libcrypto are made first, so the manager (freed at exit, below) goes before
    // them: its threads queue events and seal their farewells until they end.
    TqxThread::Queue([] {});
    TqxThread::CheckSynchronize();
    (void)TqxTetheringCrypto::RandomBytes(1);
    QUdpSocket probe;
    probe.bind(QHostAddress(QStringLiteral("127.255.255.255")), 0);
    TTetheringNetworkSettings settings;
    settings.BroadcastAddress = QStringLiteral("127.255.255.255");
    settings.DiscoveryPort = probe.localPort();
    settings.ListenPort = 0;
    settings.BindAddress = QStringLiteral("127.0.0.1");
    probe.close();
    Server = new TServer;
    Server->Manager.SetNetworkSettings(settings);
    Server->Manager.SetText(QStringLiteral("NetTarvinSoftwareVelmora"));
    Server->Manager.SetDevice(ServerDevice, QStringLiteral("fuzz server"));
    Server->Manager.SetPairingKeys({{ClientDevice, PairingKeyOfClient}});
    Server->Manager.OnPairingRequest = {
        Server, [](const TTetheringManagerInfo&, const QString&, bool& AAccept) { AAccept = true; }};
    Server->Profile.SetText(QStringLiteral("{\"Name\":\"fuzz\",\"Platform\":\"4\"}"));
    Server->Profile.SetGroup(QStringLiteral("{5A1C2F0E-7B3D-4C69-9E21-0D8B6A4F3C17}"));
    Server->Manager.SetEnabled(true);
    Server->Port = AskListenPort(settings);
    if (Server->Port == 0)
        qFatal("the manager does not answer on loopback");
    std::atexit([] {
        delete Server;
        Server = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize == 0)
        return 0;
    const QByteArray rest = FuzzSupport::Bytes(AData + 1, ASize - 1);
    {
        TClient client;
        if (!client.Connect())
            return 0;
        switch (AData[0] % 4) {
        case 0: client.Send(rest); break;
        case 1:
            if (client.KeyExchange()) {
                client.Send(client.SealBytes(rest));
                client.Probe();
            }
            break;
        case 2:
            if (client.KeyExchange()) {
                QByteArrayView frames(rest);
                while (!frames.isEmpty()) {
                    const TReadResult read = Read(frames);
                    if (read.State != TReadState::rsFrame) {
                        client.Send(frames.toByteArray());
                        break;
                    }
                    if (IsInnerKind(read.Frame.Kind))
                        client.SendSealed(read.Frame.Kind, read.Frame.Fields);
                    else
                        client.Send(frames.first(read.Consumed).toByteArray());
                    frames = frames.sliced(read.Consumed);
                }
                client.Probe();
            }
            break;
        default:
            client.Send(Encode(TFrameKind::fkPairHello,
                               {Field(QStringLiteral("{FFFFFFFF-0000-0000-0000-000000000005}")), "fuzz",
                                Field(QStringLiteral("{FFFFFFFF-0000-0000-0000-000000000006}")), "fuzz pairing"}));
            if (client.Next(false).Kind == TFrameKind::fkPairShare)
                client.Send(rest);
            break;
        }
    }
    // A connection that completes its greeting and its probe: the manager has handled the input's bytes.
    TClient sync;
    if (sync.Connect() && sync.KeyExchange())
        sync.Probe();
    TqxThread::CheckSynchronize();
    return 0;
}
