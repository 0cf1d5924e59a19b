#pragma once
// The wire format of the LAN tethering layer, format version 2. Frozen: peers of different builds speak it, so a
// change needs a new format version. Version 1 (pairing by a password built into every copy, messages in the
// clear) is refused: a version-1 peer that connects gets a version-1 Refused frame naming both versions.
//
// Every message, UDP datagram or TCP frame alike, is
//     offset 0  4 bytes  magic "TVLN"
//     offset 4  1 byte   format version, 2
//     offset 5  1 byte   kind (below)
//     offset 6  2 bytes  reserved, 0
//     offset 8  4 bytes  payload length N, unsigned, big-endian
//     offset 12 N bytes  payload: fields, each a 4-byte big-endian length and that many bytes
// Texts are UTF-8 (well-formed; identifiers and names not empty), numbers are decimal ASCII texts. A frame is
// refused, and a TCP connection that carries it is dropped, when the header is wrong, N passes the limit
// (MaxGreetingPayload until the channel is sealed, MaxSealedPayload after, MaxDatagramSize for a datagram), the
// fields do not fill the payload exactly, the kind has another number of fields, or a field breaks its limit.
//
// Discovery (UDP, to the broadcast address and the discovery port; answers go back to the sender's address and
// port). Datagrams carry nothing secret: identifiers, names and a port.
//     Query     1   [manager id]
//     Announce  2   [manager id, manager text, TCP port, device id, device name]
// The greeting (TCP, to the announced port; the connecting side is the client C, the other the server S). A
// device id names a computer's pairings (made once, kept with them); a pairing key is 32 bytes both sides keep.
//   Connecting with a pairing key (an X25519 exchange proved by the key of the pair):
//     Hello       16  C -> S  [manager id, manager text, device id, device name, key share (32)]
//     Accept      17  S -> C  [manager id, manager text, device id, device name, key share (32), proof (32)]
//     Finish      18  C -> S  [proof (32)]
//   Pairing by a code S shows and C's user types (SPAKE2 of RFC 9382 over P-256; C is A, S is B):
//     PairHello   26  C -> S  [manager id, manager text, device id, device name]
//     PairShare   27  S -> C  [manager id, manager text, device id, device name, pB (65)]
//     PairConfirm 28  C -> S  [pA (65), confirmation of A (32)]
//     PairDone    29  S -> C  [confirmation of B (32)]
//   Either side, instead of its next greeting frame:
//     Refused     20  both    [reason, text]   reason: one of the Refused... tokens below; then the sender closes
// The channel: after Finish (or PairDone) every frame, both ways, is
//     Sealed      30  both    [box]
// whose box is ChaCha20-Poly1305 under the direction's key, nonce 4 zero bytes and the frame's number in its
// direction (8 bytes big-endian, from 0), associated data the Sealed frame's own 12-byte header, over one whole
// inner frame (header and fields, version 2) of these kinds:
//     Profiles  21  both  [profile id, text, group, type, version] x n    n <= MaxProfiles; all of the sender's
//                                                                         profiles, first and on every change
//     Resource  22  both  [sequence, from profile id, to profile id, name, value bytes]
//     Ack       23  both  [sequence]            the resource was taken for its profile
//     Nak       24  both  [sequence, reason]    no such profile
//     Bye       25  both  ["shutdown" or "unpair"]                then the sender closes
// A box that does not open, or holds anything else, drops the connection. Sequences are the sender's own,
// counting up from 1. Both sides send Profiles first.
//
// Keys (HKDF-SHA256 with info "TVLN-2 " and the label; 32 bytes each):
//   Connecting: the greeting hash H = SHA-256(the Hello frame's bytes, then the bytes of an Accept frame made of
//   Accept's first five fields); the secret is the pairing key followed by the X25519 secret; salt H. The server's
//   proof is HMAC-SHA256 under "server proof" over H, the client's under "client proof" over H and the server's
//   proof. The channel's keys are "client to server" and "server to client".
//   Pairing: TT, Ke and the confirmations as RFC 9382 (identities: C's device id as A, S's as B; w from SHA-512
//   over "TVLN-2 pairing code", a zero byte and the code's digits, reduced modulo the group order); the secret is
//   Ke, salt SHA-256(TT); the pairing key both keep is "pairing key", the channel's keys as above.
// A wrong key fails a proof; a wrong code fails a confirmation: the side that finds it sends Refused and closes.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>

namespace TqxTetheringWire {

inline constexpr char Magic[4] = {'T', 'V', 'L', 'N'};
inline constexpr quint8 FormatVersion = 2;
inline constexpr int HeaderSize = 12;
// The largest inner frame's payload: a message of the synchronisation is a few megabytes at most.
inline constexpr quint32 MaxFramePayload = 64 * 1024 * 1024;
// A Sealed frame's payload: the box's field length, the inner frame's header, its payload and the tag.
inline constexpr quint32 MaxSealedPayload = 4 + HeaderSize + MaxFramePayload + 16;
// Before the channel is sealed nobody is known: a greeting frame is small.
inline constexpr quint32 MaxGreetingPayload = 2048;
inline constexpr int MaxDatagramSize = 1024;
inline constexpr int MaxProfiles = 64;
inline constexpr int MaxProfileText = 4096;
inline constexpr int MaxProfileGroup = 64;
inline constexpr int MaxDeviceName = 256;
inline constexpr int KeyShareSize = 32;
inline constexpr int ProofSize = 32;
inline constexpr int PairingKeySize = 32;

enum class TFrameKind : quint8 {
    fkQuery = 1,
    fkAnnounce = 2,
    fkHello = 16,
    fkAccept = 17,
    fkFinish = 18,
    fkRefused = 20,
    fkProfiles = 21,
    fkResource = 22,
    fkAck = 23,
    fkNak = 24,
    fkBye = 25,
    fkPairHello = 26,
    fkPairShare = 27,
    fkPairConfirm = 28,
    fkPairDone = 29,
    fkSealed = 30,
};

inline const QByteArray ByeShutdown = QByteArrayLiteral("shutdown");
inline const QByteArray ByeUnpair = QByteArrayLiteral("unpair");

// The reasons of a Refused frame.
inline const QByteArray RefusedUnknownDevice = QByteArrayLiteral("unknown-device");  // no pairing with this device
inline const QByteArray RefusedWrongKey = QByteArrayLiteral("wrong-key");            // a proof did not hold
inline const QByteArray RefusedWrongCode = QByteArrayLiteral("wrong-code");          // a confirmation did not hold
inline const QByteArray RefusedNoPairing = QByteArrayLiteral("no-pairing");          // no code is offered now
inline const QByteArray RefusedFormat = QByteArrayLiteral("format");                 // another format version

struct TFrame {
    TFrameKind Kind = TFrameKind::fkQuery;
    QList<QByteArray> Fields;
};

// The whole message: header and fields. Raises nothing; the caller keeps to the limits (Check tells).
QByteArray Encode(TFrameKind AKind, const QList<QByteArray>& AFields);
// The same in another format version's header: the one frame a version-1 peer is sent (its Refused).
QByteArray EncodeAsVersion(quint8 AVersion, TFrameKind AKind, const QList<QByteArray>& AFields);

enum class TReadState { rsIncomplete, rsBad, rsFrame };
struct TReadResult {
    TReadState State = TReadState::rsIncomplete;
    TFrame Frame;
    int Consumed = 0;      // bytes of the buffer the frame took
    QString Error;         // why it was refused
    int OtherVersion = 0;  // refused for this format version (the magic was ours)
};
// Reads the first message of ABuffer: incomplete (wait for more bytes), refused, or a frame whose fields keep the
// limits of its kind. The header alone decides "refused" for an oversized payload, before it arrives.
TReadResult Read(QByteArrayView ABuffer, quint32 AMaxPayload = MaxSealedPayload);
// A whole datagram as one message; anything but one well-formed message is refused.
TReadResult ReadDatagram(QByteArrayView ADatagram);

// Empty when the fields keep the limits of the kind, else the reason.
QString Check(const TFrame& AFrame);
// A kind that travels only inside a Sealed frame.
bool IsInnerKind(TFrameKind AKind);

QString Text(const QByteArray& AField);
QByteArray Field(const QString& AText);
// The text as UTF-8, cut at a character so that it takes at most AMaxBytes.
QByteArray FieldWithin(const QString& AText, int AMaxBytes);
QByteArray Number(quint64 AValue);
// False for anything but a decimal number up to AMax.
bool ToNumber(const QByteArray& AField, quint64 AMax, quint64& AValue);

// ---- keys

struct TChannelKeys {
    QByteArray ClientToServer;
    QByteArray ServerToClient;
};
struct TConnectKeys {
    QByteArray ServerProof;  // the proofs themselves
    QByteArray ClientProof;
    TChannelKeys Channel;
};
// The greeting hash of a Hello frame (its bytes as sent) and the first five fields of the Accept.
QByteArray GreetingHash(const QByteArray& AHelloFrame, const QList<QByteArray>& AAcceptFields);
TConnectKeys ConnectKeys(const QByteArray& APairingKey, const QByteArray& ASharedSecret,
                         const QByteArray& AGreetingHash);
// After a pairing's confirmations: the key both sides keep and the channel's keys.
QByteArray PairingKey(const QByteArray& ASharedKey, const QByteArray& ATranscript);
TChannelKeys PairingChannelKeys(const QByteArray& ASharedKey, const QByteArray& ATranscript);
// The SPAKE2 identities of a pairing: the device ids as UTF-8.
QByteArray PairingIdentity(const QString& ADeviceID);

// A Sealed frame of an inner frame.
QByteArray Seal(const QByteArray& AKey, quint64 ANumber, TFrameKind AKind, const QList<QByteArray>& AFields);
// The inner frame of a Sealed one: refused when the box does not open, or does not hold exactly one inner frame.
TReadResult Unseal(const QByteArray& AKey, quint64 ANumber, const TFrame& ASealed);

// Compares in a time that does not depend on where the two differ.
bool SameProof(const QByteArray& A, const QByteArray& B);

}  // namespace TqxTetheringWire
