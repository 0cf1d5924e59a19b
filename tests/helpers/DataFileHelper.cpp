// A second process for the data-file tests, killed at random instants while the file manager works on a file of the
// test generation. Prints "ready" once it works, and "committed <n>" after each record it commits.
//   backup <file> <target> <auto-backup folder>
//       opens <file> with a password, then over and over adds a record and backs the file up to <target>: the
//       close enciphers it (content too) and makes the automatic backup, the copy is made, the file deciphered and
//       reopened
//   restore <backup> <file>
//       opens <file>, then restores <backup> into it over and over
//   close <file>
//       over and over deciphers and opens <file> with a password, adds a record and closes it as the program does,
//       which seals it whole
//   prepare <folder>
//       makes the trials' files there: Crash.tcft (5 records), Backup.tcft (7), Restored.tcft (a copy of Crash.tcft)
//       and Close.tcft (5, sealed); every new file holds 50 labels of its own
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

void AddRecord(int AID)
{
    TKdDBFileBase::Sole().Conn()->ExecuteNonQueryInTrans(
        QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (%1, 'record')").arg(AID));
}

int LastRecord()
{
    return TKdDBFileBase::Sole()
        .Conn()
        ->ExecuteReader(QStringLiteral("SELECT COALESCE(MAX(C_ID), 100000) FROM T_EventLabel"))
        ->Fields()[0]
        .AsInteger();
}

void Prepare(const QString& AFolder)
{
    const auto make = [&AFolder](const char* AName, int ARecords) {
        const QString path = AFolder + QLatin1Char('/') + QLatin1String(AName);
        std::unique_ptr<TKdDBFileBase> file = TKdDBFileBase::CreateOfSoleClass();
        file->New(path, QString());
        for (int i = 1; i <= ARecords; ++i)
            file->Conn()->ExecuteNonQueryInTrans(
                QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (%1, 'record %1')").arg(1000 + i));
        file->TempClose();
        return path;
    };
    QFile::copy(make("Crash.tcft", 5), AFolder + QStringLiteral("/Restored.tcft"));
    make("Backup.tcft", 7);
    TKdDBFileEncryptionFacade::Encrypt(make("Close.tcft", 5), QStringLiteral("pw"), true);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool backup = args.size() == 5 && args[1] == QLatin1String("backup");
    const bool restore = args.size() == 4 && args[1] == QLatin1String("restore");
    const bool close = args.size() == 3 && args[1] == QLatin1String("close");
    const bool prepare = args.size() == 3 && args[1] == QLatin1String("prepare");
    if (!backup && !restore && !close && !prepare) {
        Say("usage: backup <file> <target> <auto-backup folder> | restore <backup> <file> | close <file> | "
            "prepare <folder>");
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
        if (prepare) {
            Prepare(args[2]);
            Say("ready");
            return 0;
        }
        if (close) {
            const QString password = QStringLiteral("pw");
            TKdDBFileEncryptionFacade::Decrypt(args[2], password);
            OpenAfterKill(args[2], password);
            const int last = std::max(LastRecord(), 100000);
            Say("ready");
            for (int n = 1;; ++n) {
                AddRecord(last + n);
                Say("committed " + QByteArray::number(n));
                TKdDBFileBase::Sole().Close({}, true, false);
                TKdDBFileEncryptionFacade::Decrypt(args[2], password);
                TKdDBFileBase::Sole().Open(args[2], password);
            }
        }
        if (backup) {
            TOptions::Sole().SetAutoBackupPath(args[4]);
            TKdDBFileEncryptionFacade::Decrypt(args[2], QStringLiteral("pw"));
            OpenAfterKill(args[2], QStringLiteral("pw"));
            const int last = std::max(LastRecord(), 100000);
            Say("ready");
            for (int n = 1;; ++n) {
                AddRecord(last + n);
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
