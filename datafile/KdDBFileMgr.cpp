/*
 * Opens, creates, connects to, repairs and closes the application's single data file, asking the
 * user through dialogs where a choice or a password is needed. A local name goes through
 * OpenLocalFile, which examines and deciphers the closed file, lets it be upgraded and then has
 * the engine open it in a retry loop; a server name goes through ConnectToServer, whose loop picks
 * the next question from the exception it caught. Both end a success with the client's FileOpened,
 * followed by the recent-file list. Several steps go through the functions in Seams, which are
 * tested before use because they may be unset. The repair and check functions at the end work on
 * temporary copies, so the original stays as it is until a repaired copy has opened.
 */
#include "KdDBFileMgr.h"

#include "AppInfo.h"
#include "AppParamInfo.h"
#include "DataFileLog.h"
#include "DialogFactory.h"
#include "KdDBFileBase.h"
#include "KdDBFileEncryption.h"
#include "KdDialogFactory.h"
#include "KdRSStore.h"
#include "KdRememberedPasswordManager.h"
#include "KdUtils.h"
#include "LoginForm.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "QueryOpenReadOnlyFileForm.h"
#include "RecentFileList.h"
#include "StartupForm.h"
#include "UIUtils.h"
#include "qxAfterPaint.h"
#include "qxDBUtils.h"
#include "qxFileUtils.h"
#include "qxMessages.h"
#include "qxRSStore.h"
#include "qxTarvinSoftwareOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <utility>

namespace {

// The main window's message that opens the user management (a new network file gets its users there).
constexpr int DefaultServerPort = 3050;
// The Firebird administrator account, under which New connects to a file it has just made for a
// network installation.
const QString SYSDBA = QStringLiteral("SYSDBA");

TKdDBFileBase& DBFile() { return TKdDBFileBase::Sole(); }

QString CurrentExt() { return DBFile().GetDefaultFileExt(); }

void ShowInfo(const QString& AText, QWidget* AOwner) { TMsgBoxUtils::ShowInfo(AText, AOwner); }

QString CannotOpenText(const QString& AFile, const QString& ACause)
{
    return TKdRSStore::Sole().Fmt(QStringLiteral("CannotOpenKdDBFileFmt"), {AFile, ACause});
}

QString FolderOf(const QString& AFile) { return QDir::cleanPath(QFileInfo(AFile).absolutePath()); }

// An empty folder matches nothing, so an unset backup path is not taken for a match. Otherwise
// both are cleaned and compared without case: "C:/Data/" and "c:/data" are the same folder.
bool SameFolder(const QString& AFolder1, const QString& AFolder2)
{
    return !AFolder1.isEmpty() && !AFolder2.isEmpty() &&
           QDir::cleanPath(AFolder1).compare(QDir::cleanPath(AFolder2), Qt::CaseInsensitive) == 0;
}

// Compares text without case and does not normalise paths; IsConnectingToServer also uses it for
// server and user names.
bool SameFile(const QString& AFile1, const QString& AFile2) { return AFile1.compare(AFile2, Qt::CaseInsensitive) == 0; }

// Without the seam every file counts as current generation. OpenLocalFile then asks about each
// read-only file, and OpenLastFile looks for no upgraded neighbour.
bool IsCurrentGenerationFile(const QString& AFile)
{
    const auto& seam = TKdDBFileMgr::Seams().IsCurrentGenerationFile;
    return !seam || seam(AFile);
}

// False (with the reason logged) when the copy fails.
bool CopyFileOver(const QString& ASource, const QString& ATarget)
{
    try {
        TFileUtils::CopyFileOver(ASource, ATarget);
        return true;
    } catch (const Exception& e) {
        qCWarning(lcDataFile) << e.Message();
        return false;
    }
}

}  // namespace

// The record is built at the first call and returned by reference, so whatever installs a function
// here is seen by later calls.
TKdDBFileMgrSeams& TKdDBFileMgr::Seams()
{
    static TKdDBFileMgrSeams seams;
    return seams;
}

// Fills the client's list at once, so the client must not be null and its recent-file list must
// already be usable when the manager is made.
TKdDBFileMgr::TKdDBFileMgr(IKdDBFileMgrClient* AClient) : FClient(AClient)
{
    TOptions::Sole().LoadRecentFiles(FClient->RecentFiles());
}

// An exception leaving a destructor would end the program, so a failed save is logged and dropped.
TKdDBFileMgr::~TKdDBFileMgr()
{
    try {
        SaveRecentFiles();
    } catch (const Exception& e) {
        qCWarning(lcDataFile) << "Cannot save the recent files:" << e.Message();
    }
}

// Without a client window the dialogs attach to the form that is active at the moment of the call.
QWidget* TKdDBFileMgr::DialogOwner() const
{
    QWidget* owner = FClient->Owner();
    return owner ? owner : TUIUtils::GetActualActiveForm();
}

void TKdDBFileMgr::EndProgram()
{
    // The main window closes, which runs its shut-down and ends the program; later, since the window owns this
    // manager and the call runs inside it.
    if (QWidget* owner = FClient->Owner())
        QMetaObject::invokeMethod(owner, "close", Qt::QueuedConnection);
}

// Handed to the data file's Open, New and ConnectToServer, which decide when to run it. It
// captures this manager, so it must not be kept beyond the manager's life.
std::function<void()> TKdDBFileMgr::BeforeClosePrevConn()
{
    return [this] { FClient->BeforeCloseFile(); };
}

void TKdDBFileMgr::SaveRecentFiles()
{
    // Cleared before the write: if saving throws, SaveUnsavedRecentFiles does not try again until
    // another file is added. The destructor saves whatever the flag says.
    FRecentFilesUnsaved = false;
    TOptions& options = TOptions::Sole();
    options.SaveRecentFiles(FClient->RecentFiles());
    options.Save();
}

void TKdDBFileMgr::SaveUnsavedRecentFiles()
{
    if (FRecentFilesUnsaved)
        SaveRecentFiles();
}

// ARemoveFileName is the name the user asked for. When an upgrade or a copy out of the backup
// folder led to another name, the old entry gives way to the new one; when both are equal nothing
// is removed.
void TKdDBFileMgr::AddRecentFile(const QString& AFileName, const QString& ARemoveFileName)
{
    TRecentFileList& recent = FClient->RecentFiles();
    // Read from the options at each call, so a changed limit takes effect with the next file
    // added.
    recent.SetMaxCount(TOptions::Sole().RecentFilesMaxCount());
    if (!ARemoveFileName.isEmpty() && ARemoveFileName != AFileName)
        recent.Remove(ARemoveFileName);
    recent.Add(AFileName);
    // The list's write locks and rewrites the options file: the window paints the opened file first. Without a
    // window it is written at once.
    QWidget* owner = FClient->Owner();
    if (!owner) {
        SaveRecentFiles();
        return;
    }
    FRecentFilesUnsaved = true;
    // The paint may come after the manager is gone. The weak pointer has then expired and this is
    // not touched. If a chooser has saved the list in the meantime, the cleared flag makes the
    // callback do nothing.
    Application::AfterNextPaint(owner, [this, alive = std::weak_ptr<int>(FAlive)] {
        if (!alive.expired())
            SaveUnsavedRecentFiles();
    });
}

// --- dialogs

bool TKdDBFileMgr::ExecuteOpenDialog(QString& AFileName)
{
    // An installed filter function replaces the standard filter; it gets false for opening and
    // true for a new file.
    const auto& filter = Seams().KdDBFileFilter;
    auto dialog = TDialogFactory::CreateDialog<TqxOpenDialog>(
        DialogOwner(), {}, filter ? filter(false) : TKdDialogFactory::KdDBFileFilter(),
        TDialogFactory::StandardOpenOptions);
    dialog->DefaultExt = DBFile().GetDefaultFileExtWithoutDot();
    if (!dialog->Execute())
        return false;
    AFileName = dialog->FileName;
    return true;
}

bool TKdDBFileMgr::ExecuteNewDialog(QString& AFileName)
{
    const auto& filter = Seams().KdDBFileFilter;
    auto dialog = TDialogFactory::CreateDialog<TqxSaveDialog>(
        DialogOwner(), {}, filter ? filter(true) : TKdDialogFactory::KdDBFileFilter(),
        TDialogFactory::StandardSaveOptions);
    dialog->DefaultExt = DBFile().GetDefaultFileExtWithoutDot();
    dialog->Title = TKdRSStore::Sole().Get(QStringLiteral("DialogTitleForNewFile"));
    if (!dialog->Execute())
        return false;
    AFileName = dialog->FileName;
    // The dialog asked before it let an existing name through.
    const bool confirmed = QFileInfo::exists(AFileName);
    // An installed adjuster decides the whole name. Otherwise the current extension is added to a
    // name without a suffix: "Data" gets it, "Data.x" stays as typed.
    if (const auto& adjust = Seams().AdjustNewFileName)
        AFileName = adjust(AFileName);
    else if (QFileInfo(AFileName).suffix().isEmpty())
        AFileName += CurrentExt();
    // The empty string drops a confirmation left over from an earlier dialog.
    FOverwriteConfirmed = confirmed ? AFileName : QString();
    return true;
}

// Tells whether New may create AFileName. A free name passes at once, a file open here is refused
// even after a confirmation, and any other existing file needs the user's consent, with No as the
// default answer.
bool TKdDBFileMgr::MayReplace(const QString& AFileName)
{
    // The confirmation is taken out and cleared in one step, so it serves a single creation and
    // cannot let a later one through unasked.
    const QString confirmed = std::exchange(FOverwriteConfirmed, QString());
    if (!QFileInfo::exists(AFileName))
        return true;
    if (FileOpening(AFileName)) {
        ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("CannotCreateKdDBFileFmt"),
                                        {AFileName, TKdRSStore::Sole().Get(QStringLiteral("FileIsOpenNow"))}),
                 DialogOwner());
        return false;
    }
    return confirmed == AFileName ||
           TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Fmt(QStringLiteral("OverwriteFilePromptFmt"), {AFileName}), mbrNo,
                                   DialogOwner());
}

// Builds a free name in the documents folder for a copy of a backup, without the marks a backup's
// name carries. "Data-old-2.tcfx" becomes "Data.tcfx"; if that exists, "Data1.tcfx" and then
// "Data2.tcfx" are tried.
QString TKdDBFileMgr::ProposedCopyName(const QString& AFile, const QString& ADocumentsPath)
{
    const QFileInfo file(AFile);
    const QString ext = file.suffix().isEmpty() ? QString() : '.' + file.suffix();
    QString name = QDir(ADocumentsPath).filePath(file.completeBaseName());
    for (const QString& suffix : {QStringLiteral("-old-2"), QStringLiteral("-old")})
        if (name.endsWith(suffix)) {
            // One suffix at most is cut, so "Data-old-old" becomes "Data-old".
            name.chop(suffix.size());
            break;
        }
    // A dated copy of the automatic backup ("Data-250301"): the date goes too.
    bool isNumber = false;
    // The size test keeps the index inside the string. In "Data-250301" the seventh character from
    // the end is the hyphen and the last six read as a number, so seven characters go and "Data"
    // is left. In "Data-backup" the hyphen is in the same place, but "backup" is no number and the
    // name stays.
    if (name.size() >= 8 && name.at(name.size() - 7) == '-') {
        name.right(6).toInt(&isNumber);
        if (isNumber)
            name.chop(7);
    }
    QString proposed = name + ext;
    for (int n = 1; QFileInfo::exists(proposed); ++n)
        proposed = name + QString::number(n) + ext;
    return proposed;
}

// The answer may name an existing file, which OpenLastFile then opens instead of creating one. The
// portable version looks for no older generation.
QString TKdDBFileMgr::DefaultNewFileName()
{
    const QString ext = CurrentExt();
    // The path and the name are joined without a separator, so DocumentsPath has to end with one.
    if (TOptions::Sole().PortableVersion())
        return TAppInfo::DocumentsPath() + TAppInfo::DefaultKdDBFileName() + ext;
    const QString base = QDir(TFileUtils::GetMyDocumentsPath()).filePath(TAppInfo::DefaultKdDBFileName());
    if (QFileInfo::exists(base + ext))
        return base + ext;
    // A file of the third or second generation of that name is upgraded rather than left beside a new one.
    for (const QString& older : {QStringLiteral(".tcfx"), QStringLiteral(".tcf")})
        if (QFileInfo::exists(base + older))
            return base + older;
    return base + ext;
}

// Tells whether AFileName is what is open now. A name with a server part is compared with the
// current server connection, a plain path with a file open locally, so the same path reached the
// other way does not match.
bool TKdDBFileMgr::FileOpening(const QString& AFileName)
{
    QString server, file, username, password;
    TKdUtils::ExtractDataSource(AFileName, server, file, username, password);
    if (!server.isEmpty())
        return IsConnectingToServer(server, file, username);
    // This call may answer null, which here means that nothing is open.
    TKdDBFileBase* sole = TKdDBFileBase::Sole(false);
    return sole && sole->Active() && !sole->NetworkMode() && SameFile(AFileName, sole->FilePathName());
}

// Server, file and user must all agree: the same file under another user name is a different
// connection and may be opened.
bool TKdDBFileMgr::IsConnectingToServer(const QString& AServer, const QString& AFilePathName, const QString& AUsername)
{
    TKdDBFileBase* sole = TKdDBFileBase::Sole(false);
    if (!sole || !sole->Active() || !sole->NetworkMode())
        return false;
    return SameFile(sole->Server(), AServer) && SameFile(sole->FilePathName(), AFilePathName) &&
           SameFile(sole->ServerUserName(), AUsername);
}

// --- opening

bool TKdDBFileMgr::Open(const QString& AFileName)
{
    // A plain path leaves the server part empty and takes the local route; a data source is split
    // into the four parts a connection needs.
    QString server, file, username, password;
    TKdUtils::ExtractDataSource(AFileName, server, file, username, password);
    if (server.isEmpty())
        return OpenLocalFile(AFileName);
    TKdDBFileBase& sole = DBFile();
    // The special case below needs both: a server on this computer and the very file that is open
    // here without a server. Any other connection leaves the current file open until the data file
    // itself replaces it.
    if (!TDBUtils::IsLocalHostServer(server) || !FileOpening(file))
        return ConnectToServer(server, file, username, password);
    // The local server's copy of the file open here: the server cannot attach the file while this process holds
    // it, so it is let go first; when no connection comes of it the file is opened here again.
    if (!FClient->CanCloseCurrentFile())
        return false;
    // Copied before the connection attempt, because ConnectToServer works on the same data file
    // object and may change both.
    const QString oldFile = sole.FilePathName();
    const QString oldPassword = sole.Password();
    FClient->BeforeCloseFile();
    sole.TempClose();
    TKdUtils::UpdateAppTitle();
    if (ConnectToServer(server, file, username, password))
        return true;
    ReopenPrevious(oldFile, oldPassword);
    return false;
}

// Ends in one of three states: the previous file is open again, the user has opened another
// through the chooser, or the program is closing.
void TKdDBFileMgr::ReopenPrevious(const QString& AFile, const QString& APassword)
{
    try {
        // No previous name, as after a server connection: the exception leads straight to the
        // chooser, and the handler shows no message for an empty name.
        if (AFile.isEmpty())
            throw EqxDBFileNotExists(QString());
        // Let go with the rest of the close, so enciphered again when it has a password.
        TKdDBFileEncryptionFacade::Decrypt(AFile, APassword);
        DBFile().Open(AFile, APassword);
        FClient->FileOpened();
        return;
    } catch (const Exception& e) {
        if (!AFile.isEmpty())
            ShowInfo(CannotOpenText(AFile, e.Message()), DialogOwner());
    }
    TKdUtils::UpdateAppTitle();
    // No file is open at this point, so a choice that fails brings the chooser back, and
    // cancelling it ends the program.
    for (;;) {
        SaveUnsavedRecentFiles();  // the chooser lists the stored ones
        TStartupForm chooser(DialogOwner(), this, false);
        if (chooser.ShowModal() != mrOk) {
            EndProgram();
            return;
        }
        if (OpenChosenFile(chooser.Server(), chooser.FilePathName(), chooser.Username(), chooser.UserPassword(),
                           chooser.CreateNewFile()))
            return;
    }
}

// Takes the ordinary way of opening, with one difference: RepairDamagedFile does not ask first. A
// file that opens without trouble is just opened. The guard resets the flag on every way out,
// exceptions included.
bool TKdDBFileMgr::Repair(const QString& AFileName)
{
    FRepairRequested = true;
    const auto done = qScopeGuard([this] { FRepairRequested = false; });
    return OpenLocalFile(AFileName);
}

// A file lying directly in the automatic backup folder is not opened there: the user picks another
// place, the file is copied and AFile is changed to the copy. Any other file passes unchanged.
// False means that the user cancelled or the copy failed, and AFile is then unchanged too.
bool TKdDBFileMgr::LeaveAutoBackupFolder(QString& AFile)
{
    const QString autoBackup = TOptions::Sole().AutoBackupPath();
    if (!QFileInfo(AFile).isFile() || !SameFolder(FolderOf(AFile), autoBackup))
        return true;
    const QString documents = TFileUtils::GetMyDocumentsPath();
    QString chosen;
    // Runs again, message included, as long as the chosen place is the backup folder itself.
    do {
        ShowInfo(TKdRSStore::Sole().Get(QStringLiteral("CannotOpenFileInAutoBackupDir")), DialogOwner());
        const QString proposed = ProposedCopyName(AFile, documents);
        auto dialog = TKdDialogFactory::CreateSaveKdFileDialog(DialogOwner(), documents);
        dialog->Title = TKdRSStore::Sole().Get(QStringLiteral("DialogTitleForSaveAsFile"));
        if (QFileInfo(FolderOf(proposed)).isDir() && !QFileInfo::exists(proposed))
            dialog->FileName = proposed;
        if (!dialog->Execute())
            return false;
        chosen = dialog->FileName;
    } while (SameFolder(FolderOf(chosen), autoBackup));
    try {
        TFileUtils::CopyFileOver(AFile, chosen);
    } catch (const EInOutError& e) {
        ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("CannotCopyFileFmt"), {AFile, chosen, e.Message()}),
                 DialogOwner());
        return false;
    }
    AFile = chosen;
    return true;
}

// Repair for legacy files. APassword may come back changed, since the repair asks for another when
// the given one is refused.
bool TKdDBFileMgr::RunRepairStep(const QString& AFile, QString& APassword)
{
    switch (TKdDBFileRepair::Repair(AFile, APassword, true)) {
    case TFileRepairResult::frrSuccess: return true;
    case TFileRepairResult::frrFailure: {
        const auto& wizard = Seams().FileRepairWizard;
        // The wizard is the second attempt after a repair that failed; without one installed the
        // step fails. A password the user did not supply ends the step before it gets here.
        return wizard && wizard(AFile, APassword);
    }
    case TFileRepairResult::frrInvalidPassword: break;
    }
    return false;
}

// Repairs a damaged file of the current generation in place, after the user agreed. True means the
// file can be tried again, not that it is open.
bool TKdDBFileMgr::RepairDamagedFile(const QString& AFile, const QString& APassword, const QString& ADamage)
{
    // A repair the user asked for through Repair needs no second question. Declining returns
    // without a further message.
    if (!FRepairRequested &&
        !TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Fmt(QStringLiteral("DamagedFileRepairQueryFmt"), {AFile, ADamage}),
                                 mbrYes, DialogOwner()))
        return false;
    try {
        // Lives in the try block, so it is destroyed before the handler shows its message.
        TUIUtils::TBusyCursor busy;
        // The copies must exist before anything below writes to the file, because both the
        // deciphering and the engine's repair change it in place. Without them the repair is given
        // up.
        if (!TKdDBFileRepair::BackupInvalidFile(AFile))
            throw EInOutError(TKdRSStore::Sole().Get(QStringLiteral("CannotKeepDamagedFile")));
        // A sealed file whose parts do not all read: what reads is deciphered, the damage left for the engine.
        if (TKdDBFileEncryption3::IsSealed(AFile))
            qCWarning(lcDataFile) << "Damaged parts of" << AFile << ':'
                                  << TKdDBFileEncryption3::DecryptDamaged(AFile, APassword);
        DBFile().Repair(AFile, APassword, APassword);
        return true;
    } catch (const Exception& e) {
        qCWarning(lcDataFile) << "Cannot repair" << AFile << ':' << e.Message();
        ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("CannotRepairFileFmt"), {AFile, e.Message()}), DialogOwner());
        return false;
    }
}

// Runs in a fixed order: close check, file choice, move out of the backup folder, examination and
// deciphering, legacy repair, upgrade, then the engine's open with its retries. Two scope guards
// undo the deciphering and the change of files when a later step fails. False also covers a file
// that is already open and a dialog the user cancelled.
bool TKdDBFileMgr::OpenLocalFile(const QString& AFileName)
{
    if (FileOpening(AFileName) || !FClient->CanCloseCurrentFile())
        return false;
    QString file = AFileName;
    // An empty or vanished name turns into a question instead of an error.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        if (!ExecuteOpenDialog(file) || FileOpening(file))
            return false;
    }
    // Comes before the examination, so a backup is copied as it lies there and the deciphering
    // below touches the copy.
    if (!LeaveAutoBackupFolder(file))
        return false;
    if (IsCurrentGenerationFile(file) && TFileUtils::IsReadOnlyFile(file) &&
        !TQueryOpenReadOnlyFileForm::Execute(file, DialogOwner()))
        return false;
    // Stays empty unless OpenLastFile allowed remembered passwords for this call; the login form
    // gets the same permission.
    QString password =
        FAllowRememberFilePassword ? TKdRememberedPasswordManager::GetPasswordForOpenFile(file) : QString();

    // Examination: what the file is, and its deciphering.
    bool encrypted = false, access = false, legacy = false, repair = false;
    // A file deciphered for this open is enciphered again when it does not open, so a refused password or a
    // failed open leaves it as unreadable as it was: sealed under the password that opened it, or in the key-text
    // mode it had.
    bool opened = false, encipherAgain = false, encipheredContent = false;
    QString sealedWith;
    // Declared before the guard that lets go of a failed file, so it runs after it: destruction
    // goes in reverse order, and the file is closed before it is enciphered again. It captures by
    // reference and thus sees the values as they are on leaving.
    const auto reEncipher = qScopeGuard([&] {
        if (opened || !encipherAgain)
            return;
        try {
            if (sealedWith.isEmpty())
                TKdDBFileEncryption3::Encrypt(file, QString(), encipheredContent);
            else
                TKdDBFileEncryption3::Seal(file, sealedWith, encipheredContent);
        } catch (const Exception& e) {
            qCWarning(lcDataFile) << "Cannot encipher" << file << "again:" << e.Message();
        }
    });
    // The damage a sealed file shows when it is deciphered.
    QString damagedSeal;
    try {
        // Releases the examination on every way out of this block, before the upgrade and the
        // engine get the file.
        const auto freeExamined = qScopeGuard([this] { FToBeOpenedKdDBFile.reset(); });
        if (const auto& examine = Seams().ToBeOpenedFile)
            FToBeOpenedKdDBFile = examine(file);
        if (FToBeOpenedKdDBFile) {
            encrypted = FToBeOpenedKdDBFile->IsEncryptedFile();
            access = FToBeOpenedKdDBFile->IsAccessFile();
            legacy = FToBeOpenedKdDBFile->IsLegacyAccessFile();
            // A need for repair counts here for legacy files alone; damage to a sealed file shows
            // as an exception during deciphering.
            repair = FToBeOpenedKdDBFile->RequireRepair() && legacy;
            if (encrypted && !repair) {
                // The remembered or empty password is tried silently first, and the login form
                // appears when it does not fit.
                if (FToBeOpenedKdDBFile->RequirePassword() && !FToBeOpenedKdDBFile->IsValidPassword(password)) {
                    IToBeOpenedKdDBFile* examined = FToBeOpenedKdDBFile.get();
                    // The raw pointer stays valid while the form is shown, because the member
                    // keeps the object until the guard above releases it.
                    const TCheckPasswordFunc check = [examined](const QString& APassword) {
                        return examined->IsValidPassword(APassword);
                    };
                    if (!TLoginForm::Execute(file, password, nullptr, {}, check, DialogOwner(),
                                             FAllowRememberFilePassword))
                        return false;
                }
                // These questions are answered from the file as it lies on disk, so they must be
                // asked before Decrypt turns it into a plain one. The password has been accepted
                // by now, so sealedWith holds the one that opens the file.
                encipherAgain = TKdDBFileEncryption3::IsEncryptedFile(file);
                encipheredContent = TKdDBFileEncryption3::IsContentEncrypted(file);
                if (TKdDBFileEncryption3::IsSealed(file))
                    sealedWith = password;
                FToBeOpenedKdDBFile->Decrypt(password);
            }
        }
    } catch (const EKdDBFileDamaged& e) {
        // Kept instead of shown, because RepairDamagedFile puts the text into its question. This
        // handler stands before the general one, which would otherwise catch the same exception
        // and end the open.
        damagedSeal = e.Message();
    } catch (const Exception& e) {
        ShowInfo(CannotOpenText(file, e.Message()), DialogOwner());
        return false;
    }
    // Declined or failed, the sealed file stays as it was.
    bool repaired = false;
    if (!damagedSeal.isEmpty()) {
        if (!RepairDamagedFile(file, password, damagedSeal))
            return false;
        // Uses up the one repair this open allows, so the loop below does not offer another.
        repaired = true;
    }
    // An enciphered legacy file was not deciphered above when it needs repair, so the repair step
    // gets it as it is. A plain one is repaired when it carries an extension of the product.
    if (repair && (encrypted || TKdUtils::KdDBFileExtMatches(file)) && !RunRepairStep(file, password))
        return false;

    QString name = file;
    // The upgrade may answer another file name, which everything below uses; an empty answer gives
    // up the open.
    if (const auto& upgrade = Seams().UpgradeFile)
        name = upgrade(file);
    if (name.isEmpty())
        return false;
    TKdDBFileBase& sole = DBFile();
    // Asked again because the copy or the upgrade may have led to the file that is already open.
    if (sole.Active() && !sole.NetworkMode() && SameFile(name, sole.FilePathName()))
        return false;
    // A file can fail after it took the previous one's place (a table read once it is open): it is let go again,
    // and the previous file is opened again, or the chooser shown, so that the title and the window show the
    // file that is open.
    const QString previousFile = sole.Active() && !sole.NetworkMode() ? sole.FilePathName() : QString();
    // Read now, since a successful Open replaces what the data file object holds.
    const QString previousPassword = sole.Password();
    const bool wasOpen = sole.Active();
    const auto letGoOfFailed = qScopeGuard([&] {
        // When the failure came before the previous file was given up, the object still names that
        // file, and it must stay open.
        if (opened || !SameFile(sole.FilePathName(), name))
            return;
        try {
            sole.TempClose();
            if (wasOpen)
                ReopenPrevious(previousFile, previousPassword);
        } catch (...) {
            qCWarning(lcDataFile) << "After the failed open of" << name << ':'
                                  << ExceptionMessage(std::current_exception());
        }
    });

    // Leaves by a break after a successful Open or by returning false. Each further pass follows a
    // change: another password or a repair.
    for (bool askAgain = false;;) {
        if (askAgain) {
            // A legacy file that was enciphered gets its password through the repair step. For
            // others the login form has no check function; the next Open tests what was typed.
            if (encrypted && legacy) {
                if (!RunRepairStep(name, password))
                    return false;
            } else if (!TLoginForm::Execute(name, password, nullptr, {}, {}, DialogOwner(),
                                            FAllowRememberFilePassword)) {
                return false;
            }
        }
        askAgain = false;
        try {
            sole.Open(name, password, BeforeClosePrevConn());
            break;
        } catch (const EqxDBInvalidPassword&) {
            // The question waits for the top of the loop, so a refused password asks again until
            // the user cancels.
            askAgain = true;
        } catch (const EKdDBFileNotCloseOK&) {
            // Not closed properly last time: repaired in place, then opened.
            try {
                TUIUtils::TBusyCursor busy;
                // An exception from the repair or the second open is caught by the inner handler
                // and ends the open.
                sole.Repair(name, password, password);
                sole.Open(name, password, BeforeClosePrevConn());
                break;
            } catch (const Exception& e) {
                ShowInfo(CannotOpenText(name, e.Message()), DialogOwner());
                return false;
            }
        } catch (const EqxDBCannotOpenRemoteFile& e) {
            ShowInfo(e.Message(), DialogOwner());
            return false;
        } catch (const Exception& e) {
            qCWarning(lcDataFile) << "Cannot open" << name << ':' << e.Message();
            const bool productLineFile = TKdUtils::KdDBFileExtMatches(name);
            // The cases run from old to current: enciphered legacy files and Access files with a
            // product extension get the repair step, other legacy files the wizard, and a plain
            // Firebird file of ours the engine's repair. After a success the loop opens the file
            // again.
            if ((encrypted && legacy) || (access && productLineFile)) {
                if (!RunRepairStep(name, password))
                    return false;
            } else if (legacy && productLineFile) {
                const auto& wizard = Seams().FileRepairWizard;
                if (!wizard || !wizard(name, password))
                    return false;
            } else if (!repaired && IsCurrentGenerationFile(name) && TKdDBFileEncryption3::IsPlainFirebirdFile(name)) {
                // A file of ours the engine cannot open, or opens and cannot read: damaged. The user decides on
                // the repair; declined or failed, the file stays as it was and the open file stays open.
                if (!RepairDamagedFile(name, password, e.Message()))
                    return false;
                // If the repaired file fails once more, the next pass reaches the message below
                // instead of offering the same repair again.
                repaired = true;
            } else {
                ShowInfo(
                    TKdRSStore::Sole().Fmt(QStringLiteral("InvalidFileFormatFmt"), {name, TAppInfo::ProductName()}),
                    DialogOwner());
                return false;
            }
        }
    }
    // Set before the client is told, which disarms both guards: from here on the file stays open
    // and deciphered even if a call below throws.
    opened = true;
    FClient->FileOpened();
    AddRecentFile(name, AFileName);
    return true;
}

// Creates an empty data file and opens it, through the local server in a network installation. An
// empty name asks the user for one.
bool TKdDBFileMgr::New(const QString& AFileName)
{
    if (!FClient->CanCloseCurrentFile())
        return false;
    QString name = AFileName;
    if (name.isEmpty() && !ExecuteNewDialog(name))
        return false;
    if (!MayReplace(name))
        return false;
    TKdDBFileBase& sole = DBFile();
    // The data file makes its files only at free names: a file the user agreed to replace stands aside until the
    // new one is made, and comes back when that fails.
    QString aside;
    if (QFileInfo::exists(name)) {
        // For example, an existing file is renamed to a unique name beside it, which leaves its
        // own name free for the new file.
        aside = TFileUtils::GetUniqueFileName(name);
        if (!QFile::rename(name, aside)) {
            ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("CannotCreateKdDBFileFmt"),
                                            {name, TKdRSStore::Sole().Get(QStringLiteral("CannotReplaceFile"))}),
                     DialogOwner());
            return false;
        }
    }
    try {
        TUIUtils::TBusyCursor busy;
        sole.New(name, QString(), BeforeClosePrevConn());
    } catch (const Exception& e) {
        if (!aside.isEmpty()) {
            QFile::remove(name);  // what the failed attempt left there
            // QFile::rename does not overwrite, so it needs the name freed by the line above. If
            // it fails, the log tells where the old file is.
            if (!QFile::rename(aside, name))
                qCWarning(lcDataFile) << "The file to be replaced stays as" << aside;
        }
        ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("CannotCreateKdDBFileFmt"), {name, e.Message()}), DialogOwner());
        return false;
    }
    // The old file goes after the new one has been made. If it cannot be removed, the creation
    // still counts and the leftover is logged.
    if (!aside.isEmpty() && !QFile::remove(aside))
        qCWarning(lcDataFile) << "Cannot remove the replaced file" << aside;
    if (!TOptions::Sole().NetworkVersion()) {
        FClient->FileOpened();
        AddRecentFile(name);
        return true;
    }
    // The network installation reaches its files through the local server only.
    const QString path = sole.FilePathName();
    // The path is taken first, then the file is let go, because the server cannot attach a file
    // this process holds.
    sole.TempClose();
    const int port = TTwOptions::Sole().DBPort();
    // With port 3050 the server is "localhost", with 3051 it is "localhost/3051".
    const QString server =
        port == DefaultServerPort ? QStringLiteral("localhost") : QStringLiteral("localhost/%1").arg(port);
    const QString sysdbaPassword = TTwOptions::Sole().SYSDBAPassword();
    if (!ConnectToServer(server, path, SYSDBA, sysdbaPassword)) {
        // The new file stays usable here rather than leaving no file open.
        try {
            sole.Open(path, QString());
            FClient->FileOpened();
            AddRecentFile(path);
        } catch (const Exception& e) {
            ShowInfo(CannotOpenText(path, e.Message()), DialogOwner());
        }
        return false;
    }
    // The administrator's password is remembered only when the user asks for remembered server logins.
    const QString remembered = TOptions::Sole().RememberServerPassword() ? sysdbaPassword : QString();
    // Taken from the data file after connecting, since the server name in use can differ from the
    // one requested. Both password entries are stored under it.
    const QString actualServer = sole.Server();
    TKdRememberedPasswordManager::SaveUsernameAndPasswordForConnectServer(actualServer, path, SYSDBA, remembered);
    TKdRememberedPasswordManager::SavePasswordForUser(actualServer, path, SYSDBA, remembered);
    PostPrivateMessage(FClient->Owner(), IKdDBFileMgrClient::WM_SHOWUSERMANAGEMENT);
    return true;
}

// Each failed attempt either ends the call or sets one of three flags, which decides what is asked
// or done before the next attempt. False also means that this very connection is already open.
bool TKdDBFileMgr::ConnectToServer(const QString& AServer, const QString& AFilePathName, const QString& AUsername,
                                   const QString& AUserPassword)
{
    if (IsConnectingToServer(AServer, AFilePathName, AUsername) || !FClient->CanCloseCurrentFile())
        return false;
    const auto& dialog = Seams().ConnectToServerDialog;
    QString server = AServer, file = AFilePathName, username = AUsername, userPassword = AUserPassword;
    // Without a server the other parts mean nothing, so they are cleared and the dialog asks for
    // all of them. Its answer may name the current connection, hence the second test.
    if (server.isEmpty()) {
        file.clear();
        username.clear();
        userPassword.clear();
        if (!dialog || !dialog(server, file, username, userPassword, DialogOwner()))
            return false;
        if (IsConnectingToServer(server, file, username))
            return false;
    }
    QString filePassword;
    // A call without a user password starts with the login dialog; one with a password tries it
    // first and asks when it is refused. The file password starts empty and is asked for when the
    // file demands one.
    bool askLogin = userPassword.isEmpty(), askFilePassword = false, upgradeFirst = false;
    TKdDBFileBase& sole = DBFile();
    for (;;) {
        if (askLogin) {
            if (!dialog || !dialog(server, file, username, userPassword, DialogOwner()))
                return false;
        } else if (askFilePassword) {
            if (!TLoginServerForm::Execute(server, file, username, userPassword, filePassword, DialogOwner()))
                return false;
        } else if (upgradeFirst) {
            const auto& upgrade = Seams().UpgradeFile;
            if (!upgrade) {
                ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("NeedUpgradeFileInfoFmt"), {file}), DialogOwner());
                return false;
            }
            // The upgraded file may have another name, and the next attempt connects to that one.
            file = upgrade(file);
            if (file.isEmpty())
                return false;
        }
        // Cleared before every attempt, so a flag seen at the top of the loop belongs to the
        // latest failure.
        askLogin = askFilePassword = upgradeFirst = false;
        // A port the user named is kept (the data file tries the configured one when nothing answers there); this
        // computer's server named without one is reached on the configured port.
        QString host;
        int port = 0;
        TDBUtils::ExtractServerPort(server, host, port);
        // Host and server are equal when no port was split off: "localhost" is resolved here,
        // while "localhost/3051" is kept as the user gave it.
        if (host == server)
            server = TDBUtils::GetRealLocalHostServer(server);
        try {
            sole.ConnectToServer(server, file, username, userPassword, filePassword, BeforeClosePrevConn());
            // The name actually used goes into the test for a local server and into the
            // recent-file entry below.
            server = sole.Server();
            break;
        } catch (const EqxDBInvalidPassword&) {
            // The file has a password of its own, apart from the server login, so the next pass
            // asks for that one.
            askFilePassword = true;
        } catch (const EqxDBInvalidFileFormat& e) {
            ShowInfo(e.Message(), DialogOwner());
            if (const auto& help = Seams().ShowConnectToServerHelp)
                help();
            askLogin = true;
        } catch (const EqxDBException& e) {
            ShowInfo(e.Message(), DialogOwner());
            askLogin = true;
        } catch (const EKdDBFileCannotUpgrade& e) {
            ShowInfo(e.Message(), DialogOwner());
            return false;
        } catch (const EKdDBFileNeedUpgrade&) {
            // Does not upgrade inside the handler; the next pass does it and then connects again
            // with the same login.
            upgradeFirst = true;
        } catch (const Exception&) {
            ShowInfo(TqxRSStore::Sole().Fmt(QStringLiteral("CannotConnectToServerFmt"), {server}), DialogOwner());
            return false;
        }
    }
    FClient->FileOpened();
    if (TOptions::Sole().NetworkVersion() && TDBUtils::IsLocalHostServer(server))
        TTwOptions::Sole().SetDBFile(file);
    // Only server and file are put into the entry, no user name and no password.
    AddRecentFile(TDBUtils::GenerateDataSource(server, file));
    return true;
}

// A server takes precedence over the file flags. An existing file is opened unless the user wants
// a new one, and everything else, a missing or empty name included, goes to New.
bool TKdDBFileMgr::OpenChosenFile(const QString& AServer, const QString& AFile, const QString& AUsername,
                                  const QString& AUserPassword, bool ACreateNewFile)
{
    if (!AServer.isEmpty())
        return ConnectToServer(AServer, AFile, AUsername, AUserPassword);
    if (QFileInfo(AFile).isFile() && !ACreateNewFile)
        return Open(AFile);
    return New(AFile);
}

// Picks the file for the program's start: the one named at the start, then the first recent one,
// then a copy of the demo file, then the default name. Remembered passwords are allowed until this
// method returns, so also for files picked in the chooser.
bool TKdDBFileMgr::OpenLastFile(bool AAllowRememberFilePassword)
{
    FAllowRememberFilePassword = AAllowRememberFilePassword;
    const auto clear = qScopeGuard([this] { FAllowRememberFilePassword = false; });
    QString name = TAppParamInfo::ToBeOpenedFilePathName();
    bool createNew = false;
    if (name.isEmpty()) {
        const TRecentFileList& recent = FClient->RecentFiles();
        const QString demo = TAppInfo::DemoFile();
        if (recent.Count() > 0) {
            name = recent.Item(0);
        } else if (QFileInfo(demo).isFile()) {
            // The copy lies in the user's documents folder of the program: the program folder is only read.
            name = TAppInfo::DocumentsPath() +
                   TKdRSStore::Sole().Fmt(QStringLiteral("CopiedNameFmt"), {QFileInfo(demo).fileName()});
            // Copied once: a copy that already exists is kept with whatever the user changed in
            // it.
            if (!QFileInfo::exists(name)) {
                // The copy may inherit the read-only mark of the program folder's file, which
                // would get in the way of opening it for writing.
                if (CopyFileOver(demo, name))
                    TFileUtils::SetFileReadOnly(name, false);
                else
                    qCWarning(lcDataFile) << "Cannot copy the demo file to" << name;
            }
        } else {
            name = DefaultNewFileName();
            // Creating is allowed for the default name alone. A recent file that has vanished
            // leads to the chooser and is not replaced by an empty one.
            createNew = true;
        }
    }
    QString server, file, username, password;
    TKdUtils::ExtractDataSource(name, server, file, username, password);
    if (server.isEmpty() && !IsCurrentGenerationFile(file)) {
        // An earlier upgrade left the current generation's file beside it.
        const QFileInfo info(file);
        // For "Data.tcf" this looks in the same folder for "Data" with the current extension and
        // opens it instead, so the old file is not upgraded a second time.
        const QString upgraded = info.absolutePath() + '/' + info.completeBaseName() + CurrentExt();
        if (QFileInfo(upgraded).isFile())
            file = upgraded;
    }
    bool success = false;
    // A file that cannot be written is not opened unasked; it counts as a failure and brings up
    // the chooser.
    if (!server.isEmpty())
        success = ConnectToServer(server, file, username, password);
    else if (QFileInfo(file).isFile())
        success = TFileUtils::CanWriteFile(file) && Open(file);
    else if (createNew)
        success = New(file);
    // Cancelling returns false and leaves the consequence to the caller; EndProgram is not called
    // here.
    while (!success) {
        SaveUnsavedRecentFiles();  // the chooser lists the stored ones
        TStartupForm chooser(DialogOwner(), this, false);
        if (chooser.ShowModal() != mrOk)
            return false;
        success = OpenChosenFile(chooser.Server(), chooser.FilePathName(), chooser.Username(), chooser.UserPassword(),
                                 chooser.CreateNewFile());
    }
    return true;
}

// Closes the current file and lets the user choose the next one. After the close there is no file
// to go back to, so the chooser returns after each failed choice, and cancelling it ends the
// program.
bool TKdDBFileMgr::CloseOpenedFile(bool AConnectToServer)
{
    if (!FClient->CanCloseCurrentFile())
        return false;
    FClient->BeforeCloseFile();
    DBFile().Close({}, true, false);
    TKdUtils::UpdateAppTitle();
    for (;;) {
        SaveUnsavedRecentFiles();  // the chooser lists the stored ones
        TStartupForm chooser(DialogOwner(), this, AConnectToServer);
        if (chooser.ShowModal() != mrOk) {
            EndProgram();
            return false;
        }
        if (OpenChosenFile(chooser.Server(), chooser.FilePathName(), chooser.Username(), chooser.UserPassword(),
                           chooser.CreateNewFile()))
            return true;
    }
}

// --- work on temporary copies

namespace {

// A copy of the file in this user's private temporary folder, removed with the object.
class TTempCopy {
public:
    // Failures are logged and not thrown, so callers must test Copied before they use the name.
    explicit TTempCopy(const QString& AFileName)
    {
        try {
            FName = TFileUtils::GetTempFileName();
            // The name is set before copying, so the destructor also removes a copy that broke off
            // halfway.
            FCopied = CopyFileOver(AFileName, FName);
        } catch (const Exception& e) {
            qCWarning(lcDataFile) << "Cannot copy" << AFileName << "to a temporary file:" << e.Message();
        }
    }
    ~TTempCopy()
    {
        if (!FName.isEmpty())
            QFile::remove(FName);
    }
    // A second object with the same name would remove the file while the first still uses it.
    TTempCopy(const TTempCopy&) = delete;
    TTempCopy& operator=(const TTempCopy&) = delete;

    bool Copied() const { return FCopied; }
    const QString& Name() const { return FName; }

private:
    QString FName;
    bool FCopied = false;
};

// Without an installed repairer the answer is failure, which in RunRepairStep leads on to the
// wizard.
TFileRepairResult RunRepairer(const QString& AFile, const QString& APassword)
{
    const auto& repair = TKdDBFileMgr::Seams().RepairFile;
    if (!repair)
        return TFileRepairResult::frrFailure;
    TUIUtils::TBusyCursor busy;
    return repair(AFile, APassword);
}

// The first free name of AFileName + ".invalid", then the dated and the time-stamped forms.
QString FreeBackupName(const QString& AFileName, const QString& ASuffix)
{
    // For "Data.x" with ".invalid" the first try is "Data.x.invalid"; if that exists, the date
    // goes into the name, then date and time. With an empty suffix the names are tried as they
    // are.
    for (const QString& name : {AFileName, TFileUtils::AppendCurrentDateInfoToFileName(AFileName),
                                TFileUtils::AppendCurrentDateTimeInfoToFileName(AFileName)})
        if (!QFileInfo::exists(name + ASuffix))
            return name + ASuffix;
    return TFileUtils::AppendCurrentDateTimeInfoToFileName(AFileName) + ASuffix;
}

}  // namespace

namespace TKdDBFileRepair {

// Repairs a temporary copy and replaces the original when that copy has proved to open. On any
// other result the original is unchanged. APassword is replaced by the one the user types when the
// given one is refused.
TFileRepairResult Repair(const QString& AFileName, QString& APassword, bool APromptPassword)
{
    const TTempCopy copy(AFileName);
    if (!copy.Copied())
        return TFileRepairResult::frrFailure;
    TFileRepairResult result = RunRepairer(copy.Name(), APassword);
    if (result == TFileRepairResult::frrInvalidPassword && APromptPassword) {
        APassword.clear();
        // Checking a typed password means running the repairer with it on the same copy. The form
        // therefore accepts any outcome but a wrong password, and the outcome, failure included,
        // is left in result.
        const TCheckPasswordFunc check = [&copy, &result](const QString& ATyped) {
            result = RunRepairer(copy.Name(), ATyped);
            return result != TFileRepairResult::frrInvalidPassword;
        };
        // Cancelling counts as a wrong password, whatever the last check left in result.
        if (!TLoginForm::Execute(copy.Name(), APassword, nullptr, AFileName, check, nullptr, false))
            result = TFileRepairResult::frrInvalidPassword;
    }
    if (result != TFileRepairResult::frrSuccess)
        return result;
    // The repaired copy must open before it replaces the damaged file: a legacy Access copy as the repairer's test
    // open opens it (through the Access generations), any other as the current generation.
    try {
        const auto& examine = TKdDBFileMgr::Seams().ToBeOpenedFile;
        if (examine && examine(copy.Name())->IsLegacyAccessFile()) {
            const auto& testOpen = TKdDBFileRepairer::TestOpen();
            if (!testOpen || testOpen(copy.Name(), APassword) != TFileRepairResult::frrSuccess) {
                qCWarning(lcDataFile) << "The repaired copy of" << AFileName << "does not open as an Access file";
                return TFileRepairResult::frrFailure;
            }
        } else {
            // A separate object of the data file's class, so the file open in the program is not
            // disturbed by the test.
            std::unique_ptr<TKdDBFileBase> probe = TKdDBFileBase::CreateOfSoleClass();
            probe->Open(copy.Name(), APassword);
            // The copy must be let go before it is read for the replacement below.
            probe->TempClose();
        }
    } catch (const Exception& e) {
        qCWarning(lcDataFile) << "The repaired copy of" << AFileName << "does not open:" << e.Message();
        return TFileRepairResult::frrFailure;
    }
    // The order matters: the damaged original is overwritten once its backups exist, and without
    // them it is left alone.
    if (!BackupInvalidFile(AFileName) || !CopyFileOver(copy.Name(), AFileName))
        return TFileRepairResult::frrFailure;
    return TFileRepairResult::frrSuccess;
}

// Keeps two copies of a damaged file, one beside it and one in the folder for invalid files. True
// needs both; if the second fails, the first remains.
bool BackupInvalidFile(const QString& AFileName)
{
    if (!CopyFileOver(AFileName, FreeBackupName(AFileName, QStringLiteral(".invalid"))))
        return false;
    const QString folder = TAppInfo::DefaultAutoBackupInvalidFilesPath();
    // The result is not tested, since a missing folder shows as a failed copy in the next line.
    QDir().mkpath(folder);
    return CopyFileOver(AFileName, FreeBackupName(QDir(folder).filePath(QFileInfo(AFileName).fileName()), {}));
}

}  // namespace TKdDBFileRepair

namespace TKdDBFileChecker {

// Finds out whether a file opens by trying it on a temporary copy, so deciphering and repair leave
// the original alone. Cancelling a password question answers frrInvalidPassword, any other
// obstacle frrFailure. APassword comes back as the user last typed it.
TFileRepairResult Check(const QString& AFileName, QString& APassword)
{
    const TTempCopy copy(AFileName);
    if (!copy.Copied())
        return TFileRepairResult::frrFailure;
    try {
        // Without the seam the examination is skipped and the engine's open decides alone.
        if (const auto& examine = TKdDBFileMgr::Seams().ToBeOpenedFile) {
            std::unique_ptr<IToBeOpenedKdDBFile> examined = examine(copy.Name());
            if (examined->RequireRepair())
                return TFileRepairResult::frrFailure;
            if (examined->IsEncryptedFile()) {
                if (!examined->IsValidPassword(APassword)) {
                    // The check runs while the form is open, and the examined object outlives it
                    // in this block.
                    IToBeOpenedKdDBFile* file = examined.get();
                    const TCheckPasswordFunc check = [file](const QString& ATyped) {
                        return file->IsValidPassword(ATyped);
                    };
                    if (!TLoginForm::Execute(copy.Name(), APassword, nullptr, AFileName, check, nullptr, false))
                        return TFileRepairResult::frrInvalidPassword;
                }
                examined->Decrypt(APassword);
            } else if (!examined->IsAccessFile()) {
                return TFileRepairResult::frrFailure;
            }
        }
        std::unique_ptr<TKdDBFileBase> probe = TKdDBFileBase::CreateOfSoleClass();
        // A refused password asks again and a copy not closed properly is repaired, each followed
        // by another try. Other exceptions, and those thrown by the repair itself, reach the outer
        // handler and count as failure.
        for (;;) {
            try {
                probe->Open(copy.Name(), APassword);
                break;
            } catch (const EqxDBInvalidPassword&) {
                if (!TLoginForm::Execute(copy.Name(), APassword, nullptr, AFileName, {}, nullptr, false))
                    return TFileRepairResult::frrInvalidPassword;
            } catch (const EKdDBFileNotCloseOK&) {
                TUIUtils::TBusyCursor busy;
                probe->Repair(copy.Name(), APassword, APassword);
            }
        }
        // Lets go of the copy before the temporary file is removed at the end of the function.
        probe->TempClose();
    } catch (const Exception& e) {
        qCWarning(lcDataFile) << "The copy of" << AFileName << "does not open:" << e.Message();
        return TFileRepairResult::frrFailure;
    }
    return TFileRepairResult::frrSuccess;
}

}  // namespace TKdDBFileChecker
