/*
 * Checks the seeded scrambling of text and of raw buffers. Decoding with the seed used for
 * encoding must give the input back, the text forms must keep their length and character rules,
 * and a few outputs are compared with fixed values. The round-trip tests share one list of seeds.
 */
#include "qxEncryption.h"

#include "qxAnsi.h"

#include <QByteArray>
#include <QStringList>
#include <climits>
#include <gtest/gtest.h>

namespace {

// Zero, negative values and both ends of int are included. INT_MIN has no positive counterpart in
// int, so merely negating it in a seed calculation would overflow.
const int Seeds[] = {0, 1, 7, 94, 95, 190, -1, -12345, 987654321, INT_MAX, INT_MIN};

}  // namespace

TEST(EncryptionTest, TextFormsRoundTripForEverySeed)
{
    const QStringList texts = {QStringLiteral("a"),           QStringLiteral("ab"),
                               QStringLiteral("abc"),         QStringLiteral("pass word ~!"),
                               QStringLiteral("Grüße, café"), QStringLiteral("line\r\nbreak\ttab"),
                               QStringLiteral("{}[]`'\"\\")};
    for (int seed : Seeds)
        for (const QString& t : texts) {
            SCOPED_TRACE(seed);
            SCOPED_TRACE(t.toStdString());
            const QString encoded = TqxEncryption::Encode(t, seed);
            EXPECT_EQ(TqxEncryption::Decode(encoded, seed), t);
            // Encode writes two characters for each ANSI byte, so the length is counted after
            // conversion: "abc" gives 6.
            EXPECT_EQ(encoded.size(), 2 * TAnsiCodePage::FromUnicode(t).size());
            for (QChar c : encoded)
                EXPECT_TRUE(c.unicode() >= 32 && c.unicode() <= 126) << int(c.unicode());
            EXPECT_EQ(TqxEncryption::DecodePrintStr(TqxEncryption::EncodePrintStr(t, seed), seed), t);
        }
    EXPECT_TRUE(TqxEncryption::Encode(QString(), 5).isEmpty());
    EXPECT_TRUE(TqxEncryption::Decode(QString(), 5).isEmpty());
}

// Seed 0 shifts nothing, so only the reversal and the turn of whole triples show.
TEST(EncryptionTest, PrintStrReversesAndTurnsWholeTriplesOnly)
{
    struct TCase {
        QString Source;
        QString Expected;
    };
    // "abcde" is reversed to "edcba"; its whole triple "edc" turns left to "dce" and the remaining
    // "ba" stays, which gives "dceba".
    const std::vector<TCase> cases = {
        {QStringLiteral("a"), QStringLiteral("a")},       {QStringLiteral("ab"), QStringLiteral("ba")},
        {QStringLiteral("abc"), QStringLiteral("bac")},   {QStringLiteral("abcde"), QStringLiteral("dceba")},
        {QStringLiteral("a\tb"), QStringLiteral("\tab")},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TqxEncryption::EncodePrintStr(c.Source, 0), c.Expected) << c.Source.toStdString();
    // Bytes outside the printable range keep their value under any seed.
    const QString scrambled = TqxEncryption::EncodePrintStr(QStringLiteral("a\tb\nc"), 12345);
    // Tab and line feed may move with the reversal and the turn, so they are counted and not
    // looked up by position.
    EXPECT_EQ(scrambled.count(QChar('\t')), 1);
    EXPECT_EQ(scrambled.count(QChar('\n')), 1);
}

TEST(EncryptionTest, DecodeOfForeignTextIsEmpty)
{
    const QString encoded = TqxEncryption::Encode(QStringLiteral("secret"), 42);
    // "secret" encodes to 12 characters. Cutting one leaves 11, and an odd length cannot consist
    // of whole pairs; the 13 characters of the next text fail in the same way.
    EXPECT_TRUE(TqxEncryption::Decode(encoded.left(encoded.size() - 1), 42).isEmpty());
    EXPECT_TRUE(TqxEncryption::Decode(QStringLiteral("not scrambled"), 42).isEmpty());
}

TEST(EncryptionTest, BuffersRoundTripAndSizeZeroOrLessChangesNothing)
{
    for (int seed : Seeds)
        for (int size = 1; size <= 11; ++size) {
            QByteArray original(size, '\0');
            // Unsigned arithmetic wraps by definition, so the extreme seeds cannot overflow while
            // the pattern is built.
            for (int i = 0; i < size; ++i)
                original[i] = char((unsigned(i) * 37u + unsigned(seed)) & 0xFFu);
            QByteArray b = original;
            // The buffer form works in place. data() detaches the copy first, so original keeps
            // the bytes to compare with.
            TqxEncryption::Encode(b.data(), size, seed);
            TqxEncryption::Decode(b.data(), size, seed);
            EXPECT_EQ(b, original) << seed << " " << size;
        }
    QByteArray b("abc");
    TqxEncryption::Encode(b.data(), 0, 3);
    TqxEncryption::Encode(b.data(), -1, 3);
    EXPECT_EQ(b, QByteArray("abc"));
}

// Stored data depends on these exact outputs: a change of the mask rule or the steps breaks every file written.
TEST(EncryptionTest, OutputsAreFrozen)
{
    EXPECT_EQ(TqxEncryption::Encode(QStringLiteral("password"), 1234), QStringLiteral("2655D0566611/65."));
    EXPECT_EQ(TqxEncryption::EncodePrintStr(QStringLiteral("Hello, World"), -77), QStringLiteral("1%viD44~>wl1"));
    QByteArray b;
    for (int i = 0; i < 10; ++i)
        b.append(char(i));
    TqxEncryption::Encode(b.data(), int(b.size()), 42);
    EXPECT_EQ(b.toHex(), QByteArray("79067a76750105720271"));
}
