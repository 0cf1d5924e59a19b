/*
 * Tests AES at three levels: raw blocks, text with a text key, and streams. The raw blocks are
 * held against known answers and against the openssl program, and then serve to work out by hand
 * what the text functions should give. Text and stream tests run both directions and look at the
 * zero padding, the optional size prefix and the handling of damaged input. The last test covers
 * the hex conversions.
 */
#include "qxAES.h"

#include <QBuffer>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// Takes the data by value and encrypts that copy in place, so the caller's bytes stay as they
// were. The data must be whole blocks of 16 bytes, and keySize is one of the aesKey constants, not
// a byte count.
QByteArray EncryptBlocks(const QByteArray& key, int keySize, QByteArray data)
{
    TAESCipher(key, keySize).EncryptBlocks(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
    return data;
}

QByteArray DecryptBlocks(const QByteArray& key, int keySize, QByteArray data)
{
    TAESCipher(key, keySize).DecryptBlocks(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
    return data;
}

struct TKnownAnswer {
    int KeySize;
    const char* Key;
    const char* Plain;
    const char* Cipher;
};

}  // namespace

TEST(AESTest, MeetsTheStandardsKnownAnswers)
{
    const std::vector<TKnownAnswer> cases = {
        {aesKey128, "2b3f4c92420bce57e3989dce43c2c7c5", "323fd1244b63c45e9786469d152ab801",
         "3925841d02dc09fbdc118597196a0b32"},
        {aesKey128, "009e604a6e419cd6a010ed980eea3d8a", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {aesKey192, "00409c63d0243109bd5b24f2db8e7218a2f4230f377e400e", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {aesKey256, "000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    // Decryption is checked against the known text and not against our own encryption, so two
    // errors that cancel out would still show. toHex gives small letters, so the table must use
    // them too.
    for (const TKnownAnswer& c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(EncryptBlocks(Hex(c.Key), c.KeySize, Hex(c.Plain)).toHex(), QByteArray(c.Cipher));
        EXPECT_EQ(DecryptBlocks(Hex(c.Key), c.KeySize, Hex(c.Cipher)).toHex(), QByteArray(c.Plain));
    }
}

// Debian's openssl is the reference: the same random data under the same random keys must give the same bytes.
TEST(AESTest, AgreesWithOpenSslOnRandomData)
{
    auto* random = QRandomGenerator::global();
    // Indexed by the aesKey constants, so the order must follow their values.
    const char* names[] = {"aes-128-ecb", "aes-192-ecb", "aes-256-ecb"};
    for (int keySize : {aesKey128, aesKey192, aesKey256}) {
        SCOPED_TRACE(names[keySize]);
        QByteArray key(TAESCipher::KeyBytes(keySize), '\0');
        // 1 to 4096 whole blocks, 16 to 65536 bytes: never empty, and a length that openssl
        // accepts without padding.
        QByteArray plain(16 * (1 + random->bounded(4096)), '\0');
        // fillRange counts 32-bit words, hence the division by 4; keys of 16, 24 and 32 bytes
        // leave no remainder.
        random->fillRange(reinterpret_cast<quint32*>(key.data()), key.size() / 4);
        random->fillRange(reinterpret_cast<quint32*>(plain.data()), plain.size() / 4);

        QProcess openssl;
        // With -nopad the output is as long as the input; otherwise openssl would add a block of
        // padding and the comparison would fail.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("enc"), QStringLiteral("-") + QString::fromLatin1(names[keySize]),
                       QStringLiteral("-nopad"), QStringLiteral("-K"), QString::fromLatin1(key.toHex())});
        ASSERT_TRUE(openssl.waitForStarted()) << "openssl is part of scripts/setup";
        openssl.write(plain);
        // Tells openssl that the input is complete; without it the program would go on reading and
        // not finish.
        openssl.closeWriteChannel();
        ASSERT_TRUE(openssl.waitForFinished());
        const QByteArray expected = openssl.readAllStandardOutput();
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

        EXPECT_EQ(EncryptBlocks(key, keySize, plain), expected);
        EXPECT_EQ(DecryptBlocks(key, keySize, expected), plain);
    }
}

TEST(AESTest, StringsRoundTripWithTheKeyCutOrZeroFilled)
{
    struct TCase {
        QString Text;
        QString Key;
        int KeySize;
        bool Utf8;
    };
    // The keys cover both directions of fitting: one longer than the 32 bytes used, the others
    // shorter than their size. The row with Utf8 false goes through ANSI bytes.
    const std::vector<TCase> cases = {
        {QStringLiteral("abc"), QStringLiteral("k"), aesKey128, true},
        {QStringLiteral("Grüße, 日本"), QStringLiteral("a key text longer than thirty-two bytes"), aesKey256, true},
        {QStringLiteral("Ærø café"), QStringLiteral("schlüssel"), aesKey192, false},
        {QString(), QStringLiteral("k"), aesKey128, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        QString hex, plain;
        EncryptString(c.Text, c.Key, c.KeySize, hex, c.Utf8, true);
        DecryptString(hex, c.Key, c.KeySize, plain, c.Utf8, true);
        // Equal text means that the zero bytes which filled the last block were taken off again.
        EXPECT_EQ(plain, c.Text);
        EXPECT_EQ(hex.size() % 32, 0);
    }

    // "abc" is one block: 32 digits. The one-character key is that byte and fifteen zero bytes.
    QString hex;
    EncryptString(QStringLiteral("abc"), QStringLiteral("k"), aesKey128, hex, true, true);
    QByteArray block("abc");
    block.append(13, '\0');
    // The expected value is built from the raw cipher: "abc" and 13 zeros under "k" and 15 zeros.
    // The text function writes capital digits, so the hex is raised to match.
    EXPECT_EQ(hex.toLatin1(), EncryptBlocks(QByteArray("k").append(15, '\0'), aesKey128, block).toHex().toUpper());

    // Only the first 16 bytes of a longer key count.
    QString cut;
    EncryptString(QStringLiteral("abc"), QStringLiteral("0123456789ABCDEF-and-more"), aesKey128, hex, true, true);
    EncryptString(QStringLiteral("abc"), QStringLiteral("0123456789ABCDEF"), aesKey128, cut, true, true);
    EXPECT_EQ(hex, cut);
}

TEST(AESTest, BadCipherTextDecryptsToEmptyText)
{
    QString good;
    EncryptString(QStringLiteral("secret"), QStringLiteral("key"), aesKey128, good, true, true);
    // Two have an odd number of digits, one is 15 bytes and so no whole block, and one has the
    // right length but ends in letters that are not hex.
    const QStringList bad = {good.left(31), good.left(30), good.left(30) + QStringLiteral("ZZ"), QStringLiteral("ABC")};
    for (const QString& text : bad) {
        SCOPED_TRACE(text.toStdString());
        // Filled beforehand, so an empty result proves that the function cleared it.
        QString result = QStringLiteral("stale");
        DecryptString(text, QStringLiteral("key"), aesKey128, result, true, true);
        EXPECT_TRUE(result.isEmpty());
    }
    QString result = QStringLiteral("stale");
    // 3 is none of the aesKey constants; a bad key size gives an empty result, not an exception.
    EncryptString(QStringLiteral("x"), QStringLiteral("key"), 3, result, true, true);
    EXPECT_TRUE(result.isEmpty());
}

TEST(AESTest, StreamsPadToWholeBlocksAndThePrefixRestoresTheSize)
{
    struct TCase {
        int Size;
        bool Prefix;
        int CipherSize;
    };
    // The prefix adds 8 bytes ahead of the blocks: 5 bytes become 8 + 16, and no data at all still
    // gives 8. 100000 is exactly 6250 blocks, so it needs no padding.
    const std::vector<TCase> cases = {
        {0, false, 0}, {16, false, 16}, {17, false, 32}, {5, true, 8 + 16}, {0, true, 8}, {100000, true, 8 + 100000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Size);
        QByteArray plain(c.Size, '\0');
        // For the sizes 5 and 17 the last byte is not zero (29 and 113), so data and zero padding
        // can be told apart.
        for (int i = 0; i < c.Size; ++i)
            plain[i] = char(i * 7 + 1);
        QBuffer source(&plain), cipher, back;
        source.open(QIODevice::ReadOnly);
        cipher.open(QIODevice::ReadWrite);
        back.open(QIODevice::ReadWrite);
        EncryptStream(source, cipher, QStringLiteral("stream key"), c.Prefix, aesKey256);
        EXPECT_EQ(cipher.size(), c.CipherSize);
        // Nothing here rewinds cipher after it was written; the stream functions have to see to
        // that themselves.
        DecryptStream(cipher, back, QStringLiteral("stream key"), c.Prefix, aesKey256);
        EXPECT_EQ(back.pos(), 0);
        QByteArray expected = plain;
        // Size 17 comes back as 32 bytes, the last 15 of them zero, as no size was stored to cut
        // them off.
        if (!c.Prefix && c.Size % 16)
            expected.append(16 - c.Size % 16, '\0');  // without the prefix the padding stays
        EXPECT_EQ(back.data(), expected);
    }
}

TEST(AESTest, StreamDecryptionRejectsBrokenInput)
{
    struct TCase {
        QByteArray Input;
        bool Prefix;
    };
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // Read from either end, the number is larger than the 16 bytes that follow.
    QByteArray hugePrefix("\x40\x00\x00\x00\x00\x00\x00\x00", 8);
    const std::vector<TCase> cases = {
        {QByteArray(17, 'x'), false},              // not whole blocks
        {QByteArray(5, 'x'), true},                // shorter than the prefix
        {hugePrefix + QByteArray(16, 'x'), true},  // the prefix claims more than there is
    };
    for (const TCase& c : cases) {
        // QBuffer needs an array it may change, and the table row is const.
        QByteArray input = c.Input;
        QBuffer source(&input), dest;
        source.open(QIODevice::ReadOnly);
        dest.open(QIODevice::ReadWrite);
        EXPECT_THROW(DecryptStream(source, dest, QStringLiteral("k"), c.Prefix, aesKey128), Exception);
    }
}

TEST(AESTest, HexTextIsHighDigitFirstAndStrict)
{
    EXPECT_EQ(BytesToHex(QByteArray("\x01\xAB\x4A", 3)), QStringLiteral("01AB4A"));
    // Start 1 and count 1 pick the middle byte.
    EXPECT_EQ(BytesToHex(QByteArray("\x01\xAB\x4A", 3), 1, 1), QStringLiteral("AB"));
    EXPECT_EQ(HexToBytes(QStringLiteral("01ab4A")), QByteArray("\x01\xAB\x4A", 3));
    EXPECT_TRUE(HexToBytes(QStringLiteral("01A")).isEmpty());
    EXPECT_TRUE(HexToBytes(QStringLiteral("0G")).isEmpty());
    // One byte for é; UTF-8 would give two, C3A9.
    EXPECT_EQ(StrToHex(QStringLiteral("Aé")), QStringLiteral("41E9"));  // ANSI bytes
    // The zero bytes at the end are dropped and do not become characters.
    EXPECT_EQ(HexToStr(QStringLiteral("41E90000")), QStringLiteral("Aé"));
}
