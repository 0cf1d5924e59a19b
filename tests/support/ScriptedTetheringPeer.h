#pragma once
// One TCP connection of a test that speaks the LAN layer's wire format frame by frame (and may break it), with
// the discovery question and the pairing a peer goes through first.

#include "TestSupport.h"
#include "qxAppTethering.h"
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

    bool ConnectTo(quint16 APort)
    {
        FSocket.connectToHost(QHostAddress::LocalHost, APort);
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
    // The next frame the manager sends, with the event loop running meanwhile; empty fields and kind 0 when the
    // connection closed first.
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
        return frame;
    }
    // Hello as manager AOwnID, the proof of APassword when the server AServerID asks for one; the server's answer
    // (Welcome, or what came instead) in AWelcome and its profile list as the result (kind 0 when none came).
    TqxTetheringWire::TFrame Pair(const QString& AOwnID, const QString& APassword, const QString& AServerID,
                                  TqxTetheringWire::TFrame& AWelcome)
    {
        using namespace TqxTetheringWire;
        Send(TFrameKind::fkHello, {Field(AOwnID), Field(QStringLiteral("scripted"))});
        AWelcome = Next();
        if (AWelcome.Kind == TFrameKind::fkChallenge) {
            Send(TFrameKind::fkAuth, {Proof(APassword, AWelcome.Fields[2], AOwnID, AServerID)});
            AWelcome = Next();
        }
        if (AWelcome.Kind != TFrameKind::fkWelcome) {
            TFrame none;
            none.Kind = TFrameKind(0);
            return none;
        }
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
};

}  // namespace TestSupport
