/*
 * Follows a change of options from its source to the listeners. A recording observer writes each
 * call to a log owned by the test, so one list shows who was called, in what order and with which
 * bits. The first test calls the manager directly; the second has another database connection post
 * events, which must come out of the manager as option kinds. The manager is process-wide, so each
 * test takes its observers off before they go out of scope.
 */
#include "DataFileFixture.h"
#include "EventAlerterWait.h"
#include "OptionsNotificationMgr.h"

#include <QTest>

namespace {

// Keeps only a reference to the log, which must therefore outlive it. Kinds are logged as a
// decimal number, so okFont reaches observer "first" as "first 128".
class TRecordingObserver : public IOptionsObserver {
public:
    TRecordingObserver(QString name, QStringList& log) : FName(std::move(name)), FLog(log) {}
    void OptionsModified(TOptionsKinds AKinds) override
    {
        FLog << QStringLiteral("%1 %2").arg(FName).arg(AKinds.Bits());
    }

private:
    QString FName;
    QStringList& FLog;
};

TEST(OptionsNotificationMgrTest, ObserversHearFirstThenHandlersEachOnce)
{
    // Kinds are single bits: 0x0801 is bits 0 and 11 together.
    EXPECT_EQ((TOptionsKinds{okGeneral, okTasksInCalendarView}).Bits(), 0x0801);
    TOptionsNotificationMgr& mgr = TOptionsNotificationMgr::Sole();
    QStringList log;
    TRecordingObserver first(QStringLiteral("first"), log), second(QStringLiteral("second"), log);
    const TOptionsModifiedEvent handler(&log,
                                        [&log](TOptionsKinds k) { log << QStringLiteral("handler %1").arg(k.Bits()); });
    // The handler is added before the observers and still has to be called after them. The
    // repeated adds below must neither double a call nor change the order.
    mgr.AddOnOptionsModifiedEvent(handler);
    mgr.AttachObserver(&first);
    mgr.AttachObserver(&second);
    mgr.AttachObserver(&first);
    mgr.AddOnOptionsModifiedEvent(handler);

    struct TCase {
        const char* Name;
        TOptionsKinds Kinds;
        QStringList Heard;
    };
    for (const TCase& c : {TCase{"font", {okFont}, {"first 128", "second 128", "handler 128"}},
                           TCase{"empty set", {}, {"first 0", "second 0", "handler 0"}}}) {
        SCOPED_TRACE(c.Name);
        log.clear();
        mgr.OptionsModified(c.Kinds);
        EXPECT_EQ(log, c.Heard);
    }

    // One detach is enough although the observer was attached twice.
    mgr.DetachObserver(&first);
    mgr.RemoveOnOptionsModifiedEvent(handler);
    log.clear();
    mgr.OptionsModified({okToday});
    EXPECT_EQ(log, QStringList{"second 8"});
    mgr.DetachObserver(&second);
    TOptionsNotificationMgr::FreeSole();
}

using OptionsLabelEventsTest = DataFileTest;

TEST_F(OptionsLabelEventsTest, OtherClientsLabelChangesAreBroadcastWhileTheFileIsOpen)
{
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    const QString path = MakeServerFile("labels.tcft");

    QStringList log;
    TRecordingObserver observer(QStringLiteral("heard"), log);
    TOptionsNotificationMgr::Sole().AttachObserver(&observer);
    File().ConnectToServer(server.Host(), path, "sysdba", server.AdminPassword(), QString());
    // The server confirms the registration before anything is posted.
    ASSERT_TRUE(TestSupport::WaitUntilListening(File().Conn()->EventAlerter()));

    TqxFIBConnection other;
    other.Open(server.Host() + ":" + path, TestSupport::TFirebirdServer::AdminUser(), server.AdminPassword());
    // Firebird delivers a posted event when the transaction commits, so each post runs in a
    // transaction of its own.
    const auto post = [&](const char* name) {
        other.ExecuteNonQueryInTrans(
            QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END").arg(QLatin1String(name)));
    };
    const QString eventLabel = QStringLiteral("heard %1").arg(TOptionsKinds{okEventLabel}.Bits());
    const QString taskLabel = QStringLiteral("heard %1").arg(TOptionsKinds{okTaskLabel}.Bits());

    post("EventLabel");
    // Waiting for the first broadcast before posting the next event fixes the order in the log.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return log.size() == 1; }));
    post("TaskLabel");
    EXPECT_TRUE(TestSupport::WaitFor([&] { return log.size() == 2; }));
    QTest::qWait(300);  // nothing more arrives
    EXPECT_EQ(log, (QStringList{eventLabel, taskLabel}));

    // The observer stays attached, so the silence that follows comes from closing the file.
    File().TempClose();
    post("EventLabel");
    post("TaskLabel");
    QTest::qWait(1000);  // nothing arrives after the close
    EXPECT_EQ(log.size(), 2);
    other.Close();
    TOptionsNotificationMgr::Sole().DetachObserver(&observer);
}

}  // namespace
