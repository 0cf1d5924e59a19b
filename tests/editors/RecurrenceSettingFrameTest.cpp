// The recurrence frame over its working copy: loading and saving, the checks and their messages, the start-date
// rules, range and appointment-time reactions, and the event and task modes.

#include "EditorsTestFixture.h"

#include "RecurrenceSettingFrame.h"
#include "TaskRecurrenceInfo.h"
#include "qxDateEdit.h"
#include "qxDateUtils.h"
#include "qxException.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

namespace {

// Weekly on the given ISO days from the start date, 09:00 for an hour, no end.
TRecurrenceInfo Weekly(TDateTime AStart, TDaysOfWeek ADays)
{
    // The day goes into the start date and the hour into the begin time, so a test can shift one
    // without touching the other. The interval of 1 and the count of 10 are also what CheckData's
    // tests expect for unusable entries.
    TRecurrenceInfo info;
    info.SetRecurrencePattern(rpWeekly);
    info.SetRecurrenceStartDate(AStart);
    info.SetWeeklyPattern(ADays);
    info.SetRecurrenceFrequency(1);
    info.SetBeginTime(EncodeTime(9, 0, 0, 0));
    info.SetDurationMinutes(60);
    info.SetRecurrenceRangeType(rrtNoEndDate);
    info.SetRecurrenceTimes(10);
    info.SetRecurrenceEndDate(AStart + 63);  // the tenth week, as the range shows it
    info.SetFirstDayOfWeek(1);               // the boxes run Monday to Sunday
    return info;
}

// Returns the captions in array order, so comparing with a one-item list also proves that the
// other boxes are clear. Index 0 is Monday, which puts an ISO day at its number minus one: Friday,
// day 5, is cbWeekdays[4].
QStringList CheckedWeekdays(const TRecurrenceSettingFrame& AFrame)
{
    QStringList days;
    for (const QCheckBox* check : AFrame.cbWeekdays)
        if (check->isChecked())
            days << check->text();
    return days;
}

// A typed time or amount, finished as the user does by leaving the box.
void Type(QComboBox* ACombo, const QString& AText)
{
    // Setting the text from code does not make the line edit emit editingFinished, so the signal
    // is sent by hand. Without it, reactions that wait for the end of an entry would not run.
    ACombo->setEditText(AText);
    emit ACombo->lineEdit()->editingFinished();
}

// Drives one frame through its public controls. Load puts a recurrence into it, and CheckMessage
// turns the modal outcome of CheckData into a string that a test can compare.
class RecurrenceSettingFrameTest : public EditorsTest::EditorsFixture {
protected:
    void Load(const TRecurrenceInfo& AInfo, TEventOrTaskType AType = eottEvent,
              const ITaskRecurrenceInfo* ATask = nullptr)
    {
        // The mode is set before the data, the same order the separate task frame uses below.
        // Several tests pass a temporary as AInfo, which is gone once the calling statement ends,
        // so the frame must not need that pointer after LoadData returns.
        Frame.SetEventOrTaskType(AType);
        Frame.LoadData(&AInfo, ATask);
    }
    // What CheckData shows, empty when it passes.
    QString CheckMessage()
    {
        QString message;
        // A message box would otherwise block the test in its own event loop. The handler writes
        // to message by reference, so the answerer is declared after it and destroyed before it.
        TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                message = box->text();
                box->accept();
            }
        });
        // A failed check ends in EAbort after its message, which is why the exception is swallowed
        // here once a text was caught. Other exceptions pass through and fail the test.
        try {
            Frame.CheckData();
        } catch (const EAbort&) {
            EXPECT_FALSE(message.isEmpty()) << "a silent abort without a message";
        }
        return message;
    }

    // The weekday matters: 5 June 2024 is ISO day 3, and the dates expected in the tests are
    // counted from it.
    const TDateTime Wednesday = EncodeDate(2024, 6, 5);
    // Each test gets a new frame, but a test that calls Load repeatedly reuses it, so loading has
    // to replace whatever the previous entry left in the controls.
    TRecurrenceSettingFrame Frame;
};

// The same bad entry is read in two ways. RecurrenceInfo() answers with a usable value and no
// message, while CheckData refuses the entry and tells the user.
TEST_F(RecurrenceSettingFrameTest, CheckShowsTheLimitsWhileTypingFallsBackToDefaults)
{
    const QString frequencyMessage =
        QStringLiteral("Please enter a valid recurrence frequency. It can only be between 1 and 32767.");
    const QString timesMessage =
        QStringLiteral("Please enter a valid repeat count. It can only be between 1 and 32767.");
    // Enter makes the entry, Lenient checks what RecurrenceInfo() makes of it, and Message is what
    // CheckData must show, empty for an entry that passes.
    struct TCase {
        const char* Name;
        std::function<void(TRecurrenceSettingFrame&)> Enter;
        QString Message;
        std::function<void(const TRecurrenceInfo&)> Lenient;
    };
    // The fallback is not the loaded value: a duration loaded as 60 minutes becomes 0, and a begin
    // time of 09:00 becomes midnight. Both ends of the range are covered, as 0 lies just below the
    // lowest frequency and 32768 just above the highest count.
    const std::vector<TCase> cases = {
        {"frequency 0", [](TRecurrenceSettingFrame& F) { F.edtWeeklyFrequency->setText("0"); }, frequencyMessage,
         [](const TRecurrenceInfo& I) { EXPECT_EQ(I.RecurrenceFrequency(), 1); }},
        {"frequency 40000", [](TRecurrenceSettingFrame& F) { F.edtWeeklyFrequency->setText("40000"); },
         frequencyMessage, [](const TRecurrenceInfo& I) { EXPECT_EQ(I.RecurrenceFrequency(), 1); }},
        {"count 32768",
         [](TRecurrenceSettingFrame& F) {
             // The count belongs to the "end by times" range, so that range is chosen before the
             // bad number goes in.
             F.rbEndByTimes->click();
             F.edtEndByTimes->setText("32768");
         },
         timesMessage, [](const TRecurrenceInfo& I) { EXPECT_EQ(I.RecurrenceTimes(), 10); }},
        {"duration 40000 minutes", [](TRecurrenceSettingFrame& F) { F.cbDurationTimeAmount->setEditText("40000"); },
         QStringLiteral("Please enter a valid duration time. It can only be between 0 and 32767."),
         [](const TRecurrenceInfo& I) { EXPECT_EQ(I.DurationMinutes(), 0); }},
        {"begin time unreadable", [](TRecurrenceSettingFrame& F) { F.cbBeginTime->setEditText("noon-ish"); },
         QStringLiteral("The recurrence pattern is not valid."),
         [](const TRecurrenceInfo& I) { EXPECT_TRUE(TDateUtils::SameTime(I.BeginTime(), 0)); }},
        {"weekly without weekdays",
         [](TRecurrenceSettingFrame& F) {
             for (QCheckBox* check : F.cbWeekdays)
                 check->setChecked(false);
         },
         QStringLiteral("The recurrence pattern is not valid."), [](const TRecurrenceInfo&) {}},
        {"a good entry", [](TRecurrenceSettingFrame& F) { F.edtWeeklyFrequency->setText("2"); }, QString(),
         [](const TRecurrenceInfo& I) { EXPECT_EQ(I.RecurrenceFrequency(), 2); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Loading afresh for every case keeps the bad entry of one from showing up in the message
        // of the next.
        Load(Weekly(Wednesday, {3}));
        c.Enter(Frame);
        // The lenient reading comes first, while the entry is as typed and CheckData has not yet
        // run.
        c.Lenient(Frame.RecurrenceInfo());
        EXPECT_EQ(CheckMessage(), c.Message);
    }
}

TEST_F(RecurrenceSettingFrameTest, SaveAnswersWhetherWhatThePatternUsesChanged)
{
    const TRecurrenceInfo stored = Weekly(Wednesday, {3});
    Load(stored);
    // A separate copy takes the saves, so stored keeps the values the frame was loaded from.
    TRecurrenceInfo target(stored);
    // The daily frequency belongs to a pattern not chosen.
    Frame.edtDailyFrequency->setText("5");
    // The pattern is weekly, so a daily frequency of 5 neither counts as a change in the answer
    // nor sets the modified flag.
    EXPECT_FALSE(Frame.SaveData(&target));
    EXPECT_FALSE(Frame.Modified());

    Frame.cbWeekdays[4]->setChecked(true);  // Friday beside Wednesday
    EXPECT_TRUE(Frame.Modified());
    EXPECT_TRUE(Frame.SaveData(&target));
    EXPECT_EQ(target.WeeklyPattern(), (TDaysOfWeek{3, 5}));
    // The target already holds days 3 and 5 from the save above, so saving again has nothing new
    // to write and answers false.
    Frame.SetModified(false);
    EXPECT_FALSE(Frame.Modified());
    EXPECT_FALSE(Frame.SaveData(&target));
}

TEST_F(RecurrenceSettingFrameTest, WeeklyStartDateFollowsTheWeekdays)
{
    // The stored days name Monday alone, yet the start is a Wednesday. The boxes show the weekday
    // of the start date, not the stored day.
    Load(Weekly(Wednesday, {1}));
    EXPECT_EQ(CheckedWeekdays(Frame), QStringList{"Wednesday"});

    // Friday is checked before Wednesday is cleared, so the pattern has a weekday throughout. With
    // Friday alone left, the start moves from 5 June to the next Friday, 7 June.
    Frame.cbWeekdays[4]->setChecked(true);   // Friday
    Frame.cbWeekdays[2]->setChecked(false);  // Wednesday
    EXPECT_EQ(CheckedWeekdays(Frame), QStringList{"Friday"});
    EXPECT_TRUE(TDateUtils::SameDate(Frame.edtStartDate->Date(), EncodeDate(2024, 6, 7)));
}

TEST_F(RecurrenceSettingFrameTest, RangeEndsFollowEachOther)
{
    // The start on Wednesday 5 June counts as the first occurrence in both directions of the
    // calculation.
    Load(Weekly(Wednesday, {3}));
    Frame.rbEndByTimes->click();
    Frame.edtEndByTimes->setText("5");
    // setText does not emit editingFinished, so it is sent here to make the end date follow. Five
    // occurrences are 5, 12, 19 and 26 June and 3 July, four weeks after the start.
    emit Frame.edtEndByTimes->editingFinished();
    EXPECT_TRUE(TDateUtils::SameDate(Frame.edtEndDate->Date(), EncodeDate(2024, 7, 3)));

    Frame.rbEndByDate->click();
    // Now the count follows the date: 5, 12 and 19 June make 3.
    Frame.edtEndDate->SetDate(EncodeDate(2024, 6, 19));
    EXPECT_EQ(Frame.edtEndByTimes->text(), "3");

    // An end before the start takes the start along, a start after the end the end.
    Frame.edtEndDate->SetDate(EncodeDate(2024, 5, 29));
    EXPECT_TRUE(TDateUtils::SameDate(Frame.edtStartDate->Date(), EncodeDate(2024, 5, 29)));
    // The end still stands on 29 May from the step before, so a start of 12 June overtakes it and
    // pulls it to the same day.
    Frame.edtStartDate->SetDate(EncodeDate(2024, 6, 12));
    EXPECT_TRUE(TDateUtils::SameDate(Frame.edtEndDate->Date(), EncodeDate(2024, 6, 12)));
}

TEST_F(RecurrenceSettingFrameTest, AppointmentTimeAndDurationFollowEachOther)
{
    struct TCase {
        qint64 Minutes;
        QString Amount;
        QString Unit;
    };
    // The frame shows the largest unit that divides the minutes evenly: 2880 is 2 times 1440,
    // 10080 is one week rather than seven days, and 90 is no whole number of hours and stays in
    // minutes.
    for (const TCase& c : std::vector<TCase>{{2880, "2", "day(s)"}, {90, "90", "minute(s)"}, {10080, "1", "week(s)"}}) {
        TRecurrenceInfo info = Weekly(Wednesday, {3});
        info.SetDurationMinutes(c.Minutes);
        Load(info);
        EXPECT_EQ(Frame.cbDurationTimeAmount->currentText(), c.Amount) << c.Minutes;
        EXPECT_EQ(Frame.cbDurationTimeUnit->currentText(), c.Unit) << c.Minutes;
    }

    TRecurrenceInfo info = Weekly(Wednesday, {3});
    info.SetBeginTime(EncodeTime(22, 0, 0, 0));
    Load(info);
    // An end earlier in the day than the begin means the next day: 22:00 to 01:00 is three hours,
    // 180 minutes.
    Type(Frame.cbEndTime, "01:00");
    EXPECT_EQ(Frame.RecurrenceInfo().DurationMinutes(), 180);
    // Moving the begin keeps the duration and shifts the end, so 09:30 plus 180 minutes gives
    // 12:30.
    Type(Frame.cbBeginTime, "09:30");
    EXPECT_EQ(Frame.cbEndTime->currentText(), "12:30");

    // Three hours now: a new unit starts at its default amount.
    Frame.cbDurationTimeUnit->setCurrentIndex(Frame.cbDurationTimeUnit->findText("minute(s)"));
    EXPECT_EQ(Frame.cbDurationTimeAmount->currentText(), "30");
    Frame.cbDurationTimeUnit->setCurrentIndex(Frame.cbDurationTimeUnit->findText("hour(s)"));
    EXPECT_EQ(Frame.cbDurationTimeAmount->currentText(), "1");
    // The default amount reaches the working copy as well as the box: one hour is read back as 60
    // minutes.
    EXPECT_EQ(Frame.RecurrenceInfo().DurationMinutes(), 60);
}

TEST_F(RecurrenceSettingFrameTest, PatternsAndSubPatternsSnapTheStartDate)
{
    Load(Weekly(EncodeDate(2024, 6, 8), {6}));  // a Saturday
    Frame.rbDaily->click();
    // The frame is never shown, so isVisible would be false for any panel. isVisibleTo tells
    // whether the panel would appear once the frame does.
    EXPECT_TRUE(Frame.pnlDaily->isVisibleTo(&Frame));
    EXPECT_FALSE(Frame.pnlWeekly->isVisibleTo(&Frame));
    // Saturday 8 June is no workday, so the start moves forward to Monday 10 June.
    Frame.rbEveryWorkday->click();
    EXPECT_TRUE(TDateUtils::SameDate(Frame.edtStartDate->Date(), EncodeDate(2024, 6, 10)));

    TRecurrenceInfo target;
    Frame.rbMonthly->click();
    // The start is a Monday because of the workday step above, and that weekday carries over. The
    // next Monday after 24 June is 1 July, which makes the 24th the last one of the month.
    Frame.rbMonthlyPatterns[rmpLastWeek]->click();  // the last Monday of June
    EXPECT_TRUE(TDateUtils::SameDate(Frame.edtStartDate->Date(), EncodeDate(2024, 6, 24)));
    EXPECT_TRUE(Frame.SaveData(&target));
    EXPECT_EQ(target.RecurrencePattern(), rpMonthly);
    EXPECT_EQ(target.MonthlyPattern(), rmpLastWeek);
    EXPECT_FALSE(Frame.rbMonthlyPatterns[rmpLastWeek]->text().isEmpty());
}

TEST_F(RecurrenceSettingFrameTest, EventAndTaskModes)
{
    // In event mode the appointment time is offered and the on-completion choice is hidden. The
    // task frame below must show the reverse for the time panel.
    Load(Weekly(Wednesday, {3}), eottEvent);
    EXPECT_TRUE(Frame.pnlTime->isVisibleTo(&Frame));
    EXPECT_FALSE(Frame.rbOnCompletionTime->isVisibleTo(&Frame));

    const TRecurrenceInfo weekly = Weekly(Wednesday, {3});
    TTaskRecurrenceInfo task(&weekly);
    // The range is set to an end date on purpose: with recurrence on completion the frame must
    // still show "no end date" and disable the end-by-date choice.
    task.SetRecurrenceRangeType(rrtEndByDate);
    task.SetRecurrenceOnCompletionTime(true);
    TRecurrenceSettingFrame taskFrame;
    taskFrame.SetEventOrTaskType(eottTask);
    // The task is passed twice because it plays both parts, the recurrence and the task's own
    // additions such as the on-completion flag.
    taskFrame.LoadData(&task, &task);
    EXPECT_FALSE(taskFrame.pnlTime->isVisibleTo(&taskFrame));
    EXPECT_TRUE(taskFrame.rbOnCompletionTime->isChecked());
    EXPECT_TRUE(taskFrame.rbNoEndDate->isChecked());
    EXPECT_FALSE(taskFrame.rbEndByDate->isEnabled());

    // Leaving the on-completion mode is a change of the flag.
    TTaskRecurrenceInfo saved(&task, &task);
    // Choosing a regular pattern takes the check from the on-completion button. SaveData must
    // report that and clear the flag in the target, which was copied with it set.
    taskFrame.rbWeekly->click();
    EXPECT_TRUE(taskFrame.SaveData(&saved, &saved));
    EXPECT_FALSE(saved.RecurrenceOnCompletionTime());
}

}  // namespace
