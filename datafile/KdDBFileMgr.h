#pragma once
// TKdDBFileMgr: the one code that changes which data file is open at the user's request. It creates a new file,
// opens a local file (examining, deciphering, repairing and upgrading it on the way), connects to a file on a
// database server, reopens the last file at start and closes the file to offer the start-up chooser again. The open
// file itself is TKdDBFileBase::Sole(); the manager only calls it. The main window makes and owns the one manager
// and is its client (IKdDBFileMgrClient).
//
// Every route ends in one of two states: the old file still open (the user cancelled, or the new file failed
// before the data file let go of the old one), or the new file open, the client told (FileOpened) and the recent
// list saved. Only CloseOpenedFile closes first and then loops until a file is open or the program ends.
//
// TKdDBFileRepair and TKdDBFileChecker work on a temporary copy of a file (removed in every case): repairing it and
// putting it back with two copies of the damaged one, or testing whether it opens.

#include "KdDBFileEncryption.h"
#include "KdDBFileMgrIntf.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

// What a restore came to: done; the backup is no data file (the message was shown); the user gave up at the
// password; the restored file could not be put in place (the previous file is open again).
enum class TRestoreResult : std::uint8_t { rrSuccess, rrInvalidFileFormat, rrInvalidPassword, rrCopyFileFail };

// What the open route asks of a closed local file before it opens it: whether it is enciphered, an Access file of
// the product line (and of which generation), or damaged; and its deciphering.
class IToBeOpenedKdDBFile {
public:
    virtual ~IToBeOpenedKdDBFile() = default;
    virtual bool IsEncryptedFile() const = 0;
    virtual bool IsAccessFile() const = 0;
    // An Access file of one of the legacy generations.
    virtual bool IsLegacyAccessFile() const = 0;
    virtual bool RequireRepair() const = 0;
    virtual bool RequirePassword() const = 0;
    virtual bool IsValidPassword(const QString& APassword) = 0;
    virtual void Decrypt(const QString& APassword) = 0;
};

// The parts of the open route that other parts of the data-file layer supply: the classifier and decipherer of
// closed files, the repairer and its wizard, the upgrader of older generations and the connect-to-server dialog.
// Without a member the route does without, as named beside it; a file that would need it then fails with the
// message its failure gives.
struct TKdDBFileMgrSeams {
    // Without it every file counts as plain: not enciphered, not an Access file, not damaged.
    std::function<std::unique_ptr<IToBeOpenedKdDBFile>(const QString& AFile)> ToBeOpenedFile;
    // Whether a local file is of the current generation; without the upgrader every file counts as one (a file of
    // another generation then fails to open as "not a valid file").
    std::function<bool(const QString& AFile)> IsCurrentGenerationFile;
    // Upgrades a file of an older generation and answers the file to open (the file itself when it is of the
    // current generation; empty when the upgrade was cancelled or failed). Without it: the file itself.
    std::function<QString(const QString& AFile)> UpgradeFile;
    // The data-file filter of the open dialog (every generation) and of the save dialog (AOnlyLatest: the current
    // one). Without it: the current generation's.
    std::function<QString(bool AOnlyLatest)> KdDBFileFilter;
    // A new file's name as the user chose it, made fit for the current generation. Without it the current
    // extension is added when the name has none.
    std::function<QString(const QString& AFileName)> AdjustNewFileName;
    // Repairs a copy of a damaged file in place with its password. Without it nothing is repaired: frrFailure.
    std::function<TFileRepairResult(const QString& AFile, const QString& APassword)> RepairFile;
    // The repair wizard for a file the repairer could not mend; true when it mended the file. Without it: false.
    std::function<bool(const QString& AFile, const QString& APassword)> FileRepairWizard;
    // The connect-to-server dialog, filled with the values and returning the entered ones; true on OK. Without it
    // no server can be chosen by dialog.
    std::function<bool(QString& AServer, QString& AFilePathName, QString& AUsername, QString& AUserPassword,
                       QWidget* AOwner)>
        ConnectToServerDialog;
    // Opens the help topic of the connect dialog. Without it nothing.
    std::function<void()> ShowConnectToServerHelp;
};

class TKdDBFileMgr {
public:
    // Loads the recent files from the options into the client's list.
    explicit TKdDBFileMgr(IKdDBFileMgrClient* AClient);
    // Saves the recent files and the options; a failure is logged.
    ~TKdDBFileMgr();
    TKdDBFileMgr(const TKdDBFileMgr&) = delete;
    TKdDBFileMgr& operator=(const TKdDBFileMgr&) = delete;

    static TKdDBFileMgrSeams& Seams();

    // An empty name asks with the new-file dialog. An existing file of that name is replaced once the user agrees
    // (the new-file dialog asks, else a question here); the open file is never replaced.
    bool New(const QString& AFileName);
    // A local path or a data source with a server; an empty or missing local name asks with the open dialog.
    bool Open(const QString& AFileName);
    // The File menu's repair: a local file (asked with the open dialog when AFileName is empty) opened through the
    // open route, which repairs it without a question when it proves damaged. False when it is not open after.
    bool Repair(const QString& AFileName);
    // The start-up open: the command-line file, the most recent one, a copy of the demo file or a new file, then
    // the start-up chooser until a file opens. False when the user leaves the chooser with Exit. Remembered file
    // passwords are used only with AAllowRememberFilePassword (a start hidden in the notification area).
    bool OpenLastFile(bool AAllowRememberFilePassword);
    // An empty server asks with the connect-to-server dialog.
    bool ConnectToServer(const QString& AServer, const QString& AFilePathName, const QString& AUsername,
                         const QString& AUserPassword);
    // Closes the file and opens another through the start-up chooser (on its connect choice with
    // AConnectToServer); ends the program when the user leaves the chooser.
    bool CloseOpenedFile(bool AConnectToServer);
    // The named local file or data source is the one open now (letter case ignored).
    bool FileOpening(const QString& AFileName);
    // A file is open whose server, path and login user name equal these (letter case ignored).
    bool IsConnectingToServer(const QString& AServer, const QString& AFilePathName, const QString& AUsername);
    bool ExecuteOpenDialog(QString& AFileName);
    bool ExecuteNewDialog(QString& AFileName);

    // The name proposed for a new file: the documents folder and the default name with the current extension (a
    // third- or second-generation file of that name when only it exists), in the portable edition the program's
    // own documents folder.
    static QString DefaultNewFileName();
    // The copy proposed in ADocumentsPath for a file of the automatic-backup folder: its name without a trailing
    // "-old" or "-old-2" and without a trailing "-" and six digits, then the first free name with a number.
    static QString ProposedCopyName(const QString& AFile, const QString& ADocumentsPath);

    // Copies of the open file (KdDBFileMgrBackup.cpp). A local file is closed (and so enciphered), copied, deciphered
    // and reopened; a file of the server on this computer is backed up by the server while it stays open, for its
    // administrator only (false for any other login). Every copy is this user's alone (0600).
    bool Backup(const QStringList& ABackupToFiles);
    bool Backup(const QString& ABackupToFile);
    // The data file's close runs it (TKdDBFileBase::Hooks().AutoBackupFile): three generations in the
    // automatic-backup folder, one a day there on a removable drive, each enciphered under APassword when that is
    // not empty (a server file's copy). A failure is logged and shown after the close.
    static void AutoBackup(const QString& AFileName, const QString& APassword);
    // An empty AFileName restores into the open file, keeping its password.
    TRestoreResult Restore(const QString& ABackupFile, const QString& AFileName);
    bool SaveAs();
    // A copy in the product line's format; the program goes on with the open file.
    bool SaveAsTarvinPIMFile();
    void Compact();
    // Refused (after its message, with EAbort) while other users are connected to a server file.
    void ChangePassword();

private:
    QWidget* DialogOwner() const;
    // The user left the chooser with Exit while no file is open.
    void EndProgram();
    // The procedure the data file runs just before it closes the previous file.
    std::function<void()> BeforeClosePrevConn();
    // Whether a new file may be made at AFileName: a free name, or a file the user agreed to replace.
    bool MayReplace(const QString& AFileName);
    // Offers the repair of a damaged file of ours (ADamage what the engine said); true when it was repaired, a
    // copy of the damaged file kept.
    bool RepairDamagedFile(const QString& AFile, const QString& APassword, const QString& ADamage);
    bool OpenLocalFile(const QString& AFileName);
    // After a failed open that closed the file open before: that file opened again (deciphered first), or the
    // start-up chooser until a file opens; its Exit ends the program.
    void ReopenPrevious(const QString& AFile, const QString& APassword);
    bool LeaveAutoBackupFolder(QString& AFile);
    bool RunRepairStep(const QString& AFile, QString& APassword);
    bool OpenChosenFile(const QString& AServer, const QString& AFile, const QString& AUsername,
                        const QString& AUserPassword, bool ACreateNewFile);
    void SaveRecentFiles();
    void SaveUnsavedRecentFiles();
    void AddRecentFile(const QString& AFileName, const QString& ARemoveFileName = {});
    // Deciphers and opens a closed file and tells the client; false after the cannot-open message.
    bool ReopenFile(const QString& AFile, const QString& APassword);
    bool SaveCopy(const QString& AFilter, const QString& ADefaultExt, bool AWorkOnCopy);

    IKdDBFileMgrClient* FClient;
    std::unique_ptr<IToBeOpenedKdDBFile> FToBeOpenedKdDBFile;
    bool FAllowRememberFilePassword = false;
    // Set while Repair runs: the user asked for the repair already.
    bool FRepairRequested = false;
    // The name the new-file dialog let through over an existing file, until New takes it.
    QString FOverwriteConfirmed;
    // The recent list changed and waits for its save after the window's paint; this manager's end saves it too.
    bool FRecentFilesUnsaved = false;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

namespace TKdDBFileRepair {
// Repairs a copy of the file and, when the repaired copy opens, keeps two copies of the damaged file and puts the
// copy over it. A wrong password asks for the right one when APromptPassword.
TFileRepairResult Repair(const QString& AFileName, QString& APassword, bool APromptPassword);
// AFileName + ".invalid" beside it and a copy in the folder of damaged files, each under a dated name when the
// plain one is taken. False when either copy fails.
bool BackupInvalidFile(const QString& AFileName);
}  // namespace TKdDBFileRepair

namespace TKdDBFileChecker {
// Whether the file opens, tested on a copy (the file is never touched); the password that opened it goes back.
TFileRepairResult Check(const QString& AFileName, QString& APassword);
}  // namespace TKdDBFileChecker
