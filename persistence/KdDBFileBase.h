#pragma once
// The one data file the process has open: its main connection, the connections of background threads, the file
// password, the server and the login user. The current file generation (the data-file layer) derives from it and
// supplies the engine and format steps; the base does the switching between files, the header check, the
// contents of a new file and the close sequence (observers, clean-close mark, enciphering, automatic backup).

#include "qxDB.h"
#include "qxDateTime.h"
#include "qxDomainBase.h"
#include "qxException.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class TKdDBFileBase;

class EKdDBFileException : public Exception {
public:
    using Exception::Exception;
};
class EKdDBFileNotCloseOK : public EKdDBFileException {
public:
    using EKdDBFileException::EKdDBFileException;
};
class EKdDBFileCannotUpgrade : public EKdDBFileException {
public:
    using EKdDBFileException::EKdDBFileException;
};
// The file needs the upgrader of the data-file layer before it can be opened.
class EKdDBFileNeedUpgrade : public EKdDBFileException {
public:
    using EKdDBFileException::EKdDBFileException;
};

// The upgrade dialog's side of a running upgrade step. Every call lets pending window events run, so that the
// dialog's Cancel reaches the upgrader.
class IDBFileUpgradeProgressReporter {
public:
    virtual ~IDBFileUpgradeProgressReporter() = default;
    virtual void SetItemState(int AItemIndex, const QString& AState) = 0;
    // APercent 0 to 100.
    virtual void SetProgress(const QString& ACaption, int APercent) = 0;
    virtual void UpgradeFinished() = 0;
    virtual void UpgradeFailed() = 0;
    // The user asks for a plain Firebird file for a server (never enciphered).
    virtual bool IsPureFirebirdFile() = 0;
};

// One step of the upgrade chain: turns a file of the previous generation into a new file of the generation that
// made it; the old file is never changed. The data-file layer's upgraders implement it; the driver owns them.
class IDBFileUpgrader {
public:
    virtual ~IDBFileUpgrader() = default;
    // Runs the whole step; raises on failure (EAbort after Cancel), after telling the reporter.
    virtual void StartUpgrade() = 0;
    // Asks the running step to stop at its next progress report.
    virtual void Cancel() = 0;
    // The display name of the source file.
    virtual QString GetOriginalFile() = 0;
    virtual QStringList GetUpgradeItemTypes() = 0;
    virtual bool OffersPureFirebirdFileOption() = 0;
    virtual bool ShowsItemProgress(int AItemIndex) = 0;
    // Not owned; the reporter outlives the run.
    virtual void SetProgressReporter(IDBFileUpgradeProgressReporter* AReporter) = 0;
    // What the step could not carry over as it stood (a dropped row, a cut or emptied value), one line each;
    // empty when everything arrived.
    virtual QStringList UpgradeReport() { return {}; }
};

// Opens the source file of an upgrade step; null when the user gave up (a password dialog closed).
using TCreateKdDBFileProc = std::function<std::unique_ptr<TKdDBFileBase>()>;

// Told on the main thread, in registration order, after every open and before every close of the sole file.
class IKdDBFileObserver {
public:
    virtual ~IKdDBFileObserver() = default;
    virtual void DBFileOpened(TKdDBFileBase* AFile) = 0;
    // The connection is still open.
    virtual void DBFileClosing(TKdDBFileBase* AFile) = 0;
};

// The main window's status texts (a balloon of the notification-area icon).
class IAppStatusShower {
public:
    virtual ~IAppStatusShower() = default;
    virtual void ShowStatus(const QString& AMsg) = 0;
    virtual void HideStatus() = 0;
};

// The header row of a data file.
struct TCommon {
    bool CloseOK = true;
    bool CreateOK = false;
    QString FileFlag;
    QString GUID;
    int MajorVer = 0;
    int MinorVer = 0;
    int RevisionVer = 0;
    // 32768 when the column is NULL.
    int Timezone = 32768;

    // Reads "SELECT * FROM T_Common"; a file without the column C_CloseOK counts as closed cleanly, one without
    // C_GUID or C_Timezone (the third generation) has an empty GUID and no time zone.
    static TCommon Read(TqxConnectionBase& AConn);
};

// What later layers supply to the open data file; each member is installed at start-up by its layer. Without a
// member the file keeps its least behaviour (named beside each).
struct TKdDBFileHooks {
    // Application settings. Without them: no automatic backup, no question, not the network installation, no
    // template file.
    std::function<bool()> AutoBackup;
    std::function<bool()> EncryptFileConfirmation;
    std::function<bool()> NetworkVersion;
    std::function<QString()> TemplateFile;
    // Loads the login user's record by its T_User key. Without it there is no login-user object.
    std::function<TDomainPtr<TDomainObject>(int AUserID)> LoadLoginUser;
    // Enciphers a closed file in place, with its whole content or not. Without it files stay as they are.
    std::function<void(const QString& AFilePathName, const QString& APassword, bool AEncryptContent)> EncryptFile;
    // Copies a closed file into the automatic-backup folder, the copy enciphered under APassword when that is not
    // empty (a server file's copy; a closed local file is enciphered already). Without it nothing is backed up.
    std::function<void(const QString& AFilePathName, const QString& APassword)> AutoBackupFile;
    // The main window's status interface, null while there is none.
    std::function<IAppStatusShower*()> AppStatusShower;
    // Remembers the password of a file for the next login.
    std::function<void(const QString& AFilePathName, const QString& APassword)> SavePasswordForHistoryFile;
    // The user's answer to the question whether to encipher the whole content. Default: a Yes/No message box.
    std::function<bool(const QString& AQuestion)> AskYesNo;
    // The calendars of a new file: GUID and whether it is the Gregorian one, in registration order.
    std::function<QList<QPair<QString, bool>>()> CalendarGUIDs;
    // The default grid-view settings (XML) of the calendar page's task pane and of the search result page.
    std::function<QString()> DefaultCalendarTaskPaneGridViewSetting;
    std::function<QString()> DefaultGlobalSearchResultGridViewSetting;
};

class TKdDBFileBase {
public:
    using TFactory = std::function<std::unique_ptr<TKdDBFileBase>()>;
    using TProc = std::function<void()>;
    using TInitDBFileRecordsProc = std::function<void(TqxConnectionBase& AConn, const QString& APassword)>;

    // How long a rewrite of a file just closed waits for the engine to let go of it.
    static constexpr int EngineReleaseMsecs = 60000;

    TKdDBFileBase();
    virtual ~TKdDBFileBase();
    TKdDBFileBase(const TKdDBFileBase&) = delete;
    TKdDBFileBase& operator=(const TKdDBFileBase&) = delete;

    // The sole instance, made from the registered class when `ACreate` allows; else the current one or null.
    static TKdDBFileBase* Sole(bool ACreate);
    static TKdDBFileBase& Sole() { return *Sole(true); }
    // Frees the current instance (closing it) and makes instances of T from now on.
    template <class T>
    static void RegisterSoleClass()
    {
        RegisterSoleFactory([] { return std::unique_ptr<TKdDBFileBase>(std::make_unique<T>()); });
    }
    static void RegisterSoleFactory(TFactory AFactory);
    // A fresh object of the registered class, apart from the sole one (a copy's repair, a test connection).
    // Throws EqxDBException when no class is registered.
    static std::unique_ptr<TKdDBFileBase> CreateOfSoleClass();
    // End of the program: closes and frees the sole file.
    static void FreeSole();

    static void RegisterObserver(IKdDBFileObserver* AObserver);
    static void UnregisterObserver(IKdDBFileObserver* AObserver);

    static TKdDBFileHooks& Hooks();

    // Digests and ciphers of passwords are taken over the ANSI code page's bytes, where a character the code page
    // lacks would count as '?': such a password is refused with a message naming the code page (EConvertError).
    static void CheckPasswordChars(const QString& APassword);

    // The attachment folder beside a file: its path followed by ".attach/", made when asked; empty for no path.
    static QString GetDefaultAttachFilePath(const QString& AFilePathName, bool ACreateDir);
    QString GetDefaultFileExtWithoutDot() const { return GetDefaultFileExt().mid(1); }
    int GetMaxPasswordLen() const { return GetMaxRealPasswordLen() - GetPasswordAffix().length(); }

    // Closed files.
    void ChangePassword(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword);
    void Compact(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword);
    void Repair(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword);
    void Check(const QString& AFilePathName, const QString& APassword);
    bool InvalidFileFormat(const QString& AFilePathName);
    bool RequirePassword(const QString& AFilePathName);

    // Opening. The new connection is opened and checked first; only then is the previous file closed (after
    // `ABeforeClosePrevConn`), so a failure leaves it open and untouched.
    void New(const QString& AFilePathName, const QString& APassword, const TProc& ABeforeClosePrevConn = {});
    void Open(const QString& AFilePathName, const QString& APassword, const TProc& ABeforeClosePrevConn = {});
    void ConnectToServer(const QString& AServer, const QString& AFilePathName, const QString& AUsername,
                         const QString& AUserPassword, const QString& AFilePassword,
                         const TProc& ABeforeClosePrevConn = {});
    // A login to a data file on a server through a connection of its own, closed again: raises what the login
    // raises. AActualServer is the server reached (this computer's on its configured port).
    void TestConnectToServer(const QString& AServer, const QString& AFilePathName, const QString& AUsername,
                             const QString& AUserPassword, QString& AActualServer);
    void NewForPrevVer(const QString& AFilePathName, const QString& APassword,
                       const TInitDBFileRecordsProc& AInitDBFileRecordsProc);
    // With AEncryptFile a local file with a password is enciphered, its whole content unless the user, asked
    // because the confirmation option is on, says no; then backed up. At the end of the session (AEndSession:
    // SIGTERM, the desktop's log-out, a lost display) it is enciphered all the same, without a question.
    void Close(const TProc& ABeforeClosePrevConn, bool AEncryptFile, bool AEndSession);
    // Closed without enciphering, for the file manager to work on the file.
    void TempClose(const TProc& ABeforeClosePrevConn = {}) { Close(ABeforeClosePrevConn, false, false); }

    // The open file's password.
    void ChangePassword(const QString& AOldPassword, const QString& ANewPassword);
    void SavePasswordInfoOfCurrFile();
    void TempSetCloseOK(bool ACloseOK);

    // The calling thread's connection: the main connection on the main thread, else the thread's own, opened on
    // first use (a server file's as the login user). Raises EqxDBException while no file is open on a background
    // thread.
    TqxConnectionBase* Conn();
    // A background thread closes and drops its own connection; nothing on the main thread.
    void CloseConn();
    bool Active();
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool AValue) { FExclusive = AValue; }
    const QString& Server() const { return FServer; }
    // The login name a server file was connected with (upper case); empty for a local file.
    QString ServerUserName();
    // The login user's server password was changed: background threads log in with the new one.
    void ServerUserPasswordChanged(const QString& APassword);
    const QString& FilePathName() const { return FFilePathName; }
    const QString& Password() const { return FPassword; }
    int UserID() const { return FUserID; }
    bool RepairMode() const { return FRepairMode; }
    void SetRepairMode(bool AValue) { FRepairMode = AValue; }
    bool NetworkMode() const { return !FServer.isEmpty(); }
    bool ConnectedToLocalServer() const;
    QString GUID();
    int Timezone();
    QString EncryptionSeed() const { return GetEncryptionSeed(); }
    // The login user's record, loaded on first request while the sole file is active (null without a loader).
    TDomainObject* LoginUser();
    // The login user is the administrator account.
    bool LoginUserIsSYSDBA();

    bool AttachFileDirExists() const;
    QString GetAttachFilePath(bool ACreateDir) const;
    QString AttachFilePath() const { return GetAttachFilePath(true); }

    // Record time stamps never earlier than the last synchronisation.
    void UpdateLastSyncTime();
    TDateTime GetAdjustedCreationTimeOfInfo(TDateTime ANow);
    TDateTime GetAdjustedModifyTimeOfInfo(TDateTime ANow) { return GetAdjustedCreationTimeOfInfo(ANow); }

    // The generation contract.
    virtual QString GetFileFlag() const = 0;
    virtual int GetMajorVer() const = 0;
    virtual int GetMinorVer() const = 0;
    virtual int GetRevisionVer() const = 0;
    virtual bool NeedsCheckCloseOK() const { return true; }
    virtual QString GetPasswordAffix() const = 0;
    virtual int GetMaxRealPasswordLen() const = 0;
    virtual QString GetDefaultFileExt() const = 0;
    virtual QString GetRealPassword(const QString& APassword) const = 0;
    virtual QString GetEncryptionSeed() const = 0;
    // The upgrader that turns AOriginalFile (its display name), a file of the previous generation opened by
    // AOriginalDBFile, into ATargetFile of this one; null for none (the base).
    virtual std::unique_ptr<IDBFileUpgrader> UpgradeFromFileOfPreviousVer(const TCreateKdDBFileProc& AOriginalDBFile,
                                                                          const QString& AOriginalFile,
                                                                          const QString& ATargetFile);

protected:
    virtual void AfterOpen() {}
    // The header check; generations add their own checks around it.
    virtual void CheckFile(TqxConnectionBase& AConn, const QString& APassword, const QString& AUserName,
                           const QString& AServer);
    virtual void MinorUpgrade(TqxConnectionBase& AConn, int AMajorVer, int AMinorVer, int ARevisionVer,
                              const QString& APassword);
    virtual bool NeedsMinorUpgrade(int AMajorVer, int AMinorVer, int ARevisionVer) const;
    virtual void CreateDatabaseFile(const QString& AFilePathName, const QString& APassword) = 0;
    virtual void CreateTables(TqxConnectionBase& AConn) = 0;
    virtual void InitNewFile(TqxConnectionBase& AConn, const QString& APassword);
    virtual std::unique_ptr<TqxConnectionBase> CreateConnection() = 0;
    virtual int NextID(TqxConnectionBase& AConn, const QString& ATableName, int ALastID);
    virtual void SetGenerator(TqxConnectionBase& AConn, const QString& ATableName, int AValue);
    virtual std::unique_ptr<TqxConnectionBase> DoNew(const QString& AFilePathName, const QString& APassword);
    virtual std::unique_ptr<TqxConnectionBase> DoOpen(const QString& AFilePathName, const QString& APassword);
    virtual void ConnectToDataSource(const QString& ADataSource, const QString& APassword, TqxConnectionBase& AConn);
    virtual void PrepareClose();
    virtual void DoChangePassword(const QString& AOldPassword, const QString& ANewPassword);
    virtual void DoChangeFilePassword(const QString& AFilePathName, const QString& AOldPassword,
                                      const QString& ANewPassword, const QString& AOldRealPassword,
                                      const QString& ANewRealPassword);
    virtual void DoCompact(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword,
                           const QString& AOldRealPassword, const QString& ANewRealPassword);
    virtual void DoRepair(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword,
                          const QString& AOldRealPassword, const QString& ANewRealPassword);
    virtual void TryConnectToServer(TqxConnectionBase& AConn, const QString& AServer, const QString& AFilePathName,
                                    const QString& AUsername, const QString& APassword, QString& AActualServer);

    void SetCloseOK(TqxConnectionBase& AConn, bool ACloseOK);
    // The permission check before the file is upgraded in place (AMinor) or by the upgrader.
    void CheckUpgradePermission(TqxConnectionBase& AConn, const QString& AUserName, const QString& AServer,
                                bool AMinor);
    // The 50 rows of T_EventLabel and of T_TaskLabel that a new file starts with: twelve labels, then the
    // deleted rows new labels are taken from.
    static void InsertDefaultLabelRows(TqxConnectionBase& AConn);
    // The before-close steps: the day-change timer stops, observers hear of the close, the login user goes.
    void BeforeClose();
    bool IsSole() const;

private:
    enum class TCheckOutcome { Opened, NeedsPassword, NotClosedOK, Failed };
    TCheckOutcome CheckWithoutPassword(const QString& AFilePathName);
    std::unique_ptr<TqxConnectionBase> CreateNewFile(const QString& AFilePathName, const QString& APassword,
                                                     const TInitDBFileRecordsProc& AInitRecords);
    std::unique_ptr<TqxConnectionBase> NewFromTemplate(const QString& ATemplate, const QString& AFilePathName);
    void SwitchTo(std::unique_ptr<TqxConnectionBase> AConn, const TProc& ABeforeClosePrevConn);
    // Path, password and server of the current file, changed under the thread-table lock.
    void SetCurrentFile(const QString& AFilePathName, const QString& APassword, const QString& AServer);
    static int LocalUTCOffsetMinutes();
    // The administrator account's name, in any letter case.
    static bool IsSYSDBAName(const QString& AName);
    void AfterOpenSteps();
    // Closes the background threads' connections to the file being closed; each thread's next Conn() replaces
    // its closed one.
    void CloseThreadConns();
    bool EncryptingAllowed();
    void EncryptClosedFile(const QString& AFilePathName, bool AEndSession);
    void RunAutoBackup(const QString& AFilePathName, const QString& APassword);

    struct TThreadConn {
        std::unique_ptr<TqxConnectionBase> Conn;
        // The open-file count at the time the connection was made: a later file makes it stale.
        quint64 FileSerial = 0;
    };

    QString FFilePathName;
    QString FPassword;
    bool FRepairMode = false;
    std::mutex FThreadConnLock;
    std::map<Qt::HANDLE, TThreadConn> FThreadConnDict;
    QString FServer;
    // The login of a server file, for the connections of background threads.
    QString FServerUserName;
    QString FServerUserPassword;
    int FUserID = 1;
    TDomainPtr<TDomainObject> FLoginUser;
    std::unique_ptr<TqxConnectionBase> FConn;
    bool FExclusive = true;
    quint64 FFileSerial = 0;
    // The file being opened, for the texts of the header check.
    QString FCheckedFilePathName;
};
