// Enciphering closed files: what a closed file is classified as, each layout's way there and back, and the repair
// of a legacy file whose deciphering stopped half-way. Firebird files are made by the embedded engine; legacy Access
// files are a Jet header over pages rich in zero bytes, enciphered by our own writers.

#include "FirebirdServer.h"
#include "KdDBFileEncryption.h"
#include "TestSupport.h"
#include "qxFIBDB.h"
#include "qxFbClient.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <chrono>
#include <future>

namespace {

using TVersion = TEncryptedKdDBFileVersion;

QByteArray ReadAll(const QString& APath) { return TestSupport::ReadFile(APath); }

// A Jet header (0, 1, 0, 0, "Standard Jet DB") and pages that are mostly zero bytes, as a database's are.
QByteArray JetBytes(qint64 ASize)
{
    QByteArray bytes(ASize, '\0');
    // The length 19 is passed because the text holds zero bytes. Four bytes come first, then the
    // 15 characters of the name, which puts "Jet" at 13 to 15 and " DB" at 16 to 18.
    bytes.replace(0, 19, QByteArray("\0\1\0\0Standard Jet DB", 19));
    // The fixed seed makes the bytes repeatable, and the draws do not depend on the size. A test
    // can therefore call JetBytes again with the same size to get the plain bytes instead of
    // keeping a copy.
    QRandomGenerator random(7);
    // Steps of 1 to 9 bytes leave about four bytes in five at zero, and a byte that is set gets 1
    // to 255. Below 2048 bytes the loop does not run: JetBytes(1039) is the header followed by
    // zeros.
    for (qint64 i = 2048; i < ASize; i += 1 + random.bounded(9))
        bytes[i] = char(random.bounded(1, 256));
    return bytes;
}

// The framework builds a new fixture for each test, so FDir starts empty and is removed with it.
// The made Firebird files and the TestOpen hook are static and outlive a test.
class EncryptionTest : public ::testing::Test {
protected:
    QString Path(const QString& AName) const { return FDir.filePath(AName); }
    // Returns the full path, so a file can be written inside a case table. A name used again is
    // overwritten, which lets a loop start from new bytes under one name.
    QString Write(const QString& AName, const QByteArray& ABytes)
    {
        TestSupport::WriteFile(Path(AName), ABytes);
        return Path(AName);
    }
    // A Firebird file of the page size, made once per test program and copied.
    QString Firebird(const QString& AName, int APageSize)
    {
        // Static, so the folder lasts until the program ends and the engine creates one database
        // per page size, such as fb4096.fdb. Tests get a copy of its bytes and can rewrite that
        // without touching the source.
        static QTemporaryDir made;
        const QString source = made.filePath(QStringLiteral("fb%1.fdb").arg(APageSize));
        if (!QFile::exists(source))
            TFbDatabase::CreateDatabase(source, TestSupport::EmbeddedUser, QString(), APageSize);
        return Write(AName, ReadAll(source));
    }
    // A file of the legacy layout that failed to open: the engine gives way to our plain-Jet test open.
    static void InstallJetTestOpen()
    {
        // The password is checked before the content, so a wrong one gives frrInvalidPassword even
        // for a copy that is still scrambled. With "pw" a copy counts as opened when it equals
        // JetBytes of its own size, so a single wrong byte gives frrFailure.
        TKdDBFileRepairer::TestOpen() = [](const QString& AFile, const QString& APassword) {
            if (APassword != QLatin1String("pw"))
                return TFileRepairResult::frrInvalidPassword;
            return ReadAll(AFile) == JetBytes(QFileInfo(AFile).size()) ? TFileRepairResult::frrSuccess
                                                                       : TFileRepairResult::frrFailure;
        };
    }
    // The hook is shared by the whole program. Left set, it would answer for the test opens of
    // later tests too.
    void TearDown() override { TKdDBFileRepairer::TestOpen() = nullptr; }

    QTemporaryDir FDir;
};

}  // namespace

TEST_F(EncryptionTest, ClosedFilesAreClassifiedByWhatTheirBytesHold)
{
    // The 5000 bytes keep the length from being just a number of whole chunks.
    const qint64 jetSize = 3 * TKdDBFileContentCipher::ChunkSize + 5000;
    const QString fb = Firebird("fb.fdb", 8192);
    const QString l3 = Firebird("l3.fdb", 4096);
    TKdDBFileEncryption3::Encrypt(l3, {}, false);
    const QString l3c = Firebird("l3c.fdb", 8192);
    TKdDBFileEncryption3::Encrypt(l3c, {}, true);
    const QString l1 = Write("l1.tcf", JetBytes(jetSize));
    TKdDBFileEncryption::Encrypt(l1, QStringLiteral("pw"), true);
    const QString l2 = Write("l2.tcf", JetBytes(jetSize));
    TKdDBFileEncryption2::Encrypt(l2, QStringLiteral("pw"), true);
    // Layout 1 with its AES block plain again, layout 2 without its AES step: both were cut short.
    QByteArray l1Bytes = ReadAll(l1);
    // In the plain header " DB" stands at 16 to 18, so these three bytes make the start of the
    // block read as plain, while the content from 1040 on stays scrambled. The file must still
    // count as layout 1 and now ask for repair.
    l1Bytes.replace(16, 3, " DB");
    const QString l1Cut = Write("l1cut.tcf", l1Bytes);
    QByteArray l2Bytes = ReadAll(l2);
    // Bytes 16 to 1039 become plain again, and 16 + 1024 = 1040 is where the scrambled content
    // starts. Unlike the cut layout 1, this file is expected to ask for no password.
    l2Bytes.replace(16, 1024, JetBytes(jetSize).mid(16, 1024));
    const QString l2Cut = Write("l2cut.tcf", l2Bytes);
    // A Jet file whose content is still scrambled.
    QByteArray scrambled = JetBytes(jetSize);
    // The third argument is the position within the content, counted from byte 1040, so scrambling
    // from the start of the content passes 0. The header before it stays plain, which is why the
    // file is expected to be Access and not enciphered, but in need of repair.
    TKdDBFileContentCipher::Scramble(scrambled.data() + 1040, scrambled.size() - 1040, 0,
                                     TKdDBFileContentCipher::SeedTable[3], TFileContentEncryptionKind::fcekStrong);
    QByteArray noise(70000, '\0');
    QRandomGenerator random(11);
    for (char& c : noise)
        c = char(random.bounded(256));
    // Fixes the first byte, so the noise cannot begin with the zero byte that starts a Jet header.
    noise[0] = 0x20;

    struct TCase {
        const char* Name;
        QString File;
        TVersion Version;
        bool Repair;
        int Password;  // whether an enciphered file asks for one; -1 for a plain file
    };
    // The plain, scrambled, short, empty and noise files are written while this table is built, so
    // all files exist before the loop examines the first. 1039 bytes is one short of 16 + 1024,
    // the end of the enciphered head.
    const std::vector<TCase> cases = {
        {"plain Firebird", fb, TVersion::ekdfvFirebird, false, -1},
        {"layout 3", l3, TVersion::ekdfv3, false, 0},
        {"layout 3 with its content", l3c, TVersion::ekdfv3, false, 0},
        {"layout 1", l1, TVersion::ekdfv1, false, 1},
        {"layout 1 with a plain block", l1Cut, TVersion::ekdfv1, true, 1},
        {"layout 2", l2, TVersion::ekdfv2, false, 1},
        {"layout 2 without its AES step", l2Cut, TVersion::ekdfv2, true, 0},
        {"a Jet file", Write("jet.mdb", JetBytes(jetSize)), TVersion::ekdfvAccess, false, -1},
        {"a Jet file still scrambled", Write("scr.mdb", scrambled), TVersion::ekdfvAccess, true, -1},
        {"1039 bytes", Write("short", JetBytes(1039)), TVersion::ekdfvUnknown, false, -1},
        {"an empty file", Write("empty", {}), TVersion::ekdfvUnknown, false, -1},
        {"random bytes", Write("noise", noise), TVersion::ekdfvUnknown, false, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TToBeOpenedKdDBFile file(c.File);
        EXPECT_EQ(int(file.DBFileVersion()), int(c.Version));
        EXPECT_EQ(file.RequireRepair(), c.Repair);
        EXPECT_EQ(file.IsEncryptedFile(), c.Password >= 0);
        // RequirePassword is compared just for enciphered files. For a plain file, marked -1, the
        // table states no expectation.
        if (c.Password >= 0) {
            EXPECT_EQ(file.RequirePassword(), c.Password == 1);
        }
    }
    // A file that does not exist throws, whereas an empty one is classified as unknown.
    EXPECT_THROW(TToBeOpenedKdDBFile(Path("missing")), Exception);
}

TEST_F(EncryptionTest, EachLayoutGivesBackTheFileByteForByteAndOnlyWithItsPassword)
{
    using TEncrypt = void (*)(const QString&, const QString&, bool);
    struct TCase {
        const char* Name;
        // A function rather than a path, so a file is made when its case runs. The lambdas capture
        // the fixture by reference and must be called within this test.
        std::function<QString()> Make;
        TEncrypt Encrypt;
        bool Content;
        // False for layout 3 as its own Encrypt writes it: IsValidPassword then takes "PW" as well
        // as "pw". For layouts 1 and 2 a difference in case alone must be refused.
        bool Keyed;  // the password decides
    };
    const qint64 jetSize = 2 * TKdDBFileContentCipher::ChunkSize + 777;
    const std::vector<TCase> cases = {
        {"layout 3, 4096", [&] { return Firebird("a.fdb", 4096); }, &TKdDBFileEncryption3::Encrypt, false, false},
        {"layout 3, 4096, content", [&] { return Firebird("b.fdb", 4096); }, &TKdDBFileEncryption3::Encrypt, true,
         false},
        {"layout 3, 8192", [&] { return Firebird("c.fdb", 8192); }, &TKdDBFileEncryption3::Encrypt, false, false},
        {"layout 3, 8192, content", [&] { return Firebird("d.fdb", 8192); }, &TKdDBFileEncryption3::Encrypt, true,
         false},
        {"layout 1", [&] { return Write("e.tcf", JetBytes(jetSize)); }, &TKdDBFileEncryption::Encrypt, false, true},
        {"layout 1, content", [&] { return Write("f.tcf", JetBytes(jetSize)); }, &TKdDBFileEncryption::Encrypt, true,
         true},
        {"layout 2, content", [&] { return Write("g.tcf", JetBytes(jetSize)); }, &TKdDBFileEncryption2::Encrypt, true,
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = c.Make();
        const QByteArray plain = ReadAll(file);
        c.Encrypt(file, QStringLiteral("pw"), c.Content);
        const QByteArray enciphered = ReadAll(file);
        // The head changes with or without content. Bytes from 40000 on lie well behind it and
        // tell whether the content was scrambled too.
        EXPECT_NE(enciphered.left(4096), plain.left(4096));
        EXPECT_EQ(enciphered.mid(40000, 1000) != plain.mid(40000, 1000), c.Content) << "content scrambled when asked";
        // The same call again must recognise its own result. Enciphering twice would need two
        // decipherings, and the single one below would not give the plain file back.
        c.Encrypt(file, QStringLiteral("pw"), c.Content);
        EXPECT_EQ(ReadAll(file), enciphered) << "a second encipher changes nothing";

        TToBeOpenedKdDBFile examined(file);
        EXPECT_TRUE(examined.IsEncryptedFile());
        EXPECT_TRUE(examined.IsValidPassword(QStringLiteral("pw")));
        EXPECT_EQ(examined.IsValidPassword(QStringLiteral("PW")), !c.Keyed);
        if (c.Keyed) {
            // With a wrong password the facade returns without throwing, so the unchanged bytes
            // are the sign that it was refused.
            TKdDBFileEncryptionFacade::Decrypt(file, QStringLiteral("PW"));
            EXPECT_EQ(ReadAll(file), enciphered) << "a wrong password deciphers nothing";
        }
        TKdDBFileEncryptionFacade::Decrypt(file, QStringLiteral("pw"));
        EXPECT_EQ(ReadAll(file), plain);
        TKdDBFileEncryptionFacade::Decrypt(file, QStringLiteral("pw"));
        EXPECT_EQ(ReadAll(file), plain) << "deciphering a plain file changes nothing";
    }

    // A file of 1039 bytes is too short to hold the 16 bytes and the 1024 after them. The three
    // layouts and the facade must leave it alone without an exception.
    const QString tooShort = Write("short", JetBytes(1039));
    for (TEncrypt encrypt :
         {&TKdDBFileEncryption::Encrypt, &TKdDBFileEncryption2::Encrypt, &TKdDBFileEncryption3::Encrypt})
        encrypt(tooShort, QStringLiteral("pw"), true);
    TKdDBFileEncryptionFacade::Decrypt(tooShort, QStringLiteral("pw"));
    EXPECT_EQ(ReadAll(tooShort), JetBytes(1039)) << "1039 bytes are never changed";
}

TEST_F(EncryptionTest, ALayoutOneTrailerIsFoundUnderAnyTableSeedAndCutOffWhole)
{
    const qint64 size = 50000;
    const QString file = Write("t.tcf", JetBytes(size));
    TKdDBFileEncryption::Encrypt(file, QStringLiteral("pw"), true);
    QByteArray bytes = ReadAll(file);
    // Layout 1 appends 1024 bytes, so 50000 become 51024. Deciphering has to remove them again, or
    // the comparison at the end fails on the size.
    ASSERT_EQ(bytes.size(), size + 1024);
    // Puts a different seed of the table into byte 15: the first entry, or the second if the first
    // is there already. The casts to char matter, since an unsigned seed of 128 or more would not
    // equal a signed char. Deciphering must still find the trailer and restore byte 15, the "t" of
    // "Jet".
    bytes[15] = char(bytes.at(15) == char(TKdDBFileContentCipher::SeedTable[0]) ? TKdDBFileContentCipher::SeedTable[1]
                                                                                : TKdDBFileContentCipher::SeedTable[0]);
    TestSupport::WriteFile(file, bytes);
    TKdDBFileEncryptionFacade::Decrypt(file, QStringLiteral("pw"));
    EXPECT_EQ(ReadAll(file), JetBytes(size));
}

TEST_F(EncryptionTest, TheKeyTextIsASettingAndAnotherKeyReadsNoFile)
{
    const QString file = Firebird("k.fdb", 8192);
    const QByteArray plain = ReadAll(file);
    // The key text is shared by the whole program. If an earlier test had left another one, the
    // file would be enciphered under the wrong key from the start.
    ASSERT_EQ(TKdDBFileEncryption3::KeyText(), TKdDBFileEncryption3::DefaultKeyText());
    TKdDBFileEncryption3::Encrypt(file, {}, false);
    TKdDBFileEncryption3::SetKeyText(QStringLiteral("another key"));
    // The guard restores the default however the test ends, also after an exception, so later
    // tests encipher with the key they expect.
    const auto reset = qScopeGuard([] { TKdDBFileEncryption3::SetKeyText(TKdDBFileEncryption3::DefaultKeyText()); });
    // Without a password the wrong key is not reported: the call returns, and the test asks no
    // more than that the plain file does not come out.
    TKdDBFileEncryption3::Decrypt(file, {});
    EXPECT_NE(ReadAll(file), plain);
}

TEST_F(EncryptionTest, ARepairFindsWhereAnInterruptedDecipheringStopped)
{
    InstallJetTestOpen();
    // Six chunks after the 1040 bytes of the head, and a tail of 3000 bytes.
    const qint64 size = 6 * TKdDBFileContentCipher::ChunkSize + 1040 + 3000;
    const QByteArray plain = JetBytes(size);
    const auto seed = TKdDBFileContentCipher::SeedTable;
    const auto kind = TFileContentEncryptionKind::fcekStrong;
    struct TCase {
        const char* Name;
        qint64 Boundary;  // scrambled with the first seed up to here, with the second after it
        std::uint8_t First, Second;
        QString Password;
        TFileRepairResult Result;
    };
    // Three chunks into the content, so the change of seed falls exactly on a chunk border.
    const qint64 third = 1040 + 3 * TKdDBFileContentCipher::ChunkSize;
    // Where the boundary is the size, the second scrambling covers zero bytes and one seed holds
    // throughout. A first seed of 0 stands for the part that was already unscrambled.
    const std::vector<TCase> cases = {
        {"one seed throughout", size, seed[2], seed[2], "pw", TFileRepairResult::frrSuccess},
        {"unscrambled up to a chunk", third, 0, seed[5], "pw", TFileRepairResult::frrSuccess},
        {"two seeds", third, seed[1], seed[8], "pw", TFileRepairResult::frrSuccess},
        {"a wrong password", third, 0, seed[5], "other", TFileRepairResult::frrInvalidPassword},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray damaged = plain;
        TKdDBFileContentCipher::Scramble(damaged.data() + 1040, c.Boundary - 1040, 0, c.First, kind);
        // The position goes on from the first part, 3 * ChunkSize for a boundary at the third
        // chunk, so these bytes are scrambled as they would be in one pass over the whole content.
        TKdDBFileContentCipher::Scramble(damaged.data() + c.Boundary, size - c.Boundary, c.Boundary - 1040, c.Second,
                                         kind);
        const QString file = Write("r.tcf", damaged);
        EXPECT_EQ(int(TKdDBFileRepairerFacade::Repair(file, c.Password)), int(c.Result));
        // The file is replaced after a successful test open. After a refused password it must
        // still hold the damaged bytes.
        EXPECT_EQ(ReadAll(file), c.Result == TFileRepairResult::frrSuccess ? plain : damaged);
    }
    // The file written next is undamaged, and yet the result is a failure: success depends on a
    // test open, not on how the bytes look.
    TKdDBFileRepairer::TestOpen() = nullptr;
    const QString file = Write("n.tcf", plain);
    EXPECT_EQ(int(TKdDBFileRepairerFacade::Repair(file, QStringLiteral("pw"))), int(TFileRepairResult::frrFailure))
        << "without the Access connection no copy counts as opened";
}

TEST_F(EncryptionTest, ARewriteWaitsForTheEngineToLetGoOfTheFileAndKeepsItsLastWrites)
{
    const QString file = Firebird("busy.fdb", 8192);
    TqxFIBConnection conn;
    conn.Open(file, TestSupport::EmbeddedUser, QString());
    conn.ExecuteNonQueryInTrans(QStringLiteral("CREATE TABLE T_Late (C_ID INTEGER)"));
    // The async policy forces a thread of its own. A deferred call would not start until get(),
    // and wait_for would report deferred instead of a timeout.
    auto encipher =
        std::async(std::launch::async, [&] { TKdDBFileEncryptionFacade::Encrypt(file, QStringLiteral("pw"), true); });
    EXPECT_EQ(encipher.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "the file is still attached";
    // Written while the encipherment is already waiting. Had it read the file before the
    // connection closed, this row would be missing from the deciphered database below.
    conn.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_Late (C_ID) VALUES (1)"));
    conn.Close();
    ASSERT_EQ(encipher.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    // Rethrows in the test whatever was thrown in the thread, which would otherwise go unnoticed.
    encipher.get();

    EXPECT_EQ(int(TToBeOpenedKdDBFile::Classify(file)), int(TVersion::ekdfv3));
    TKdDBFileEncryptionFacade::Decrypt(file, QStringLiteral("pw"));
    conn.Open(file, TestSupport::EmbeddedUser, QString());
    EXPECT_EQ(conn.ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_Late"))->Fields()[0].AsInteger(), 1);
    conn.Close();
}

// A file with a password is sealed under a key its password gives: the password, and nothing built in, reads it;
// a wrong password and a damaged file are told apart and leave the file as it was; the way back is byte for byte.
TEST_F(EncryptionTest, AFileWithAPasswordIsSealedSoThatOnlyItsPasswordReadsIt)
{
    for (const bool content : {true, false}) {
        SCOPED_TRACE(content ? "whole file" : "first part only");
        const QString file = Firebird(QStringLiteral("s%1.fdb").arg(content), 8192);
        const QByteArray plain = ReadAll(file);
        // The facade seals a file that has a password. The layout's own Encrypt, given the same
        // password, uses the older modes that a test below covers.
        TKdDBFileEncryptionFacade::Encrypt(file, QStringLiteral("s3cret"), content);
        const QByteArray sealed = ReadAll(file);
        EXPECT_TRUE(TKdDBFileEncryption3::IsSealed(file));
        EXPECT_EQ(TKdDBFileEncryption3::IsContentEncrypted(file), content);
        EXPECT_EQ(int(TToBeOpenedKdDBFile::Classify(file)), int(TVersion::ekdfv3));
        EXPECT_EQ(sealed.contains("RDB$RELATIONS"), !content) << "the system tables' texts readable only unasked";
        // The first part is 65536 bytes behind a header of 80.
        EXPECT_FALSE(sealed.left(80 + 65536).contains("RDB$")) << "the first part is always sealed";
        if (!content) {
            // The 80 bytes of header and the 16 of the first part's tag shift what follows by 96,
            // so plain byte 65536 stands at 65632.
            EXPECT_EQ(sealed.mid(96 + 65536), plain.mid(65536));
        }
        // Sealing anew would give other bytes, as the end of the loop shows, so equal bytes prove
        // that nothing was done.
        TKdDBFileEncryptionFacade::Encrypt(file, QStringLiteral("s3cret"), content);
        EXPECT_EQ(ReadAll(file), sealed) << "a sealed file is sealed once";

        TToBeOpenedKdDBFile examined(file);
        EXPECT_TRUE(examined.IsEncryptedFile());
        EXPECT_TRUE(examined.RequirePassword());
        EXPECT_TRUE(examined.IsValidPassword(QStringLiteral("s3cret")));
        for (const QString& wrong : {QStringLiteral("S3cret"), QStringLiteral("s3cre"), QString()})
            EXPECT_FALSE(examined.IsValidPassword(wrong)) << wrong.toStdString();
        // The layout's own Decrypt throws for a wrong password, while the facade on the next line
        // swallows the refusal and returns.
        EXPECT_THROW(TKdDBFileEncryption3::Decrypt(file, QStringLiteral("S3cret")), EqxDBInvalidPassword);
        TKdDBFileEncryptionFacade::Decrypt(file, QStringLiteral("S3cret"));
        EXPECT_EQ(ReadAll(file), sealed) << "a wrong password deciphers nothing";
        // The key text is changed just for this one deciphering and put back before the file is
        // enciphered again.
        TKdDBFileEncryption3::SetKeyText(QStringLiteral("another key"));
        TKdDBFileEncryptionFacade::Decrypt(file, QStringLiteral("s3cret"));
        TKdDBFileEncryption3::SetKeyText(TKdDBFileEncryption3::DefaultKeyText());
        EXPECT_EQ(ReadAll(file), plain) << "the built-in key has no part in it";

        TKdDBFileEncryptionFacade::Encrypt(file, QStringLiteral("s3cret"), content);
        EXPECT_NE(ReadAll(file), sealed) << "a new salt and nonce at every encipherment";
    }
}

TEST_F(EncryptionTest, ADamagedSealedFileIsToldApartFromAWrongPasswordAndItsRepairKeepsWhatReads)
{
    const QString source = Firebird("source.fdb", 8192);
    const QByteArray plain = ReadAll(source);
    TKdDBFileEncryptionFacade::Encrypt(source, QStringLiteral("pw"), true);
    const QByteArray sealed = ReadAll(source);
    // The cases need a second part to damage, and intact parts after it to show that those still
    // read.
    ASSERT_GT(plain.size(), 4 * 65536);
    // A sealed part: 65536 bytes of the plain file enciphered in place (counter mode), then its tag.
    const qint64 part2 = 80 + 65536 + 16;
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Damage;
        int DamagedParts;  // -1: the header
        // Offsets in the plain file: before From and from To on, the repaired file must equal it.
        // With both at 0, as for the damaged tag, the whole file must.
        qint64 From, To;   // the plain bytes the damage reaches; the file cut when To is -1
    };
    // Starts at 59632 and runs for 12288 bytes: the last 5984 of the first part, its 16-byte tag
    // and the first 6288 of the second. In the plain file that is 59632 - 80 = 59552 up to 71920 -
    // 96 = 71824, since the tag lies between the two ends.
    const qint64 zeroed = part2 - 6000;
    // Counter mode keeps a flipped bit to its own byte, hence a reach of one byte in the first
    // case. For the cut file From is the start of the last part; taking 1 off the size first keeps
    // an exact multiple of 65536 from pointing past that part.
    const std::vector<TCase> cases = {
        {"a byte of the second part", [&](QByteArray& ABytes) { ABytes[part2 + 100] = char(ABytes[part2 + 100] ^ 1); },
         1, 65536 + 100, 65536 + 101},
        {"12 KB zeroed across two parts",
         [&](QByteArray& ABytes) { ABytes.replace(zeroed, 12288, QByteArray(12288, '\0')); }, 2, zeroed - 80,
         zeroed + 12288 - 96},
        {"a tag", [&](QByteArray& ABytes) { ABytes[part2 - 1] = char(ABytes[part2 - 1] ^ 0x80); }, 1, 0, 0},
        {"the file cut", [&](QByteArray& ABytes) { ABytes.chop(100); }, 1, (plain.size() - 1) / 65536 * 65536, -1},
        {"the salt", [&](QByteArray& ABytes) { ABytes[20] = char(ABytes[20] ^ 1); }, -1, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray bytes = sealed;
        c.Damage(bytes);
        const QString file = Write("damaged.fdb", bytes);
        EXPECT_TRUE(TKdDBFileEncryption3::IsValidPassword(file, QStringLiteral("pw")));
        EXPECT_EQ(TKdDBFileEncryption3::IsValidPassword(file, QStringLiteral("other")), c.DamagedParts < 0)
            << "a header that does not read takes any password, for the deciphering to tell";
        // A try block rather than EXPECT_THROW, because the message is checked as well. An
        // exception of another type is not caught here and fails the test.
        try {
            TKdDBFileEncryption3::Decrypt(file, QStringLiteral("pw"));
            ADD_FAILURE() << "deciphered";
        } catch (const EKdDBFileDamaged& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("is damaged"))) << e.Message().toStdString();
        }
        EXPECT_EQ(ReadAll(file), bytes) << "the damaged file stays as it was";
        // With the salt damaged no part can be read, so the repair has to refuse too and there is
        // no result to compare.
        if (c.DamagedParts < 0) {
            EXPECT_THROW(TKdDBFileEncryption3::DecryptDamaged(file, QStringLiteral("pw")), EKdDBFileDamaged);
            continue;
        }
        // Returns the number of parts whose tag did not match and rewrites the file, unlike
        // Decrypt, which gives up and leaves it alone.
        EXPECT_EQ(TKdDBFileEncryption3::DecryptDamaged(file, QStringLiteral("pw")), c.DamagedParts);
        const QByteArray repaired = ReadAll(file);
        ASSERT_EQ(repaired.size(), plain.size()) << "a cut part is filled up";
        EXPECT_EQ(repaired.left(c.From), plain.left(c.From)) << "what reads comes back whole";
        if (c.To >= 0) {
            EXPECT_EQ(repaired.mid(c.To), plain.mid(c.To));
        }
    }
}

// The modes of earlier versions still read; the next encipherment with a password seals the file, and a file
// without a password keeps the key-text modes.
TEST_F(EncryptionTest, AnOlderModeReadsWithItsPasswordAndIsSealedAtTheNextEncipherment)
{
    for (const bool content : {false, true}) {
        const QString file = Firebird(QStringLiteral("old%1.fdb").arg(content), 4096);
        const QByteArray plain = ReadAll(file);
        // Calling the layout directly is how the test gets a file in an older mode, since the
        // facade would seal it.
        TKdDBFileEncryption3::Encrypt(file, QStringLiteral("pw"), content);
        ASSERT_FALSE(TKdDBFileEncryption3::IsSealed(file));
        TKdDBFileEncryptionFacade::Decrypt(file, QStringLiteral("pw"));
        ASSERT_EQ(ReadAll(file), plain);
        TKdDBFileEncryptionFacade::Encrypt(file, QStringLiteral("pw"), content);
        EXPECT_TRUE(TKdDBFileEncryption3::IsSealed(file));
        TKdDBFileEncryptionFacade::Decrypt(file, QStringLiteral("pw"));
        // The same file, deciphered just before, is enciphered with an empty password: it must be
        // enciphered but not sealed, and keep the choice of content.
        TKdDBFileEncryptionFacade::Encrypt(file, QString(), content);
        EXPECT_FALSE(TKdDBFileEncryption3::IsSealed(file));
        EXPECT_TRUE(TKdDBFileEncryption3::IsEncryptedFile(file));
        EXPECT_EQ(TKdDBFileEncryption3::IsContentEncrypted(file), content);
    }
}
