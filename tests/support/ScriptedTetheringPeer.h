#pragma once
// One TCP connection of a test that speaks the LAN layer's wire format frame by frame (and may break it), with
// the discovery question and the greeting a peer goes through first: the key exchange proved by a pairing key,
// or a pairing by code; after it the frames are sealed.

#include "TestSupport.h"
#include "qxAppTethering.h"
#include "qxTetheringCrypto.h"
#include "qxTetheringWire.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

namespace TestSupport {

class TScriptedPeer {
public:
    // Asks the discovery port the way a peer does and reads the TCP port of AManagerID from its answer; 0 when
    // none came.
    static quint16 QueryListenPort(const TTetheringNetworkSettings& ASettings, const QString& AOwnID,
                                   const QString& AManagerID)
    {
        using namespace TqxTetheringWire;
        QUdpSocket socket;
        if (!socket.bind(QHostAddress::LocalHost, 0))
            return 0;
        socket.writeDatagram(Encode(TFrameKind::fkQuery, {Field(AOwnID)}), QHostAddress(ASettings.BroadcastAddress),
                             ASettings.DiscoveryPort);
        quint16 port = 0;
        WaitFor([&] {
            while (socket.hasPendingDatagrams()) {
                const TReadResult read = ReadDatagram(socket.receiveDatagram().data());
                quint64 value = 0;
                if (read.State == TReadState::rsFrame && read.Frame.Kind == TFrameKind::fkAnnounce &&
                    Text(read.Frame.Fields[0]) == AManagerID && ToNumber(read.Frame.Fields[2], 65535, value))
                    port = quint16(value);
            }
            return port != 0;
        });
        return port;
    }

    bool ConnectTo(quint16 APort, const QString& AHost = QStringLiteral("127.0.0.1"))
    {
        FSocket.connectToHost(QHostAddress(AHost), APort);
        return FSocket.waitForConnected(EventDeadlineMs);
    }
    void Send(const QByteArray& ABytes)
    {
        FSocket.write(ABytes);
        FSocket.flush();
    }
    void Send(TqxTetheringWire::TFrameKind AKind, const QList<QByteArray>& AFields)
    {
        Send(TqxTetheringWire::Encode(AKind, AFields));
    }
    // A frame of the sealed channel.
    void SendSealed(TqxTetheringWire::TFrameKind AKind, const QList<QByteArray>& AFields)
    {
        Send(TqxTetheringWire::Seal(FSendKey, FSendNumber++, AKind, AFields));
    }
    // The next frame the manager sends (opened when the channel is sealed), with the event loop running
    // meanwhile; empty fields and kind 0 when the connection closed first or a sealed frame did not open.
    TqxTetheringWire::TFrame Next()
    {
        using namespace TqxTetheringWire;
        TFrame frame;
        frame.Kind = TFrameKind(0);
        WaitFor([&] {
            FBuffer += FSocket.readAll();
            const TReadResult read = Read(FBuffer);
            if (read.State == TReadState::rsFrame) {
                frame = read.Frame;
                FBuffer.remove(0, read.Consumed);
                return true;
            }
            return FSocket.state() != QAbstractSocket::ConnectedState;
        });
        if (frame.Kind == TFrameKind::fkSealed) {
            const TReadResult inner = Unseal(FReceiveKey, FReceiveNumber++, frame);
            frame = inner.State == TReadState::rsFrame ? inner.Frame : TFrame{TFrameKind(0), {}};
        }
        return frame;
    }
    // Hello as manager AOwnID on computer AOwnDevice, the proof of APairingKey when the server's Accept holds,
    // and the server's profile list (sealed) as the result; AAnswer is the server's Accept or what came instead
    // (kind 0 and no list when nothing came).
    TqxTetheringWire::TFrame Connect(const QString& AOwnID, const QString& AOwnDevice, const QByteArray& APairingKey,
                                     TqxTetheringWire::TFrame& AAnswer)
    {
        using namespace TqxTetheringWire;
        const TqxTetheringCrypto::TKeyPair share = TqxTetheringCrypto::NewX25519KeyPair();
        const QByteArray hello = Encode(TFrameKind::fkHello, {Field(AOwnID), Field(QStringLiteral("scripted")),
                                                              Field(AOwnDevice), "scripted device", share.Public});
        Send(hello);
        AAnswer = Next();
        TFrame none;
        none.Kind = TFrameKind(0);
        if (AAnswer.Kind != TFrameKind::fkAccept)
            return none;
        const TConnectKeys keys = ConnectKeys(APairingKey, TqxTetheringCrypto::X25519(share.Private, AAnswer.Fields[4]),
                                              GreetingHash(hello, AAnswer.Fields));
        Send(TFrameKind::fkFinish, {keys.ClientProof});
        FSendKey = keys.Channel.ClientToServer;
        FReceiveKey = keys.Channel.ServerToClient;
        FSendNumber = FReceiveNumber = 0;
        if (!SameProof(keys.ServerProof, AAnswer.Fields[5]))
            return none;
        return Next();
    }
    bool Closed()
    {
        return WaitFor([&] {
            FBuffer += FSocket.readAll();
            return FSocket.state() != QAbstractSocket::ConnectedState;
        });
    }
    QTcpSocket& Socket() { return FSocket; }

private:
    QTcpSocket FSocket;
    QByteArray FBuffer;
    QByteArray FSendKey, FReceiveKey;
    quint64 FSendNumber = 0, FReceiveNumber = 0;
};

}  // namespace TestSupport
