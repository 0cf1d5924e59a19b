// The desktop program's run of the server manager's database set-up, with small programs standing in for it.

#include "LocalServerSetup.h"

#include "TestSupport.h"

#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each case puts a shell script, or nothing, in the program's place, then checks the result and
// the message.
TEST(LocalServerSetupTest, TheSetUpRunsWithItsSwitchAndAFailureIsShown)
{
    QTemporaryDir dir;
    const QString asked = dir.filePath(QStringLiteral("asked"));
    struct TCase {
        const char* Name;
        QByteArray Script;  // empty: no program
        bool Result;
        QString Shown;
    };
    const std::vector<TCase> cases = {
        {"no server manager", {}, false, {}},
        {"a set-up that works", "exit 0", true, {}},
        {"a settings file it cannot write",
         "echo \"Set these lines in it:\"; echo \"RemoteServicePort = 3052\"; exit 1", false,
         "Set these lines in it:\nRemoteServicePort = 3052"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString program = dir.filePath(QStringLiteral("server-manager"));
        QFile::remove(program);
        // A file left from the case before would otherwise pass for this one's call.
        QFile::remove(asked);
        if (!c.Script.isEmpty()) {
            // The script notes its arguments before the case's own commands, so even a failing run
            // leaves them behind.
            TestSupport::WriteFile(program, "#!/bin/sh\necho \"$@\" > '" + asked.toUtf8() + "'\n" + c.Script + "\n");
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        TLocalServerSetup::SetServerManagerProgram(program);
        QStringList shown;
        // Accepts the message box as it opens, since nobody else would close it and Run would
        // wait.
        const TestSupport::TModalAnswerer answerer([&shown](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                shown << box->text();
                box->accept();
            }
        });
        EXPECT_EQ(TLocalServerSetup::Run(), c.Result);
        // The expected text has no line break at its end, although echo prints one.
        EXPECT_EQ(shown, c.Shown.isEmpty() ? QStringList() : QStringList{c.Shown});
        if (!c.Script.isEmpty()) {
            EXPECT_EQ(TestSupport::ReadFile(asked), "/firebirdsetup\n");
        }
    }
    // The program path is static and would otherwise still point into the removed folder.
    TLocalServerSetup::SetServerManagerProgram({});
}
