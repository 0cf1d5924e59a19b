#pragma once
// The program's block cipher: AES with 128-bit blocks and 128-, 192- or 256-bit keys, used block by block (ECB)
// over texts and streams. The key forms, the zero padding, the 8-byte length prefix and the hexadecimal text are
// stored formats that both programs and the data files rely on.

#include "qxException.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class QIODevice;

// The cipher's own error: a cipher text whose length is not a whole number of blocks.
class EAESError : public Exception {
public:
    using Exception::Exception;
};

// Key sizes as the callers pass them; any other value enciphers and deciphers nothing.
enum TAESKeySize : int { aesKey128 = 0, aesKey192 = 1, aesKey256 = 2 };

// One key, both directions; the blocks go through OpenSSL's libcrypto. The key text's bytes fill a zero buffer of the
// key size (longer ones are cut). One object serves one thread at a time.
struct evp_cipher_ctx_st;

class TAESCipher {
public:
    static constexpr int BlockSize = 16;

    // False for a key size outside 0..2.
    static bool ValidKeySize(int AKeySize) { return AKeySize >= aesKey128 && AKeySize <= aesKey256; }
    static int KeyBytes(int AKeySize) { return 16 + 8 * AKeySize; }

    // AKey is cut or zero-filled to the key size. Raises EAESError for an invalid key size or when libcrypto cannot
    // set the cipher up.
    TAESCipher(const QByteArray& AKey, int AKeySize);
    ~TAESCipher();
    TAESCipher(const TAESCipher&) = delete;
    TAESCipher& operator=(const TAESCipher&) = delete;

    void EncryptBlock(const std::uint8_t* AIn, std::uint8_t* AOut) const;
    void DecryptBlock(const std::uint8_t* AIn, std::uint8_t* AOut) const;

    // Whole blocks in place; the size must be a multiple of 16.
    void EncryptBlocks(std::uint8_t* AData, qsizetype ASize) const;
    void DecryptBlocks(std::uint8_t* AData, qsizetype ASize) const;

private:
    struct TContextFree {
        void operator()(evp_cipher_ctx_st* AContext) const;
    };
    using TContext = std::unique_ptr<evp_cipher_ctx_st, TContextFree>;
    static void Run(evp_cipher_ctx_st* AContext, const std::uint8_t* AIn, std::uint8_t* AOut, qsizetype ASize);

    TContext FEncrypt;
    TContext FDecrypt;
};

// Texts: plain text and key as UTF-8 (AUseUTF8) or in the ANSI code page. The cipher bytes go out as upper-case
// hexadecimal text (AHexOutput) or read as text in the same encoding; trailing NUL characters are removed.
void EncryptString(const QString& AText, const QString& AKey, int AKeySize, QString& AResult, bool AUseUTF8,
                   bool AHexOutput);
// Never raises: a cipher text that does not decode or is not whole blocks gives an empty result.
void DecryptString(const QString& AText, const QString& AKey, int AKeySize, QString& AResult, bool AUseUTF8,
                   bool AHexInput);

// Streams: the key text is taken in the ANSI code page. With AWriteSize the source's size goes first as an 8-byte
// little-endian length, which DecryptStream (AReadSize) uses to cut the padding off exactly.
// Stream errors raise EInOutError; a cipher part that is not whole blocks raises EAESError.
void EncryptStream(QIODevice& ASource, QIODevice& ADest, const QString& AKey, bool AWriteSize, int AKeySize);
void DecryptStream(QIODevice& ASource, QIODevice& ADest, const QString& AKey, bool AReadSize, int AKeySize);

// Hexadecimal text, high digit first: the ANSI bytes of a text, or bytes, and back. An odd length or a character
// that is no hexadecimal digit gives an empty result; HexToStr drops trailing NUL characters.
QString StrToHex(const QString& AText);
QString BytesToHex(const QByteArray& ABytes, qsizetype AStart = 0, qsizetype ACount = -1);
QString HexToStr(const QString& AHex);
QByteArray HexToBytes(const QString& AHex);
