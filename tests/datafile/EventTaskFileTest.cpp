// Events, overrides, tasks and their reminder rows in a real data file of the current generation: the save order
// and its broadcasts, the reminder-row decision, the coupled task columns, regular tasks, dismissing reminders and
// the refusals of bad input.
#include "FirebirdFileFixture.h"

#include "EventAlerterWait.h"
#include "Event.h"
#include "KdDBFileSchema.h"
#include "KdDataGatewayBase.h"
#include "LunarCalendar.h"
#include "EventTaskUtils.h"
#include "Reminder.h"
#include "Task.h"
#include "TestNames.h"
#include "qxDataSchema.h"
#include "qxDateUtils.h"
#include "qxDBBinding.h"
#include "qxDomainNotificationMgr.h"

#include <QLineEdit>
#include <functional>
#include <map>

namespace {

using TqxUtils::InvalidID;

// What the broadcast tells about events and reminders, in order.
class TChangeLog : public IDomainObserver, public IDomainObserverEx {
public:
    void DomainInserted(TDomainObject* AObject) override { Add("inserted", AObject); }
    void DomainUpdated(TDomainObject* AObject) override { Add("updated", AObject); }
    void DomainDeleted(TDomainObject* AObject) override { Add("deleted", AObject); }
    // Only the class is logged here, not the keys, so a change of several records adds one line.
    void DeletedFlagChanged(TDomainClass AClass, const QList<int>&, bool) override
    {
        Lines << AClass->ClassName() + " flag";
    }
    void RecordDeleted(TDomainClass AClass, const QList<int>&) override { Lines << AClass->ClassName() + " gone"; }
    QStringList Lines;

private:
    void Add(const char* AWhat, TDomainObject* AObject)
    {
        // The name is taken from the object's actual class, so events, reminders and tasks can be
        // told apart in one log.
        Lines << AObject->DomainClassType()->ClassName() + " " + QLatin1String(AWhat);
    }
};

class EventTaskFileTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The provider reads FNow at each call, so a test moves the clock by assigning to FNow.
        SetNowProvider([this] { return FNow; });
        FPath = CopyOfNewFile(QStringLiteral("events.tcfw"));
        // Users 2 and 3 are active, 4 is not: public reminders go to 1, 2 and 3.
        QStringList users;
        // Only user 4 gets C_Active = 0. User 1 is not inserted here, as the new file already has
        // that one.
        for (int id : {2, 3, 4})
            users << QStringLiteral(
                         "INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, "
                         "C_CanEditLabelType, C_Rights, C_Level) VALUES (%1, 'USER%1', %2, 0, 0, 0, 0, 0, 0)")
                         .arg(id)
                         .arg(id == 4 ? 0 : 1);
        Alter(FPath, users);
        File().Open(FPath, QString());
        // The log listens from here on, so it also records what the tests save while preparing
        // their data.
        TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
        for (TDomainClass cls : {TEvent::ClassType(), TReminder::ClassType(), TTask::ClassType()}) {
            mgr.InsertNotification(&FLog, cls);
            mgr.UpdateNotification(&FLog, cls);
            mgr.DeleteNotification(&FLog, cls);
            mgr.RecordDeletedNotification(&FLog, cls);
        }
    }
    void TearDown() override
    {
        // The manager holds a pointer to FLog, a member of this fixture, so the log must be taken
        // off before the fixture is destroyed.
        TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
        for (TDomainClass cls : {TEvent::ClassType(), TReminder::ClassType(), TTask::ClassType()}) {
            mgr.RemoveInsertNotification(&FLog, cls);
            mgr.RemoveUpdateNotification(&FLog, cls);
            mgr.RemoveDeleteNotification(&FLog, cls);
            mgr.RemoveRecordDeletedNotification(&FLog, cls);
        }
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    TqxConnectionBase& Conn() { return *File().Conn(); }
    // Gives the first column of all rows, or an empty list without rows. Values are trimmed
    // because Firebird pads fixed-length text, such as index names, with blanks.
    QStringList Column(const QString& ASql)
    {
        QStringList values;
        for (IDataSetSourcePtr rows = Conn().ExecuteReader(ASql); !rows->Eof(); rows->Next())
            values << rows->Fields()[0].AsString().trimmed();
        return values;
    }
    // A query without rows counts as 0.
    int Count(const QString& ASql) { return Column(ASql).value(0).toInt(); }
    // Lists the users who have a reminder row for one record, sorted so that the result can be
    // compared directly. The tests pass type 2 for events and 3 for tasks.
    QStringList ReminderUsers(int AInfoTypeID, int AInfoID)
    {
        return Column(QStringLiteral("SELECT C_UserID FROM T_Reminder WHERE C_InfoTypeID = %1 AND C_InfoID = %2 "
                                     "ORDER BY C_UserID")
                          .arg(AInfoTypeID)
                          .arg(AInfoID));
    }

    // A weekly series on Mondays 09:00-10:00 from 2024-06-03, reminding 15 minutes before each occurrence.
    static TDomainPtr<TEvent> WeeklyEvent(const QString& ASubject)
    {
        // The event is returned unsaved, so a test can still reshape it before its first save.
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(ASubject);
        event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
        event->SetRecurrencePattern(rpWeekly);
        // Day 1 is Monday, and 2024-06-03 is a Monday, so the first occurrence falls on the start
        // date itself.
        event->SetWeeklyPattern(TDaysOfWeek{1});
        event->SetRecurrenceFrequency(1);
        event->SetRecurrenceRangeType(rrtNoEndDate);
        event->SetRecurrenceStartDate(EncodeDate(2024, 6, 3));
        event->SetRemindType(rtBeforeStartTime);
        // For an occurrence at 09:00 the reminder is due at 08:45.
        event->SetRemindBeforeMinutes(15);
        return event;
    }

    // Two days before the series starts, so its first occurrence is still to come when a test
    // saves the event.
    TDateTime FNow = EncodeDateTime(2024, 6, 1, 8, 0, 0, 0);
    QString FPath;
    TChangeLog FLog;
};

TEST_F(EventTaskFileTest, APublicWeeklyEventWithOverridesIsSavedWholeAndBroadcastBeforeItsReminder)
{
    TDomainPtr<TEvent> event = WeeklyEvent(QStringLiteral("Standup"));
    // The first override changes only the subject and the second only the times. Both are
    // addressed by the time at which the series schedules the occurrence, also when the override
    // moves it.
    event->EditSpecialItem(EncodeDateTime(2024, 6, 10, 9, 0, 0, 0)).SetContent(QStringLiteral("Standup moved"));
    TEventItem& later = event->EditSpecialItem(EncodeDateTime(2024, 6, 17, 9, 0, 0, 0));
    later.SetStartTime(EncodeDateTime(2024, 6, 17, 11, 0, 0, 0));
    later.SetEndTime(EncodeDateTime(2024, 6, 17, 12, 0, 0, 0));
    // This one save has to write the event, its folder row, both overrides and the reminder rows.
    event->Save();

    const int key = event->Key();
    // GEN_ID with a step of 0 reads the generator without advancing it, so it still shows the last
    // key handed out.
    EXPECT_EQ(Column("SELECT GEN_ID(G_Event_ID, 0) FROM RDB$DATABASE").value(0).toInt(), key);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoTypeID = 2 AND C_InfoID = %1").arg(key)),
        1);
    // Sorted by scheduled time. The override of 06-17, which changed only its times, carries the
    // subject of the series.
    EXPECT_EQ(
        Column(
            QStringLiteral("SELECT C_Subject FROM T_EventItem WHERE C_EventID = %1 ORDER BY C_ScheduledTime").arg(key)),
        (QStringList{"Standup moved", "Standup"}));
    EXPECT_EQ(Column(QStringLiteral("SELECT C_HasSpecialItem FROM T_Event WHERE C_ID = %1").arg(key)),
              QStringList{"1"});
    // The public event reminds the three active users; user 4 gets no row.
    EXPECT_EQ(ReminderUsers(2, key), (QStringList{"1", "2", "3"}));
    // The reminder points at the first occurrence from today: 2024-06-03 08:45.
    EXPECT_EQ(
        Column(QStringLiteral("SELECT C_RemindTime FROM T_Reminder WHERE C_UserID = 1 AND C_InfoID = %1").arg(key))
            .value(0)
            .left(16),
        QStringLiteral("2024-06-03 08:45"));
    // The event is announced before its reminder, and the three reminder rows lead to a single
    // line.
    EXPECT_EQ(FLog.Lines, (QStringList{"TEvent inserted", "TReminder inserted"}));

    // Reloaded, the overrides are found by their occurrence and a series equal override disappears at the next save.
    TDomainPtr<TEvent> loaded = TDomainObject::Create<TEvent>(key);
    ASSERT_NE(loaded->GetSpecialItem(EncodeDateTime(2024, 6, 10, 9, 0, 0, 0)), nullptr);
    // With its old subject back, the override of 06-10 no longer differs from the series and is
    // dropped by the save. The moved one of 06-17 is the row that remains.
    loaded->EditSpecialItem(EncodeDateTime(2024, 6, 10, 9, 0, 0, 0)).SetContent(QStringLiteral("Standup"));
    loaded->Save();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(key)), 1);
}

TEST_F(EventTaskFileTest, BindingAnEditorsControlsIsNoChangeOfTheRecord)
{
    TDomainPtr<TEvent> event = WeeklyEvent(QStringLiteral("Bound"));
    event->Save();
    QLineEdit subject;
    event->BindToDataSource([&](TqxDataSet* ADataSet) {
        new TqxFieldLink(&subject, ADataSet, QStringLiteral("C_Subject"));
        // Plays the part of a control that marks the data set as changed while it is being bound.
        // BindToDataSource must not let this mark reach the record.
        ADataSet->SetModified(true);
    });
    EXPECT_EQ(subject.text(), QStringLiteral("Bound"));
    EXPECT_FALSE(event->Modified());
}

TEST_F(EventTaskFileTest, AnOccurrenceWhoseStartHasMillisecondsIsFoundByItsOverride)
{
    TDomainPtr<TEvent> event = WeeklyEvent(QStringLiteral("Precise"));
    // The start carries 400 milliseconds, so an occurrence computed from it need not equal a plain
    // 09:00:00 bit for bit.
    event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 400));
    event->Save();
    const TDateTime occurrence = event->GetNextDueDateTime(EncodeDate(2024, 6, 5));
    EXPECT_TRUE(TDateUtils::SameDateTime(occurrence, EncodeDateTime(2024, 6, 10, 9, 0, 0, 0)));
    event->EditSpecialItem(occurrence).SetContent(QStringLiteral("Own subject"));
    // The occurrence after 06-10 is the one of 06-17, which gets deleted while 06-10 has its
    // override.
    event->DeleteItem(event->GetNextDueDateTime(occurrence));
    event->Save();

    TDomainPtr<TEvent> loaded = TDomainObject::Create<TEvent>(event->Key());
    // The look-ups after the reload differ on purpose: the override is asked for with the
    // milliseconds and the deletion without them. Both must match.
    EXPECT_NE(loaded->GetSpecialItem(EncodeDateTime(2024, 6, 10, 9, 0, 0, 400)), nullptr);
    EXPECT_NE(TEventItemGateway::GetEventItemID(event->Key(), occurrence), InvalidID);
    EXPECT_TRUE(loaded->ItemDeleted(EncodeDateTime(2024, 6, 17, 9, 0, 0, 0)));
}

TEST_F(EventTaskFileTest, TheReminderRowOperationFollowsWhatChanged)
{
    // Change is applied to an event that is already saved. Expected is the decision before the
    // second save, and UsersAfterSave the rows that save leaves.
    struct TCase {
        const char* Name;
        std::function<void(TEvent&)> Change;
        TReminderRecordsOperationKind Expected;
        QStringList UsersAfterSave;
    };
    const std::vector<TCase> cases = {
        {"Unchanged", [](TEvent&) {}, rrokNone, {"1", "2", "3"}},
        {"SubjectOnly",
         [](TEvent& AEvent) { AEvent.SetContent(QStringLiteral("Renamed")); },
         rrokModify,
         {"1", "2", "3"}},
        {"Start",
         [](TEvent& AEvent) { AEvent.SetStartTime(EncodeDateTime(2024, 6, 3, 9, 30, 0, 0)); },
         rrokReInsert,
         {"1", "2", "3"}},
        {"Modifier", [](TEvent& AEvent) { AEvent.SetModifier(2); }, rrokReInsert, {"1", "2", "3"}},
        {"MadePrivate", [](TEvent& AEvent) { AEvent.SetIsPrivate(true); }, rrokDeleteOtherUsers, {"1"}},
        {"NoReminder", [](TEvent& AEvent) { AEvent.SetRemindType(rtNoRemind); }, rrokDelete, {}},
        {"SpecialTimeWithoutDate",
         [](TEvent& AEvent) {
             // Only a time of day is given and no date, so there is no moment to remind at, and
             // the existing rows have to go.
             AEvent.SetRemindType(rtAtSpecialTime);
             AEvent.SetRemindSpecialTime(EncodeTime(8, 0, 0, 0));
         },
         rrokDelete,
         {}},
        {"InTheRecycleBin", [](TEvent& AEvent) { AEvent.SetDeletedFlag(true); }, rrokDelete, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDomainPtr<TEvent> event = WeeklyEvent(QString::fromLatin1(c.Name));
        // Turns the weekly series into a one-time event, so the rows depend on this one start and
        // not on a next occurrence.
        event->SetRecurrencePattern(rpOnce);
        event->Save();
        c.Change(*event);
        // PrepareForSave takes the decision and Save carries it out, which is why the decision is
        // checked between the two.
        event->PrepareForSave();
        EXPECT_EQ(event->ReminderRecordsOperationKind(), c.Expected);
        event->Save();
        EXPECT_EQ(ReminderUsers(2, event->Key()), c.UsersAfterSave);
    }

    // Private to public again gives the other users their rows back; a new reminding record inserts.
    TDomainPtr<TEvent> event = WeeklyEvent(QStringLiteral("Private"));
    // A new private event inserts a row for user 1 alone.
    event->SetIsPrivate(true);
    event->PrepareForSave();
    EXPECT_EQ(event->ReminderRecordsOperationKind(), rrokInsert);
    event->Save();
    EXPECT_EQ(ReminderUsers(2, event->Key()), QStringList{"1"});
    // Only the rows of the other users are missing now, so users 2 and 3 are added and the row of
    // user 1 is not inserted again.
    event->SetIsPrivate(false);
    event->PrepareForSave();
    EXPECT_EQ(event->ReminderRecordsOperationKind(), rrokInsertOtherUsers);
    event->Save();
    EXPECT_EQ(ReminderUsers(2, event->Key()), (QStringList{"1", "2", "3"}));
}

TEST_F(EventTaskFileTest, RecycleAndRestoreRemoveAndBringBackTheReminderRows)
{
    TDomainPtr<TEvent> event = WeeklyEvent(QStringLiteral("Recycled"));
    event->Save();
    // Emptied after the first save, so the line looked for below can only come from the deletion.
    FLog.Lines.clear();
    event->Delete();
    EXPECT_TRUE(ReminderUsers(2, event->Key()).isEmpty());
    EXPECT_TRUE(FLog.Lines.contains("TReminder gone"));
    // Restoring brings back the rows of all three active users and not only that of the current
    // one.
    TInfoObjectMapper::ExecuteUnDelete(*event);
    EXPECT_EQ(ReminderUsers(2, event->Key()), (QStringList{"1", "2", "3"}));
}

TEST_F(EventTaskFileTest, DismissMovesARecurringReminderPastDeletedAndSilentOccurrences)
{
    TDomainPtr<TEvent> event = WeeklyEvent(QStringLiteral("Daily"));
    // Turns the weekly series into a daily one, so 06-04, 06-05 and 06-06 are the occurrences that
    // follow the first.
    event->SetRecurrencePattern(rpDaily);
    event->SetDailyPattern(rdpEveryDay);
    event->Save();
    // 06-04 is deleted, 06-05 is overridden without a reminder: the row goes on to 06-06.
    event->DeleteItem(EncodeDateTime(2024, 6, 4, 9, 0, 0, 0));
    event->EditSpecialItem(EncodeDateTime(2024, 6, 5, 9, 0, 0, 0)).SetRemindType(rtNoRemind);
    event->Save();

    // Between the reminder at 08:45 and the start at 09:00: the occurrence of 06-03 is the one
    // being dismissed.
    FNow = EncodeDateTime(2024, 6, 3, 8, 50, 0, 0);
    const int reminderID = TReminderGateway::GetInfoReminderIDForAUser(2, event->Key(), 1);
    ASSERT_NE(reminderID, InvalidID);
    TReminder::Dismiss(reminderID);
    // Loads by the same key: the row was moved on and not replaced. Loading a key that has no row
    // gives a new record, which IsNew would show.
    TDomainPtr<TReminder> moved = TDomainObject::Create<TReminder>(reminderID);
    ASSERT_FALSE(moved->IsNew());
    EXPECT_TRUE(TDateUtils::SameDateTime(moved->ScheduledTime(), EncodeDateTime(2024, 6, 6, 9, 0, 0, 0)));
    // The 15 minutes are taken off the new occurrence: 09:00 on 06-06 gives 08:45.
    EXPECT_TRUE(TDateUtils::SameDateTime(moved->RemindTime(), EncodeDateTime(2024, 6, 6, 8, 45, 0, 0)));

    // A task's reminder goes when dismissed.
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
    task->SetContent(QStringLiteral("Call back"));
    task->SetEndTime(EncodeDateTime(2024, 6, 3, 12, 0, 0, 0));
    // Without the whole-day flag the end counts with its time, 12:00, and the reminder is set 30
    // minutes before it.
    task->SetWholeDayFlag(false);
    task->SetRemindType(rtBeforeEndTime);
    task->SetRemindBeforeMinutes(30);
    task->Save();
    const int taskReminder = TReminderGateway::GetInfoReminderIDForAUser(3, task->Key(), 1);
    ASSERT_NE(taskReminder, InvalidID);
    TReminder::Dismiss(taskReminder);
    // The task does not repeat, so there is no later occurrence for the row to move to. Loading
    // its key gives a new record, meaning the row is gone.
    EXPECT_TRUE(TDomainObject::Create<TReminder>(taskReminder)->IsNew());
}

TEST_F(EventTaskFileTest, TaskStateColumnsMoveTogether)
{
    // Start is set through SetState, so the other columns have already followed it when Change
    // runs. The last three fields are the expected result.
    struct TCase {
        const char* Name;
        TTaskState Start;
        std::function<void(TTask&)> Change;
        TTaskState State;
        int Percent;
        bool Completed;
    };
    const std::vector<TCase> cases = {
        {"PercentToHundred", tsNotStarted, [](TTask& ATask) { ATask.SetCompletionPercent(100); }, tsCompleted, 100,
         true},
        {"BackToFortyFromCompleted", tsCompleted, [](TTask& ATask) { ATask.SetCompletionPercent(40); }, tsInProgress,
         40, false},
        {"CompletedReturnsToAwaiting", tsAwaiting,
         [](TTask& ATask) {
             // Completion remembers the state before it: when the percentage drops to 60, the task
             // goes back to awaiting and not to in progress.
             ATask.SetState(tsCompleted);
             ATask.SetCompletionPercent(60);
         },
         tsAwaiting, 60, false},
        {"AwaitingToSixtyIsInProgress", tsNotStarted,
         [](TTask& ATask) {
             // Here no completion comes in between, so a new percentage takes an awaiting task to
             // in progress.
             ATask.SetCompletionPercent(30);
             ATask.SetState(tsAwaiting);
             ATask.SetCompletionPercent(60);
         },
         tsInProgress, 60, false},
        {"CompletedFlag", tsInProgress, [](TTask& ATask) { ATask.SetCompletedFlag(true); }, tsCompleted, 100, true},
        {"FlagCleared", tsCompleted, [](TTask& ATask) { ATask.SetCompletedFlag(false); }, tsNotStarted, 0, false},
        {"CompletionTimeCleared", tsCompleted, [](TTask& ATask) { ATask.SetCompletionTime(TDateUtils::NullDateTime); },
         tsNotStarted, 0, false},
        {"NotStartedResetsPercent", tsInProgress,
         [](TTask& ATask) {
             // Going back to not started also sets the 50 percent back to 0.
             ATask.SetCompletionPercent(50);
             ATask.SetState(tsNotStarted);
         },
         tsNotStarted, 0, false},
        {"AboveHundredChangesNothing", tsNotStarted, [](TTask& ATask) { ATask.SetCompletionPercent(150); },
         tsNotStarted, 150, false},
    };
    // The time of 15:20 must not show up in the completion time of a whole-day task.
    FNow = EncodeDateTime(2024, 6, 3, 15, 20, 0, 0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetState(c.Start);
        c.Change(*task);
        EXPECT_EQ(task->State(), c.State);
        EXPECT_EQ(task->CompletionPercent(), c.Percent);
        EXPECT_EQ(task->CompletedFlag(), c.Completed);
        // A whole-day task is completed on today's date.
        EXPECT_EQ(TDateUtils::SameDateTime(task->CompletionTime(), EncodeDate(2024, 6, 3)), c.Completed);
    }
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
    task->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
    EXPECT_FALSE(task->EndTimeIsNull());
    // Setting the flag clears the end time itself, which then counts as an invalid date.
    task->SetEndTimeIsNull(true);
    EXPECT_TRUE(TDateUtils::InvalidDateTime(task->EndTime()));
}

TEST_F(EventTaskFileTest, ARegularTaskLeavesOneCompletedCopyPerCompletion)
{
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
    task->SetContent(QStringLiteral("Report"));
    task->SetWholeDayFlag(false);
    task->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
    task->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
    task->SetRecurrencePattern(rpWeekly);
    task->SetWeeklyPattern(TDaysOfWeek{1});
    task->SetRecurrenceFrequency(1);
    // Ten occurrences from 06-03, one a week, end on 2024-08-05, the end date set below.
    task->SetRecurrenceRangeType(rrtEndByTimes);
    task->SetRecurrenceTimes(10);
    task->SetRecurrenceStartDate(EncodeDate(2024, 6, 3));
    task->SetRecurrenceEndDate(EncodeDate(2024, 8, 5));
    task->Save();
    const int series = task->Key();
    for (int i = 0; i < 3; ++i) {
        // The clock goes to 06-05, 06-12 and 06-19, each time two days after the Monday that is
        // being completed.
        FNow = EncodeDateTime(2024, 6, 5 + 7 * i, 14, 0, 0, 0);
        // The save stores the finished occurrence as a copy and moves the series to the next
        // Monday, not started. That is why the same object can be completed again in the next
        // round.
        task->SetState(tsCompleted);
        task->Save();
    }
    // The copies keep the times of their own occurrences: the 3rd, 10th and 17th at nine o'clock.
    EXPECT_EQ(Column(QStringLiteral("SELECT EXTRACT(DAY FROM C_StartTime) FROM T_Task WHERE C_RegularTaskID = %1 "
                                    "AND EXTRACT(HOUR FROM C_StartTime) = 9 ORDER BY C_StartTime")
                         .arg(series)),
              (QStringList{"3", "10", "17"}));
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_RegularTaskID = %1 AND C_State = 2").arg(series)), 3);
    TDomainPtr<TTask> loaded = TDomainObject::Create<TTask>(series);
    EXPECT_TRUE(TDateUtils::SameDateTime(loaded->StartTime(), EncodeDateTime(2024, 6, 24, 9, 0, 0, 0)));
    EXPECT_TRUE(TDateUtils::SameDateTime(loaded->EndTime(), EncodeDateTime(2024, 6, 24, 10, 0, 0, 0)));
    EXPECT_EQ(loaded->State(), tsNotStarted);
    // Of ten occurrences three are completed and the fourth, on 06-24, is the current one, which
    // leaves six after it.
    EXPECT_EQ(loaded->RecurrenceLeftTimes(), 6);

    // A series created completed is stored and completed once, in one save.
    TDomainPtr<TTask> done = TDomainObject::Create<TTask>();
    done->SetContent(QStringLiteral("Done at once"));
    done->SetStartTime(EncodeDate(2024, 6, 3));
    done->SetRecurrencePattern(rpDaily);
    done->SetDailyPattern(rdpEveryDay);
    done->SetRecurrenceFrequency(1);
    done->SetRecurrenceStartDate(EncodeDate(2024, 6, 3));
    done->SetState(tsCompleted);
    done->Save();
    // Two rows: the series itself and the copy of its first, completed occurrence.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_ID = %1 OR C_RegularTaskID = %1").arg(done->Key())),
        2);
}

TEST_F(EventTaskFileTest, TaskRecurrenceOnCompletionHonoursItsRange)
{
    // Completions is how often the task is completed in the loop, and Copies how many finished
    // copies that may leave.
    struct TCase {
        const char* Name;
        TRecurrenceRangeType Range;
        int Completions;
        int Copies;
    };
    // Every two days after completion; the end date 2024-06-20 and the count 4 both stop the series.
    const std::vector<TCase> cases = {
        {"NoEnd", rrtNoEndDate, 12, 12}, {"Times", rrtEndByTimes, 12, 3}, {"EndDate", rrtEndByDate, 12, 8}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetContent(QString::fromLatin1(c.Name));
        task->SetEndTime(EncodeDate(2024, 6, 3));
        task->SetRecurrencePattern(rpDaily);
        // With the clock at noon of the due day, completing on 06-03 makes the next occurrence
        // 06-05, then 06-07 and so on.
        task->SetRecurrenceFrequency(2);
        task->SetRecurrenceOnCompletionTime(true);
        task->SetRecurrenceRangeType(c.Range);
        // With a count of 4, the first three completions leave copies. The fourth occurrence is
        // the last, so it completes the series record itself, and the remaining rounds add
        // nothing.
        task->SetRecurrenceTimes(4);
        task->SetRecurrenceStartDate(EncodeDate(2024, 6, 3));
        // The occurrences up to this date are 06-03, 06-05 and so on to 06-19, nine in all. Eight
        // leave copies; after the ninth the next would be 06-21, past the end.
        task->SetRecurrenceEndDate(EncodeDate(2024, 6, 20));
        task->Save();
        for (int i = 0; i < c.Completions; ++i) {
            // The clock follows the task's own end date, so each completion is on time and the
            // two-day steps stay regular. Once the series has ended, the date no longer moves.
            FNow = TDateUtils::DateOf(task->EndTime()) + 0.5;
            task->SetState(tsCompleted);
            task->Save();
        }
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_RegularTaskID = %1").arg(task->Key())),
                  c.Copies);
    }
}

TEST_F(EventTaskFileTest, BadInputIsRefusedOrReadSafely)
{
    // A start after the end is refused before anything is written; start equal to end passes.
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetContent(QStringLiteral("Backwards"));
    event->SetStartTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
    // One minute before the start is enough for a refusal.
    event->SetEndTime(EncodeDateTime(2024, 6, 3, 9, 59, 0, 0));
    try {
        event->CheckForSave();
        // Reached only when CheckForSave did not throw; without this line a missing refusal would
        // pass unnoticed.
        ADD_FAILURE() << "no refusal";
    } catch (const EqxInvalidFieldValueException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The start time cannot be later than the end time."));
        // The exception names the column at fault besides giving the message.
        EXPECT_EQ(e.FieldName(), QStringLiteral("C_StartTime"));
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Event"), 0);
    // The bound is inclusive: an event without any duration is valid.
    event->SetEndTime(event->StartTime());
    EXPECT_NO_THROW(event->CheckForSave());

    // A parent chain that loops ends.
    QList<int> keys;
    for (int i = 0; i < 3; ++i) {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetContent(QStringLiteral("Task %1").arg(i));
        // Each task becomes a child of the one before it, so the first is the root and the third
        // its grandchild.
        if (!keys.isEmpty())
            task->SetParentID(keys.last());
        task->Save();
        keys << task->Key();
    }
    // The possible ancestor comes first. The relation reaches over more than one level and does
    // not hold the other way round.
    EXPECT_TRUE(TTaskGateway::IsAncestorTask(keys[0], keys[2]));
    EXPECT_FALSE(TTaskGateway::IsAncestorTask(keys[2], keys[0]));
    // Written by SQL, past the record object: the root now has its own grandchild as parent, and
    // the three tasks form a ring.
    Conn().ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Task SET C_ParentID = %1 WHERE C_ID = %2").arg(keys[2]).arg(keys[0]));
    // No task has the key 9999, so the search can neither find it nor reach a root. It has to
    // notice that it is going round and answer false.
    EXPECT_FALSE(TTaskGateway::IsAncestorTask(9999, keys[2]));

    // A damaged deleted-occurrence text: the readable lines count, in either decimal separator.
    TDomainPtr<TEvent> series = WeeklyEvent(QStringLiteral("Damaged"));
    series->Save();
    const TDateTime june10 = EncodeDateTime(2024, 6, 10, 9, 0, 0, 0);
    // The text has three lines: 06-10 at 09:00, ending in ".375", a line that is no number, and
    // 06-17, ending in ",375" with a comma. 15 digits keep the time of day.
    Conn().ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Event SET C_DeletedEventItems = '%1\r\nnot a time\r\n%2' WHERE C_ID = %3")
            .arg(QString::number(june10, 'g', 15))
            .arg(QString::number(june10 + 7, 'g', 15).replace('.', ','))
            .arg(series->Key()));
    TDomainPtr<TEvent> loaded = TDomainObject::Create<TEvent>(series->Key());
    // The unreadable line is passed over without taking the line after it along.
    EXPECT_EQ(loaded->DeletedItems().Count(), 2);
    // From 06-05 on, the Mondays 06-10 and 06-17 are deleted, so the next one due is 06-24.
    EXPECT_TRUE(TDateUtils::SameDateTime(loaded->GetNextDueDateTime(EncodeDate(2024, 6, 5)),
                                         EncodeDateTime(2024, 6, 24, 9, 0, 0, 0)));
}

TEST_F(EventTaskFileTest, OccurrenceQueriesFindWhatMayFallInTheRange)
{
    // Saves a one-time event and returns its key, which the recycled case needs to load the record
    // again.
    const auto single = [](const QString& ASubject, TDateTime AStart, TDateTime AEnd) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(ASubject);
        event->SetStartTime(AStart);
        event->SetEndTime(AEnd);
        event->Save();
        return event->Key();
    };
    // Reaches one hour into 05-03, so it belongs to the range. The next event ends exactly as
    // 05-03 begins and does not.
    single("Across midnight", EncodeDateTime(2024, 5, 2, 22, 0, 0, 0), EncodeDateTime(2024, 5, 3, 1, 0, 0, 0));
    single("Ends at midnight", EncodeDateTime(2024, 5, 2, 22, 0, 0, 0), EncodeDateTime(2024, 5, 3, 0, 0, 0, 0));
    const int recycled =
        single("Recycled", EncodeDateTime(2024, 5, 3, 8, 0, 0, 0), EncodeDateTime(2024, 5, 3, 9, 0, 0, 0));
    TDomainObject::Create<TEvent>(recycled)->Delete();
    // This series starts on 06-03, after the range, and has no overrides, so it must not be found.
    WeeklyEvent(QStringLiteral("Series later"))->Save();

    // First and last day are the same: the range is the whole of 05-03. The result is sorted by
    // subject, so it can be compared as a list.
    const auto subjects = [&](bool AExcludeDeleted, const QString& AWhere) {
        QStringList names;
        for (IDataSetSourcePtr rows = TEventGateway::FindOccursInRange(
                 EncodeDate(2024, 5, 3), EncodeDate(2024, 5, 3), AWhere, QStringLiteral("C_Subject"),
                 QStringLiteral("C_Subject"), TqxDataSetType::dstReader, AExcludeDeleted);
             !rows->Eof(); rows->Next())
            names << rows->Fields()[0].AsString();
        return names;
    };
    EXPECT_EQ(subjects(true, {}), QStringList{"Across midnight"});
    // A caller's clause that names the deleted flag no longer changes the built-in condition; the argument does.
    EXPECT_EQ(subjects(true, QStringLiteral("c_deletedflag = 1")), QStringList{});
    // With the built-in condition switched off, the caller's own clause decides, and it picks the
    // recycled event alone.
    EXPECT_EQ(subjects(false, QStringLiteral("c_deletedflag = 1")), QStringList{"Recycled"});
}

// The range read of events through its indexes finds what the plain reading of the range finds: a one-time event
// starting in the range, or starting before it and ending after its first moment; a series without overrides that
// starts before the range ends; every series with overrides. On a new file, and on a file made without the indexes,
// which gets them at its open.
TEST_F(EventTaskFileTest, TheIndexedRangeReadFindsTheRowsOfThePlainReading)
{
    const auto single = [](const char* ASubject, TDateTime AStart, TDateTime AEnd) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(QLatin1String(ASubject));
        event->SetStartTime(AStart);
        event->SetEndTime(AEnd);
        event->Save();
        return event;
    };
    // Builds a weekly series from 09:00 to 10:00. AFirst has to be a Monday, as WeeklyEvent
    // repeats on Mondays; an override, if wanted, is put on the second occurrence.
    const auto series = [](const char* ASubject, TDateTime AFirst, bool AOverride) {
        TDomainPtr<TEvent> event = WeeklyEvent(QLatin1String(ASubject));
        event->SetStartTime(AFirst + EncodeTime(9, 0, 0, 0));
        event->SetEndTime(AFirst + EncodeTime(10, 0, 0, 0));
        event->SetRecurrenceStartDate(AFirst);
        if (AOverride)
            event->EditSpecialItem(AFirst + 7 + EncodeTime(9, 0, 0, 0)).SetContent(QStringLiteral("moved"));
        event->Save();
    };
    // The events are laid around the range from 05-01 to 05-31: within it, across its start,
    // before it, touching its start, across its end and after it.
    single("inside", EncodeDateTime(2024, 5, 10, 9, 0, 0, 0), EncodeDateTime(2024, 5, 10, 10, 0, 0, 0));
    single("spanning", EncodeDateTime(2024, 4, 28, 9, 0, 0, 0), EncodeDateTime(2024, 5, 5, 10, 0, 0, 0));
    single("before", EncodeDateTime(2024, 4, 1, 9, 0, 0, 0), EncodeDateTime(2024, 4, 1, 10, 0, 0, 0));
    // Ends at the very moment the range begins, which does not count as reaching into it.
    single("ends at the start", EncodeDateTime(2024, 4, 30, 22, 0, 0, 0), EncodeDateTime(2024, 5, 1, 0, 0, 0, 0));
    // Starts at 23:00 on the last day, so the range must run to the end of that day and not to its
    // first moment.
    single("on the last day", EncodeDateTime(2024, 5, 31, 23, 0, 0, 0), EncodeDateTime(2024, 6, 1, 1, 0, 0, 0));
    single("after", EncodeDateTime(2024, 6, 10, 9, 0, 0, 0), EncodeDateTime(2024, 6, 10, 10, 0, 0, 0));
    // Lies in the middle of the range, so it can be missing from the result only because it is
    // deleted.
    single("deleted", EncodeDateTime(2024, 5, 12, 9, 0, 0, 0), EncodeDateTime(2024, 5, 12, 10, 0, 0, 0))->Delete();
    series("series from April", EncodeDate(2024, 4, 1), false);
    series("series from June", EncodeDate(2024, 6, 3), false);
    // An override may move an occurrence to any date. A series with one is therefore found in
    // every range, even in March 2020, long before the series starts.
    series("series with an override", EncodeDate(2024, 7, 1), true);

    struct TCase {
        TDateTime From, To;
        QStringList Expected;
    };
    const std::vector<TCase> cases = {
        {EncodeDate(2024, 5, 1),
         EncodeDate(2024, 5, 31),
         {"inside", "on the last day", "series from April", "series with an override", "spanning"}},
        {EncodeDate(2024, 6, 3),
         EncodeDate(2024, 6, 3),
         {"series from April", "series from June", "series with an override"}},
        {EncodeDate(2020, 3, 1), EncodeDate(2020, 3, 31), {"series with an override"}},
        {EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 1), {"before", "series from April", "series with an override"}},
    };
    // Used once for each state of the file. The connection is fetched anew inside, since the file
    // is closed and opened between the two calls.
    const auto check = [&](const char* AFile) {
        TqxConnectionBase& conn = Conn();
        for (const TCase& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, from %2").arg(QLatin1String(AFile)).arg(c.From).toStdString());
            QStringList found;
            for (IDataSetSourcePtr rows =
                     TEventGateway::FindOccursInRange(c.From, c.To, {}, QStringLiteral("C_Subject"),
                                                      QStringLiteral("C_Subject"), TqxDataSetType::dstReader);
                 !rows->Eof(); rows->Next())
                found << rows->Fields()[0].AsString();
            EXPECT_EQ(found, c.Expected);
            // The last day is turned into an exclusive bound, the midnight after it, so that the
            // event at 23:00 on 05-31 is still below the bound.
            const QString from = conn.DateTimeToSQL(c.From), end = conn.DateTimeToSQL(c.To + 1);
            // The plain reading of the same range in one condition: starting in it, reaching into
            // it, a series without overrides that has begun, or a series with overrides. AND binds
            // before OR, so each line pair stands for itself.
            EXPECT_EQ(found,
                      Column(QStringLiteral("SELECT C_Subject FROM V_Event WHERE C_DeletedFlag = 0 AND ("
                                            "C_RecurrencePattern = 0 AND C_StartTime >= %1 AND C_StartTime < %2 OR "
                                            "C_RecurrencePattern = 0 AND C_StartTime < %1 AND C_EndTime > %1 OR "
                                            "C_RecurrencePattern <> 0 AND C_HasSpecialItem = 0 AND "
                                            "C_RecurrenceStartDate < %2 OR "
                                            "C_RecurrencePattern <> 0 AND C_HasSpecialItem <> 0) ORDER BY C_Subject")
                                 .arg(from, end)));
        }
    };
    const QString indexes = QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$INDEX_NAME IN "
                                           "('I_EVENT_RP_STARTTIME', 'I_EVENT_RP_ENDTIME') ORDER BY 1");
    // Sorted by name, and in upper case as Firebird stores unquoted names.
    const QStringList both = {"I_EVENT_RP_ENDTIME", "I_EVENT_RP_STARTTIME"};
    EXPECT_EQ(Column(indexes), both);
    check("new file");

    // Closed before the schema is altered through another connection.
    File().TempClose();
    // A file of the revision before the indexes.
    Alter(FPath, {QStringLiteral("DROP INDEX I_Event_RP_StartTime"), QStringLiteral("DROP INDEX I_Event_RP_EndTime"),
                  QStringLiteral("UPDATE T_Common SET C_RevisionVer = 4")});
    // Makes sure the indexes are really gone; otherwise the check after the open would prove
    // nothing.
    ASSERT_EQ(Values(FPath, indexes), QStringList{});
    File().Open(FPath, QString());
    // Opening the file with the lower revision number must have created both indexes again, before
    // the same ranges are read a second time.
    EXPECT_EQ(Column(indexes), both);
    check("file opened without the indexes");
}

// Walking a series from a snapshot of its recurrence (as the calendar's month load does) must meet exactly the
// occurrences the row's own columns give, also with deleted occurrences, a bounded range and the record's own
// calendar look-up; and a snapshot must not outlive the row it was taken of.
TEST_F(EventTaskFileTest, ASeriesWalkedFromASnapshotMeetsTheOccurrencesOfItsRow)
{
    // Declared before the cases and the events, because the look-up below hands out its address.
    TLunarCalendar lunar;
    struct TCase {
        const char* Name;
        std::function<void(TEvent&)> Shape;
    };
    const std::vector<TCase> cases = {
        {"every third day, two deleted",
         [](TEvent& e) {
             // Every third day gives 06-03, 06-06, 06-09 and 06-12. With the two in the middle
             // deleted, the walk must go from 06-03 straight to 06-12.
             e.SetRecurrencePattern(rpDaily);
             e.SetDailyPattern(rdpEveryDay);
             e.SetRecurrenceFrequency(3);
             e.DeleteItem(EncodeDateTime(2024, 6, 6, 9, 0, 0, 0));
             e.DeleteItem(EncodeDateTime(2024, 6, 9, 9, 0, 0, 0));
         }},
        {"workdays until the end of August",
         [](TEvent& e) {
             e.SetRecurrencePattern(rpDaily);
             e.SetDailyPattern(rdpEveryWorkday);
             e.SetRecurrenceRangeType(rrtEndByDate);
             // 2024-08-30 is a Friday, so the last workday of the range is the end date itself.
             e.SetRecurrenceEndDate(EncodeDate(2024, 8, 30));
         }},
        {"Mondays and Fridays every other week",
         [](TEvent& e) {
             // The pattern stays weekly, with two days in a week and a step of two weeks, so the
             // walk has to jump within a week and also across a skipped one.
             e.SetWeeklyPattern(TDaysOfWeek{1, 5});
             e.SetRecurrenceFrequency(2);
         }},
        {"monthly on the first Monday",
         [](TEvent& e) {
             // The start, 06-03, is itself the first Monday of June 2024.
             e.SetRecurrencePattern(rpMonthly);
             e.SetMonthlyPattern(rmpOneWeek);
         }},
        {"yearly on the day",
         [](TEvent& e) {
             e.SetRecurrencePattern(rpAnnually);
             e.SetAnnuallyPattern(rapOneDayOfMonth);
         }},
        {"lunar monthly on the day, through the record's own look-up",
         [&lunar](TEvent& e) {
             e.SetRecurrencePattern(rpMonthly);
             e.SetMonthlyPattern(rmpOneDay);
             e.SetCalendarID(77);  // unknown to the calendar manager
             // As the calendar manager does not know the number, the calendar can only come from
             // this look-up. The walk under a snapshot has to use it as well.
             e.SetOnGetCalendarArithmetic([&lunar](int) { return &lunar; });
         }},
    };
    // Collects the occurrences from 2024-05-20, two weeks before the series starts. It ends at an
    // invalid date when the series is over, at the start of 2026, or after 1000 dates should a
    // series fail to move on.
    const auto walk = [](const TEvent& AEvent) {
        std::vector<double> dates;
        // The first step may return the given day itself, while the following ones look strictly
        // after the last date found.
        for (TDateTime at = AEvent.GetThisOrNextDueDateTime(EncodeDate(2024, 5, 20));
             !TDateUtils::InvalidDateTime(at) && at < EncodeDate(2026, 1, 1) && dates.size() < 1000;
             at = AEvent.GetNextDueDateTime(at))
            dates.push_back(at);
        return dates;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDomainPtr<TEvent> event = WeeklyEvent(QString::fromLatin1(c.Name));
        c.Shape(*event);
        // Walked before the snapshot exists, so these dates come from the record's columns.
        const std::vector<double> fromColumns = walk(*event);
        // Two empty lists would be equal too; this makes sure there is something to compare.
        ASSERT_GE(fromColumns.size(), 2u);
        // The snapshot belongs to the event while this variable lives, so the walk below runs
        // under it. The dates must match exactly, not just nearly.
        const TEventTaskBase::TSeriesSnapshot snapshot(*event);
        EXPECT_EQ(walk(*event), fromColumns);
    }

    // Two stored series read as rows of one data set: moving on drops the first row's snapshot.
    TDomainPtr<TEvent> daily = WeeklyEvent(QStringLiteral("A daily"));
    daily->SetRecurrencePattern(rpDaily);
    daily->SetDailyPattern(rdpEveryDay);
    daily->Save();
    WeeklyEvent(QStringLiteral("B weekly"))->Save();
    // Sorted by subject, so that the daily series is the first row and the weekly one the second.
    IDataSetSourcePtr rows =
        TKdDataGateway::FindByWhere(QStringLiteral("V_Event"), QStringLiteral("C_RecurrencePattern <> 0"),
                                    TqxDataSetType::dstOffline, QStringLiteral("*"), QStringLiteral("C_Subject"));
    // This record lies over the rows and reads whichever one is current, so moving the rows
    // changes its content without a new object.
    TDomainPtr<TEvent> row = TDomainObject::CreateOver<TEvent>(rows, false, false, true, true);
    rows->First();
    ASSERT_EQ(row->Content(), QStringLiteral("A daily"));
    // Taken while the daily series is current, and still alive when the rows move on to the weekly
    // one.
    const TEventTaskBase::TSeriesSnapshot snapshot(*row);
    rows->Next();
    ASSERT_EQ(row->Content(), QStringLiteral("B weekly"));
    // After 06-04 the daily series would give 06-05. The answer 06-10 shows that the weekly row is
    // read and not the snapshot of the row before.
    EXPECT_TRUE(TDateUtils::SameDateTime(row->GetNextDueDateTime(EncodeDateTime(2024, 6, 4, 9, 0, 0, 0)),
                                         EncodeDateTime(2024, 6, 10, 9, 0, 0, 0)));
}

}  // namespace

namespace {

// On a database server the other users' clients learn of their new reminder rows through "Reminder-<user>".
class EventReminderServerTest : public FirebirdFileTest::FirebirdFileFixture {};

TEST_F(EventReminderServerTest, TheOtherUsersConnectionsHearOfTheirReminders)
{
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    // This computer's server listens on the port of the shared options.
    TTwOptions::Sole().SetDBPort(server.Port());
    const QString path = server.DataFolder() + QStringLiteral("/reminders.tcfw");
    // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
    QFile::remove(path);
    QFile::copy(CopyOfNewFile(QStringLiteral("reminders.tcfw")), path);
    const QString source = server.Host() + QLatin1Char(':') + path;
    {
        // This connection lives only in the inner block and is gone before the clients connect.
        TqxFIBConnection admin;
        admin.Open(source, TestSupport::TFirebirdServer::AdminUser(), server.AdminPassword());
        int id = 2;
        for (const QString& name : {QStringLiteral("BOB"), QStringLiteral("CAROL")}) {
            // Server users are kept outside the data file and may be left from an earlier run,
            // whereas the T_User rows are always missing in the fresh copy.
            if (!admin.UserManager()->UserExists(name))
                admin.UserManager()->AddUser(name, name.toLower() + "-pw", QString(), QString(), QString());
            admin.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, "
                                                        "C_ReadOnly, C_CanEditFolder, C_CanEditLabelType, C_Rights, "
                                                        "C_Level) VALUES (%1, '%2', 1, 0, 0, 1, 1, 0, 0)")
                                             .arg(id++)
                                             .arg(name));
            // Being listed in T_User gives no rights in the database itself; these have to be
            // granted to the server user.
            TKdDBFileSchema::GrantPrivileges(admin, name, false);
        }
    }
    // Counts the notices by event name. It stands before the clients and handlers, so it is
    // destroyed after the handlers that write to it.
    std::map<QString, int> heard;
    std::vector<std::unique_ptr<TqxFIBConnection>> clients;
    std::vector<std::unique_ptr<TqxProc>> handlers;
    // Given its full size at once: the handlers keep addresses of its elements, which would become
    // invalid if the vector grew.
    std::vector<int> owners(2);
    for (const QString& name : {QStringLiteral("BOB"), QStringLiteral("CAROL")}) {
        clients.push_back(std::make_unique<TqxFIBConnection>());
        clients.back()->Open(source, name, name.toLower() + "-pw");
        const QString event = QStringLiteral("Reminder-") + name;
        // The number of handlers so far, 0 and then 1, selects the owner. The event name is
        // captured by value, as the local variable ends with each round.
        handlers.push_back(std::make_unique<TqxProc>(&owners[handlers.size()], [&heard, event] { ++heard[event]; }));
        clients.back()->EventAlerter()->RegisterEvents({event}, *handlers.back());
        // An event posted before a client listens is lost to it, so the test must not save
        // anything until both are ready.
        ASSERT_TRUE(TestSupport::WaitUntilListening(clients.back()->EventAlerter()));
    }
    File().ConnectToServer(server.Host(), path, TestSupport::TFirebirdServer::AdminUser(), server.AdminPassword(),
                           QString());
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetContent(QStringLiteral("Shared"));
    // A shared file may make new records private by default; this one is public.
    event->SetIsPrivate(false);
    // This fixture leaves the clock alone, so the start is put far ahead to keep the reminder in
    // the future.
    event->SetStartTime(EncodeDateTime(2030, 6, 3, 9, 0, 0, 0));
    event->SetEndTime(EncodeDateTime(2030, 6, 3, 10, 0, 0, 0));
    event->SetRemindType(rtBeforeStartTime);
    event->SetRemindBeforeMinutes(15);
    event->Save();
    // The notices arrive asynchronously, so the test waits for them. More than one for a user is
    // accepted.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return heard["Reminder-BOB"] >= 1 && heard["Reminder-CAROL"] >= 1; }));
    // One row each for the administrator, BOB and CAROL.
    EXPECT_EQ(File().Conn()->ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_Reminder"))->Fields()[0].AsInteger(),
              3);
    File().TempClose();
}

}  // namespace
