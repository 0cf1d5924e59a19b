#include "TestSupport.h"
#include "qxUniqueAppInstance.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Waits for a line of the helper's output.
bool WaitForLine(QProcess& p, const QByteArray& line, int timeoutMs = TestSupport::EventDeadlineMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        while (p.canReadLine())
            if (p.readLine().trimmed() == line)
                return true;
        if (p.state() == QProcess::NotRunning && !p.canReadLine())
            return false;
        p.waitForReadyRead(100);
    }
    return false;
}

}  // namespace

// The helper runs first; this test process plays the second start.
TEST(UniqueAppInstanceTest, ASecondStartTellsTheFirstToComeToTheFrontOrToQuit)
{
    const QString text = QUuid::createUuid().toString().toUpper();
    QProcess first;
    first.start(QStringLiteral(FOUNDATION_TEST_HELPER), {"instance", text});
    ASSERT_TRUE(WaitForLine(first, "ready"));

    bool existed = false;
    {
        TUniqueAppInstance checkOnly(text, existed, true, false);
        EXPECT_TRUE(existed);
    }
    {
        TUniqueAppInstance second(text, existed, false, false);
        EXPECT_TRUE(existed);
    }
    ASSERT_TRUE(WaitForLine(first, "front"));
    EXPECT_FALSE(first.canReadLine());  // the check-only start told nothing
    {
        TUniqueAppInstance second(text, existed, false, true);
        EXPECT_TRUE(existed);
    }
    EXPECT_TRUE(WaitForLine(first, "quit"));
    ASSERT_TRUE(first.waitForFinished(TestSupport::EventDeadlineMs));
    EXPECT_EQ(first.exitCode(), 0);

    // The first instance is gone, and with it its lock: the next start is a first instance again.
    TUniqueAppInstance next(text, existed, false, false);
    EXPECT_FALSE(existed);
    QProcess other;
    other.start(QStringLiteral(FOUNDATION_TEST_HELPER), {"instance", text});
    ASSERT_TRUE(other.waitForFinished(TestSupport::EventDeadlineMs));
    EXPECT_EQ(other.exitCode(), 3);  // it found this process running
}
