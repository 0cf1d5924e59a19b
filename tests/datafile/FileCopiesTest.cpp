// The file manager's copies of the open file: backup, the automatic backup's generations, restore and save as.

#include "FakeRemovableDrives.h"
#include "FileSafetyFixture.h"
#include "Options.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class FileCopiesTest : public FileSafetyTest {
protected:
    void SetUp() override
    {
        FileSafetyTest::SetUp();
        TKdDBFileBase::Hooks().AutoBackupFile = &TKdDBFileMgr::AutoBackup;
        TKdDBFileBase::Hooks().AutoBackup = [this] { return FAutoBackup; };
        FLocked = MakeLockedFile(QStringLiteral("Data.tcfw"), QStringLiteral("s3cret"));
        ASSERT_TRUE(OpenWith(FLocked, {QStringLiteral("s3cret")}));
        FClient.Log.clear();
        Shown.clear();
    }
    QString AutoBackupFolder() const { return TOptions::Sole().AutoBackupPath(); }
    // The records of a closed file that may be enciphered, read through a copy.
    int RecordsIn(const QString& APath, const QString& APassword)
    {
        const QString copy = FFiles + QStringLiteral("probe.tcfw");
        QFile::remove(copy);
        QFile::copy(APath, copy);
        TKdDBFileEncryptionFacade::Decrypt(copy, APassword);
        TqxFIBConnection conn;
        conn.Open(copy, TestSupport::EmbeddedUser, QString());
        const int n = conn.ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_EventLabel WHERE C_ID > 1000"))
                          ->Fields()[0]
                          .AsInteger();
        conn.Close();
        QFile::remove(copy);
        return n;
    }

    QString FLocked;
    bool FAutoBackup = false;
};

}  // namespace

TEST_F(FileCopiesTest, ABackupIsTheClosedEncipheredFileAndTheFileOpensAgain)
{
    const QString target = FFiles + QStringLiteral("backup/Data.tcfwbak");
    QDir().mkpath(FFiles + QStringLiteral("backup"));
    AddRecord(4);
    EXPECT_TRUE(Manager().Backup(target));
    EXPECT_EQ(FClient.Log, QStringList({"before close", "opened Data.tcfw"}));
    EXPECT_EQ(OpenRecords(), 4);
    EXPECT_FALSE(EngineOpens(target)) << "the backup is as unreadable as the closed file";
    EXPECT_EQ(RecordsIn(target, QStringLiteral("s3cret")), 4);

    FClient.Log.clear();
    EXPECT_TRUE(Manager().Backup(QStringList{target, FLocked.toUpper().replace("DATA.TCFW", "Data.tcfw")}));
    EXPECT_TRUE(FClient.Log.isEmpty()) << "the file itself among the targets copies nothing";

    EXPECT_FALSE(Manager().Backup(FFiles + QStringLiteral("missing/folder/Data.tcfwbak")));
    EXPECT_EQ(OpenName(), "Data.tcfw") << "a failed copy still reopens the file";
    EXPECT_EQ(OpenRecords(), 4);

    // Secrets at rest: the password is in no file the program wrote.
    TKdDBFileBase::Sole().Close({}, true, false);
    for (QDirIterator it(FHome, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        EXPECT_FALSE(TestSupport::ReadFile(file).contains("s3cret")) << file.toStdString();
    }
}

TEST_F(FileCopiesTest, TheAutomaticBackupKeepsThreeGenerationsAndNeverCopiesAFileOntoItself)
{
    FAutoBackup = true;
    const QString folder = AutoBackupFolder();
    const auto generation = [&](const char* AName) { return QDir(folder).filePath(QString::fromLatin1(AName)); };
    for (int closes = 1; closes <= 4; ++closes) {
        AddRecord(10 + closes);
        TKdDBFileBase::Sole().Close({}, true, false);
        ASSERT_TRUE(OpenWith(FLocked, {QStringLiteral("s3cret")}));
    }
    TKdDBFileBase::Sole().TempClose();
    // Closed four times after 3, 4, 5 and 6 records: the newest three remain.
    EXPECT_EQ(RecordsIn(generation("Data.tcfw"), "s3cret"), 7);
    EXPECT_EQ(RecordsIn(generation("Data-old.tcfw"), "s3cret"), 6);
    EXPECT_EQ(RecordsIn(generation("Data-old-2.tcfw"), "s3cret"), 5);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);

    const QString inside = generation("Data.tcfw");
    const QByteArray before = TestSupport::ReadFile(inside);
    TKdDBFileMgr::AutoBackup(inside, QString());
    EXPECT_EQ(TestSupport::ReadFile(inside), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);

    // On a removable drive one copy a day: a second close on the same day copies nothing.
    const TFakeRemovableDrives drives({QFileInfo(folder).absolutePath()});
    TKdDBFileMgr::AutoBackup(FLocked, QString());
    EXPECT_EQ(TestSupport::ReadFile(inside), before);
}

TEST_F(FileCopiesTest, ARestoreReportsBadBackupsAndKeepsWhatItReplacesAndTheCurrentPassword)
{
    // A backup without a password, enciphered as a closed file is.
    const QString backup = MakeFile(FFiles + QStringLiteral("Old.tcfw"));
    AlterClosed(backup, {QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (1001, 'old')"),
                         QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (1002, 'old')")});
    TKdDBFileEncryptionFacade::Encrypt(backup, {}, true);
    const QString backupName = FFiles + QStringLiteral("Old.tcfwbak");
    QFile::rename(backup, backupName);
    const auto restore = [&](const QString& ABackup, const QString& ATarget) {
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        return Manager().Restore(ABackup, ATarget);
    };

    EXPECT_EQ(int(restore(FFiles + QStringLiteral("missing.tcfwbak"), {})), int(TRestoreResult::rrCopyFileFail));
    EXPECT_EQ(OpenName(), "Data.tcfw");

    // Not a data file: reported, left in its folder, the current file open.
    const QString junk = FFiles + QStringLiteral("junk.tcfwbak");
    TestSupport::WriteFile(junk, QByteArray(5000, 'x'));
    Shown.clear();
    EXPECT_EQ(int(restore(junk, {})), int(TRestoreResult::rrInvalidFileFormat));
    EXPECT_EQ(Shown,
              QStringList({"message: '" + junk + "' is not a valid " + TAppInfo::ProductName() + " backup file."}));
    EXPECT_TRUE(QFileInfo::exists(junk));
    EXPECT_EQ(OpenName(), "Data.tcfw");
    EXPECT_EQ(OpenRecords(), 3);

    // Into a named target that exists: the existing file is kept beside it under a unique name.
    const QString target = FFiles + QStringLiteral("Target.tcfw");
    TestSupport::WriteFile(target, "previous");
    const QString kept = TFileUtils::GetUniqueFileName(target);
    EXPECT_EQ(int(restore(backupName, target)), int(TRestoreResult::rrSuccess));
    EXPECT_EQ(OpenName(), "Target.tcfw");
    EXPECT_EQ(OpenRecords(), 2);
    EXPECT_EQ(TestSupport::ReadFile(kept), "previous");

    // Into the current file: its own password stays.
    ASSERT_TRUE(OpenWith(FLocked, {QStringLiteral("s3cret")}));
    TFaultyDBFile::Passwords.erase(QStringLiteral("Data.tcfw"));
    EXPECT_EQ(int(restore(backupName, {})), int(TRestoreResult::rrSuccess));
    EXPECT_EQ(OpenName(), "Data.tcfw");
    EXPECT_EQ(OpenRecords(), 2);
    EXPECT_EQ(TKdDBFileBase::Sole().Password(), "s3cret");
}

TEST_F(FileCopiesTest, SaveAsWorksOnTheCopyAndAFailedCopyKeepsTheFileOpen)
{
    const QString copy = FFiles + QStringLiteral("Copy.tcfw");
    TFaultyDBFile::Passwords[QStringLiteral("Copy.tcfw")] = QStringLiteral("s3cret");
    const auto saveAs = [&](const QString& AName) {
        FileNames = {AName};
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        return Manager().SaveAs();
    };
    EXPECT_FALSE(saveAs(FFiles + QStringLiteral("DATA.tcfw"))) << "its own name in any letter case";
    EXPECT_EQ(OpenName(), "Data.tcfw");

    AddRecord(4);
    EXPECT_TRUE(saveAs(copy));
    EXPECT_EQ(OpenName(), "Copy.tcfw");
    EXPECT_EQ(OpenRecords(), 4);
    EXPECT_TRUE(FClient.RecentFiles().Items().contains(copy));
    EXPECT_FALSE(EngineOpens(FLocked)) << "the file left behind stays enciphered";

    // The copy cannot be written: the place of its unfinished part is taken by a folder.
    QDir().mkpath(FFiles + QStringLiteral("Other.tcfw.part"));
    Shown.clear();
    EXPECT_FALSE(saveAs(FFiles + QStringLiteral("Other.tcfw")));
    EXPECT_EQ(OpenName(), "Copy.tcfw");
    ASSERT_FALSE(Shown.isEmpty());
}

// Every copy of a data file is its user's alone whatever the umask: the file itself once its close enciphered it
// (an older version left it readable by others), a backup, the automatic backup's copy and a saved copy.
TEST_F(FileCopiesTest, EveryCopyIsItsUsersAloneWhateverTheUmask)
{
    const mode_t umaskBefore = ::umask(022);
    const auto umaskBack = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    const auto mode = [](const QString& APath) {
        struct stat info {};
        return ::stat(QFile::encodeName(APath).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    ::chmod(QFile::encodeName(FLocked).constData(), 0644);
    FAutoBackup = true;
    const QString backup = FFiles + QStringLiteral("Data.tcfwbak");
    ASSERT_TRUE(Manager().Backup(backup));
    const QString copy = FFiles + QStringLiteral("Copy.tcfw");
    TFaultyDBFile::Passwords[QStringLiteral("Copy.tcfw")] = QStringLiteral("s3cret");
    FileNames = {copy};
    {
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        ASSERT_TRUE(Manager().SaveAs());
    }
    TKdDBFileBase::Sole().Close({}, true, false);
    for (const QString& path :
         {FLocked, backup, copy, QDir(AutoBackupFolder()).filePath(QStringLiteral("Data.tcfw"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(mode(path), 0600);
    }
}
