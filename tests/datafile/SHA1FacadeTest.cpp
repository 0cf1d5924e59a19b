// Known answers computed with python3's hashlib over the texts' bytes in the named code page.
#include "qxAnsi.h"
#include "qxSHA1Facade.h"

#include <gtest/gtest.h>

namespace {

// Hex is the full digest of 40 digits, Short its 20-digit form: the second digit of each byte. For
// "abc" the bytes A9 99 3E 36 give 9, 9, E, 6, the start of 99E6.
struct TDigestCase {
    const char* Name;
    QString Text;
    const char* CodePage;
    const char* Hex;
    const char* Short;
};

class SHA1FacadeTest : public ::testing::Test {
protected:
    // The code page is global state that the cases change, so it is put back for whatever test
    // runs next.
    void TearDown() override { TAnsiCodePage::SetName(QStringLiteral("WINDOWS-1252")); }
};

TEST_F(SHA1FacadeTest, DigestsOfTheTextsAnsiBytes)
{
    // SHA-1 adds one marker byte and eight length bytes to the text: 55 + 9 = 64 fills one block
    // exactly, 56 + 9 = 65 needs a second, and 64 bytes of text leave the padding a block of its
    // own. The same Chinese text appears twice because its bytes, and so its digest, depend on the
    // code page.
    const std::vector<TDigestCase> cases = {
        {"empty", QString(), "WINDOWS-1252", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709", "A93EEBBD25FF5080F879"},
        {"abc", QStringLiteral("abc"), "WINDOWS-1252", "A9993E364706816ABA3E25717850C26C9CD0D89D",
         "99E6761AAE51802CC08D"},
        // The length still fits into the last block, just does not, and a whole block of text.
        {"55 bytes", QString(55, QLatin1Char('a')), "WINDOWS-1252", "C1C8BBDC22796E28C0E15163D20899B65621D65A",
         "18BC29E801132896616A"},
        {"56 bytes", QString(56, QLatin1Char('a')), "WINDOWS-1252", "C2DB330F6083854C99D4B5BFB6E8F29F201BE699",
         "2B3F035C945F682F0B69"},
        {"64 bytes", QString(64, QLatin1Char('a')), "WINDOWS-1252", "0098BA824B5C16427BD7A1122A5A442A25EC644D",
         "08A2BC62B712AA4A5C4D"},
        {"upper case", QStringLiteral("Password"), "WINDOWS-1252", "8B62F7B85D0D68F3077FBD5DD6250118899CF79A",
         "B39310FFF5AD6DA4D8CD"},
        {"lower case", QStringLiteral("password"), "WINDOWS-1252", "5B471832015FA1C0345C6DCA049587F81D97175B",
         "BA1499FF625BC83BE6F8"},
        {"western letters", QString::fromUtf8("Grüße"), "WINDOWS-1252", "1F3EA6CE55AC8C52EA8DF83B95506FED6998C0DF",
         "FE6E5CC2AD8B50FD980F"},
        {"outside the code page is '?'", QString::fromUtf8("Ā"), "WINDOWS-1252",
         "5BAB61EB53176449E25C2C82F172B82CB13FFB9D", "BB1B37492CC2128C1FBD"},
        {"Chinese under GBK", QString::fromUtf8("密码"), "GBK", "8CDBE84E176F93E25A0D05A03F2AC69F213D0AD2",
         "CB8E7F32AD50FA6F1DA2"},
        {"Chinese under the western code page", QString::fromUtf8("密码"), "WINDOWS-1252",
         "16C8F8AC7B57BD5B58B41327228E3FA21201DB68", "688CB7DB84372EF221B8"},
    };
    for (const TDigestCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The code page has to be set before either digest is taken, as the text is turned into
        // bytes inside those calls.
        TAnsiCodePage::SetName(QString::fromLatin1(c.CodePage));
        EXPECT_EQ(SHA1DigestHex(c.Text), QString::fromLatin1(c.Hex));
        EXPECT_EQ(SHA1DigestHexShort(c.Text), QString::fromLatin1(c.Short));
    }
}

}  // namespace
