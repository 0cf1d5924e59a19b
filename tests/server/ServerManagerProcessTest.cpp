// The server manager as a real program, one instance per user session: a second start without a switch ends at
// once and leaves the first running, "show" hands the first the request to come to the front, "quit" ends it.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Program = QStringLiteral(TARVIN_BINARY_DIR "/apps/TarvinOrganizerServer/TarvinOrganizerServer");

}  // namespace

TEST(ServerManagerProcessTest, OneInstanceAnswersShowAndQuit)
{
    QTemporaryDir home;
    const QString run = home.path() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(run));
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto start = [&env](const QStringList& AArguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(Program, AArguments);
        return process;
    };

    std::unique_ptr<QProcess> first = start({});
    const auto stop = qScopeGuard([&first] {
        if (first->state() != QProcess::NotRunning) {
            first->kill();
            first->waitForFinished();
        }
    });
    ASSERT_TRUE(first->waitForStarted());
    // Its lock and its socket in the session folder: the instance is there.
    ASSERT_TRUE(TestSupport::WaitFor(
        [&run] { return QDir(run).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size() >= 2; }));

    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("/show")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        std::unique_ptr<QProcess> second = start(arguments);
        ASSERT_TRUE(second->waitForFinished(60000));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(first->state(), QProcess::Running);
    }

    std::unique_ptr<QProcess> quit = start({QStringLiteral("/quit")});
    ASSERT_TRUE(quit->waitForFinished(60000));
    EXPECT_EQ(quit->exitCode(), 0);
    ASSERT_TRUE(first->waitForFinished(60000)) << "the running instance did not end";
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
}
