/*
 * Lets a test create, open and close real Firebird data files through the sole file object, and
 * then read from one text log what happened and in which order. DataFileTest registers TTestDBFile
 * as the sole class, so File() works through its overrides, which make the database, its tables
 * and its connections. The hooks append to FLog, and a TLoggingObserver given the same list adds
 * its lines between theirs. The sole class and the hooks belong to the whole program, not to one
 * test, so SetUp sets them afresh each time and TearDown empties the hooks.
 */
#pragma once
// A file generation for tests over the embedded engine, with the tables the open data file and the per-file
// options use, and a fixture that registers it with recording hooks.

#include "FileOptions.h"
#include "FirebirdServer.h"
#include "KdDBFileBase.h"
#include "PersistenceRegistration.h"
#include "TestSupport.h"
#include "qxFIBDB.h"
#include "qxFileUtils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

class TTestDBFile : public TKdDBFileBase {
public:
    // Static, so a test can read it without casting what File() returns. It also outlives a single
    // test, which is why SetUp sets it back to 0.
    static inline int MinorUpgrades = 0;

    QString GetFileFlag() const override { return QStringLiteral("TarvinTestFile"); }
    // Together the three numbers give version 5.2.3; T_Common has a column for each of them.
    int GetMajorVer() const override { return 5; }
    int GetMinorVer() const override { return 2; }
    int GetRevisionVer() const override { return 3; }
    QString GetPasswordAffix() const override { return QStringLiteral("tt"); }
    int GetMaxRealPasswordLen() const override { return 32; }
    QString GetDefaultFileExt() const override { return QStringLiteral(".tcft"); }
    // The password is passed through unchanged, so a test can expect exactly the text it gave.
    QString GetRealPassword(const QString& APassword) const override { return APassword; }
    QString GetEncryptionSeed() const override { return QStringLiteral("seed"); }

protected:
    // The second parameter, left unnamed, is not used: the embedded engine checks no password. The
    // path is split because the helper takes folder and file name apart, so "/tmp/x/a.tcft"
    // becomes "/tmp/x" and "a.tcft".
    void CreateDatabaseFile(const QString& AFilePathName, const QString&) override
    {
        const QFileInfo info(AFilePathName);
        TestSupport::CreateEmbeddedDatabase(info.absolutePath(), info.fileName());
    }
    void CreateTables(TqxConnectionBase& AConn) override
    {
        // The statements run one by one in list order, so a view must come after the table it
        // selects from. V_FileOptions is fixed to user 1: rows of other users in T_FileOptions do
        // not show through it.
        for (const char* sql :
             {"CREATE TABLE T_Common (C_ID INTEGER NOT NULL PRIMARY KEY, C_GUID VARCHAR(38), "
              "C_Timezone SMALLINT, C_FileFlag VARCHAR(64), C_MajorVer INTEGER, C_MinorVer INTEGER, "
              "C_RevisionVer INTEGER, C_CreateOK SMALLINT, C_CloseOK SMALLINT DEFAULT 1)",
              "CREATE TABLE T_User (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(64), "
              "C_Password VARCHAR(256), C_FullName VARCHAR(256), C_Department VARCHAR(256), "
              "C_JobTitle VARCHAR(256), C_Active SMALLINT, C_Super SMALLINT, C_ReadOnly SMALLINT, "
              "C_CanEditFolder SMALLINT, C_CanEditLabelType SMALLINT, C_Rights INTEGER, C_Level INTEGER)",
              "CREATE VIEW V_User AS SELECT * FROM T_User",
              "CREATE TABLE T_GlobalFileOptions (C_ID INTEGER NOT NULL PRIMARY KEY, "
              "C_GeneralFileOptions BLOB SUB_TYPE TEXT, C_Categories BLOB SUB_TYPE TEXT)",
              "CREATE TABLE T_FileOptions (C_ID INTEGER NOT NULL PRIMARY KEY, C_UserID INTEGER, "
              "C_GeneralFileOptions BLOB SUB_TYPE TEXT, C_CalendarTaskPaneGVSetting BLOB SUB_TYPE TEXT, "
              "C_GlobalSearchResultGVSetting BLOB SUB_TYPE TEXT)",
              "CREATE VIEW V_FileOptions AS SELECT C_ID, C_UserID, C_GeneralFileOptions, "
              "C_CalendarTaskPaneGVSetting, C_GlobalSearchResultGVSetting FROM T_FileOptions WHERE C_UserID = 1",
              "CREATE TABLE T_Calendar (C_ID INTEGER NOT NULL PRIMARY KEY, C_CalendarGUID VARCHAR(38), "
              "C_IsGregorianCalendar SMALLINT)",
              "CREATE TABLE T_InfoType (C_ID INTEGER NOT NULL PRIMARY KEY, C_InfoTypeGUID VARCHAR(38))",
              "CREATE TABLE T_Folder (C_ID INTEGER NOT NULL PRIMARY KEY, C_Creator INTEGER, C_Modifier INTEGER, "
              "C_CreationTime TIMESTAMP, C_LastModificationTime TIMESTAMP, C_GUID VARCHAR(38), "
              "C_SyncFlag INTEGER, C_ParentID INTEGER, C_InfoTypeID INTEGER, C_Order INTEGER, "
              "C_Name VARCHAR(256), C_IsDefault SMALLINT, C_Visible SMALLINT)",
              "CREATE TABLE T_EventLabel (C_ID INTEGER NOT NULL PRIMARY KEY, C_DeletedFlag SMALLINT, "
              "C_Order INTEGER, C_Name VARCHAR(64), C_LabelType INTEGER, C_Color INTEGER)",
              "CREATE TABLE T_TaskLabel (C_ID INTEGER NOT NULL PRIMARY KEY, C_DeletedFlag SMALLINT, "
              "C_Order INTEGER, C_Name VARCHAR(64), C_LabelType INTEGER, C_Color INTEGER)",
              "CREATE TABLE T_SyncInfo (C_ID INTEGER NOT NULL PRIMARY KEY, C_LastSyncTime TIMESTAMP)",
              "CREATE GENERATOR G_User_ID", "CREATE GENERATOR G_FileOptions_ID", "CREATE GENERATOR G_Calendar_ID",
              "CREATE GENERATOR G_InfoType_ID", "CREATE GENERATOR G_Folder_ID"})
            AConn.ExecuteNonQuery(QString::fromLatin1(sql));
    }
    void SetGenerator(TqxConnectionBase& AConn, const QString& ATableName, int AValue) override
    {
        // Dropping the leading T turns "T_User" into "_User" and so into "G_User_ID". This works
        // only for the five tables whose generators CreateTables makes (User, FileOptions,
        // Calendar, InfoType, Folder); another name, such as T_EventLabel, names a generator that
        // does not exist.
        AConn.ExecuteNonQuery(QStringLiteral("SET GENERATOR G%1_ID TO %2").arg(ATableName.mid(1)).arg(AValue));
    }
    // Changes nothing in the file and only counts the call, so a test can tell whether an upgrade
    // was asked for and how often.
    void MinorUpgrade(TqxConnectionBase&, int, int, int, const QString&) override { ++MinorUpgrades; }
    std::unique_ptr<TqxConnectionBase> CreateConnection() override { return std::make_unique<TqxFIBConnection>(); }
    void TryConnectToServer(TqxConnectionBase& AConn, const QString& AServer, const QString& AFilePathName,
                            const QString& AUsername, const QString& APassword, QString& AActualServer) override
    {
        AConn.Open(AServer + ":" + AFilePathName, AUsername, APassword);
        AActualServer = AServer;
    }
};

// Writes what it hears into a shared log.
class TLoggingObserver : public IKdDBFileObserver {
public:
    // Keeps a reference to the log, not a copy, so several observers and the fixture's hooks can
    // share one sequence. The list must outlive the observer.
    TLoggingObserver(QString name, QStringList& log) : FName(std::move(name)), FLog(log) {}
    void DBFileOpened(TKdDBFileBase* AFile) override
    {
        FLog << FName + " opened " + QFileInfo(AFile->FilePathName()).fileName();
    }
    // The file has to be still active while its observers hear that it is closing. If it is not,
    // the line ends in " (closed!)" and a comparison with the expected log fails.
    void DBFileClosing(TKdDBFileBase* AFile) override
    {
        FLog << FName + " closing " + QFileInfo(AFile->FilePathName()).fileName() +
                    (AFile->Active() ? "" : " (closed!)");
    }

private:
    QString FName;
    QStringList& FLog;
};

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPersistence();
        TKdDBFileBase::RegisterSoleClass<TTestDBFile>();
        TTestDBFile::MinorUpgrades = 0;
        FDirPath = TestSupport::NewTempDir(FDir);
        TKdDBFileHooks& hooks = TKdDBFileBase::Hooks();
        // `hooks` is a reference to the program-wide hooks, so this drops whatever an earlier test
        // left there, and the assignments below take effect at once.
        hooks = {};
        // One Gregorian calendar and one that is not, so that both values of the flag occur.
        hooks.CalendarGUIDs = [] { return QList<QPair<QString, bool>>{{"{GREG}", true}, {"{LUNAR}", false}}; };
        hooks.DefaultCalendarTaskPaneGridViewSetting = [] { return QStringLiteral("<TaskPane/>"); };
        hooks.DefaultGlobalSearchResultGridViewSetting = [] { return QStringLiteral("<SearchResult/>"); };
        // Enciphers nothing and only logs the request, for example "encrypt a.tcft pw header". The
        // file must be closed by then: one that cannot be read adds " (still open!)" to the line,
        // which shows a wrong order of closing and enciphering.
        hooks.EncryptFile = [this](const QString& file, const QString& password, bool content) {
            FLog << QStringLiteral("encrypt %1 %2 %3%4")
                        .arg(QFileInfo(file).fileName(), password, content ? "content" : "header",
                             TFileUtils::CanReadFile(file) ? "" : " (still open!)");
        };
        hooks.AutoBackupFile = [this](const QString& file, const QString&) {
            FLog << "backup " + QFileInfo(file).fileName();
        };
        // This hook, the confirmation and the answer read the fixture's fields when they are
        // called, so a test may change FAutoBackup, FConfirmation or FAnswer after SetUp.
        hooks.AutoBackup = [this] { return FAutoBackup; };
        hooks.EncryptFileConfirmation = [this] { return FConfirmation; };
        hooks.AskYesNo = [this](const QString& question) {
            FLog << "asked " + question;
            return FAnswer;
        };
    }
    void TearDown() override
    {
        FinalizePersistence();
        // The hooks hold `this`; left in place they would point to a fixture that is gone once the
        // test ends.
        TKdDBFileBase::Hooks() = {};
    }

    QString PathOf(const QString& name) const { return FDirPath + "/" + name; }
    TKdDBFileBase& File() { return TKdDBFileBase::Sole(); }
    // A new file, closed again without enciphering or backup.
    QString MakeFile(const QString& name, const QString& password = {})
    {
        const QString path = PathOf(name);
        File().New(path, password);
        File().TempClose();
        // Drops what creating and closing the file logged, so the test's log begins with its own
        // first action.
        FLog.clear();
        return path;
    }
    // A new file in the test server's data folder, closed again; its path on the server.
    QString MakeServerFile(const QString& name)
    {
        const QString path = TestSupport::Server().DataFolder() + "/" + name;
        // The shared server's folder lasts for the whole test program, unlike FDir, so a file of
        // the same name from an earlier test may still be there.
        QFile::remove(path);
        File().New(path, QString());
        File().TempClose();
        FLog.clear();
        return path;
    }
    // Runs statements on a closed file through a connection of its own.
    void Alter(const QString& path, const QStringList& statements)
    {
        TqxFIBConnection conn;
        conn.Open(path, TestSupport::EmbeddedUser, QString());
        // Each statement gets a call of its own, so a later one can build on what an earlier one
        // changed. If one throws, those after it do not run.
        for (const QString& sql : statements)
            conn.ExecuteNonQueryInTrans(sql);
        conn.Close();
    }
    QVariant ValueIn(const QString& path, const QString& sql)
    {
        TqxFIBConnection conn;
        conn.Open(path, TestSupport::EmbeddedUser, QString());
        // Reads the first column only, and takes the value before the connection closes.
        const QVariant v = conn.ExecuteReader(sql)->Fields()[0].Value();
        conn.Close();
        return v;
    }

    // Each test gets a fixture object of its own and so a folder of its own; the folder and its
    // files go when the fixture is destroyed.
    QTemporaryDir FDir;
    QString FDirPath;
    QStringList FLog;
    bool FAutoBackup = true;
    bool FConfirmation = false;
    bool FAnswer = true;  // to the question whether to encipher the whole content
};
