// Two processes, each in a network namespace of its own on a bridge the test makes, synchronise their data files
// through their Synchronize windows over the LAN layer: one asks, the other agrees, and both files end with the
// same records. Each process is this test program running the disabled peer test below.

#include "NetworkNamespaces.h"
#include "Options.h"
#include "SynchronizeForm.h"
#include "SynchronizerFiles.h"
#include "qxMessages.h"

#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace SyncTest;

const QString Broadcast = QStringLiteral("192.168.80.255");
const QString PeerTest = QStringLiteral("SynchronizerPeerProcess.DISABLED_Run");

void Say(const QString& ALine)
{
    std::cout << ALine.toStdString() << std::endl;
}

// The part of one process, told through the environment: its file and password, and whether it starts the run
// ("initiator", once it lists the other device) or agrees to it ("responder", which says READY when its network
// runs). Each says how its run ended and stops by itself.
class SynchronizerPeerProcess : public FirebirdFileTest::FirebirdFileFixture {};

TEST_F(SynchronizerPeerProcess, DISABLED_Run)
{
    const QString role = qEnvironmentVariable("TARVIN_SYNC_PEER");
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as a peer process of SynchronizerNamespaces";
    TTestSyncFile file(qEnvironmentVariable("TARVIN_SYNC_FILE"), qEnvironmentVariable("TARVIN_SYNC_PASSWORD"));
    TOptions::Sole().IniFile().WriteString("Synchronize", "BroadcastAddress", Broadcast);
    QPointer<TSynchronizeForm> form = new TSynchronizeForm(nullptr, file);
    const auto cleanup = qScopeGuard([&] {
        delete form.data();
        TqxTetherManager::FreeThreads();
    });
    form->show();
    PostPrivateMessage(form, TSynchronizeForm::WM_START_CONNECTING, 0, 0);
    if (role == "initiator") {
        ASSERT_TRUE(TestSupport::WaitFor([&] { return form->RemoteProfiles().size() == 1; }))
            << "the other device was never listed";
        form->actStart->trigger();
    } else {
        ASSERT_TRUE(TestSupport::WaitFor([&] { return form->SynchronizeApp()->Manager()->Enabled(); }))
            << "the network does not start";
        Say(QStringLiteral("READY"));
        ASSERT_TRUE(TestSupport::WaitFor([&] { return form->SyncStatus() == 2; })) << "no request came";
        form->actAgree->trigger();
    }
    EXPECT_TRUE(TestSupport::WaitFor([&] { return form->SyncStatus() == 5; }));
    Say("STATUS " + form->lblStatus->text());
    // The window's network goes once the run completed; its last message leaves first.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return form->SynchronizeApp() == nullptr; }));
}

class SynchronizerNamespaces : public SyncFiles {
protected:
    std::unique_ptr<QProcess> StartPeer(const QString& AHost, const QString& ARole, const QString& APath,
                                        const QString& APassword)
    {
        return FNet.StartPeerTest(AHost, PeerTest,
                                  {{"TARVIN_SYNC_PEER", ARole}, {"TARVIN_SYNC_FILE", APath}, {"TARVIN_SYNC_PASSWORD", APassword}});
    }

    TestSupport::TNetworkNamespaces FNet{QStringLiteral("tvsync-")};
};

// Both files changed since their last run: a new record on each side, a change on one and a deletion on the
// other arrive, and afterwards the two files hold the same records and the same bookkeeping.
TEST_F(SynchronizerNamespaces, TwoProcessesSynchroniseTheirFiles)
{
    const TestSupport::TNetworkNamespaces::TStart start = FNet.Start({{"a", "192.168.80.1/24"}, {"b", "192.168.80.2/24"}});
    if (start.Skip)
        GTEST_SKIP() << start.Why.toStdString();
    ASSERT_TRUE(start.Why.isEmpty()) << start.Why.toStdString();

    // What both files held after their last run, half an hour ago.
    const QString note = NewGUID();
    const QString contact = NewGUID();
    const QString lastRun =
        FileA->Conn().DateTimeToSQL(QDateTimeToDateTime(QDateTime::currentDateTime().addSecs(-1800)));
    const QString guidA = FileA->GUID();
    const QString guidB = FileB->GUID();
    for (TTestSyncFile* file : {FileA.get(), FileB.get()}) {
        file->InsertInfo("T_Note", 6, {{"C_GUID", note}, {"C_Title", "as it was"}});
        file->InsertInfo("T_Contact", 1, {{"C_GUID", contact}, {"C_FullName", "Ann"}});
        for (const auto& [from, to] : {std::pair{guidA, guidB}, std::pair{guidB, guidA}})
            file->Exec(Format("INSERT INTO T_SyncInfo (C_ID, C_From, C_To, C_LastSyncTime, C_SyncVersion) VALUES "
                              "(%d, '%s', '%s', %s, 3)",
                              {file->NextID("T_SyncInfo"), from, to, lastRun}));
    }
    const QString changedNow = "C_CreationTime = CURRENT_TIMESTAMP, C_LastModificationTime = CURRENT_TIMESTAMP";
    const QString newOfA = FileA->GUIDOf("T_Note", FileA->InsertInfo("T_Note", 6, {{"C_Title", "new of A"}}));
    const QString newOfB = FileB->GUIDOf("T_Contact", FileB->InsertInfo("T_Contact", 1, {{"C_FullName", "new of B"}}));
    FileA->Exec(Format("UPDATE T_Note SET %s WHERE C_GUID = '%s'", {changedNow, newOfA}));
    FileB->Exec(Format("UPDATE T_Contact SET %s WHERE C_GUID = '%s'", {changedNow, newOfB}));
    FileA->Exec(Format("UPDATE T_Note SET C_Title = 'changed on A', C_LastModificationTime = CURRENT_TIMESTAMP WHERE "
                       "C_GUID = '%s'",
                       {note}));
    FileB->Exec(Format("DELETE FROM T_Contact WHERE C_GUID = '%s'", {contact}));
    // Each process opens its own file.
    FileA.reset();
    FileB.reset();

    std::unique_ptr<QProcess> responder = StartPeer("b", "responder", PathB, PasswordB);
    QString responderStart;
    const bool ready = TestSupport::WaitForOutput(*responder, "READY", responderStart, TestSupport::EventDeadlineMs);
    std::unique_ptr<QProcess> initiator;
    if (ready)
        initiator = StartPeer("a", "initiator", PathA, PasswordA);
    const QList<TestSupport::TProcessEnd> ends = TestSupport::FinishAll(
        ready ? QList<QProcess*>{responder.get(), initiator.get()} : QList<QProcess*>{responder.get()},
        4 * TestSupport::EventDeadlineMs);
    const QString responderOutput = responderStart + ends[0].Output;
    ASSERT_TRUE(ready) << responderOutput.toStdString();
    const QString initiatorOutput = ends[1].Output;
    const QString completed = "STATUS Synchronization is completed.";
    EXPECT_TRUE(initiatorOutput.contains(completed)) << initiatorOutput.toStdString();
    EXPECT_TRUE(responderOutput.contains(completed)) << responderOutput.toStdString();
    EXPECT_EQ(ends[1].ExitCode, 0) << initiatorOutput.toStdString();
    EXPECT_EQ(ends[0].ExitCode, 0) << responderOutput.toStdString();

    Open();
    for (TTestSyncFile* file : {FileA.get(), FileB.get()}) {
        SCOPED_TRACE(file->FileName().toStdString());
        EXPECT_EQ(file->Value(Format("SELECT C_Title FROM T_Note WHERE C_GUID = '%s'", {newOfA})), "new of A");
        EXPECT_EQ(file->Value(Format("SELECT C_FullName FROM T_Contact WHERE C_GUID = '%s'", {newOfB})), "new of B");
        EXPECT_EQ(file->Value(Format("SELECT C_Title FROM T_Note WHERE C_GUID = '%s'", {note})), "changed on A");
        EXPECT_EQ(file->Count(Format("SELECT COUNT(*) FROM T_Contact WHERE C_GUID = '%s'", {contact})), 0);
        EXPECT_EQ(file->Count(Format("SELECT COUNT(*) FROM T_SyncInfo WHERE C_LastSyncTime > %s", {lastRun})), 2);
    }
    EXPECT_EQ(FileA->Snapshot(false), FileB->Snapshot(false));
}

}  // namespace
