// The open data file against real embedded database files: a new file's contents, the header check, switching
// files, the close sequence and the connections of background threads.
#include "DataFileFixture.h"
#include "WorkerThread.h"
#include "KdRSStore.h"
#include "qxRSStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

TEST_F(DataFileTest, NewFileHoldsTheInitialRows)
{
    const QString path = MakeFile("new.tcft");
    struct Case {
        const char* Sql;
        QVariant Expected;
    };
    // The join counts 11 only if every folder has the ID and GUID of its information type. Of 50
    // labels 38 are marked deleted, which leaves 12 in use. GEN_ID with a step of 0 reads the
    // generator without advancing it: at 11 the next folder gets 12 and does not collide with the
    // initial rows.
    const Case cases[] = {
        {"SELECT COUNT(*) FROM T_InfoType", 11},
        {"SELECT COUNT(*) FROM T_Folder WHERE C_ParentID IS NULL AND C_IsDefault = 1 AND C_Name IS NULL", 11},
        {"SELECT COUNT(*) FROM T_Folder F JOIN T_InfoType I ON I.C_ID = F.C_ID AND I.C_InfoTypeGUID = F.C_GUID", 11},
        {"SELECT C_InfoTypeGUID FROM T_InfoType WHERE C_ID = 2", "{F5E19E90-33F6-4115-92E6-075576E1DC86}"},
        {"SELECT COUNT(*) FROM T_Calendar", 2},
        {"SELECT C_ID FROM T_Calendar WHERE C_IsGregorianCalendar = 1", 1},
        {"SELECT COUNT(*) FROM T_EventLabel", 50},
        {"SELECT COUNT(*) FROM T_EventLabel WHERE C_DeletedFlag = 1", 38},
        {"SELECT COUNT(*) FROM T_TaskLabel WHERE C_DeletedFlag = 1 AND C_LabelType = -1 AND C_Color = 536870912", 38},
        {"SELECT C_Color FROM T_TaskLabel WHERE C_ID = 2 AND C_LabelType = 1 AND C_DeletedFlag = 0", 8689404},
        {"SELECT C_Name || ' ' || COALESCE(C_Password, 'no password') FROM T_User WHERE C_ID = 1 AND C_Super = 1 AND "
         "C_Active = 1",
         "SYSDBA no password"},
        {"SELECT C_CalendarTaskPaneGVSetting FROM T_FileOptions WHERE C_ID = 1 AND C_UserID = 1", "<TaskPane/>"},
        {"SELECT COUNT(*) FROM T_GlobalFileOptions WHERE C_ID = 1", 1},
        {"SELECT C_FileFlag FROM T_Common WHERE C_CreateOK = 1 AND C_MajorVer = 5 AND C_RevisionVer = 3",
         "TarvinTestFile"},
        {"SELECT CHAR_LENGTH(C_GUID) FROM T_Common", 38},
        {"SELECT GEN_ID(G_Folder_ID, 0) FROM RDB$DATABASE", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sql);
        // Compared as text, because the number type the engine returns need not be the int written
        // in the table above.
        EXPECT_EQ(ValueIn(path, c.Sql).toString(), c.Expected.toString());
    }
}

TEST_F(DataFileTest, APasswordTheCodePageCannotHoldIsRefusedBeforeAnythingIsMade)
{
    const QString path = PathOf("chinese.tcft");
    // The refusal has to come before any work on disk; the two checks below would otherwise find a
    // started file or an open connection.
    EXPECT_THROW(File().New(path, QString::fromUtf8("密码")), EConvertError);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(File().Active());
}

// Making a file takes seconds: a run killed meanwhile leaves nothing at the target name, which stays free.
TEST_F(DataFileTest, ARunKilledWhileMakingANewFileLeavesNothingAtItsName)
{
    const QString path = PathOf("killed.tcft");
    QProcess maker;
    // The making runs in a process of its own, as it has to be killed from outside in the middle
    // of the work.
    maker.start(QStringLiteral(PERSISTENCE_TEST_HELPER), {QStringLiteral("stall-new"), path});
    ASSERT_TRUE(maker.waitForReadyRead(60000)) << maker.readAllStandardError().toStdString();
    // This line is the sign that the helper is under way. Killing it earlier could pass without a
    // file ever having been started.
    ASSERT_EQ(maker.readLine().trimmed(), "tables");
    // A kill gives the process no chance to tidy up, so the target name must be free because
    // nothing was put there, not because something was removed.
    maker.kill();
    ASSERT_TRUE(maker.waitForFinished(60000));
    EXPECT_FALSE(QFileInfo::exists(path));

    // The same name must work again in this process, whatever the killed run left elsewhere.
    // C_CreateOK = 1 marks the file as finished; the header check refuses a file where it is 0.
    File().New(path, QString());
    EXPECT_EQ(File().FilePathName(), path);
    EXPECT_EQ(ValueIn(path, "SELECT C_CreateOK FROM T_Common").toInt(), 1);
}

// The engine reads a name that begins with ".." as the folder above: a file named with a leading dot is made under
// a temporary name that keeps it in its folder.
TEST_F(DataFileTest, AFileWhoseNameBeginsWithADotIsMadeInItsFolder)
{
    const QString folder = PathOf("sub");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/.hidden.tcft");
    File().New(path, QString());
    EXPECT_EQ(File().FilePathName(), path);
    File().TempClose();
    EXPECT_EQ(ValueIn(path, "SELECT C_CreateOK FROM T_Common").toInt(), 1);
    // QDir::Hidden is needed, since a name with a leading dot is otherwise left out of the listing
    // on Unix. The exact list also shows that the temporary name is gone.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({".hidden.tcft"}));
    EXPECT_EQ(QDir(PathOf("")).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing in the folder above";
}

TEST_F(DataFileTest, NewFileFromTheTemplateGetsItsOwnIdentityAndPassword)
{
    const QString templateFile = MakeFile("Template.dat");
    const QString templateGUID = ValueIn(templateFile, "SELECT C_GUID FROM T_Common").toString();
    // This row marks the template. Finding the 7 in the new file proves that it was copied and not
    // built from scratch.
    Alter(templateFile, {"INSERT INTO T_SyncInfo VALUES (7, '2026-01-01 00:00:00')"});
    // A plain file copy takes over the permissions too, so a read-only template would give a
    // read-only data file. The isWritable check at the end covers this.
    QFile(templateFile).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser);
    TKdDBFileBase::Hooks().TemplateFile = [templateFile] { return templateFile; };
    TKdDBFileBase::Hooks().SavePasswordForHistoryFile = [this](const QString& file, const QString& password) {
        FLog << "remember " + QFileInfo(file).fileName() + " " + password;
    };
    const QString path = PathOf("copy.tcft");
    // New must replace a file that already has the target name; this content is no database, so
    // opening it by mistake would fail.
    TestSupport::WriteFile(path, "an older file in the way");

    File().New(path, "pw");
    EXPECT_EQ(File().Password(), "pw");
    EXPECT_EQ(FLog, QStringList({"remember copy.tcft pw"}));
    EXPECT_NE(File().GUID(), templateGUID);
    EXPECT_EQ(File().GUID().size(), 38);
    // The offset from UTC is kept in minutes and may be negative: 7200 seconds east give 120,
    // 18000 seconds west give -300.
    EXPECT_EQ(File().Timezone(), QDateTime::currentDateTime().offsetFromUtc() / 60);
    EXPECT_EQ(File().Conn()->ExecuteReader("SELECT C_ID FROM T_SyncInfo")->Fields()[0].AsInteger(), 7);
    EXPECT_TRUE(QFileInfo(path).isWritable());
}

TEST_F(DataFileTest, FileForAnUpgraderGetsTheUpgradersRowsAndNoObserverHearsOfIt)
{
    TLoggingObserver a("A", FLog);
    TKdDBFileBase::RegisterObserver(&a);
    TKdDBFileBase::Hooks().SavePasswordForHistoryFile = [this](const QString&, const QString&) { FLog << "remember"; };
    // The callback takes the place of the initial rows: T_Folder holds 0 rows afterwards, where an
    // ordinary new file has 11.
    File().NewForPrevVer(PathOf("upgraded.tcft"), "pw", [this](TqxConnectionBase& conn, const QString& password) {
        FLog << "rows " + password;
        // C_CreateOK is left out here, so the 1 read below does not come from the upgrader's own
        // insert.
        conn.ExecuteNonQuery("INSERT INTO T_Common(C_ID, C_FileFlag) VALUES (1, 'old')");
    });
    // The observer is a local object registered by its address, so it has to be taken out before
    // it goes out of scope.
    TKdDBFileBase::UnregisterObserver(&a);
    // Had New's announcements been made, "A opened upgraded.tcft" or "remember" would stand beside
    // this entry.
    EXPECT_EQ(FLog, QStringList({"rows pw"}));
    EXPECT_TRUE(File().Active());
    EXPECT_EQ(File().Password(), "pw");
    EXPECT_EQ(File().Conn()->ExecuteReader("SELECT C_CreateOK FROM T_Common")->Fields()[0].AsInteger(), 1);
    EXPECT_EQ(File().Conn()->ExecuteReader("SELECT COUNT(*) FROM T_Folder")->Fields()[0].AsInteger(), 0);
}

TEST_F(DataFileTest, AttachmentFolderLiesBesideTheFile)
{
    EXPECT_EQ(TKdDBFileBase::GetDefaultAttachFilePath(QString(), true), QString());
    const QString path = PathOf("Work.tcfw");
    // With false the path is only worked out and no folder is made. The extension stays in the
    // name: Work.tcfw gives Work.tcfw.attach/.
    EXPECT_EQ(TKdDBFileBase::GetDefaultAttachFilePath(path, false), path + ".attach/");
    EXPECT_FALSE(QFileInfo::exists(path + ".attach"));
    File().New(path, QString());
    // The order of these three checks matters: asking for AttachFilePath is what makes the folder,
    // so its absence has to be tested first.
    EXPECT_FALSE(File().AttachFileDirExists());
    EXPECT_EQ(File().AttachFilePath(), path + ".attach/");
    EXPECT_TRUE(File().AttachFileDirExists());
}

TEST_F(DataFileTest, HeaderCheckRefusesAndUpgrades)
{
    const QString invalid = TqxRSStore::Sole().Get("InvalidFileFormat");
    struct Case {
        const char* What;
        const char* Change;
        const char* Outcome;  // "open", "invalid", "not closed", "cannot upgrade"
        int Upgrades;
    };
    // The files start at version 5.2.3. A newer minor or major is refused, a newer revision is
    // accepted as it is, and an older revision is raised in place. The order of the rows counts,
    // because the checks after the loop use h0 and h1, the files of the first two.
    const Case cases[] = {
        {"same version", "C_ID = 1", "open", 0},
        {"flag differs in case", "C_FileFlag = 'tarvintestfile'", "invalid", 0},
        {"creation unfinished", "C_CreateOK = 0", "invalid", 0},
        {"newer minor", "C_MinorVer = 3", "invalid", 0},
        {"newer major", "C_MajorVer = 6, C_MinorVer = 0", "invalid", 0},
        {"newer revision", "C_RevisionVer = 9", "open", 0},
        {"older revision", "C_RevisionVer = 1", "open", 1},
        {"older minor, local", "C_MinorVer = 1", "cannot upgrade", 0},
        {"not closed cleanly", "C_CloseOK = 0", "not closed", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The counter is static and would otherwise carry the upgrade of one case into the next.
        TTestDBFile::MinorUpgrades = 0;
        // The distance from the start of the array is the index of the case, so the first one
        // works on h0.tcft.
        const QString path = MakeFile(QString("h%1.tcft").arg(&c - cases));
        Alter(path, {QString("UPDATE T_Common SET %1").arg(c.Change)});
        // Turns the result into a word that can be compared with the table. An exception of a kind
        // not listed here leaves the lambda and fails the test.
        const QString outcome = [&]() -> QString {
            try {
                File().Open(path, QString());
                return "open";
            } catch (const EqxDBInvalidFileFormat& e) {
                EXPECT_EQ(e.Message(), invalid);
                return "invalid";
            } catch (const EKdDBFileNotCloseOK&) {
                return "not closed";
            } catch (const EKdDBFileCannotUpgrade&) {
                return "cannot upgrade";
            }
        }();
        EXPECT_EQ(outcome, c.Outcome);
        EXPECT_EQ(TTestDBFile::MinorUpgrades, c.Upgrades);
        if (c.Upgrades) {
            // The upgrade must also be written to the file: the revision set to 1 above has to
            // read 3 again.
            EXPECT_EQ(File().Conn()->ExecuteReader("SELECT C_RevisionVer FROM T_Common")->Fields()[0].AsInteger(), 3);
        }
        File().TempClose();
    }
    EXPECT_TRUE(File().InvalidFileFormat(PathOf("h1.tcft")));
    EXPECT_FALSE(File().InvalidFileFormat(PathOf("h0.tcft")));
    // A file that is no database at all gives plain answers to both questions instead of an
    // exception.
    TestSupport::WriteFile(PathOf("text.tcft"), "not a database");
    EXPECT_TRUE(File().InvalidFileFormat(PathOf("text.tcft")));
    EXPECT_FALSE(File().RequirePassword(PathOf("text.tcft")));
    EXPECT_FALSE(File().RequirePassword(PathOf("h0.tcft")));
}

TEST_F(DataFileTest, SwitchingFilesClosesTheFirstInOrderBeforeObserversHearOfTheSecond)
{
    const QString first = MakeFile("first.tcft", "pw");
    const QString second = MakeFile("second.tcft");
    TLoggingObserver a("A", FLog), b("B", FLog);
    TKdDBFileBase::RegisterObserver(&a);
    TKdDBFileBase::RegisterObserver(&b);
    // A second registration of the same observer must have no effect: in the log below A hears of
    // each event once.
    TKdDBFileBase::RegisterObserver(&a);

    File().Open(first, "pw");
    EXPECT_TRUE(File().Active());
    // The mark is 0 as long as the file is open and goes back to 1 on an orderly close. A run that
    // dies in between leaves the 0, which the header check reports as not closed.
    EXPECT_EQ(ValueIn(first, "SELECT C_CloseOK FROM T_Common").toInt(), 0);
    File().Open(second, QString(), [this] { FLog << "before close"; });
    // The callback runs first, then the observers hear of the closing, then the file is enciphered
    // and backed up. Only after all this is the second file announced.
    EXPECT_EQ(FLog, QStringList({"A opened first.tcft", "B opened first.tcft", "before close", "A closing first.tcft",
                                 "B closing first.tcft", "encrypt first.tcft pw content", "backup first.tcft",
                                 "A opened second.tcft", "B opened second.tcft"}));
    EXPECT_EQ(ValueIn(first, "SELECT C_CloseOK FROM T_Common").toInt(), 1);

    // A file that fails to open leaves the current one as it was, and nobody hears of anything.
    FLog.clear();
    // Opening this fails while second.tcft is open. As the log stays empty, the current file must
    // not be closed before the new one has proved to be good.
    TestSupport::WriteFile(PathOf("broken.tcft"), "not a database");
    EXPECT_THROW(File().Open(PathOf("broken.tcft"), QString()), EqxDBException);
    EXPECT_TRUE(FLog.isEmpty());
    EXPECT_EQ(File().FilePathName(), second);
    EXPECT_TRUE(File().Active());

    File().Close({}, true, false);
    // No "encrypt" entry here, because the second file was made without a password.
    EXPECT_EQ(FLog, QStringList({"A closing second.tcft", "B closing second.tcft", "backup second.tcft"}));
    EXPECT_TRUE(File().FilePathName().isEmpty());
    // With no file open the main thread gets a null connection, whereas a background thread gets
    // an exception. The user ID falls back to 1.
    EXPECT_EQ(File().Conn(), nullptr);
    EXPECT_EQ(File().UserID(), 1);
    TKdDBFileBase::UnregisterObserver(&a);
    TKdDBFileBase::UnregisterObserver(&b);
}

TEST_F(DataFileTest, CloseEnciphersAndBacksUpAsTheCaseAsks)
{
    // Answer has an effect only where the question is put. In "end of session asks nothing" it is
    // No with Confirmation on, yet the content is enciphered and no "asked" entry appears.
    struct Case {
        const char* What;
        QString Password;
        bool Temp;
        bool EndSession;
        bool Confirmation;
        bool Answer;
        bool AutoBackup;
        QStringList Expected;
    };
    const QString asked = "asked Do you want to encrypt the file '" + PathOf("c.tcft") + "'?";
    // A file with a password is enciphered whole at every close, the end of the session included; only the
    // user's No to the question keeps its content as it is. The backup is made of the enciphered file.
    const Case cases[] = {
        {"no password", "", false, false, false, true, true, {"backup c.tcft"}},
        {"password", "pw", false, false, false, true, true, {"encrypt c.tcft pw content", "backup c.tcft"}},
        {"end of session", "pw", false, true, false, true, true, {"encrypt c.tcft pw content", "backup c.tcft"}},
        {"end of session asks nothing",
         "pw",
         false,
         true,
         true,
         false,
         true,
         {"encrypt c.tcft pw content", "backup c.tcft"}},
        {"temporary close", "pw", true, false, false, true, true, {}},
        {"no automatic backup", "pw", false, false, false, true, false, {"encrypt c.tcft pw content"}},
        {"confirmation asks", "pw", false, false, true, true, false, {asked, "encrypt c.tcft pw content"}},
        {"the user says no",
         "pw",
         false,
         false,
         true,
         false,
         true,
         {asked, "encrypt c.tcft pw header", "backup c.tcft"}},
    };
    // One file serves all the cases, so each close, the temporary one and the one answered No
    // included, must leave a file that the next case can open with the same password.
    const QString path = MakeFile("c.tcft", "pw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FAutoBackup = c.AutoBackup;
        FConfirmation = c.Confirmation;
        FAnswer = c.Answer;
        File().Open(path, c.Password);
        // Cleared after the opening, so that the comparison covers the closing alone.
        FLog.clear();
        if (c.Temp)
            File().TempClose();
        else
            File().Close({}, true, c.EndSession);
        EXPECT_EQ(FLog, c.Expected);
    }
}

// Logs what the main window would show.
class TLoggingStatusShower : public IAppStatusShower {
public:
    // Keeps a reference to the fixture's log, so that the waiting texts fall in order among the
    // encrypt and backup entries.
    explicit TLoggingStatusShower(QStringList& log) : FLog(log) {}
    void ShowStatus(const QString& AMsg) override { FLog << "show " + AMsg; }
    void HideStatus() override { FLog << "hide"; }

private:
    QStringList& FLog;
};

TEST_F(DataFileTest, FileSizeDecidesTheQuestionAndTheWaitingTexts)
{
    constexpr qint64 MiB = 1024 * 1024;
    const QString encrypting = "show Please wait while the application encrypts file...";
    const QString backingUp = "show Please wait while the application backs up data...";
    const QString asked = "asked Do you want to encrypt the file '" + PathOf("big.tcft") + "'?";
    struct Case {
        qint64 Size;
        QStringList Expected;
    };
    // Each step up in size changes one thing: between 5 and 15 MiB the text for enciphering
    // appears, by 20 MiB the one for the backup, and by 60 MiB the question is dropped and the
    // file enciphered unasked. The sizes must rise, because one file is used throughout and a
    // smaller size would cut it back.
    const Case cases[] = {
        {5 * MiB, {asked, "encrypt big.tcft pw content", "backup big.tcft"}},
        {15 * MiB, {asked, encrypting, "encrypt big.tcft pw content", "hide", "backup big.tcft"}},
        {20 * MiB, {asked, encrypting, "encrypt big.tcft pw content", "hide", backingUp, "backup big.tcft", "hide"}},
        {60 * MiB, {encrypting, "encrypt big.tcft pw content", "hide", backingUp, "backup big.tcft", "hide"}},
    };
    TLoggingStatusShower shower(FLog);
    TKdDBFileBase::Hooks().AppStatusShower = [&shower] { return &shower; };
    FConfirmation = true;
    const QString path = MakeFile("big.tcft", "pw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Size / MiB);
        File().Open(path, "pw");
        // The callback passed to Close below sets the size, so Close must measure the file after
        // running it; a size taken earlier would give the texts of the case before.
        FLog.clear();
        // Past the engine's last page the file only grows (sparse), which the engine never reads.
        File().Close([&] { QFile(path).resize(c.Size); }, true, false);
        EXPECT_EQ(FLog, c.Expected);
    }
}

TEST_F(DataFileTest, BackgroundThreadsGetConnectionsOfTheirOwn)
{
    const QString first = MakeFile("t1.tcft");
    const QString second = MakeFile("t2.tcft");
    File().Open(first, QString());
    TqxConnectionBase* main = File().Conn();
    TqxConnectionBase *once = nullptr, *twice = nullptr, *other = nullptr, *afterSwitch = nullptr;
    QString seenFile;
    // The second thread runs inside the first, so both connections are alive at once. One after
    // the other, the second could be made at the address of the first and the comparison would
    // mean nothing.
    RunOnWorkerThread([&] {
        once = File().Conn();
        twice = File().Conn();
        // A second thread while the first still runs.
        RunOnWorkerThread([&] { other = File().Conn(); });
    });
    EXPECT_NE(once, nullptr);
    EXPECT_EQ(once, twice);
    // The pointers are compared here but not followed, as the threads they belonged to have ended.
    EXPECT_NE(once, main);
    EXPECT_NE(other, once);

    // A thread that outlives a file switch goes on with the new file, not the one it first saw.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Ties the thread to the first file. Without this call the thread would meet the second
        // file as its first, and the switch would not be tested.
        File().Conn();
        // The switch runs on the main thread while the worker stands still until it is done. The
        // main thread must be running an event loop for this; waiting for the worker without one
        // would block both.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { File().Open(second, QString()); }, Qt::BlockingQueuedConnection);
        afterSwitch = File().Conn();
        // Asks the engine which file the connection really has open, rather than trusting the name
        // held by the data file object.
        seenFile = afterSwitch->ExecuteReader("SELECT MON$DATABASE_NAME FROM MON$DATABASE")->Fields()[0].AsString();
        File().CloseConn();
    }));
    QEventLoop loop;
    // Connected before the thread starts, so that a quick finish cannot be missed and leave the
    // loop running.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The finished signal is sent from the thread while it is still ending, and a QThread must not
    // be destroyed before it has ended.
    worker->wait();
    EXPECT_EQ(QFileInfo(seenFile).fileName(), "t2.tcft");

    File().Close({}, false, false);
    RunOnWorkerThread([&] { EXPECT_THROW(File().Conn(), EqxDBException); });
}

TEST_F(DataFileTest, FileOnTheTestServer)
{
    TestSupport::TFirebirdServer* server = &TestSupport::Server();
    const QString path = MakeServerFile("served.tcft");
    const QString invalidUser = TqxRSStore::Sole().Get("InvalidUsernameOrPassword");

    struct Case {
        const char* What;
        int Active;
        bool Opens;
    };
    // The inactive case comes first, so that the loop ends with the file open, as the checks below
    // need.
    for (const Case& c : {Case{"inactive administrator", 0, false}, Case{"active administrator", 1, true}}) {
        SCOPED_TRACE(c.What);
        Alter(path, {QString("UPDATE T_User SET C_Active = %1").arg(c.Active)});
        // The password is right both times. An inactive user gets the same message as a wrong
        // password, so the reply does not tell the two apart.
        try {
            File().ConnectToServer(server->Host(), path, "sysdba", server->AdminPassword(), QString());
            EXPECT_TRUE(c.Opens);
        } catch (const EqxDBInvalidUserPassword& e) {
            EXPECT_FALSE(c.Opens);
            EXPECT_EQ(e.Message(), invalidUser);
        }
    }
    ASSERT_TRUE(File().Active());
    EXPECT_EQ(File().Server(), server->Host());
    EXPECT_TRUE(File().NetworkMode());
    EXPECT_TRUE(File().ConnectedToLocalServer());
    EXPECT_TRUE(File().LoginUserIsSYSDBA());

    // A background thread reaches the same file through the server, as the login user.
    QString threadUser;
    RunOnWorkerThread([&] {
        // The current user comes from the engine, which proves that the thread's connection logged
        // in as the administrator and not merely that it was made.
        threadUser = File().Conn()->ExecuteReader("SELECT CURRENT_USER FROM T_User")->Fields()[0].AsString();
        File().CloseConn();
    });
    EXPECT_EQ(threadUser, "SYSDBA");

    // A file on this computer's server is backed up even on a temporary close.
    FLog.clear();
    File().TempClose();
    EXPECT_EQ(FLog, QStringList({"backup served.tcft"}));
}

TEST_F(DataFileTest, UpgradeOnTheServerNeedsTheAdministratorAlone)
{
    TestSupport::TFirebirdServer* server = &TestSupport::Server();
    {
        // Firebird keeps accounts for the server and not in the single database, so any database
        // will do for making one. For the same reason the account may exist already and is added
        // only if missing.
        TqxFIBConnection admin;
        admin.Open(server->CreateDatabase("accounts.fdb"), server->AdminUser(), server->AdminPassword());
        if (!admin.UserManager()->UserExists("ANNA"))
            admin.UserManager()->AddUser("ANNA", "anna-pw", "Anna", "", "");
    }
    const QString path = MakeServerFile("upgrade.tcft");
    // The login needs more than the server account: an active row in T_User, and the right to read
    // the two tables that are looked at on connecting. Without them ANNA could be refused before
    // the version is considered.
    Alter(path, {"INSERT INTO T_User(C_ID, C_Name, C_Active) VALUES (2, 'ANNA', 1)", "GRANT SELECT ON T_User TO ANNA",
                 "GRANT SELECT ON T_Common TO ANNA"});

    struct Case {
        const char* What;
        const char* Version;
        const char* User;
        QString Password;
        QString Outcome;
    };
    const QString onlyAdmin = TKdRSStore::Sole().Get("OnlySYSDBACanUpgradeFile");
    // Another user is turned away for both kinds of older file. For the administrator an older
    // revision is upgraded on opening, while an older minor version asks for an upgrader; the same
    // minor version in a local file counts as one that cannot be upgraded.
    const Case cases[] = {
        {"older revision, another user", "C_RevisionVer = 1", "anna", "anna-pw", onlyAdmin},
        {"older minor, another user", "C_MinorVer = 1", "anna", "anna-pw", onlyAdmin},
        {"older minor, administrator alone", "C_MinorVer = 1", "SYSDBA", server->AdminPassword(), "needs upgrader"},
        {"older revision, administrator alone", "C_RevisionVer = 1", "SYSDBA", server->AdminPassword(), "open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The version goes back to 5.2.3 before one part of it is changed, or the parts would pile
        // up: after C_RevisionVer = 1, setting C_MinorVer = 1 would give 5.1.1 instead of 5.1.3.
        Alter(path, {"UPDATE T_Common SET C_MajorVer = 5, C_MinorVer = 2, C_RevisionVer = 3",
                     QString("UPDATE T_Common SET %1").arg(c.Version)});
        QString outcome;
        try {
            File().ConnectToServer(server->Host(), path, c.User, c.Password, QString());
            outcome = "open";
        } catch (const EKdDBFileNeedUpgrade&) {
            outcome = "needs upgrader";
        } catch (const EKdDBFileCannotUpgrade& e) {
            outcome = e.Message();
        }
        EXPECT_EQ(outcome, c.Outcome);
        // Also run when the connection was refused, so that the next case starts with no file
        // open.
        File().Close({}, false, false);
    }
}

}  // namespace
