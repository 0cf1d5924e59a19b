/*
 * Scrambles texts and raw buffers with an integer seed and restores them. A text goes as ANSI
 * bytes through a shift that depends on position, a reversal and a turn of byte triples, then back
 * to a QString; the plain text form first becomes hexadecimal digits. Buffers are changed in
 * place, with XOR masks in place of the shift. Each decoder runs the inverse steps in the opposite
 * order, so a step can only be changed in both directions together.
 */
#include "qxEncryption.h"

#include "qxAnsi.h"
#include "qxStrUtils.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>

namespace {

constexpr int L = 32;
constexpr int W = 95;

int FloorMod(std::int64_t AA, int AM)
{
    // The remainder takes the sign of AA, so a negative one is lifted by AM: -5 with AM = 95 gives
    // 90.
    const std::int64_t r = AA % AM;
    return int(r < 0 ? r + AM : r);
}

std::uint8_t Mask(std::int64_t AN)
{
    // The unsigned conversions make a negative product wrap modulo 2^32, which is well defined.
    const std::uint32_t x = std::uint32_t(std::uint64_t(AN)) * 2654435761u;
    const std::uint32_t h = x ^ (x >> 15);
    return std::uint8_t(2 + h % 253);
}

// The byte 256 - x of a mask byte x in 2..254.
std::uint8_t Negated(std::uint8_t AX) { return std::uint8_t(256 - AX); }

void RotateTriples(std::uint8_t* AB, int ASize, bool ALeft)
{
    for (int i = 0; i + 3 <= ASize; i += 3) {
        if (ALeft)
            std::rotate(AB + i, AB + i + 1, AB + i + 3);
        else
            std::rotate(AB + i, AB + i + 2, AB + i + 3);
    }
}

void ShiftPrintable(QByteArray& ABytes, int ASeed, bool AForward)
{
    const int f = FloorMod(ASeed, W), g = FloorMod(2 * std::int64_t(ASeed), W);
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        const int h = std::uint8_t(ABytes[i]);
        // A shifted byte stays inside the range, so the inverse pass skips exactly the same bytes.
        if (h < L || h >= L + W)
            continue;
        const int offset = (i % 2) ? f : g;
        // Adding W - offset keeps the sum positive when undoing. With seed 100, g is 10: 'A' (65)
        // at position 0 becomes 32 + 43 = 75, and back 32 + (43 + 85) % 95 = 65.
        ABytes[i] = char(L + (h - L + (AForward ? offset : W - offset)) % W);
    }
}

std::uint8_t* Bytes(QByteArray& AA) { return reinterpret_cast<std::uint8_t*>(AA.data()); }

QByteArray ScrambleText(QByteArray ABytes, int ASeed)
{
    // The shift depends on odd and even positions, so it must run before the reversal here and
    // after it in UnscrambleText.
    ShiftPrintable(ABytes, ASeed, true);
    std::reverse(ABytes.begin(), ABytes.end());
    RotateTriples(Bytes(ABytes), int(ABytes.size()), true);
    return ABytes;
}

QByteArray UnscrambleText(QByteArray ABytes, int ASeed)
{
    RotateTriples(Bytes(ABytes), int(ABytes.size()), false);
    std::reverse(ABytes.begin(), ABytes.end());
    ShiftPrintable(ABytes, ASeed, false);
    return ABytes;
}

// The buffer form's masks: A, -A, B, -B by position mod 4, then C, -C by parity.
struct TMasks {
    std::uint8_t First[4];
    std::uint8_t Second[2];

    explicit TMasks(int ASeed)
    {
        // Widened first, so that 2 * n and 3 * n are computed in 64 bits.
        const std::int64_t n = ASeed;
        const std::uint8_t a = Mask(n), b = Mask(2 * n), c = Mask(3 * n);
        First[0] = a, First[1] = Negated(a), First[2] = b, First[3] = Negated(b);
        Second[0] = c, Second[1] = Negated(c);
    }
    void XorFirst(std::uint8_t* ABytes, int ASize) const
    {
        for (int k = 0; k < ASize; ++k)
            ABytes[k] ^= First[k % 4];
    }
    void XorSecond(std::uint8_t* ABytes, int ASize) const
    {
        for (int k = 0; k < ASize; ++k)
            ABytes[k] ^= Second[k % 2];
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
    // XOR undoes itself, so Decode builds the same masks and differs only in the order of the
    // steps.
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
