#pragma once
// The wire format of the LAN tethering layer, format version 1. Frozen: peers of different builds speak it, so a
// change needs a new format version.
//
// Every message, UDP datagram or TCP frame alike, is
//     offset 0  4 bytes  magic "TVLN"
//     offset 4  1 byte   format version, 1
//     offset 5  1 byte   kind (below)
//     offset 6  2 bytes  reserved, 0
//     offset 8  4 bytes  payload length N, unsigned, big-endian
//     offset 12 N bytes  payload: fields, each a 4-byte big-endian length and that many bytes
// Texts are UTF-8 (well-formed; identifiers and names not empty), numbers are decimal ASCII texts. A frame is
// refused, and a TCP connection that carries it is dropped, when the header is wrong, N passes MaxFramePayload
// (MaxDatagramSize for a whole datagram), the fields do not fill the payload exactly, the kind has another number
// of fields, or a field breaks its limit.
//
// Discovery (UDP, to the broadcast address and the discovery port; answers go back to the sender's address and
// port):
//     Query     1   [manager id]
//     Announce  2   [manager id, manager text, TCP port]
// Pairing and messages (TCP, to the announced port; the connecting side is the client):
//     Hello     16  client -> server  [manager id, manager text]
//     Challenge 17  server -> client  [manager id, manager text, nonce (32 bytes)]   when the server has a password
//     Auth      18  client -> server  [proof (32 bytes)]
//     Welcome   19  server -> client  [manager id, manager text]                      pairing done
//     Refused   20  server -> client  [reason]                                        then the server closes
//     Profiles  21  both              [profile id, text, group, type, version] x n    n <= MaxProfiles; all of the
//                                                                                     sender's profiles, again on
//                                                                                     every change
//     Resource  22  both              [sequence, from profile id, to profile id, name, value bytes]
//     Ack       23  both              [sequence]            the resource was taken for its profile
//     Nak       24  both              [sequence, reason]    no such profile
//     Bye       25  both              ["shutdown" or "unpair"]                         then the sender closes
// The proof is HMAC-SHA256 with the server's password (UTF-8) as key over "TVLN-AUTH", the nonce, the client's
// manager id, one zero byte and the server's manager id, so the password never travels. A server without a
// password answers Hello with Welcome. After Welcome both sides send Profiles first; only Profiles, Resource, Ack,
// Nak and Bye may follow. Sequences are the sender's own, counting up from 1.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>

namespace TqxTetheringWire {

inline constexpr char Magic[4] = {'T', 'V', 'L', 'N'};
inline constexpr quint8 FormatVersion = 1;
inline constexpr int HeaderSize = 12;
// The largest TCP payload: a message of the synchronisation is a few megabytes at most.
inline constexpr quint32 MaxFramePayload = 64 * 1024 * 1024;
inline constexpr int MaxDatagramSize = 1024;
inline constexpr int MaxProfiles = 64;
inline constexpr int MaxProfileText = 4096;
inline constexpr int MaxProfileGroup = 64;
inline constexpr int NonceSize = 32;
inline constexpr int ProofSize = 32;

enum class TFrameKind : quint8 {
    fkQuery = 1,
    fkAnnounce = 2,
    fkHello = 16,
    fkChallenge = 17,
    fkAuth = 18,
    fkWelcome = 19,
    fkRefused = 20,
    fkProfiles = 21,
    fkResource = 22,
    fkAck = 23,
    fkNak = 24,
    fkBye = 25,
};

inline const QByteArray ByeShutdown = QByteArrayLiteral("shutdown");
inline const QByteArray ByeUnpair = QByteArrayLiteral("unpair");

struct TFrame {
    TFrameKind Kind = TFrameKind::fkQuery;
    QList<QByteArray> Fields;
};

// The whole message: header and fields. Raises nothing; the caller keeps to the limits (Check tells).
QByteArray Encode(TFrameKind AKind, const QList<QByteArray>& AFields);

enum class TReadState { rsIncomplete, rsBad, rsFrame };
struct TReadResult {
    TReadState State = TReadState::rsIncomplete;
    TFrame Frame;
    int Consumed = 0;  // bytes of the buffer the frame took
    QString Error;     // why it was refused
};
// Reads the first message of ABuffer: incomplete (wait for more bytes), refused, or a frame whose fields keep the
// limits of its kind. The header alone decides "refused" for an oversized payload, before it arrives.
TReadResult Read(QByteArrayView ABuffer, quint32 AMaxPayload = MaxFramePayload);
// A whole datagram as one message; anything but one well-formed message is refused.
TReadResult ReadDatagram(QByteArrayView ADatagram);

// Empty when the fields keep the limits of the kind, else the reason.
QString Check(const TFrame& AFrame);

QString Text(const QByteArray& AField);
QByteArray Field(const QString& AText);
// The text as UTF-8, cut at a character so that it takes at most AMaxBytes.
QByteArray FieldWithin(const QString& AText, int AMaxBytes);
QByteArray Number(quint64 AValue);
// False for anything but a decimal number up to AMax.
bool ToNumber(const QByteArray& AField, quint64 AMax, quint64& AValue);

QByteArray Proof(const QString& APassword, const QByteArray& ANonce, const QString& AClientID,
                 const QString& AServerID);
// Compares in a time that does not depend on where the two differ.
bool SameProof(const QByteArray& A, const QByteArray& B);

}  // namespace TqxTetheringWire
