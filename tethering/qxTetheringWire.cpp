#include "qxTetheringWire.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QtEndian>
#include <QUtf8StringView>
#include <vector>

namespace TqxTetheringWire {

namespace {

enum class TFieldKind { fId, fName, fText, fBytes, fNumber, fAny };

struct TFieldRule {
    TFieldKind Kind;
    int Limit;  // bytes (exact for fBytes), or the largest value's digit count for numbers
};

constexpr TFieldRule IdRule{TFieldKind::fId, 64};
constexpr TFieldRule ManagerTextRule{TFieldKind::fText, 256};
constexpr TFieldRule ReasonRule{TFieldKind::fText, 256};
constexpr TFieldRule PortRule{TFieldKind::fNumber, 5};
constexpr TFieldRule SequenceRule{TFieldKind::fNumber, 20};

std::vector<TFieldRule> Rules(TFrameKind AKind)
{
    switch (AKind) {
    case TFrameKind::fkQuery:
        return {IdRule};
    case TFrameKind::fkAnnounce:
        return {IdRule, ManagerTextRule, PortRule};
    case TFrameKind::fkHello:
    case TFrameKind::fkWelcome:
        return {IdRule, ManagerTextRule};
    case TFrameKind::fkChallenge:
        return {IdRule, ManagerTextRule, {TFieldKind::fBytes, NonceSize}};
    case TFrameKind::fkAuth:
        return {{TFieldKind::fBytes, ProofSize}};
    case TFrameKind::fkRefused:
    case TFrameKind::fkBye:
        return {ReasonRule};
    case TFrameKind::fkResource:
        return {SequenceRule, IdRule, IdRule, {TFieldKind::fName, 1024}, {TFieldKind::fAny, 0}};
    case TFrameKind::fkAck:
        return {SequenceRule};
    case TFrameKind::fkNak:
        return {SequenceRule, ReasonRule};
    case TFrameKind::fkProfiles:
        break;
    }
    return {};
}

// One profile of a Profiles frame: id, text, group, type, version.
const std::vector<TFieldRule> ProfileRules = {IdRule,
                                             {TFieldKind::fText, MaxProfileText},
                                             {TFieldKind::fText, MaxProfileGroup},
                                             {TFieldKind::fText, 32},
                                             {TFieldKind::fNumber, 9}};

bool KnownKind(quint8 AKind)
{
    switch (TFrameKind(AKind)) {
    case TFrameKind::fkQuery:
    case TFrameKind::fkAnnounce:
    case TFrameKind::fkHello:
    case TFrameKind::fkChallenge:
    case TFrameKind::fkAuth:
    case TFrameKind::fkWelcome:
    case TFrameKind::fkRefused:
    case TFrameKind::fkProfiles:
    case TFrameKind::fkResource:
    case TFrameKind::fkAck:
    case TFrameKind::fkNak:
    case TFrameKind::fkBye:
        return true;
    }
    return false;
}

QString CheckField(const QByteArray& AField, const TFieldRule& ARule, int AIndex)
{
    const auto fail = [AIndex](const char* AWhat) {
        return QStringLiteral("field %1 %2").arg(AIndex).arg(QLatin1String(AWhat));
    };
    switch (ARule.Kind) {
    case TFieldKind::fBytes:
        return AField.size() == ARule.Limit ? QString() : fail("has the wrong length");
    case TFieldKind::fAny:
        return {};
    case TFieldKind::fNumber: {
        quint64 value = 0;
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
        if (AField.size() > ARule.Limit)
            return fail("is too long");
        if (!QUtf8StringView(AField).isValidUtf8())
            return fail("is no UTF-8 text");
        return {};
    }
    return {};
}

}  // namespace

QByteArray Encode(TFrameKind AKind, const QList<QByteArray>& AFields)
{
    qsizetype length = 0;
    for (const QByteArray& field : AFields)
        length += 4 + field.size();
    QByteArray frame;
    frame.reserve(HeaderSize + length);
    frame.append(Magic, 4);
    frame.append(char(FormatVersion));
    frame.append(char(AKind));
    frame.append(2, '\0');
    char size[4];
    qToBigEndian(quint32(length), size);
    frame.append(size, 4);
    for (const QByteArray& field : AFields) {
        qToBigEndian(quint32(field.size()), size);
        frame.append(size, 4);
        frame.append(field);
    }
    return frame;
}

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
    if (QByteArrayView(ABuffer.data(), magicSeen) != QByteArrayView(Magic, magicSeen))
        return bad(QStringLiteral("no tethering frame (wrong magic)"));
    if (ABuffer.size() < HeaderSize)
        return result;
    const auto* bytes = reinterpret_cast<const uchar*>(ABuffer.data());
    if (bytes[4] != FormatVersion)
        return bad(QStringLiteral("format version %1 is not spoken here").arg(bytes[4]));
    if (!KnownKind(bytes[5]))
        return bad(QStringLiteral("unknown frame kind %1").arg(bytes[5]));
    if (bytes[6] != 0 || bytes[7] != 0)
        return bad(QStringLiteral("reserved header bytes are set"));
    const quint32 length = qFromBigEndian<quint32>(bytes + 8);
    if (length > AMaxPayload)
        return bad(QStringLiteral("frame of %1 bytes is larger than %2").arg(length).arg(AMaxPayload));
    if (ABuffer.size() - HeaderSize < qsizetype(length))
        return result;

    TFrame frame;
    frame.Kind = TFrameKind(bytes[5]);
    qsizetype pos = HeaderSize;
    const qsizetype end = HeaderSize + qsizetype(length);
    while (pos < end) {
        if (end - pos < 4)
            return bad(QStringLiteral("a field length is cut off"));
        const quint32 size = qFromBigEndian<quint32>(bytes + pos);
        pos += 4;
        if (size > quint32(end - pos))
            return bad(QStringLiteral("a field runs past the end of the frame"));
        if (frame.Fields.size() >= 5 * MaxProfiles)
            return bad(QStringLiteral("too many fields"));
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

TReadResult ReadDatagram(QByteArrayView ADatagram)
{
    if (ADatagram.size() > MaxDatagramSize) {
        TReadResult result;
        result.State = TReadState::rsBad;
        result.Error = QStringLiteral("datagram of %1 bytes is too large").arg(ADatagram.size());
        return result;
    }
    TReadResult result = Read(ADatagram, MaxDatagramSize);
    if (result.State == TReadState::rsFrame && result.Consumed != ADatagram.size()) {
        result.State = TReadState::rsBad;
        result.Error = QStringLiteral("bytes after the message");
    } else if (result.State == TReadState::rsIncomplete) {
        result.State = TReadState::rsBad;
        result.Error = QStringLiteral("datagram cut short");
    }
    return result;
}

QString Check(const TFrame& AFrame)
{
    if (AFrame.Kind == TFrameKind::fkProfiles) {
        if (AFrame.Fields.size() % int(ProfileRules.size()) != 0 ||
            AFrame.Fields.size() > MaxProfiles * int(ProfileRules.size()))
            return QStringLiteral("a profile list of %1 fields").arg(AFrame.Fields.size());
        for (int i = 0; i < AFrame.Fields.size(); ++i)
            if (QString why = CheckField(AFrame.Fields[i], ProfileRules[std::size_t(i) % ProfileRules.size()], i);
                !why.isEmpty())
                return why;
        return {};
    }
    const std::vector<TFieldRule> rules = Rules(AFrame.Kind);
    if (AFrame.Fields.size() != qsizetype(rules.size()))
        return QStringLiteral("frame kind %1 with %2 fields").arg(int(AFrame.Kind)).arg(AFrame.Fields.size());
    for (int i = 0; i < AFrame.Fields.size(); ++i)
        if (QString why = CheckField(AFrame.Fields[i], rules[std::size_t(i)], i); !why.isEmpty())
            return why;
    return {};
}

QString Text(const QByteArray& AField)
{
    return QString::fromUtf8(AField);
}

QByteArray Field(const QString& AText)
{
    return AText.toUtf8();
}

QByteArray FieldWithin(const QString& AText, int AMaxBytes)
{
    QString text = AText;
    QByteArray field = text.toUtf8();
    while (field.size() > AMaxBytes) {
        text.chop(text.size() > 1 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
        field = text.toUtf8();
    }
    return field;
}

QByteArray Number(quint64 AValue)
{
    return QByteArray::number(AValue);
}

bool ToNumber(const QByteArray& AField, quint64 AMax, quint64& AValue)
{
    if (AField.isEmpty() || AField.size() > 20)
        return false;
    for (char c : AField)
        if (c < '0' || c > '9')
            return false;
    bool ok = false;
    const quint64 value = AField.toULongLong(&ok);
    if (!ok || value > AMax)
        return false;
    AValue = value;
    return true;
}

QByteArray Proof(const QString& APassword, const QByteArray& ANonce, const QString& AClientID,
                 const QString& AServerID)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, APassword.toUtf8());
    mac.addData(QByteArrayLiteral("TVLN-AUTH"));
    mac.addData(ANonce);
    mac.addData(AClientID.toUtf8());
    mac.addData(QByteArrayLiteral("\0"));
    mac.addData(AServerID.toUtf8());
    return mac.result();
}

bool SameProof(const QByteArray& A, const QByteArray& B)
{
    if (A.size() != B.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < A.size(); ++i)
        diff |= static_cast<unsigned char>(A[i] ^ B[i]);
    return diff == 0;
}

}  // namespace TqxTetheringWire
