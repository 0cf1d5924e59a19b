/*
 * Turns tethering messages into byte frames and back, and derives the keys that protect them. A
 * frame is a header followed by fields, each led by its length; Read tests the header, splits the
 * payload and passes the fields to Check, so a frame it returns fits the rules of its kind. Seal
 * wraps a whole encoded frame as the single field of a sealed one, and Unseal opens that field and
 * runs Read over its content. The functions keep no state: buffers, keys and the numbers of sealed
 * frames are the caller's.
 */
#include "qxTetheringWire.h"

#include "qxTetheringCrypto.h"

#include <QtEndian>
#include <QUtf8StringView>
#include <vector>

namespace TqxTetheringWire {

namespace {

// Ids and names are tested alike and must not be empty; a text may be. fAny skips every test,
// Limit included, which leaves such a field bounded only by the payload limit given to Read.
enum class TFieldKind { fId, fName, fText, fBytes, fNumber, fAny };

struct TFieldRule {
    TFieldKind Kind;
    int Limit;  // bytes (exact for fBytes), or the largest value's digit count for numbers
};

constexpr TFieldRule IdRule{TFieldKind::fId, 64};
constexpr TFieldRule ManagerTextRule{TFieldKind::fText, 256};
constexpr TFieldRule ReasonRule{TFieldKind::fText, 256};
// Digits are limited here, not the value: 99999 passes. A tighter maximum can be set through AMax
// of ToNumber.
constexpr TFieldRule PortRule{TFieldKind::fNumber, 5};
// Twenty digits are enough for the largest quint64, 18446744073709551615.
constexpr TFieldRule SequenceRule{TFieldKind::fNumber, 20};

// The order of the rules is the order of the fields on the wire, and their number is the exact
// field count Check demands. Profiles has no entry because its count varies; Check handles it
// before coming here.
std::vector<TFieldRule> Rules(TFrameKind AKind)
{
    constexpr TFieldRule deviceName{TFieldKind::fName, MaxDeviceName};
    constexpr TFieldRule keyShare{TFieldKind::fBytes, KeyShareSize};
    constexpr TFieldRule proof{TFieldKind::fBytes, ProofSize};
    constexpr TFieldRule point{TFieldKind::fBytes, TqxTetheringCrypto::PointSize};
    constexpr TFieldRule confirmation{TFieldKind::fBytes, TqxTetheringCrypto::ConfirmationSize};
    switch (AKind) {
    case TFrameKind::fkQuery: return {IdRule};
    case TFrameKind::fkAnnounce: return {IdRule, ManagerTextRule, PortRule, IdRule, deviceName};
    case TFrameKind::fkHello: return {IdRule, ManagerTextRule, IdRule, deviceName, keyShare};
    // The proof must stay last: GreetingHash covers the five fields before it, so a field added
    // here changes the count there too.
    case TFrameKind::fkAccept: return {IdRule, ManagerTextRule, IdRule, deviceName, keyShare, proof};
    case TFrameKind::fkFinish: return {proof};
    case TFrameKind::fkPairHello: return {IdRule, ManagerTextRule, IdRule, deviceName};
    case TFrameKind::fkPairShare: return {IdRule, ManagerTextRule, IdRule, deviceName, point};
    case TFrameKind::fkPairConfirm: return {point, confirmation};
    case TFrameKind::fkPairDone: return {confirmation};
    case TFrameKind::fkRefused: return {{TFieldKind::fName, 32}, ReasonRule};
    case TFrameKind::fkBye: return {ReasonRule};
    case TFrameKind::fkSealed: return {{TFieldKind::fAny, 0}};
    case TFrameKind::fkResource:
        return {SequenceRule, IdRule, IdRule, {TFieldKind::fName, 1024}, {TFieldKind::fAny, 0}};
    case TFrameKind::fkAck: return {SequenceRule};
    case TFrameKind::fkNak: return {SequenceRule, ReasonRule};
    case TFrameKind::fkProfiles: break;
    }
    return {};
}

// One profile of a Profiles frame: id, text, group, type, version.
const std::vector<TFieldRule> ProfileRules = {IdRule,
                                              {TFieldKind::fText, MaxProfileText},
                                              {TFieldKind::fText, MaxProfileGroup},
                                              {TFieldKind::fText, 32},
                                              {TFieldKind::fNumber, 9}};

// Read turns away a kind that is missing here before looking at its fields, even if Rules has an
// entry for it.
bool KnownKind(quint8 AKind)
{
    switch (TFrameKind(AKind)) {
    case TFrameKind::fkQuery:
    case TFrameKind::fkAnnounce:
    case TFrameKind::fkHello:
    case TFrameKind::fkAccept:
    case TFrameKind::fkFinish:
    case TFrameKind::fkRefused:
    case TFrameKind::fkProfiles:
    case TFrameKind::fkResource:
    case TFrameKind::fkAck:
    case TFrameKind::fkNak:
    case TFrameKind::fkBye:
    case TFrameKind::fkPairHello:
    case TFrameKind::fkPairShare:
    case TFrameKind::fkPairConfirm:
    case TFrameKind::fkPairDone:
    case TFrameKind::fkSealed: return true;
    }
    return false;
}

// Layout that Read relies on by offset: magic in bytes 0 to 3, version in 4, kind in 5, two zero
// bytes in 6 and 7, payload length in 8 to 11, highest byte first. ALength leaves the header
// itself out.
QByteArray Header(quint8 AVersion, TFrameKind AKind, quint32 ALength)
{
    QByteArray header;
    header.reserve(HeaderSize);
    header.append(Magic, 4);
    header.append(char(AVersion));
    header.append(char(AKind));
    header.append(2, '\0');
    char size[4];
    qToBigEndian(ALength, size);
    header.append(size, 4);
    return header;
}

// The label separates keys drawn from the same secret and salt. Both ends must use the same prefix
// and label, or their 32-byte keys differ and nothing of the other side verifies.
QByteArray Derive(const QByteArray& ASecret, const QByteArray& ASalt, const char* ALabel)
{
    return TqxTetheringCrypto::Hkdf(ASalt, ASecret, QByteArrayLiteral("TVLN-2 ") + ALabel, 32);
}

// Returns an empty string for a good field, otherwise the reason. AIndex serves the message only.
QString CheckField(const QByteArray& AField, const TFieldRule& ARule, int AIndex)
{
    const auto fail = [AIndex](const char* AWhat) {
        return QStringLiteral("field %1 %2").arg(AIndex).arg(QLatin1String(AWhat));
    };
    switch (ARule.Kind) {
    case TFieldKind::fBytes: return AField.size() == ARule.Limit ? QString() : fail("has the wrong length");
    case TFieldKind::fAny: return {};
    case TFieldKind::fNumber: {
        quint64 value = 0;
        // The digit limit is the real bound here, as ToNumber is given the largest quint64 and so
        // refuses just non-digits, empty fields and overflow. Leading zeros pass: 00080 is a valid
        // port field.
        if (AField.size() > ARule.Limit || !ToNumber(AField, ~quint64(0), value))
            return fail("is no number");
        return {};
    }
    case TFieldKind::fId:
    case TFieldKind::fName:
        if (AField.isEmpty())
            return fail("is empty");
        [[fallthrough]];
    case TFieldKind::fText:
        // The limit counts UTF-8 bytes, not characters, so a letter such as é takes two.
        if (AField.size() > ARule.Limit)
            return fail("is too long");
        if (!QUtf8StringView(AField).isValidUtf8())
            return fail("is no UTF-8 text");
        return {};
    }
    return {};
}

}  // namespace

// The fields are not checked: a frame that breaks the rules is encoded all the same and refused by
// the reader. The lengths are summed first because the header carries the total. Fields of 2 and 0
// bytes give a payload of 4 + 2 + 4 + 0 = 10.
QByteArray EncodeAsVersion(quint8 AVersion, TFrameKind AKind, const QList<QByteArray>& AFields)
{
    qsizetype length = 0;
    for (const QByteArray& field : AFields)
        length += 4 + field.size();
    QByteArray frame = Header(AVersion, AKind, quint32(length));
    frame.reserve(HeaderSize + length);
    char size[4];
    for (const QByteArray& field : AFields) {
        qToBigEndian(quint32(field.size()), size);
        frame.append(size, 4);
        frame.append(field);
    }
    return frame;
}

QByteArray Encode(TFrameKind AKind, const QList<QByteArray>& AFields)
{
    return EncodeAsVersion(FormatVersion, AKind, AFields);
}

// Takes one frame from the front of ABuffer without changing it; the caller removes Consumed
// bytes. While bytes are lacking the untouched result goes back, and the next call starts again
// from the header.
TReadResult Read(QByteArrayView ABuffer, quint32 AMaxPayload)
{
    TReadResult result;
    const auto bad = [&result](const QString& AWhy) {
        result.State = TReadState::rsBad;
        result.Error = AWhy;
        return result;
    };
    // A wrong magic is told as soon as its bytes are there, so a stranger's stream is never buffered.
    const qsizetype magicSeen = std::min<qsizetype>(ABuffer.size(), 4);
    // For an empty buffer both views are empty and equal, so it goes on to count as incomplete.
    if (QByteArrayView(ABuffer.data(), magicSeen) != QByteArrayView(Magic, magicSeen))
        return bad(QStringLiteral("no tethering frame (wrong magic)"));
    if (ABuffer.size() < HeaderSize)
        return result;
    const auto* bytes = reinterpret_cast<const uchar*>(ABuffer.data());
    // Tested before kind and length, since another version may use them differently. OtherVersion
    // lets the caller tell such a peer from garbage.
    if (bytes[4] != FormatVersion) {
        result.OtherVersion = bytes[4];
        return bad(QStringLiteral("format version %1 is not spoken here (this one speaks %2)")
                       .arg(bytes[4])
                       .arg(FormatVersion));
    }
    if (!KnownKind(bytes[5]))
        return bad(QStringLiteral("unknown frame kind %1").arg(bytes[5]));
    if (bytes[6] != 0 || bytes[7] != 0)
        return bad(QStringLiteral("reserved header bytes are set"));
    const quint32 length = qFromBigEndian<quint32>(bytes + 8);
    // Refused as soon as the header is there; otherwise the caller would go on collecting bytes
    // for a frame it can't accept.
    if (length > AMaxPayload)
        return bad(QStringLiteral("frame of %1 bytes is larger than %2").arg(length).arg(AMaxPayload));
    if (ABuffer.size() - HeaderSize < qsizetype(length))
        return result;

    TFrame frame;
    frame.Kind = TFrameKind(bytes[5]);
    qsizetype pos = HeaderSize;
    // Bytes from here on belong to the next frame and are left alone.
    const qsizetype end = HeaderSize + qsizetype(length);
    while (pos < end) {
        if (end - pos < 4)
            return bad(QStringLiteral("a field length is cut off"));
        const quint32 size = qFromBigEndian<quint32>(bytes + pos);
        pos += 4;
        // Compared with what is left rather than added to pos, so a huge size can't overflow. The
        // test above keeps the difference from being negative. With 6 bytes left a size of 8 is
        // refused, while a size of 0 is a valid empty field even at the very end.
        if (size > quint32(end - pos))
            return bad(QStringLiteral("a field runs past the end of the frame"));
        // An empty field costs only 4 bytes, so a large payload could hold a great many. The cap
        // is the largest valid profile list, five fields for each profile, and stops the splitting
        // before Check would count them.
        if (frame.Fields.size() >= 5 * MaxProfiles)
            return bad(QStringLiteral("too many fields"));
        // Copies the bytes, so the frame stays valid after the caller's buffer changes.
        frame.Fields.append(QByteArray(ABuffer.data() + pos, qsizetype(size)));
        pos += size;
    }
    if (const QString why = Check(frame); !why.isEmpty())
        return bad(why);
    result.State = TReadState::rsFrame;
    result.Frame = std::move(frame);
    result.Consumed = int(end);
    return result;
}

// A datagram must hold exactly one frame. No more bytes will follow, so what Read calls incomplete
// is final here and becomes bad.
TReadResult ReadDatagram(QByteArrayView ADatagram)
{
    if (ADatagram.size() > MaxDatagramSize) {
        TReadResult result;
        result.State = TReadState::rsBad;
        result.Error = QStringLiteral("datagram of %1 bytes is too large").arg(ADatagram.size());
        return result;
    }
    TReadResult result = Read(ADatagram, MaxDatagramSize);
    // Frame stays filled although the state turns bad, so callers must go by State.
    if (result.State == TReadState::rsFrame && result.Consumed != ADatagram.size()) {
        result.State = TReadState::rsBad;
        result.Error = QStringLiteral("bytes after the message");
    } else if (result.State == TReadState::rsIncomplete) {
        result.State = TReadState::rsBad;
        result.Error = QStringLiteral("datagram cut short");
    }
    return result;
}

// Returns an empty string when the fields fit the kind, otherwise the first reason found.
QString Check(const TFrame& AFrame)
{
    if (AFrame.Kind == TFrameKind::fkProfiles) {
        // The list must consist of whole profiles: 15 fields are three, 14 are refused, and 0 is a
        // valid empty list.
        if (AFrame.Fields.size() % int(ProfileRules.size()) != 0 ||
            AFrame.Fields.size() > MaxProfiles * int(ProfileRules.size()))
            return QStringLiteral("a profile list of %1 fields").arg(AFrame.Fields.size());
        // The remainder picks the rule within a profile: field 7 gives 2, the group of the second
        // profile.
        for (int i = 0; i < AFrame.Fields.size(); ++i)
            if (QString why = CheckField(AFrame.Fields[i], ProfileRules[std::size_t(i) % ProfileRules.size()], i);
                !why.isEmpty())
                return why;
        return {};
    }
    const std::vector<TFieldRule> rules = Rules(AFrame.Kind);
    // The count must match before the loop, which indexes the rules by field number.
    if (AFrame.Fields.size() != qsizetype(rules.size()))
        return QStringLiteral("frame kind %1 with %2 fields").arg(int(AFrame.Kind)).arg(AFrame.Fields.size());
    for (int i = 0; i < AFrame.Fields.size(); ++i)
        if (QString why = CheckField(AFrame.Fields[i], rules[std::size_t(i)], i); !why.isEmpty())
            return why;
    return {};
}

QString Text(const QByteArray& AField) { return QString::fromUtf8(AField); }

QByteArray Field(const QString& AText) { return AText.toUtf8(); }

// Shortens by whole characters until the UTF-8 form fits, because a cut between bytes could leave
// text that CheckField refuses. With a limit of 4, "aéé" (5 bytes) becomes "aé" (3 bytes).
// AMaxBytes must not be negative, or the loop would never end.
QByteArray FieldWithin(const QString& AText, int AMaxBytes)
{
    QString text = AText;
    QByteArray field = text.toUtf8();
    while (field.size() > AMaxBytes) {
        // A character outside the basic plane is two UTF-16 units; both go together so that no
        // lone half is left to encode.
        text.chop(text.size() > 1 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
        field = text.toUtf8();
    }
    return field;
}

QByteArray Number(quint64 AValue) { return QByteArray::number(AValue); }

// AValue is written only on success, so a caller's default survives a refusal.
bool ToNumber(const QByteArray& AField, quint64 AMax, quint64& AValue)
{
    if (AField.isEmpty() || AField.size() > 20)
        return false;
    // Qt's conversion alone would also take signs and surrounding spaces; the wire form is digits
    // only.
    for (char c : AField)
        if (c < '0' || c > '9')
            return false;
    bool ok = false;
    const quint64 value = AField.toULongLong(&ok);
    // Twenty digits can still overflow: 99999999999999999999 passes the tests above and fails
    // here.
    if (!ok || value > AMax)
        return false;
    AValue = value;
    return true;
}

// The kinds allowed inside a sealed frame. Greeting and pairing kinds are left out, and so is
// fkSealed itself, which rules out nesting.
bool IsInnerKind(TFrameKind AKind)
{
    switch (AKind) {
    case TFrameKind::fkProfiles:
    case TFrameKind::fkResource:
    case TFrameKind::fkAck:
    case TFrameKind::fkNak:
    case TFrameKind::fkBye: return true;
    default: return false;
    }
}

// The Accept frame is rebuilt without its proof, because that proof is computed from this hash.
// Both ends must pass the Hello frame with identical bytes, header included. The five-field Accept
// is only hashed; Check would refuse it as a frame.
QByteArray GreetingHash(const QByteArray& AHelloFrame, const QList<QByteArray>& AAcceptFields)
{
    return TqxTetheringCrypto::Sha256(AHelloFrame + Encode(TFrameKind::fkAccept, AAcceptFields.mid(0, 5)));
}

// Both secrets go into every key, so knowing just the pairing key or just the exchanged secret is
// not enough. The greeting hash as salt binds the keys to this one greeting, and a change to any
// hashed byte gives the two ends different proofs.
TConnectKeys ConnectKeys(const QByteArray& APairingKey, const QByteArray& ASharedSecret,
                         const QByteArray& AGreetingHash)
{
    const QByteArray secret = APairingKey + ASharedSecret;
    TConnectKeys keys;
    keys.ServerProof = TqxTetheringCrypto::HmacSha256(Derive(secret, AGreetingHash, "server proof"), AGreetingHash);
    // Covers the server's proof as well, so ServerProof must be set first. Its own label keeps one
    // side's proof from serving as the other's.
    keys.ClientProof =
        TqxTetheringCrypto::HmacSha256(Derive(secret, AGreetingHash, "client proof"), AGreetingHash + keys.ServerProof);
    // Each direction has its own key; the client seals with the one the server opens with, and the
    // reverse.
    keys.Channel.ClientToServer = Derive(secret, AGreetingHash, "client to server");
    keys.Channel.ServerToClient = Derive(secret, AGreetingHash, "server to client");
    return keys;
}

// Has its own label, so the pairing key differs from the channel keys that PairingChannelKeys
// draws from the same shared key and transcript.
QByteArray PairingKey(const QByteArray& ASharedKey, const QByteArray& ATranscript)
{
    return Derive(ASharedKey, TqxTetheringCrypto::Sha256(ATranscript), "pairing key");
}

TChannelKeys PairingChannelKeys(const QByteArray& ASharedKey, const QByteArray& ATranscript)
{
    const QByteArray salt = TqxTetheringCrypto::Sha256(ATranscript);
    // Filled by position: client to server comes first.
    return {Derive(ASharedKey, salt, "client to server"), Derive(ASharedKey, salt, "server to client")};
}

QByteArray PairingIdentity(const QString& ADeviceID) { return ADeviceID.toUtf8(); }

// The receiver must give Unseal the same key and ANumber, so both ends have to count sealed frames
// alike.
QByteArray Seal(const QByteArray& AKey, quint64 ANumber, TFrameKind AKind, const QList<QByteArray>& AFields)
{
    const QByteArray inner = Encode(AKind, AFields);
    const quint32 boxSize = quint32(inner.size() + TqxTetheringCrypto::TagSize);
    // The header needs its final length before sealing, since it is authenticated along with the
    // content: 4 bytes of field length plus the inner frame and its tag.
    QByteArray frame = Header(FormatVersion, TFrameKind::fkSealed, 4 + boxSize);
    // Taken before the field length is appended, because Unseal rebuilds just the header.
    const QByteArray associated = frame;
    char size[4];
    qToBigEndian(boxSize, size);
    frame.append(size, 4);
    frame.append(TqxTetheringCrypto::Seal(AKey, ANumber, associated, inner));
    return frame;
}

TReadResult Unseal(const QByteArray& AKey, quint64 ANumber, const TFrame& ASealed)
{
    TReadResult result;
    result.State = TReadState::rsBad;
    // Without fields value(0) gives an empty array, which the reference keeps alive.
    const QByteArray& box = ASealed.Fields.value(0);
    QByteArray inner;
    // The header is rebuilt, as TFrame doesn't keep it. It matches the one sent because Read
    // accepts only this version and zero reserved bytes, and a sealed frame has a single field,
    // making its payload 4 bytes plus the box.
    if (ASealed.Kind != TFrameKind::fkSealed ||
        !TqxTetheringCrypto::Open(AKey, ANumber, Header(FormatVersion, TFrameKind::fkSealed, quint32(4 + box.size())),
                                  box, inner)) {
        result.Error = QStringLiteral("a sealed frame does not open (another key, or altered on the way)");
        return result;
    }
    result = Read(inner, MaxFramePayload);
    // The inner frame must fill the box exactly and be of an inner kind. If Read already found it
    // bad, its own error passes through unchanged.
    if (result.State == TReadState::rsFrame && (result.Consumed != inner.size() || !IsInnerKind(result.Frame.Kind))) {
        result.State = TReadState::rsBad;
        result.Error = QStringLiteral("a sealed frame holds frame kind %1 and %2 more bytes")
                           .arg(int(result.Frame.Kind))
                           .arg(inner.size() - result.Consumed);
    } else if (result.State == TReadState::rsIncomplete) {
        result.State = TReadState::rsBad;
        result.Error = QStringLiteral("a sealed frame holds a frame cut short");
    }
    return result;
}

bool SameProof(const QByteArray& A, const QByteArray& B) { return TqxTetheringCrypto::SameBytes(A, B); }

}  // namespace TqxTetheringWire
