// The scheduler adapter over a small data file: months loaded and joined, the items of series, overrides,
// birthdays and tasks, long events loaded month by month, the label filter, and the broadcasts that keep the
// items current in place.
#include "../datafile/ServerUsersFixture.h"

#include "Event.h"
#include "GeneralFileOptions.h"
#include "KdCxSchedulerStorage.h"
#include "qxSchedulerViews.h"
#include "CalendarForm.h"
#include "KdDataFileEnvironment.h"
#include "Task.h"
#include "TestSupport.h"
#include "User.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxLanguageEnvironment.h"
#include "qxScheduler.h"

#include <QMessageBox>
#include <QMultiMap>
#include <QTest>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Each test saves its records through the domain objects and then reads the adapter's items. The
// adapter is created at the first Storage() call, so records saved before that call come in by
// loading, and records saved after it come in by broadcast.
class KdCxSchedulerStorageTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The clock is fixed before any storage exists, because the months loaded at creation
        // depend on the current date. With 15 June 2024 they are January through December 2024.
        SetNowProvider([] { return EncodeDateTime(2024, 6, 15, 10, 0, 0, 0); });
        File().Open(CopyOfNewFile(QStringLiteral("scheduler.tcfw")), QString());
        General().SetIncludeTasksInCalendarView(true);
    }
    void TearDown() override
    {
        // The adapter is released while the data file is still set up. Left to the member's
        // destructor, it would outlive the base class's TearDown.
        FStorage.reset();
        // Clears the fixed clock so that it does not carry over into later tests.
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    // The cast is to a reference, so an options object of another class ends in std::bad_cast
    // rather than a null pointer.
    static TGeneralFileOptions& General()
    {
        return dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj());
    }
    // Writes year, month, day, hour and minute from the largest unit to the smallest, so comparing
    // two stamps as text also compares them in time. In this format "nn" is the minutes and "mm"
    // the month.
    static QString Stamp(TDateTime AValue) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), AValue); }

    static TDomainPtr<TEvent> SingleEvent(const QString& AContent, TDateTime AStart, TDateTime AEnd)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(AContent);
        event->SetStartTime(AStart);
        event->SetEndTime(AEnd);
        event->Save();
        return event;
    }
    // Tuesdays 09:00-10:00 from 2024-06-04.
    static TDomainPtr<TEvent> WeeklyEvent(const QString& AContent)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(AContent);
        event->SetStartTime(EncodeDateTime(2024, 6, 4, 9, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2024, 6, 4, 10, 0, 0, 0));
        event->SetRecurrencePattern(rpWeekly);
        event->SetWeeklyPattern(TDaysOfWeek{2});
        event->SetRecurrenceFrequency(1);
        event->SetRecurrenceRangeType(rrtNoEndDate);
        event->SetRecurrenceStartDate(EncodeDate(2024, 6, 4));
        // Returned unsaved, unlike the result of SingleEvent, so a test can still change the range
        // or single occurrences before its own Save.
        return event;
    }

    TKdCxSchedulerStorage& Storage()
    {
        // Created on demand: a test decides by the place of its first call which records are
        // already in the file when the adapter loads. Later calls give the same object, so
        // references to its items list stay good for the whole test.
        if (!FStorage)
            FStorage = std::make_unique<TKdCxSchedulerStorage>(nullptr);
        return *FStorage;
    }
    // "caption|start|finish" of every item of the record, in start order.
    QStringList ItemsOf(int AID, TEventOrTaskType AType = eottEvent)
    {
        QStringList lines;
        const TSchedulerStorage& items = Storage().cxSchedulerStorage();
        for (int i = 0; i < items.Count(); ++i) {
            const TSchedulerItem& item = *items.Items(i);
            // The id alone does not name a record, since events and tasks both appear as items.
            // The type has to match too.
            if (Storage().GetEventID(item) == AID && Storage().GetEventOrTaskType(item) == AType)
                lines << item.Caption() + "|" + Stamp(item.Start()) + "|" + Stamp(item.Finish());
        }
        // Compares from the second field on, so the caption has no say: "Standup|2024-06-04
        // 09:00|2024-06-04 10:00" is ordered by "2024-06-04 09:00|2024-06-04 10:00". This needs
        // captions without a '|' of their own.
        std::sort(lines.begin(), lines.end(),
                  [](const QString& A, const QString& B) { return A.section('|', 1) < B.section('|', 1); });
        return lines;
    }
    QStringList Ranges()
    {
        QStringList ranges;
        // Keeps the first ten characters, the date, so the expectations do not depend on the time
        // of day at which a range ends.
        for (const auto& [from, to] : Storage().GetLoadedDateRanges())
            ranges << Stamp(from).left(10) + ".." + Stamp(to).left(10);
        return ranges;
    }

    std::unique_ptr<TKdCxSchedulerStorage> FStorage;
};

TEST_F(KdCxSchedulerStorageTest, MonthsAreLoadedOnceAndJoinedIntoRanges)
{
    struct TStep {
        TDateTime From, To;
        QStringList Ranges;
    };
    // The steps build on each other, because all of them use the same storage. March 2025 first
    // stands alone, January 2025 then extends the 2024 range, and February closes the gap, which
    // turns two ranges into one. October 2023 stays apart because November and December are not
    // loaded.
    const TStep steps[] = {
        // Created on 15 June: January through December.
        {0, 0, {"2024-01-01..2024-12-31"}},
        {EncodeDate(2024, 12, 31), EncodeDate(2024, 12, 1), {"2024-01-01..2024-12-31"}},
        {EncodeDate(2025, 3, 10), EncodeDate(2025, 3, 10), {"2024-01-01..2024-12-31", "2025-03-01..2025-03-31"}},
        // Dates in either order; January of the next year joins December.
        {EncodeDate(2025, 1, 20), EncodeDate(2024, 11, 5), {"2024-01-01..2025-01-31", "2025-03-01..2025-03-31"}},
        {EncodeDate(2025, 2, 1), EncodeDate(2025, 2, 1), {"2024-01-01..2025-03-31"}},
        {EncodeDate(2023, 10, 31), EncodeDate(2023, 10, 1), {"2023-10-01..2023-10-31", "2024-01-01..2025-03-31"}},
    };
    for (const TStep& step : steps) {
        // A From of 0 marks the first step, which forces nothing: the Ranges() call below creates
        // the storage and shows what it loads by itself.
        if (step.From != 0)
            Storage().ForceLoadData(step.From, step.To);
        EXPECT_EQ(Ranges(), step.Ranges) << Stamp(step.From).toStdString();
    }
    // Months are kept as year and month in calendar order, not in loading order: October 2023 was
    // loaded last and still comes first.
    EXPECT_EQ(Storage().LoadedMonths().first(), QStringLiteral("202310"));
}

TEST_F(KdCxSchedulerStorageTest, SeriesOverridesBirthdaysAndTasksBecomeItems)
{
    TDomainPtr<TEvent> weekly = WeeklyEvent(QStringLiteral("Standup"));
    // Replaces the open end set by WeeklyEvent. Up to and including 2 July the Tuesdays are 4, 11,
    // 18 and 25 June and 2 July. One is moved and one deleted below, so four items are expected.
    weekly->SetRecurrenceRangeType(rrtEndByDate);
    weekly->SetRecurrenceEndDate(EncodeDate(2024, 7, 2));
    // The occurrence is addressed by its scheduled start, 09:00. That time still identifies it
    // after the move to 11:00, as the GetScheduledTime check further down shows.
    TEventItem& moved = weekly->EditSpecialItem(EncodeDateTime(2024, 6, 11, 9, 0, 0, 0));
    moved.SetContent(QStringLiteral("Standup moved"));
    moved.SetStartTime(EncodeDateTime(2024, 6, 11, 11, 0, 0, 0));
    moved.SetEndTime(EncodeDateTime(2024, 6, 11, 11, 30, 0, 0));
    weekly->DeleteItem(EncodeDateTime(2024, 6, 18, 9, 0, 0, 0));
    weekly->Save();

    struct TYearly {
        int LabelID;
        QString Caption;
    };
    // The same event under three labels: with 10 and 9 the caption carries the years since the
    // start, 2024 - 1990 = 34, and with 3 it stays plain.
    const TYearly yearly[] = {{10, "Wedding (34)"}, {9, "Wedding (34)"}, {3, "Wedding"}};
    QList<int> yearlyIDs;
    for (const TYearly& row : yearly) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(QStringLiteral("Wedding"));
        event->SetStartTime(EncodeDate(1990, 5, 1));
        // The end of a whole-day event is the midnight after its last day, so 1 May to 2 May is a
        // single day.
        event->SetEndTime(EncodeDate(1990, 5, 2));
        event->SetWholeDayFlag(true);
        event->SetLabelID(row.LabelID);
        event->SetRecurrencePattern(rpAnnually);
        event->SetRecurrenceFrequency(1);
        event->SetRecurrenceRangeType(rrtNoEndDate);
        event->SetRecurrenceStartDate(EncodeDate(1990, 5, 1));
        event->SetAnnuallyPattern(rapOneDayOfMonth);
        event->Save();
        yearlyIDs << event->Key();
    }

    TDomainPtr<TTask> endOnly = TDomainObject::Create<TTask>();
    endOnly->SetContent(QStringLiteral("Report"));
    // A task with only an end date becomes an all-day item on that day, which runs from 20 June
    // 00:00 to 21 June 00:00.
    endOnly->SetEndTime(EncodeDate(2024, 6, 20));
    endOnly->Save();
    // With neither a start nor an end there is no day to show the task on, so no item is expected
    // for it.
    TDomainPtr<TTask> undated = TDomainObject::Create<TTask>();
    undated->SetContent(QStringLiteral("Someday"));
    undated->Save();

    EXPECT_EQ(
        ItemsOf(weekly->Key()),
        (QStringList{"Standup|2024-06-04 09:00|2024-06-04 10:00", "Standup moved|2024-06-11 11:00|2024-06-11 11:30",
                     "Standup|2024-06-25 09:00|2024-06-25 10:00", "Standup|2024-07-02 09:00|2024-07-02 10:00"}));
    // The series have run since 1990 without an end, yet each gives one item, because only the
    // months of 2024 are loaded.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ItemsOf(yearlyIDs[i]), QStringList{yearly[i].Caption + "|2024-05-01 00:00|2024-05-02 00:00"})
            << yearly[i].LabelID;
    EXPECT_EQ(ItemsOf(endOnly->Key(), eottTask), QStringList{"Report|2024-06-20 00:00|2024-06-21 00:00"});
    EXPECT_TRUE(ItemsOf(undated->Key(), eottTask).isEmpty());

    const TSchedulerStorage& items = Storage().cxSchedulerStorage();
    // Looks up the two items by caption to check what the adapter tells about them beyond caption
    // and times. The expectations above already require that both exist.
    for (int i = 0; i < items.Count(); ++i) {
        const TSchedulerItem& item = *items.Items(i);
        if (item.Caption() == QStringLiteral("Standup moved")) {
            EXPECT_TRUE(Storage().IsRecurrenceEvent(item));
            EXPECT_EQ(Stamp(Storage().GetScheduledTime(item)), QStringLiteral("2024-06-11 09:00"));
            EXPECT_EQ(Storage().GetEventOrTaskClass(item), TEvent::ClassType());
        } else if (item.Caption() == QStringLiteral("Report")) {
            EXPECT_FALSE(Storage().IsRecurrenceEvent(item));
            EXPECT_TRUE(item.AllDay());
            EXPECT_FALSE(Storage().GetCompletedFlag(item));
            EXPECT_EQ(Storage().GetEventOrTaskClass(item), TTask::ClassType());
        }
    }
}

// An event that overlaps a loaded range shows there, once, whichever month is loaded first.
TEST_F(KdCxSchedulerStorageTest, ALongEventShowsOnceInMonthsLoadedOneByOne)
{
    // Both events lie in 2025, outside the year loaded at creation, so each ForceLoadData call
    // below decides when they come in.
    const TDomainPtr<TEvent> tenDays = SingleEvent(QStringLiteral("Trip"), EncodeDateTime(2025, 1, 27, 8, 0, 0, 0),
                                                   EncodeDateTime(2025, 2, 5, 18, 0, 0, 0));
    const TDomainPtr<TEvent> quarter =
        SingleEvent(QStringLiteral("Course"), EncodeDate(2025, 4, 20), EncodeDate(2025, 6, 10));
    const QStringList trip{"Trip|2025-01-27 08:00|2025-02-05 18:00"};
    const QStringList course{"Course|2025-04-20 00:00|2025-06-10 00:00"};
    EXPECT_TRUE(ItemsOf(tenDays->Key()).isEmpty());

    // February holds only the tail of the trip. The item must still carry the real start, 27
    // January 08:00, and not be cut off at the edge of the month.
    Storage().ForceLoadData(EncodeDate(2025, 2, 1), EncodeDate(2025, 2, 28));
    EXPECT_EQ(ItemsOf(tenDays->Key()), trip);
    // January overlaps the same event again. A second item here would mean that an event is added
    // once per loaded month.
    Storage().ForceLoadData(EncodeDate(2025, 1, 1), EncodeDate(2025, 1, 31));
    EXPECT_EQ(ItemsOf(tenDays->Key()), trip);

    // May lies wholly inside the event; April and June come later.
    Storage().ForceLoadData(EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31));
    EXPECT_EQ(ItemsOf(quarter->Key()), course);
    // The request covers May, which is already loaded, along with its two neighbours. Both new
    // months touch the event, and it must still have one item.
    Storage().ForceLoadData(EncodeDate(2025, 4, 1), EncodeDate(2025, 6, 30));
    EXPECT_EQ(ItemsOf(quarter->Key()), course);
}

// Hiding an event label hides the events of that label, never tasks whose task label has the same id.
TEST_F(KdCxSchedulerStorageTest, HiddenEventLabelsHideEventsOnly)
{
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetContent(QStringLiteral("Meeting"));
    event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
    event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
    event->SetLabelID(2);
    event->Save();
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
    task->SetContent(QStringLiteral("Call"));
    task->SetStartTime(EncodeDate(2024, 6, 3));
    task->SetLabelID(2);
    task->Save();
    // The option is set before the first Storage() call, so the adapter meets the hidden label
    // from the start. The event and the task both carry label 2, and only the event may be
    // affected.
    General().SetEventLabelShowInCalendar(2, false);

    const TSchedulerStorage& items = Storage().cxSchedulerStorage();
    QStringList visible;
    // Asks for the visibility of each item, since the filter is a matter of IsItemVisible and not
    // of the number of items held.
    for (int i = 0; i < items.Count(); ++i)
        if (items.IsItemVisible(*items.Items(i)))
            visible << items.Items(i)->Caption();
    EXPECT_EQ(visible, QStringList{"Call"});
}

// Saving, moving and deleting an event elsewhere changes exactly its items; the others keep their place.
TEST_F(KdCxSchedulerStorageTest, BroadcastsUpdateMoveAndRemoveOnlyTheRecordsItems)
{
    TDomainPtr<TEvent> weekly = WeeklyEvent(QStringLiteral("Standup"));
    weekly->SetRecurrenceRangeType(rrtEndByDate);
    weekly->SetRecurrenceEndDate(EncodeDate(2024, 6, 25));
    weekly->Save();
    TDomainPtr<TEvent> single = SingleEvent(QStringLiteral("Dentist"), EncodeDateTime(2024, 6, 5, 14, 0, 0, 0),
                                            EncodeDateTime(2024, 6, 5, 15, 0, 0, 0));
    const TDomainPtr<TEvent> other = SingleEvent(QStringLiteral("Other"), EncodeDateTime(2024, 6, 6, 14, 0, 0, 0),
                                                 EncodeDateTime(2024, 6, 6, 15, 0, 0, 0));
    const TSchedulerStorage& items = Storage().cxSchedulerStorage();
    // Pointers are kept to prove that items are reused and not rebuilt. They serve for comparison
    // only: once an occurrence is removed, its pointer must not be followed.
    std::vector<TSchedulerItem*> before;
    for (int i = 0; i < items.Count(); ++i)
        before.push_back(items.Items(i));
    // Four Tuesdays from 4 to 25 June at index 0 to 3, then Dentist at 4 and Other at 5. The index
    // checks below rely on this order.
    ASSERT_EQ(before.size(), 6u);

    // A shorter series: the kept occurrences keep their item and index, the last one goes.
    TDomainPtr<TEvent> edited = TDomainObject::Create<TEvent>(weekly->Key());
    // The change is made on a second object for the same record, as another part of the program
    // would do it, so the adapter can learn of it only through the broadcast of Save.
    edited->SetContent(QStringLiteral("Daily standup"));
    edited->SetRecurrenceEndDate(EncodeDate(2024, 6, 18));
    edited->Save();
    EXPECT_EQ(ItemsOf(weekly->Key()), (QStringList{"Daily standup|2024-06-04 09:00|2024-06-04 10:00",
                                                   "Daily standup|2024-06-11 09:00|2024-06-11 10:00",
                                                   "Daily standup|2024-06-18 09:00|2024-06-18 10:00"}));
    ASSERT_EQ(items.Count(), 5);
    // The occurrence of 25 June, before[3], is gone, so Dentist and Other move up to index 3 and
    // 4.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items.Items(i), before[size_t(i)]);
    // A longer one: the new occurrences come at the end.
    edited->SetRecurrenceEndDate(EncodeDate(2024, 7, 2));
    edited->Save();
    EXPECT_EQ(ItemsOf(weekly->Key()).size(), 5);
    ASSERT_EQ(items.Count(), 7);
    // Skips the removed before[3]: index 3 is compared with before[4] and index 4 with before[5].
    // The occurrences of 25 June and 2 July are new items at 5 and 6, which makes the count 7.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(items.Items(i), i < 3 ? before[size_t(i)] : before[size_t(i + 1)]);

    TDomainPtr<TEvent> moved = TDomainObject::Create<TEvent>(single->Key());
    moved->SetStartTime(EncodeDateTime(2024, 6, 7, 8, 0, 0, 0));
    moved->SetEndTime(EncodeDateTime(2024, 6, 7, 9, 0, 0, 0));
    moved->Save();
    EXPECT_EQ(ItemsOf(single->Key()), QStringList{"Dentist|2024-06-07 08:00|2024-06-07 09:00"});
    // The moved event is the same item at the same index, with only its times changed.
    EXPECT_EQ(items.Items(3), before[4]);

    TDomainPtr<TEvent>(TDomainObject::Create<TEvent>(weekly->Key()))->Delete();
    EXPECT_TRUE(ItemsOf(weekly->Key()).isEmpty());
    // All five items of the series go, 7 - 5 = 2, and the two single events close up to index 0
    // and 1.
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Items(0), before[4]);
    EXPECT_EQ(items.Items(1), before[5]);
    EXPECT_EQ(ItemsOf(other->Key()), QStringList{"Other|2024-06-06 14:00|2024-06-06 15:00"});

    // While the page changes records itself, events are not followed.
    Storage().DisableObserveDomainObject();
    // Saved between Disable and Enable, so no item appears. Observing again does not catch up on
    // what was missed, and the count stays at 2.
    SingleEvent(QStringLiteral("Own"), EncodeDateTime(2024, 6, 8, 9, 0, 0, 0), EncodeDateTime(2024, 6, 8, 10, 0, 0, 0));
    Storage().EnableObserveDomainObject();
    EXPECT_EQ(items.Count(), 2);
}

TEST(TReloadEventParasTest, AReloadOutranksUnloads)
{
    const TDateTime t1 = EncodeDateTime(2024, 6, 4, 9, 0, 0, 0);
    const TDateTime t2 = EncodeDateTime(2024, 6, 11, 9, 0, 0, 0);
    TReloadEventParas paras;
    // Event 1 gets an unload of a single occurrence, event 2 the same followed by reloads, and
    // event 3 a reload between two unloads. Event 4 is never mentioned.
    paras.UnloadOneOccurrenceOfEvent(1, t1);
    paras.UnloadOneOccurrenceOfEvent(2, t1);
    paras.UnloadAllOccurrencesOfEvent(3);
    paras.ReloadAllOccurrencesOfEvent(3);
    paras.UnloadAllOccurrencesOfEvent(3);
    paras.ReloadAllOccurrencesOfEvent(2);
    paras.ReloadAllOccurrencesOfEvent(2);
    // Event 1 is unloaded at t1 only. For event 2 the reload widens the unload to all occurrences,
    // so t2 counts as well although only t1 was named.
    EXPECT_TRUE(paras.RequireUnload(1, t1));
    EXPECT_FALSE(paras.RequireUnload(1, t2));
    EXPECT_TRUE(paras.RequireUnload(2, t2));
    EXPECT_TRUE(paras.RequireUnload(3, t2));
    EXPECT_FALSE(paras.RequireUnload(4, t1));
    // The last unload of event 3 does not cancel its reload. The ids stand in the order of their
    // first reload request, the repeated request for 2 adds nothing, and event 1 is absent because
    // it was only unloaded.
    EXPECT_EQ(paras.GetRequireReloadEventIDs(), (TIntegerDynArray{3, 2}));
}

}  // namespace

namespace {

using SchedulerResourcesTest = ServerUsersTest::ServerUsersFixture;

// On a server, a super user who sees the other users' private data gets one column per active user, his own first;
// a caption is the full name, else the login name.
TEST_F(SchedulerResourcesTest, ASuperUserOnAServerSeesEveryActiveUserAsAResource)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // Three users beside the login user: one with a full name, one without, and one who is
    // inactive and must not appear.
    for (const auto& [id, name, fullName, active] :
         {std::tuple{2, "ZED", "Anna Smith", 1}, std::tuple{3, "AMY", "", 1}, std::tuple{4, "OLD", "Gone", 0}})
        conn.ExecuteNonQueryInTrans(
            QStringLiteral("INSERT INTO T_User (C_ID, C_Name, C_FullName, C_Active, C_Super, C_ReadOnly, "
                           "C_CanEditFolder, C_CanEditLabelType, C_Rights, C_Level) VALUES (%1, '%2', '%3', %4, 0, 0, "
                           "0, 0, 0, 0)")
                .arg(id)
                .arg(QLatin1String(name), QLatin1String(fullName))
                .arg(active));

    struct TCase {
        bool HideOtherUsersPrivateData;
        QStringList Resources;
    };
    // The user's own column, id 1, comes first, and the others do not follow their ids: 3 AMY
    // stands before 2 Anna Smith. With the private data hidden there are no resources at all.
    const TCase cases[] = {{false, {"1", "3 AMY", "2 Anna Smith"}}, {true, {}}};
    for (const TCase& c : cases) {
        dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj())
            .SetHideOtherUsersPrivateData(c.HideOtherUsersPrivateData);
        // A new storage for each case, so its resources are built under the option just set.
        const TKdCxSchedulerStorage storage(nullptr);
        QStringList resources;
        for (int i = 0; i < storage.cxSchedulerStorage().ResourceCount(); ++i) {
            const TSchedulerResource& resource = storage.cxSchedulerStorage().Resources(i);
            // The login user's caption is the administrator's own name.
            resources << (i == 0 ? resource.ResourceID.toString()
                                 : resource.ResourceID.toString() + " " + resource.Caption);
        }
        EXPECT_EQ(resources, c.Resources) << c.HideOtherUsersPrivateData;
    }
}

// A super user of a network installation who hides the other users' private data sees his own events and the
// others' public ones; with the option off, all of them.
TEST_F(SchedulerResourcesTest, OtherUsersPrivateEventsStayHiddenWhileTheOptionSaysSo)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    TqxLanguageEnvironment env;
    const QString dir = program.path();
    // The lambda holds its own copy of the path, because env is moved into the scope on the next
    // line.
    env.ProgramDir = [dir] { return dir; };
    // Declared after the temporary directory and so destroyed before it: the program directory is
    // put back before the folder is deleted.
    const TqxLanguageEnvironmentScope scope(std::move(env));
    TestSupport::WriteFile(program.filePath(QStringLiteral("NetworkEdition.ini")), {});
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    conn.ExecuteNonQueryInTrans(QStringLiteral(
        "INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, C_CanEditLabelType, "
        "C_Rights, C_Level) VALUES (2, 'ZED', 1, 0, 0, 0, 0, 0, 0)"));
    const int own = TKdDataFileEnvironment::LoginUser()->Key();
    // The rows are written in SQL so that the test can choose the user in C_Modifier. All three
    // events share the same hour, so privacy and owner are the only things that tell them apart.
    for (const auto& [subject, modifier, isPrivate] :
         {std::tuple{"own private", own, 1}, std::tuple{"other public", 2, 0}, std::tuple{"other private", 2, 1}})
        conn.ExecuteNonQueryInTrans(
            QStringLiteral("INSERT INTO T_Event (C_ID, C_Private, C_Modifier, C_CreationTime, C_LastModificationTime, "
                           "C_GUID, C_DeletedFlag, C_AttachmentFlag, C_HasSpecialItem, C_Subject, C_StartTime, "
                           "C_EndTime, C_AllDayFlag, C_Priority, C_RemindType, C_RecurrencePattern, C_CalendarID, "
                           "C_Workdays, C_FirstDayOfWeek) VALUES (GEN_ID(G_Event_ID, 1), %1, %2, CURRENT_TIMESTAMP, "
                           "CURRENT_TIMESTAMP, UUID_TO_CHAR(GEN_UUID()), 0, 0, 0, '%3', '2024-06-05 09:00:00', "
                           "'2024-06-05 10:00:00', 0, 2, 0, 0, 1, 62, 1)")
                .arg(isPrivate)
                .arg(modifier)
                .arg(QLatin1String(subject)));
    // The expectations below hold for a super user, so the test stops here if the login user is
    // not one.
    ASSERT_TRUE(TKdDataFileEnvironment::LoginUser()->Super());
    // The case with the option off comes last on purpose of order: it leaves the option off for
    // the calendar page opened after the loop. The captions are listed alphabetically because the
    // shown ones are sorted before the comparison.
    for (const auto& [hide, captions] :
         {std::pair{true, QStringList{"other public", "own private"}},
          std::pair{false, QStringList{"other private", "other public", "own private"}}}) {
        dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj())
            .SetHideOtherUsersPrivateData(hide);
        TKdCxSchedulerStorage storage(nullptr);
        // This test sets no clock of its own, so June 2024 has to be loaded explicitly.
        storage.ForceLoadData(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));
        QStringList shown;
        for (int i = 0; i < storage.cxSchedulerStorage().Count(); ++i)
            shown << storage.cxSchedulerStorage().Items(i)->Caption();
        shown.sort();
        EXPECT_EQ(shown, captions) << hide;
    }

    // The calendar page shows what the adapter holds: in the month view all of it, in the day view each user's
    // column holds his private events and the public ones.
    TCalendarForm page;
    page.resize(1000, 700);
    page.show();
    // The rectangles read below come from painted views, so the page must have a size and be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.ShowDate(TCalendarViewKind::cvkMonth, 0, TDateUtils::NullDateTime, EncodeDate(2024, 6, 5));
    QStringList month;
    for (const auto& [item, rect] : page.Scheduler()->MonthView()->ItemRects())
        month << item->Caption();
    month.sort();
    EXPECT_EQ(month, (QStringList{"other private", "other public", "own private"}));
    page.ShowDate(TCalendarViewKind::cvkDay, 0, TDateUtils::NullDateTime, EncodeDate(2024, 6, 5));
    // A multimap, because items in the same column can share a left edge, and a plain map would
    // keep only one of them.
    QMultiMap<int, QString> columns;  // left edge, caption
    for (const auto& [item, rect] : page.Scheduler()->DayView()->ItemRects())
        columns.insert(rect.left(), item->Caption());
    EXPECT_EQ(QStringList(columns.values()).size(), 3) << "each item shows where it is painted first";
    EXPECT_TRUE(QStringList(columns.values()).contains(QStringLiteral("other private")));
}

// Records another user deleted or put in the recycle bin: one message, their items go, the command stops.
TEST_F(SchedulerResourcesTest, SelectedItemsOfRecordsDeletedElsewhereGoAfterOneMessage)
{
    QList<int> ids;
    for (int day : {3, 4, 5}) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(QStringLiteral("Day %1").arg(day));
        event->SetStartTime(Date() + day);
        // Times are counted in days, so 1.0 / 24 is one hour.
        event->SetEndTime(Date() + day + 1.0 / 24);
        event->Save();
        ids << event->Key();
    }
    TScheduler scheduler;
    // The storage gets the scheduler here, not a null pointer as in the tests above, because the
    // check under test works on the items selected in it.
    TKdCxSchedulerStorage storage(&scheduler);
    const TSchedulerStorage& items = storage.cxSchedulerStorage();
    scheduler.SetStorage(&storage.cxSchedulerStorage());
    const auto countOf = [&](int AID) {
        int count = 0;
        for (int i = 0; i < items.Count(); ++i)
            count += storage.GetEventID(*items.Items(i)) == AID;
        return count;
    };
    // Clears the selection first, so that it holds the items of the given records and no others.
    const auto select = [&](const QList<int>& AIDs) {
        scheduler.UnselectItems();
        for (int i = 0; i < items.Count(); ++i) {
            TSchedulerItem* item = items.Items(i);
            if (AIDs.contains(storage.GetEventID(*item)))
                scheduler.SelectItem(item, true);
        }
    };
    QStringList shown;
    // A modal box would hold up the test until someone closed it. The answerer notes its text and
    // accepts it, so the call that opened it can return and the messages can be counted.
    const TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
        if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
            shown << box->text();
            box->accept();
        }
    });

    select(ids);
    // All records still exist, so the check passes without a message and without an exception.
    EXPECT_NO_THROW(storage.CheckIfRecordsDeletedByOtherUser());
    EXPECT_TRUE(shown.isEmpty());

    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // Plain SQL bypasses the domain objects, so no broadcast removes the items beforehand. The
    // first row is deleted outright and the second only flagged as deleted; the selection made
    // above still covers all three.
    conn.ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM T_Event WHERE C_ID = %1").arg(ids[0]));
    conn.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Event SET C_DeletedFlag = 1 WHERE C_ID = %1").arg(ids[1]));
    // EAbort is what stops the calling command. Two records are affected, yet one message is
    // expected, and both must have lost their items by the time the exception arrives.
    EXPECT_THROW(storage.CheckIfRecordsDeletedByOtherUser(), EAbort);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(countOf(ids[0]), 0);
    EXPECT_EQ(countOf(ids[1]), 0);
    // The third record was selected too, but it still exists and keeps its item.
    EXPECT_EQ(countOf(ids[2]), 1);
}

}  // namespace
