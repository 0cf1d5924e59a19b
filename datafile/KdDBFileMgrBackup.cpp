// The operations of the current-file manager that copy the data file: backup, the automatic backup at close,
// restore, save as, compact and the change of the file password. A local file is closed first (the close enciphers
// a file with a password), copied while closed, deciphered again and reopened; the client sees BeforeCloseFile and
// FileOpened around it. Every file put in place is written beside its target and renamed over it.

#include "KdDBFileMgr.h"

#include "AppInfo.h"
#include "ChangePasswordForm.h"
#include "DataFileLog.h"
#include "DialogFactory.h"
#include "KdDBFileBase.h"
#include "KdDBFileEncryption.h"
#include "KdDialogFactory.h"
#include "KdRSStore.h"
#include "LoginForm.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "UIUtils.h"
#include "qxFIBDB.h"
#include "qxFileUtils.h"
#include "qxForms.h"
#include "qxTarvinSoftwareOptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

TKdDBFileBase& DBFile() { return TKdDBFileBase::Sole(); }

bool SameFile(const QString& AFile1, const QString& AFile2)
{
    return QDir::cleanPath(AFile1).compare(QDir::cleanPath(AFile2), Qt::CaseInsensitive) == 0;
}

QString Fmt(const char* AKey, const QVariantList& AArgs)
{
    return TKdRSStore::Sole().Fmt(QString::fromLatin1(AKey), AArgs);
}

// A private temporary file removed with the object; empty when none could be made.
class TScratchFile {
public:
    TScratchFile() : FName(TFileUtils::GetTempFileName()) {}
    ~TScratchFile()
    {
        if (!FName.isEmpty())
            QFile::remove(FName);
    }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    const QString& Name() const { return FName; }

private:
    QString FName;
};

// A backup that the server on this computer makes of a file it holds open: gbak reads it in one snapshot over the
// server's protocol and writes the target as this user. The administrator's password goes to gbak in a private
// file, never on its command line.
void BackupThroughServer(const QString& AServer, const QString& ADatabase, const QString& ATarget)
{
    QTemporaryDir dir(QDir(TFileUtils::GetTempPath()).filePath(QStringLiteral("gbak-XXXXXX")));
    if (!dir.isValid())
        throw EInOutError(QStringLiteral("Cannot make a temporary folder"));
    const QString passwordFile = dir.filePath(QStringLiteral("p"));
    TFileUtils::CreatePrivateFile(passwordFile, TTwOptions::Sole().SYSDBAPassword().toUtf8());
    const QString part = dir.filePath(QStringLiteral("backup.fbk"));
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(QStringLiteral("gbak"),
               {QStringLiteral("-b"), QStringLiteral("-g"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-fetch_password"), passwordFile, AServer + QLatin1Char(':') + ADatabase, part});
    if (!gbak.waitForFinished(-1) || gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0)
        throw EInOutError(QStringLiteral("gbak cannot back up %1: %2")
                              .arg(ADatabase, QString::fromLocal8Bit(gbak.readAll()).trimmed()));
    TFileUtils::CopyFileOver(part, ATarget);
}

// A gbak backup (the local server's backups) made into a data file at ATarget; false when it is none.
bool RestoreServerBackup(const QString& ABackup, const QString& ATarget)
{
    QFile::remove(ATarget);
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), ABackup, ATarget});
    const bool done = gbak.waitForFinished(-1) && gbak.exitStatus() == QProcess::NormalExit && gbak.exitCode() == 0;
    if (!done) {
        qCWarning(lcDataFile) << "Not a server backup:" << ABackup << QString::fromLocal8Bit(gbak.readAll()).trimmed();
        QFile::remove(ATarget);
        return false;
    }
    QFile::setPermissions(ATarget, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The server backed the file up while it was open, so its clean-close mark says open; the restored file is
    // whole by construction.
    try {
        TqxFIBConnection conn;
        conn.Open(ATarget, QStringLiteral("SYSDBA"), QString());
        conn.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Common SET C_CloseOK = 1"));
        conn.Close();
    } catch (const Exception& e) {
        // A file without the mark opens as it is; the open route deals with the rest.
        qCWarning(lcDataFile) << "The restored server backup keeps its close mark:" << e.Message();
    }
    return true;
}

}  // namespace

bool TKdDBFileMgr::ReopenFile(const QString& AFile, const QString& APassword)
{
    try {
        TKdDBFileEncryptionFacade::Decrypt(AFile, APassword);
        DBFile().Open(AFile, APassword);
    } catch (const Exception& e) {
        TMsgBoxUtils::ShowInfo(Fmt("CannotOpenKdDBFileFmt", {AFile, e.Message()}), DialogOwner());
        return false;
    }
    FClient->FileOpened();
    return true;
}

bool TKdDBFileMgr::Backup(const QString& ABackupToFile) { return Backup(QStringList{ABackupToFile}); }

bool TKdDBFileMgr::Backup(const QStringList& ABackupToFiles)
{
    TKdDBFileBase& sole = DBFile();
    if (sole.NetworkMode() && !sole.LoginUserIsSYSDBA()) {
        // The server keeps other users' records from a standard user: no copy of its file is his to make.
        qCWarning(lcDataFile) << "Only the administrator backs up a file on a server.";
        return false;
    }
    if (sole.ConnectedToLocalServer()) {
        for (const QString& target : ABackupToFiles) {
            try {
                BackupThroughServer(sole.Server(), sole.FilePathName(), target);
            } catch (const Exception& e) {
                qCWarning(lcDataFile) << "Backup to" << target << "failed:" << e.Message();
                return false;
            }
        }
        return true;
    }
    const QString path = sole.FilePathName();
    const QString password = sole.Password();
    for (const QString& target : ABackupToFiles)
        if (SameFile(target, path))
            return true;
    FClient->BeforeCloseFile();
    sole.Close({}, true, false);
    bool copied = true;
    for (const QString& target : ABackupToFiles) {
        try {
            TFileUtils::CopyFileOver(path, target);
        } catch (const Exception& e) {
            qCWarning(lcDataFile) << "Backup to" << target << "failed:" << e.Message();
            copied = false;
            break;
        }
    }
    return ReopenFile(path, password) && copied;
}

void TKdDBFileMgr::AutoBackup(const QString& AFileName, const QString& APassword)
{
    try {
        const QString folder = TOptions::Sole().AutoBackupPath();
        const QFileInfo file(AFileName);
        const QString target = QDir(folder).filePath(file.fileName());
        if (SameFile(target, AFileName))
            return;
        const QFileInfo existing(target);
        if (existing.exists() && TFileUtils::FileInRemovableDrive(target) &&
            existing.lastModified().date() == file.lastModified().date())
            return;
        QDir().mkpath(folder);
        if (existing.exists()) {
            const QString base = QDir(folder).filePath(file.completeBaseName());
            const QString ext = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
            const QString old = base + QStringLiteral("-old") + ext;
            const QString old2 = base + QStringLiteral("-old-2") + ext;
            if (QFileInfo::exists(old))
                TFileUtils::MoveFile(old, old2, true);
            TFileUtils::MoveFile(target, old, true);
        }
        if (APassword.isEmpty()) {
            TFileUtils::CopyFileOver(AFileName, target);
        } else {
            // Enciphered beside the target and moved over it once whole, so no plain copy stands in the folder.
            TScratchFile scratch;
            TFileUtils::CopyFileOver(AFileName, scratch.Name());
            TKdDBFileEncryptionFacade::Encrypt(scratch.Name(), APassword, true);
            TFileUtils::CopyFileOver(scratch.Name(), target);
        }
    } catch (const Exception& e) {
        // The close goes on; the user hears of it once the close is over.
        const QString text = Fmt("AutoBackupFailFmt", {AFileName, e.Message()});
        qCWarning(lcDataFile) << text;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [text] {
                Application::Guarded([&text] {
                    const auto& shower = TKdDBFileBase::Hooks().AppStatusShower;
                    if (IAppStatusShower* status = shower ? shower() : nullptr)
                        status->ShowStatus(text);
                });
            },
            Qt::QueuedConnection);
    }
}

TRestoreResult TKdDBFileMgr::Restore(const QString& ABackupFile, const QString& AFileName)
{
    QWidget* owner = DialogOwner();
    const auto invalid = [&] {
        TMsgBoxUtils::ShowInfo(Fmt("InvalidBackupFileFormatFmt", {ABackupFile, TAppInfo::ProductName()}), owner);
        return TRestoreResult::rrInvalidFileFormat;
    };
    TScratchFile scratch;
    QString copy = scratch.Name();
    try {
        TFileUtils::CopyFileOver(ABackupFile, copy);
    } catch (const Exception& e) {
        qCWarning(lcDataFile) << "Cannot copy the backup" << ABackupFile << ':' << e.Message();
        return TRestoreResult::rrCopyFileFail;
    }
    TKdDBFileBase& sole = DBFile();
    QString password;
    bool enciphered = false;
    try {
        TToBeOpenedKdDBFile examined(copy);
        enciphered = examined.IsEncryptedFile();
        if (enciphered) {
            if (examined.RequirePassword()) {
                const TCheckPasswordFunc check = [&examined](const QString& ATyped) {
                    return examined.IsValidPassword(ATyped);
                };
                if (!TLoginForm::Execute(copy, password, nullptr, ABackupFile, check, owner, false))
                    return TRestoreResult::rrInvalidPassword;
            }
            examined.Decrypt(password);
        } else if (examined.DBFileVersion() == TEncryptedKdDBFileVersion::ekdfvUnknown) {
            // A backup the server on this computer made of its file.
            const QString restored = copy + QStringLiteral(".fdb");
            if (RestoreServerBackup(copy, restored))
                TFileUtils::MoveFile(restored, copy, true);
        }
    } catch (const Exception& e) {
        qCWarning(lcDataFile) << "Not a backup:" << ABackupFile << e.Message();
        return invalid();
    }
    QString upgraded;
    const auto removeUpgraded = qScopeGuard([&upgraded, &copy] {
        if (!upgraded.isEmpty() && upgraded != copy)
            QFile::remove(upgraded);
    });
    const auto& isCurrent = Seams().IsCurrentGenerationFile;
    if (const auto& upgrade = Seams().UpgradeFile; upgrade && isCurrent && !isCurrent(copy)) {
        upgraded = upgrade(copy);
        if (upgraded.isEmpty())
            return invalid();
        copy = upgraded;
    }
    // The password is proven by opening the copy before the current file lets go: a file with a password that the
    // enciphering did not ask for (its key-text modes accept any) asks here too.
    if (sole.RequirePassword(copy)) {
        const TCheckPasswordFunc check = [&copy](const QString& ATyped) {
            try {
                std::unique_ptr<TKdDBFileBase> probe = TKdDBFileBase::CreateOfSoleClass();
                probe->Open(copy, ATyped);
                probe->TempClose();
                return true;
            } catch (const Exception&) {
                return false;
            }
        };
        if (!TLoginForm::Execute(copy, password, nullptr, ABackupFile, check, owner, false))
            return TRestoreResult::rrInvalidPassword;
    }
    if (sole.InvalidFileFormat(copy))
        return invalid();

    const QString current = sole.FilePathName();
    const QString currentPassword = sole.Password();
    const QString target = AFileName.isEmpty() ? current : AFileName;
    FClient->BeforeCloseFile();
    sole.Close({}, true, false);
    try {
        if (!AFileName.isEmpty() && QFileInfo::exists(AFileName))
            // Kept by a copy, so the target's name never stands empty.
            TFileUtils::CopyFileOver(AFileName, TFileUtils::GetUniqueFileName(AFileName));
        QDir().mkpath(QFileInfo(target).absolutePath());
        TFileUtils::CopyFileOver(copy, target);
    } catch (const Exception& e) {
        qCWarning(lcDataFile) << "Cannot put the restored file in place:" << e.Message();
        ReopenFile(current, currentPassword);
        return TRestoreResult::rrCopyFileFail;
    }
    try {
        sole.Open(target, password);
        if (SameFile(target, current) && password != currentPassword)
            sole.ChangePassword(password, currentPassword);
    } catch (const Exception& e) {
        TMsgBoxUtils::ShowInfo(Fmt("CannotOpenKdDBFileFmt", {target, e.Message()}), owner);
        if (!SameFile(target, current))
            ReopenFile(current, currentPassword);
        return TRestoreResult::rrCopyFileFail;
    }
    FClient->FileOpened();
    return TRestoreResult::rrSuccess;
}

bool TKdDBFileMgr::SaveCopy(const QString& AFilter, const QString& ADefaultExt, bool AWorkOnCopy)
{
    if (!FClient->CanCloseCurrentFile())
        return false;
    auto dialog = TKdDialogFactory::CreateSaveKdFileDialog(DialogOwner(), {});
    dialog->Title = TKdRSStore::Sole().Get(QStringLiteral("DialogTitleForSaveAsFile"));
    if (!AFilter.isEmpty())
        dialog->Filter = AFilter;
    if (!ADefaultExt.isEmpty())
        dialog->DefaultExt = ADefaultExt;
    if (!dialog->Execute())
        return false;
    const QString chosen = dialog->FileName;
    TKdDBFileBase& sole = DBFile();
    const QString path = sole.FilePathName();
    const QString password = sole.Password();
    if (SameFile(chosen, path))
        return false;
    FClient->BeforeCloseFile();
    sole.Close({}, true, false);
    bool copied = true;
    try {
        TFileUtils::CopyFileOver(path, chosen);
    } catch (const Exception& e) {
        TMsgBoxUtils::ShowInfo(Fmt("CannotCopyFileFmt", {path, chosen, e.Message()}), DialogOwner());
        copied = false;
    }
    const QString next = copied && AWorkOnCopy ? chosen : path;
    if (!ReopenFile(next, password)) {
        // The copy does not open: the file the user had is opened again.
        if (next != path)
            ReopenFile(path, password);
        return false;
    }
    if (AWorkOnCopy && copied)
        AddRecentFile(chosen);
    return copied;
}

bool TKdDBFileMgr::SaveAs() { return SaveCopy({}, {}, true); }

bool TKdDBFileMgr::SaveAsTarvinPIMFile()
{
    const QString filter = Fmt("KdDBFileFilterFmt", {TKdRSStore::Sole().Get(QStringLiteral("TarvinPIMProductName")),
                                                     QStringLiteral("*.tffw")});
    return SaveCopy(filter, QStringLiteral("tffw"), false);
}

void TKdDBFileMgr::Compact()
{
    if (!FClient->CanCloseCurrentFile())
        return;
    TKdDBFileBase& sole = DBFile();
    const QString path = sole.FilePathName();
    const QString password = sole.Password();
    FClient->BeforeCloseFile();
    sole.TempClose();
    try {
        TUIUtils::TBusyCursor busy;
        sole.Compact(path, password, password);
        TMsgBoxUtils::ShowInfo(Fmt("CompactSuccessPromptFmt", {path}), DialogOwner());
    } catch (const Exception& e) {
        TMsgBoxUtils::ShowInfo(Fmt("CannotCompactFileFmt", {path, e.Message()}), DialogOwner());
    }
    try {
        sole.Open(path, password);
    } catch (const Exception& e) {
        TMsgBoxUtils::ShowInfo(Fmt("CannotOpenKdDBFileFmt", {path, e.Message()}), DialogOwner());
        return;
    }
    FClient->FileOpened();
}

void TKdDBFileMgr::ChangePassword()
{
    TKdDBFileBase& sole = DBFile();
    if (sole.NetworkMode()) {
        IDBUserManager* users = sole.Conn()->UserManager();
        if (users && users->GetConnectedUserNames().size() > 1) {
            TMsgBoxUtils::ShowInfo(
                Fmt("CannotChangePasswordBecauseAnotherUserConnectedFmt", {QFileInfo(sole.FilePathName()).fileName()}),
                DialogOwner());
            throw EAbort(QString());
        }
    }
    const QString current = sole.Password();
    QString changed;
    if (TChangePasswordForm::Execute(current, changed, DialogOwner()) && changed != current)
        sole.ChangePassword(current, changed);
}
