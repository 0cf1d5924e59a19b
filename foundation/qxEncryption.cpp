#include "qxEncryption.h"

#include "qxAnsi.h"
#include "qxStrUtils.h"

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

// The buffer form's masks: A, -A, B, -B by position mod 4, then C, -C by parity.
struct TMasks {
    std::uint8_t First[4];
    std::uint8_t Second[2];

    explicit TMasks(int seed)
    {
        const std::int64_t n = seed;
        const std::uint8_t a = Mask(n), b = Mask(2 * n), c = Mask(3 * n);
        First[0] = a, First[1] = Negated(a), First[2] = b, First[3] = Negated(b);
        Second[0] = c, Second[1] = Negated(c);
    }
    void XorFirst(std::uint8_t* bytes, int size) const
    {
        for (int k = 0; k < size; ++k)
            bytes[k] ^= First[k % 4];
    }
    void XorSecond(std::uint8_t* bytes, int size) const
    {
        for (int k = 0; k < size; ++k)
            bytes[k] ^= Second[k % 2];
    }
};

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
    return EncodePrintStr(TStrUtils::ANSIStrToHexStr(ASource), AEncryptionSeed);
}

QString Decode(const QString& ASource, int AEncryptionSeed)
{
    if (ASource.isEmpty())
        return {};
    return TStrUtils::HexStrToANSIStr(DecodePrintStr(ASource, AEncryptionSeed));
}

void Encode(void* ABuffer, int ABufferSize, int AEncryptionSeed)
{
    if (ABufferSize <= 0)
        return;
    auto* b = static_cast<std::uint8_t*>(ABuffer);
    const TMasks masks(AEncryptionSeed);
    masks.XorFirst(b, ABufferSize);
    std::reverse(b, b + ABufferSize);
    masks.XorSecond(b, ABufferSize);
    RotateTriples(b, ABufferSize, true);
}

void Decode(void* ABuffer, int ABufferSize, int AEncryptionSeed)
{
    if (ABufferSize <= 0)
        return;
    auto* b = static_cast<std::uint8_t*>(ABuffer);
    const TMasks masks(AEncryptionSeed);
    RotateTriples(b, ABufferSize, false);
    masks.XorSecond(b, ABufferSize);
    std::reverse(b, b + ABufferSize);
    masks.XorFirst(b, ABufferSize);
}

}  // namespace TqxEncryption
