// A second process for the data-file tests, killed at random instants while the file manager works on a file of the
// test generation. Prints "ready" once it works, and "committed <n>" after each record it commits.
//   backup <file> <target> <auto-backup folder>
//       opens <file> with a password, then over and over adds a record and backs the file up to <target>: the
//       close enciphers it (content too) and makes the automatic backup, the copy is made, the file deciphered and
//       reopened
//   restore <backup> <file>
//       opens <file>, then restores <backup> into it over and over
#include "DataFileFixture.h"
#include "KdDBFileEncryption.h"
#include "KdDBFileMgr.h"
#include "Options.h"
#include "RecentFileList.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>

namespace {

class TQuietClient : public IKdDBFileMgrClient {
public:
    TRecentFileList& RecentFiles() override { return FRecent; }
    bool CanCloseCurrentFile() override { return true; }
    void BeforeCloseFile() override {}
    void FileOpened() override {}
    QWidget* Owner() override { return nullptr; }

private:
    TRecentFileList FRecent;
};

// A file whose previous run was killed while open carries no clean-close mark; the test generation has no repair
// of its own, so the mark is put back as a repair would leave it.
void OpenAfterKill(const QString& AFile, const QString& APassword)
{
    try {
        TKdDBFileBase::Sole().Open(AFile, APassword);
    } catch (const EKdDBFileNotCloseOK&) {
        TqxFIBConnection conn;
        conn.Open(AFile, TestSupport::EmbeddedUser, QString());
        conn.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Common SET C_CloseOK = 1"));
        conn.Close();
        TKdDBFileBase::Sole().Open(AFile, APassword);
    }
}

void Say(const QByteArray& ALine)
{
    std::printf("%s\n", ALine.constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool backup = args.size() == 5 && args[1] == QLatin1String("backup");
    const bool restore = args.size() == 4 && args[1] == QLatin1String("restore");
    if (!backup && !restore) {
        Say("usage: backup <file> <target> <auto-backup folder> | restore <backup> <file>");
        return 1;
    }
    RegisterPersistence();
    TKdDBFileBase::RegisterSoleClass<TTestDBFile>();
    RegisterKdDBFileEncryption();
    TKdDBFileHooks& hooks = TKdDBFileBase::Hooks();
    hooks.AutoBackupFile = &TKdDBFileMgr::AutoBackup;
    hooks.AutoBackup = [] { return true; };
    hooks.EncryptFileConfirmation = [] { return true; };
    hooks.AskYesNo = [](const QString&) { return true; };
    TQuietClient client;
    TKdDBFileMgr manager(&client);
    try {
        if (backup) {
            TOptions::Sole().SetAutoBackupPath(args[4]);
            TKdDBFileEncryptionFacade::Decrypt(args[2], QStringLiteral("pw"));
            OpenAfterKill(args[2], QStringLiteral("pw"));
            const int last = TKdDBFileBase::Sole()
                                 .Conn()
                                 ->ExecuteReader(QStringLiteral("SELECT COALESCE(MAX(C_ID), 100000) FROM T_EventLabel"))
                                 ->Fields()[0]
                                 .AsInteger();
            Say("ready");
            for (int n = 1;; ++n) {
                TKdDBFileBase::Sole().Conn()->ExecuteNonQueryInTrans(
                    QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (%1, 'record')")
                        .arg(std::max(last, 100000) + n));
                Say("committed " + QByteArray::number(n));
                if (!manager.Backup(args[3]))
                    return 3;
            }
        }
        OpenAfterKill(args[3], QString());
        Say("ready");
        for (;;)
            if (manager.Restore(args[2], {}) != TRestoreResult::rrSuccess)
                return 3;
    } catch (const Exception& e) {
        Say("error " + e.Message().toUtf8());
        return 2;
    }
}
