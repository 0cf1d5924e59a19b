// The reminder engine over a small data file and a fake clock: nothing before it is switched on, the 10-second
// lateness of a due reminder, snoozing through the broadcast, the reload when the clock leaves the ten-day
// window, a re-read that drops rows gone elsewhere, and closing and reopening the file.
#include "../datafile/FirebirdFileFixture.h"

#include "Event.h"
#include "KdDataGatewayBase.h"
#include "Reminder.h"
#include "ReminderManager.h"
#include "qxDateUtils.h"

namespace {

// What the engine tells, one line per notification.
class TReminderLog : public IReminderManagerListener {
public:
    void BeginProcessReminding() override { Lines << "begin"; }
    void EndProcessReminding() override { Lines << "end"; }
    void RemindingAdded(TReminder& AReminder) override { Lines << "added " + AReminder.Content(); }
    void RemindingRemoved(TReminder& AReminder) override { Lines << "removed " + AReminder.Content(); }
    void RemindingUpdated(TReminder& AReminder) override { Lines << "updated " + AReminder.Content(); }
    void RemindingsCleared() override { Lines << "cleared"; }
    QStringList Take() { return std::exchange(Lines, {}); }
    QStringList Lines;
};

class ReminderManagerTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        SetNowProvider([this] { return FNow; });
        FPath = CopyOfNewFile(QStringLiteral("reminders.tcfw"));
        File().Open(FPath, QString());
        TReminderManager::RegisterListener(&FLog);
    }
    void TearDown() override
    {
        TReminderManager::UnregisterListener(&FLog);
        TReminderManager::FreeSole();
        if (File().Active())
            File().TempClose();
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    static TReminderManager& Engine() { return *TReminderManager::Sole(); }
    // A single event at AStart reminding 15 minutes before.
    static int SaveEvent(const QString& ASubject, TDateTime AStart)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(ASubject);
        event->SetStartTime(AStart);
        event->SetEndTime(AStart + 1.0 / 24);
        event->SetRemindType(rtBeforeStartTime);
        event->SetRemindBeforeMinutes(15);
        event->Save();
        return TReminderGateway::GetInfoReminderIDForAUser(2, event->Key(), 1);
    }
    void At(int AHour, int AMinute, int ASecond, int ADay = 15)
    {
        FNow = EncodeDateTime(2024, 6, ADay, AHour, AMinute, ASecond, 0);
    }

    TDateTime FNow = EncodeDateTime(2024, 6, 15, 10, 0, 0, 0);
    QString FPath;
    TReminderLog FLog;
};

TEST_F(ReminderManagerTest, DueRemindersAreReportedOnceActiveTenSecondsAfterTheirTime)
{
    const int dentist = SaveEvent(QStringLiteral("Dentist"), EncodeDateTime(2024, 6, 15, 10, 30, 0, 0));
    SaveEvent(QStringLiteral("Far"), EncodeDateTime(2024, 6, 26, 12, 0, 0, 0));
    ASSERT_FALSE(Engine().Active());
    EXPECT_TRUE(Engine().TimerEnabled());
    // While the main window is still being built nothing reminds, neither a save nor a re-read nor a tick.
    SaveEvent(QStringLiteral("Missed"), EncodeDateTime(2024, 6, 15, 9, 0, 0, 0));
    Engine().Refresh();
    Engine().TimerTick();
    EXPECT_EQ(FLog.Take(), QStringList{});

    Engine().SetActive(true);
    EXPECT_EQ(FLog.Take(), (QStringList{"begin", "added Missed", "end"}));

    struct TStep {
        int Minute, Second;
        QStringList Lines;
    };
    const TStep steps[] = {
        {15, 0, {"begin", "updated Missed", "end"}},
        {15, 9, {"begin", "updated Missed", "end"}},
        {15, 10, {"begin", "added Dentist", "updated Missed", "end"}},
    };
    for (const TStep& step : steps) {
        At(10, step.Minute, step.Second);
        Engine().TimerTick();
        EXPECT_EQ(FLog.Take(), step.Lines) << step.Minute << ":" << step.Second;
    }

    // A snoozed reminder stops at once and starts again 10 s after its new time.
    TDomainPtr<TReminder> reminder = TDomainObject::Create<TReminder>(dentist);
    reminder->SetRemindTime(EncodeDateTime(2024, 6, 15, 10, 20, 0, 0));
    reminder->Save();
    EXPECT_EQ(FLog.Take(), QStringList{"removed Dentist"});
    At(10, 20, 10);
    Engine().TimerTick();
    EXPECT_EQ(FLog.Take(), (QStringList{"begin", "added Dentist", "updated Missed", "end"}));

    // Past the ten days the window is reloaded, and the reminder 11 days ahead is loaded and, once due, reported.
    At(11, 45, 30, 26);
    Engine().TimerTick();
    EXPECT_EQ(FLog.Take(), (QStringList{"cleared", "begin", "added Dentist", "added Far", "added Missed", "end"}));
    EXPECT_EQ(Engine().RemindMinDateTime(), FNow);
}

TEST_F(ReminderManagerTest, ARereadDropsRowsGoneElsewhereAndStartsThemAfreshWhenTheyComeBack)
{
    const int a = SaveEvent(QStringLiteral("A"), EncodeDateTime(2024, 6, 15, 9, 0, 0, 0));
    SaveEvent(QStringLiteral("B"), EncodeDateTime(2024, 6, 15, 9, 30, 0, 0));
    Engine().SetActive(true);
    FLog.Take();

    // Another client moves A's row out of the ten days (no broadcast here): the re-read leaves A out, and the
    // listener drops it.
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const auto remindAt = [&](const char* ATime) {
        conn.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Reminder SET C_RemindTime = '%1' WHERE C_ID = %2")
                                        .arg(QLatin1String(ATime))
                                        .arg(a));
    };
    remindAt("2024-07-30 09:00:00");
    Engine().Refresh();
    EXPECT_EQ(FLog.Take(), (QStringList{"begin", "updated B", "end"}));
    EXPECT_FALSE(Engine().ReminderDataSet()->IsReminding(a));
    remindAt("2024-06-15 08:45:00");
    Engine().Refresh();
    EXPECT_EQ(FLog.Take(), (QStringList{"begin", "added A", "updated B", "end"}));

    // Dismissing deletes a single event's row; the broadcast stops it.
    TReminder::Dismiss(a);
    EXPECT_EQ(FLog.Take(), QStringList{"removed A"});
}

TEST_F(ReminderManagerTest, ClosingClearsAndReopeningWaitsForTheSwitch)
{
    SaveEvent(QStringLiteral("A"), EncodeDateTime(2024, 6, 15, 9, 0, 0, 0));
    Engine().SetActive(true);
    FLog.Take();
    File().TempClose();
    EXPECT_EQ(FLog.Take(), QStringList{"cleared"});
    EXPECT_FALSE(Engine().TimerEnabled());
    EXPECT_EQ(Engine().ReminderDataSet(), nullptr);
    Engine().TimerTick();
    Engine().Refresh();

    File().Open(FPath, QString());
    EXPECT_EQ(FLog.Take(), QStringList{});
    Engine().SetActive(true);
    EXPECT_EQ(FLog.Take(), (QStringList{"begin", "added A", "end"}));
}

}  // namespace
