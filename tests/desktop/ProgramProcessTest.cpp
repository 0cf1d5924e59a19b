// The TarvinCalendar program as a user starts it, in processes of its own: the first start makes and opens a new
// file, a second start hands over to the first and ends, and SIGTERM shuts the first down in order; however it
// ends, a file with a password is left enciphered, its automatic backup too.

#include "ShellFixture.h"

#include "Event.h"
#include "KdDBFileEncryption.h"
#include "KdRememberedPasswordManager.h"
#include "qxDateUtils.h"
#include "qxFileUtils.h"
#include "qxIniFile.h"

#include <QProcess>
#include <csignal>

namespace {

class ProgramProcessTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        NoOnlineServices(ProgramOptionsFile());
    }
    void TearDown() override
    {
        for (QProcess* process : {&FFirst, &FSecond})
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        ShellTest::TearDown();
    }
    static void Start(QProcess& AProcess)
    {
        AProcess.setProcessChannelMode(QProcess::ForwardedChannels);
        AProcess.start(QStringLiteral(TARVIN_CALENDAR_PROGRAM), {});
        ASSERT_TRUE(AProcess.waitForStarted());
    }
    static bool Ended(QProcess& AProcess)
    {
        return TestSupport::WaitFor([&AProcess] { return AProcess.state() == QProcess::NotRunning; });
    }
    // The options file is named after the program.
    static QString ProgramOptionsFile() { return TAppInfo::AppDataPath() + QStringLiteral("TarvinCalendar.ini"); }
    // The embedded engine holds an open data file locked.
    bool FileIsOpen() const { return QFileInfo::exists(NewFile()) && !TFileUtils::CanReadFile(NewFile()); }

    QProcess FFirst, FSecond;
};

}  // namespace

TEST_F(ProgramProcessTest, ASecondStartHandsOverAndSIGTERMShutsTheFirstDownInOrder)
{
    Start(FFirst);
    ASSERT_TRUE(TestSupport::WaitFor([this] { return FileIsOpen(); })) << "the first start makes and opens a file";

    Start(FSecond);
    ASSERT_TRUE(Ended(FSecond));
    EXPECT_EQ(FSecond.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FSecond.exitCode(), 0);
    EXPECT_EQ(FFirst.state(), QProcess::Running) << "the first instance goes on";

    ::kill(pid_t(FFirst.processId()), SIGTERM);
    ASSERT_TRUE(Ended(FFirst));
    EXPECT_EQ(FFirst.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FFirst.exitCode(), 0) << "every step of the shut-down succeeded";
    const TqxIniFile options(ProgramOptionsFile());
    EXPECT_FALSE(options.ReadString(QStringLiteral("FormBounds"), QStringLiteral("TMainForm")).isEmpty());
    EXPECT_FALSE(options.ReadBool(QStringLiteral("General"), QStringLiteral("FirstTimeToUse"), true));
    // Closed properly: it opens without a repair.
    TKdDBFileBase::Sole().Open(NewFile(), QString());
    EXPECT_TRUE(TKdDBFileBase::Sole().Active());
    TKdDBFileBase::Sole().Close({}, false, false);
}

namespace {

// A text typed into the file, which no enciphered copy may show.
const QByteArray Secret = "MidsummerPlanningAtTheLake";

bool HoldsSecret(const QString& APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(Secret);
}

}  // namespace

// SIGTERM (what a log-out sends) and a lost display end the program without Exit: the password-protected file it
// had open is enciphered whole all the same, and the automatic backup holds only the enciphered copy.
TEST_F(ProgramProcessTest, EveryEndOfTheProgramLeavesAPasswordFileEncipheredAndItsBackupToo)
{
    const QString path = Documents() + QStringLiteral("Secret.tcfw");
    const QString backup = Documents() + QStringLiteral("Tarvin Organizer AutoBackup/Secret.tcfw");
    {
        TKdDBFileBase& file = TKdDBFileBase::Sole();
        file.New(path, QStringLiteral("pw"));
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(QString::fromLatin1(Secret));
        event->SetStartTime(EncodeDateTime(2030, 6, 21, 9, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2030, 6, 21, 10, 0, 0, 0));
        event->Save();
        file.TempClose();
    }
    ASSERT_TRUE(HoldsSecret(path)) << "the plain file shows the text";
    TKdRememberedPasswordManager::SavePasswordForOpenFile(path, QStringLiteral("pw"));
    // Started hidden, the program opens the file with its remembered password.
    TqxIniFile(ProgramOptionsFile(), TIniMode::tiomWriteThrough)
        .WriteBool(QStringLiteral("General"), QStringLiteral("MinimizeToSystemTray"), true);

    struct Case {
        const char* What;
        bool LoseDisplay;
    };
    for (const Case& c : {Case{"SIGTERM", false}, Case{"the display goes", true}}) {
        SCOPED_TRACE(c.What);
        QProcess display;
        if (c.LoseDisplay) {
            // The X server tells its display number on the descriptor named.
            display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            ASSERT_TRUE(display.waitForStarted());
            ASSERT_TRUE(TestSupport::WaitFor([&display] { return display.canReadLine(); }));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.readLine().trimmed()));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            FFirst.setProcessEnvironment(env);
        }
        FFirst.setProcessChannelMode(QProcess::ForwardedChannels);
        FFirst.start(QStringLiteral(TARVIN_CALENDAR_PROGRAM), {path, QStringLiteral("/startup")});
        ASSERT_TRUE(FFirst.waitForStarted());
        ASSERT_TRUE(TestSupport::WaitFor([&path] { return !TFileUtils::CanReadFile(path); })) << "the file opens";
        if (c.LoseDisplay) {
            display.kill();
            display.waitForFinished();
        } else {
            ::kill(pid_t(FFirst.processId()), SIGTERM);
        }
        ASSERT_TRUE(Ended(FFirst));
        EXPECT_EQ(FFirst.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(TToBeOpenedKdDBFile::Classify(path), TEncryptedKdDBFileVersion::ekdfv3);
        EXPECT_TRUE(TKdDBFileEncryption3::IsContentEncrypted(path));
        EXPECT_FALSE(HoldsSecret(path)) << "the texts are enciphered too";
        ASSERT_TRUE(QFileInfo::exists(backup));
        EXPECT_TRUE(TKdDBFileEncryption3::IsContentEncrypted(backup));
        EXPECT_FALSE(HoldsSecret(backup)) << "the backup is never plain";
        // Back to the plain file for the next case.
        TKdDBFileEncryptionFacade::Decrypt(path, QStringLiteral("pw"));
        FFirst.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    }
}
