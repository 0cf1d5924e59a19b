/*
 * Turns texts and device data into bytes, fills them with zeros to 16-byte blocks and runs them
 * through OpenSSL, with one context for each direction. The string functions work on a single
 * buffer, the stream functions on a loop of chunks, and both end in TAESCipher::Run. Zero padding
 * does not record its own length, so texts lose their trailing NULs on the way back, while streams
 * can carry a size prefix for an exact cut. The string and stream functions return early on an
 * invalid key size, before the cipher's constructor would throw.
 */
#include "qxAES.h"

#include "qxAnsi.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace {

using std::uint8_t;

QByteArray TextBytes(const QString& AText, bool AUtf8)
{
    return AUtf8 ? AText.toUtf8() : TAnsiCodePage::FromUnicode(AText);
}

QString BytesText(const QByteArray& ABytes, bool AUtf8)
{
    QString s = AUtf8 ? QString::fromUtf8(ABytes) : TAnsiCodePage::ToUnicode(ABytes);
    // Trailing NULs count as padding; a NUL between other characters stays.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QChar(0))
        --n;
    s.truncate(n);
    return s;
}

// The bytes enciphered with zero padding up to whole blocks.
QByteArray EncryptPadded(const TAESCipher& ACipher, QByteArray AData)
{
    // 20 bytes leave a rest of 4 and gain 12 zeros, making 32; a length of 16 or 0 gains nothing.
    const qsizetype rest = AData.size() % TAESCipher::BlockSize;
    if (rest)
        AData.append(TAESCipher::BlockSize - rest, '\0');
    ACipher.EncryptBlocks(reinterpret_cast<uint8_t*>(AData.data()), AData.size());
    return AData;
}

void ReadExact(QIODevice& ASource, char* ABuffer, qint64 ACount)
{
    // A short read counts as a failure and is not retried, so the device must deliver the full
    // count in one call.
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

// Must stay a multiple of the 16-byte block. Otherwise EncryptPadded would put zeros after each
// chunk in the middle of the stream, and DecryptPart would pass on incomplete blocks.
constexpr qint64 ChunkSize = 64 * 1024;

void EncryptPart(QIODevice& ASource, qint64 ACount, const TAESCipher& ACipher, QIODevice& ADest)
{
    qint64 left = TakePart(ASource, ACount);
    QByteArray chunk;
    while (left > 0) {
        const qint64 n = std::min(left, ChunkSize);
        chunk.resize(n);
        ReadExact(ASource, chunk.data(), n);
        // Only the last chunk can need padding: 65,556 bytes go as 65,536 unchanged and then 20
        // padded to 32.
        const QByteArray out = EncryptPadded(ACipher, chunk);
        WriteExact(ADest, out.constData(), out.size());
        left -= n;
    }
}

void DecryptPart(QIODevice& ASource, qint64 ACount, const TAESCipher& ACipher, QIODevice& ADest)
{
    qint64 left = TakePart(ASource, ACount);
    // Checked before the loop, so a bad length leaves the destination unwritten.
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
    // QIODevice has no resize of its own, so only buffers and file devices can be cut; another
    // kind of destination ends in the exception below.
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
    // Returns -1 for a character that is no digit, so callers test the sign before combining two
    // digits.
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
    if (!ValidKeySize(AKeySize))
        throw EAESError(QStringLiteral("Invalid AES key size"));
    // Indexed by AKeySize, so the order must match TAESKeySize and the range check must come
    // first.
    const EVP_CIPHER* kinds[] = {EVP_aes_128_ecb(), EVP_aes_192_ecb(), EVP_aes_256_ecb()};
    // Sized for the longest key. With aesKey192, a 30-byte key loses its last 6 bytes and a 5-byte
    // key is followed by 19 zeros.
    uint8_t key[32] = {};
    std::memcpy(key, AKey.constData(), std::min<qsizetype>(AKey.size(), KeyBytes(AKeySize)));
    // Zero padding is ours (the stored formats), so OpenSSL's own padding stays off.
    auto init = [&](TContext& AContext, int AEncrypt) {
        AContext.reset(EVP_CIPHER_CTX_new());
        if (!AContext || EVP_CipherInit_ex(AContext.get(), kinds[AKeySize], nullptr, key, nullptr, AEncrypt) != 1 ||
            EVP_CIPHER_CTX_set_padding(AContext.get(), 0) != 1)
            throw EAESError(QStringLiteral("The AES cipher cannot be set up"));
    };
    init(FEncrypt, 1);
    init(FDecrypt, 0);
    // Both contexts have taken in the key by now, so the local copy can be wiped.
    OPENSSL_cleanse(key, sizeof(key));
}

TAESCipher::~TAESCipher() = default;

void TAESCipher::TContextFree::operator()(evp_cipher_ctx_st* AContext) const { EVP_CIPHER_CTX_free(AContext); }

// Changes the context even when called from the const methods, which is why one object must not be
// shared by threads at the same time.
void TAESCipher::Run(evp_cipher_ctx_st* AContext, const uint8_t* AIn, uint8_t* AOut, qsizetype ASize)
{
    // Whole blocks only; EVP takes an int length, so very large buffers go in parts.
    constexpr qsizetype MaxPart = qsizetype(1) << 30;
    ASize -= ASize % BlockSize;
    for (qsizetype done = 0; done < ASize;) {
        const int n = int(std::min(ASize - done, MaxPart));
        int written = 0;
        // With padding off, whole blocks come out in the same call, so no final EVP call is needed
        // and a different count means failure. Input and output may be the same buffer, as the
        // in-place methods rely on.
        if (EVP_CipherUpdate(AContext, AOut + done, &written, AIn + done, n) != 1 || written != n)
            throw EAESError(QStringLiteral("The AES cipher failed"));
        done += n;
    }
}

void TAESCipher::EncryptBlock(const uint8_t* AIn, uint8_t* AOut) const { Run(FEncrypt.get(), AIn, AOut, BlockSize); }

void TAESCipher::DecryptBlock(const uint8_t* AIn, uint8_t* AOut) const { Run(FDecrypt.get(), AIn, AOut, BlockSize); }

void TAESCipher::EncryptBlocks(uint8_t* AData, qsizetype ASize) const { Run(FEncrypt.get(), AData, AData, ASize); }

void TAESCipher::DecryptBlocks(uint8_t* AData, qsizetype ASize) const { Run(FDecrypt.get(), AData, AData, ASize); }

void EncryptString(const QString& AText, const QString& AKey, int AKeySize, QString& AResult, bool AUseUTF8,
                   bool AHexOutput)
{
    // Emptied before AText is read, so the two must be different strings.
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
    // Hexadecimal text that fails to decode arrives here as zero bytes, passes this test and gives
    // an empty result.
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
        // Shifting makes the byte order independent of the machine: 300 is stored as 2C 01 and six
        // zero bytes.
        for (int i = 0; i < 8; ++i)
            prefix[i] = char(quint64(size) >> (8 * i));
        WriteExact(ADest, prefix, 8);
    }
    // A count of 0 makes TakePart rewind and cover the whole source.
    EncryptPart(ASource, 0, TAESCipher(TAnsiCodePage::FromUnicode(AKey), AKeySize), ADest);
}

void DecryptStream(QIODevice& ASource, QIODevice& ADest, const QString& AKey, bool AReadSize, int AKeySize)
{
    ASource.seek(0);
    if (!TAESCipher::ValidKeySize(AKeySize))
        return;
    // The destination may already hold data; the cut and the final seek are both relative to this
    // position.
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
        // The plain size can't exceed what was deciphered. For a 20-byte source, 32 bytes are
        // written and the prefix of 20 passes, so 12 padding bytes are cut.
        if (size < 0 || size > written)
            throw EAESError(QStringLiteral("Invalid size prefix for decryption"));
        CutDevice(ADest, start + size);
    }
    // Leaves the destination ready for reading the plain data, unlike EncryptStream, which leaves
    // it at the end of its output.
    ADest.seek(start);
}

QString StrToHex(const QString& AText) { return BytesToHex(TAnsiCodePage::FromUnicode(AText)); }

QString BytesToHex(const QByteArray& ABytes, qsizetype AStart, qsizetype ACount)
{
    // The default count of -1 makes mid take everything from AStart on.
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
        // "4A" gives 4 and 10, which combine to 74.
        out[i] = char((hi << 4) | lo);
    }
    return out;
}

// "410000" decodes to three bytes and returns "A", since BytesText drops the two trailing NULs.
QString HexToStr(const QString& AHex) { return BytesText(HexToBytes(AHex), false); }
