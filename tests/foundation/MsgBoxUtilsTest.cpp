/*
 * Answers real message boxes by key or click and checks the returned value, the caption and the
 * owner registered with the modal monitor; it also covers the product name taken from a window
 * title and the "don't show again" check box. A box call blocks, so the answer is queued with
 * TestSupport::OnNextModal before the call is made, and what the callback saw is compared
 * afterwards. Buttons are found by their English captions, ampersand included.
 */
#include "FoundationTest.h"
#include "ModalFormMonitor.h"
#include "MsgBoxUtils.h"
#include "TestSupport.h"
#include "qxAppTitle.h"
#include "qxForms.h"
#include "qxIniFile.h"
#include "qxMessageForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <functional>

namespace {

// The key goes to the box itself and not to a button, so Enter and Escape test which buttons hold
// the default and escape roles.
void PressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Clicks the message box's button that shows the caption.
void Click(QWidget* box, const QString& caption)
{
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
        if (button->text() == caption) {
            // Returns straight after the click, because the click may close the box whose buttons
            // are being walked.
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

TEST(AppTitle, TheProductNameIsTheTextAfterTheLastSeparator)
{
    // The separator is a hyphen with a space on both sides, so "Work-2024.tcfw" stays whole. A
    // title without a separator is returned unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"Work.tcfw - TarvinCalendar", "TarvinCalendar"},
        {"A - B - TarvinCalendar", "TarvinCalendar"},
        {"TarvinCalendar", "TarvinCalendar"},
        {"Work-2024.tcfw", "Work-2024.tcfw"},
        {"", ""},
    };
    for (const auto& [title, product] : cases)
        EXPECT_EQ(TqxUtils::GetProductNameFromAppTitle(QString::fromLatin1(title)), QString::fromLatin1(product))
            << title;
}

using MsgBoxTest = TitledProgramTest;

TEST_F(MsgBoxTest, AnswersMapToResultsAndTheBoxIsKnownWhileItShows)
{
    enum Answer { EnterKey, EscapeKey, ClickYes, ClickNo, ClickRetry };
    struct Case {
        const char* What;
        // Brings the different return types down to int: the two-way questions give 1 for Yes or
        // Retry and 0 for No, the three-way ones an mbr value. ShowInfo has no answer to compare,
        // so its entry returns 0.
        std::function<int()> Ask;
        Answer How;
        int Expected;
    };
    // The lambdas below capture this by reference, so it has to outlive the table.
    const QString q = QStringLiteral("Delete?");
    const Case cases[] = {
        {"No as default: Enter answers No", [&] { return int(TMsgBoxUtils::ShowYesNo(q, mbrNo)); }, EnterKey, 0},
        {"Yes", [&] { return int(TMsgBoxUtils::ShowYesNo(q)); }, ClickYes, 1},
        {"Escape cancels three-way", [&] { return int(TMsgBoxUtils::ShowYesNoCancel(q)); }, EscapeKey, mbrCancel},
        {"No of three", [&] { return int(TMsgBoxUtils::ShowYesNoCancel(q)); }, ClickNo, mbrNo},
        {"Cancel as default", [&] { return int(TMsgBoxUtils::ShowYesNoCancel(q, mbrCancel)); }, EnterKey, mbrCancel},
        {"Retry", [&] { return int(TMsgBoxUtils::ShowRetryCancel(q)); }, ClickRetry, 1},
        {"information",
         [&] {
             TMsgBoxUtils::ShowInfo(q);
             return 0;
         },
         EnterKey, 0},
    };
    QWidget mainForm;
    // The main form is set but not shown, so no form is active and the box has to fall back to it
    // as owner.
    Application::SetMainForm(&mainForm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QString caption;
        QWidget* registered = nullptr;
        // The owner has to be read while the box is open, since the registration is expected to be
        // gone once the call returns.
        TestSupport::OnNextModal([&](QWidget* box) {
            caption = box->windowTitle();
            registered = TModalFormMonitor::Sole().OwnerWndHandleOfShowingMessageBox();
            switch (c.How) {
            case EnterKey: PressKey(box, Qt::Key_Return); break;
            case EscapeKey: PressKey(box, Qt::Key_Escape); break;
            case ClickYes: Click(box, QStringLiteral("&Yes")); break;
            case ClickNo: Click(box, QStringLiteral("&No")); break;
            case ClickRetry: Click(box, QStringLiteral("&Retry")); break;
            }
        });
        EXPECT_EQ(c.Ask(), c.Expected);
        EXPECT_EQ(caption, QStringLiteral("TarvinCalendar"));
        EXPECT_EQ(registered, &mainForm) << "no active form: the main form owns the box";
        EXPECT_FALSE(TModalFormMonitor::Sole().HasShowingMessageBox());
    }
    // mainForm is a local variable, so the application must let go of it before the test ends.
    Application::SetMainForm(nullptr);
}

TEST_F(MsgBoxTest, ATaskModalBoxWithoutActiveFormRegistersNoOwner)
{
    // Both flags start with the opposite of the expected value, so a callback that did not run
    // fails the test.
    bool hadBox = true, hadDialogWindow = false;
    TestSupport::OnNextModal([&](QWidget* box) {
        hadBox = TModalFormMonitor::Sole().HasShowingMessageBox();
        hadDialogWindow = TModalFormMonitor::Sole().HasCurrDialogWindow();
        PressKey(box, Qt::Key_Return);
    });
    // With no owner passed and none active, a task-modal box leaves no message box registered, but
    // the monitor still reports a dialog window.
    TMsgBoxUtils::ShowWarning(QStringLiteral("Low disk space"), nullptr, {mbsTaskModal, mbsTopMost});
    EXPECT_FALSE(hadBox);
    EXPECT_TRUE(hadDialogWindow) << "the box still counts as a showing modal window";
}

// A caller that keeps the user's "don't show again" in its options and asks only while it is off.
bool ConfirmDelete(TqxIniFile& options, int& asked)
{
    bool dontShowAgain = options.ReadBool(QStringLiteral("Dialog"), QStringLiteral("DontConfirmDelete"), false);
    // A switched-off question counts as answered with Yes and opens no window.
    if (dontShowAgain)
        return true;
    ++asked;
    // dontShowAgain goes in as the initial state of the check box and comes back as the user left
    // it; that value is then written to the options.
    const bool yes = TMsgBoxWithDontShowAgainOptionUtils::ShowYesNo(QStringLiteral("Delete the event?"), dontShowAgain);
    options.WriteBool(QStringLiteral("Dialog"), QStringLiteral("DontConfirmDelete"), dontShowAgain);
    return yes;
}

TEST_F(MsgBoxTest, ASwitchedOffQuestionIsNotAskedAgain)
{
    TqxIniFile options(QString{});
    int asked = 0;
    // Starts as true so that the later check for false also proves that the callback ran.
    bool startedTicked = true;
    TestSupport::OnNextModal([&](QWidget* w) {
        auto* form = static_cast<TqxMessageForm*>(w);
        startedTicked = form->DontShowAgain->isChecked();
        form->DontShowAgain->setChecked(true);
        form->Button(TMsgDlgBtn::mbYes)->click();
    });
    EXPECT_TRUE(ConfirmDelete(options, asked));
    EXPECT_FALSE(startedTicked);
    // No callback is queued for these two calls. They return true from the stored option, so asked
    // stays at 1 after three calls.
    EXPECT_TRUE(ConfirmDelete(options, asked));
    EXPECT_TRUE(ConfirmDelete(options, asked));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(TModalFormMonitor::Sole().ShowingModalFormCount(), 0);

    // Shown ticked, cleared by the user: the variable comes back false.
    bool dontShowAgain = true;
    // The reverse direction: startedTicked is still false from the first part, so finding it true
    // shows that the box opened with its tick set.
    TestSupport::OnNextModal([&](QWidget* w) {
        auto* form = static_cast<TqxMessageForm*>(w);
        startedTicked = form->DontShowAgain->isChecked();
        form->DontShowAgain->setChecked(false);
        form->Button(TMsgDlgBtn::mbOK)->click();
    });
    TMsgBoxWithDontShowAgainOptionUtils::ShowInfo(QStringLiteral("Saved."), dontShowAgain);
    EXPECT_TRUE(startedTicked);
    EXPECT_FALSE(dontShowAgain);
}

}  // namespace
