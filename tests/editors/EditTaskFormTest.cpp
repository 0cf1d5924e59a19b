// The task editor on a data file: the reminder "at" a date and time following the dates until the user types one,
// the defaults learned from new tasks only, the reminder kind following a cleared start or due date, the rights of
// a task assigned by another user, "Skip One Occurrence", and a series counted from its completion that ends.

#include "EditorsTestFixture.h"

#include "EditInfoAssociatedInfosFrame.h"
#include "EditTaskForm.h"
#include "EditorsRegistration.h"
#include "EventTaskAttachmentFrame.h"
#include "EventTaskUtils.h"
#include "KdDBFileBase.h"
#include "KdDataFileEnvironment.h"
#include "Options.h"
#include "RecurrenceSettingFrame.h"
#include "Task.h"
#include "User.h"
#include "UserRights.h"
#include "qxDBColorImageComboBox.h"
#include "qxDBDateEdit.h"
#include "qxDateEdit.h"
#include "qxDateUtils.h"
#include "qxImagePicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Works the task editor through its controls and compares the live form, the reloaded task and the
// shared options. SetUp fixes the reminder defaults first, because saving a new task rewrites them
// and the expected values depend on them. Open replaces the current form while OpenNew expects
// none to be open, so one guarded pointer is enough for cleanup. Signals that Qt sends only for
// user actions are emitted by the helpers, which lets the form react as it would to real typing
// and choosing.
class EditTaskFormTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        RegisterEditors();
        TOptions& options = TOptions::Sole();
        // Supplies the time of day offered for a reminder "at" a date, which the first test
        // expects as 09:00.
        options.SetWorkStart(EncodeTime(9, 0, 0, 0));
        options.SetDefaultRemindTaskType(rtAtSpecialTime);
        options.SetDefaultRemindTaskBeforeStartTime(false);
    }
    void TearDown() override
    {
        delete FForm.data();
        EditorsFixture::TearDown();
    }

    TEditTaskForm& Open(int ATaskID)
    {
        // Closes the previous editor first, so a reference returned by an earlier Open or OpenNew
        // must not be used afterwards. A key passed as form.Task()->Key() is still fine, because
        // the argument is evaluated before the delete.
        delete FForm.data();
        FForm = qobject_cast<TEditTaskForm*>(TEditInfoBaseForm::CreateForEdit(
            TEditInfoBaseForm::GetEditInfoFormClass(TTask::ClassType()), nullptr, ATaskID));
        EXPECT_NE(FForm, nullptr);
        FForm->show();
        return *FForm;
    }
    // Does not delete an earlier form, so it is called at the start of a test, while none is open.
    TEditTaskForm& OpenNew()
    {
        FForm = qobject_cast<TEditTaskForm*>(TEditInfoBaseForm::CreateForNew(
            TEditInfoBaseForm::GetEditInfoFormClass(TTask::ClassType()), nullptr, {}, TqxUtils::InvalidID));
        EXPECT_NE(FForm, nullptr);
        FForm->show();
        return *FForm;
    }
    // What the save showed (empty when it saved).
    static QString Save(TEditTaskForm& AForm)
    {
        QString message;
        // Lives until Save returns and accepts each message box the save raises, so a failed check
        // cannot leave the test waiting in a modal loop.
        TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                message = box->text();
                box->accept();
            }
        });
        AForm.actFileSave->trigger();
        return message;
    }
    static void TypeRemindTime(TEditTaskForm& AForm, const QString& ATime)
    {
        AForm.cbRemindTime->setEditText(ATime);
        // Setting the edit text does not emit editingFinished. The form has to receive it to treat
        // the time as one the user typed.
        emit AForm.cbRemindTime->lineEdit()->editingFinished();
    }
    static void Choose(QComboBox* ACombo, const QString& AText)
    {
        const int index = ACombo->findText(AText);
        // A missing text ends only this helper, not the calling test, though the failure is still
        // recorded with the text that was looked for.
        ASSERT_GE(index, 0) << AText.toStdString();
        ACombo->setCurrentIndex(index);
        // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for a choice
        // made by the user, so it is sent here.
        emit ACombo->activated(index);
    }
    // Reads the first field of the result, so it works for a state value as well as for a row
    // count.
    static int Count(const QString& ASql) { return File().Conn()->ExecuteReader(ASql)->Fields()[0].AsInteger(); }
    // Only the key is returned, so the editor loads the task from the data file and shares no
    // object with the test. TDateUtils::NullDateTime stands for a date that is not set.
    static int SaveTask(const QString& ASubject, TDateTime AStart, TDateTime ADue, TRemindType ARemindType)
    {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetContent(ASubject);
        task->SetStartTime(AStart);
        task->SetEndTime(ADue);
        task->SetRemindType(ARemindType);
        task->Save();
        return task->Key();
    }

    QPointer<TEditTaskForm> FForm;
};

TEST_F(EditTaskFormTest, TheReminderAtADateFollowsTheDueDateUntilATimeIsTyped)
{
    TEditTaskForm& form = OpenNew();
    EXPECT_EQ(form.cbRemindBeforeKind->currentText(), "at");
    EXPECT_TRUE(form.edtRemindDate->isVisibleTo(&form));
    EXPECT_FALSE(form.cbRemindBeforeTimeAmount->isVisibleTo(&form));
    // A task that has not been stored and does not recur has no next date to move to.
    EXPECT_FALSE(form.actSkipOneOccurrence->isEnabled());
    form.edtContent->setText(QStringLiteral("Report"));
    form.cbRemindFlag->setChecked(true);
    form.edtEndDate->SetDate(EncodeDate(2024, 6, 10));
    // Until a time is typed the reminder takes its day from the due date, 10 June, and its time
    // from the start of work, 09:00.
    EXPECT_TRUE(TDateUtils::SameDate(form.edtRemindDate->Date(), EncodeDate(2024, 6, 10)));
    EXPECT_EQ(form.cbRemindTime->currentText(), "09:00");
    EXPECT_FALSE(form.pnlDueInfo->isHidden());

    TypeRemindTime(form, QStringLiteral("14:30"));
    EXPECT_TRUE(form.CustomRemindTime());
    // With a typed time the link is cut: the due date moves to 12 June while the reminder stays on
    // 10 June.
    form.edtEndDate->SetDate(EncodeDate(2024, 6, 12));
    EXPECT_TRUE(TDateUtils::SameDate(form.edtRemindDate->Date(), EncodeDate(2024, 6, 10)));
    ASSERT_TRUE(form.grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/task-editor.png")));
    EXPECT_EQ(Save(form), QString());

    TDomainPtr<TTask> stored = TDomainObject::Create<TTask>(form.Task()->Key());
    EXPECT_EQ(stored->RemindType(), rtAtSpecialTime);
    // The stored reminder joins the date kept from before, 10 June, with the typed 14:30,
    // independent of the due date of 12 June.
    EXPECT_TRUE(TDateUtils::SameDateTime(stored->RemindSpecialTime(), EncodeDateTime(2024, 6, 10, 14, 30, 0, 0)));
    EXPECT_TRUE(TDateUtils::SameDateTime(stored->EndTime(), EncodeDate(2024, 6, 12)));
    EXPECT_EQ(TOptions::Sole().DefaultRemindTaskType(), rtAtSpecialTime);
    EXPECT_FALSE(TOptions::Sole().DefaultRemindTaskBeforeStartTime());
}

TEST_F(EditTaskFormTest, OnlyNewTasksTeachTheReminderDefaults)
{
    TEditTaskForm& form = OpenNew();
    form.edtContent->setText(QStringLiteral("Prepare"));
    form.edtStartDate->SetDate(EncodeDate(2024, 6, 10));
    form.edtEndDate->SetDate(EncodeDate(2024, 6, 14));
    form.cbRemindFlag->setChecked(true);
    // Without the option the due date is the reference.
    EXPECT_TRUE(TDateUtils::SameDate(form.edtRemindDate->Date(), EncodeDate(2024, 6, 14)));
    // One day before the start of 10 June. Saving a new task with such a reminder turns on the
    // "before start" default that SetUp had switched off.
    form.edtRemindDate->SetDate(EncodeDate(2024, 6, 9));
    EXPECT_EQ(Save(form), QString());
    EXPECT_TRUE(TOptions::Sole().DefaultRemindTaskBeforeStartTime());

    // Destroys the form that "form" refers to, so only "stored" may be used from here on.
    TEditTaskForm& stored = Open(form.Task()->Key());
    EXPECT_EQ(stored.cbRemindBeforeKind->currentText(), "at");
    EXPECT_TRUE(TDateUtils::SameDate(stored.edtRemindDate->Date(), EncodeDate(2024, 6, 9)));
    // A reminder after the start, and then another kind, would change both defaults if saving an
    // existing task taught them.
    stored.edtRemindDate->SetDate(EncodeDate(2024, 6, 12));
    Choose(stored.cbRemindBeforeKind, QStringLiteral("before due date"));
    EXPECT_EQ(Save(stored), QString());
    EXPECT_EQ(TDomainObject::Create<TTask>(stored.Task()->Key())->RemindType(), rtBeforeEndTime);
    // Both options still hold what the new task left behind, although the stored task now has the
    // kind rtBeforeEndTime.
    EXPECT_EQ(TOptions::Sole().DefaultRemindTaskType(), rtAtSpecialTime);
    EXPECT_TRUE(TOptions::Sole().DefaultRemindTaskBeforeStartTime());
}

TEST_F(EditTaskFormTest, ClearingTheDateTheReminderCountsFromSwitchesItsKind)
{
    // Kind is the reminder the task is stored with, ClearStart picks the start or the due date to
    // empty, and Expected is the kind afterwards. The third case clears the date the reminder does
    // not count from, so its kind must stay.
    struct TCase {
        const char* Name;
        TRemindType Kind;
        bool ClearStart;
        TRemindType Expected;
    };
    const std::vector<TCase> cases = {
        {"start cleared", rtBeforeStartTime, true, rtBeforeEndTime},
        {"due cleared", rtBeforeEndTime, false, rtBeforeStartTime},
        {"the other date cleared", rtBeforeStartTime, false, rtBeforeStartTime},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditTaskForm& form =
            Open(SaveTask(QString::fromLatin1(c.Name), EncodeDate(2024, 6, 10), EncodeDate(2024, 6, 14), c.Kind));
        (c.ClearStart ? form.edtStartDate : form.edtEndDate)->SetDateIsNull(true);
        EXPECT_EQ(form.Task()->RemindType(), c.Expected);
        // The combo box is compared by its stored value, not its text, to show that the control
        // followed the change in the task.
        EXPECT_EQ(form.cbRemindBeforeKind->currentData(TqxImageComboBoxProperties::ValueRole).toInt(), int(c.Expected));
    }
}

TEST_F(EditTaskFormTest, ATaskAssignedByAnotherUserLeavesTheAssigneeOnlyItsProgress)
{
    TqxConnectionBase& conn = *File().Conn();
    // The second user must exist as a row before a task can be given to it as creator.
    conn.ExecuteNonQueryInTrans(QStringLiteral(
        "INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, C_CanEditLabelType, "
        "C_Rights, C_Level) VALUES (2, 'USER2', 1, 0, 0, 0, 0, 0, 0)"));
    const int id = SaveTask(QStringLiteral("Theirs"), EncodeDate(2024, 6, 10), EncodeDate(2024, 6, 14), rtNoRemind);
    const int login = File().UserID();
    // SaveTask stores the task under the login user. Changing the creator to user 2 and keeping
    // the login user as modifier turns it into a task that somebody else assigned.
    conn.ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Task SET C_Creator = 2, C_Modifier = %1 WHERE C_ID = %2").arg(login).arg(id));
    // The login user's rights as this session holds them (read again when the file opens).
    TUserRightsRecord& rights = TKdDataFileEnvironment::LoginUser()->UserRightsRecord();

    // With the right the task is the assignee's to edit in full.
    rights.SetCanEditTaskAssignedByOtherUser(true);
    // The form is opened anew after each change of the right, so its controls are set up under the
    // value now in force.
    EXPECT_FALSE(Open(id).edtContent->isReadOnly());
    EXPECT_TRUE(FForm->actFileDelete->isVisible());

    rights.SetCanEditTaskAssignedByOtherUser(false);
    TEditTaskForm& form = Open(id);
    EXPECT_TRUE(form.edtContent->isReadOnly());
    EXPECT_TRUE(form.edtStartDate->ReadOnly());
    EXPECT_FALSE(form.cbPriority->isEnabled());
    EXPECT_TRUE(form.fraContactsCategories->ReadOnly());
    EXPECT_TRUE(form.AttachmentFrame()->ReadOnly());
    EXPECT_FALSE(form.actFileDelete->isVisible());
    EXPECT_FALSE(form.cbRecurrenceFlag->isEnabled());
    // The state is the assignee's progress and stays open to change while content, dates,
    // priority, recurrence and deletion are locked.
    EXPECT_TRUE(form.cbState->isEnabled());
    Choose(form.cbState, TEventTaskUtils::GetTaskStateName(tsInProgress));
    EXPECT_EQ(Save(form), QString());
    EXPECT_EQ(Count(QStringLiteral("SELECT C_State FROM T_Task WHERE C_ID = %1").arg(id)), int(tsInProgress));
    // The save has to write the new state and leave the subject as the other user entered it.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_ID = %1 AND C_Subject = 'Theirs'").arg(id)), 1);
}

TEST_F(EditTaskFormTest, SkipOneOccurrenceMovesAStoredSeriesToItsNextDueDate)
{
    // A stored task without a recurrence pattern has nothing to skip, so being stored is not
    // enough to enable the action.
    const int once = SaveTask(QStringLiteral("Once"), TDateUtils::NullDateTime, EncodeDate(2024, 6, 10), rtNoRemind);
    EXPECT_FALSE(Open(once).actSkipOneOccurrence->isEnabled());

    TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
    task->SetContent(QStringLiteral("Weekly"));
    task->SetEndTime(EncodeDate(2024, 6, 3));
    task->SetRecurrencePattern(rpDaily);
    // A daily pattern with a frequency of 7 repeats every seven days, so the date after 3 June is
    // 10 June.
    task->SetRecurrenceFrequency(7);
    task->SetRecurrenceStartDate(EncodeDate(2024, 6, 3));
    task->Save();
    TEditTaskForm& form = Open(task->Key());
    EXPECT_FALSE(form.pnlRecurrenceInfo->isHidden());
    EXPECT_TRUE(form.lblRecurrenceInfo->text().startsWith("Due ")) << form.lblRecurrenceInfo->text().toStdString();
    ASSERT_TRUE(form.actSkipOneOccurrence->isEnabled());
    form.actSkipOneOccurrence->trigger();
    // The editor shows the new due date at once, and the data file is checked after the save.
    EXPECT_TRUE(TDateUtils::SameDate(form.edtEndDate->Date(), EncodeDate(2024, 6, 10)));
    EXPECT_EQ(Save(form), QString());
    EXPECT_TRUE(
        TDateUtils::SameDateTime(TDomainObject::Create<TTask>(task->Key())->EndTime(), EncodeDate(2024, 6, 10)));
}

TEST_F(EditTaskFormTest, ASeriesCountedFromItsCompletionEndsAfterItsTimes)
{
    TEditTaskForm& form = OpenNew();
    form.edtContent->setText(QStringLiteral("Water plants"));
    form.edtEndDate->SetDate(EncodeDate(2024, 6, 3));
    form.pcMain->setCurrentWidget(form.tsRecurrence);
    form.cbRecurrenceFlag->setChecked(true);
    TRecurrenceSettingFrame* frame = form.RecurrenceSettingFrame();
    ASSERT_NE(frame, nullptr);
    // The next date is to be counted from when the task is completed, not from its due date.
    frame->rbOnCompletionTime->click();
    frame->edtOnCompletionTimeFrequency->setText("3");
    // Sent by hand, as setText alone does not tell the frame that editing has finished.
    emit frame->edtOnCompletionTimeFrequency->editingFinished();
    frame->rbEndByTimes->click();
    frame->edtEndByTimes->setText("2");
    emit frame->edtEndByTimes->editingFinished();
    ASSERT_TRUE(form.grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/task-editor-recurrence.png")));
    form.pcMain->setCurrentWidget(form.tsGeneral);
    EXPECT_EQ(Save(form), QString());
    const int id = form.Task()->Key();
    // Loads the task again, so the flag is proved to be in the data file and not just in the open
    // form.
    ASSERT_TRUE(TDomainObject::Create<TTask>(id)->RecurrenceOnCompletionTime());

    const QString completed = TEventTaskUtils::GetTaskStateName(tsCompleted);
    // Three rounds are one more than the series needs. The first completes one occurrence and
    // leaves this key pending for the next, the second completes the last, and the third finds the
    // task completed and stops. If the series did not end after two, the third round would
    // complete another and the counts below would fail.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        TEditTaskForm& again = Open(id);
        if (again.Task()->State() == tsCompleted)
            break;
        Choose(again.cbState, completed);
        EXPECT_EQ(Save(again), QString());
    }
    // Two occurrences, each completed once; nothing is pending afterwards.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_State = %1").arg(int(tsCompleted))), 2);
    // Both counts cover the whole table, so this test must not store any other task.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_State <> %1").arg(int(tsCompleted))), 0);
}

}  // namespace
