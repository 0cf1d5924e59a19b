// A full disk: a small tmpfs the test mounts, filled to its last bytes. Saving into a file there, backing a file up
// onto it and enciphering a file there at its close each fail with a message, and leave the file as it was.
#include "FileSafetyFixture.h"
#include "SmallDisk.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DiskFullTest : public FileSafetyTest {
protected:
    void SetUp() override
    {
        FileSafetyTest::SetUp();
        FDisk = std::make_unique<TestSupport::TSmallDisk>(FHome + QStringLiteral("/full"), 12);
        // A skip in SetUp leaves out the test body, but TearDown still runs, so it has to cope
        // with a disk that was never mounted.
        if (!FDisk->Mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here: " << FDisk->Error().toStdString();
        // File names are appended to this folder directly, so it has to end with a separator.
        FFull = FDisk->Folder();
    }
    void TearDown() override
    {
        // The file is closed before the disk goes, since an open file would keep the mount busy.
        // Sole(false) may give null when no file object exists.
        if (TKdDBFileBase* file = TKdDBFileBase::Sole(false))
            file->TempClose();
        FDisk.reset();
        FileSafetyTest::TearDown();
    }
    void Fill() { FDisk->Fill(); }
    void Free() { FDisk->Free(); }
    // A closed file with a password on the small disk, holding three records.
    QString MakeFileOnTheSmallDisk()
    {
        const QString path = MakeFile(FFull + QStringLiteral("Data.tcfw"));
        // The keys stay below 2000, so the save test can count its own records with C_ID >= 2000.
        AlterClosed(path, {"INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (1001, 'record 1')",
                           "INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (1002, 'record 2')",
                           "INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (1003, 'record 3')"});
        // The password is entered under the bare file name, without the folder.
        TFaultyDBFile::Passwords[QStringLiteral("Data.tcfw")] = QStringLiteral("s3cret");
        return path;
    }
    // The errors gfix -v -full counts in a closed file (none when it is sound); the engine's warnings of pages it
    // reserved for the failed write are no damage.
    static QString ValidationErrors(const QString& APath)
    {
        // Both output channels are read as one text. Lines with the word "errors" are kept and the
        // bare summary heading is removed, so a sound file gives an empty string.
        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-v"), QStringLiteral("-full"),
                                                     QStringLiteral("-user"), TestSupport::EmbeddedUser, APath});
        gfix.waitForFinished(TestSupport::EventDeadlineMs);
        QStringList errors = QString::fromUtf8(gfix.readAll()).split(QLatin1Char('\n'));
        errors = errors.filter(QStringLiteral("errors"));
        errors.removeAll(QStringLiteral("Summary of validation errors"));
        return errors.join(QLatin1Char('\n')).trimmed();
    }

    std::unique_ptr<TestSupport::TSmallDisk> FDisk;
    QString FFull;
};

}  // namespace

TEST_F(DiskFullTest, ASaveThatFindsTheDiskFullFailsAndTheFileKeepsEveryCommittedRecord)
{
    const QString path = MakeFileOnTheSmallDisk();
    ASSERT_TRUE(OpenWith(path, {QStringLiteral("s3cret")}));
    Fill();
    int committed = 0;
    QString error;
    const QString text(200, QLatin1Char('t'));
    // Runs until the first error; the upper bound ends the loop should the disk never fill up.
    for (int id = 2000; id < 200000 && error.isEmpty(); ++id) {
        try {
            TKdDBFileBase::Sole().Conn()->ExecuteNonQueryInTrans(
                QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (%1, '%2')").arg(id).arg(text.left(50)));
            // Counted only once the call has returned, so the insert that fails is not included.
            // Each insert has its own transaction, which makes this the number of committed
            // records.
            ++committed;
        } catch (const Exception& e) {
            error = e.Message();
        }
    }
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
    // The file is closed before gfix examines it, and the space is given back first so that the
    // later checks do not run into the full disk themselves.
    TKdDBFileBase::Sole().TempClose();
    Free();
    EXPECT_EQ(ValidationErrors(path), QString());
    // A plain connection reads the records here, so the count does not depend on the file class
    // opening the file again.
    TqxFIBConnection conn;
    conn.Open(path, TestSupport::EmbeddedUser, QString());
    EXPECT_EQ(conn.ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_EventLabel WHERE C_ID >= 2000"))
                  ->Fields()[0]
                  .AsInteger(),
              committed)
        << "every committed record, none of the failed save";
    conn.Close();
}

TEST_F(DiskFullTest, ABackupOntoAFullDiskFailsAndTheFileStaysOpenAsItWas)
{
    const QString file = MakeLockedFile(QStringLiteral("Kept.tcfw"), QStringLiteral("s3cret"));
    ASSERT_TRUE(OpenWith(file, {QStringLiteral("s3cret")}));
    Fill();
    const QString target = FFull + QStringLiteral("Kept.tcfwbak");
    // The failure is reported by the return value and not by an exception. The source must stay
    // open with its three records.
    EXPECT_FALSE(Manager().Backup(target));
    EXPECT_TRUE(TKdDBFileBase::Sole().Active());
    EXPECT_EQ(OpenRecords(), 3);
    EXPECT_FALSE(QFileInfo::exists(target));
    // A copy under the ".part" name must be gone as well as the target itself.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part"))) << "no part of a copy is left";
}

TEST_F(DiskFullTest, EncipheringAtCloseOnAFullDiskFailsAndLeavesTheFileWhole)
{
    const QString path = MakeFileOnTheSmallDisk();
    ASSERT_TRUE(OpenWith(path, {QStringLiteral("s3cret")}));
    // The fourth record is written while there is still room; the disk is filled afterwards, so it
    // is the close that fails and not the insert.
    AddRecord(4);
    Fill();
    QString error;
    try {
        CloseSole();
    } catch (const Exception& e) {
        error = e.Message();
    }
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
    // Room is needed again before the file can be opened for the last check.
    Free();
    QDir folder(FFull);
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{"Data.tcfw"}) << "nothing half-written beside it";
    EXPECT_TRUE(OpenWith(path, {QStringLiteral("s3cret")}));
    // The three first records and the one added before the failed close.
    EXPECT_EQ(OpenRecords(), 4);
}
