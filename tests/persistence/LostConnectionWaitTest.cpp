// The wait for a lost server connection, against a server of its own stopped under an open connection and started
// again: the statement goes on once the server is back; Abort tells the user and ends the program.

#include "FIBLostConnectionWait.h"
#include "FirebirdServer.h"
#include "TestSupport.h"
#include "qxException.h"
#include "qxFIBDB.h"
#include "qxMessageForm.h"
#include "qxRSStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {

using TestSupport::TFirebirdServer;

// Each test gets a private server, because stopping a shared one would cut off other tests. FConn
// is opened while the server runs, so the first statement after a stop is the one that discovers
// the loss.
class LostConnectionWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FServer.Start(&error)) << error.toStdString();
        FDataSource = FServer.CreateDatabase(QStringLiteral("wait.fdb"));
        FConn.Open(FDataSource, TFirebirdServer::AdminUser(), FServer.AdminPassword());
        FConn.ExecuteNonQueryInTrans(QStringLiteral("CREATE TABLE T_Item (C_ID INTEGER NOT NULL PRIMARY KEY)"));
        TqxFIBConnection::SetLostConnectionHandler(&TFIBLostConnectionWait::Run);
        // Counted instead of carried out, so the test process outlives Abort and can check how
        // often the end was requested.
        TFIBLostConnectionWait::SetEndProgram([this] { ++FEnded; });
    }
    void TearDown() override
    {
        // Both hooks are static and the second one captures this fixture, so they must be removed
        // before it is destroyed.
        TqxFIBConnection::SetLostConnectionHandler({});
        TFIBLostConnectionWait::SetEndProgram({});
    }

    int Insert(int AId)
    {
        return FConn.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_Item (C_ID) VALUES (%1)").arg(AId));
    }
    void StartServer()
    {
        QString error;
        ASSERT_TRUE(FServer.Start(&error)) << error.toStdString();
    }

    TFirebirdServer FServer;
    QString FDataSource;
    TqxFIBConnection FConn;
    int FEnded = 0;
};

TEST_F(LostConnectionWaitTest, TheWaitKeepsTryingUntilTheServerIsBackAndTheStatementGoesOn)
{
    FServer.Stop();
    // QPointer turns null when the form is destroyed. That stops the polling below and later
    // proves that the form was freed.
    QPointer<TqxMessageForm> wait;
    int firstInterval = 0;
    bool restarted = false;
    // Once the first attempt has failed (the next one is 10 s away), the server comes back.
    std::function<void()> restartAfterFirstAttempt = [&] {
        if (!wait)
            return;
        // The interval is 100 ms before the first attempt and RetrySeconds * 1000 afterwards, so
        // the change shows that an attempt has failed. Until then this function reschedules
        // itself; a blocking loop would keep the form's own timer from firing.
        if (wait->AutoExecTimer()->interval() != TFIBLostConnectionWait::RetrySeconds * 1000) {
            QTimer::singleShot(100, restartAfterFirstAttempt);
            return;
        }
        StartServer();
        restarted = true;
    };
    // Must be armed before Insert, which does not return until the modal wait has ended.
    TestSupport::OnNextModal(
        [&](QWidget* AWindow) {
            wait = qobject_cast<TqxMessageForm*>(AWindow);
            ASSERT_TRUE(wait);
            EXPECT_EQ(wait->Message->text(), TqxRSStore::Sole().Get("TryingToReconnectToTheServerPrompt"));
            EXPECT_TRUE(wait->Button(TMsgDlgBtn::mbAbort));
            EXPECT_EQ(wait->findChildren<QPushButton*>().size(), 1) << "Abort is the only button";
            firstInterval = wait->AutoExecTimer()->interval();
            restartAfterFirstAttempt();
        },
        60000);

    EXPECT_EQ(Insert(1), 1) << "the statement ran once the connection was back";
    EXPECT_EQ(firstInterval, 100) << "the first attempt comes 0.1 s after the wait shows";
    EXPECT_TRUE(restarted) << "the first attempt failed and the next one was 10 s away";
    EXPECT_FALSE(wait) << "the wait closed and was freed";
    EXPECT_EQ(FEnded, 0);
    // A second statement shows that the connection itself is usable again, not just that the
    // interrupted statement got through.
    EXPECT_EQ(Insert(2), 1);
}

TEST_F(LostConnectionWaitTest, AbortTellsTheUserAndEndsTheProgram)
{
    FServer.Stop();
    QString told;
    TestSupport::OnNextModal(
        [&](QWidget* AWindow) {
            auto* wait = qobject_cast<TqxMessageForm*>(AWindow);
            ASSERT_TRUE(wait);
            // The hook for the message box is armed before the click, since the click can open the
            // box at once. Closing the box lets the abort go on to the end of the program.
            TestSupport::OnNextModal(
                [&](QWidget* ABox) {
                    if (auto* box = qobject_cast<QMessageBox*>(ABox))
                        told = box->text();
                    ABox->close();
                },
                60000);
            wait->Button(TMsgDlgBtn::mbAbort)->click();
        },
        60000);

    EXPECT_THROW(Insert(1), EqxDBConnectionLost) << "only the injected end returns, and then nothing succeeded";
    EXPECT_EQ(told, TqxRSStore::Sole().Get("DBLostConnectErrMsg"));
    EXPECT_EQ(FEnded, 1);
}

TEST_F(LostConnectionWaitTest, ABackgroundThreadShowsNoWindowAndTriesOneReconnect)
{
    // A connection handed to a thread of its own; the restart cuts it before the thread's first statement.
    TqxFIBConnection conn;
    conn.Open(FDataSource, TFirebirdServer::AdminUser(), FServer.AdminPassword());
    FServer.Stop();
    // The server is back before the thread starts, so the connection is broken but a single
    // reconnect can mend it.
    StartServer();
    int inserted = 0;
    std::thread worker([&] {
        try {
            // An exception leaving a thread function would terminate the process. Swallowed here,
            // it leaves inserted at 0 and the expectation below reports the failure.
            inserted = conn.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_Item (C_ID) VALUES (7)"));
        } catch (const std::exception&) {
        }
    });
    // The main thread runs no event loop while it waits, so the worker must manage without it.
    // Joining first also makes it correct to read the plain int afterwards.
    worker.join();
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(FEnded, 0);
}

}  // namespace
