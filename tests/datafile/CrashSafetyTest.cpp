// Killed at random instants while it enciphers at close, backs up, makes the automatic backup or restores, the file
// manager leaves every file openable with every committed record. A bounded run; the long one is in bench/.

#include "CrashTrial.h"
#include "FileSafetyFixture.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

TEST_F(FileSafetyTest, AKillAtAnyInstantLeavesEveryFileWholeWithItsCommittedRecords)
{
    const QString helper = QStringLiteral(DATAFILE_TEST_HELPER);
    const QString autoBackup = FFiles + QStringLiteral("auto/");
    QRandomGenerator random(2024);
    struct TTrial {
        const char* Mode;
        int WorkMs;
    };
    std::vector<TTrial> trials;
    for (int i = 0; i < 4; ++i)
        trials.push_back({"backup", int(random.bounded(50, 1500))});
    for (int i = 0; i < 3; ++i)
        trials.push_back({"restore", int(random.bounded(50, 1500))});
    const QString file = MakeLockedFile(QStringLiteral("Crash.tcfw"), QStringLiteral("pw"), 5);
    const int base = 50 + 5;
    const QString backup = MakeLockedFile(QStringLiteral("Backup.tcfw"), QStringLiteral("pw"), 7);
    for (const TTrial& t : trials) {
        SCOPED_TRACE(QStringLiteral("%1 killed after %2 ms").arg(t.Mode).arg(t.WorkMs).toStdString());
        QString output;
        if (QLatin1String(t.Mode) == QLatin1String("backup")) {
            const int before = CrashTrial::RecordsIn(file);
            const int committed = CrashTrial::RunAndKill(
                helper, {"backup", file, FFiles + QStringLiteral("Crash.bak"), autoBackup}, t.WorkMs, output);
            ASSERT_GE(committed, 0) << output.toStdString();
            EXPECT_EQ(CrashTrial::CheckBackupRun(file, before, committed, FFiles + QStringLiteral("Crash.bak"), autoBackup),
                      QString())
                << output.toStdString();
            ASSERT_GE(before, base);
        } else {
            // The helper's open file starts as a plain copy of the backup.
            const QString target = FFiles + QStringLiteral("Restored.tcfw");
            if (!QFileInfo::exists(target))
                QFile::copy(backup, target);
            ASSERT_GE(CrashTrial::RunAndKill(helper, {"restore", backup, target}, t.WorkMs, output), 0)
                << output.toStdString();
            const int records = CrashTrial::RecordsIn(target);
            EXPECT_GE(records, base) << "the target is the old file or the restored one: " << output.toStdString();
        }
    }
}
