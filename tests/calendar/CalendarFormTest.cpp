// The calendar page over a small data file: what drags, resizes and in-place edits store, what new records start
// with, the view kind kept in the file, deletes through the occurrence-or-series question, the page's own
// clipboard, records another user deleted, Mark Complete, and pictures of the six views.
#include "../datafile/ServerUsersFixture.h"
#include "../records/CalendarTestSupport.h"

#include "CalendarArithmetic.h"
#include "CalendarForm.h"
#include "qxPanels.h"
#include "qxSchedulerViews.h"
#include "CalendarRegistration.h"
#include "Event.h"
#include "GeneralFileOptions.h"
#include "KdCxSchedulerStorage.h"
#include "KdDataGatewayBase.h"
#include "LabelMenuManager.h"
#include "Options.h"
#include "QueryEventKindBaseForm.h"
#include "qxRSStore.h"
#include "Task.h"
#include "qxDomainClipbrd.h"
#include "qxAttachmentListEx.h"
#include "TestSupport.h"
#include "qxDateNavigator.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxFormat.h"
#include "qxMultiLang.h"
#include "qxScheduler.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>

namespace {

// Cuts a time to the minute and turns an unset one into "-", so expected values can be written as
// plain text such as "2024-06-13 14:00". In this format string "mm" is the month and "nn" the
// minutes.
QString Stamp(TDateTime AValue)
{
    return TDateUtils::InvalidDateTime(AValue) ? QStringLiteral("-")
                                               : FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), AValue);
}

// The dates made here all lie in June 2024, and with no hour given they mean midnight. The month's
// Mondays are 3, 10, 17 and 24 June, which the expectations about the weekly event depend on.
TDateTime At(int ADay, int AHour = 0, int AMinute = 0) { return EncodeDateTime(2024, 6, ADay, AHour, AMinute, 0, 0); }

// The page is made by the first call of Page(), not by SetUp, so a test can store records and set
// options before the page reads them. TearDown undoes the steps in reverse: the page goes first,
// while the calendar library is still registered and the file fixture still stands, then the
// library, the clock and the base fixture.
class CalendarFormTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterCalendarLibrary();
        // Thursday 13 June 2024, 10:10.
        SetNowProvider([] { return EncodeDateTime(2024, 6, 13, 10, 10, 0, 0); });
        File().Open(CopyOfNewFile(QStringLiteral("calendar.tcfw")), QString());
        General().SetIncludeTasksInCalendarView(true);
        // The working day of 08:00 to 17:00 is what a new record made from whole days in the month
        // view is measured by: a selection of March gives a start of 1 March 08:00 and an end of
        // 31 March 17:00.
        TOptions::Sole().SetWorkStart(EncodeTime(8, 0, 0, 0));
        TOptions::Sole().SetWorkFinish(EncodeTime(17, 0, 0, 0));
    }
    void TearDown() override
    {
        FPage.reset();
        FinalizeCalendarLibrary();
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    // The cast is to a reference, so options of another class would throw std::bad_cast here
    // rather than hand back a null pointer.
    static TGeneralFileOptions& General()
    {
        return dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj());
    }
    // Builds and shows the page on first use and returns the same one after that. A test that
    // needs a page to read the file or the options afresh resets FPage and calls this again. The
    // fixed size of 1000 by 700 gives the mouse positions and the pictures a known window.
    TCalendarForm& Page()
    {
        if (!FPage) {
            FPage = std::make_unique<TCalendarForm>();
            FPage->resize(1000, 700);
            FPage->show();
        }
        return *FPage;
    }
    // The event is saved before it is returned, so its Key() can be used at once for lookups. The
    // end is stored just as given: an all-day event over 12 and 13 June is passed as At(12) to
    // At(14), the end being the midnight after the last day.
    static TDomainPtr<TEvent> NewEvent(const QString& AContent, TDateTime AStart, TDateTime AEnd,
                                       bool AWholeDay = false)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(AContent);
        event->SetStartTime(AStart);
        event->SetEndTime(AEnd);
        event->SetWholeDayFlag(AWholeDay);
        event->Save();
        return event;
    }
    // Mondays 09:00-10:00 from 3 June.
    static TDomainPtr<TEvent> NewWeeklyEvent(const QString& AContent)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(AContent);
        event->SetStartTime(At(3, 9));
        event->SetEndTime(At(3, 10));
        event->SetRecurrencePattern(rpWeekly);
        // The 1 selects Monday: the tests find the occurrences of this series on 10 and 17 June
        // 2024. The start date of 3 June is a Monday too, so the first occurrence falls on the
        // start date itself.
        event->SetWeeklyPattern(TDaysOfWeek{1});
        event->SetRecurrenceFrequency(1);
        // Without an end date the number of items depends on the range the page has loaded, so
        // tests compare counts taken before and after a step or ask for a lower bound.
        event->SetRecurrenceRangeType(rrtNoEndDate);
        event->SetRecurrenceStartDate(EncodeDate(2024, 6, 3));
        event->Save();
        return event;
    }
    // A date passed as NullDateTime is not set at all, so the task keeps the value a new one has.
    // NewTask("Task", TDateUtils::NullDateTime, At(12)) gives a task with an end and no start,
    // which StoredTask shows as "Task|-|2024-06-12 00:00".
    static TDomainPtr<TTask> NewTask(const QString& AContent, TDateTime AStart, TDateTime AEnd)
    {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetContent(AContent);
        if (!TDateUtils::InvalidDateTime(AStart))
            task->SetStartTime(AStart);
        if (!TDateUtils::InvalidDateTime(AEnd))
            task->SetEndTime(AEnd);
        task->Save();
        return task;
    }
    // The record's items in start order.
    QList<TSchedulerItem*> ItemsOf(int AID, TEventOrTaskType AType = eottEvent)
    {
        // The type is compared as well as the ID, because events and tasks are rows of two tables
        // and may have equal keys. A weekly event gives one entry for each loaded occurrence. The
        // pointers belong to the storage, so callers look the items up again after a change
        // instead of keeping them.
        QList<TSchedulerItem*> found;
        const TSchedulerStorage& items = Page().Storage().cxSchedulerStorage();
        for (int i = 0; i < items.Count(); ++i)
            if (Page().Storage().GetEventID(*items.Items(i)) == AID &&
                Page().Storage().GetEventOrTaskType(*items.Items(i)) == AType)
                found << items.Items(i);
        // Tests rely on this order when they index the list: with June shown in the month view,
        // entry 0 of the weekly event is 3 June, where the series starts, and entry 1 is 10 June.
        std::sort(found.begin(), found.end(), [](TSchedulerItem* A, TSchedulerItem* B) {
            return DateTimeToLinearMSecs(A->Start()) < DateTimeToLinearMSecs(B->Start());
        });
        return found;
    }
    // F2 on the selected item, the text typed into the editor in place, and Enter.
    void TypeCaptionInPlace(TSchedulerView* AView, const QString& AText)
    {
        // F2 goes to the view, while the text and Enter go to the line edit that opens inside it.
        // A failed ASSERT in this helper leaves just the helper, so the calling test runs on and
        // fails again at its own check of the stored caption.
        QTest::keyClick(AView, Qt::Key_F2);
        ASSERT_TRUE(Page().Scheduler()->IsEditing());
        QLineEdit* editor = AView->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // What is typed takes the place of the old caption instead of being added to it: "Review
        // moved" typed over "Review" is stored as "Review moved".
        QTest::keyClicks(editor, AText);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Clears the selection first, because delete, cut, copy and the event menu act on what is
    // selected and an earlier step may have left another item in it.
    void Select(TSchedulerItem* AItem)
    {
        Page().Scheduler()->UnselectItems();
        Page().Scheduler()->SelectItem(AItem);
    }
    // Loads a domain object by key instead of asking the page's item, so the text shows what
    // reached the record. It reads subject, start, end and kind, as in "Review|2024-06-13
    // 14:00|2024-06-13 15:00|timed".
    static QString StoredEvent(int AID)
    {
        const TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(AID);
        return event->Content() + "|" + Stamp(event->StartTime()) + "|" + Stamp(event->EndTime()) + "|" +
               (event->WholeDayFlag() ? "all day" : "timed");
    }
    // The two dates are tested for absence in different ways: the start by whether it is a valid
    // time, the end by the task's own null check. Both read "-" when missing.
    static QString StoredTask(int AID)
    {
        const TDomainPtr<TTask> task = TDomainObject::Create<TTask>(AID);
        return task->Content() + "|" + Stamp(task->StartTime()) + "|" +
               (task->EndTimeIsNull() ? "-" : Stamp(task->EndTime()));
    }

    // Null until Page() is first called and again after a reset. The fixture owns the page, so it
    // outlives the body of a test and is destroyed in TearDown.
    std::unique_ptr<TCalendarForm> FPage;
};

// Drags and resizes: the page stores the new times itself and the control applies nothing.
TEST_F(CalendarFormTest, DragsAndResizesStoreTheDroppedTimes)
{
    // No mouse is used here: the test emits the scheduler's signals itself. The first signal asks
    // the page whether the move may begin, the second hands over the new range, and the page is
    // expected to store the times and leave the move's Apply false.
    enum TItemKind { ikTimedEvent, ikAllDayEvent, ikTaskWithEndOnly, ikTaskWithBoth };
    struct TCase {
        const char* Name;
        TItemKind Kind;
        TCalendarForm::TWriteBackMode Mode;
        TCalendarViewKind View;
        TDateTime Start, Finish;  // the dropped or sized item
        // The text StoredEvent or StoredTask should give after the drop, depending on the kind of
        // record.
        QString Stored;
    };
    using M = TCalendarForm::TWriteBackMode;
    // An item's finish is the midnight after its last day. An all-day event stores that finish as
    // it is: a drop on At(17) to At(19) ends on 19 June. A task stores its last day instead:
    // At(20) to At(23) covers 20, 21 and 22 June, so its end becomes 22 June. A task with just an
    // end date keeps its missing start when dragged, but gets both dates when resized.
    const TCase cases[] = {
        {"timed event dragged in the day view", ikTimedEvent, M::wbmDragging, TCalendarViewKind::cvkDay, At(14, 11),
         At(14, 12, 30), "Timed|2024-06-14 11:00|2024-06-14 12:30|timed"},
        {"timed event resized in the week view", ikTimedEvent, M::wbmSizing, TCalendarViewKind::cvkWeek, At(12, 9),
         At(12, 11), "Timed|2024-06-12 09:00|2024-06-12 11:00|timed"},
        {"timed event dropped on a day cell of the month becomes all day", ikTimedEvent, M::wbmDragging,
         TCalendarViewKind::cvkMonth, At(20), At(21), "Timed|2024-06-20 00:00|2024-06-21 00:00|all day"},
        {"all-day event dragged ends at midnight", ikAllDayEvent, M::wbmDragging, TCalendarViewKind::cvkMonth, At(17),
         At(19), "All day|2024-06-17 00:00|2024-06-19 00:00|all day"},
        {"all-day event resized by a day", ikAllDayEvent, M::wbmSizing, TCalendarViewKind::cvkWeek, At(12), At(15),
         "All day|2024-06-12 00:00|2024-06-15 00:00|all day"},
        {"task with only an end date dragged in the week view moves only its end", ikTaskWithEndOnly, M::wbmDragging,
         TCalendarViewKind::cvkWeek, At(14), At(15), "Task|-|2024-06-14 00:00"},
        {"task with both dates dragged moves both", ikTaskWithBoth, M::wbmDragging, TCalendarViewKind::cvkMonth, At(20),
         At(23), "Task|2024-06-20 00:00|2024-06-22 00:00"},
        {"task resized gets both dates", ikTaskWithEndOnly, M::wbmSizing, TCalendarViewKind::cvkWeek, At(11), At(13),
         "Task|2024-06-11 00:00|2024-06-12 00:00"},
    };
    // The records of earlier cases stay in the file, so the dates overlap from case to case. Each
    // case therefore finds its item by the key of the record it made, not by position or subject.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int id = 0;
        TEventOrTaskType type = eottEvent;
        switch (c.Kind) {
        case ikTimedEvent: id = NewEvent("Timed", At(12, 9), At(12, 10))->Key(); break;
        case ikAllDayEvent: id = NewEvent("All day", At(12), At(14), true)->Key(); break;
        // The type has to change together with the key, since ItemsOf looks for events unless told
        // otherwise.
        case ikTaskWithEndOnly:
            id = NewTask("Task", TDateUtils::NullDateTime, At(12))->Key();
            type = eottTask;
            break;
        case ikTaskWithBoth:
            id = NewTask("Task", At(10), At(12))->Key();
            type = eottTask;
            break;
        }
        // The page is told to show the date after the record is saved, so the new record is among
        // the loaded items. The check that follows needs exactly one item, which the drag then
        // uses.
        Page().ShowDate(c.View, 0, TDateUtils::NullDateTime, At(12));
        ASSERT_EQ(ItemsOf(id, type).size(), 1);
        TSchedulerItem* item = ItemsOf(id, type).first();
        Select(item);
        TSchedulerItemMove move;
        move.Item = item;
        move.Start = c.Start;
        move.Finish = c.Finish;
        if (c.Mode == M::wbmDragging) {
            // Starts as false, so a true afterwards can only have been set by the page's handler.
            bool allow = false;
            emit Page().Scheduler()->BeforeDrag(item, allow);
            ASSERT_TRUE(allow);
            emit Page().Scheduler()->AfterDrag(move);
        } else {
            bool allow = false;
            emit Page().Scheduler()->BeforeSizing(item, allow);
            ASSERT_TRUE(allow);
            emit Page().Scheduler()->AfterSizing(move);
        }
        // Apply left false tells the control not to move the item itself. The item is then looked
        // up again by key: there must still be one, not the old and a new one side by side.
        EXPECT_FALSE(move.Apply);
        EXPECT_EQ(type == eottEvent ? StoredEvent(id) : StoredTask(id), c.Stored);
        ASSERT_EQ(ItemsOf(id, type).size(), 1) << "the record keeps one item";
    }
}

TEST_F(CalendarFormTest, OccurrencesAndTasksOfASingleDayRefuseTheDragAndCtrlDropCopies)
{
    const TDomainPtr<TEvent> weekly = NewWeeklyEvent("Standup");
    const TDomainPtr<TTask> task = NewTask("Task", TDateUtils::NullDateTime, At(13));
    const int event = NewEvent("Review", At(13, 14), At(13, 15))->Key();
    Page().ShowDate(TCalendarViewKind::cvkDay, 0, TDateUtils::NullDateTime, At(13));
    // Set to true before each question that should be refused, the opposite of the drag test
    // above, so the false has to come from the page.
    bool allow = true;
    // Thursday 13 June is shown but the series falls on Mondays, so this finds an occurrence
    // outside the shown day. The lookup goes through the storage, not through what the view draws.
    // first() needs a non-empty list.
    emit Page().Scheduler()->BeforeDrag(ItemsOf(weekly->Key()).first(), allow);
    EXPECT_FALSE(allow) << "an occurrence";
    allow = true;
    emit Page().Scheduler()->BeforeSizing(ItemsOf(weekly->Key()).first(), allow);
    EXPECT_FALSE(allow) << "an occurrence is not resized";
    allow = true;
    emit Page().Scheduler()->BeforeDrag(ItemsOf(task->Key(), eottTask).first(), allow);
    EXPECT_FALSE(allow) << "a task while one day is shown";

    TSchedulerItem* item = ItemsOf(event).first();
    Select(item);
    // The flag is still false from the refused task, so the check below proves that the page
    // allowed this single event to be dragged.
    emit Page().Scheduler()->BeforeDrag(item, allow);
    ASSERT_TRUE(allow);
    TSchedulerItemMove move;
    move.Item = item;
    move.Start = At(13, 16);
    move.Finish = At(13, 17);
    // Copy stands for a drop with Ctrl held. The original must keep 14:00 to 15:00, and a second
    // event must appear at the dropped 16:00 to 17:00.
    move.Copy = true;
    emit Page().Scheduler()->AfterDrag(move);
    EXPECT_FALSE(move.Apply);
    EXPECT_EQ(StoredEvent(event), "Review|2024-06-13 14:00|2024-06-13 15:00|timed");
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // The signal returns no key for the copy, so it is found as the row with the same subject and
    // another ID.
    IDataSetSourcePtr rows = conn.ExecuteReader(
        QStringLiteral("SELECT C_ID FROM T_Event WHERE C_Subject = 'Review' AND C_ID <> %1").arg(event));
    ASSERT_FALSE(rows->Eof()) << "the copy is stored";
    EXPECT_EQ(StoredEvent(rows->Fields()[0].AsInteger()), "Review|2024-06-13 16:00|2024-06-13 17:00|timed");
}

// What a new record gets from the view kind and the selection.
TEST_F(CalendarFormTest, NewRecordsStartAtTheSelection)
{
    // The two reminder defaults differ on purpose, 15 minutes for timed events and 720 for all-day
    // ones, so the last part of the expected text tells which of them the page used.
    TOptions::Sole().SetDefaultRemindEvent(true);
    TOptions::Sole().SetDefaultRemindEventBeforeMinutes(15);
    TOptions::Sole().SetDefaultRemindAllDayEventBeforeMinutes(720);
    struct TCase {
        const char* Name;
        TCalendarViewKind View;
        TNewEventKind Kind;
        TDateTime SelStart, SelFinish;
        QString Expected;  // start|end|all day|remind minutes
    };
    // A selection's finish is exclusive: 1 March to 1 April ends on 31 March, at the 17:00 work
    // finish. A single day starts at 08:00 and lasts half an hour. For today the clock stands at
    // 10:10, so the start is rounded up to 10:30 and the end is 11:00. The all-day event made in
    // the day view keeps its 09:00 to 10:30, yet takes the 720 minute reminder.
    const TCase cases[] = {
        {"day view keeps the selected times", TCalendarViewKind::cvkDay, TNewEventKind::nekNormal, At(14, 9),
         At(14, 10, 30), "2024-06-14 09:00|2024-06-14 10:30|timed|15"},
        {"all-day event in the day view keeps the times and is all day", TCalendarViewKind::cvkDay,
         TNewEventKind::nekWholeDay, At(14, 9), At(14, 10, 30), "2024-06-14 09:00|2024-06-14 10:30|all day|720"},
        {"month view over March runs from work start to work finish", TCalendarViewKind::cvkMonth,
         TNewEventKind::nekNormal, EncodeDate(2024, 3, 1), EncodeDate(2024, 4, 1),
         "2024-03-01 08:00|2024-03-31 17:00|timed|15"},
        {"one day of the month starts at work start for half an hour", TCalendarViewKind::cvkMonth,
         TNewEventKind::nekNormal, At(20), At(21), "2024-06-20 08:00|2024-06-20 08:30|timed|15"},
        {"today starts at the next half hour", TCalendarViewKind::cvkWeek, TNewEventKind::nekNormal, At(13), At(14),
         "2024-06-13 10:30|2024-06-13 11:00|timed|15"},
        {"a recurring event in the month view covers whole days", TCalendarViewKind::cvkMonth,
         TNewEventKind::nekRecurrence, At(20), At(21), "2024-06-20 00:00|2024-06-21 00:00|all day|720"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The date is shown first and the range selected after it, so the selection lies in the
        // shown range and is the last thing set before the page reads it.
        Page().ShowDate(c.View, 0, TDateUtils::NullDateTime, c.SelStart);
        Page().Scheduler()->SelectTime(c.SelStart, c.SelFinish);
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        // The page fills in an object the test owns. The test reads the values straight from that
        // object and does not save it, so no case leaves a record behind for the next one.
        Page().InitNewEvent(*event, c.Kind);
        EXPECT_EQ(event->RemindType(), rtBeforeStartTime);
        EXPECT_EQ(Stamp(event->StartTime()) + "|" + Stamp(event->EndTime()) + "|" +
                      (event->WholeDayFlag() ? "all day" : "timed") + "|" +
                      QString::number(event->RemindBeforeMinutes()),
                  c.Expected);
    }
    Page().ShowDate(TCalendarViewKind::cvkMonth, 0, TDateUtils::NullDateTime, At(20));
    // Three days are selected, 20 to 22 June, with 23 June as the exclusive finish. The task's end
    // is the last selected day, 22 June, without the working hours that a new event would get.
    Page().Scheduler()->SelectTime(At(20), At(23));
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
    Page().InitNewTask(*task);
    EXPECT_EQ(Stamp(task->StartTime()) + "|" + Stamp(task->EndTime()), "2024-06-20 00:00|2024-06-22 00:00");
}

TEST_F(CalendarFormTest, TheViewKindIsKeptInTheFileAndAnUnknownOneOpensTheDayView)
{
    // This has to come before the first call of Page(), because the page takes its view kind from
    // the file options when it is made. The value 9 matches no kind the page knows, and the day
    // view is what it falls back to.
    TFileOptions::Sole().SetGeneralFileOptions(QStringLiteral("<TGeneralFileOptions CalendarViewKind=\"9\"/>"));
    EXPECT_EQ(Page().CalendarViewKind(), TCalendarViewKind::cvkDay);
    EXPECT_EQ(Page().Scheduler()->ViewType(), TSchedulerViewType::svtDay);
    Page().SetCalendarViewKind(TCalendarViewKind::cvkYear);
    EXPECT_EQ(Page().Scheduler()->ViewType(), TSchedulerViewType::svtYear);
    TDateTime from, to;
    // The range ends on the last day itself, 31 December at midnight, and not on 1 January as an
    // exclusive finish would.
    Page().GetCalendarViewDateRange(from, to);
    EXPECT_EQ(Stamp(from) + ".." + Stamp(to), "2024-01-01 00:00..2024-12-31 00:00");
    EXPECT_EQ(General().CalendarViewKind(), TCalendarViewKind::cvkYear);
    // Destroys the page but not the options, so the next Page() builds a new one that can know the
    // year view only from what the old page stored.
    FPage.reset();
    EXPECT_EQ(Page().CalendarViewKind(), TCalendarViewKind::cvkYear) << "a new page opens the stored kind";
}

// Answers the page's questions: the recurring-event question by the choice given, message boxes with OK; what
// they showed is kept.
class TAnswers {
public:
    // How to answer one recurring-event question: take the occurrence, take the whole series, or
    // close the question without a choice.
    enum TChoice { chOccurrence, chSeries, chCancel };

    // The handler captures this object, so a TAnswers must stay where it was made. FAnswerer is
    // declared last: it is built after the two lists the handler uses and destroyed before them.
    TAnswers()
        : FAnswerer([this](QWidget* AWindow) {
              if (auto* question = qobject_cast<TQueryEventKindBaseForm*>(AWindow)) {
                  Shown << question->EventNameLabel()->text();
                  // Answers are used up from the front, one per question. When none is left the
                  // question is cancelled, so a question a test did not expect changes no data but
                  // still shows up in Shown.
                  const TChoice choice = Choices.isEmpty() ? chCancel : Choices.takeFirst();
                  if (choice == chCancel) {
                      question->reject();
                      return;
                  }
                  (choice == chOccurrence ? question->EventItemButton() : question->EventButton())->setChecked(true);
                  question->OkButton()->click();
              } else if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                  // Keeps just the first line of a message, so a test that compares it with a
                  // resource text has to cut that text the same way.
                  Shown << box->text().section('\n', 0, 0);
                  box->accept();
              }
          })
    {
    }
    // Filled by the test before the action that asks; an answer not used stays for the next
    // question.
    QList<TChoice> Choices;
    QStringList Shown;

private:
    TestSupport::TModalAnswerer FAnswerer;
};

TEST_F(CalendarFormTest, DeletesAskWhetherTheOccurrenceOrTheSeriesGoes)
{
    // With the delete confirmation off, only the occurrence-or-series question can add to Shown.
    // That makes the count of 3 at the end exact: one cancelled, one for the occurrence, one for
    // the series, and none for the single event.
    TOptions::Sole().SetDeleteEventInCalendarConfirmation(false);
    const int weekly = NewWeeklyEvent("Standup")->Key();
    const int single = NewEvent("Review", At(13, 14), At(13, 15))->Key();
    Page().ShowDate(TCalendarViewKind::cvkMonth, 0, TDateUtils::NullDateTime, At(13));
    const int before = ItemsOf(weekly).size();
    // June 2024 has four Mondays from the start of the series, 3, 10, 17 and 24. The month view
    // may load days of the next month as well, so this is a lower bound.
    ASSERT_GE(before, 4);
    // Has to exist before the first delete is triggered, because the question is modal and would
    // otherwise wait for a user.
    TAnswers answers;

    answers.Choices = {TAnswers::chCancel};
    Select(ItemsOf(weekly)[1]);
    Page().actEventDelete->trigger();
    EXPECT_EQ(ItemsOf(weekly).size(), before) << "a cancelled question changes nothing";

    answers.Choices = {TAnswers::chOccurrence};
    Select(ItemsOf(weekly)[1]);
    Page().actEventDelete->trigger();
    ASSERT_EQ(ItemsOf(weekly).size(), before - 1);
    // With 10 June gone, the entry after 3 June is 17 June. The series itself records the gap
    // under the occurrence's original start, 10 June 09:00, which is what the next check asks for.
    EXPECT_EQ(Stamp(ItemsOf(weekly)[1]->Start()), "2024-06-17 09:00") << "only the 10 June occurrence went";
    EXPECT_TRUE(TDomainObject::Create<TEvent>(weekly)->ItemDeleted(At(10, 9)));

    answers.Choices = {TAnswers::chSeries};
    // Any remaining occurrence would do here, since the answer concerns the series. All its items
    // must go, not just the selected one.
    Select(ItemsOf(weekly)[0]);
    Page().actEventDelete->trigger();
    EXPECT_TRUE(ItemsOf(weekly).isEmpty());
    Select(ItemsOf(single)[0]);
    Page().actEventDelete->trigger();
    EXPECT_TRUE(ItemsOf(single).isEmpty()) << "a single event is deleted after the confirmation";
    EXPECT_EQ(answers.Shown.size(), 3) << "one question per occurrence";
    // A delete from the page marks the row and keeps it in the table. The flag is read through the
    // file's path, apart from the page and its items.
    for (int id : {weekly, single})
        EXPECT_EQ(
            Value(File().FilePathName(), QStringLiteral("SELECT C_DeletedFlag FROM T_Event WHERE C_ID = %1").arg(id)),
            "1");
}

TEST_F(CalendarFormTest, CutCopyAndPasteGoThroughThePagesOwnClipboard)
{
    TOptions::Sole().SetCutEventInCalendarConfirmation(false);
    const int weekly = NewWeeklyEvent("Standup")->Key();
    const int single = NewEvent("Review", At(13, 14), At(13, 15, 30))->Key();
    const int task = NewTask("Report", At(11), At(12))->Key();
    Page().ShowDate(TCalendarViewKind::cvkMonth, 0, TDateUtils::NullDateTime, At(13));
    // DoCanEdit fills all five flags at each call, so they need no values of their own here. They
    // describe the selection and the clipboard at that moment and are asked for again after each
    // change.
    bool cut, copy, paste, del, all;
    Select(ItemsOf(weekly)[0]);
    Page().DoCanEdit(cut, copy, paste, del, all);
    EXPECT_FALSE(cut || copy) << "an occurrence is neither cut nor copied";
    EXPECT_TRUE(del);
    // Nothing has been cut or copied yet, so there is nothing to paste.
    EXPECT_FALSE(paste);

    Select(ItemsOf(single)[0]);
    Page().DoCut();
    EXPECT_TRUE(ItemsOf(single).isEmpty());
    EXPECT_FALSE(TDomainClipboard::Sole()->CanPaste(TEvent::ClassType())) << "the list pages' clipboard stays empty";
    // The month view keeps the time of day on the selected date; the clipboard keeps the event for more pastes.
    for (int day : {20, 27}) {
        // Showing a date makes it the target of the paste. The event of 14:00 to 15:30 keeps both
        // its time of day and its 90 minutes on the new date.
        Page().ShowDate(TCalendarViewKind::cvkMonth, 0, TDateUtils::NullDateTime, At(day));
        Page().DoCanEdit(cut, copy, paste, del, all);
        ASSERT_TRUE(paste);
        Page().DoPaste();
    }
    QStringList pasted;
    // The cut original has the same subject but is flagged as deleted, so the condition on
    // C_DeletedFlag leaves just the two pasted rows. They are ordered by start to match the
    // expected list.
    for (IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(
             "SELECT C_ID FROM T_Event WHERE C_Subject = 'Review' AND C_DeletedFlag = 0 ORDER BY C_StartTime");
         !rows->Eof(); rows->Next())
        pasted << StoredEvent(rows->Fields()[0].AsInteger());
    EXPECT_EQ(pasted, (QStringList{"Review|2024-06-20 14:00|2024-06-20 15:30|timed",
                                   "Review|2024-06-27 14:00|2024-06-27 15:30|timed"}));

    // Goes back to the month around 13 June, because the last paste left the page at 27 June and
    // the task has to be found and selected by its item.
    Page().ShowDate(TCalendarViewKind::cvkMonth, 0, TDateUtils::NullDateTime, At(13));
    Select(ItemsOf(task, eottTask)[0]);
    Page().DoCopy();
    EXPECT_EQ(ItemsOf(task, eottTask).size(), 1) << "a copy leaves the task";
    // The task ran from 11 to 12 June. Pasted on Monday 24 June it keeps that distance and ends on
    // 25 June.
    Page().ShowDate(TCalendarViewKind::cvkWeek, 0, TDateUtils::NullDateTime, At(24));
    Page().DoPaste();
    IDataSetSourcePtr copyRow = TKdDataGateway::GetConn().ExecuteReader(
        QStringLiteral("SELECT C_ID FROM T_Task WHERE C_Subject = 'Report' AND C_ID <> %1").arg(task));
    ASSERT_FALSE(copyRow->Eof());
    EXPECT_EQ(StoredTask(copyRow->Fields()[0].AsInteger()), "Report|2024-06-24 00:00|2024-06-25 00:00");
}

// Mark Complete stores the same row as completing the task through its state anywhere else.
TEST_F(CalendarFormTest, MarkCompleteStoresTheRowOfACompletedState)
{
    // Two tasks with the same dates: one is completed by the menu action, the other by setting its
    // state and saving. Their rows can then be compared column by column.
    const int marked = NewTask("Marked", At(12), At(14))->Key();
    const int stated = NewTask("Stated", At(12), At(14))->Key();
    Page().ShowDate(TCalendarViewKind::cvkWeek, 0, TDateUtils::NullDateTime, At(13));
    Select(ItemsOf(marked, eottTask)[0]);
    // Whether Mark Complete is offered is worked out here from the selected item. It has to be
    // called after the selection, and again after the task has changed.
    Page().PrepareEventMenu();
    EXPECT_TRUE(Page().actEventMarkComplete->isVisible());
    Page().actEventMarkComplete->trigger();
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>(stated);
    task->SetState(tsCompleted);
    task->Save();
    // Joins the four columns that completing a task touches into one text. The completion time can
    // be compared too because the fixture's clock stands still at 10:10.
    const auto row = [](int AID) {
        return Values(File().FilePathName(),
                      QStringLiteral("SELECT C_State || '|' || C_CompletedFlag || '|' || C_CompletionPercent || '|' || "
                                     "C_CompletionTime FROM T_Task WHERE C_ID = %1")
                          .arg(AID));
    };
    EXPECT_EQ(row(marked), row(stated));
    // Checks the values themselves, so two rows that are equally wrong do not pass: the completed
    // state, the flag 1 and 100 percent.
    EXPECT_TRUE(row(marked).value(0).startsWith(QStringLiteral("%1|1|100|").arg(int(tsCompleted))));
    EXPECT_TRUE(Page().Storage().GetCompletedFlag(*ItemsOf(marked, eottTask)[0]));
    Select(ItemsOf(marked, eottTask)[0]);
    Page().PrepareEventMenu();
    EXPECT_FALSE(Page().actEventMarkComplete->isVisible()) << "a completed task";
}

// Captions edited in place: a single event's subject, an occurrence's own override; the yearly captions with
// their count of years are not edited.
TEST_F(CalendarFormTest, CaptionsEditedInPlaceReachTheRecordOrTheOccurrence)
{
    const int single = NewEvent("Review", At(13, 14), At(13, 15))->Key();
    const int weekly = NewWeeklyEvent("Standup")->Key();
    TDomainPtr<TEvent> birthday = NewEvent("Ann", At(14), At(15), true);
    birthday->SetLabelID(9);
    birthday->Save();
    Page().ShowDate(TCalendarViewKind::cvkMonth, 0, TDateUtils::NullDateTime, At(13));
    // Plays the control's part in an edit. It returns false if the page refuses to begin, and
    // otherwise the answer the page gives on applying the caption. For a caption the page is
    // expected to answer true, unlike a drag, where it leaves Apply false.
    const auto edit = [this](TSchedulerItem* AItem, const QString& ACaption) {
        bool allow = false;
        emit Page().Scheduler()->BeforeEditing(AItem, allow);
        if (!allow)
            return false;
        bool apply = false;
        emit Page().Scheduler()->AfterEditing(AItem, ACaption, apply);
        return apply;
    };
    EXPECT_FALSE(edit(ItemsOf(birthday->Key())[0], "Anna"));
    EXPECT_TRUE(edit(ItemsOf(single)[0], "Review moved"));
    EXPECT_EQ(StoredEvent(single), "Review moved|2024-06-13 14:00|2024-06-13 15:00|timed");
    EXPECT_TRUE(edit(ItemsOf(weekly)[1], "Standup, longer"));
    // Loaded after the edit. The series must keep "Standup" as its own subject, and the new
    // caption must sit in the special item filed under the start of that one occurrence, 10 June
    // 09:00.
    const TDomainPtr<TEvent> series = TDomainObject::Create<TEvent>(weekly);
    EXPECT_EQ(series->Content(), "Standup");
    ASSERT_NE(series->GetSpecialItem(At(10, 9)), nullptr);
    EXPECT_EQ(series->GetSpecialItem(At(10, 9))->Content(), "Standup, longer");
}

// By keys as a user edits: typing on a selected event changes nothing, F2 edits its caption into the record, and
// Ctrl+Z stores the caption it had.
TEST_F(CalendarFormTest, F2EditsACaptionInPlaceAndCtrlZTakesTheEditBack)
{
    const int single = NewEvent("Review", At(13, 14), At(13, 15))->Key();
    Page().ShowDate(TCalendarViewKind::cvkDay, 0, TDateUtils::NullDateTime, At(13));
    TSchedulerView* view = Page().Scheduler()->ActiveView();
    // A real click at the middle of the drawn item, so the selection comes from the view's own
    // mouse handling and not from Select().
    QTest::mouseClick(view, Qt::LeftButton, {}, view->ItemRect(ItemsOf(single)[0]).center());
    ASSERT_EQ(Page().Scheduler()->SelectedItems().size(), 1);
    // A plain character typed on a selected event must not open the editor; only F2 does in this
    // test.
    QTest::keyClicks(view, QStringLiteral("+"));
    EXPECT_FALSE(Page().Scheduler()->IsEditing());
    TypeCaptionInPlace(view, QStringLiteral("Review moved"));
    EXPECT_EQ(StoredEvent(single), "Review moved|2024-06-13 14:00|2024-06-13 15:00|timed");
    // The key goes to the view, because Enter has already closed the editor. It is therefore the
    // page's change that is undone in the record, not typing inside a line edit.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StoredEvent(single), "Review|2024-06-13 14:00|2024-06-13 15:00|timed");
}

// An event with much the month's items are not made of: long notes, an attachment, a reminder with its sound and
// actions, a priority, categories and a subject of the column's length.
void MakeWide(TEvent& AEvent, const QString& AAttachment)
{
    // One line has 42 characters, so 300 of them make 12,600. The subject below is 17 characters
    // repeated 15 times, which is 255.
    const QString notes = QStringLiteral("Agenda: budget, staffing, the new office.\n").repeated(300);
    AEvent.SetContent(QStringLiteral("Quarterly review ").repeated(15));
    AEvent.SetPlace(QStringLiteral("Room 4"));
    AEvent.SetCommentPlainText(notes);
    // A failed ASSERT returns from this helper alone, before Save(), so the event would keep the
    // narrow row it had.
    ASSERT_NE(AEvent.CommentField(), nullptr);
    // The formatted notes hold the same text as the plain ones, with each line break written as an
    // RTF paragraph mark. The text has no braces, backslashes or non-ASCII letters, so nothing
    // else needs escaping.
    AEvent.CommentField()->SetValue(QByteArray("{\\rtf1\\ansi ") + notes.toUtf8().replace("\n", "\\par ") + "}");
    TqxAttachmentListEx attachments;
    attachments.Add(AAttachment);
    AEvent.SetAttachments(attachments.AsString());
    AEvent.SetRemindType(rtBeforeStartTime);
    AEvent.SetRemindBeforeMinutes(15);
    AEvent.SetRemindSoundFile(QStringLiteral("Bell.wav"));
    AEvent.SetRemindActions(QStringLiteral("Open=agenda.txt"));
    AEvent.SetPriority(TKdPriority::kdpHigh);
    AEvent.SetCategories({QStringLiteral("Work"), QStringLiteral("Travel")});
    AEvent.SetMobileComment(QStringLiteral("from the phone"));
    AEvent.Save();
}

// Every column of the event's row as name=value, but those named.
QStringList RowOf(int AID, const QStringList& AExcept)
{
    // Selecting every column instead of a list means that a column added to the table later is
    // compared without a change here.
    IDataSetSourcePtr row =
        TKdDataGateway::GetConn().ExecuteReader(QStringLiteral("SELECT * FROM T_Event WHERE C_ID = %1").arg(AID));
    QStringList values;
    // An empty list means that there is no such row. The caller checks for that first, since two
    // empty lists would compare as equal.
    if (row->Eof())
        return values;
    for (int i = 0; i < row->Fields().Count(); ++i) {
        const TqxField& field = row->Fields()[i];
        if (AExcept.contains(field.FieldName(), Qt::CaseInsensitive))
            continue;
        const QVariant value = field.Value();
        // NULL is written out as a word so that it differs from an empty text, and binary values
        // are written as hex so that every byte counts in the comparison.
        values << field.FieldName() + QLatin1Char('=') +
                      (value.isNull()                            ? QStringLiteral("NULL")
                       : value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex())
                                                                 : value.toString());
    }
    return values;
}

// The page's items come from a read of the month's rows; what a user changes on them from the view (a drag, a
// resize, a caption typed in place, a copy dropped with Ctrl) is written through the whole record, so every other
// column stays as it was.
TEST_F(CalendarFormTest, ChangesFromTheViewKeepEveryColumnTheItemsAreNotMadeOf)
{
    enum TChange { cDrag, cResize, cCaption, cCopy };
    struct TCase {
        const char* Name;
        TChange Change;
        bool Series;
        // The columns this change is allowed to alter. C_LastModificationTime is added to them for
        // each case, and all other columns must come out the same.
        QStringList Changed;
    };
    // For an occurrence the series' row may change in C_HasSpecialItem alone: its C_Subject is not
    // listed, so the typed caption must not land there. A copy may change nothing in the original,
    // so its list is empty.
    const TCase cases[] = {
        {"dragged to the next day an hour later", cDrag, false, {"C_StartTime", "C_EndTime"}},
        {"resized by its bottom edge", cResize, false, {"C_EndTime"}},
        {"caption typed in place", cCaption, false, {"C_Subject"}},
        {"an occurrence's caption typed in place", cCaption, true, {"C_HasSpecialItem"}},
        {"copied by a drop with Ctrl", cCopy, false, {}},
    };
    const QString attachment = PathOf(QStringLiteral("minutes.txt"));
    TestSupport::WriteFile(attachment, "minutes of the meeting");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDomainPtr<TEvent> made = c.Series ? NewWeeklyEvent(QStringLiteral("Standup"))
                                           : NewEvent(QStringLiteral("Review"), At(12, 9), At(12, 10));
        MakeWide(*made, attachment);
        const int id = made->Key();
        // Lets go of the test's own object, so the change below starts from what the page has
        // loaded and not from an object the test still holds.
        made.reset();
        // Two pictures of the row before the change: the whole one proves later that something was
        // stored, and the one without the permitted columns proves that nothing else was.
        const QStringList whole = RowOf(id, {});
        ASSERT_FALSE(whole.isEmpty());
        const QStringList kept = RowOf(id, QStringList(c.Changed) << "C_LastModificationTime");

        // A page made now reads the event with the month.
        FPage.reset();
        Page().ShowDate(TCalendarViewKind::cvkWorkWeek, 0, TDateUtils::NullDateTime, At(12));
        TSchedulerView* view = Page().Scheduler()->ActiveView();
        // The series' occurrence of the shown week: Monday 10 June.
        const QList<TSchedulerItem*> items = ItemsOf(id);
        // The loaded range may include 3 June, where the series starts. That occurrence is outside
        // the shown week and has no place to click, so the search takes the first item from 10
        // June on.
        const auto shown = std::find_if(items.begin(), items.end(), [](const TSchedulerItem* AItem) {
            return TDateUtils::DateOf(AItem->Start()) >= At(10);
        });
        ASSERT_NE(shown, items.end());
        TSchedulerItem* item = *shown;
        ASSERT_FALSE(view->ItemRect(item).isEmpty());
        const QPoint grab = view->ItemRect(item).center();
        // Gives the distance between two time slots in pixels. Added to the point where the item
        // is held, it moves the pointer by whole days and hours wherever in the item that point
        // lies.
        const auto between = [view](TDateTime AFrom, TDateTime ATo) {
            return view->SlotRect(ATo).center() - view->SlotRect(AFrom).center();
        };
        // The middle step makes the move arrive in two parts, as from a hand, before the release.
        // The modifier is passed to the release alone, so it is Ctrl at the moment of the drop
        // that makes a copy.
        const auto drag = [view](QPoint AFrom, QPoint ATo, Qt::KeyboardModifiers ADrop) {
            QTest::mousePress(view, Qt::LeftButton, {}, AFrom);
            QTest::mouseMove(view, AFrom + (ATo - AFrom) / 2);
            QTest::mouseMove(view, ATo);
            QTest::mouseRelease(view, Qt::LeftButton, ADrop, ATo);
        };
        switch (c.Change) {
        // From 12 June 09:00 to 13 June 10:00 is one day column across and one hour down, so both
        // ends of the event move.
        case cDrag: drag(grab, grab + between(At(12, 9), At(13, 10)), {}); break;
        case cCopy: drag(grab, grab + between(At(12, 9), At(13, 10)), Qt::ControlModifier); break;
        case cResize: {
            const QRect piece = view->ItemRect(item);
            // One pixel inside the lower border, so the press lands on the item's edge and starts
            // a resize, not a drag. The pointer then goes down by the distance from the 09:30 slot
            // to the 11:00 slot, and the start has to stay.
            const QPoint edge(piece.center().x(), piece.bottom() - 1);
            drag(edge, edge + between(At(12, 9, 30), At(12, 11)), {});
            break;
        }
        case cCaption: {
            QTest::mouseClick(view, Qt::LeftButton, {}, grab);
            TypeCaptionInPlace(view, QStringLiteral("Review moved"));
            break;
        }
        }

        // Reads the row again without the permitted columns. A column the page's items do not
        // carry, such as the long notes, would show up here if the save had lost it.
        EXPECT_EQ(RowOf(id, QStringList(c.Changed) << "C_LastModificationTime"), kept);
        if (c.Change != cCopy) {
            EXPECT_NE(RowOf(id, {}), whole) << "the change is stored";
            continue;
        }
        // The copy is the newest event in the file, so its ID is the one above the original's.
        // Records of earlier cases have lower ones.
        IDataSetSourcePtr copies =
            TKdDataGateway::GetConn().ExecuteReader(QStringLiteral("SELECT C_ID FROM T_Event WHERE C_ID > %1").arg(id));
        ASSERT_FALSE(copies->Eof()) << "the copy is stored";
        // The copy's embedded attachment is a row of its own.
        const QStringList own = {"C_ID",        "C_GUID",    "C_CreationTime", "C_LastModificationTime",
                                 "C_StartTime", "C_EndTime", "C_Attachments"};
        const int copy = copies->Fields()[0].AsInteger();
        EXPECT_EQ(RowOf(copy, own), RowOf(id, own)) << "the copy has all of it";
        const TDomainPtr<TEvent> copied = TDomainObject::Create<TEvent>(copy);
        // The attachment column is left out of the comparison above, so the file name at its start
        // is checked here.
        EXPECT_TRUE(copied->Attachments().startsWith(QStringLiteral("minutes.txt"))) << "a copy of the attachment";
    }
}

}  // namespace

namespace {

using CalendarOnServerTest = ServerUsersTest::ServerUsersFixture;

// A record another user deleted meanwhile on a file on a server: one message, its item goes, nothing else changes.
TEST_F(CalendarOnServerTest, ARecordAnotherUserDeletedLeavesTheViewWithOneMessage)
{
    RegisterCalendarLibrary();
    // The guards run in reverse order when the test ends, and the page, declared after them, is
    // destroyed before either. It thus closes while the library and the fixed clock are still in
    // place.
    const auto finalize = qScopeGuard([] { FinalizeCalendarLibrary(); });
    SetNowProvider([] { return EncodeDateTime(2024, 6, 13, 10, 10, 0, 0); });
    const auto clock = qScopeGuard([] { SetNowProvider({}); });
    QList<int> ids;
    for (const char* name : {"Gone", "Kept"}) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(QString::fromLatin1(name));
        // The list of keys is empty just for the first event, so "Gone" gets 09:00 to 10:00 and
        // "Kept" gets 11:00 to 12:00.
        event->SetStartTime(At(13, ids.isEmpty() ? 9 : 11));
        event->SetEndTime(At(13, ids.isEmpty() ? 10 : 12));
        event->Save();
        ids << event->Key();
    }
    TCalendarForm page;
    page.show();
    page.ShowDate(TCalendarViewKind::cvkWeek, 0, TDateUtils::NullDateTime, At(13));
    // Returns null when no item has the key, which is how the test sees that an item has left the
    // view. Only events are stored here, so the type need not be compared.
    const auto itemOf = [&page](int AID) -> TSchedulerItem* {
        const TSchedulerStorage& items = page.Storage().cxSchedulerStorage();
        for (int i = 0; i < items.Count(); ++i)
            if (page.Storage().GetEventID(*items.Items(i)) == AID)
                return items.Items(i);
        return nullptr;
    };
    // Plays the other user: the row is removed by SQL, behind the page's back. The item is still
    // there at the check below, and the page learns of the loss only when it tries to delete.
    TKdDataGateway::GetConn().ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM T_Event WHERE C_ID = %1").arg(ids[0]));
    TAnswers answers;
    ASSERT_NE(itemOf(ids[0]), nullptr);
    page.Scheduler()->SelectItem(itemOf(ids[0]));
    page.actEventDelete->trigger();
    // The whole list is compared, so a second message or a confirmation question would fail the
    // test as well.
    EXPECT_EQ(answers.Shown, QStringList{TqxRSStore::Sole().Get("RecordHasDeletedByOtherUser").section('\n', 0, 0)});
    EXPECT_EQ(itemOf(ids[0]), nullptr);
    ASSERT_NE(itemOf(ids[1]), nullptr);
    EXPECT_EQ(Stamp(itemOf(ids[1])->Start()), "2024-06-13 11:00");
    EXPECT_EQ(TDomainObject::Create<TEvent>(ids[1])->Content(), "Kept");
}

}  // namespace

namespace {

// A month of events, tasks and labels in the six views beside the navigator, the spare calendar's range in the
// caption; the pictures are kept as test artifacts.
TEST_F(CalendarFormTest, TheSixViewsShowAMonthWithBothRangeCaptions)
{
    // The getter hands out the address of this local object, while the page lives on until
    // TearDown. The guard below puts the usual getter back before the object goes out of scope, so
    // the page is not left with a dangling pointer.
    CalendarTest::TFakeCalendarOptions calendars;
    // With 7 the week begins on Sunday, as the expected week range shows: 9 June 2024 is a Sunday
    // and 15 June a Saturday.
    calendars.FirstDay = 7;
    calendars.Spare = LunarCalendarGUID;
    TCalendarOptionsFactory::SetCalendarOptionsGetter([&calendars] { return &calendars; });
    const auto options = qScopeGuard([] {
        TCalendarOptionsFactory::SetCalendarOptionsGetter([]() -> ICalendarOptions* { return TOptions::Sole(false); });
    });
    NewWeeklyEvent("Standup");
    for (int day : {4, 11, 19, 26}) {
        TDomainPtr<TEvent> review = NewEvent(QStringLiteral("Review %1").arg(day), At(day, 14), At(day, 15, 30));
        review->SetLabelID(2);
        review->Save();
    }
    TDomainPtr<TEvent> trip = NewEvent("Trip", At(17), At(20), true);
    trip->SetLabelID(3);
    trip->Save();
    NewTask("Report", TDateUtils::NullDateTime, At(14));
    TDomainPtr<TTask> done = NewTask("Done", At(12), At(12));
    done->SetState(tsCompleted);
    done->Save();
    General().SetShowCalendarDateNavigator(true);
    struct TView {
        TCalendarViewKind Kind;
        const char* Name;
        QString Range;
    };
    // An empty range means that the text is not checked for that view; the other checks still
    // apply to it.
    const TView views[] = {
        {TCalendarViewKind::cvkDay, "day", "13 Jun 2024"},
        {TCalendarViewKind::cvkWeek, "week", "9 Jun 2024 to 15 Jun 2024"},
        {TCalendarViewKind::cvkMonth, "month", "1 Jun 2024 to 30 Jun 2024"},
        {TCalendarViewKind::cvkWorkWeek, "work-week", ""},
        {TCalendarViewKind::cvkYear, "year", "1 Jan 2024 to 31 Dec 2024"},
        {TCalendarViewKind::cvkTimeGrid, "time-grid", "13 Jun 2024"},
    };
    for (const TView& view : views) {
        SCOPED_TRACE(view.Name);
        Page().ShowDate(view.Kind, 0, TDateUtils::NullDateTime, At(13));
        // Lets pending layout and paint events run, so that the labels and the picture show the
        // new view.
        QCoreApplication::processEvents();
        // Compares two yes-or-no answers: the scheduler is in its year view exactly when the year
        // kind was asked for. The other kinds are not told apart here.
        EXPECT_EQ(Page().Scheduler()->ViewType() == TSchedulerViewType::svtYear,
                  view.Kind == TCalendarViewKind::cvkYear);
        if (!view.Range.isEmpty()) {
            EXPECT_EQ(Page().GregorianDateRangeLabel()->text(), view.Range);
        }
        EXPECT_TRUE(Page().SpareCalendarDateRangeLabel()->isVisibleTo(&Page()));
        EXPECT_FALSE(Page().SpareCalendarDateRangeLabel()->text().isEmpty());
        EXPECT_FALSE(Page().WeekNumDayNumLabel()->text().isEmpty());
        ASSERT_TRUE(
            Page().grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/calendar-%1.png").arg(view.Name)));
    }
    // A null ID stands for no second calendar. The date is shown again because the caption has to
    // be worked out anew from the changed options.
    calendars.Spare = QUuid();
    Page().ShowDate(TCalendarViewKind::cvkMonth, 0, TDateUtils::NullDateTime, At(13));
    EXPECT_FALSE(Page().SpareCalendarDateRangeLabel()->isVisibleTo(&Page())) << "without a spare calendar";
}

// A screen reader names the view by its kind in the language of the windows, and a language switch renames it.
TEST_F(CalendarFormTest, TheViewsAreNamedByTheirKindInTheLanguageOfTheWindows)
{
    // Shows the kind first, so the active view is the one asked about. A view without an
    // accessible interface gives an empty name, which fails the comparison instead of crashing.
    const auto name = [this](TCalendarViewKind AKind) {
        Page().ShowDate(AKind, 0, TDateUtils::NullDateTime, At(13));
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(Page().Scheduler()->ActiveView());
        return view ? view->text(QAccessible::Name) : QString();
    };
    // The language belongs to the whole program, not to the page, so it is set back to English
    // even if a check ends the test early.
    const auto english = qScopeGuard([] { TqxMultiLang::Sole().Localize(QStringLiteral("English.lng")); });
    EXPECT_EQ(name(TCalendarViewKind::cvkMonth), "Month Calendar");
    EXPECT_EQ(name(TCalendarViewKind::cvkWorkWeek), "Work Week Calendar");
    EXPECT_EQ(name(TCalendarViewKind::cvkDay), "Day Calendar") << "the day view shows the work week too";
    // The file begins with a UTF-8 byte order mark and defines names for the day and work week
    // views alone. The month view's name is left out on purpose, so the test can see it fall back
    // to English.
    TestSupport::WriteFile(FProgram + "Language/Chinese_Simpl.lng",
                           "\xEF\xBB\xBF[General]\r\nLangID=04\r\n[Strings]\r\nCalendarDayViewName=日视图\r\n"
                           "CalendarWorkWeekViewName=工作周视图\r\n");
    TqxMultiLang::Sole().Localize(QStringLiteral("Chinese_Simpl.lng"));
    Page().Localize(true);  // as the main window does for its page after a switch
    EXPECT_EQ(Page().Scheduler()->ViewName(TSchedulerViewType::svtDay), QStringLiteral("日视图"))
        << "renamed without showing the view again";
    EXPECT_EQ(name(TCalendarViewKind::cvkWorkWeek), QStringLiteral("工作周视图"));
    EXPECT_EQ(name(TCalendarViewKind::cvkMonth), "Month Calendar") << "a text the language file lacks";
    TqxMultiLang::Sole().Localize(QStringLiteral("English.lng"));
    Page().Localize(true);
    EXPECT_EQ(name(TCalendarViewKind::cvkDay), "Day Calendar");
}

}  // namespace

namespace {

// Finds a menu entry by the label ID it carries as a property, not by its text. An entry without
// the property counts as 0. Null means that no entry has the label.
QAction* LabelItem(QMenu* AMenu, int ALabelID)
{
    for (QAction* item : TLabelMenuManager::LabelItems(AMenu))
        if (item->property("LabelID").toInt() == ALabelID)
            return item;
    return nullptr;
}

// The event menu's label on an occurrence gives it an override of its own; the filter hides a label and shows it
// again.
TEST_F(CalendarFormTest, LabelsOnAnOccurrenceAndTheLabelFilter)
{
    const int weekly = NewWeeklyEvent("Standup")->Key();
    TDomainPtr<TEvent> review = NewEvent("Review", At(13, 14), At(13, 15));
    // Gives Review a label other than the series' 1, so hiding label 4 must take Review out of
    // view and leave the series alone.
    review->SetLabelID(4);
    review->Save();
    Page().ShowDate(TCalendarViewKind::cvkMonth, 0, TDateUtils::NullDateTime, At(13));
    Select(ItemsOf(weekly)[1]);
    Page().PrepareEventMenu();
    QAction* label = LabelItem(Page().EventMenu()->findChild<QMenu*>("miEventLabel"), 3);
    ASSERT_NE(label, nullptr);
    label->trigger();
    const TDomainPtr<TEvent> series = TDomainObject::Create<TEvent>(weekly);
    // The series was made without setting a label, so 1 is what a new event starts with. The 3
    // chosen on the occurrence must stay in the special item of 10 June.
    EXPECT_EQ(series->LabelID(), 1) << "the series keeps its label";
    ASSERT_NE(series->GetSpecialItem(At(10, 9)), nullptr);
    EXPECT_EQ(series->GetSpecialItem(At(10, 9))->LabelID(), 3);
    EXPECT_EQ(Page().Storage().GetLabelID(*ItemsOf(weekly)[1]), 3);
    EXPECT_EQ(Page().Storage().GetLabelID(*ItemsOf(weekly)[0]), 1);

    Page().PrepareContentMenu();
    QMenu* filter = Page().ContentMenu()->findChild<QMenu*>("miContentFilter");
    const TSchedulerStorage& items = Page().Storage().cxSchedulerStorage();
    ASSERT_NE(LabelItem(filter, 4), nullptr);
    LabelItem(filter, 4)->trigger();
    // A filtered item stays in the storage and just stops being visible, so ItemsOf still finds it
    // while it is hidden.
    EXPECT_FALSE(items.IsItemVisible(*ItemsOf(review->Key())[0]));
    EXPECT_TRUE(items.IsItemVisible(*ItemsOf(weekly)[0]));
    LabelItem(filter, 4)->trigger();
    EXPECT_TRUE(items.IsItemVisible(*ItemsOf(review->Key())[0]));
}

}  // namespace

namespace {

// The stepping commands each kind offers, and where they go.
TEST_F(CalendarFormTest, SteppingMovesByTheKindsOwnUnits)
{
    struct TCase {
        TCalendarViewKind Kind;
        QString Offered;  // day, week, month
        // A pointer to one of the page's actions, so the table can name a command before any page
        // exists.
        QAction* TCalendarForm::*Step;
        QString Shown;
    };
    // All start from 13 June. A week back is 6 June, a week on is 20 June, and a month keeps the
    // day: 13 July or 13 May. The year view offers none of the three steps, so it is tried with
    // Today, which leads to the fixed clock's 13 June.
    const TCase cases[] = {
        {TCalendarViewKind::cvkDay, "dwm", &TCalendarForm::actGotoNextDay, "2024-06-14"},
        {TCalendarViewKind::cvkWeek, "w", &TCalendarForm::actGotoPreviousWeek, "2024-06-06"},
        {TCalendarViewKind::cvkMonth, "m", &TCalendarForm::actGotoNextMonth, "2024-07-13"},
        {TCalendarViewKind::cvkWorkWeek, "w", &TCalendarForm::actGotoNextWeek, "2024-06-20"},
        {TCalendarViewKind::cvkYear, "", &TCalendarForm::actToday, "2024-06-13"},
        {TCalendarViewKind::cvkTimeGrid, "dwm", &TCalendarForm::actGotoPreviousMonth, "2024-05-13"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        Page().ShowDate(c.Kind, 0, TDateUtils::NullDateTime, At(13));
        // Letters are added in the fixed order day, week, month, so the text can be compared
        // directly. Only the commands that go forward are looked at.
        QString offered;
        for (const auto& [action, letter] :
             {std::pair{Page().actGotoNextDay, 'd'}, std::pair{Page().actGotoNextWeek, 'w'},
              std::pair{Page().actGotoNextMonth, 'm'}})
            if (action->isVisible())
                offered += QLatin1Char(letter);
        EXPECT_EQ(offered, c.Offered);
        (Page().*c.Step)->trigger();
        EXPECT_EQ(Stamp(Page().GetSelectedDate()).left(10), c.Shown);
        // A step moves the date and must not switch the view, even when a day view steps by a
        // month.
        EXPECT_EQ(Page().CalendarViewKind(), c.Kind);
    }
}

// The caption bar holds its two lines of dates whole, beside the title and apart from each other; a bar too narrow
// for the ranges shortens them, the whole text in their tool tip; the spare calendar's English name stands apart
// from its Chinese date.
TEST_F(CalendarFormTest, TheCaptionBarsTwoLinesFitBesideTheTitleAtEveryWidth)
{
    // As in the test of the six views, the getter refers to this local object, so the guard has to
    // restore the usual one before the object is gone.
    CalendarTest::TFakeCalendarOptions calendars;
    calendars.Spare = LunarCalendarGUID;
    TCalendarOptionsFactory::SetCalendarOptionsGetter([&calendars] { return &calendars; });
    const auto options = qScopeGuard([] {
        TCalendarOptionsFactory::SetCalendarOptionsGetter([]() -> ICalendarOptions* { return TOptions::Sole(false); });
    });
    Page().ShowDate(TCalendarViewKind::cvkMonth, 0, TDateUtils::NullDateTime, At(13));
    QCoreApplication::processEvents();
    QLabel* week = Page().WeekYearMonthDayLabel();
    QLabel* days = Page().WeekNumDayNumLabel();
    QLabel* gregorian = Page().GregorianDateRangeLabel();
    QLabel* spare = Page().SpareCalendarDateRangeLabel();
    EXPECT_TRUE(spare->text().startsWith(QStringLiteral("Lunar 2024"))) << spare->text().toStdString();
    // Taken while the page has its first width of 1000, where the text is whole. It is the measure
    // for the shortened text, the tool tip and the accessible name at the end.
    const QString wholeSpare = spare->text();
    EXPECT_TRUE(Page().CaptionPanel()->CaptionAlignment() & Qt::AlignLeft) << "the title stands at the left";
    // The narrow width comes last on purpose, because the checks after the loop look at the page
    // as the loop leaves it.
    for (int width : {1000, 520}) {
        SCOPED_TRACE(width);
        Page().resize(width, 700);
        QCoreApplication::processEvents();
        const QRect bar = Page().CaptionPanel()->rect();
        // The width of the title as drawn in the panel's font. The dates must begin to the right
        // of it.
        const int title =
            QFontMetrics(Page().CaptionPanel()->font()).horizontalAdvance(Page().CaptionPanel()->Caption());
        for (QLabel* label : {week, days, gregorian, spare}) {
            EXPECT_TRUE(bar.contains(label->geometry())) << label->objectName().toStdString() << " lies in the bar";
            EXPECT_GE(label->geometry().top(), 0);
        }
        EXPECT_LE(week->geometry().bottom(), days->geometry().top()) << "one line above the other";
        EXPECT_LE(gregorian->geometry().bottom(), spare->geometry().top());
        EXPECT_GT(week->geometry().left(), title) << "the dates follow the title";
        // The farther right end of the left pair of labels must stay before the nearer left end of
        // the right pair, which covers every pairing of the two groups at once.
        const int weekEnd = std::max(week->geometry().right(), days->geometry().right());
        EXPECT_LT(weekEnd, std::min(gregorian->geometry().left(), spare->geometry().left()))
            << "no text runs under another";
    }
    EXPECT_NE(spare->text(), wholeSpare) << "shortened in the narrow bar";
    EXPECT_EQ(spare->toolTip(), wholeSpare);
    // A screen reader gets the whole range too, even though the label shows it shortened.
    EXPECT_EQ(spare->accessibleName(), wholeSpare);
}

}  // namespace
