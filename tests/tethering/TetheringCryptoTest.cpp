// The LAN layer's cryptography against the published known answers (RFC 9382, RFC 5869, RFC 7748), and what a
// pairing by code and a sealed frame refuse.
#include "qxTetheringCrypto.h"
#include "qxTetheringWire.h"

#include <gtest/gtest.h>

namespace {

using namespace TqxTetheringCrypto;

// QByteArray::fromHex skips characters that are not hex digits instead of failing, so a typing
// error in a constant shows up only as a wrong result.
QByteArray Hex(const char* AText) { return QByteArray::fromHex(AText); }

// RFC 9382, appendix B: P-256, SHA-256, HKDF, HMAC.
struct TSpakeVector {
    // The expected values are compared as text with the output of toHex(), so they must be written
    // in lower case.
    const char* A;
    const char* B;
    const char* W;
    const char* X;
    const char* PA;
    const char* Y;
    const char* PB;
    const char* Ke;
    const char* ConfirmationA;
    const char* ConfirmationB;
};

// The second entry leaves both names empty, so the exchange is also checked without identities.
const TSpakeVector SpakeVectors[] = {
    {"server", "client", "2ee57912099d31560b3a44b1184b9b4866e904c49d12ac5042c97dca461b1a5f",
     "43dd0fd7215bdcb482879fca3220c6a968e66d70b1356cac18bb26c84a78d729",
     "04a56fa807caaa53a4d28dbb9853b9815c61a411118a6fe516a8798434751470f9010153ac33d0d5f2047ffdb1a3e42c9b4e6be662766e1ee"
     "b4116988ede5f912c",
     "dcb60106f276b02606d8ef0a328c02e4b629f84f89786af5befb0bc75b6e66be",
     "0406557e482bd03097ad0cbaa5df82115460d951e3451962f1eaf4367a420676d09857ccbc522686c83d1852abfa8ed6e4a1155cf8f1543ce"
     "ca528afb591a1e0b7",
     "0e0672dc86f8e45565d338b0540abe69", "58ad4aa88e0b60d5061eb6b5dd93e80d9c4f00d127c65b3b35b1b5281fee38f0",
     "d3e2e547f1ae04f2dbdbf0fc4b79f8ecff2dff314b5d32fe9fcef2fb26dc459b"},
    {"", "", "7bf46c454b4c1b25799527d896508afd5fc62ef4ec59db1efb49113063d70cca",
     "8cef65df64bb2d0f83540c53632de911b5b24b3eab6cc74a97609fd659e95473",
     "04a65b367a3f613cf9f0654b1b28a1e3a8a40387956c8ba6063e8658563890f46ca1ef6a676598889fc28de2950ab8120b79a5ef1ea4c9f44"
     "bc98f585634b46d66",
     "d7a66f64074a84652d8d623a92e20c9675c61cb5b4f6a0063e4648a2fdc02d53",
     "04589f13218822710d98d8b2123a079041052d9941b9cf88c6617ddb2fcc0494662eea8ba6b64692dc318250030c6af045cb738bc81ba35b0"
     "43c3dcb46adf6f58d",
     "fc6374762ba5cf11f4b2caa08b2cd1b9", "dfb4db8d48ae5a675963ea5e6c19d98d4ea028d8e898dad96ea19a80ade95dca",
     "d0f0609d1613138d354f7e95f19fb556bf52d751947241e8c7118df5ef0ae175"},
};

TEST(TetheringCrypto, Spake2GivesTheKnownAnswersOnBothSides)
{
    for (const TSpakeVector& v : SpakeVectors) {
        SCOPED_TRACE(std::string(v.A) + "/" + v.B);
        // Both sides get the same names, in the same order, and the same W; only the role and the
        // last argument (X or Y) differ. Fixing that last argument makes the messages repeatable,
        // which a comparison with known answers needs.
        TSpake2 a(TSpake2::TRole::A, v.A, v.B, Hex(v.W), Hex(v.X));
        TSpake2 b(TSpake2::TRole::B, v.A, v.B, Hex(v.W), Hex(v.Y));
        EXPECT_EQ(a.Message().toHex(), QByteArray(v.PA));
        EXPECT_EQ(b.Message().toHex(), QByteArray(v.PB));
        // Each side finishes with the other's message. The keys and confirmations below are read
        // only after that, so a refusal ends the test here.
        ASSERT_TRUE(a.Finish(b.Message()));
        ASSERT_TRUE(b.Finish(a.Message()));
        // Each side computes both confirmations, its own to send and the other's to compare, so
        // all three values must come out alike on a and b.
        for (const TSpake2* side : {&a, &b}) {
            EXPECT_EQ(side->SharedKey().toHex(), QByteArray(v.Ke));
            EXPECT_EQ(side->ConfirmationA().toHex(), QByteArray(v.ConfirmationA));
            EXPECT_EQ(side->ConfirmationB().toHex(), QByteArray(v.ConfirmationB));
        }
        EXPECT_EQ(a.Transcript(), b.Transcript());
    }
}

// The code decides: the same code gives both sides one key, another code confirmations that do not match, and a
// share that is no point of the curve is refused.
TEST(TetheringCrypto, Spake2AgreesOnlyOnTheSameCode)
{
    struct TCase {
        const char* Name;
        QString CodeA, CodeB;
        bool Agree;
    };
    const TCase cases[] = {{"same code", "12345678", "12345678", true},
                           {"one digit off", "12345678", "12345679", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // No fixed secret is passed here, unlike in the known-answer test, so each object makes a
        // random share.
        TSpake2 a(TSpake2::TRole::A, "desk", "laptop", c.CodeA);
        TSpake2 b(TSpake2::TRole::B, "desk", "laptop", c.CodeB);
        // Finish succeeds with the wrong code too, because the other share is still a valid point.
        // The difference shows only when the confirmations are compared, so a caller must not take
        // a successful Finish as agreement.
        ASSERT_TRUE(a.Finish(b.Message()));
        ASSERT_TRUE(b.Finish(a.Message()));
        EXPECT_EQ(SameBytes(a.ConfirmationA(), b.ConfirmationA()), c.Agree);
        EXPECT_EQ(SameBytes(a.ConfirmationB(), b.ConfirmationB()), c.Agree);
        EXPECT_EQ(a.SharedKey() == b.SharedKey(), c.Agree);
    }
    // A new exchange with the same code gives new shares and a new key.
    TSpake2 first(TSpake2::TRole::A, "desk", "laptop", QStringLiteral("12345678"));
    TSpake2 second(TSpake2::TRole::A, "desk", "laptop", QStringLiteral("12345678"));
    EXPECT_NE(first.Message(), second.Message());

    TSpake2 b(TSpake2::TRole::B, "desk", "laptop", QStringLiteral("12345678"));
    QByteArray offCurve = b.Message();
    // The share is 65 bytes: a leading 04, then 32 bytes each for x and y. Byte 40 lies in y. The
    // only other point with the same x has a y of opposite parity, and this change leaves the
    // parity as it was, so the result cannot be that point.
    offCurve[40] = char(offCurve[40] ^ 1);
    // After the altered point come the right length without the leading 04, a share cut after x (1
    // + 32 bytes), and nothing at all.
    for (const QByteArray& bad : {offCurve, QByteArray(65, '\0'), b.Message().left(33), QByteArray()}) {
        // A new object for each bad share, so that one refusal cannot be the cause of the next.
        TSpake2 a(TSpake2::TRole::A, "desk", "laptop", QStringLiteral("12345678"));
        EXPECT_FALSE(a.Finish(bad)) << bad.toHex().toStdString();
    }
}

TEST(TetheringCrypto, HkdfAndX25519GiveTheKnownAnswers)
{
    // RFC 5869, cases 1 and 3 (no salt, no info).
    const QByteArray ikm(22, '\x0b');
    // 42 bytes are more than one SHA-256 block of 32, so the expansion has to run a second round
    // and cut its output to 10 bytes.
    EXPECT_EQ(Hkdf(Hex("000102030405060708090a0b0c"), ikm, Hex("f0f1f2f3f4f5f6f7f8f9"), 42).toHex(),
              "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
    EXPECT_EQ(Hkdf({}, ikm, {}, 42).toHex(),
              "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");

    // RFC 7748, 6.1.
    const QByteArray alice = Hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const QByteArray bobPublic = Hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    EXPECT_EQ(X25519(alice, bobPublic).toHex(), "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    // A key of small order gives the all-zero secret, which is refused; so is a key of the wrong size.
    EXPECT_TRUE(X25519(alice, QByteArray(32, '\0')).isEmpty());
    // An empty result is the only sign of refusal, so a caller has to check for it before using
    // the secret.
    EXPECT_TRUE(X25519(alice, bobPublic.left(31)).isEmpty());

    const TKeyPair a = NewX25519KeyPair();
    const TKeyPair b = NewX25519KeyPair();
    // With fresh random keys there is no known answer to compare with; what must hold is that each
    // private key with the other's public key gives the same secret.
    EXPECT_EQ(X25519(a.Private, b.Public), X25519(b.Private, a.Public));
    EXPECT_NE(a.Public, b.Public);
}

// A sealed box opens only under its key, its number and its associated data, unaltered.
TEST(TetheringCrypto, SealedBoxesOpenOnlyAsTheyWereSealed)
{
    const QByteArray key = RandomBytes(KeySize);
    const QByteArray plain = "T_Note: the record's title";
    const QByteArray box = Seal(key, 7, "header", plain);
    // The text must not be readable in the box; "title" stands at the end of the plain text.
    EXPECT_FALSE(box.contains("title"));
    QByteArray opened;
    ASSERT_TRUE(Open(key, 7, "header", box, opened));
    EXPECT_EQ(opened, plain);

    QByteArray altered = box;
    // Flips a single bit, which is enough for the box to be refused.
    altered[3] = char(altered[3] ^ 0x20);
    struct TCase {
        const char* Name;
        QByteArray Key;
        quint64 Number;
        QByteArray Associated;
        QByteArray Box;
    };
    // Each case departs from the successful call above in one thing only, so a failure names the
    // check that is missing. The last box is one byte too short to hold even a tag.
    const TCase cases[] = {{"another key", RandomBytes(KeySize), 7, "header", box},
                           {"another number (a replayed or reordered frame)", key, 8, "header", box},
                           {"another header", key, 7, "headeR", box},
                           {"an altered byte", key, 7, "header", altered},
                           {"cut short", key, 7, "header", box.left(box.size() - 1)},
                           {"shorter than a tag", key, 7, "header", box.left(TagSize - 1)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(Open(c.Key, c.Number, c.Associated, c.Box, opened));
        // In the first case `opened` still holds the plain text from the successful call above, so
        // a failing Open must empty it and not merely leave it alone.
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST(TetheringCrypto, PairingCodesAreEightDigitsTypedAnyWay)
{
    const QString code = NewPairingCode();
    EXPECT_EQ(code.size(), PairingCodeDigits);
    // A new code consists of digits only, so reading it back changes nothing.
    EXPECT_EQ(PairingCodeDigitsOf(code), code);
    EXPECT_EQ(ShownPairingCode("12345678"), "1234 5678");
    // Spaces and hyphens are dropped wherever they stand, also at the ends.
    EXPECT_EQ(PairingCodeDigitsOf(" 1234-5678 "), "12345678");
    EXPECT_EQ(PairingCodeDigitsOf("1234 567"), "");
    // Nine digits give an empty result, not the first eight: a code that is too long is refused,
    // never cut.
    EXPECT_EQ(PairingCodeDigitsOf("1234 5678 9"), "");
    // A letter refuses the whole input, although eight digits would remain without it.
    EXPECT_EQ(PairingCodeDigitsOf("1234x5678"), "");
}

}  // namespace
