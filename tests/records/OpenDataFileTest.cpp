// The record layer's utilities answer from the data file a program really opens (TKdDBFileBase::Sole()): the
// title, the lock of a minimized program, the attachment options and the privacy filters.

#include "UserFileFixture.h"

#include "AppInfo.h"
#include "GeneralFileOptions.h"
#include "KdAttachmentOptions.h"
#include "KdUtils.h"
#include "Options.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxLanguageEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QWidget>

namespace {

// Works on a data file with program, data and home folders below one temporary root. FRoot is
// declared first and so destroyed last, after the scoped objects that name folders below it.
class OpenDataFileTest : public UserFileTest {
protected:
    // The base set-up runs last, so whatever it does already sees the temporary folders and the
    // replaced program environment.
    void SetUp() override
    {
        const QString root = TestSupport::NewTempDir(FRoot);
        FProgram = root + QStringLiteral("/program/");
        QDir().mkpath(FProgram);
        FEnvData = std::make_unique<TestSupport::TScopedEnv>("XDG_DATA_HOME", root + QStringLiteral("/data"));
        FEnvHome = std::make_unique<TestSupport::TScopedEnv>("HOME", root + QStringLiteral("/home"));
        TqxLanguageEnvironment env;
        // A local copy lets the lambda hold its own string instead of a pointer to the fixture.
        const QString program = FProgram;
        // FProgram ends in a slash and chopped(1) drops it, so "/x/program/" is reported as
        // "/x/program".
        env.ProgramDir = [program] { return program.chopped(1); };
        env.IsPortableEdition = [] { return false; };
        env.ProductName = [] { return QStringLiteral("TarvinCalendar"); };
        FEnvironment = std::make_unique<TqxLanguageEnvironmentScope>(std::move(env));
        UserFileTest::SetUp();
    }
    // The title shower and the main form can refer to locals of the test body that are gone by
    // now, so both are cleared. The environment goes last, after the options have been freed.
    void TearDown() override
    {
        UserFileTest::TearDown();
        TKdUtils::SetAppTitleShower({});
        Application::SetMainForm(nullptr);
        TOptions::FreeSole();
        FEnvironment.reset();
    }
    // Adds one attachment, ID 5, with the bytes 00 FF 41; the zero byte and the byte above 7F
    // would suffer if the blob were handled as text.
    QStringList TemplateStatements() const override
    {
        return {QStringLiteral("CREATE TABLE T_Attachment (C_ID INTEGER NOT NULL PRIMARY KEY, C_InfoTypeID INTEGER, "
                               "C_InfoID INTEGER, C_URL VARCHAR(256), C_Data BLOB SUB_TYPE BINARY)"),
                QStringLiteral("CREATE VIEW V_Attachment AS SELECT * FROM T_Attachment"),
                QStringLiteral("INSERT INTO T_Attachment (C_ID, C_Data) VALUES (5, x'00FF41')")};
    }
    // The login user's stored general options, as the options object writes them.
    void StoreGeneralOptions(const std::function<void(TGeneralFileOptions&)>& AChange)
    {
        // Starts from the defaults, so AChange sets only what differs. The row is changed by SQL
        // instead of through the live object, hence before the file is opened.
        TGeneralFileOptions options;
        AChange(options);
        // A quote inside an SQL literal is written twice, so O'Neil goes in as O''Neil.
        Alter(FPath, {QStringLiteral("UPDATE T_FileOptions SET C_GeneralFileOptions = '%1' WHERE C_UserID = 1")
                          .arg(options.AsString().replace(QLatin1Char('\''), QStringLiteral("''")))});
    }
    // The mere presence of this empty file marks a network installation, so a test can switch the
    // kind while it runs.
    void SetNetworkInstallation(bool AOn) const
    {
        if (AOn)
            TestSupport::WriteFile(FProgram + QStringLiteral("NetworkEdition.ini"), {});
        else
            QFile::remove(FProgram + QStringLiteral("NetworkEdition.ini"));
    }
    // Refers to the live object, so a setter called on the result changes what the filters read
    // next, with no save or reopening.
    static TGeneralFileOptions& LiveOptions()
    {
        return *static_cast<TGeneralFileOptions*>(TFileOptions::Sole().GeneralFileOptionsObj());
    }

    QTemporaryDir FRoot;
    QString FProgram;

private:
    std::unique_ptr<TestSupport::TScopedEnv> FEnvData, FEnvHome;
    std::unique_ptr<TqxLanguageEnvironmentScope> FEnvironment;
};

// The lock flag is set once at the start, and AppLocked still answers false with no file and with
// a file that has no password; it turns true when the protected file is opened.
TEST_F(OpenDataFileTest, TheTitleNamesTheOpenFileAndALockedProgramLocksOnlyAFileWithAPassword)
{
    const QString product = TAppInfo::ProductName();
    QWidget mainForm;
    Application::SetMainForm(&mainForm);
    TOptions::Sole().SetMinimizeToSystemTray(true);
    TOptions::Sole().SetRequireLoginFromMinimum(true);
    TKdUtils::SetAppLocked(true);
    // The flag is static state and would carry over into later tests, so the guard clears it
    // however the body ends.
    const auto unlock = qScopeGuard([] { TKdUtils::SetAppLocked(false); });

    TKdUtils::UpdateAppTitle();
    EXPECT_EQ(Application::Title(), product);
    EXPECT_FALSE(TKdUtils::AppLocked()) << "no file open";

    OpenFile();
    TKdUtils::UpdateAppTitle();
    EXPECT_EQ(Application::Title(), "users.tcft - " + product);
    EXPECT_EQ(mainForm.windowTitle(), "users.tcft - " + product);
    EXPECT_FALSE(TKdUtils::AppLocked()) << "the file has no password";

    File().New(PathOf("locked.tcft"), "pw");
    QString shown;
    TKdUtils::SetAppTitleShower([&](const QString& ATitle) { shown = ATitle; });
    TKdUtils::UpdateAppTitle();
    EXPECT_EQ(shown, "locked.tcft - " + product);
    EXPECT_TRUE(TKdUtils::AppLocked());
    mainForm.showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(TKdUtils::AppLocked()) << "raising the window does not unlock";
    TKdUtils::SetAppLocked(false);
    EXPECT_FALSE(TKdUtils::AppLocked()) << "logged in again";

    File().Close({}, false, false);
    TKdUtils::UpdateAppTitle();
    EXPECT_EQ(shown, product);
}

TEST_F(OpenDataFileTest, TheTitleOfAFileOnAServerNamesTheLoginUser)
{
    TestSupport::TFirebirdServer* server = &TestSupport::Server();
    const QString path = MakeServerFile("titled.tcft");
    File().ConnectToServer(server->Host(), path, "sysdba", server->AdminPassword(), QString());

    TKdUtils::UpdateAppTitle();
    // The login name was given as sysdba and appears in the title in capitals.
    EXPECT_EQ(Application::Title(), "SYSDBA on " + server->Host() + ":" + path + " - " + TAppInfo::ProductName());
}

TEST_F(OpenDataFileTest, AttachmentOptionsComeFromTheOpenFileAndItsLoginUsersOptions)
{
    // One interface pointer serves through opening, closing and reopening, so its answers have to
    // follow whichever file is open at the time of the call.
    IqxAttachmentOptions* attachments = GetAttachmentOptions();
    ASSERT_NE(attachments, nullptr);
    EXPECT_EQ(attachments->GetAttachFilePath(), "");
    EXPECT_EQ(attachments->GetNotAutoCopyAttachFileWhenGreaterThanMB(), 20);
    EXPECT_THROW(attachments->SaveAttachmentToFile(5, PathOf("out.bin")), Exception) << "no file open";

    // Both values differ from those given without a file, 20 and vsIcon, so the later checks can
    // pass only if the stored row is read.
    StoreGeneralOptions([](TGeneralFileOptions& AOptions) {
        AOptions.SetNotAutoCopyAttachFileWhenGreaterThanMB(64);
        AOptions.SetAttachmentViewStyle(vsList);
    });
    OpenFile();
    EXPECT_EQ(attachments->GetAttachFilePath(), FPath + ".attach/");
    EXPECT_TRUE(QFileInfo(FPath + ".attach").isDir());
    EXPECT_EQ(attachments->GetNotAutoCopyAttachFileWhenGreaterThanMB(), 64);
    EXPECT_EQ(attachments->GetAttachmentViewStyle(), vsList);

    attachments->SaveAttachmentToFile(5, PathOf("out.bin"));
    // The length is given because the literal begins with a zero byte; without it the array would
    // be empty.
    EXPECT_EQ(TestSupport::ReadFile(PathOf("out.bin")), QByteArray("\x00\xFF\x41", 3));
    EXPECT_THROW(attachments->SaveAttachmentToFile(6, PathOf("none.bin")), EqxDBException);

    // No explicit save follows, yet the reopened file has to return vsReport.
    attachments->SetAttachmentViewStyle(vsReport);
    File().Close({}, false, false);
    EXPECT_EQ(attachments->GetAttachmentViewStyle(), vsIcon) << "no file open";
    OpenFile();
    EXPECT_EQ(attachments->GetAttachmentViewStyle(), vsReport) << "saved with the file's options";
}

TEST_F(OpenDataFileTest, PrivacyFiltersApplyOnlyInTheNetworkInstallation)
{
    OpenFile();
    const QString no = TKdUtils::GetDBConn().BoolToSQL(false);
    // The private filter needs the network installation, a super user and its option; the tasks
    // filter works without the super user, as the third row shows. A source filter is put in
    // brackets before AND, so that an OR inside it keeps its meaning, and an empty source leaves
    // the condition alone.
    const struct {
        const char* Name;
        bool Network, Super, HidePrivate, HideTasks;
        QString Source, Private, Tasks;
    } cases[] = {
        {"single user", false, true, true, true, "C_Priority=2", "C_Priority=2", "C_Priority=2"},
        {"network, options off", true, true, false, false, "C_Priority=2", "C_Priority=2", "C_Priority=2"},
        {"network, not super", true, false, true, true, "C_Priority=2", "C_Priority=2",
         "(C_Priority=2) AND C_Modifier=1"},
        {"network, both on", true, true, true, true, "C_Priority=2",
         "(C_Priority=2) AND (C_Modifier=1 OR C_Private=" + no + ")", "(C_Priority=2) AND C_Modifier=1"},
        {"network, no source", true, true, true, true, "", "C_Modifier=1 OR C_Private=" + no, "C_Modifier=1"},
    };
    for (const auto& c : cases) {
        // Marker file, user and options keep their state between passes, so each pass sets all
        // four inputs again.
        SetNetworkInstallation(c.Network);
        TKdDataFileEnvironment::LoginUser()->SetSuper(c.Super);
        LiveOptions().SetHideOtherUsersPrivateData(c.HidePrivate);
        LiveOptions().SetHideOtherUsersTasks(c.HideTasks);
        EXPECT_EQ(TKdUtils::ApplyHideOtherUsersPrivateDataFilter(c.Source), c.Private) << c.Name;
        EXPECT_EQ(TKdUtils::ApplyHideOtherUsersTasksFilter(c.Source), c.Tasks) << c.Name;
    }

    File().Close({}, false, false);
    // The last row left the network marker in place, so here it is the closed file that stops the
    // filter.
    EXPECT_EQ(TKdUtils::ApplyHideOtherUsersTasksFilter("C_Priority=2"), "C_Priority=2") << "no file open";
}

}  // namespace
