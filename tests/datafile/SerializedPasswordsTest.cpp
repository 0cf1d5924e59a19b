/*
 * Checks a set of secrets, keyed by integer id, that is enciphered as a whole into one blob
 * column. The first test fixes the byte format in memory; the others go through the fixture's
 * database, mostly writing with one set and reading with a fresh one, so that remembered state
 * cannot make them pass. A digest of the key leads the plain form, which lets a load tell another
 * key from damage. After either verdict Save raises until Clear is called, and the tests compare
 * the stored bytes to prove that nothing was overwritten.
 */
#include "KdSerializedPasswords.h"
#include "SecretsFixture.h"
#include "qxAES.h"
#include "qxAnsi.h"
#include "qxEncryption.h"
#include "qxSHA1Facade.h"
#include "qxValueUtils.h"

#include <QBuffer>
#include <functional>

namespace {

// The default table of a set.
const QString Table = QStringLiteral("T_FileOptions");
const QString Field = QStringLiteral("C_P1");
const QString Key = QStringLiteral("File password");

// Pairs come in the order of IDs(), so comparing two lists checks the order as well as the
// contents.
QList<std::pair<int, QString>> Entries(const TKdSerializedPasswords& ASet)
{
    QList<std::pair<int, QString>> entries;
    for (const int id : ASet.IDs())
        entries.append({id, ASet.GetPassword(id)});
    return entries;
}

// Enciphers a plain form made by hand, as the stored blobs are.
QByteArray Encipher(const QByteArray& APlain, const QString& AKey)
{
    QBuffer source;
    source.setData(APlain);
    source.open(QIODevice::ReadOnly);
    QByteArray blob;
    QBuffer dest(&blob);
    dest.open(QIODevice::WriteOnly);
    EncryptStream(source, dest, AKey, true, aesKey256);
    return blob;
}

// The blob of the key "Key" with (3, "Grüß") and (7, ""), made with openssl's AES-256-ECB over the plain form
// written by hand: null id, 40, the digest text, then the entries; 8-byte length 68 in front.
const char* const KnownBlob =
    "44000000000000001A5114FD651112C6722FB4CA798E931735092858F8D9C010E324ED7F078B85170BC18360943E0ECD4F0584BC7F11"
    "70FE70F4D4BB81F530C8B7BD4DA340E4CFDADE47FACA32E810ED954B9A85578FFF8F";

TEST(SerializedPasswordsFormTest, TheBlobIsTheStoredFormatByteForByte)
{
    // No connection is needed for ToBlob and ReadFromBlob. The plain form is 4 + 4 + 40 bytes for
    // the check entry, 4 + 4 + 4 for "Grüß" at one byte a character, and 4 + 4 for the empty
    // secret: 68 in all, padded to 80 for the cipher.
    TKdSerializedPasswords set(nullptr, Field, QStringLiteral("Key"));
    set.SetPassword(3, QString::fromUtf8("Grüß"));
    set.SetPassword(7, QString());
    EXPECT_EQ(BytesToHex(set.ToBlob()), QString::fromLatin1(KnownBlob));

    TKdSerializedPasswords read(nullptr, Field, QStringLiteral("Key"));
    read.ReadFromBlob(HexToBytes(QString::fromLatin1(KnownBlob)));
    EXPECT_EQ(read.State(), TSerializedPasswordsState::spsLoaded);
    const QList<std::pair<int, QString>> expected = {{3, QString::fromUtf8("Grüß")}, {7, QString()}};
    EXPECT_EQ(Entries(read), expected);
}

using SerializedPasswordsTest = TSecretsFileTest;

TEST_F(SerializedPasswordsTest, SetsRoundTripThroughTheFileAndReadBackInIdOrder)
{
    // The ids are out of order on purpose, and InvalidID + 1 is the lowest one beside the id
    // reserved for the check entry. Sorted they run InvalidID + 1, -7, 5, 42, 1000.
    const QList<std::pair<int, QString>> secrets = {
        {42, QString::fromUtf8("Grüße, 50 €")},  {-7, QStringLiteral("negative id")},
        {TqxUtils::InvalidID + 1, QString()},    {5, QStringLiteral("line one\r\nline two")},
        {1000, QString(3000, QLatin1Char('x'))},
    };
    TKdSerializedPasswords saved(&FConn, Field, Key);
    for (const auto& [id, text] : secrets)
        saved.SetPassword(id, text);
    // Before any load, entries keep the order they were set in.
    EXPECT_EQ(Entries(saved), secrets);
    saved.Save();

    // Built without a connection: Load supplies it, and the Save() without arguments further down
    // relies on the set keeping it.
    TKdSerializedPasswords loaded(nullptr, Field, Key);
    loaded.Load(FConn, Field);
    QList<std::pair<int, QString>> sorted = secrets;
    // Pairs compare by id first, and the ids are unique, so this is plain id order.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Entries(loaded), sorted);

    // After a load, later entries go into id order too, and stay there in the file.
    loaded.SetPassword(0, QStringLiteral("zero"));
    loaded.DeletePassword(42);
    loaded.Save();
    TKdSerializedPasswords again(nullptr, Field, Key);
    again.Load(FConn, Field);
    const QList<int> ids = {TqxUtils::InvalidID + 1, -7, 0, 5, 1000};
    EXPECT_EQ(again.IDs(), ids);
    EXPECT_EQ(again.GetPassword(0), QStringLiteral("zero"));
    // An absent id reads as an empty string, just like a stored empty secret; only IDs() tells the
    // two apart.
    EXPECT_EQ(again.GetPassword(42), QString());
}

TEST_F(SerializedPasswordsTest, AnEmptySetStillStoresItsCheckEntry)
{
    // Without the check entry an empty set would load under any key, and a wrong file password
    // would go unnoticed.
    TKdSerializedPasswords(&FConn, Field, Key).Save();
    EXPECT_FALSE(StoredBlob(Table, Field).isNull());

    TKdSerializedPasswords other(nullptr, Field, QStringLiteral("another"));
    other.Load(FConn, Field);
    EXPECT_EQ(other.State(), TSerializedPasswordsState::spsOtherPassword);

    TKdSerializedPasswords same(nullptr, Field, Key);
    same.Load(FConn, Field);
    EXPECT_EQ(same.State(), TSerializedPasswordsState::spsLoaded);
    EXPECT_EQ(same.Count(), 0);
}

// The file password keys the blob through the code page's bytes: a key the code page cannot hold would stand
// for '?' and open a set another key locked, so it opens nothing and stores nothing.
TEST_F(SerializedPasswordsTest, AKeyTheCodePageCannotHoldOpensAndStoresNothing)
{
    // Two question marks are what the two characters of the other key would turn into, so a lossy
    // conversion would open this set.
    TKdSerializedPasswords questionMarks(&FConn, Field, QStringLiteral("??"));
    questionMarks.SetPassword(1, QStringLiteral("kept"));
    questionMarks.Save();
    const QByteArray before = StoredBlob(Table, Field).toByteArray();

    TKdSerializedPasswords chinese(nullptr, Field, QString::fromUtf8("密码"));
    chinese.Load(FConn, Field);
    EXPECT_EQ(chinese.State(), TSerializedPasswordsState::spsOtherPassword);
    EXPECT_EQ(chinese.Count(), 0);
    // Clear lifts the refusal to save over an unreadable blob, so the exception expected next
    // comes from converting the key.
    chinese.Clear();
    EXPECT_THROW(chinese.Save(FConn, Field), EConvertError);
    EXPECT_EQ(StoredBlob(Table, Field).toByteArray(), before);
}

TEST_F(SerializedPasswordsTest, UnreadableBlobsReadAsEmptyAndAreNeverSavedOver)
{
    TKdSerializedPasswords good(nullptr, Field, Key);
    good.SetPassword(1, QStringLiteral("first"));
    good.SetPassword(2, QStringLiteral("second"));
    const QByteArray blob = good.ToBlob();

    // The check entry is correct, so the load gets past the key and fails on the entry itself,
    // giving spsDamaged and not spsOtherPassword.
    TSerializedPasswordsStream cutEntry;
    cutEntry.WriteID(TqxUtils::InvalidID);
    cutEntry.WritePassword(SHA1DigestHex(Key));
    cutEntry.WriteID(1);
    cutEntry.Bytes().append(QByteArray::fromHex("32000000") + "abc");  // says 50 bytes, holds 3

    // Blob builds the bytes to plant, LoadKey is the key tried on them, and State is the verdict
    // expected.
    struct TCase {
        const char* Name;
        std::function<QByteArray()> Blob;
        QString LoadKey;
        TSerializedPasswordsState State;
    };
    // The good plain form is 48 + 13 + 14 = 75 bytes, so the blob is an 8-byte length and 80
    // enciphered bytes. Cutting one byte leaves a partial block; cutting 16 leaves 64 bytes for a
    // length of 75. The first case's key differs from Key only in the case of one letter.
    const std::vector<TCase> cases = {
        {"another password", [&] { return blob; }, QStringLiteral("file password"),
         TSerializedPasswordsState::spsOtherPassword},
        {"cut by one byte", [&] { return blob.left(blob.size() - 1); }, Key, TSerializedPasswordsState::spsDamaged},
        {"last block cut off", [&] { return blob.left(blob.size() - 16); }, Key, TSerializedPasswordsState::spsDamaged},
        {"length prefix beyond the blocks",
         [&] {
             // The length goes from 75 to 139, more than the 80 bytes that follow, and still fits
             // the lowest byte without a carry.
             QByteArray b = blob;
             b[0] = char(uchar(b[0]) + 64);
             return b;
         },
         Key, TSerializedPasswordsState::spsDamaged},
        {"length prefix alone", [&] { return blob.left(8); }, Key, TSerializedPasswordsState::spsDamaged},
        {"check block altered",
         [&] {
             // Byte 8 is the first one after the length. Changing it garbles the first block,
             // which holds the start of the digest, so this damage can't be told from a wrong key.
             QByteArray b = blob;
             b[8] = char(~b[8]);
             return b;
         },
         Key, TSerializedPasswordsState::spsOtherPassword},
        {"entry cut short", [&] { return Encipher(cutEntry.Bytes(), Key); }, Key,
         TSerializedPasswordsState::spsDamaged},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray stored = c.Blob();
        StoreBlob(Table, Field, stored);

        TKdSerializedPasswords set(nullptr, Field, c.LoadKey);
        set.Load(FConn, Field);
        EXPECT_EQ(set.State(), c.State);
        EXPECT_EQ(set.Count(), 0);

        // Changing the set in memory is allowed after a failed load; it must not make the set
        // count as readable again.
        set.SetPassword(3, QStringLiteral("new"));
        try {
            set.Save();
            ADD_FAILURE() << "saved over an unreadable blob";
        } catch (const EKdSerializedPasswordsError& e) {
            // The message has to name the column, so that the user's report shows which set was
            // refused.
            EXPECT_TRUE(e.Message().contains(Field)) << e.Message().toStdString();
        }
        EXPECT_EQ(StoredBlob(Table, Field).toByteArray(), stored);
        // The refused save must not leave a transaction of its own open, or the next BeginTrans
        // would run inside it.
        EXPECT_FALSE(FConn.InTransaction());

        // Starting over is the caller's explicit choice.
        set.Clear();
        set.SetPassword(3, QStringLiteral("new"));
        set.Save();
        // Read back with the key of the failed load: after Clear the blob belongs to that key,
        // even where another one had locked it.
        TKdSerializedPasswords reread(nullptr, Field, c.LoadKey);
        reread.Load(FConn, Field);
        EXPECT_EQ(reread.GetPassword(3), QStringLiteral("new"));
    }
}

TEST_F(SerializedPasswordsTest, SavesThatCannotStoreRaiseAndChangeNothing)
{
    TKdSerializedPasswords stored(&FConn, Field, Key);
    stored.SetPassword(1, QStringLiteral("kept"));
    stored.Save();
    const QByteArray before = StoredBlob(Table, Field).toByteArray();

    // Prepare runs after the load and before the caller's transaction; Field is the column the
    // save is then aimed at.
    struct TCase {
        const char* Name;
        std::function<void(TKdSerializedPasswords&)> Prepare;
        QString Field;
    };
    const std::vector<TCase> cases = {
        {"a secret outside the code page",
         [](TKdSerializedPasswords& s) { s.SetPassword(2, QString::fromUtf8("密码")); }, Field},
        {"no such column", [](TKdSerializedPasswords& s) { s.SetPassword(2, QStringLiteral("x")); },
         QStringLiteral("C_NoSuchColumn")},
        {"no row",
         [this](TKdSerializedPasswords& s) {
             // The new table has the right column but no row, so the missing row alone makes the
             // save fail. The name is switched after the load, which still has to read the default
             // table.
             s.SetSerializedPasswordsTableName(QStringLiteral("T_Empty"));
             FConn.ExecuteNonQueryInTrans(QStringLiteral("CREATE TABLE T_Empty (C_ID INT NOT NULL PRIMARY KEY, "
                                                         "C_P1 BLOB SUB_TYPE BINARY)"));
         },
         Field},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKdSerializedPasswords set(nullptr, Field, Key);
        set.Load(FConn, Field);
        c.Prepare(set);
        // Inside the caller's transaction only the save's own work is undone.
        FConn.BeginTrans();
        // The cases fail for different reasons, so only the common base class is expected.
        EXPECT_THROW(set.Save(FConn, c.Field), Exception);
        EXPECT_TRUE(FConn.InTransaction());
        FConn.RollbackTrans();
        EXPECT_FALSE(FConn.InTransaction());
        EXPECT_EQ(StoredBlob(Table, Field).toByteArray(), before);
        // The failed save must leave the loaded secrets in memory as well as the stored bytes.
        EXPECT_EQ(set.GetPassword(1), QStringLiteral("kept"));
    }
}

TEST_F(SerializedPasswordsTest, NoRowNullAndEmptyColumnsReadAsEmptySets)
{
    // The order matters, as the cases share one database: the column is still null from SetUp,
    // then StoreBlob needs the row, and only the last case deletes it.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"NULL", [] {}},
        {"empty", [this] { StoreBlob(Table, Field, QByteArray()); }},
        {"no row", [this] { FConn.ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM T_FileOptions")); }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        prepare();
        TKdSerializedPasswords set(nullptr, Field, Key);
        // Proves that a load replaces the contents even when it finds nothing to read.
        set.SetPassword(9, QStringLiteral("replaced by the load"));
        set.Load(FConn, Field);
        EXPECT_EQ(set.State(), TSerializedPasswordsState::spsLoaded);
        EXPECT_EQ(set.Count(), 0);
    }
}

TEST_F(SerializedPasswordsTest, FirstGenerationRowsAreUnscrambledWithTheirSeed)
{
    // Any number would do here, as long as Encode and Load get the same one.
    const int seed = 77;
    FConn.ExecuteNonQueryInTrans(
        QStringLiteral("CREATE TABLE T_Password (C_ID INT NOT NULL PRIMARY KEY, C_Password VARCHAR(400))"));
    const QList<std::pair<int, QString>> rows = {
        {9, QString::fromUtf8("zwölf")}, {2, QStringLiteral("two")}, {5, QString()}};
    for (const auto& [id, text] : rows)
        FConn.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_Password VALUES (%1, %2)")
                                         .arg(id)
                                         .arg(FConn.StrToSQL(TqxEncryption::Encode(text, seed))));

    TKdSerializedPasswords set(nullptr, Field, Key);
    // This overload reads a table with one row per secret, not a blob. The rows go in as 9, 2, 5
    // and must come out as 2, 5, 9, with the empty secret kept as an entry.
    set.Load(FConn, QStringLiteral("T_Password"), QStringLiteral("C_Password"), seed);
    QList<std::pair<int, QString>> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Entries(set), sorted);
}

}  // namespace
