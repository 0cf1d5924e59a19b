#include "qxEncryption.h"

#include "qxAnsi.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>

namespace {

constexpr int L = 32;
constexpr int W = 95;

int FloorMod(std::int64_t a, int m)
{
    const std::int64_t r = a % m;
    return int(r < 0 ? r + m : r);
}

std::uint8_t Mask(std::int64_t n)
{
    const std::uint32_t x = std::uint32_t(std::uint64_t(n)) * 2654435761u;
    const std::uint32_t h = x ^ (x >> 15);
    return std::uint8_t(2 + h % 253);
}

// The byte 256 - x of a mask byte x in 2..254.
std::uint8_t Negated(std::uint8_t x) { return std::uint8_t(256 - x); }

void RotateTriples(std::uint8_t* b, int size, bool left)
{
    for (int i = 0; i + 3 <= size; i += 3) {
        if (left)
            std::rotate(b + i, b + i + 1, b + i + 3);
        else
            std::rotate(b + i, b + i + 2, b + i + 3);
    }
}

void ShiftPrintable(QByteArray& bytes, int seed, bool forward)
{
    const int f = FloorMod(seed, W), g = FloorMod(2 * std::int64_t(seed), W);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int h = std::uint8_t(bytes[i]);
        if (h < L || h >= L + W)
            continue;
        const int offset = (i % 2) ? f : g;
        bytes[i] = char(L + (h - L + (forward ? offset : W - offset)) % W);
    }
}

std::uint8_t* Bytes(QByteArray& a) { return reinterpret_cast<std::uint8_t*>(a.data()); }

QByteArray ScrambleText(QByteArray bytes, int seed)
{
    ShiftPrintable(bytes, seed, true);
    std::reverse(bytes.begin(), bytes.end());
    RotateTriples(Bytes(bytes), int(bytes.size()), true);
    return bytes;
}

QByteArray UnscrambleText(QByteArray bytes, int seed)
{
    RotateTriples(Bytes(bytes), int(bytes.size()), false);
    std::reverse(bytes.begin(), bytes.end());
    ShiftPrintable(bytes, seed, false);
    return bytes;
}

// Hexadecimal text of ANSI bytes, low digit first (the stored form TStrUtils writes); kept here until the string
// utilities are in the library.
QString AnsiToLowFirstHex(const QString& text)
{
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = TAnsiCodePage::FromUnicode(text);
    QString out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        out += QLatin1Char(digits[std::uint8_t(c) & 0x0F]);
        out += QLatin1Char(digits[std::uint8_t(c) >> 4]);
    }
    return out;
}

int UpperHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QString LowFirstHexToAnsi(const QString& hex)
{
    if (hex.size() % 2)
        return {};
    QByteArray bytes(hex.size() / 2, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int lo = UpperHexDigit(hex.at(2 * i)), hi = UpperHexDigit(hex.at(2 * i + 1));
        if (lo < 0 || hi < 0)
            return {};
        bytes[i] = char(lo | (hi << 4));
    }
    QString s = TAnsiCodePage::ToUnicode(bytes);
    while (!s.isEmpty() && s.back() == QChar(0))
        s.chop(1);
    return s;
}

}  // namespace

namespace TqxEncryption {

QString EncodePrintStr(const QString& ASource, int AEncryptionSeed)
{
    if (ASource.isEmpty())
        return {};
    return TAnsiCodePage::ToUnicode(ScrambleText(TAnsiCodePage::FromUnicode(ASource), AEncryptionSeed));
}

QString DecodePrintStr(const QString& ASource, int AEncryptionSeed)
{
    if (ASource.isEmpty())
        return {};
    return TAnsiCodePage::ToUnicode(UnscrambleText(TAnsiCodePage::FromUnicode(ASource), AEncryptionSeed));
}

QString Encode(const QString& ASource, int AEncryptionSeed)
{
    if (ASource.isEmpty())
        return {};
    return EncodePrintStr(AnsiToLowFirstHex(ASource), AEncryptionSeed);
}

QString Decode(const QString& ASource, int AEncryptionSeed)
{
    if (ASource.isEmpty())
        return {};
    return LowFirstHexToAnsi(DecodePrintStr(ASource, AEncryptionSeed));
}

void Encode(void* ABuffer, int ABufferSize, int AEncryptionSeed)
{
    if (ABufferSize <= 0)
        return;
    auto* b = static_cast<std::uint8_t*>(ABuffer);
    const std::int64_t seed = AEncryptionSeed;
    const std::uint8_t a = Mask(seed), bm = Mask(2 * seed), c = Mask(3 * seed);
    const std::uint8_t first[4] = {a, Negated(a), bm, Negated(bm)};
    for (int k = 0; k < ABufferSize; ++k)
        b[k] ^= first[k % 4];
    std::reverse(b, b + ABufferSize);
    for (int k = 0; k < ABufferSize; ++k)
        b[k] ^= (k % 2) ? Negated(c) : c;
    RotateTriples(b, ABufferSize, true);
}

void Decode(void* ABuffer, int ABufferSize, int AEncryptionSeed)
{
    if (ABufferSize <= 0)
        return;
    auto* b = static_cast<std::uint8_t*>(ABuffer);
    const std::int64_t seed = AEncryptionSeed;
    const std::uint8_t a = Mask(seed), bm = Mask(2 * seed), c = Mask(3 * seed);
    const std::uint8_t first[4] = {a, Negated(a), bm, Negated(bm)};
    RotateTriples(b, ABufferSize, false);
    for (int k = 0; k < ABufferSize; ++k)
        b[k] ^= (k % 2) ? Negated(c) : c;
    std::reverse(b, b + ABufferSize);
    for (int k = 0; k < ABufferSize; ++k)
        b[k] ^= first[k % 4];
}

}  // namespace TqxEncryption
