/*
 * Runs the life of a data file: making, opening, switching, closing, enciphering and backing it
 * up. Open, New and ConnectToServer first prepare a complete new connection; SwitchTo then closes
 * the previous file, SetCurrentFile records the new one and AfterOpenSteps tells the observers, so
 * a failure while preparing leaves the previous file open. Close runs the other way: observers,
 * clean-close mark, connections, and then the work on the closed file. Observers, timer and
 * enciphering are reserved for the sole instance. Functions in Hooks supply the template,
 * enciphering, backup and login user, and a step whose hook is empty is skipped or falls back to a
 * default.
 */
#include "KdDBFileBase.h"

#include <QScopeGuard>

#include "FileOptions.h"
#include "KdInfoTypeGUIDs.h"
#include "KdRSStore.h"
#include "KdTimer.h"
#include "MsgBoxUtils.h"
#include "PersistenceLog.h"
#include "qxDBUtils.h"
#include "qxFIBDB.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxFileUtils.h"
#include "qxGraphics.h"
#include "qxPluggableSole.h"
#include "qxRSStore.h"
#include "qxValueUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

// The slot and the observer list outlive every other static object: the file and its observers may still be
// alive at exit when a program ends without FinalizePersistence().
TqxPluggableSole<TKdDBFileBase>& FileSole()
{
    static auto& sole = *new TqxPluggableSole<TKdDBFileBase>();
    return sole;
}

std::vector<IKdDBFileObserver*>& Observers()
{
    static auto& observers = *new std::vector<IKdDBFileObserver*>();
    return observers;
}

// Sizes in bytes, and the names tell which side the limit itself falls on: a file of exactly 50
// MiB is no longer asked about, one of exactly 10 MiB is enciphered without a status text, and one
// of exactly 20 MiB is backed up with one.
constexpr qint64 NoQuestionFromSize = 52428800;      // 50 MiB
constexpr qint64 EncryptPromptAboveSize = 10485760;  // 10 MiB
constexpr qint64 BackupPromptFromSize = 20971520;    // 20 MiB
const QString SYSDBA = QStringLiteral("SYSDBA");

// A name beside AFilePathName for a file being made: hidden, and not the name of anything there.
QString TemporarySibling(const QString& AFilePathName)
{
    const QFileInfo target(AFilePathName);
    // Hidden by a leading dot, but never two: the engine reads a name that begins with ".." as the folder above.
    const QString dot = target.fileName().startsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".");
    for (;;) {
        // The name stays in the target's folder, so the later move need not cross to another
        // volume. The random number is padded to eight hex digits: for data.kd and 0x1a2b the name
        // is .data.kd.00001a2b.part.
        const QString name = QStringLiteral("%1/%2%3.%4.part")
                                 .arg(target.absolutePath(), dot, target.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!QFileInfo::exists(name))
            return name;
    }
}

struct TLabelDefault {
    int LabelType;
    int Color;
};
constexpr TLabelDefault DefaultLabels[] = {{0, clDefault}, {1, 8689404},  {2, 14982788}, {3, 6610596},
                                           {4, 13952740},  {5, 7649020},  {6, 16051844}, {7, 8703700},
                                           {8, 16033476},  {9, 12897956}, {10, 7661308}, {11, 12582860}};
// The number of label rows in each table, the defaults included. With the twelve defaults above,
// ids 13 to 50 are the spare ones.
constexpr int LabelPoolSize = 50;

}  // namespace

// --- TCommon

TCommon TCommon::Read(TqxConnectionBase& AConn)
{
    IDataSetSourcePtr row = AConn.ExecuteReader(QStringLiteral("SELECT * FROM T_Common"));
    TCommon c;
    if (row->Eof())
        throw EqxDBException(QStringLiteral("T_Common has no row"));
    // Columns fetched through FindField may be absent in files of other generations, and the
    // member then keeps its default. Those fetched through FieldByName have to exist.
    if (TqxField* f = row->DataSet().FindField(QStringLiteral("C_CloseOK")))
        c.CloseOK = f->AsBoolean();
    c.CreateOK = row->FieldByName(QStringLiteral("C_CreateOK")).AsBoolean();
    c.FileFlag = row->FieldByName(QStringLiteral("C_FileFlag")).AsString();
    // Third-generation headers have neither identity nor time zone.
    if (TqxField* f = row->DataSet().FindField(QStringLiteral("C_GUID")))
        c.GUID = f->AsString();
    c.MajorVer = row->FieldByName(QStringLiteral("C_MajorVer")).AsInteger();
    c.MinorVer = row->FieldByName(QStringLiteral("C_MinorVer")).AsInteger();
    c.RevisionVer = row->FieldByName(QStringLiteral("C_RevisionVer")).AsInteger();
    // A null value is treated like a missing column, so the default stays in place rather than a
    // null read as a number.
    if (TqxField* tz = row->DataSet().FindField(QStringLiteral("C_Timezone")); tz && !tz->IsNull())
        c.Timezone = tz->AsInteger();
    return c;
}

// --- the sole instance and the observers

TKdDBFileBase::TKdDBFileBase() = default;

TKdDBFileBase::~TKdDBFileBase()
{
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    // A failure is logged instead.
    try {
        Close({}, true, false);
    } catch (...) {
        // A destructor cannot report; the state is cleared all the same.
        qCWarning(lcPersistence) << "Closing the data file at the end failed:"
                                 << ExceptionMessage(std::current_exception());
    }
}

TKdDBFileBase* TKdDBFileBase::Sole(bool ACreate) { return FileSole().Get(ACreate); }

void TKdDBFileBase::RegisterSoleFactory(TFactory AFactory)
{
    // The old instance is closed while it is still the sole one. Close asks IsSole before it tells
    // observers or enciphers, so after the exchange both would be left out.
    if (TKdDBFileBase* current = Sole(false))
        current->Close({}, true, false);
    FileSole().Register(std::move(AFactory));
}

std::unique_ptr<TKdDBFileBase> TKdDBFileBase::CreateOfSoleClass()
{
    // The object belongs to the caller and is not installed as the sole one, so opening and
    // closing it neither tells the observers nor enciphers the file.
    std::unique_ptr<TKdDBFileBase> file = FileSole().Create();
    if (!file)
        throw EqxDBException(QStringLiteral("No data-file class is registered."));
    return file;
}

// Goes through RegisterSoleFactory so that an open file is closed before the factory is taken
// away.
void TKdDBFileBase::FreeSole() { RegisterSoleFactory({}); }

void TKdDBFileBase::RegisterObserver(IKdDBFileObserver* AObserver)
{
    auto& list = Observers();
    // Registering twice has no effect, so an observer is told once and one unregistration is
    // enough. The list holds plain pointers and owns nothing: an observer has to unregister before
    // it is destroyed.
    if (std::find(list.begin(), list.end(), AObserver) == list.end())
        list.push_back(AObserver);
}

void TKdDBFileBase::UnregisterObserver(IKdDBFileObserver* AObserver)
{
    auto& list = Observers();
    list.erase(std::remove(list.begin(), list.end(), AObserver), list.end());
}

TKdDBFileHooks& TKdDBFileBase::Hooks()
{
    static TKdDBFileHooks hooks;
    return hooks;
}

bool TKdDBFileBase::IsSole() const { return Sole(false) == this; }

// --- closed files (compact, repair, password change and check: KdDBFileMaintenance.cpp)

QString TKdDBFileBase::GetDefaultAttachFilePath(const QString& AFilePathName, bool ACreateDir)
{
    if (AFilePathName.isEmpty())
        return {};
    // The folder stands beside the file and carries its full name: data.kd gives data.kd.attach/.
    // An empty file name gives an empty path, so no folder is made relative to the working
    // directory.
    const QString path = AFilePathName + QStringLiteral(".attach/");
    if (ACreateDir)
        QDir().mkpath(path);
    return path;
}

// --- opening

void TKdDBFileBase::SwitchTo(std::unique_ptr<TqxConnectionBase> AConn, const TProc& ABeforeClosePrevConn)
{
    // AConn is already open and checked, which is why the old file can be let go now. The new file
    // is then marked as not cleanly closed; the mark stays that way if the program dies and turns
    // true in PrepareClose.
    Close(ABeforeClosePrevConn, true, false);
    SetCloseOK(*AConn, false);
    FConn = std::move(AConn);
}

void TKdDBFileBase::SetCurrentFile(const QString& AFilePathName, const QString& APassword, const QString& AServer)
{
    // Name, password, server and serial change under one lock, so a thread that holds it never
    // sees a mix of two files. The server login is cleared here, and ConnectToServer has to set it
    // afterwards. Close comes through here too, so the serial rises on closing as well as on
    // opening.
    std::lock_guard guard(FThreadConnLock);
    FFilePathName = AFilePathName;
    FPassword = APassword;
    FServer = AServer;
    FServerUserName.clear();
    FServerUserPassword.clear();
    ++FFileSerial;
}

void TKdDBFileBase::AfterOpenSteps()
{
    if (!IsSole())
        return;
    // AfterOpen runs before the observers are called, so they find its work done.
    AfterOpen();
    TKdTimer::Sole().SetFileOpenedTime(Now());
    // The loop walks a copy: an observer that registers or unregisters during the call would
    // otherwise invalidate the iterators.
    const std::vector<IKdDBFileObserver*> observers = Observers();
    for (IKdDBFileObserver* o : observers)
        o->DBFileOpened(this);
}

void TKdDBFileBase::Open(const QString& AFilePathName, const QString& APassword, const TProc& ABeforeClosePrevConn)
{
    // FFilePathName still names the previous file while the new one is being checked, so the name
    // under check is kept in a field of its own.
    FCheckedFilePathName = AFilePathName;
    std::unique_ptr<TqxConnectionBase> conn = DoOpen(AFilePathName, APassword);
    SwitchTo(std::move(conn), ABeforeClosePrevConn);
    // Has to follow SwitchTo, whose Close empties the very fields that are set here.
    SetCurrentFile(AFilePathName, APassword, QString());
    SavePasswordInfoOfCurrFile();
    AfterOpenSteps();
}

void TKdDBFileBase::New(const QString& AFilePathName, const QString& APassword, const TProc& ABeforeClosePrevConn)
{
    // Tested before any file is made, so a password that is refused leaves nothing on disk.
    CheckPasswordChars(APassword);
    FCheckedFilePathName = AFilePathName;
    const QString templateFile = Hooks().TemplateFile ? Hooks().TemplateFile() : QString();
    if (!templateFile.isEmpty() && QFileInfo::exists(templateFile)) {
        std::unique_ptr<TqxConnectionBase> conn = NewFromTemplate(templateFile, AFilePathName);
        SwitchTo(std::move(conn), ABeforeClosePrevConn);
        {
            // A copied template brings its own identity along. Each new file gets a fresh GUID and
            // the local time zone, otherwise all files made from one template would share them.
            TqxTransaction transaction(*FConn);
            FConn->ExecuteNonQuery(QStringLiteral("UPDATE T_Common SET C_GUID=%1, C_Timezone=%2")
                                       .arg(FConn->StrToSQL(TqxUtils::GetNewGUIDAsString()))
                                       .arg(LocalUTCOffsetMinutes()));
            transaction.Commit();
        }
        // The copy has no password yet, so an empty one is recorded first. ChangePassword then
        // starts from that state, sets the real password and records it.
        SetCurrentFile(AFilePathName, QString(), QString());
        if (!APassword.isEmpty())
            ChangePassword(QString(), APassword);
    } else {
        std::unique_ptr<TqxConnectionBase> conn = DoNew(AFilePathName, APassword);
        SwitchTo(std::move(conn), ABeforeClosePrevConn);
        SetCurrentFile(AFilePathName, APassword, QString());
        SavePasswordInfoOfCurrFile();
    }
    AfterOpenSteps();
}

std::unique_ptr<TqxConnectionBase> TKdDBFileBase::NewFromTemplate(const QString& ATemplate,
                                                                  const QString& AFilePathName)
{
    // Copied beside the target and moved over it whole, so a copy cut short never stands at the target name.
    const QString part = TemporarySibling(AFilePathName);
    // Removes the partial copy on every early exit. It is dismissed after the move, when nothing
    // is left under the temporary name.
    auto removePart = qScopeGuard([&part] { QFile::remove(part); });
    if (!QFile::copy(ATemplate, part))
        throw EInOutError(QStringLiteral("Cannot copy %1 to %2").arg(ATemplate, AFilePathName));
    // The user's own file, whatever the template's mode (the program folder's are read only) or the umask.
    QFile(part).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TFileUtils::MoveFile(part, AFilePathName, true);
    removePart.dismiss();
    std::unique_ptr<TqxConnectionBase> conn = CreateConnection();
    ConnectToDataSource(AFilePathName, QString(), *conn);
    CheckFile(*conn, QString(), QString(), QString());
    return conn;
}

void TKdDBFileBase::NewForPrevVer(const QString& AFilePathName, const QString& APassword,
                                  const TInitDBFileRecordsProc& AInitDBFileRecordsProc)
{
    // Unlike New, this neither records the password nor runs AfterOpenSteps, so the observers are
    // not told that the file opened. A previously open file is still closed in the usual way.
    std::unique_ptr<TqxConnectionBase> conn = CreateNewFile(AFilePathName, APassword, AInitDBFileRecordsProc);
    SwitchTo(std::move(conn), {});
    SetCurrentFile(AFilePathName, APassword, QString());
}

void TKdDBFileBase::TestConnectToServer(const QString& AServer, const QString& AFilePathName, const QString& AUsername,
                                        const QString& AUserPassword, QString& AActualServer)
{
    // The test uses a connection of its own and closes it again, so the file currently open is not
    // affected.
    std::unique_ptr<TqxConnectionBase> conn = CreateConnection();
    TryConnectToServer(*conn, AServer, AFilePathName, AUsername.toUpper(), AUserPassword, AActualServer);
    conn->Close();
}

void TKdDBFileBase::ConnectToServer(const QString& AServer, const QString& AFilePathName, const QString& AUsername,
                                    const QString& AUserPassword, const QString& AFilePassword,
                                    const TProc& ABeforeClosePrevConn)
{
    FCheckedFilePathName = AFilePathName;
    // One upper-case form serves the login, the lookup in V_User and the stored name. The lookup
    // compares exactly, so a name typed in lower case would otherwise find no row.
    const QString userName = AUsername.toUpper();
    std::unique_ptr<TqxConnectionBase> conn = CreateConnection();
    QString actualServer;
    TryConnectToServer(*conn, AServer, AFilePathName, userName, AUserPassword, actualServer);
    // The check first: it brings an older file up to the structure the user query reads.
    CheckFile(*conn, AFilePassword, userName, AServer);
    int userID;
    {
        // The user is looked up before SwitchTo, so an unknown or inactive one is refused while
        // the previous file is still open. The block releases the reader before the connection is
        // handed on.
        IDataSetSourcePtr user = conn->ExecuteReader(
            QStringLiteral("SELECT C_ID, C_Active FROM V_User WHERE C_Name = %1").arg(conn->StrToSQL(userName)));
        if (user->Eof() || !user->FieldByName(QStringLiteral("C_Active")).AsBoolean())
            throw EqxDBInvalidUserPassword(TqxRSStore::Sole().Get(QStringLiteral("InvalidUsernameOrPassword")));
        userID = user->FieldByName(QStringLiteral("C_ID")).AsInteger();
    }
    SwitchTo(std::move(conn), ABeforeClosePrevConn);
    SetCurrentFile(AFilePathName, AFilePassword, actualServer);
    {
        // Comes after SetCurrentFile, which clears both fields.
        std::lock_guard guard(FThreadConnLock);
        FServerUserName = userName;
        FServerUserPassword = AUserPassword;
    }
    // Set after SwitchTo, because the Close inside it resets the id to 1.
    FUserID = userID;
    AfterOpenSteps();
}

// --- closing

bool TKdDBFileBase::EncryptingAllowed()
{
    if (!IsSole())
        return false;
    if (Hooks().NetworkVersion && Hooks().NetworkVersion())
        return false;
    TGlobalFileOptions* options = TGlobalFileOptions::Sole(false);
    // Sole(false) does not create the options. When there are none, nothing speaks against
    // enciphering and the answer is true.
    return !(options && options->GeneralFileOptionsObj() && options->GeneralFileOptionsObj()->IsPureFirebirdFile());
}

void TKdDBFileBase::Close(const TProc& ABeforeClosePrevConn, bool AEncryptFile, bool AEndSession)
{
    // The object's state is cleared even when an observer, enciphering or the backup fails.
    const auto clear = qScopeGuard([this] {
        // The user id goes back to 1, the id InitNewFile gives the SYSDBA row, so it is ready for
        // a local file, where no login sets it.
        FConn.reset();
        SetCurrentFile(QString(), QString(), QString());
        FUserID = 1;
        FLoginUser.reset();
    });
    bool encryptingAllowed = false;
    if (FConn && FConn->Active()) {
        // Asked before the observers are told: the answer depends on the file options, which may
        // be let go when the file closes.
        encryptingAllowed = EncryptingAllowed();
        if (ABeforeClosePrevConn)
            ABeforeClosePrevConn();
        PrepareClose();
        FConn->Close();
    } else if (FConn) {
        // The connection died under the file: nothing can be written, but the observers still let go of it.
        BeforeClose();
    }
    // The main connection and those of the threads have to be gone before the file is enciphered
    // or copied, since an open one could still hold or change it.
    FConn.reset();
    CloseThreadConns();
    const QString file = FFilePathName;
    const bool autoBackup = Hooks().AutoBackup && Hooks().AutoBackup();
    // An empty FServer means a local file. It is enciphered first and backed up second, so the
    // backup copies the finished result. With AEncryptFile false a local file gets neither. The
    // password and server are still set at this point, because the guard above clears them on the
    // way out.
    if (IsSole() && FServer.isEmpty() && !file.isEmpty() && AEncryptFile) {
        // A file with a password never stays plain on disk, nor reaches the backup plain.
        if (!FPassword.isEmpty() && encryptingAllowed)
            EncryptClosedFile(file, AEndSession);
        if (autoBackup)
            RunAutoBackup(file, QString());
    } else if (ConnectedToLocalServer() && autoBackup && IsSYSDBAName(FServerUserName)) {
        // A shared file is copied for its administrator only, enciphered as a closed local file of its password
        // would be: a standard user's close copies nothing of what the server keeps from him.
        RunAutoBackup(file, FPassword);
    }
}

void TKdDBFileBase::EncryptClosedFile(const QString& AFilePathName, bool AEndSession)
{
    const auto& hooks = Hooks();
    if (!hooks.EncryptFile)
        return;
    const qint64 size = QFileInfo(AFilePathName).size();
    // The whole content unless the user says otherwise: with the header alone, the texts stay readable.
    bool content = true;
    // A 30 MiB file is asked about if the confirmation hook says so. From 50 MiB on, or at the end
    // of the session, no question appears and content stays true.
    if (!AEndSession && size < NoQuestionFromSize && hooks.EncryptFileConfirmation && hooks.EncryptFileConfirmation()) {
        const QString question = TKdRSStore::Sole().Fmt(QStringLiteral("QueryEncryptFileFmt"), {AFilePathName});
        content = hooks.AskYesNo ? hooks.AskYesNo(question) : TMsgBoxUtils::ShowYesNo(question, mbrYes);
    }
    // A status text appears when the whole content of a file above 10 MiB is enciphered. With the
    // header alone there is little to wait for, so shower stays null and the steps below skip it.
    IAppStatusShower* shower =
        content && size > EncryptPromptAboveSize && hooks.AppStatusShower ? hooks.AppStatusShower() : nullptr;
    if (shower)
        shower->ShowStatus(TKdRSStore::Sole().Get(QStringLiteral("EncryptingFilePrompt")));
    // The guard takes the status text away even when enciphering throws.
    const auto hide = qScopeGuard([shower] {
        if (shower)
            shower->HideStatus();
    });
    if (content && TFileUtils::FileInRemovableDrive(AFilePathName)) {
        // Enciphering a whole file takes many small writes: do them on this computer, then copy back once.
        QTemporaryDir dir;
        // The copy lives in a temporary folder that is removed together with dir, on success and
        // on failure alike.
        const QString copy = dir.filePath(QFileInfo(AFilePathName).fileName());
        // Held until the copy is back, so nothing the engine still writes after the close is left behind.
        const std::unique_ptr<TFileStream> held = TFileUtils::OpenExclusiveWhenFree(AFilePathName, EngineReleaseMsecs);
        if (!dir.isValid() || !QFile::copy(AFilePathName, copy))
            throw EInOutError(QStringLiteral("Cannot copy %1").arg(AFilePathName));
        hooks.EncryptFile(copy, FPassword, true);
        // Written beside the file and renamed over it, so the file is never missing or half-written.
        TFileUtils::CopyFileOver(copy, AFilePathName);
    } else {
        // The file is enciphered in place. With content false, which the user chose above, only
        // the header is enciphered.
        hooks.EncryptFile(AFilePathName, FPassword, content);
    }
}

void TKdDBFileBase::RunAutoBackup(const QString& AFilePathName, const QString& APassword)
{
    const auto& hooks = Hooks();
    if (!hooks.AutoBackupFile)
        return;
    IAppStatusShower* shower = hooks.AppStatusShower ? hooks.AppStatusShower() : nullptr;
    // Dropping the pointer for a small file switches off both the showing here and the hiding in
    // the guard.
    if (shower && QFileInfo(AFilePathName).size() < BackupPromptFromSize)
        shower = nullptr;
    if (shower)
        shower->ShowStatus(TKdRSStore::Sole().Get(QStringLiteral("AutoBackingUpFilePrompt")));
    const auto hide = qScopeGuard([shower] {
        if (shower)
            shower->HideStatus();
    });
    // The local case of Close passes an empty password and the shared case the file's own, since a
    // shared file was not enciphered beforehand.
    hooks.AutoBackupFile(AFilePathName, APassword);
}

void TKdDBFileBase::BeforeClose()
{
    if (!IsSole())
        return;
    if (TKdTimer* timer = TKdTimer::Sole(false))
        timer->SetFileOpenedTime(TDateUtils::NullDateTime);
    const std::vector<IKdDBFileObserver*> observers = Observers();
    for (IKdDBFileObserver* o : observers)
        o->DBFileClosing(this);
    // Comes after the observers, who may still ask for LoginUser. Reset any earlier, such a call
    // would load the user again while the connection is active, and the object would outlast this
    // step.
    FLoginUser.reset();
}

void TKdDBFileBase::PrepareClose()
{
    // Observers may still write to the file, so the clean-close mark follows them. A run that dies
    // while they work leaves the file marked as not cleanly closed.
    BeforeClose();
    if (FConn)
        SetCloseOK(*FConn, true);
}

void TKdDBFileBase::SetCloseOK(TqxConnectionBase& AConn, bool ACloseOK)
{
    if (!NeedsCheckCloseOK())
        return;
    try {
        AConn.ExecuteNonQueryInTrans(
            QStringLiteral("UPDATE T_Common SET C_CloseOK = %1").arg(AConn.BoolToSQL(ACloseOK)));
    } catch (...) {
        // The mark is advisory: the next open reports an unclean close at worst.
        qCWarning(lcPersistence) << "The clean-close mark was not written:"
                                 << ExceptionMessage(std::current_exception());
    }
}

void TKdDBFileBase::TempSetCloseOK(bool ACloseOK)
{
    if (FConn)
        SetCloseOK(*FConn, ACloseOK);
}

// --- the open file

void TKdDBFileBase::ChangePassword(const QString& AOldPassword, const QString& ANewPassword)
{
    CheckPasswordChars(ANewPassword);
    // The recorded password changes after the file's own. If this throws, FPassword still fits the
    // file and the history entry is left as it was.
    DoChangePassword(AOldPassword, ANewPassword);
    {
        std::lock_guard guard(FThreadConnLock);
        FPassword = ANewPassword;
    }
    SavePasswordInfoOfCurrFile();
}

void TKdDBFileBase::SavePasswordInfoOfCurrFile()
{
    if (Hooks().SavePasswordForHistoryFile)
        Hooks().SavePasswordForHistoryFile(FFilePathName, FPassword);
}

bool TKdDBFileBase::Active() { return FConn && FConn->Active(); }

QString TKdDBFileBase::ServerUserName()
{
    std::lock_guard guard(FThreadConnLock);
    return FServer.isEmpty() ? QString() : FServerUserName;
}

void TKdDBFileBase::ServerUserPasswordChanged(const QString& APassword)
{
    std::lock_guard guard(FThreadConnLock);
    FServerUserPassword = APassword;
}

bool TKdDBFileBase::ConnectedToLocalServer() const
{
    return !FServer.isEmpty() && TDBUtils::IsLocalHostServer(FServer);
}

// Reads the T_Common row anew on each call. A file has to be open, as FConn is dereferenced here
// and in Timezone.
QString TKdDBFileBase::GUID() { return TCommon::Read(*FConn).GUID; }

int TKdDBFileBase::Timezone() { return TCommon::Read(*FConn).Timezone; }

TDomainObject* TKdDBFileBase::LoginUser()
{
    // Loaded at the first request and kept until the file closes. The result is null without an
    // active file, on an instance that is not the sole one, or without the hook. The object stays
    // owned here, so callers must not keep the pointer beyond the close.
    if (!FLoginUser && Active() && IsSole() && Hooks().LoadLoginUser)
        FLoginUser = Hooks().LoadLoginUser(FUserID);
    return FLoginUser.get();
}

bool TKdDBFileBase::LoginUserIsSYSDBA()
{
    if (!Active())
        return false;
    // Decided by the name behind the current user id, not by the id itself. An id without a row
    // gives false.
    IDataSetSourcePtr user =
        FConn->ExecuteReader(QStringLiteral("SELECT C_Name FROM V_User WHERE C_ID = %1").arg(FConn->IDToSQL(FUserID)));
    return !user->Eof() && IsSYSDBAName(user->FieldByName(QStringLiteral("C_Name")).AsString());
}

bool TKdDBFileBase::AttachFileDirExists() const
{
    // Passing false matters: asking with true would create the very folder whose existence is in
    // question.
    const QString path = GetAttachFilePath(false);
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString TKdDBFileBase::GetAttachFilePath(bool ACreateDir) const
{
    return GetDefaultAttachFilePath(FFilePathName, ACreateDir);
}

void TKdDBFileBase::UpdateLastSyncTime()
{
    TGlobalFileOptions& options = TGlobalFileOptions::Sole();
    TGlobalGeneralFileOptionsBase* general = options.GeneralFileOptionsObj();
    if (!general)
        return;
    // Descending order with FIRST 1 yields the newest synchronisation time. No rows, or a null on
    // top, becomes the null date.
    IDataSetSourcePtr last = FConn->ExecuteReader(
        QStringLiteral("SELECT FIRST 1 C_LastSyncTime FROM T_SyncInfo ORDER BY C_LastSyncTime DESC"));
    // Set even when the file was never synchronised, so GetAdjustedCreationTimeOfInfo does not run
    // the query again for each new record.
    general->SetHasLastSyncTime(true);
    general->SetLastSyncTime(last->Eof() || last->Fields()[0].IsNull() ? TDateUtils::NullDateTime
                                                                       : last->Fields()[0].AsDateTime());
    options.Save(false);
}

TDateTime TKdDBFileBase::GetAdjustedCreationTimeOfInfo(TDateTime ANow)
{
    TGlobalGeneralFileOptionsBase* general = TGlobalFileOptions::Sole().GeneralFileOptionsObj();
    if (!general)
        return ANow;
    if (!general->HasLastSyncTime())
        UpdateLastSyncTime();
    const TDateTime last = general->LastSyncTime();
    // A creation time at or before the last synchronisation is moved to one second after it. With
    // a last sync at 10:00:05, a clock reading of 10:00:03 gives 10:00:06, while 10:00:07 is
    // returned unchanged.
    if (!TDBUtils::IsNullDateTime(last) && TDateUtils::CompareDateTime(last, ANow, true) >= 0)
        return QDateTimeToDateTime(DateTimeToQDateTime(last).addMSecs(1000));
    return ANow;
}

// --- the generation contract: the base's own steps (the header check and upgrade: KdDBFileMaintenance.cpp)

bool TKdDBFileBase::IsSYSDBAName(const QString& AName)
{
    return QString::compare(AName, SYSDBA, Qt::CaseInsensitive) == 0;
}

// The base numbers records by adding one to the last id and looks at neither connection nor table.
// It keeps no generator, which is why SetGenerator below is empty.
int TKdDBFileBase::NextID(TqxConnectionBase&, const QString&, int ALastID) { return ALastID + 1; }

void TKdDBFileBase::SetGenerator(TqxConnectionBase&, const QString&, int) {}

std::unique_ptr<TqxConnectionBase> TKdDBFileBase::DoNew(const QString& AFilePathName, const QString& APassword)
{
    return CreateNewFile(AFilePathName, APassword, {});
}

std::unique_ptr<TqxConnectionBase> TKdDBFileBase::CreateNewFile(const QString& AFilePathName, const QString& APassword,
                                                                const TInitDBFileRecordsProc& AInitRecords)
{
    // Made under a temporary name beside the target and moved to it once whole: a run killed meanwhile (making a
    // file takes seconds) leaves nothing half-made at the target name. A file already there stays, as before.
    if (QFileInfo::exists(AFilePathName))
        throw EInOutError(QStringLiteral("Cannot create the file %1: it exists already").arg(AFilePathName));
    const QString part = TemporarySibling(AFilePathName);
    // Takes the unfinished file away when any step below throws, and is dismissed once the file
    // has its final name.
    auto removePart = qScopeGuard([&part] { QFile::remove(part); });
    CreateDatabaseFile(part, APassword);
    {
        std::unique_ptr<TqxConnectionBase> conn = CreateConnection();
        conn->Open(part, QString(), GetRealPassword(APassword), true);
        {
            // The tables are committed in a transaction of their own, because Firebird lets rows
            // go into a new table only after its creation has been committed.
            TqxTransaction transaction(*conn);
            CreateTables(*conn);
            transaction.Commit();
        }
        conn->SchemaChanged();
        {
            TqxTransaction transaction(*conn);
            // AInitRecords replaces InitNewFile completely, so it has to insert the T_Common row
            // itself; otherwise the UPDATE below would find nothing to mark.
            if (AInitRecords)
                AInitRecords(*conn, APassword);
            else
                InitNewFile(*conn, APassword);
            // The mark is the last statement of the transaction that fills the tables. InitNewFile
            // inserts it as false, and a failure on the way rolls back mark and rows together.
            conn->ExecuteNonQuery(QStringLiteral("UPDATE T_Common SET C_CreateOK = %1").arg(conn->BoolToSQL(true)));
            transaction.Commit();
        }
        // The file is closed, and the connection dropped at the end of this block, before it is
        // renamed.
        conn->Close();
    }
    TFileUtils::MoveFile(part, AFilePathName, false);
    removePart.dismiss();
    // The first connection was tied to the temporary name, so the caller gets a new one opened on
    // the final name.
    std::unique_ptr<TqxConnectionBase> conn = CreateConnection();
    conn->Open(AFilePathName, QString(), GetRealPassword(APassword), true);
    return conn;
}

// Qt gives the offset in seconds. UTC+5:30 is 19800 and becomes 330; UTC-5 is -18000 and becomes
// -300.
int TKdDBFileBase::LocalUTCOffsetMinutes() { return QDateTime::currentDateTime().offsetFromUtc() / 60; }

void TKdDBFileBase::InitNewFile(TqxConnectionBase& AConn, const QString& APassword)
{
    Q_UNUSED(APassword);
    const TDateTime now = Now();
    const auto& hooks = Hooks();
    // Returns finished SQL: a quoted literal when the hook is set, and otherwise the bare word
    // NULL, which must not be quoted.
    const auto text = [&AConn](const std::function<QString()>& AGetter) {
        return AGetter ? AConn.StrToSQL(AGetter()) : QStringLiteral("NULL");
    };
    const auto exec = [&AConn](const QString& ASql) { AConn.ExecuteNonQuery(ASql); };

    exec(QStringLiteral("INSERT INTO T_Common(C_ID, C_GUID, C_Timezone, C_FileFlag, C_MajorVer, C_MinorVer, "
                        "C_RevisionVer, C_CreateOK) VALUES(1, %1, %2, %3, %4, %5, %6, %7)")
             .arg(AConn.StrToSQL(TqxUtils::GetNewGUIDAsString()))
             .arg(LocalUTCOffsetMinutes())
             .arg(AConn.StrToSQL(GetFileFlag()))
             .arg(GetMajorVer())
             .arg(GetMinorVer())
             .arg(GetRevisionVer())
             .arg(AConn.BoolToSQL(false)));
    // No password: the server's security database checks the logins, and the file is no place for them.
    exec(QStringLiteral("INSERT INTO T_User(C_ID, C_Name, C_Active, C_Super, C_ReadOnly, "
                        "C_CanEditFolder, C_CanEditLabelType, C_Rights, C_Level) "
                        "VALUES(1, %1, %2, %2, %3, %2, %2, 0, 0)")
             .arg(AConn.StrToSQL(SYSDBA), AConn.BoolToSQL(true), AConn.BoolToSQL(false)));
    // The row was inserted with an explicit id, so the generator is moved up to it. Otherwise the
    // next generated id would start too low and collide with it. The other SetGenerator calls in
    // this method do the same for their tables.
    SetGenerator(AConn, QStringLiteral("T_User"), 1);
    exec(QStringLiteral("INSERT INTO T_GlobalFileOptions(C_ID) VALUES(1)"));
    exec(QStringLiteral("INSERT INTO T_FileOptions(C_ID, C_UserID, C_CalendarTaskPaneGVSetting, "
                        "C_GlobalSearchResultGVSetting) VALUES(1, 1, %1, %2)")
             .arg(text(hooks.DefaultCalendarTaskPaneGridViewSetting),
                  text(hooks.DefaultGlobalSearchResultGridViewSetting)));
    SetGenerator(AConn, QStringLiteral("T_FileOptions"), 1);

    const QList<QPair<QString, bool>> calendars =
        hooks.CalendarGUIDs ? hooks.CalendarGUIDs() : QList<QPair<QString, bool>>();
    // Ids follow the order of the list, starting at 1. With no calendars the loop does not run and
    // the generator is set to 0.
    for (int i = 0; i < calendars.size(); ++i)
        exec(QStringLiteral("INSERT INTO T_Calendar(C_ID, C_CalendarGUID, C_IsGregorianCalendar) VALUES(%1, %2, %3)")
                 .arg(i + 1)
                 .arg(AConn.StrToSQL(calendars[i].first), AConn.BoolToSQL(calendars[i].second)));
    SetGenerator(AConn, QStringLiteral("T_Calendar"), int(calendars.size()));

    const QString nowSQL = AConn.DateTimeToSQL(now);
    // k serves as the id of both the info type and its first folder, so type 3 gets folder 3. Ids
    // count from 1 and the array from 0, hence k - 1 in the lookup. The order of InIDOrder
    // therefore fixes the ids written to each new file.
    for (int k = 1; k <= int(TKdInfoTypeGUIDs::InIDOrder.size()); ++k) {
        const QString guid = AConn.StrToSQL(QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[std::size_t(k - 1)]));
        // Neither this INSERT nor the next names its columns, so the values have to follow the
        // column order of the table. A column added to either table has to be added here too.
        exec(QStringLiteral("INSERT INTO T_InfoType VALUES (%1, %2)").arg(k).arg(guid));
        exec(QStringLiteral("INSERT INTO T_Folder VALUES (%1, 1, 1, %2, %2, %3, 0, NULL, %1, %1, NULL, %4, %4)")
                 .arg(k)
                 .arg(nowSQL, guid, AConn.BoolToSQL(true)));
    }
    // The fixed 11 in both calls has to equal the last id the loop inserted, which is the size of
    // InIDOrder. Change them together when a type is added.
    SetGenerator(AConn, QStringLiteral("T_InfoType"), 11);
    SetGenerator(AConn, QStringLiteral("T_Folder"), 11);

    InsertDefaultLabelRows(AConn);
}

void TKdDBFileBase::InsertDefaultLabelRows(TqxConnectionBase& AConn)
{
    for (const QString& table : {QStringLiteral("T_EventLabel"), QStringLiteral("T_TaskLabel")})
        for (int id = 1; id <= LabelPoolSize; ++id) {
            // Id 1 takes DefaultLabels[0] and id 12 the last entry, with label type 11. Ids 13 to
            // 50 are spare: flagged true, with label type -1 and the default colour. Testing the
            // id first keeps the array from being read past its end.
            const bool pooled = id > int(std::size(DefaultLabels));
            const TLabelDefault label = pooled ? TLabelDefault{-1, clDefault} : DefaultLabels[id - 1];
            AConn.ExecuteNonQuery(QStringLiteral("INSERT INTO %1 VALUES (%2, %3, %2, NULL, %4, %5)")
                                      .arg(table)
                                      .arg(id)
                                      .arg(AConn.BoolToSQL(pooled))
                                      .arg(label.LabelType)
                                      .arg(label.Color));
        }
}

std::unique_ptr<TqxConnectionBase> TKdDBFileBase::DoOpen(const QString& AFilePathName, const QString& APassword)
{
    FCheckedFilePathName = AFilePathName;
    // If connecting or checking throws, the unique_ptr drops this connection, and the file that
    // was open before is not touched.
    std::unique_ptr<TqxConnectionBase> conn = CreateConnection();
    ConnectToDataSource(AFilePathName, APassword, *conn);
    CheckFile(*conn, APassword, QString(), QString());
    return conn;
}

void TKdDBFileBase::ConnectToDataSource(const QString& ADataSource, const QString& APassword, TqxConnectionBase& AConn)
{
    // Follows FExclusive, whereas CreateNewFile passes true for its connections whatever the field
    // says.
    AConn.Open(ADataSource, QString(), GetRealPassword(APassword), FExclusive);
}

void TKdDBFileBase::DoChangePassword(const QString&, const QString&) {}
// Does nothing in the base. ConnectToServer depends on an override that opens the connection and
// fills the last argument, which becomes FServer and so decides whether the file counts as local
// or shared.
void TKdDBFileBase::TryConnectToServer(TqxConnectionBase&, const QString&, const QString&, const QString&,
                                       const QString&, QString&)
{
}

std::unique_ptr<IDBFileUpgrader> TKdDBFileBase::UpgradeFromFileOfPreviousVer(const TCreateKdDBFileProc&, const QString&,
                                                                             const QString&)
{
    // Null means that the base offers no upgrader, so callers have to test the result before using
    // it.
    return nullptr;
}
