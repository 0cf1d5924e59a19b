// The event editor on a data file: a weekly series saved from it, one occurrence edited and deleted through its
// override, the all-day end rule, the reminder the user chose kept, and failed checks that focus their control or
// keep the recurrence page.

#include "EditorsTestFixture.h"

#include "EditEventForm.h"
#include "EditInfoAssociatedInfosFrame.h"
#include "EventTaskAttachmentFrame.h"
#include "EditorsRegistration.h"
#include "Event.h"
#include "EventItem.h"
#include "Options.h"
#include "RecurrenceSettingFrame.h"
#include "qxDateEdit.h"
#include "qxDateUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the event editor as a user would, by controls, tabs and the save action, and then checks
// the outcome in freshly loaded events or by SQL. The openers keep the current form in one guarded
// pointer, which TearDown deletes before the fixture shuts down. Series are judged by walking
// their due dates, while overrides are judged by counting their rows. Text set by code does not
// count as finished editing, so the tests emit that signal themselves where a control reacts to
// it.
class EditEventFormTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        RegisterEditors();
    }
    void TearDown() override
    {
        delete FForm.data();
        EditorsFixture::TearDown();
    }

    // AExtData carries the start of one occurrence. With it the form opens in occurrence mode, and
    // without it the event itself is edited. The pointer is simply overwritten, so a form that is
    // still open must be deleted before the next call.
    TEditEventForm& Open(int AEventID, const QVariant& AExtData = {})
    {
        TEditInfoBaseForm* form = TEditInfoBaseForm::CreateForEdit(
            TEditInfoBaseForm::GetEditInfoFormClass(TEvent::ClassType()), nullptr, AExtData, AEventID);
        FForm = qobject_cast<TEditEventForm*>(form);
        EXPECT_NE(FForm, nullptr);
        FForm->show();
        QApplication::processEvents();  // the initial focus, as a user finds it
        return *FForm;
    }
    // AInit is handed to CreateForNew and receives the new event, so a test can preset times and
    // reminder before it looks at the controls.
    TEditEventForm& OpenNew(const TInitNewInfoObjectProc& AInit = {})
    {
        TEditInfoBaseForm* form = TEditInfoBaseForm::CreateForNew(
            TEditInfoBaseForm::GetEditInfoFormClass(TEvent::ClassType()), nullptr, AInit, TqxUtils::InvalidID);
        FForm = qobject_cast<TEditEventForm*>(form);
        EXPECT_NE(FForm, nullptr);
        FForm->show();
        return *FForm;
    }
    // What the save showed (empty when it saved).
    QString Save(TEditEventForm& AForm)
    {
        // Declared before the answerer, whose lambda writes to it by reference, so that it
        // outlives the answerer.
        QString message;
        TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
            // Only message boxes are answered. If several appear during one save, the text of the
            // last one is returned.
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                message = box->text();
                box->accept();
            }
        });
        AForm.actFileSave->trigger();
        return message;
    }
    // Returns the first field of the result as an integer, so it serves for a single stored value
    // as well as for COUNT(*).
    static int Count(const QString& ASql) { return File().Conn()->ExecuteReader(ASql)->Fields()[0].AsInteger(); }
    // Mondays and Wednesdays 10:00-11:00 from 2024-06-03, five times.
    static int SaveSeries()
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(QStringLiteral("Standup"));
        event->SetStartTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2024, 6, 3, 11, 0, 0, 0));
        event->SetRecurrencePattern(rpWeekly);
        event->SetWeeklyPattern(TDaysOfWeek{1, 3});
        event->SetRecurrenceRangeType(rrtEndByTimes);
        event->SetRecurrenceTimes(5);
        event->SetRecurrenceStartDate(EncodeDate(2024, 6, 3));
        // Matches the count of five: 3, 5, 10, 12 and 17 June.
        event->SetRecurrenceEndDate(EncodeDate(2024, 6, 17));
        event->Save();
        return event->Key();
    }
    static QList<TDateTime> Occurrences(int AEventID)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(AEventID);
        QList<TDateTime> dates;
        // Starts well before the series so that its first date is included. An invalid date marks
        // the end, and the limit of 50 keeps a series without an end from looping forever.
        for (TDateTime due = event->GetThisOrNextDueDateTime(EncodeDate(2024, 1, 1));
             !TDateUtils::InvalidDateTime(due) && dates.size() < 50; due = event->GetNextDueDateTime(due))
            dates << due;
        return dates;
    }

    QPointer<TEditEventForm> FForm;
};

TEST_F(EditEventFormTest, AWeeklySeriesSavedFromTheEditorRecursAndReminds)
{
    TOptions::Sole().SetDefaultRemindEvent(true);
    TEditEventForm& form = OpenNew([](TEditInfoBaseForm&, TInfoObject& AEvent) {
        auto& event = static_cast<TEvent&>(AEvent);
        event.SetStartTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
        event.SetEndTime(EncodeDateTime(2024, 6, 3, 11, 0, 0, 0));
        event.SetRemindType(rtBeforeStartTime);
        event.SetRemindBeforeMinutes(15);
    });
    EXPECT_EQ(form.GetCtrlFindOptions(), 18);
    EXPECT_EQ(form.cbStartTime->currentText(), "10:00");
    EXPECT_EQ(form.cbEndTime->currentText(), "11:00");
    EXPECT_TRUE(form.cbRemindFlag->isChecked());
    form.edtContent->setText(QStringLiteral("Standup"));

    form.pcMain->setCurrentWidget(form.tsRecurrence);
    form.cbRecurrenceFlag->setChecked(true);
    // Fetched only after the page is shown and recurrence is ticked. The assertion stops the test
    // here, because everything below dereferences the frame.
    TRecurrenceSettingFrame* frame = form.RecurrenceSettingFrame();
    ASSERT_NE(frame, nullptr);
    frame->rbWeekly->click();
    // The boxes are told apart by the day number in their "tag" property, not by their position.
    // It is the numbering SaveSeries uses, with 1 for Monday and 3 for Wednesday.
    for (QCheckBox* check : frame->cbWeekdays)
        if (check->property("tag").toInt() == 3)
            check->setChecked(true);  // Wednesday beside the Monday of the start
    frame->rbEndByTimes->click();
    frame->edtEndByTimes->setText("5");
    // QLineEdit does not emit editingFinished for setText, so without this line the typed count
    // would not be reported as entered.
    emit frame->edtEndByTimes->editingFinished();
    QApplication::processEvents();
    ASSERT_TRUE(form.grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/event-editor-recurrence.png")));
    form.pcMain->setCurrentWidget(form.tsGeneral);
    ASSERT_TRUE(form.grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/event-editor.png")));
    EXPECT_EQ(Save(form), QString());

    const int id = form.Event()->Key();
    const QList<TDateTime> dates = Occurrences(id);
    ASSERT_EQ(dates.size(), 5);
    // Mondays and Wednesdays from 3 June give 3, 5, 10, 12 and 17 June, so the fifth start is 17
    // June at 10:00.
    EXPECT_TRUE(TDateUtils::SameDateTime(dates.last(), EncodeDateTime(2024, 6, 17, 10, 0, 0, 0)));
    // One reminder row stands for the whole series, not one for each of the five occurrences.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Reminder WHERE C_InfoID = %1").arg(id)), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT C_RemindBeforeMinutes FROM T_Event WHERE C_ID = %1").arg(id)), 15);
}

TEST_F(EditEventFormTest, EditingAnOccurrenceMakesItsOverrideAndDeletingItFollowsTheSeriesAgain)
{
    const int id = SaveSeries();
    const TDateTime wednesday = EncodeDateTime(2024, 6, 5, 10, 0, 0, 0);
    TEditEventForm& form = Open(id, QVariant(wednesday));
    ASSERT_TRUE(form.OccurrenceMode());
    // An occurrence cannot change the pattern of its series, so the recurrence tab is hidden, and
    // contacts, categories and attachments are read-only.
    EXPECT_FALSE(form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsRecurrence)));
    EXPECT_TRUE(form.pnlTimeInfo->isVisibleTo(&form));
    EXPECT_FALSE(form.pnlRecurrenceInfo->isHidden());
    EXPECT_TRUE(form.fraContactsCategories->ReadOnly());
    EXPECT_TRUE(form.AttachmentFrame()->ReadOnly());
    form.edtContent->setText(QStringLiteral("Standup with guests"));
    EXPECT_EQ(Save(form), QString());
    // The new subject must be in the override's own row, while the next check finds the series row
    // still named "Standup".
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1 AND C_Subject = "
                                   "'Standup with guests'")
                        .arg(id)),
              1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1 AND C_Subject = 'Standup'").arg(id)),
              1);
    // Open would overwrite the pointer, and TearDown could then no longer reach this first form.
    // The reference "form" is dead from here on.
    delete FForm.data();

    TEditEventForm& again = Open(id, QVariant(wednesday));
    EXPECT_EQ(again.edtContent->text(), QStringLiteral("Standup with guests"));
    // Nothing is queued to answer a confirmation box, so the question is switched off before the
    // delete is triggered.
    TOptions::Sole().SetDeleteRecordInEditFormConfirmation(false);
    again.actFileDelete->trigger();
    // Deleting in occurrence mode removes the override only. The series still yields all five
    // dates, the Wednesday included.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(id)), 0);
    EXPECT_EQ(Occurrences(id).size(), 5);
}

TEST_F(EditEventFormTest, AllDayEndIsTheMidnightAfterTheLastDayAndItsReminderIsKept)
{
    TOptions::Sole().SetDefaultRemindAllDayEventBeforeMinutes(1440);
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetContent(QStringLiteral("Conference"));
    event->SetStartTime(EncodeDate(2024, 3, 5));
    // The stored end is exclusive: midnight of 6 March means the event lasts through 5 March, and
    // 5 March is the day the editor shows.
    event->SetEndTime(EncodeDate(2024, 3, 6));
    event->SetWholeDayFlag(true);
    event->Save();
    TEditEventForm& form = Open(event->Key());
    EXPECT_TRUE(TDateUtils::SameDate(form.edtEndDate->Date(), EncodeDate(2024, 3, 5)));
    form.edtEndDate->SetDate(EncodeDate(2024, 3, 7));
    form.cbRemindFlag->setChecked(true);
    form.cbRemindBeforeTimeUnit->setCurrentIndex(form.cbRemindBeforeTimeUnit->findText("day(s)"));
    form.cbRemindBeforeTimeAmount->setEditText("2");
    // Setting the edit text does not emit editingFinished, so it is sent by hand to have the
    // amount of 2 taken over.
    emit form.cbRemindBeforeTimeAmount->lineEdit()->editingFinished();
    EXPECT_EQ(Save(form), QString());

    TDomainPtr<TEvent> stored = TDomainObject::Create<TEvent>(event->Key());
    // The last day chosen is 7 March, so the stored end is the midnight after it, 8 March.
    EXPECT_TRUE(TDateUtils::SameDateTime(stored->EndTime(), EncodeDate(2024, 3, 8)));
    EXPECT_EQ(stored->RemindBeforeMinutes(), 2880);
    // The user's choice also becomes the new all-day default: 2 days at 1440 minutes each make
    // 2880, replacing the 1440 set above.
    EXPECT_EQ(TOptions::Sole().DefaultRemindAllDayEventBeforeMinutes(), 2880);
}

TEST_F(EditEventFormTest, TickingAllDaySwitchesTheReminderToTheAllDayDefault)
{
    TOptions::Sole().SetDefaultRemindAllDayEventBeforeMinutes(1440);
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetContent(QStringLiteral("Review"));
    event->SetStartTime(EncodeDateTime(2024, 6, 4, 10, 0, 0, 0));
    event->SetEndTime(EncodeDateTime(2024, 6, 4, 11, 0, 0, 0));
    event->SetRemindType(rtBeforeStartTime);
    event->SetRemindBeforeMinutes(15);
    event->Save();
    TEditEventForm& form = Open(event->Key());
    // click() emits clicked as well as toggled, as a real user's click does, while setChecked
    // would only emit toggled.
    form.cbWholeDayFlag->click();
    EXPECT_FALSE(form.cbStartTime->isVisibleTo(&form));
    // The 15 minutes of the timed event give way to the all-day default, and 1440 minutes are
    // shown as 1 day.
    EXPECT_EQ(form.cbRemindBeforeTimeAmount->currentText(), "1");
    EXPECT_EQ(form.cbRemindBeforeTimeUnit->currentText(), "day(s)");
    EXPECT_EQ(Save(form), QString());
    TDomainPtr<TEvent> stored = TDomainObject::Create<TEvent>(event->Key());
    EXPECT_TRUE(stored->WholeDayFlag());
    EXPECT_EQ(stored->RemindBeforeMinutes(), 1440);
    // The times of day are dropped: 10:00 to 11:00 on 4 June becomes midnight of 4 June to
    // midnight of 5 June.
    EXPECT_TRUE(TDateUtils::SameDateTime(stored->StartTime(), EncodeDate(2024, 6, 4)));
    EXPECT_TRUE(TDateUtils::SameDateTime(stored->EndTime(), EncodeDate(2024, 6, 5)));
}

TEST_F(EditEventFormTest, AFailedCheckFocusesItsControlOrKeepsTheRecurrencePage)
{
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetContent(QStringLiteral("Backwards"));
    event->SetStartTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
    event->SetEndTime(EncodeDateTime(2024, 6, 3, 11, 0, 0, 0));
    event->Save();
    TEditEventForm& form = Open(event->Key());
    // Set on the form's own event, past the controls, so that the save meets an end of 09:00
    // before the start of 10:00.
    form.Event()->SetEndTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
    EXPECT_EQ(Save(form), QStringLiteral("The start time cannot be later than the end time."));
    // The focus may sit on a widget inside the date control, so ancestry is tested instead of
    // equality.
    EXPECT_TRUE(form.edtStartDate->isAncestorOf(form.focusWidget()))
        << (form.focusWidget() ? form.focusWidget()->objectName().toStdString() : "none");
    // Puts a valid end back, so that the cases below can fail only on their recurrence input.
    form.Event()->SetEndTime(EncodeDateTime(2024, 6, 3, 11, 0, 0, 0));

    // Enter makes one bad entry in the frame, and Message is the text expected both on leaving the
    // page and on saving.
    struct TCase {
        const char* Name;
        std::function<void(TRecurrenceSettingFrame&)> Enter;
        QString Message;
    };
    const std::vector<TCase> cases = {
        {"frequency 0", [](TRecurrenceSettingFrame& F) { F.edtWeeklyFrequency->setText("0"); },
         "Please enter a valid recurrence frequency. It can only be between 1 and 32767."},
        {"count over 32767",
         [](TRecurrenceSettingFrame& F) {
             F.rbEndByTimes->click();
             F.edtEndByTimes->setText("40000");
         },
         "Please enter a valid repeat count. It can only be between 1 and 32767."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        form.pcMain->setCurrentWidget(form.tsRecurrence);
        form.cbRecurrenceFlag->setChecked(true);
        ASSERT_NE(form.RecurrenceSettingFrame(), nullptr);
        form.RecurrenceSettingFrame()->rbWeekly->click();
        c.Enter(*form.RecurrenceSettingFrame());
        QString message;
        {
            // The block ends this answerer before Save creates its own, so each one records only
            // its own message.
            TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
                if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                    message = box->text();
                    box->accept();
                }
            });
            // Leaving the recurrence page triggers its check. On failure the tab control must end
            // up on that page again.
            form.pcMain->setCurrentWidget(form.tsGeneral);
        }
        EXPECT_EQ(message, c.Message);
        EXPECT_EQ(form.pcMain->currentWidget(), form.tsRecurrence);
        EXPECT_EQ(Save(form), c.Message);
        EXPECT_EQ(form.pcMain->currentWidget(), form.tsRecurrence);
        // Lets the next case tick recurrence afresh. The second case has to report its repeat
        // count and not the frequency of 0 entered by the first.
        form.cbRecurrenceFlag->setChecked(false);
    }
}

}  // namespace
