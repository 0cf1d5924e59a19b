// The reminders window: the "Due in" texts, and over a small data file with a fake clock and a fake player the
// window popping up with its sound, snoozing, dismissing a recurring event's reminder, a batch of reminders, the
// hold of BeginUpdate, completing a task, opening an edited occurrence, and another user's reminder arriving
// through the database event on the private server.
#include "../datafile/ServerUsersFixture.h"
#include "CalendarTestFixture.h"
#include "SoundTestSupport.h"

#include "EventAlerterWait.h"
#include "EditInfoFormRegistry.h"
#include "Event.h"
#include "KdDataGatewayBase.h"
#include "Options.h"
#include "QueryEventKindBaseForm.h"
#include "Reminder.h"
#include "ReminderForm.h"
#include "ReminderManager.h"
#include "Task.h"
#include "UserManager.h"
#include "qxDateUtils.h"
#include "qxFIBDB.h"
#include "qxSoundUtils.h"

#include <QTest>
#include <QLineEdit>
#include <QScreen>
#include <QGuiApplication>
#include <QAudioDecoder>
#include <QComboBox>
#include <QDataStream>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

using SoundTest::TFakePlayer;
using SoundTest::WriteWav;

// Counts the shows of a window.
class TShowCounter : public QObject {
public:
    // Watches the window from outside, because asking afterwards whether it is visible could not
    // tell one show from several.
    explicit TShowCounter(QObject* AWindow) { AWindow->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        // The comparison adds 1 or 0. Returning false lets the event go on to the window, which
        // behaves as if nobody watched.
        Shows += AEvent->type() == QEvent::Show;
        return false;
    }
    int Shows = 0;
};

// The smallest editors of events and tasks: the record and the extra data they were opened with are all a test reads.
template <class TRecord>
class TTestEditForm : public TEditInfoBaseForm {
public:
    // Takes the record class from the template argument, so one template gives the editors of both
    // kinds.
    static TInfoClass GetInfoClass() { return AsInfoClass(TRecord::ClassType()); }
    explicit TTestEditForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner) {}
};
using TTestEventEditForm = TTestEditForm<TEvent>;
using TTestTaskEditForm = TTestEditForm<TTask>;

// ---- due texts ----

using DueTextTest = CalendarLibraryTest::CalendarLibraryFixture;

TEST_F(DueTextTest, TheSpanAndTheWholeDayFlagGiveTheText)
{
    const TDateTime now = EncodeDateTime(2024, 6, 15, 10, 0, 0, 0);
    // The table below is built from this same moment, so the spans are exact and no time passes
    // between building a case and checking it.
    SetNowProvider([now] { return now; });
    // Clears the fake clock on every way out of the test.
    const auto restore = qScopeGuard([] { SetNowProvider({}); });
    constexpr double minute = 1.0 / 1440;
    struct TCase {
        const char* Name;
        TDateTime Due;
        bool WholeDay;
        QString Text;
    };
    // A started day counts as a whole one: three days and two hours give 4, and midnight of June
    // 14, a day and ten hours ago, gives "Overdue 2". Months and years fit average lengths, not
    // the calendar: 40 days less about 30.44 leave 9, and 400 less 365.25 and 30.44 leave 4.
    // Whole-day items due today or tomorrow get a word instead of a number.
    const TCase cases[] = {
        {"PartialDaysCountWhole", now + 3 + 120 * minute, false, "4 day(s)"},
        {"HoursAndMinutes", now + 150 * minute, false, "2 hour(s) 30 minute(s)"},
        {"HoursAlone", now + 120 * minute, false, "2 hour(s)"},
        {"MonthsAndDays", now + 40, false, "1 month(s) 9 day(s)"},
        {"YearsMonthsDays", now + 400, false, "1 year(s) 1 month(s) 4 day(s)"},
        {"OverdueMinutes", now - 20 * minute, false, "Overdue 20 minute(s)"},
        {"OverdueDays", now - 2, false, "Overdue 2 day(s)"},
        {"ThisMinute", now + 0.5 * minute, false, "Immediately"},
        {"WholeDayToday", EncodeDate(2024, 6, 15), true, "Today"},
        {"WholeDayTomorrow", EncodeDate(2024, 6, 16), true, "Tomorrow"},
        {"WholeDayLater", EncodeDate(2024, 6, 18), true, "3 day(s)"},
        {"WholeDayYesterday", EncodeDate(2024, 6, 14), true, "Overdue 2 day(s)"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TReminderForm::GetDueTimeInfo(c.Due, c.WholeDay), c.Text) << c.Name;
}

// ---- the window over a data file ----

class ReminderFormTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        FSavedFormats = FormatSettings();
        // The expected captions hold English day and month names, so the formats are fixed here
        // and not taken from the machine. The settings are shared, hence the copy kept for the
        // teardown.
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        FormatSettings().LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
        // In these patterns nn stands for minutes, as mm is the month.
        FormatSettings().ShortTimeFormat = QStringLiteral("hh:nn");
        // The lambda reads the field at each call, so a test moves the clock by assigning to it.
        SetNowProvider([this] { return FNow; });
        File().Open(CopyOfNewFile(QStringLiteral("reminders.tcfw")), QString());
        FSound = TAppInfo::SoundPath();
        // Real files are needed under these names, because the window looks for a reminder's sound
        // in this folder and falls back to Alarm.wav when the named one is not there.
        for (const char* name : {"Chime.wav", "Bell.wav", "Alarm.wav"})
            WriteWav(FSound + QLatin1String(name), 200);
        // The window exists before the engine is switched on, so it is there for the first
        // reminders the engine finds.
        FForm = std::make_unique<TReminderForm>();
        Engine().SetActive(true);
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of the setup: the window, the engine, the file,
        // and last the clock, whose lambda refers to this fixture.
        FForm.reset();
        TReminderManager::FreeSole();
        // A test may have closed the file itself.
        if (File().Active())
            File().TempClose();
        SetNowProvider({});
        FormatSettings() = FSavedFormats;
        FirebirdFileFixture::TearDown();
    }

    static TReminderManager& Engine() { return *TReminderManager::Sole(); }
    void At(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
    {
        // Moves the clock and nothing more; the engine does not look at the time until a tick or
        // until something else makes it check.
        FNow = EncodeDateTime(AYear, AMonth, ADay, AHour, AMinute, ASecond, 0);
    }
    void Tick(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
    {
        At(AYear, AMonth, ADay, AHour, AMinute, ASecond);
        // Calls the timer's work directly, so the tests never wait for real time to pass.
        Engine().TimerTick();
    }
    // A single event at AStart reminding 15 minutes before, with a sound.
    static TDomainPtr<TEvent> SaveEvent(const QString& ASubject, TDateTime AStart, const QString& ASound = {})
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(ASubject);
        event->SetStartTime(AStart);
        event->SetEndTime(AStart + 1.0 / 24);
        event->SetRemindType(rtBeforeStartTime);
        event->SetRemindBeforeMinutes(15);
        event->SetRemindSoundFile(ASound);
        // With the engine active, a reminder that is already due appears in the window on saving,
        // without a tick. A start at 10:12 reminds at 09:57, so at 10:00 it is listed at once.
        event->Save();
        return event;
    }
    // Every day at 10:10 from 2024-06-10, reminding 15 minutes before; not saved yet.
    static TDomainPtr<TEvent> DailyEvent()
    {
        // Left unsaved so that a caller can add an override before the first save. On June 17 at
        // 10:00 the occurrence of 10:10 is the one being reminded, since 09:55 has passed.
        TDomainPtr<TEvent> series = TDomainObject::Create<TEvent>();
        series->SetContent(QStringLiteral("Daily"));
        series->SetStartTime(EncodeDateTime(2024, 6, 10, 10, 10, 0, 0));
        series->SetEndTime(EncodeDateTime(2024, 6, 10, 10, 40, 0, 0));
        series->SetRecurrencePattern(rpDaily);
        series->SetRecurrenceFrequency(1);
        series->SetRecurrenceRangeType(rrtNoEndDate);
        series->SetRecurrenceStartDate(EncodeDate(2024, 6, 10));
        series->SetRemindType(rtBeforeStartTime);
        series->SetRemindBeforeMinutes(15);
        return series;
    }
    QStringList Rows() const
    {
        QStringList rows;
        // Caption and due text are joined in row order, so one comparison checks content, count
        // and sorting.
        for (int row = 0; row < FForm->RowCount(); ++row)
            rows << FForm->RowCaption(row) + "|" + FForm->RowDueText(row);
        return rows;
    }
    static QString Stored(const QString& ASql)
    {
        return TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsString();
    }
    static QString StoredTime(const QString& ASql)
    {
        // Written out to the second, so a reminder time that is off by seconds does not pass.
        return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"),
                              TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsDateTime());
    }

    // A Monday, early enough that no reminder of these tests is due before a test moves the clock.
    TDateTime FNow = EncodeDateTime(2024, 6, 17, 8, 0, 0, 0);
    TFormatSettings FSavedFormats;
    QString FSound;
    // Stands in for the real player and records what would be played. Taking the record empties
    // it, so each check sees what came since the last one.
    TFakePlayer FPlayer;
    std::unique_ptr<TReminderForm> FForm;
};

// Never placed before, the window opens in the middle of the work area; a typed snooze amount is what was typed.
TEST_F(ReminderFormTest, TheWindowOpensInTheMiddleOfTheWorkAreaAndTakesTheAmountAsTyped)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of tolerance covers the rounding when the window and the work area differ in being
    // odd or even.
    EXPECT_LE(std::abs(FForm->geometry().center().x() - work.center().x()), 1);
    EXPECT_LE(std::abs(FForm->geometry().center().y() - work.center().y()), 1);
    FForm->show();
    // The keys below go to the edit field of a window that is really on the screen, so the test
    // waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    QLineEdit* amount = FForm->cbSnoozeAmount->lineEdit();
    // Selected first, so that the typed digit replaces the amount already there.
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("1"));
    // Leaving the field is the moment when a list entry beginning with the same digit could take
    // the place of the typed text.
    QTest::keyClick(amount, Qt::Key_Tab);
    EXPECT_EQ(FForm->cbSnoozeAmount->currentText(), QStringLiteral("1")) << "not the 10 of the list";
}

TEST_F(ReminderFormTest, AReminderPopsUpWithItsSoundSnoozesAndMovesToTheNextOccurrenceWhenDismissed)
{
    // Mondays and Wednesdays at 10:00 from 2024-06-17, five times.
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetContent(QStringLiteral("Standup"));
    event->SetPlace(QStringLiteral("Room 4"));
    event->SetStartTime(EncodeDateTime(2024, 6, 17, 10, 0, 0, 0));
    event->SetEndTime(EncodeDateTime(2024, 6, 17, 10, 30, 0, 0));
    event->SetRecurrencePattern(rpWeekly);
    event->SetWeeklyPattern(TDaysOfWeek{1, 3});
    event->SetRecurrenceFrequency(1);
    event->SetRecurrenceRangeType(rrtEndByTimes);
    // Five times on these two weekdays means June 17, 19, 24, 26 and July 1, so dismissing the
    // first leaves a next one to move to.
    event->SetRecurrenceTimes(5);
    event->SetRecurrenceStartDate(EncodeDate(2024, 6, 17));
    event->SetRemindType(rtBeforeStartTime);
    event->SetRemindBeforeMinutes(15);
    event->SetRemindSoundFile(QStringLiteral("Chime.wav"));
    event->Save();
    // The key fills %1 here, the lowest marker, and %2 stays open for the column name that each
    // check puts in later.
    const QString reminderRow =
        QStringLiteral("SELECT %2 FROM T_Reminder WHERE C_InfoTypeID = 2 AND C_InfoID = %1").arg(event->Key());
    EXPECT_FALSE(FForm->isVisible());

    // This is the reminder time to the second, 10:00 less 15 minutes, and the window is expected
    // to stay hidden. It shows with the tick ten seconds later. The snoozed reminder behaves
    // alike: set for 09:52:00, it is still hidden at 09:52:05 and visible at 09:52:10.
    Tick(2024, 6, 17, 9, 45, 0);
    EXPECT_FALSE(FForm->isVisible());
    Tick(2024, 6, 17, 9, 45, 10);
    ASSERT_TRUE(FForm->isVisible());
    // There are 14 minutes and 50 seconds left, and the part of a minute is dropped.
    EXPECT_EQ(Rows(), QStringList{"Standup|14 minute(s)"});
    EXPECT_EQ(FPlayer.Take(), QStringList{"Chime.wav async"});
    EXPECT_EQ(FForm->lblContent->text(), QStringLiteral("Standup"));
    EXPECT_EQ(FForm->lblEndTime->text(), QStringLiteral("Due time: Monday, June 17, 2024 10:00"));
    EXPECT_EQ(FForm->lblPlace->text(), QStringLiteral("Location: Room 4"));
    EXPECT_TRUE(FForm->grab().save(TestSupport::ArtifactsDir() + "/reminders-window.png"));
    // The next tick only renews the due text.
    Tick(2024, 6, 17, 9, 47, 0);
    EXPECT_EQ(Rows(), QStringList{"Standup|13 minute(s)"});
    // The sound belongs to the arrival of the reminder, so a tick that merely renews the text is
    // silent.
    EXPECT_EQ(FPlayer.Take(), QStringList{});

    // The first unit is minutes: five of them, counted from the current 09:47 and not from the due
    // time, give the 09:52:00 checked below.
    FForm->cbSnoozeUnit->setCurrentIndex(0);
    FForm->cbSnoozeAmount->setEditText(QStringLiteral("5"));
    FForm->actSnooze->trigger();
    // The snoozed reminder was the only row, so the window closes and the sound is stopped.
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_EQ(FPlayer.Take(), QStringList{"stop"});
    EXPECT_EQ(StoredTime(reminderRow.arg("C_RemindTime")), QStringLiteral("2024-06-17 09:52:00"));
    Tick(2024, 6, 17, 9, 52, 5);
    EXPECT_FALSE(FForm->isVisible());
    Tick(2024, 6, 17, 9, 52, 10);
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_EQ(FPlayer.Take(), QStringList{"Chime.wav async"});

    FForm->SelectRows({0});
    FForm->actDismiss->trigger();
    EXPECT_FALSE(FForm->isVisible());
    // Dismissing keeps the reminder's row and moves it to the next occurrence, Wednesday the 19th,
    // where it comes up again 15 minutes before the start.
    EXPECT_EQ(StoredTime(reminderRow.arg("C_ScheduledTime")), QStringLiteral("2024-06-19 10:00:00"));
    Tick(2024, 6, 19, 9, 45, 10);
    EXPECT_EQ(Rows(), QStringList{"Standup|14 minute(s)"});
}

TEST_F(ReminderFormTest, RemindersDueTogetherComeAsOneBatchAndBeginUpdateHoldsTheWindow)
{
    At(2024, 6, 17, 10, 0, 0);
    // Switched off while the events are saved; otherwise each would come up by itself as soon as
    // it was stored. All three are already due at 10:00, with reminder times of 09:57, 09:50 and
    // 09:57.
    Engine().SetActive(false);
    SaveEvent(QStringLiteral("late"), EncodeDateTime(2024, 6, 17, 10, 12, 0, 0), QStringLiteral("Bell.wav"));
    SaveEvent(QStringLiteral("Early"), EncodeDateTime(2024, 6, 17, 10, 5, 0, 0), QStringLiteral("Chime.wav"));
    SaveEvent(QStringLiteral("Alpha"), EncodeDateTime(2024, 6, 17, 10, 12, 0, 0), QStringLiteral("Bell.wav"));
    // Created after the saves and before the engine is switched on, so it counts the shows of the
    // batch alone.
    const TShowCounter counter(FForm.get());
    Engine().SetActive(true);
    EXPECT_EQ(counter.Shows, 1);
    // By due time, then by subject whatever its case.
    EXPECT_EQ(Rows(), (QStringList{"Early|5 minute(s)", "Alpha|12 minute(s)", "late|12 minute(s)"}));
    EXPECT_EQ(FForm->lvDueList->currentRow(), 0);
    EXPECT_EQ(FForm->lblContent->text(), QStringLiteral("Early"));
    // Each distinct sound once, in the order the reminders came; all but the last to the end.
    EXPECT_EQ(FPlayer.Take(), (QStringList{"Bell.wav sync", "Chime.wav async"}));

    FForm->SelectRows({0, 1});
    EXPECT_EQ(FForm->lblSelectionInfo->text(), QStringLiteral("2 reminders are selected."));
    // The selected rows are events, and completing applies to tasks, so that action is hidden
    // while deleting stays on offer.
    EXPECT_FALSE(FForm->actMarkComplete->isVisible());
    EXPECT_TRUE(FForm->actDelete->isVisible());

    // The window is hidden first so that its return can be seen. The event saved below is due at
    // once, yet it must wait for the end of the update, and then joins the three rows kept from
    // before.
    FForm->hide();
    FForm->BeginUpdate();
    SaveEvent(QStringLiteral("Now"), EncodeDateTime(2024, 6, 17, 10, 5, 0, 0));
    EXPECT_FALSE(FForm->isVisible());
    FForm->EndUpdate();
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_EQ(FForm->RowCount(), 4);
}

TEST_F(ReminderFormTest, MarkCompleteCompletesTheTaskThroughItsStateAndItsReminderGoes)
{
    At(2024, 6, 17, 10, 0, 0);
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
    task->SetContent(QStringLiteral("Report"));
    task->SetStartTime(EncodeDateTime(2024, 6, 17, 9, 0, 0, 0));
    task->SetEndTime(EncodeDateTime(2024, 6, 17, 10, 10, 0, 0));
    task->SetRemindType(rtBeforeEndTime);
    // Counted from the end time: 10:10 less 15 minutes is 09:55, so the task is listed as soon as
    // it is saved.
    task->SetRemindBeforeMinutes(15);
    task->Save();
    // The task ends in ten minutes, but its due text goes by the day and gives no minutes.
    ASSERT_EQ(Rows(), QStringList{"Report|Today"});
    // With no row selected there is nothing to complete, so the action is hidden until the task's
    // row is chosen.
    FForm->SelectRows({});
    EXPECT_EQ(FForm->lblSelectionInfo->text(), QStringLiteral("No reminder is selected."));
    EXPECT_FALSE(FForm->actMarkComplete->isVisible());
    FForm->SelectRows({0});
    ASSERT_TRUE(FForm->actMarkComplete->isVisible());

    FForm->actMarkComplete->trigger();
    // Three columns in one text show that completing a task sets its state, its percentage and its
    // flag together.
    const QString columns = QStringLiteral("SELECT C_State || '/' || C_CompletionPercent || '/' || C_CompletedFlag "
                                           "FROM T_Task WHERE C_ID = %1")
                                .arg(task->Key());
    EXPECT_EQ(Stored(columns), QString("%1/100/1").arg(int(tsCompleted)));
    // The task's row was the last one, so the window goes away with it.
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_EQ(FForm->RowCount(), 0);
}

TEST_F(ReminderFormTest, OpenItemOpensAnEditedOccurrenceByItsScheduledTime)
{
    At(2024, 6, 17, 10, 0, 0);
    // Opening an item looks up the editor registered for the class of its record, so both kinds
    // are registered before the action is used.
    TEditInfoBaseForm::RegisterEditInfoForm<TTestEventEditForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TTestTaskEditForm>();
    // Open editors and registered classes are kept outside the test. The editors are closed before
    // the classes are cleared, whichever way the test ends.
    const auto forget = qScopeGuard([] {
        TEditInfoFormRegistry::Sole().CloseAll();
        TEditInfoBaseForm::ClearEditInfoFormClasses();
    });
    TDomainPtr<TEvent> series = DailyEvent();
    // The time passed is the scheduled start of the occurrence, and it keeps identifying the
    // occurrence after its content is changed.
    series->EditSpecialItem(EncodeDateTime(2024, 6, 17, 10, 10, 0, 0)).SetContent(QStringLiteral("Daily, moved"));
    series->Save();
    const TDomainPtr<TEvent> single = SaveEvent(QStringLiteral("Single"), EncodeDateTime(2024, 6, 17, 10, 12, 0, 0));
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
    task->SetContent(QStringLiteral("Report"));
    task->SetStartTime(EncodeDateTime(2024, 6, 17, 9, 0, 0, 0));
    task->SetEndTime(EncodeDateTime(2024, 6, 17, 10, 10, 0, 0));
    task->SetRemindType(rtBeforeEndTime);
    task->SetRemindBeforeMinutes(15);
    task->Save();
    // All three are due by now: the two at 10:10 since 09:55 and the single event since 09:57.
    ASSERT_EQ(FForm->RowCount(), 3);

    FForm->SelectRows({0, 1, 2});
    FForm->actOpenItem->trigger();
    QStringList opened;
    const TEditInfoFormRegistry& editors = TEditInfoFormRegistry::Sole();
    for (int i = 0; i < editors.FormCount(); ++i) {
        const TEditInfoBaseForm& editor = *editors.Form(i);
        // The extra data holds the scheduled time for an occurrence and is not valid for a single
        // event or a task, which show as a dash. The time travels as a number of days, hence the
        // conversion from a double.
        const QVariant extra = editor.ExtData();
        opened << QStringLiteral("%1 %2 %3")
                      .arg(editor.InfoObject()->DomainClassType()->ClassName())
                      .arg(editor.InfoObject()->Key())
                      .arg(extra.isValid() ? FormatDateTime("yyyy-mm-dd hh:nn", extra.toDouble()) : "-");
        EXPECT_TRUE(editor.isVisible());
    }
    // Sorted because the order in which the editors open is not part of the check.
    opened.sort();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TEvent %1 2024-06-17 10:10").arg(series->Key()),
                                   QStringLiteral("TEvent %1 -").arg(single->Key()),
                                   QStringLiteral("TTask %1 -").arg(task->Key())}));
}

TEST_F(ReminderFormTest, DeleteTakesASingleEventAndTheChosenOccurrenceOfASeries)
{
    At(2024, 6, 17, 10, 0, 0);
    // Turns the general confirmation off, so the question about the series is the one dialog left.
    // The handler below answers a single dialog, and a second would leave the action waiting.
    TOptions::Sole().SetDeleteEventInReminderConfirmation(false);
    TDomainPtr<TEvent> series = DailyEvent();
    series->Save();
    const TDomainPtr<TEvent> single = SaveEvent(QStringLiteral("Single"), EncodeDateTime(2024, 6, 17, 10, 12, 0, 0));
    ASSERT_EQ(FForm->RowCount(), 2);

    FForm->SelectRows({0, 1});
    // The series asks which to delete; this occurrence is the answer.
    QStringList asked;
    // Registered before the action is triggered, as the dialog blocks the call until it is
    // answered.
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* question = qobject_cast<TQueryDeleteEventKindForm*>(AWindow);
        ASSERT_NE(question, nullptr);
        asked << question->EventNameLabel()->text();
        // Chooses the occurrence and not the whole series, so the series must live on with a later
        // reminder.
        question->EventItemButton()->setChecked(true);
        question->OkButton()->click();
    });
    FForm->actDelete->trigger();
    // The single event is deleted without a question, which leaves one for the series.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.value(0).contains(QStringLiteral("Daily")));
    // The row stays in the table with its flag set.
    EXPECT_EQ(Stored(QStringLiteral("SELECT C_DeletedFlag FROM T_Event WHERE C_ID = %1").arg(single->Key())), "1");
    const TDomainPtr<TEvent> stored = TDomainObject::Create<TEvent>(series->Key());
    EXPECT_TRUE(stored->ItemDeleted(EncodeDateTime(2024, 6, 17, 10, 10, 0, 0)));
    // The reminder of the series steps on to the next day's occurrence, so both rows leave the
    // window.
    EXPECT_EQ(
        StoredTime(QStringLiteral("SELECT C_ScheduledTime FROM T_Reminder WHERE C_InfoID = %1").arg(series->Key())),
        QStringLiteral("2024-06-18 10:10:00"));
    EXPECT_EQ(FForm->RowCount(), 0);
    EXPECT_FALSE(FForm->isVisible());
}

// ---- another user's reminder on a server ----

using ReminderServerTest = ServerUsersTest::ServerUsersFixture;

TEST_F(ReminderServerTest, AnotherUsersPublicEventRemindsThisUserThroughTheDatabaseEvent)
{
    TDateTime now = EncodeDateTime(2024, 6, 17, 10, 0, 0, 0);
    // Refers to the local variable, and the guard on the next line clears the provider before that
    // variable goes out of scope.
    SetNowProvider([&now] { return now; });
    const auto restore = qScopeGuard([] { SetNowProvider({}); });
    TFakePlayer player;
    const int ben =
        TUserManager::AddUser(ServerUsersTest::Bob, QStringLiteral("Ben"), QStringLiteral("pw-b"), true, false);
    // The administrator's public event, with no reminder yet.
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetContent(QStringLiteral("Review"));
    event->SetIsPrivate(false);
    // With no reminder on the event, the second user's window has to start empty, and whatever
    // appears later comes from the rows inserted below.
    event->SetRemindType(rtNoRemind);
    event->SetStartTime(EncodeDateTime(2024, 6, 17, 10, 15, 0, 0));
    event->SetEndTime(EncodeDateTime(2024, 6, 17, 11, 0, 0, 0));
    event->Save();
    // The key is kept because the object is let go before the connection is closed for the change
    // of user.
    const int eventID = event->Key();
    event.reset();
    File().TempClose();

    ConnectAs(ServerUsersTest::Bob, QStringLiteral("pw-b"));
    TReminderForm form;
    TReminderManager& engine = *TReminderManager::Sole();
    engine.SetActive(true);
    // An event posted before the client listens would be missed, so nothing is inserted until the
    // registration is complete.
    ASSERT_TRUE(TestSupport::WaitUntilListening(File().Conn()->EventAlerter()));
    // The name ends with the login name, so each user's client waits for its own event.
    EXPECT_EQ(TReminderManager::ReminderEventName(), QStringLiteral("Reminder-") + ServerUsersTest::Bob);
    EXPECT_EQ(form.RowCount(), 0);

    // The administrator's client adds the reminder: its mapper writes a row for every active user.
    {
        // A connection of its own plays the other client, so the change can reach the window
        // through the database alone. Firebird delivers posted events when the transaction
        // commits, and each insert runs in one of its own.
        TqxFIBConnection admin;
        admin.Open(FServer->Host() + QLatin1Char(':') + FPath, TestSupport::TFirebirdServer::AdminUser(),
                   FServer->AdminPassword());
        // User 1 is the administrator. The reminder time of 09:50 is already past at 10:00, so the
        // row is due as soon as it is seen, and 10:15 leaves the 15 minutes checked below.
        for (int user : {1, ben})
            admin.ExecuteNonQueryInTrans(
                QStringLiteral("INSERT INTO T_Reminder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, "
                               "C_SyncFlag, C_UserID, C_InfoTypeID, C_InfoID, C_Subject, C_Location, C_AllDayFlag, "
                               "C_DueTime, C_RemindTime, C_RemindSound) VALUES (GEN_ID(G_Reminder_ID, 1), "
                               "'2024-06-17 09:00:00', '2024-06-17 09:00:00', '{%1}', 0, %2, 2, %3, 'Review', '', 0, "
                               "'2024-06-17 10:15:00', '2024-06-17 09:50:00', 'Bell.wav')")
                    .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                    .arg(user)
                    .arg(eventID));
        admin.Close();
    }
    // The notice arrives some time after the commit, so the test polls for the row. No tick is
    // made here: the database event has to bring the reminder in.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return form.RowCount() == 1; }));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.RowCaption(0), QStringLiteral("Review"));
    EXPECT_EQ(form.RowDueText(0), QStringLiteral("15 minute(s)"));

    // The engine is freed before the connection it works on is closed. Connecting as the
    // administrator again leaves the file open the way the test found it.
    TReminderManager::FreeSole();
    File().TempClose();
    ConnectAs(TestSupport::TFirebirdServer::AdminUser(), FServer->AdminPassword());
}

// The sound the window picks is a file QtMultimedia decodes.
TEST_F(ReminderFormTest, TheChosenSoundDecodes)
{
    // The folder in the stored path does not exist, so the bare file name is looked up in the
    // sound folder. A name that is not there either gives Alarm.wav.
    const QString file = TReminderForm::GetActualSoundFile(QStringLiteral("/gone/Chime.wav"));
    EXPECT_EQ(file, FSound + "Chime.wav");
    EXPECT_EQ(TReminderForm::GetActualSoundFile(QStringLiteral("Missing.wav")), FSound + "Alarm.wav");
    QAudioDecoder decoder;
    // Decoding depends on what the machine's multimedia support offers, so the test is skipped
    // where there is none.
    if (!decoder.isSupported())
        GTEST_SKIP() << "no audio decoder here";
    qint64 frames = 0;
    bool finished = false;
    // Each buffer has to be read for the decoder to go on. All handlers are connected before the
    // start, so no signal is lost.
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] { frames += decoder.read().frameCount(); });
    QObject::connect(&decoder, &QAudioDecoder::finished, [&] { finished = true; });
    // An error also ends the wait, so a failed decoding is reported with its own text below and
    // not as a timeout. The overload is named because the getter shares the signal's name.
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), [&] { finished = true; });
    decoder.setSource(QUrl::fromLocalFile(file));
    decoder.start();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return finished; }));
    EXPECT_EQ(decoder.error(), QAudioDecoder::NoError) << decoder.errorString().toStdString();
    // Finishing without an error is not enough, as a file without any sound data could do that
    // too.
    EXPECT_GT(frames, 0);
}

}  // namespace
