// The live data sets of a range of days on a data file: an event list row standing for its shown occurrence, one
// row per occurrence in a range with overrides applied, events running into the range, rows replaced when a series
// is saved, and the tasks a range admits.
#include "../datafile/FirebirdFileFixture.h"

#include "CalendarRegistration.h"
#include "DateRangeViewDataSets.h"
#include "Event.h"
#include "EventItem.h"
#include "EventTaskUtils.h"
#include "Task.h"
#include "qxDomainNotificationMgr.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"

#include <QRegularExpression>

namespace {

// Runs the event and task view data sets against a data file of the test's own and compares what
// they show as text. Each test saves records first, opens a view over them, then walks its rows
// into a string list; some go on to save, edit or delete records and read the same open view
// again. "Today" comes from FNow through the now provider, so the expected dates hold on whatever
// day the tests run. Reading the rows moves the view's cursor, which matters wherever a test
// checks the position.
class DateRangeViewDataSetsTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The lambda captures the fixture and reads FNow at each call, so a test can change the
        // day by assigning FNow. It also means the provider must be replaced before the fixture is
        // gone, as TearDown does.
        SetNowProvider([this] { return FNow; });
        RegisterCalendarLibrary();
        File().Open(CopyOfNewFile(QStringLiteral("ranges.tcfw")), QString());
    }
    // Undoes SetUp in reverse: the file, the calendar library, the clock, then the base fixture.
    void TearDown() override
    {
        // A test may end with the file closed already, so it is closed here just when still
        // active.
        if (File().Active())
            File().TempClose();
        FinalizeCalendarLibrary();
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    TDateTime FNow = EncodeDateTime(2024, 6, 12, 8, 0, 0, 0);  // a Wednesday

    // Returns an unsaved event, so a caller can add to it before saving. The length is turned into
    // seconds: 30 minutes becomes 1800, and 2 * 1440 becomes 172800, two full days.
    static TDomainPtr<TEvent> NewEvent(const QString& ASubject, TDateTime AStart, int AMinutes)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(ASubject);
        event->SetStartTime(AStart);
        event->SetEndTime(TEventTaskUtils::IncSeconds(AStart, AMinutes * 60));
        return event;
    }
    // Every ADays days at the start's time, from its date; AEnd the last day (the null date: no end).
    static TDomainPtr<TEvent> Series(const QString& ASubject, TDateTime AStart, int ADays,
                                     TDateTime AEnd = TDateUtils::NullDateTime)
    {
        // Each occurrence lasts one hour, the length of this first one.
        TDomainPtr<TEvent> event = NewEvent(ASubject, AStart, 60);
        event->SetRecurrencePattern(rpDaily);
        event->SetRecurrenceFrequency(ADays);
        // Just the date goes here; the time of day of the occurrences comes from the event's start
        // time.
        event->SetRecurrenceStartDate(TDateUtils::DateOf(AStart));
        // With the null date neither the range type nor the end date is touched, which gives a
        // series without an end.
        if (!TDateUtils::InvalidDateTime(AEnd)) {
            event->SetRecurrenceRangeType(rrtEndByDate);
            event->SetRecurrenceEndDate(AEnd);
        }
        // The series is already stored on return, so overrides or changes a test adds afterwards
        // need another Save.
        event->Save();
        return event;
    }
    // "subject start" of each row the data set shows, in its order.
    static QStringList Rows(TInfoViewDataSet& AView)
    {
        // Leaves the data set at its end. Unlike Subjects it does not sort, so callers that
        // compare whole lists sort the result themselves.
        QStringList rows;
        TqxDataSet& ds = AView.DataSet();
        for (ds.First(); !ds.Eof(); ds.Next())
            rows << ds.FieldByName("C_Subject").AsString() + " " +
                        FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), ds.FieldByName("C_StartTime").AsDateTime());
        return rows;
    }
    static QStringList Subjects(TInfoViewDataSet& AView)
    {
        QStringList subjects;
        TqxDataSet& ds = AView.DataSet();
        for (ds.First(); !ds.Eof(); ds.Next())
            subjects << ds.FieldByName("C_Subject").AsString();
        subjects.sort();
        return subjects;
    }
    // Both days belong to the range: with ATo at 2024-06-18 the 07:00 occurrence of that day still
    // gets its row.
    static std::unique_ptr<TDateRangeEventViewDataSet> Events(TDateTime AFrom, TDateTime ATo)
    {
        return TDateRangeEventViewDataSet::Create(AFrom, ATo, QString(), QStringLiteral("*"), QString(), false);
    }
};

TEST_F(DateRangeViewDataSetsTest, AnEventListRowShowsItsOccurrenceFromToday)
{
    // 6 May plus six weeks is 17 June, the first Monday on or after Wednesday 12 June, hence the
    // row expected below.
    TDomainPtr<TEvent> weekly =
        Series(QStringLiteral("Weekly"), EncodeDateTime(2024, 5, 6, 10, 0, 0, 0), 7);  // Mondays since last month
    // A series that is over has no occurrence from today on; its row is expected at the last one,
    // 3 May.
    Series(QStringLiteral("Ended"), EncodeDateTime(2024, 5, 1, 9, 0, 0, 0), 1, EncodeDate(2024, 5, 3));
    TDomainPtr<TEvent> moved = Series(QStringLiteral("Daily"), EncodeDateTime(2024, 6, 1, 7, 0, 0, 0), 1);
    // An override is addressed by the time the series scheduled, here 07:00, not by the 11:00 it
    // is moved to. It reaches the file with the Save of the series.
    TEventItem& item = moved->EditSpecialItem(EncodeDateTime(2024, 6, 12, 7, 0, 0, 0));
    item.SetContent(QStringLiteral("Daily, late"));
    item.SetStartTime(EncodeDateTime(2024, 6, 12, 11, 0, 0, 0));
    item.SetEndTime(EncodeDateTime(2024, 6, 12, 12, 0, 0, 0));
    moved->Save();
    NewEvent(QStringLiteral("Single"), EncodeDateTime(2024, 6, 20, 15, 0, 0, 0), 30)->Save();

    TInfoViewDataSetParams params;
    params.InfoClass = AsInfoClass(TEvent::ClassType());
    params.Source = TEventGateway::FindOccursInRange(EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31), {}, {},
                                                     QStringLiteral("*"), dstOffline);
    TEventViewDataSet view(std::move(params));
    view.RefreshOccurrences();
    QStringList rows = Rows(view);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Daily, late 2024-06-12 11:00", "Ended 2024-05-03 09:00", "Single 2024-06-20 15:00",
                                 "Weekly 2024-06-17 10:00"}));
    // Only the rows moved: the stored series still begins last month.
    EXPECT_TRUE(TDateUtils::SameDateTime(TDomainObject::Create<TEvent>(weekly->Key())->StartTime(),
                                         EncodeDateTime(2024, 5, 6, 10, 0, 0, 0)));

    // An edit in the list goes into the series, which keeps its start and end, or into the shown override.
    const auto editRow = [&view](int AKey, const QString& ASubject) {
        // A failed ASSERT leaves just this lambda, not the test, so later checks would still run.
        ASSERT_TRUE(view.LocateKey(AKey));
        view.Edit();
        // The change goes to the current row's event between Edit and Post; Post is what the
        // stored records below are checked after.
        view.CurrEvent().SetContent(ASubject);
        view.Post();
    };
    editRow(weekly->Key(), QStringLiteral("Weekly review"));
    // Read again by key, so the checks see what the file holds and not the weekly object created
    // above.
    TDomainPtr<TEvent> stored = TDomainObject::Create<TEvent>(weekly->Key());
    EXPECT_EQ(stored->Content(), "Weekly review");
    EXPECT_TRUE(TDateUtils::SameDateTime(stored->StartTime(), EncodeDateTime(2024, 5, 6, 10, 0, 0, 0)));
    EXPECT_TRUE(TDateUtils::SameDateTime(stored->EndTime(), EncodeDateTime(2024, 5, 6, 11, 0, 0, 0)));
    // Today's row of this series stands for its override, so the new subject belongs there and the
    // series itself must keep "Daily".
    editRow(moved->Key(), QStringLiteral("Daily, later"));
    stored = TDomainObject::Create<TEvent>(moved->Key());
    EXPECT_EQ(stored->Content(), "Daily");
    // Stops the test before the next line would dereference a null item.
    ASSERT_NE(stored->GetSpecialItem(EncodeDateTime(2024, 6, 12, 7, 0, 0, 0)), nullptr);
    EXPECT_EQ(stored->GetSpecialItem(EncodeDateTime(2024, 6, 12, 7, 0, 0, 0))->Content(), "Daily, later");
    rows = Rows(view);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Daily, later 2024-06-12 11:00", "Ended 2024-05-03 09:00", "Single 2024-06-20 15:00",
                                 "Weekly review 2024-06-17 10:00"}));

    // The next day the rows show the next occurrences, the override left behind.
    FNow = EncodeDateTime(2024, 6, 13, 8, 0, 0, 0);
    // The clock is now 08:00 on 13 June, yet the 07:00 occurrence of that day is expected: the
    // choice goes by the day, not by the hour.
    view.RefreshOccurrences();
    rows = Rows(view);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Daily 2024-06-13 07:00", "Ended 2024-05-03 09:00", "Single 2024-06-20 15:00",
                                 "Weekly review 2024-06-17 10:00"}));
}

TEST_F(DateRangeViewDataSetsTest, ARangeHasOneRowPerOccurrenceAndEventsRunningIntoIt)
{
    // 8 May plus five weeks is 12 June, so the first Wednesday of the series inside the ranges is
    // their first day.
    Series(QStringLiteral("Weekly"), EncodeDateTime(2024, 5, 8, 10, 0, 0, 0), 7);  // Wednesdays
    TDomainPtr<TEvent> daily = Series(QStringLiteral("Daily"), EncodeDateTime(2024, 6, 1, 7, 0, 0, 0), 1);
    TEventItem& item = daily->EditSpecialItem(EncodeDateTime(2024, 6, 13, 7, 0, 0, 0));
    item.SetContent(QStringLiteral("Daily, late"));
    item.SetStartTime(EncodeDateTime(2024, 6, 13, 11, 0, 0, 0));
    item.SetEndTime(EncodeDateTime(2024, 6, 13, 12, 0, 0, 0));
    daily->Save();
    // Ended before every range below, so it must give no row.
    Series(QStringLiteral("Over"), EncodeDateTime(2024, 5, 1, 9, 0, 0, 0), 1, EncodeDate(2024, 5, 3));
    // Lasts from 11 June 09:00 to 13 June 09:00, so it reaches into ranges beginning on the 12th
    // or 13th, shown with its true start. "Yesterday" ends at 10:00 on the 11th and stays out.
    NewEvent(QStringLiteral("Running"), EncodeDateTime(2024, 6, 11, 9, 0, 0, 0), 2 * 1440)->Save();
    NewEvent(QStringLiteral("Yesterday"), EncodeDateTime(2024, 6, 11, 9, 0, 0, 0), 60)->Save();

    struct TCase {
        const char* Name;
        TDateTime From, To;
        QString Subject;  // the rows of subjects beginning so
        QStringList Rows;
    };
    // Rows are listed in sorted order, where "Daily 2024" precedes "Daily, late" because a space
    // sorts before a comma. In the week, the seven days of the daily series give six plain rows
    // and the override, which takes the place of the 07:00 row on the 13th.
    const std::vector<TCase> cases = {
        {"one week",
         EncodeDate(2024, 6, 12),
         EncodeDate(2024, 6, 18),
         QString(),
         {"Daily 2024-06-12 07:00", "Daily 2024-06-14 07:00", "Daily 2024-06-15 07:00", "Daily 2024-06-16 07:00",
          "Daily 2024-06-17 07:00", "Daily 2024-06-18 07:00", "Daily, late 2024-06-13 11:00",
          "Running 2024-06-11 09:00", "Weekly 2024-06-12 10:00"}},
        {"two weeks",
         EncodeDate(2024, 6, 12),
         EncodeDate(2024, 6, 25),
         QStringLiteral("Weekly"),
         {"Weekly 2024-06-12 10:00", "Weekly 2024-06-19 10:00"}},
        {"the day of the override",
         EncodeDate(2024, 6, 13),
         EncodeDate(2024, 6, 13),
         QString(),
         {"Daily, late 2024-06-13 11:00", "Running 2024-06-11 09:00"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The subject is used as a regular expression anchored at the start; an empty one leaves
        // "^", which matches every row. The view lives until the end of this statement, long
        // enough because Rows returns copies of the text.
        QStringList rows = Rows(*Events(c.From, c.To)).filter(QRegularExpression("^" + c.Subject));
        rows.sort();
        EXPECT_EQ(rows, c.Rows);
    }
}

TEST_F(DateRangeViewDataSetsTest, AMovedOverrideRowAnswersTheTimeItReplaces)
{
    // Overrides of the first occurrence in the range (the row moved in place) and of a later one (an added row),
    // both moved to other times.
    TDomainPtr<TEvent> daily = Series(QStringLiteral("Daily"), EncodeDateTime(2024, 6, 1, 7, 0, 0, 0), 1);
    // Changes the series in memory; one Save after both calls stores the two overrides together.
    const auto move = [&daily](TDateTime AScheduled, const QString& ASubject, TDateTime AStart) {
        TEventItem& item = daily->EditSpecialItem(AScheduled);
        item.SetContent(ASubject);
        item.SetStartTime(AStart);
        item.SetEndTime(TEventTaskUtils::IncSeconds(AStart, 3600));
    };
    move(EncodeDateTime(2024, 6, 12, 7, 0, 0, 0), QStringLiteral("Late"), EncodeDateTime(2024, 6, 12, 11, 0, 0, 0));
    // Moved to another day as well as another hour, so 14 June has two rows and the 13th has none.
    move(EncodeDateTime(2024, 6, 13, 7, 0, 0, 0), QStringLiteral("Moved"), EncodeDateTime(2024, 6, 14, 18, 0, 0, 0));
    daily->Save();
    const std::unique_ptr<TDateRangeEventViewDataSet> view = Events(EncodeDate(2024, 6, 12), EncodeDate(2024, 6, 14));
    // "subject start -> scheduled" of every row.
    const auto scheduled = [&view] {
        QStringList rows;
        TqxDataSet& ds = view->DataSet();
        const QString fmt = QStringLiteral("mm-dd hh:nn");
        // CurrScheduledTime answers for the current row, so it has to be asked inside the walk.
        for (ds.First(); !ds.Eof(); ds.Next())
            rows << ds.FieldByName("C_Subject").AsString() + " " +
                        FormatDateTime(fmt, ds.FieldByName("C_StartTime").AsDateTime()) + " -> " +
                        FormatDateTime(fmt, view->CurrScheduledTime());
        rows.sort();
        return rows;
    };
    // An occurrence without an override has the same time on both sides.
    const QStringList expected = {"Daily 06-14 07:00 -> 06-14 07:00", "Late 06-12 11:00 -> 06-12 07:00",
                                  "Moved 06-14 18:00 -> 06-13 07:00"};
    EXPECT_EQ(scheduled(), expected);
    // The same answer found by event key and shown start, without relying on the cursor.
    EXPECT_TRUE(TDateUtils::SameDateTime(view->ScheduledTimeOf(daily->Key(), EncodeDateTime(2024, 6, 14, 18, 0, 0, 0)),
                                         EncodeDateTime(2024, 6, 13, 7, 0, 0, 0)));

    // A save of the series rebuilds its rows; the times they replace stay known, a removed override's go.
    daily->SetPriority(TKdPriority::kdpHigh);
    // The priority affects neither times nor overrides, so the rebuilt rows must equal the earlier
    // list.
    daily->Save();
    EXPECT_EQ(scheduled(), expected);
    // The row at 18:00 on the 14th goes and the plain 07:00 occurrence of the 13th returns, so the
    // count stays at three.
    daily->RemoveSpecialItem(EncodeDateTime(2024, 6, 13, 7, 0, 0, 0));
    daily->Save();
    EXPECT_EQ(scheduled(), (QStringList{"Daily 06-13 07:00 -> 06-13 07:00", "Daily 06-14 07:00 -> 06-14 07:00",
                                        "Late 06-12 11:00 -> 06-12 07:00"}));
}

TEST_F(DateRangeViewDataSetsTest, SavingASeriesReplacesItsRowsAndKeepsThePosition)
{
    TDomainPtr<TEvent> series = Series(QStringLiteral("Daily"), EncodeDateTime(2024, 6, 1, 7, 0, 0, 0), 1);
    TDomainPtr<TEvent> other = Series(QStringLiteral("Other"), EncodeDateTime(2024, 6, 1, 8, 0, 0, 0), 1);
    NewEvent(QStringLiteral("Single"), EncodeDateTime(2024, 6, 13, 15, 0, 0, 0), 30)->Save();
    const std::unique_ptr<TDateRangeEventViewDataSet> view = Events(EncodeDate(2024, 6, 12), EncodeDate(2024, 6, 14));
    // Three days of "Daily", three of "Other" and the single event. Counting leaves the cursor at
    // the end, so the position is set after this.
    ASSERT_EQ(Rows(*view).size(), 7);
    TqxDataSet& ds = view->DataSet();
    const auto goToSingle = [&] {
        // The end is tested before the subject is read, and the loop stops with the cursor on the
        // wanted row.
        for (ds.First(); !ds.Eof() && ds.FieldByName("C_Subject").AsString() != "Single"; ds.Next()) {
        }
        ASSERT_FALSE(ds.Eof());
    };

    goToSingle();
    // Every second day from 1 June falls on odd dates, so of 12 to 14 June just the 13th remains.
    series->SetRecurrenceFrequency(2);
    series->SetContent(QStringLiteral("Every other day"));
    series->Save();
    // Read without moving the cursor: the series' rows were replaced while the view stood on
    // another event's row.
    EXPECT_EQ(ds.FieldByName("C_Subject").AsString(), "Single");
    // A batch move to the recycle bin, as a list page makes it: every row of the series goes.
    File().Conn()->ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Event SET C_DeletedFlag = 1 WHERE C_ID = %1").arg(other->Key()));
    // The SQL above changes the table without going through the event object, so the open view is
    // told here, after the update.
    TDomainNotificationMgr::Sole().DeletedFlagChanged(TEvent::ClassType(), {other->Key()}, true);
    EXPECT_EQ(ds.FieldByName("C_Subject").AsString(), "Single");
    // Walking the rows loses the position, so this comes after the position checks.
    QStringList rows = Rows(*view);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Every other day 2024-06-13 07:00", "Single 2024-06-13 15:00"}));
}

TEST_F(DateRangeViewDataSetsTest, TheTasksARangeAdmits)
{
    // Stores the task at once. A null completion time is not set at all.
    const auto task = [](const QString& ASubject, TDateTime ADue, TTaskState AState, TDateTime ACompleted) {
        TDomainPtr<TTask> record = TDomainObject::Create<TTask>();
        record->SetContent(ASubject);
        record->SetEndTime(ADue);
        record->SetState(AState);
        if (!TDateUtils::InvalidDateTime(ACompleted))
            record->SetCompletionTime(ACompleted);
        record->Save();
    };
    const TDateTime none = TDateUtils::NullDateTime;
    task(QStringLiteral("overdue"), EncodeDate(2024, 6, 11), tsInProgress, none);
    // Due and completed before the range, so no case lists it, while the unfinished task due on
    // the 11th is carried into the 12th.
    task(QStringLiteral("overdue done"), EncodeDate(2024, 6, 10), tsCompleted, EncodeDateTime(2024, 6, 10, 9, 0, 0, 0));
    // Due on the 20th but completed on the 12th: the completion time brings it in. "later", with
    // the same due date and not completed, stays out.
    task(QStringLiteral("done today"), EncodeDate(2024, 6, 20), tsCompleted, EncodeDateTime(2024, 6, 12, 9, 0, 0, 0));
    task(QStringLiteral("due today"), EncodeDate(2024, 6, 12), tsNotStarted, none);
    task(QStringLiteral("later"), EncodeDate(2024, 6, 20), tsNotStarted, none);
    task(QStringLiteral("no due date"), none, tsNotStarted, none);

    struct TCase {
        const char* Name;
        bool IncludeNoEndTime, HideCompleted;
        QStringList Subjects;
    };
    // Subjects sorts its result, so each list is in alphabetical order. Hiding completed tasks
    // removes "done today", and admitting tasks without a due date adds one row, independently of
    // each other.
    const std::vector<TCase> cases = {
        {"plain", false, false, {"done today", "due today", "overdue"}},
        {"completed hidden", false, true, {"due today", "overdue"}},
        {"without due date", true, false, {"done today", "due today", "no due date", "overdue"}},
        {"without due date, completed hidden", true, true, {"due today", "no due date", "overdue"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<TDateRangeTaskViewDataSet> view = TDateRangeTaskViewDataSet::Create(
            EncodeDate(2024, 6, 12), EncodeDate(2024, 6, 12), c.IncludeNoEndTime, c.HideCompleted);
        EXPECT_EQ(Subjects(*view), c.Subjects);
    }

    // Live: a task due today joins the range.
    const std::unique_ptr<TDateRangeTaskViewDataSet> view =
        TDateRangeTaskViewDataSet::Create(EncodeDate(2024, 6, 12), EncodeDate(2024, 6, 12), false, false);
    // Saved after the view was created, with no refresh call in between. It also comes after the
    // cases, whose lists would otherwise have to include it.
    task(QStringLiteral("new today"), EncodeDate(2024, 6, 12), tsNotStarted, none);
    EXPECT_TRUE(Subjects(*view).contains("new today"));
}

}  // namespace
