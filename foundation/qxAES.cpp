#include "qxAES.h"

#include "qxAnsi.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace {

using std::uint32_t;
using std::uint8_t;

// The tables are worked out by the compiler from the field arithmetic, so nothing is typed in by hand.
constexpr uint8_t XTime(uint8_t AX) { return uint8_t((AX << 1) ^ ((AX & 0x80) ? 0x1B : 0x00)); }

constexpr uint8_t Mul(uint8_t AA, uint8_t AB)
{
    uint8_t r = 0;
    while (AB) {
        if (AB & 1)
            r ^= AA;
        AA = XTime(AA);
        AB >>= 1;
    }
    return r;
}

constexpr uint8_t Rotl8(uint8_t AX, int AN) { return uint8_t((AX << AN) | (AX >> (8 - AN))); }

struct TTables {
    std::array<uint8_t, 256> S{};
    std::array<uint8_t, 256> InvS{};
    std::array<uint32_t, 256> Te[4]{};
    std::array<uint32_t, 256> Td[4]{};
};

constexpr uint32_t Word(uint8_t AB0, uint8_t AB1, uint8_t AB2, uint8_t AB3)
{
    return (uint32_t(AB0) << 24) | (uint32_t(AB1) << 16) | (uint32_t(AB2) << 8) | uint32_t(AB3);
}

constexpr uint32_t Ror8(uint32_t AW) { return (AW >> 8) | (AW << 24); }

constexpr TTables MakeTables()
{
    TTables t;
    // Walk the multiplicative group with generator 3: p runs over 3^k, q over its inverse 3^-k.
    uint8_t p = 1, q = 1;
    do {
        p = uint8_t(p ^ uint8_t(p << 1) ^ ((p & 0x80) ? 0x1B : 0));
        q = uint8_t(q ^ (q << 1));
        q = uint8_t(q ^ (q << 2));
        q = uint8_t(q ^ (q << 4));
        if (q & 0x80)
            q ^= 0x09;
        const uint8_t x = uint8_t(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^ Rotl8(q, 3) ^ Rotl8(q, 4));
        t.S[p] = uint8_t(x ^ 0x63);
    } while (p != 1);
    t.S[0] = 0x63;
    for (int i = 0; i < 256; ++i)
        t.InvS[t.S[i]] = uint8_t(i);
    for (int i = 0; i < 256; ++i) {
        const uint8_t s = t.S[i];
        t.Te[0][i] = Word(Mul(s, 2), s, s, Mul(s, 3));
        const uint8_t v = t.InvS[i];
        t.Td[0][i] = Word(Mul(v, 14), Mul(v, 9), Mul(v, 13), Mul(v, 11));
        for (int k = 1; k < 4; ++k) {
            t.Te[k][i] = Ror8(t.Te[k - 1][i]);
            t.Td[k][i] = Ror8(t.Td[k - 1][i]);
        }
    }
    return t;
}

constexpr TTables T = MakeTables();

inline uint32_t LoadBE(const uint8_t* AP)
{
    return (uint32_t(AP[0]) << 24) | (uint32_t(AP[1]) << 16) | (uint32_t(AP[2]) << 8) | uint32_t(AP[3]);
}

inline void StoreBE(uint8_t* AP, uint32_t AW)
{
    AP[0] = uint8_t(AW >> 24);
    AP[1] = uint8_t(AW >> 16);
    AP[2] = uint8_t(AW >> 8);
    AP[3] = uint8_t(AW);
}

inline uint32_t SubWord(uint32_t AW)
{
    return Word(T.S[AW >> 24], T.S[(AW >> 16) & 0xFF], T.S[(AW >> 8) & 0xFF], T.S[AW & 0xFF]);
}

QByteArray TextBytes(const QString& AText, bool AUtf8)
{
    return AUtf8 ? AText.toUtf8() : TAnsiCodePage::FromUnicode(AText);
}

QString BytesText(const QByteArray& ABytes, bool AUtf8)
{
    QString s = AUtf8 ? QString::fromUtf8(ABytes) : TAnsiCodePage::ToUnicode(ABytes);
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QChar(0))
        --n;
    s.truncate(n);
    return s;
}

// The bytes enciphered with zero padding up to whole blocks.
QByteArray EncryptPadded(const TAESCipher& ACipher, QByteArray AData)
{
    const qsizetype rest = AData.size() % TAESCipher::BlockSize;
    if (rest)
        AData.append(TAESCipher::BlockSize - rest, '\0');
    ACipher.EncryptBlocks(reinterpret_cast<uint8_t*>(AData.data()), AData.size());
    return AData;
}

void ReadExact(QIODevice& ASource, char* ABuffer, qint64 ACount)
{
    if (ASource.read(ABuffer, ACount) != ACount)
        throw EInOutError(QStringLiteral("Stream read error"));
}

void WriteExact(QIODevice& ADest, const char* ABuffer, qint64 ACount)
{
    if (ADest.write(ABuffer, ACount) != ACount)
        throw EInOutError(QStringLiteral("Stream write error"));
}

// The part of the source that a cipher pass covers: the whole source from its start for a count of 0, else at
// most the count from the current position.
qint64 TakePart(QIODevice& ASource, qint64 ACount)
{
    if (ACount == 0) {
        ASource.seek(0);
        return ASource.size();
    }
    return std::max<qint64>(0, std::min(ACount, ASource.size() - ASource.pos()));
}

constexpr qint64 ChunkSize = 64 * 1024;

void EncryptPart(QIODevice& ASource, qint64 ACount, const TAESCipher& ACipher, QIODevice& ADest)
{
    qint64 left = TakePart(ASource, ACount);
    QByteArray chunk;
    while (left > 0) {
        const qint64 n = std::min(left, ChunkSize);
        chunk.resize(n);
        ReadExact(ASource, chunk.data(), n);
        const QByteArray out = EncryptPadded(ACipher, chunk);
        WriteExact(ADest, out.constData(), out.size());
        left -= n;
    }
}

void DecryptPart(QIODevice& ASource, qint64 ACount, const TAESCipher& ACipher, QIODevice& ADest)
{
    qint64 left = TakePart(ASource, ACount);
    if (left % TAESCipher::BlockSize)
        throw EAESError(QStringLiteral("Invalid buffer size for decryption"));
    QByteArray chunk;
    while (left > 0) {
        const qint64 n = std::min(left, ChunkSize);
        chunk.resize(n);
        ReadExact(ASource, chunk.data(), n);
        ACipher.DecryptBlocks(reinterpret_cast<uint8_t*>(chunk.data()), n);
        WriteExact(ADest, chunk.constData(), n);
        left -= n;
    }
}

void CutDevice(QIODevice& ADevice, qint64 ASize)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&ADevice)) {
        buffer->buffer().truncate(ASize);
        return;
    }
    if (auto* file = qobject_cast<QFileDevice*>(&ADevice); file && file->resize(ASize))
        return;
    throw EInOutError(QStringLiteral("Stream write error"));
}

int HexDigit(QChar AC)
{
    const char16_t u = AC.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

}  // namespace

TAESCipher::TAESCipher(const QByteArray& AKey, int AKeySize)
{
    const int nk = KeyBytes(AKeySize) / 4;
    FRounds = nk + 6;
    uint8_t key[32] = {};
    std::memcpy(key, AKey.constData(), std::min<qsizetype>(AKey.size(), 4 * nk));

    const int words = 4 * (FRounds + 1);
    for (int i = 0; i < nk; ++i)
        FEncKey[i] = LoadBE(key + 4 * i);
    uint32_t rcon = 0x01000000;
    for (int i = nk; i < words; ++i) {
        uint32_t w = FEncKey[i - 1];
        if (i % nk == 0) {
            w = SubWord((w << 8) | (w >> 24)) ^ rcon;
            rcon = uint32_t(XTime(uint8_t(rcon >> 24))) << 24;
        } else if (nk > 6 && i % nk == 4) {
            w = SubWord(w);
        }
        FEncKey[i] = FEncKey[i - nk] ^ w;
    }

    // The equivalent inverse cipher: round keys in reverse order, the inner ones through InvMixColumns.
    for (int r = 0; r <= FRounds; ++r)
        for (int c = 0; c < 4; ++c)
            FDecKey[4 * r + c] = FEncKey[4 * (FRounds - r) + c];
    for (int i = 4; i < 4 * FRounds; ++i) {
        const uint32_t w = FDecKey[i];
        FDecKey[i] = T.Td[0][T.S[w >> 24]] ^ T.Td[1][T.S[(w >> 16) & 0xFF]] ^ T.Td[2][T.S[(w >> 8) & 0xFF]] ^
                     T.Td[3][T.S[w & 0xFF]];
    }
}

void TAESCipher::EncryptBlock(const uint8_t* AIn, uint8_t* AOut) const
{
    const uint32_t* rk = FEncKey.data();
    uint32_t s0 = LoadBE(AIn) ^ rk[0], s1 = LoadBE(AIn + 4) ^ rk[1], s2 = LoadBE(AIn + 8) ^ rk[2],
             s3 = LoadBE(AIn + 12) ^ rk[3];
    for (int r = 1; r < FRounds; ++r) {
        rk += 4;
        const uint32_t t0 = T.Te[0][s0 >> 24] ^ T.Te[1][(s1 >> 16) & 0xFF] ^ T.Te[2][(s2 >> 8) & 0xFF] ^
                            T.Te[3][s3 & 0xFF] ^ rk[0];
        const uint32_t t1 = T.Te[0][s1 >> 24] ^ T.Te[1][(s2 >> 16) & 0xFF] ^ T.Te[2][(s3 >> 8) & 0xFF] ^
                            T.Te[3][s0 & 0xFF] ^ rk[1];
        const uint32_t t2 = T.Te[0][s2 >> 24] ^ T.Te[1][(s3 >> 16) & 0xFF] ^ T.Te[2][(s0 >> 8) & 0xFF] ^
                            T.Te[3][s1 & 0xFF] ^ rk[2];
        const uint32_t t3 = T.Te[0][s3 >> 24] ^ T.Te[1][(s0 >> 16) & 0xFF] ^ T.Te[2][(s1 >> 8) & 0xFF] ^
                            T.Te[3][s2 & 0xFF] ^ rk[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    rk += 4;
    auto last = [&](uint32_t AA, uint32_t AB, uint32_t AC, uint32_t AD, uint32_t AK) {
        return Word(T.S[AA >> 24], T.S[(AB >> 16) & 0xFF], T.S[(AC >> 8) & 0xFF], T.S[AD & 0xFF]) ^ AK;
    };
    StoreBE(AOut, last(s0, s1, s2, s3, rk[0]));
    StoreBE(AOut + 4, last(s1, s2, s3, s0, rk[1]));
    StoreBE(AOut + 8, last(s2, s3, s0, s1, rk[2]));
    StoreBE(AOut + 12, last(s3, s0, s1, s2, rk[3]));
}

void TAESCipher::DecryptBlock(const uint8_t* AIn, uint8_t* AOut) const
{
    const uint32_t* rk = FDecKey.data();
    uint32_t s0 = LoadBE(AIn) ^ rk[0], s1 = LoadBE(AIn + 4) ^ rk[1], s2 = LoadBE(AIn + 8) ^ rk[2],
             s3 = LoadBE(AIn + 12) ^ rk[3];
    for (int r = 1; r < FRounds; ++r) {
        rk += 4;
        const uint32_t t0 = T.Td[0][s0 >> 24] ^ T.Td[1][(s3 >> 16) & 0xFF] ^ T.Td[2][(s2 >> 8) & 0xFF] ^
                            T.Td[3][s1 & 0xFF] ^ rk[0];
        const uint32_t t1 = T.Td[0][s1 >> 24] ^ T.Td[1][(s0 >> 16) & 0xFF] ^ T.Td[2][(s3 >> 8) & 0xFF] ^
                            T.Td[3][s2 & 0xFF] ^ rk[1];
        const uint32_t t2 = T.Td[0][s2 >> 24] ^ T.Td[1][(s1 >> 16) & 0xFF] ^ T.Td[2][(s0 >> 8) & 0xFF] ^
                            T.Td[3][s3 & 0xFF] ^ rk[2];
        const uint32_t t3 = T.Td[0][s3 >> 24] ^ T.Td[1][(s2 >> 16) & 0xFF] ^ T.Td[2][(s1 >> 8) & 0xFF] ^
                            T.Td[3][s0 & 0xFF] ^ rk[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    rk += 4;
    auto last = [&](uint32_t AA, uint32_t AB, uint32_t AC, uint32_t AD, uint32_t AK) {
        return Word(T.InvS[AA >> 24], T.InvS[(AB >> 16) & 0xFF], T.InvS[(AC >> 8) & 0xFF], T.InvS[AD & 0xFF]) ^ AK;
    };
    StoreBE(AOut, last(s0, s3, s2, s1, rk[0]));
    StoreBE(AOut + 4, last(s1, s0, s3, s2, rk[1]));
    StoreBE(AOut + 8, last(s2, s1, s0, s3, rk[2]));
    StoreBE(AOut + 12, last(s3, s2, s1, s0, rk[3]));
}

void TAESCipher::EncryptBlocks(uint8_t* AData, qsizetype ASize) const
{
    for (qsizetype i = 0; i + BlockSize <= ASize; i += BlockSize)
        EncryptBlock(AData + i, AData + i);
}

void TAESCipher::DecryptBlocks(uint8_t* AData, qsizetype ASize) const
{
    for (qsizetype i = 0; i + BlockSize <= ASize; i += BlockSize)
        DecryptBlock(AData + i, AData + i);
}

void EncryptString(const QString& AText, const QString& AKey, int AKeySize, QString& AResult, bool AUseUTF8,
                   bool AHexOutput)
{
    AResult.clear();
    if (!TAESCipher::ValidKeySize(AKeySize))
        return;
    const TAESCipher cipher(TextBytes(AKey, AUseUTF8), AKeySize);
    const QByteArray out = EncryptPadded(cipher, TextBytes(AText, AUseUTF8));
    AResult = AHexOutput ? BytesToHex(out) : BytesText(out, AUseUTF8);
}

void DecryptString(const QString& AText, const QString& AKey, int AKeySize, QString& AResult, bool AUseUTF8,
                   bool AHexInput)
{
    AResult.clear();
    if (!TAESCipher::ValidKeySize(AKeySize))
        return;
    QByteArray data = AHexInput ? HexToBytes(AText) : TextBytes(AText, AUseUTF8);
    if (data.size() % TAESCipher::BlockSize)
        return;
    const TAESCipher cipher(TextBytes(AKey, AUseUTF8), AKeySize);
    cipher.DecryptBlocks(reinterpret_cast<uint8_t*>(data.data()), data.size());
    AResult = BytesText(data, AUseUTF8);
}

void EncryptStream(QIODevice& ASource, QIODevice& ADest, const QString& AKey, bool AWriteSize, int AKeySize)
{
    ASource.seek(0);
    if (!TAESCipher::ValidKeySize(AKeySize))
        return;
    if (AWriteSize) {
        const qint64 size = ASource.size();
        char prefix[8];
        for (int i = 0; i < 8; ++i)
            prefix[i] = char(quint64(size) >> (8 * i));
        WriteExact(ADest, prefix, 8);
    }
    EncryptPart(ASource, 0, TAESCipher(TAnsiCodePage::FromUnicode(AKey), AKeySize), ADest);
}

void DecryptStream(QIODevice& ASource, QIODevice& ADest, const QString& AKey, bool AReadSize, int AKeySize)
{
    ASource.seek(0);
    if (!TAESCipher::ValidKeySize(AKeySize))
        return;
    const qint64 start = ADest.pos();
    qint64 size = 0;
    if (AReadSize) {
        char prefix[8];
        ReadExact(ASource, prefix, 8);
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v |= quint64(uchar(prefix[i])) << (8 * i);
        size = qint64(v);
    }
    const TAESCipher cipher(TAnsiCodePage::FromUnicode(AKey), AKeySize);
    // Only the prefix and no cipher text: an empty plain stream, not the whole source again.
    const qint64 rest = ASource.size() - ASource.pos();
    if (rest > 0)
        DecryptPart(ASource, rest, cipher, ADest);
    if (AReadSize) {
        const qint64 written = ADest.pos() - start;
        if (size < 0 || size > written)
            throw EAESError(QStringLiteral("Invalid size prefix for decryption"));
        CutDevice(ADest, start + size);
    }
    ADest.seek(start);
}

QString StrToHex(const QString& AText)
{
    return BytesToHex(TAnsiCodePage::FromUnicode(AText));
}

QString BytesToHex(const QByteArray& ABytes, qsizetype AStart, qsizetype ACount)
{
    return QString::fromLatin1(ABytes.mid(AStart, ACount).toHex().toUpper());
}

QByteArray HexToBytes(const QString& AHex)
{
    if (AHex.size() % 2)
        return {};
    QByteArray out(AHex.size() / 2, '\0');
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int hi = HexDigit(AHex.at(2 * i)), lo = HexDigit(AHex.at(2 * i + 1));
        if (hi < 0 || lo < 0)
            return {};
        out[i] = char((hi << 4) | lo);
    }
    return out;
}

QString HexToStr(const QString& AHex)
{
    return BytesText(HexToBytes(AHex), false);
}
