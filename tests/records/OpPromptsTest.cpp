/*
 * Checks that the listed confirmation prompts obey their switches in the options, and that ticking
 * the form's check box turns a switch off only together with Yes. A test first queues a reply with
 * Answer and then calls the prompt, whose modal form is answered while that call is still running,
 * so the reply has to be in place before the form opens. The parameterized suite runs one scenario
 * over a table of prompts and flags; the text suite covers wording, a shared switch and a hint.
 * Prompts and tests all work on the one TOptions::Sole() object.
 */
#include "AppSettingsTestSupport.h"
#include "KdOpPrompts.h"
#include "qxMessageForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>

namespace {

using AppSettingsTest::AppSettingsFixture;

// Answers the next question form: ticks its check box or not, presses the button, keeps the text shown.
void Answer(bool ATick, TMsgDlgBtn AButton, QString* AShown = nullptr, bool* AStartedTicked = nullptr)
{
    // The lambda copies the pointers and runs only inside the later prompt call, so whatever
    // AShown and AStartedTicked point to must outlive that call.
    TestSupport::OnNextModal([=](QWidget* w) {
        // The cast is unchecked: the next modal widget has to be a TqxMessageForm.
        auto* form = static_cast<TqxMessageForm*>(w);
        if (AShown)
            *AShown = form->Message->text();
        // Read before setChecked, which would overwrite the state the form opened with.
        if (AStartedTicked)
            *AStartedTicked = form->DontShowAgain->isChecked();
        form->DontShowAgain->setChecked(ATick);
        form->Button(AButton)->click();
    });
}

struct TConfirmCase {
    const char* Name;
    std::function<bool()> Confirm;
    // A getter instead of a value, so the switch can be read afresh after each answer.
    bool (TOptions::*Flag)() const;
};

class OpPromptsTest : public AppSettingsFixture, public ::testing::WithParamInterface<TConfirmCase> {};

// The combinations share one options object, so ticked Yes has to stay last: it turns the question
// off, and a combination after it would get no form.
TEST_P(OpPromptsTest, OnlyATickedBoxWithYesSwitchesTheQuestionOff)
{
    const TConfirmCase& c = GetParam();
    TOptions& options = TOptions::Sole();
    const struct {
        bool Tick;
        TMsgDlgBtn Button;
        bool Proceed;
        bool AskedAgain;
    } combinations[] = {{false, TMsgDlgBtn::mbYes, true, true},
                        {false, TMsgDlgBtn::mbNo, false, true},
                        // No never becomes the answer given unasked.
                        {true, TMsgDlgBtn::mbNo, false, true},
                        {true, TMsgDlgBtn::mbYes, true, false}};
    for (const auto& combination : combinations) {
        SCOPED_TRACE(std::string(combination.Tick ? "ticked, " : "left, ") +
                     (combination.Button == TMsgDlgBtn::mbYes ? "Yes" : "No"));
        ASSERT_TRUE((options.*c.Flag)());
        // Starts as true so that the check below also fails when no form ran the queued reply.
        bool startedTicked = true;
        Answer(combination.Tick, combination.Button, nullptr, &startedTicked);
        EXPECT_EQ(c.Confirm(), combination.Proceed);
        EXPECT_FALSE(startedTicked);
        EXPECT_EQ((options.*c.Flag)(), combination.AskedAgain);
    }

    // Switched off: yes without a form, until the confirmations are recovered.
    ASSERT_FALSE((options.*c.Flag)());
    // No reply is queued here, so the true has to come without a form.
    EXPECT_TRUE(c.Confirm());
    options.RecoverAllActionConfirmation();
    EXPECT_TRUE((options.*c.Flag)());
    // Answered with No, because a false can only come from the form; the silent answer is true.
    Answer(false, TMsgDlgBtn::mbNo);
    EXPECT_FALSE(c.Confirm());
}

// Has static storage, so the lambdas in the table can use it without a capture.
const QString Name = QStringLiteral("Meeting");

// The last argument turns each Name into a test name, so the names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Confirmations, OpPromptsTest,
    ::testing::Values(
        TConfirmCase{"DeleteRecord", [] { return TKdOpPrompts::ConfirmDeleteRecord(Name); },
                     &TOptions::DeleteRecordConfirmation},
        TConfirmCase{"DeleteRecords", [] { return TKdOpPrompts::ConfirmDeleteRecords(); },
                     &TOptions::DeleteRecordConfirmation},
        TConfirmCase{"DeleteEventInCalendar", [] { return TKdOpPrompts::ConfirmDeleteEventInCalendar(Name); },
                     &TOptions::DeleteEventInCalendarConfirmation},
        TConfirmCase{"DeleteEventInReminder", [] { return TKdOpPrompts::ConfirmDeleteEventInReminder(Name); },
                     &TOptions::DeleteEventInReminderConfirmation},
        TConfirmCase{"DeleteRecordInEditForm", [] { return TKdOpPrompts::ConfirmDeleteRecordInEditForm(Name); },
                     &TOptions::DeleteRecordInEditFormConfirmation},
        TConfirmCase{"DeleteInStickyNoteForm", [] { return TKdOpPrompts::ConfirmDeleteInStickyNoteForm(Name); },
                     &TOptions::DeleteInStickyNoteFormConfirmation},
        TConfirmCase{"CutRecord", [] { return TKdOpPrompts::ConfirmCutRecord(Name); },
                     &TOptions::CutRecordConfirmation},
        TConfirmCase{"CutRecords", [] { return TKdOpPrompts::ConfirmCutRecords(); }, &TOptions::CutRecordConfirmation},
        TConfirmCase{"CutEventInCalendar", [] { return TKdOpPrompts::ConfirmCutEventInCalendar(Name); },
                     &TOptions::CutEventInCalendarConfirmation},
        TConfirmCase{"DismissAllReminders", [] { return TKdOpPrompts::ConfirmDismissAllReminders(); },
                     &TOptions::DismissAllRemindersConfirmation},
        TConfirmCase{"ChangeRecordLevel", [] { return TKdOpPrompts::ConfirmChangeRecordLevel(); },
                     &TOptions::ChangeRecordLevelConfirmation}),
    [](const auto& info) { return std::string(info.param.Name); });

class OpPromptsTextTest : public AppSettingsFixture {};

TEST_F(OpPromptsTextTest, DeletingOneOrAllSharesTheSwitchAndNamesAreShownAsTheyAre)
{
    QString shown;
    // The percent signs in the title would be altered if it were used as a format string.
    Answer(false, TMsgDlgBtn::mbYes, &shown);
    EXPECT_TRUE(TKdOpPrompts::ConfirmDeleteRecord(QStringLiteral("100% %s done")));
    EXPECT_EQ(shown, QStringLiteral("Are you sure you want to delete '100% %s done'?"));

    // The tick is given on the prompt for several records, yet the prompt for one record then
    // returns true with nothing queued, as both read DeleteRecordConfirmation.
    Answer(true, TMsgDlgBtn::mbYes);
    EXPECT_TRUE(TKdOpPrompts::ConfirmDeleteRecords());
    EXPECT_TRUE(TKdOpPrompts::ConfirmDeleteRecord(QStringLiteral("Any")));
}

TEST_F(OpPromptsTextTest, AHintSwitchedOffIsNotShownAgain)
{
    Answer(true, TMsgDlgBtn::mbOK);
    TKdOpPrompts::PromptRemoteAccess();
    EXPECT_FALSE(TOptions::Sole().RemoteAccessPrompt());
    // Nothing is queued for this second call; it relies on the cleared flag to keep the form from
    // opening.
    TKdOpPrompts::PromptRemoteAccess();
    TOptions::Sole().RecoverAllActionConfirmation();
    EXPECT_TRUE(TOptions::Sole().RemoteAccessPrompt());
}

}  // namespace
