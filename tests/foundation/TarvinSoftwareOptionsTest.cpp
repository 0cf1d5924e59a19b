/*
 * Checks a settings object that keeps its values in one ini file in the user's data folder, with
 * the password enciphered under a key held in a second file beside it. Several objects on the same
 * file stand for the desktop program and the server, and what one writes the others must read.
 * Some tests also replace the raw file under a live object, which must then answer from the new
 * text. The last test runs two real processes against the same file.
 */
#include "qxTarvinSoftwareOptions.h"

#include "TestSupport.h"
#include "qxAES.h"
#include "qxDateUtils.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test gets its own per-user data folder, so the file is new and the programs it starts share it.
class TarvinSoftwareOptionsTest : public ::testing::Test {
protected:
    // Members are built from top to bottom: the folder first, then the variable that points to it,
    // all before a test makes its options. They are destroyed in reverse, so the variable is put
    // back before the folder goes.
    QTemporaryDir FTemp;
    QString FDir = TestSupport::NewTempDir(FTemp);
    TestSupport::TScopedEnv FData{"XDG_DATA_HOME", FDir};
    QString FFile = FDir + "/Tarvin Software/TarvinSoftware.ini";

    QString FileText() const { return QString::fromUtf8(TestSupport::ReadFile(FFile)); }
    QString KeyFile() const { return FDir + "/Tarvin Software/TarvinSoftware.key"; }
    // Returns the permission bits, or -1 if the path does not exist, which equals no expected
    // mode. Being lstat, it would report a symbolic link itself and not the target.
    static int Mode(const QString& APath)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(APath).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }
    void WriteFileText(const QByteArray& text) { TestSupport::WriteFile(FFile, text); }
};

}  // namespace

TEST_F(TarvinSoftwareOptionsTest, ANewProfileAnswersTheDefaults)
{
    TTwOptions options;
    EXPECT_EQ(options.DBPort(), 3050);
    EXPECT_EQ(options.DBAuxPort(), 3051);
    EXPECT_EQ(options.TwServerDBPort(), 3050);
    // -1 marks a mapping port that has not been set, whereas the database ports start with usable
    // numbers.
    EXPECT_EQ(options.NatMappingDBPort(), -1);
    EXPECT_EQ(options.NatMappingRouterPort(), -1);
    EXPECT_TRUE(options.AllowRemoteAccess());
    EXPECT_FALSE(options.NatMappingSuccess());
    EXPECT_FALSE(options.FB21UpgradedToFB25Done());
    EXPECT_EQ(options.LastSyncIPDate(), TDateUtils::NullDateTime);
    EXPECT_EQ(options.SYSDBAPassword(), QStringLiteral("masterkey"));
    EXPECT_TRUE(options.DBFile().isEmpty());

    // The server id is made once and then stays, for the other program too.
    const QString id = options.ID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(options.ID(), id);
    // A fresh object must find the same id in the file, so the first call has stored it and not
    // merely kept it in memory.
    EXPECT_EQ(TTwOptions().ID(), id);
    EXPECT_TRUE(FileText().contains(QStringLiteral("ID=") + id));
}

TEST_F(TarvinSoftwareOptionsTest, HexStoredTextsAndHandWrittenValues)
{
    TTwOptions options;
    options.SetDBFile(QStringLiteral("C:\\Data\\Team.tcfw"));
    EXPECT_TRUE(FileText().contains(QStringLiteral("DBFile=433A5C446174615C5465616D2E74636677")));
    EXPECT_EQ(options.DBFile(), QStringLiteral("C:\\Data\\Team.tcfw"));
    options.SetHostName(QStringLiteral("Büro-PC"));
    EXPECT_EQ(TTwOptions().HostName(), QStringLiteral("Büro-PC"));

    struct TCase {
        QByteArray Stored;
        QString Read;
    };
    // A value is decoded only if it has an even length and consists of hex digits; anything else
    // is taken as a path typed by hand. So 4142 reads as AB, while ABC stays as it is.
    const std::vector<TCase> cases = {
        {"ABC", QStringLiteral("ABC")},    // odd length: as written
        {"41G2", QStringLiteral("41G2")},  // not all digits
        {"4142", QStringLiteral("AB")},    // all digits: decoded
        {"6162", QStringLiteral("ab")},   {"/srv/data/team.tcfw", QStringLiteral("/srv/data/team.tcfw")},
    };
    for (const TCase& c : cases) {
        WriteFileText("[General]\nDBFile=" + c.Stored + "\n");
        EXPECT_EQ(options.DBFile(), c.Read) << c.Stored.toStdString();
    }
}

TEST_F(TarvinSoftwareOptionsTest, AdministratorPasswordIsStoredEnciphered)
{
    // Both objects exist before the password is set, so the server object has to read the file
    // again to see it.
    TTwOptions desktop, server;
    desktop.SetSYSDBAPassword(QStringLiteral("s3cret pässword"));
    EXPECT_EQ(server.SYSDBAPassword(), QStringLiteral("s3cret pässword"));
    const QString text = FileText();
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    // The value is a U: mark followed by 32 hex digits, which are 16 bytes, one AES block.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\nSDP=U:[0-9A-F]{32}\n")).match(text).hasMatch())
        << text.toStdString();

    // What the other program writes with the same key reads back here.
    WriteFileText("[General]\nSDP=" + QByteArray("ZZZZ") + "\n");
    EXPECT_TRUE(desktop.SYSDBAPassword().isEmpty());
    // Takes the stored password away, so that the default set next is the one that answers.
    WriteFileText("[General]\n");
    desktop.SetDefaultSYSDBAPassword(QStringLiteral("changed-at-install"));
    EXPECT_EQ(server.SYSDBAPassword(), QStringLiteral("changed-at-install"));
    EXPECT_FALSE(FileText().contains(QStringLiteral("changed-at-install")));
}

// Anyone who could read the file used to read the password: the fixed key was in the program.
TEST_F(TarvinSoftwareOptionsTest, TheFileAndItsKeyAreThisUsersAloneAndHoldNoKnownPasswordInClear)
{
    const QString passwords[] = {QStringLiteral("s3cret pässword"), QStringLiteral("changed-at-install")};
    TTwOptions options;
    options.SetSYSDBAPassword(passwords[0]);
    options.SetDefaultSYSDBAPassword(passwords[1]);
    // Only the owner may read or write the two files, and only the owner may enter the folder.
    EXPECT_EQ(Mode(FFile), 0600);
    EXPECT_EQ(Mode(FDir + "/Tarvin Software"), 0700);
    EXPECT_EQ(Mode(KeyFile()), 0600);
    const QString text = FileText(), key = QString::fromLatin1(TestSupport::ReadFile(KeyFile())).trimmed();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(key).hasMatch()) << key.toStdString();
    // The key must not stand in the ini file, or reading that one file would be enough to decipher
    // the password.
    EXPECT_FALSE(text.contains(key));
    for (const QString& password : passwords) {
        // Each password is looked for in three forms: as plain text, as hex digits and as
        // enciphered with the former key.
        QString legacy;
        EncryptString(password, TTwOptions::LegacyCipherKey(), aesKey128, legacy, true, true);
        for (const QString& form : {password, StrToHex(password), legacy})
            EXPECT_FALSE(text.contains(form)) << form.toStdString() << " in\n" << text.toStdString();
    }
    // With both set, the password set explicitly wins over the default.
    EXPECT_EQ(TTwOptions().SYSDBAPassword(), passwords[0]);
}

TEST_F(TarvinSoftwareOptionsTest, AValueOfTheFormerFixedKeyReadsAndIsWrittenAgainUnderTheUsersKey)
{
    QString legacy;
    EncryptString(QStringLiteral("old pässword"), TTwOptions::LegacyCipherKey(), aesKey128, legacy, true, true);
    WriteFileText("[General]\nSDP=" + legacy.toLatin1() + "\n");
    // Opens the file to group and others, mode 0644, to give the constructor something to narrow.
    QFile::setPermissions(
        FFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    TTwOptions options;
    // Checked before the password is read, which shows that the constructor alone changes the
    // mode.
    EXPECT_EQ(Mode(FFile), 0600) << "narrowed before anything is read";
    EXPECT_EQ(options.SYSDBAPassword(), QStringLiteral("old pässword"));
    // By now the value has been read and rewritten: the old form is gone, and the U: form must
    // give the same password to a new object.
    EXPECT_FALSE(FileText().contains(legacy));
    EXPECT_TRUE(FileText().contains(QStringLiteral("SDP=U:")));
    EXPECT_EQ(TTwOptions().SYSDBAPassword(), QStringLiteral("old pässword"));

    // Without its key the value no longer deciphers: it reads as empty, not as the default.
    QFile::remove(KeyFile());
    // The same object is asked again, so it must not go on using a key it read earlier.
    EXPECT_TRUE(options.SYSDBAPassword().isEmpty());
}

TEST_F(TarvinSoftwareOptionsTest, NumbersDatesAndFlags)
{
    TTwOptions options;
    options.SetDBPort(3060);
    // While no auxiliary port is stored it follows the main port plus one, so 3060 gives 3061; a
    // stored 4000 then takes over.
    EXPECT_EQ(options.DBAuxPort(), 3061);
    options.SetDBAuxPort(4000);
    EXPECT_EQ(options.DBAuxPort(), 4000);
    options.SetLastSyncIPDate(45000.75);
    // Only the day is kept: the .75, a time of 18:00, is dropped.
    EXPECT_EQ(options.LastSyncIPDate(), 45000.0);
    options.SetAllowRemoteAccess(false);
    EXPECT_TRUE(FileText().contains(QStringLiteral("AllowRemoteAccess=0")));
    EXPECT_FALSE(options.AllowRemoteAccess());
    // Text that is not a number and an empty value both read as the default, just like a missing
    // key.
    WriteFileText("[NatMapping]\nRouterPort=not a number\n[General]\nDBPort=\n");
    EXPECT_EQ(options.NatMappingRouterPort(), -1);
    EXPECT_EQ(options.DBPort(), 3050);
}

TEST_F(TarvinSoftwareOptionsTest, ReadsTheAddressServicesAnswerInMemory)
{
    // Built from a text instead of the file, the object follows the same rules: the hex DBFile is
    // decoded, and no ini file is created, as the last check shows.
    const TTwOptions answer(QStringLiteral("[General]\r\nIP=203.0.113.9\r\nLocalIP=192.168.1.5\r\nDBPort=3055\r\n"
                                           "DBFile=2F7372762F7465616D2E74636677\r\n"));
    EXPECT_EQ(answer.IP(), QStringLiteral("203.0.113.9"));
    EXPECT_EQ(answer.LocalIP(), QStringLiteral("192.168.1.5"));
    EXPECT_EQ(answer.DBPort(), 3055);
    EXPECT_EQ(answer.DBFile(), QStringLiteral("/srv/team.tcfw"));
    EXPECT_FALSE(QFileInfo::exists(FFile));
}

// The desktop program and the server manager write at the same time: neither loses its key.
TEST_F(TarvinSoftwareOptionsTest, TwoProcessesWritingDifferentKeysLoseNeither)
{
    // Also the value both ports must end on. If the auxiliary port were lost it would read as the
    // main port plus one, 151, so the loss would still show.
    constexpr int Count = 150;
    QProcess a, b;
    a.start(QStringLiteral(FOUNDATION_TEST_HELPER), {"options", "DBPort", QString::number(Count)});
    b.start(QStringLiteral(FOUNDATION_TEST_HELPER), {"options", "DBAuxPort", QString::number(Count)});
    // Waits at most a minute and stops the test on a timeout, since an exit code means nothing
    // before the process has ended.
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAll().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAll().toStdString();
    TTwOptions options;
    EXPECT_EQ(options.DBPort(), Count);
    EXPECT_EQ(options.DBAuxPort(), Count);
}
