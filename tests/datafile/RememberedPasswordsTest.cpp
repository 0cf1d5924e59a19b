/*
 * Exercises the remembered logins through their static save and get calls, then opens the ini file
 * directly to see which entries and which form they left. Paths and passwords lie in paired
 * sections under the same number, so a lookup needs both halves to agree. Reading also writes: an
 * entry in the older form is replaced by one starting with "U:" when it is first used. Deciphering
 * needs the key file next to the ini file, and a value that cannot be recovered comes back as an
 * empty password.
 */
#include "AppSettingsTestSupport.h"
#include "KdRememberedPasswordManager.h"
#include "TestSupport.h"
#include "qxIniFile.h"
#include "qxRememberedPasswordManager.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using TKd = TKdRememberedPasswordManager;

class RememberedPasswordsTest : public AppSettingsTest::AppSettingsFixture {
protected:
    QString IniFile() const { return TKd::FileName(); }
    QString KeyFile() const { return DataFolder() + QStringLiteral("LoginInfo.key"); }
    QStringList Lines(const QString& ASection) const { return TqxIniFile(IniFile()).ReadSectionValues(ASection); }
    // Every byte the remembered logins left on disk.
    QByteArray Stored() const { return TestSupport::ReadFile(IniFile()) + TestSupport::ReadFile(KeyFile()); }
};

}  // namespace

// Paths are compared with their case, so a.tcfw and A.tcfw are two entries, while the second save
// for a.tcfw replaces its first value instead of adding a fourth entry.
TEST_F(RememberedPasswordsTest, FilePasswordsAreKeptPerPathAndAnEmptyPasswordRemovesAndRenumbers)
{
    TKd::SavePasswordForOpenFile("/data/a.tcfw", "alpha");
    TKd::SavePasswordForOpenFile("/data/A.tcfw", "other case");
    TKd::SavePasswordForOpenFile("/data/b.tcfw", "beta");
    TKd::SavePasswordForOpenFile("/data/a.tcfw", "alpha2");
    EXPECT_EQ(TKd::GetPasswordForOpenFile("/data/a.tcfw"), "alpha2");
    EXPECT_EQ(TKd::GetPasswordForOpenFile("/data/A.tcfw"), "other case");
    EXPECT_EQ(TKd::GetPasswordForOpenFile("/data/b.tcfw"), "beta");
    EXPECT_EQ(TKd::GetPasswordForOpenFile("/data/c.tcfw"), "");

    TKd::SavePasswordForOpenFile("/data/a.tcfw", "");
    EXPECT_EQ(TKd::GetPasswordForOpenFile("/data/a.tcfw"), "");
    EXPECT_EQ(TKd::GetPasswordForOpenFile("/data/b.tcfw"), "beta");
    // Three entries less the removed one leave numbers 1 and 2 without a gap. Both sections must
    // be renumbered together, or a path would be paired with another file's password.
    EXPECT_EQ(TqxIniFile(IniFile()).ReadSection("File-a"), (QStringList{"1", "2"}));
    EXPECT_EQ(TqxIniFile(IniFile()).ReadSection("File-p"), (QStringList{"1", "2"}));
}

TEST_F(RememberedPasswordsTest, AServerLoginKeepsItsUserNameAndPasswordsApart)
{
    TKd::SaveUsernameAndPasswordForConnectServer("pc1", "/srv/a.tcfw", "ANNA", "anna-pw");
    TKd::SavePasswordForUser("pc1", "/srv/a.tcfw", "BOB", "bob-pw");
    EXPECT_EQ(TKd::GetUsernameForConnectServer("pc1", "/srv/a.tcfw"), "ANNA");
    EXPECT_EQ(TKd::GetPasswordForConnectServer("pc1", "/srv/a.tcfw"), "anna-pw");
    EXPECT_EQ(TKd::GetPasswordForUser("pc1", "/srv/a.tcfw", "BOB"), "bob-pw");
    // ANNA's password was saved as the login of the server connection, not per user, so the lookup
    // by user finds nothing for her.
    EXPECT_EQ(TKd::GetPasswordForUser("pc1", "/srv/a.tcfw", "ANNA"), "");
    EXPECT_EQ(TqxIniFile(IniFile()).ReadSection("Server-a").size(), 3);

    // Registering lets the data file environment answer from the remembered logins. It is undone
    // at the end because the environment is reached through a global accessor that other tests
    // share.
    RegisterRememberedPasswordManager();
    QString user, password;
    EXPECT_TRUE(TKdDataFileEnvironment::Current().RememberedServerLogin("pc1", "/srv/a.tcfw", user, password));
    EXPECT_EQ(user, "ANNA");
    EXPECT_EQ(password, "anna-pw");
    UnregisterRememberedPasswordManager();
}

// Whoever reads the ini file alone learns nothing: the values are enciphered with this user's key, kept apart in
// a private file, and neither file is readable by others.
TEST_F(RememberedPasswordsTest, NoRememberedPasswordIsReadableFromTheFileAlone)
{
    TKd::SavePasswordForOpenFile("/data/secret-file.tcfw", "Hunter2-file");
    TKd::SaveUsernameAndPasswordForConnectServer("pc1", "/srv/a.tcfw", "ANNA", "Hunter2-server");
    const QByteArray stored = Stored();
    // "Hunter2" begins both passwords, so one search covers the two. The file names and the user
    // name are searched for as well, since they must not be readable either.
    for (const char* plain : {"Hunter2", "secret-file", "ANNA", "/srv/a.tcfw"})
        EXPECT_FALSE(stored.contains(plain)) << plain;
    for (const QString& file : {IniFile(), KeyFile()}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file.toStdString();
    }

    // Another user's copy of the ini file, without the key beside it, opens nothing.
    QFile::remove(KeyFile());
    EXPECT_EQ(TKd::GetPasswordForOpenFile("/data/secret-file.tcfw"), "");
}

TEST_F(RememberedPasswordsTest, AValueOfAnOlderFileReadsAndIsWrittenAgainUnderTheUsersKey)
{
    const QString section = QStringLiteral("File");
    const QString file = QStringLiteral("/data/old.tcfw");
    TqxIniFile older(IniFile());
    // The older form takes the section and the file path into the encoding, so the path entry is
    // encoded with itself as context and has to be written with the same path it is later looked
    // up by.
    older.WriteString("File-a", "1", TRememberedPasswordManager::LegacyEncode(section, file, file));
    older.WriteString("File-p", "1", TRememberedPasswordManager::LegacyEncode(section, file, "old-pw"));
    older.WriteString("History-a", "1", TRememberedPasswordManager::LegacyEncode("History", file, file));
    older.WriteString("History-p", "1", TRememberedPasswordManager::LegacyEncode("History", file, "old-pw"));
    older.UpdateFile();
    // The raw older text is kept so that the last check can search the whole file for it after the
    // rewriting.
    const QString legacyPassword = older.ReadString("File-p", "1");

    // This plain read is what converts both entries to the "U:" form. The second read below proves
    // that the converted entries still give the same password.
    EXPECT_EQ(TKd::GetPasswordForOpenFile(file), "old-pw");
    const TqxIniFile now(IniFile());
    EXPECT_TRUE(now.ReadString("File-a", "1").startsWith("U:"));
    EXPECT_TRUE(now.ReadString("File-p", "1").startsWith("U:"));
    EXPECT_EQ(TKd::GetPasswordForOpenFile(file), "old-pw");

    // The data file's remembering after an open stores nothing and drops the older history.
    TKd::SavePasswordForHistoryFile(file, "old-pw");
    EXPECT_FALSE(TqxIniFile(IniFile()).SectionExists("History-a"));
    EXPECT_FALSE(TqxIniFile(IniFile()).SectionExists("History-p"));
    EXPECT_FALSE(TestSupport::ReadFile(IniFile()).contains(legacyPassword.toLatin1())) << "no older form is left";
}

TEST_F(RememberedPasswordsTest, ADamagedFileLosesOnlyWhatIsDamaged)
{
    TKd::SavePasswordForOpenFile("/data/a.tcfw", "alpha");
    TKd::SavePasswordForOpenFile("/data/b.tcfw", "beta");
    QByteArray text = TestSupport::ReadFile(IniFile());
    // A cut line, a control character, a key gap and a value that does not decipher.
    text.replace("File-p]", "File-p]\r\nbroken\x01line\r\n3=U:00FF");
    // The replacement hits every section, so a.tcfw's path and password both move from 1 to 7 and
    // still match, while b.tcfw stays at 2 and number 1 is missing.
    text.replace("\r\n1=", "\r\n7=");
    // The last line is a section header without its closing bracket. Neither reading nor the save
    // that follows may lose the intact entry of b.tcfw over it.
    TestSupport::WriteFile(IniFile(), text + "\r\n[Server-a\r\n");

    EXPECT_EQ(TKd::GetPasswordForOpenFile("/data/b.tcfw"), "beta");
    TKd::SavePasswordForOpenFile("/data/c.tcfw", "gamma");
    EXPECT_EQ(TKd::GetPasswordForOpenFile("/data/b.tcfw"), "beta");
    EXPECT_EQ(TKd::GetPasswordForOpenFile("/data/c.tcfw"), "gamma");
}
