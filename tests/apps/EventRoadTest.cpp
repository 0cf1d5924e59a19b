// The road of a new event through the running program, on a real X server: TarvinCalendar starts on a new data
// file in a home of its own, a double-click on tomorrow 10:00 in the Calendar page's day view opens the event
// editor with its defaults, the event is made weekly on Mondays and Wednesdays five times and saved, and on a fake
// clock the reminders window shows it with its sound, snoozes it and moves it on to the next occurrence.
#include "DesktopFixture.h"
#include "SoundTestSupport.h"
#include "TarvinCalendarProgram.h"

#include "CalendarForm.h"
#include "EditEventForm.h"
#include "EditInfoFormRegistry.h"
#include "DesktopRegistration.h"
#include "Event.h"
#include "KdCxSchedulerStorage.h"
#include "KdDataGatewayBase.h"
#include "MainForm.h"
#include "RecurrenceSettingFrame.h"
#include "ReminderForm.h"
#include "ReminderManager.h"
#include "qxDateTime.h"
#include "qxDateEdit.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxFormat.h"
#include "qxScheduler.h"
#include "qxSchedulerViews.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Year first and zero padded, so sorting the texts also sorts the times; ItemStarts relies on
// this.
QString Stamp(TDateTime AValue) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), AValue); }

// Null means that no window of this class is showing, even if a hidden one exists. The road uses
// it both to find a window and to prove that none has come up yet.
template <class T>
T* VisibleWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(window); found && found->isVisible())
            return found;
    return nullptr;
}

// A click on the tool button or push button that shows the action, as the user gives it.
void ClickButtonOf(QWidget& AWindow, QAction* AAction)
{
    for (QToolButton* button : AWindow.findChildren<QToolButton*>())
        if (button->defaultAction() == AAction && button->isVisible()) {
            // The click may close the window, and a second visible button with the same action
            // would trigger it twice, so the search ends here.
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button shows " << AAction->objectName().toStdString();
}

// Holds the clock, the formats and the fake player that one run of the program uses. The test body
// starts the program, and Road then drives it from inside the program's event loop.
class EventRoadTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        TOptions::Sole().SetShowTipsAtStartup(false);
        FSavedFormats = FormatSettings();
        // The editor's and the reminder window's texts are compared literally, for example
        // "10:00", so the formats must not depend on the machine. The old ones are saved first
        // because the settings are global.
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        FormatSettings().ShortTimeFormat = QStringLiteral("hh:nn");
        FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
        // The lambda reads FNow at every call, so assigning FNow is enough to move the program's
        // time. It holds this fixture's pointer, which is why TearDown takes it out again.
        SetNowProvider([this] { return FNow; });
        SoundTest::WriteWav(TAppInfo::SoundPath() + QStringLiteral("Alarm.wav"), 200);
    }
    void TearDown() override
    {
        SetNowProvider({});
        FormatSettings() = FSavedFormats;
        DesktopTest::TearDown();
    }

    // Moves the clock without a tick, for steps where the user acts at a later time but the
    // reminder engine has not run yet.
    void At(TDateTime AWhen) { FNow = AWhen; }
    // The engine's timer tick at that moment; the tick reads the clock the test holds.
    void Tick(TDateTime AWhen)
    {
        At(AWhen);
        TReminderManager::Sole()->TimerTick();
        QApplication::processEvents();
    }
    static QString Stored(const QString& ASql)
    {
        // Reads the first column of the first row, so the query should yield one row; the callers
        // select by C_ID or use an aggregate.
        return TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsString();
    }
    static QString StoredTime(const QString& ASql)
    {
        // Takes the field as a time and formats it with Stamp, so the expected text does not hang
        // on how the field would print itself.
        return Stamp(TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsDateTime());
    }
    static QStringList Rows(const TReminderForm& AForm)
    {
        QStringList rows;
        for (int row = 0; row < AForm.RowCount(); ++row)
            rows << AForm.RowCaption(row) + "|" + AForm.RowDueText(row);
        return rows;
    }
    // The starts of the event's items the page holds.
    static QStringList ItemStarts(const TCalendarForm& APage, int AEventID)
    {
        QStringList starts;
        const TSchedulerStorage& items = APage.Storage().cxSchedulerStorage();
        for (int i = 0; i < items.Count(); ++i)
            if (APage.Storage().GetEventID(*items.Items(i)) == AEventID)
                starts << Stamp(items.Items(i)->Start());
        starts.sort();
        return starts;
    }
    // An ASSERT leaves only the function it stands in. With the road in a function of its own, a
    // failed step returns to the caller, whose guard still ends the program.
    void Road();

    // Sunday 16 June 2024: tomorrow is a Monday.
    TDateTime FNow = EncodeDateTime(2024, 6, 16, 9, 0, 0, 0);
    TFormatSettings FSavedFormats;
    // Take is expected to answer the calls made since the previous Take, so each check sees just
    // the sounds of its own step.
    SoundTest::TFakePlayer FPlayer;
};

void EventRoadTest::Road()
{
    auto* main = qobject_cast<TMainForm*>(Application::MainForm());
    ASSERT_NE(main, nullptr);
    // The road begins from a timer, possibly before the start-up is through, so it waits before it
    // touches any page.
    ASSERT_TRUE(TestSupport::WaitFor([main] { return main->StartupFinished(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_TRUE(TKdDBFileBase::Sole().Active());
    EXPECT_EQ(TKdDBFileBase::Sole().FilePathName(), NewFile());
    auto* page = qobject_cast<TCalendarForm*>(main->CurrWorkPage());
    ASSERT_NE(page, nullptr) << "the first start shows the Calendar page";

    // Tomorrow 10:00 in the day view, double-clicked.
    const TDateTime tomorrow = EncodeDate(2024, 6, 17);
    page->SetCalendarViewKind(TCalendarViewKind::cvkDay);
    page->GotoDate(tomorrow);
    TSchedulerDayView* day = page->Scheduler()->DayView();
    // Brings 10:00 into the visible part of the day; the slot's rectangle is asked for only after
    // the pending events have been handled, and an empty one stops the test before the click.
    day->ScrollToTime(EncodeTime(9, 0, 0, 0));
    QApplication::processEvents();
    const QRect slot = day->SlotRect(tomorrow + EncodeTime(10, 0, 0, 0));
    ASSERT_FALSE(slot.isEmpty());
    QTest::mouseDClick(day, Qt::LeftButton, {}, slot.center());
    TEditEventForm* editor = nullptr;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return (editor = VisibleWindow<TEditEventForm>()) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    ASSERT_NE(editor->Event(), nullptr);
    EXPECT_TRUE(editor->Event()->IsNew());
    EXPECT_TRUE(TDateUtils::SameDateTime(editor->edtStartDate->Date(), tomorrow));
    EXPECT_EQ(editor->cbStartTime->currentText(), "10:00");
    EXPECT_TRUE(TDateUtils::SameDateTime(editor->edtEndDate->Date(), tomorrow));
    EXPECT_EQ(editor->cbEndTime->currentText(), "10:30");
    EXPECT_TRUE(editor->cbRemindFlag->isChecked()) << "new events remind by default";
    // These 30 minutes explain the stored remind time further down: 10:00 less 30 minutes is
    // 09:30.
    EXPECT_EQ(editor->cbRemindBeforeTimeAmount->currentText(), "30");
    EXPECT_EQ(editor->cbRemindBeforeTimeUnit->currentText(), "minute(s)");

    QTest::keyClicks(editor->edtContent, QStringLiteral("Standup"));
    editor->pcMain->setCurrentWidget(editor->tsRecurrence);
    // click() emits clicked as a user's click does, whereas setChecked would only emit toggled.
    editor->cbRecurrenceFlag->click();
    TRecurrenceSettingFrame* recurrence = editor->RecurrenceSettingFrame();
    ASSERT_NE(recurrence, nullptr);
    recurrence->rbWeekly->click();
    for (QCheckBox* weekday : recurrence->cbWeekdays) {
        // The tag counts from Monday as 1, so 3 is Wednesday. The default is checked before the
        // click changes it: 17 June 2024 is a Monday, so only day 1 may be ticked.
        const int iso = weekday->property("tag").toInt();
        EXPECT_EQ(weekday->isChecked(), iso == 1) << "the start's Monday comes ticked, day " << iso;
        if (iso == 3)
            weekday->click();
    }
    recurrence->rbEndByTimes->click();
    // Selecting the old text makes the typed 5 replace it instead of being added to it. The Tab
    // then takes the focus away, as a user leaving the field would.
    recurrence->edtEndByTimes->selectAll();
    QTest::keyClicks(recurrence->edtEndByTimes, QStringLiteral("5"));
    QTest::keyClick(recurrence->edtEndByTimes, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(editor->grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/road-event-editor-recurrence.png")));
    editor->pcMain->setCurrentWidget(editor->tsGeneral);
    QApplication::processEvents();
    EXPECT_TRUE(editor->grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/road-event-editor.png")));
    ClickButtonOf(*editor, editor->actFileSaveAndClose);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !editor->isVisible(); })) << "the save closes the editor";

    // Stored: five occurrences and the reminder row of the first.
    const QString ids = Stored(QStringLiteral("SELECT LIST(C_ID) FROM T_Event WHERE C_Subject = 'Standup'"));
    ASSERT_FALSE(ids.isEmpty());
    // LIST joins the matching ids with commas, so a comma would mean several rows, such as one for
    // each occurrence.
    ASSERT_FALSE(ids.contains(QLatin1Char(','))) << "one series";
    const int id = ids.toInt();
    EXPECT_EQ(Stored(QStringLiteral("SELECT C_RecurrenceTimes FROM T_Event WHERE C_ID = %1").arg(id)), "5");
    // arg() fills the lowest numbered marker first: the id goes into %1 here and leaves %2 open
    // for the column that each check below asks for.
    const QString reminder =
        QStringLiteral("SELECT %2 FROM T_Reminder WHERE C_InfoTypeID = 2 AND C_InfoID = %1").arg(id);
    EXPECT_EQ(Stored(reminder.arg("COUNT(*)")), "1");
    EXPECT_EQ(StoredTime(reminder.arg("MAX(C_ScheduledTime)")), "2024-06-17 10:00:00");
    EXPECT_EQ(StoredTime(reminder.arg("MAX(C_RemindTime)")), "2024-06-17 09:30:00");
    // The month view holds June and the days of July it shows.
    page->SetCalendarViewKind(TCalendarViewKind::cvkMonth);
    page->GotoDate(tomorrow);
    QApplication::processEvents();
    // Mondays and Wednesdays from the 17th: 17, 19, 24 and 26 June make four, and the fifth falls
    // on Monday 1 July, which the view still shows.
    EXPECT_EQ(ItemStarts(*page, id), (QStringList{"2024-06-17 10:00:00", "2024-06-19 10:00:00", "2024-06-24 10:00:00",
                                                  "2024-06-26 10:00:00", "2024-07-01 10:00:00"}));
    EXPECT_TRUE(main->grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/road-calendar-month.png")));

    // At the reminder time the window comes with the sound.
    Tick(EncodeDateTime(2024, 6, 17, 9, 30, 0, 0));
    EXPECT_EQ(VisibleWindow<TReminderForm>(), nullptr) << "due ten seconds after its remind time";
    Tick(EncodeDateTime(2024, 6, 17, 9, 30, 10, 0));
    TReminderForm* window = VisibleWindow<TReminderForm>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // At 09:30:10 there are 29 minutes and 50 seconds left until 10:00, shown as whole minutes
    // without rounding up.
    EXPECT_EQ(Rows(*window), QStringList{"Standup|29 minute(s)"});
    EXPECT_EQ(FPlayer.Take(), QStringList{"Alarm.wav async"});
    EXPECT_EQ(window->lblContent->text(), "Standup");
    EXPECT_TRUE(window->grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/road-reminders-window.png")));

    // Snoozed five minutes from now, it comes back then.
    At(EncodeDateTime(2024, 6, 17, 9, 32, 0, 0));
    // With the first unit the amount 5 counts as minutes. The snooze starts from the clock, not
    // from the old remind time: 09:32 plus 5 gives 09:37.
    window->cbSnoozeUnit->setCurrentIndex(0);
    window->cbSnoozeAmount->setEditText(QStringLiteral("5"));
    QTest::mouseClick(window->btnSnooze, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FPlayer.Take(), QStringList{"stop"});
    EXPECT_EQ(StoredTime(reminder.arg("MAX(C_RemindTime)")), "2024-06-17 09:37:00");
    // The ten seconds' delay holds for a snoozed reminder too: 09:37:05 is too early and 09:37:10
    // is due.
    Tick(EncodeDateTime(2024, 6, 17, 9, 37, 5, 0));
    EXPECT_FALSE(window->isVisible());
    Tick(EncodeDateTime(2024, 6, 17, 9, 37, 10, 0));
    ASSERT_TRUE(window->isVisible());
    // From 09:37:10 to 10:00 is 22 minutes and 50 seconds, again cut to whole minutes. The window
    // is the same object as before, hidden and shown again.
    EXPECT_EQ(Rows(*window), QStringList{"Standup|22 minute(s)"});
    EXPECT_EQ(FPlayer.Take(), QStringList{"Alarm.wav async"});

    // Dismissed, it waits for Wednesday's occurrence.
    QTest::mouseClick(window->lvDueList->viewport(), Qt::LeftButton, {},
                      window->lvDueList->visualItemRect(window->lvDueList->item(0, 0)).center());
    QTest::mouseClick(window->btnDismiss, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // The one reminder row moves on with the series: the occurrence after Monday the 17th is
    // Wednesday the 19th, with the same 30 minutes ahead.
    EXPECT_EQ(StoredTime(reminder.arg("MAX(C_ScheduledTime)")), "2024-06-19 10:00:00");
    EXPECT_EQ(StoredTime(reminder.arg("MAX(C_RemindTime)")), "2024-06-19 09:30:00");
    Tick(EncodeDateTime(2024, 6, 19, 9, 30, 10, 0));
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(Rows(*window), QStringList{"Standup|29 minute(s)"});
}

TEST_F(EventRoadTest, ANewWeeklyEventFromTheCalendarPageRemindsSnoozesAndMovesOn)
{
    // Skipping comes before the timer is set and the program runs, so on other platforms nothing
    // is started.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "driven under Xvfb by its own test (EventRoadUnderXvfb)";
    bool ended = false;
    // Run does not return until the program exits, so the road is queued beforehand and starts
    // once the event loop turns. The captured local stays valid because Run is called from this
    // same function.
    QTimer::singleShot(0, qApp, [this, &ended] {
        // Whatever the road found, the program ends through its Exit command; no editor is left to ask.
        const auto exit = qScopeGuard([&ended] {
            // The guard runs after a finished road, a failed ASSERT and an exception alike;
            // without the exit command Run would keep waiting. Editors are closed first so that
            // none can hold up the exit.
            TEditInfoFormRegistry::Sole().CloseAll();
            if (auto* main = qobject_cast<TMainForm*>(Application::MainForm()))
                main->Action(QStringLiteral("actFileExit"))->trigger();
            ended = true;
        });
        // An exception must not travel through Qt's event loop, so it is turned into a test
        // failure here.
        try {
            Road();
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    });
    const int exitCode = TTarvinCalendarProgram::Run({});
    // Shows that the guard got to its end, since a program that quit before the road would
    // otherwise pass unnoticed.
    EXPECT_TRUE(ended);
    EXPECT_EQ(exitCode, 0) << "every step of the shut-down succeeded";
    EXPECT_FALSE(TKdDBFileBase::Sole().Active());
}

}  // namespace
