// The TarvinCalendar program as a user starts it, in processes of its own: the first start makes and opens a new
// file, a second start hands over to the first and ends, and SIGTERM shuts the first down in order.

#include "ShellFixture.h"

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
