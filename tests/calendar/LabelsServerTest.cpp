// Labels of a file on the private server with a second client beside this program: both adding a label at once,
// and label changes reaching the other client through the "EventLabel" database event.
#include "../datafile/ServerUsersFixture.h"

#include "EventAlerterWait.h"
#include "Event.h"
#include "EventTaskLabel.h"
#include "KdCxSchedulerStorage.h"
#include "LabelManagerForm.h"
#include "qxDateUtils.h"

#include <QListWidget>
#include <QScopeGuard>

namespace {

using namespace ServerUsersTest;

class LabelsServerTest : public ServerUsersFixture {
protected:
    void SetUp() override
    {
        ServerUsersFixture::SetUp();
        FOther.Open(FServer->Host() + QLatin1Char(':') + FPath, TFirebirdServer::AdminUser(), FServer->AdminPassword());
    }
    void TearDown() override
    {
        FOther.Close();
        ServerUsersFixture::TearDown();
    }
    QString OthersCell(const QString& ASql) { return FOther.ExecuteReader(ASql)->Fields()[0].AsString().trimmed(); }

    // The other client, as another program on another machine would be.
    TqxFIBConnection FOther;
};

TEST_F(LabelsServerTest, TwoClientsAddingALabelAtOnceGetDifferentIDs)
{
    // The other client is reviving label 13 in a transaction still open when this one adds its label.
    FOther.BeginTrans();
    ASSERT_EQ(FOther.ExecuteNonQuery(
                  QStringLiteral("UPDATE T_EventLabel SET C_DeletedFlag = 0 WHERE C_ID = 13 AND C_DeletedFlag = 1")),
              1);
    const int ours = TEventTaskLabelMapperBase::GetNewLabelID(TEventLabel::ClassType());
    FOther.CommitTrans();

    EXPECT_EQ(ours, 14);
    EXPECT_EQ(OthersCell(QStringLiteral("SELECT LIST(C_ID) FROM (SELECT C_ID FROM T_EventLabel WHERE C_ID IN (13, 14) "
                                        "AND C_DeletedFlag = 0 ORDER BY C_ID)")),
              QStringLiteral("13,14"));
    // Label 13 went to the other client only: it was not named or moved by this one.
    EXPECT_EQ(OthersCell(QStringLiteral("SELECT C_Order FROM T_EventLabel WHERE C_ID = 13")), QStringLiteral("13"));
}

TEST_F(LabelsServerTest, LabelChangesReachTheOtherClientThroughTheEventLabelEvent)
{
    SetNowProvider([] { return EncodeDateTime(2024, 6, 15, 10, 0, 0, 0); });
    const auto restoreClock = qScopeGuard([] { SetNowProvider({}); });
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetContent(QStringLiteral("Review"));
    event->SetStartTime(EncodeDateTime(2024, 6, 17, 9, 0, 0, 0));
    event->SetEndTime(EncodeDateTime(2024, 6, 17, 10, 0, 0, 0));
    event->SetLabelID(3);
    event->Save();
    TKdCxSchedulerStorage storage(nullptr);
    ASSERT_EQ(storage.cxSchedulerStorage().Count(), 1);
    const TSchedulerItem& item = *storage.cxSchedulerStorage().Items(0);
    ASSERT_TRUE(TestSupport::WaitUntilListening(File().Conn()->EventAlerter()));

    // This client's dialog, closed after a change, tells the other one.
    int heard = 0;
    const TqxProc hear(this, [&heard] { ++heard; });
    FOther.EventAlerter()->RegisterEvents({QStringLiteral("EventLabel")}, hear);
    ASSERT_TRUE(TestSupport::WaitUntilListening(FOther.EventAlerter()));
    {
        TLabelManagerForm form(nullptr, TEventLabel::ClassType());
        form.PostLabelEvent();  // no change: nothing is posted
        form.LabelList()->item(0)->setText(QStringLiteral("Work"));
        form.PostLabelEvent();
    }
    EXPECT_TRUE(TestSupport::WaitFor([&heard] { return heard >= 1; }));

    // The other client re-colours label 3 and tells this one: the scheduler's item shows the new colour.
    FOther.BeginTrans();
    FOther.ExecuteNonQuery(QStringLiteral("UPDATE T_EventLabel SET C_Color = 255 WHERE C_ID = 3"));
    FOther.ExecuteStoredProc(QStringLiteral("P_PostEvent"), {QStringLiteral("EventLabel"), 0, 0});
    FOther.CommitTrans();
    EXPECT_TRUE(TestSupport::WaitFor([&item] { return item.LabelColor() == QColor(Qt::red); }));
    FOther.EventAlerter()->UnregisterEvents({QStringLiteral("EventLabel")}, hear);
}

}  // namespace
