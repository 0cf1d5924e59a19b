// A file that the server on this computer holds open is backed up by the server while another client writes to it:
// the backup is one consistent moment, restorable with gbak, and the manager's restore reads it.

#include "FileSafetyFixture.h"
#include "qxTarvinSoftwareOptions.h"

#include <QProcess>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST_F(FileSafetyTest, AServerFileIsBackedUpByTheServerAsOneMomentWhileAnotherClientWrites)
{
    const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    TTwOptions::Sole().SetSYSDBAPassword(server.AdminPassword());
    const QString path = server.DataFolder() + QStringLiteral("/shared.tcfw");
    QFile::remove(path);
    MakeFile(path);
    TKdDBFileBase::Sole().ConnectToServer(server.Host(), path, server.AdminUser(), server.AdminPassword(), QString());
    ASSERT_TRUE(TKdDBFileBase::Sole().ConnectedToLocalServer());

    // The other client commits one row after another, each with the next number.
    std::atomic<int> committed{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        TqxFIBConnection conn;
        conn.Open(server.Host() + QLatin1Char(':') + path, server.AdminUser(), server.AdminPassword());
        for (int n = 1; !stop; ++n) {
            conn.ExecuteNonQueryInTrans(
                QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (%1, 'row')").arg(10000 + n));
            committed = n;
        }
        conn.Close();
    });
    ASSERT_TRUE(TestSupport::WaitFor([&] { return committed >= 20; }));
    const int before = committed;
    const QString backup = FFiles + QStringLiteral("shared.tcfwbak");
    const bool backedUp = Manager().Backup(backup);
    const int after = committed;
    stop = true;
    writer.join();
    ASSERT_TRUE(backedUp) << Shown.join('\n').toStdString();
    EXPECT_TRUE(FClient.Log.isEmpty()) << "the file stayed open";

    // gbak restores it; it holds the rows 1..k of one moment, without a gap.
    const QString restored = FFiles + QStringLiteral("restored.tcfw");
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), backup, restored});
    ASSERT_TRUE(gbak.waitForFinished(TestSupport::EventDeadlineMs));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAll().toStdString();
    TqxFIBConnection conn;
    conn.Open(restored, TestSupport::EmbeddedUser, QString());
    IDataSetSourcePtr rows = conn.ExecuteReader(
        QStringLiteral("SELECT COUNT(*), COALESCE(MAX(C_ID), 10000) - 10000 FROM T_EventLabel WHERE C_ID > 10000"));
    const int count = rows->Fields()[0].AsInteger();
    const int highest = rows->Fields()[1].AsInteger();
    rows.reset();
    conn.Close();
    EXPECT_EQ(count, highest) << "no row missing below the newest one";
    EXPECT_GE(count, before);
    EXPECT_LE(count, after);

    // The manager's restore takes the server's backup too.
    TKdDBFileBase::Sole().Close({}, false, false);
    ASSERT_TRUE(Manager().Open(MakeFile(FFiles + QStringLiteral("local.tcfw"))));
    const QString target = FFiles + QStringLiteral("fromserver.tcfw");
    Shown.clear();
    EXPECT_EQ(int(Manager().Restore(backup, target)), int(TRestoreResult::rrSuccess))
        << Shown.join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(OpenName(), "fromserver.tcfw");
    EXPECT_EQ(TKdDBFileBase::Sole()
                  .Conn()
                  ->ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_EventLabel WHERE C_ID > 10000"))
                  ->Fields()[0]
                  .AsInteger(),
              count);
}
