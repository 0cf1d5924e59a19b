// Killed at random instants while it enciphers at close, backs up (the automatic backup too), restores, upgrades an
// older file, imports a CSV file or synchronises, the program leaves every file openable, as before a run or as
// after it, and the original of a copy as it was. A bounded run: TrialsEach trials of each operation; the full 100
// each is bench_crash_safety (bench/README.md).

#include "CrashTrial.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

constexpr int TrialsEach = 3;

class CrashSafetyTest : public ::testing::TestWithParam<int> {};

TEST_P(CrashSafetyTest, AKillAtAnyInstantLeavesEveryFileAsBeforeOrAfterARun)
{
    const CrashTrial::TCrashTrials::TOperation& operation = CrashTrial::TCrashTrials::Operations()[GetParam()];
    CrashTrial::TCrashTrials trials;
    QRandomGenerator random(2024 + GetParam());
    for (int i = 0; i < TrialsEach; ++i) {
        const int workMs = int(random.bounded(50, 2500));
        SCOPED_TRACE(QStringLiteral("%1 killed after %2 ms").arg(operation.Name).arg(workMs).toStdString());
        const QString failure = (trials.*operation.Trial)(workMs);
        EXPECT_EQ(failure, QString()) << "files kept in " << trials.Folder().toStdString();
        if (!failure.isEmpty()) {
            trials.KeepFiles();
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashSafetyTest,
                         ::testing::Range(0, int(CrashTrial::TCrashTrials::Operations().size())),
                         [](const ::testing::TestParamInfo<int>& AInfo) {
                             return std::string(CrashTrial::TCrashTrials::Operations()[AInfo.param].Name);
                         });

}  // namespace
