// The password-like records in a real data file: their secrets stored only enciphered (checked against openssl),
// values that do not decipher kept as stored, the re-enciphering at a password change, the defaults and column
// handlers of e-mail accounts and favourite URLs, and the converter over a data set of several rows.
#include "FirebirdFileFixture.h"

#include "PasswordRecords.h"
#include "qxDataSchema.h"
#include "qxDataSet.h"
#include "qxTransaction.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

using TqxUtils::InvalidID;

// One protected column of a record type and the secret it is given.
struct TSecretCase {
    const char* Name;
    TDomainClass Class;
    QString Table;
    QString Column;
    QString Secret;
};

const std::vector<TSecretCase>& SecretCases()
{
    static const std::vector<TSecretCase> cases = {
        {"password", TPassword::ClassType(), "T_Password", "C_Password", "s3cret"},
        {"registration code", TSoftRegCode::ClassType(), "T_SoftRegCode", "C_RegCode", "ABCD-1234-ÉFGH-5678-ijkl"},
        {"incoming mail password", TEmailAccount::ClassType(), "T_EmailAccount", "C_IncomingPassword", "in€"},
        {"outgoing mail password", TEmailAccount::ClassType(), "T_EmailAccount", "C_OutgoingPassword", "out"},
        {"FTP password of exactly one block", TFTPAccount::ClassType(), "T_FTPAccount", "C_Password",
         "0123456789abcdef"},
        {"favourite URL password", TFavoriteURL::ClassType(), "T_FavoriteURL", "C_Password", "密码 with blanks"},
    };
    return cases;
}

class PasswordRecordsFileTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    static QString FieldText(TDomainObject& ARecord, const QString& AColumn)
    {
        return ARecord.DataHolder()->DataSet().FieldByName(AColumn).AsString();
    }
    static void SetFieldText(TDomainObject& ARecord, const QString& AColumn, const QString& AValue)
    {
        ARecord.DataHolder()->DataSet().FieldByName(AColumn).SetAsString(AValue);
    }
    // A new record of the case's class with its secret, saved; its key.
    static int SaveSecret(const TSecretCase& ACase)
    {
        TDomainPtr<TDomainObject> record = ACase.Class->Create(InvalidID, false);
        record->SetName(QStringLiteral("named"));
        SetFieldText(*record, ACase.Column, ACase.Secret);
        record->Save();
        return record->Key();
    }
    QString Stored(const TSecretCase& ACase, int AKey) { return Value(ACase.Table, ACase.Column, AKey); }
    static QString Value(const QString& ATable, const QString& AColumn, int AKey)
    {
        IDataSetSourcePtr rows = File().Conn()->ExecuteReader(
            QStringLiteral("SELECT %1 FROM %2 WHERE C_ID = %3").arg(AColumn, ATable).arg(AKey));
        return rows->Eof() ? QStringLiteral("<no row>") : rows->Fields()[0].AsString();
    }
    static void Store(const QString& ATable, const QString& AColumn, int AKey, const QString& AText)
    {
        File().Conn()->ExecuteNonQueryInTrans(
            QStringLiteral("UPDATE %1 SET %2 = '%3' WHERE C_ID = %4").arg(ATable, AColumn, AText).arg(AKey));
    }
};

// openssl's AES-128 in ECB without padding of its own, over the UTF-8 text padded with zero bytes, under the key's
// UTF-8 bytes padded with zero bytes to 16: the stored hex as another program writes it; empty without openssl.
QString OpensslHex(const QString& AText, const QString& AKey)
{
    QByteArray key = AKey.toUtf8().left(16);
    key.append(16 - key.size(), '\0');
    QByteArray text = AText.toUtf8();
    if (text.size() % 16)
        text.append(16 - text.size() % 16, '\0');
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {"enc", "-aes-128-ecb", "-nopad", "-K", QString::fromLatin1(key.toHex())});
    if (!openssl.waitForStarted(60000))
        return {};
    openssl.write(text);
    openssl.closeWriteChannel();
    openssl.waitForFinished(60000);
    return QString::fromLatin1(openssl.readAllStandardOutput().toHex().toUpper());
}

TEST_F(PasswordRecordsFileTest, EverySecretIsStoredOnlyEncipheredAndReadsBackInTheClear)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed (scripts/setup installs it)";
    const QString password = QStringLiteral("päss");
    File().New(PathOf("secrets.tcfw"), password);
    for (const TSecretCase& c : SecretCases()) {
        SCOPED_TRACE(c.Name);
        const int key = SaveSecret(c);
        const QString stored = Stored(c, key);
        EXPECT_EQ(stored.size() % 32, 0) << stored.toStdString();
        EXPECT_EQ(stored, OpensslHex(c.Secret, password));
        EXPECT_EQ(FieldText(*c.Class->Create(key, false), c.Column), c.Secret);
    }
    // Another key gives another text; no file password is the all-zero key.
    EXPECT_NE(TPasswordDataSetConverter::EncodeText("s3cret", QString(), true),
              TPasswordDataSetConverter::EncodeText("s3cret", password, true));
    EXPECT_EQ(TPasswordDataSetConverter::EncodeText("s3cret", QString(), true), OpensslHex("s3cret", QString()));
}

TEST_F(PasswordRecordsFileTest, AStoredValueThatDoesNotDecipherIsKeptUntilTheUserEntersANewOne)
{
    File().Open(CopyOfNewFile("kept.tcfw"), QString());
    const TSecretCase& c = SecretCases().front();
    struct TStoredCase {
        const char* Name;
        QString Text;
    };
    const std::vector<TStoredCase> cases = {
        {"enciphered under another key", TPasswordDataSetConverter::EncodeText("s3cret", "other", true)},
        {"a clear value of an older program", "legacy"},
        {"hexadecimal digits of no whole block", "DEADBEEF"},
    };
    for (const TStoredCase& s : cases) {
        SCOPED_TRACE(s.Name);
        const int key = SaveSecret(c);
        Store(c.Table, c.Column, key, s.Text);
        TDomainPtr<TPassword> record = TDomainObject::Create<TPassword>(key);
        EXPECT_EQ(record->Password(), "");
        EXPECT_EQ(record->UndecipheredFieldNames(), QStringList{c.Column});
        EXPECT_EQ(Stored(c, key), s.Text) << "reading writes nothing";
        record->SetTitle(QStringLiteral("renamed"));
        record->Save();
        EXPECT_EQ(Stored(c, key), s.Text);
        EXPECT_EQ(Value(c.Table, "C_Title", key), "renamed");
        record->SetPassword(QStringLiteral("new"));
        record->Save();
        EXPECT_EQ(TDomainObject::Create<TPassword>(key)->Password(), "new");
    }
}

// The column bounds the stored hex text: 128 bytes of clear text fit, one more is refused with its column's name
// and nothing is written.
TEST_F(PasswordRecordsFileTest, ASecretTooLongForItsColumnIsRefusedAndNothingIsWritten)
{
    File().Open(CopyOfNewFile("long.tcfw"), QString());
    TDomainPtr<TPassword> record = TDomainObject::Create<TPassword>();
    record->SetTitle(QStringLiteral("Bank"));
    record->SetPassword(QString(129, u'x'));
    try {
        record->Save();
        ADD_FAILURE() << "saved";
    } catch (const EqxFieldSizeTooLongException& AError) {
        EXPECT_EQ(AError.Message(), "Password cannot be more than 128 characters in size!");
    }
    EXPECT_TRUE(record->IsNew());
    EXPECT_EQ(record->Password(), QString(129, u'x'));
    EXPECT_EQ(File().Conn()->ExecuteReader("SELECT COUNT(*) FROM T_Password")->Fields()[0].AsInteger(), 0);
    record->SetPassword(QString(128, u'x'));
    record->Save();
    EXPECT_EQ(TDomainObject::Create<TPassword>(record->Key())->Password(), QString(128, u'x'));

    // A refused save of a stored record leaves its other secrets as they were, in memory and stored.
    TDomainPtr<TEmailAccount> mail = TDomainObject::Create<TEmailAccount>();
    mail->SetIncomingPassword(QStringLiteral("in"));
    mail->SetOutgoingSameAsIncoming(false);
    mail->Save();
    const QString stored = Value("T_EmailAccount", "C_IncomingPassword", mail->Key());
    mail->SetOutgoingPassword(QString(200, u'y'));
    EXPECT_THROW(mail->Save(), EqxFieldSizeTooLongException);
    EXPECT_EQ(mail->IncomingPassword(), "in");
    mail->SetOutgoingPassword(QStringLiteral("out"));
    mail->Save();
    EXPECT_EQ(Value("T_EmailAccount", "C_IncomingPassword", mail->Key()), stored);
    TDomainPtr<TEmailAccount> reloaded = TDomainObject::Create<TEmailAccount>(mail->Key());
    EXPECT_EQ(reloaded->IncomingPassword(), "in");
    EXPECT_EQ(reloaded->OutgoingPassword(), "out");
}

TEST_F(PasswordRecordsFileTest, APasswordChangeReEnciphersTheSecretsOfAllFiveTypes)
{
    const QString path = CopyOfNewFile("change.tcfw");
    File().Open(path, QString());
    std::vector<int> keys;
    for (const TSecretCase& c : SecretCases())
        keys.push_back(SaveSecret(c));
    // A value that does not decipher under the old password stays as it is.
    const int legacy = SaveSecret(SecretCases().front());
    Store("T_Password", "C_Password", legacy, "legacy");

    File().ChangePassword(QString(), QStringLiteral("neu"));
    File().TempClose();
    File().Open(path, QStringLiteral("neu"));
    for (size_t i = 0; i < keys.size(); ++i) {
        const TSecretCase& c = SecretCases()[i];
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Stored(c, keys[i]), TPasswordDataSetConverter::EncodeText(c.Secret, "neu", true));
        EXPECT_EQ(FieldText(*c.Class->Create(keys[i], false), c.Column), c.Secret);
    }
    EXPECT_EQ(Value("T_Password", "C_Password", legacy), "legacy");
}

TEST_F(PasswordRecordsFileTest, AccountDefaultsAndTheColumnsThatFollowOthers)
{
    File().Open(CopyOfNewFile("accounts.tcfw"), QString());
    TDomainPtr<TEmailAccount> mail = TDomainObject::Create<TEmailAccount>();
    EXPECT_EQ(mail->IncomingPort(), 110);
    EXPECT_EQ(mail->OutgoingPort(), 25);
    EXPECT_EQ(mail->OutgoingAuthenticationType(), TAuthenticationType::atNone);
    EXPECT_TRUE(mail->OutgoingSameAsIncoming());
    mail->SetIncomingUserName(QStringLiteral("ann"));
    mail->SetIncomingPassword(QStringLiteral("pw"));
    mail->SetIncomingUseSecurePasswordAuth(true);
    EXPECT_EQ(mail->OutgoingUserName(), "ann");
    EXPECT_EQ(mail->OutgoingPassword(), "pw");
    EXPECT_TRUE(mail->OutgoingUseSecurePasswordAuth());
    mail->SetOutgoingSameAsIncoming(false);
    mail->SetIncomingUserName(QStringLiteral("bob"));
    EXPECT_EQ(mail->OutgoingUserName(), "ann");
    mail->SetOutgoingSameAsIncoming(true);
    EXPECT_EQ(mail->OutgoingUserName(), "bob");
    mail->Save();
    TDomainPtr<TEmailAccount> stored = TDomainObject::Create<TEmailAccount>(mail->Key());
    EXPECT_EQ(stored->OutgoingPassword(), "pw");
    EXPECT_EQ(stored->IncomingPort(), 110);

    EXPECT_EQ(TDomainObject::Create<TFTPAccount>()->Port(), 21);

    TDomainPtr<TFavoriteURL> url = TDomainObject::Create<TFavoriteURL>();
    for (const char* typed : {"h", "ht", "https://example.org"})
        url->SetURL(QString::fromLatin1(typed));
    EXPECT_EQ(url->Title(), "https://example.org");
    url->SetTitle(QStringLiteral("Example"));
    url->SetURL(QStringLiteral("https://example.com"));
    EXPECT_EQ(url->Title(), "Example");
    EXPECT_FALSE(AsInfoClass(TFavoriteURL::ClassType())->AllowSetContacts());
    EXPECT_TRUE(AuthenticationTypeInRange(1));
    EXPECT_FALSE(AuthenticationTypeInRange(2));
}

// The converter over rows of a data set read from the file: every row in browse state, the cursor back where it
// was, a missing column left out, and a decode that writes nothing.
TEST_F(PasswordRecordsFileTest, TheConverterTurnsEveryRowOfADataSetAndReadingWritesNothing)
{
    File().Open(CopyOfNewFile("rows.tcfw"), QString());
    const TSecretCase& c = SecretCases().front();
    const QStringList secrets = {"one", "two", "three"};
    for (const QString& secret : secrets)
        SaveSecret({c.Name, c.Class, c.Table, c.Column, secret});
    const QStringList columns = {"C_Password", "C_NoSuchColumn"};

    IDataSetSourcePtr rows = File().Conn()->ExecuteOnline("SELECT C_ID, C_Password FROM T_Password ORDER BY C_ID");
    TqxDataSet& data = rows->DataSet();
    data.Next();
    TPasswordDataSetConverter::Decode(data, columns, true, QString());
    EXPECT_EQ(data.RecNo(), 2);
    QStringList clear;
    for (data.First(); !data.Eof(); data.Next())
        clear << data.FieldByName("C_Password").AsString();
    EXPECT_EQ(clear, secrets);
    data.First();
    EXPECT_EQ(Stored(c, data.FieldByName("C_ID").AsInteger()), TPasswordDataSetConverter::EncodeText("one", "", true));

    // Enciphered again under another key, row by row, written by the immediate data set.
    TqxTransaction transaction(*File().Conn());
    TPasswordDataSetConverter::Encode(data, columns, true, QStringLiteral("k"));
    transaction.Commit();
    EXPECT_EQ(data.RecNo(), 1);
    EXPECT_EQ(Stored(c, data.FieldByName("C_ID").AsInteger()), TPasswordDataSetConverter::EncodeText("one", "k", true));
    // A single row in edit state; what does not decipher becomes empty.
    data.Edit();
    TPasswordDataSetConverter::Decode(data, columns, true, QStringLiteral("wrong"));
    EXPECT_EQ(data.FieldByName("C_Password").AsString(), "");
    data.Cancel();
}

}  // namespace
