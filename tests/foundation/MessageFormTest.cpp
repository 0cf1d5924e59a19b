/*
 * Builds message forms with CreateMessageForm and ShowMessageForm and checks button roles, layout,
 * the timed retry of a procedure, the clipboard copy and the painted result. ShowModal blocks
 * until the form closes, so the key that closes it is queued with TestSupport::OnNextModal
 * beforehand. The layout and clipboard tests work on forms that are not shown. The expected
 * captions are English, and the window title comes from the titled fixture.
 */
#include "FoundationTest.h"
#include "ModalFormMonitor.h"
#include "TestSupport.h"
#include "qxForms.h"
#include "qxMessageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {

// sendEvent delivers synchronously, so the event can live on the stack and the widget has reacted
// by the time this returns. The key goes straight to the given widget, whatever has the focus, and
// no release follows.
void PressKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(w, &press);
}

using MessageFormTest = TitledProgramTest;

// A missing role is as important as a present one: with Abort alone there is neither a default nor
// a cancel button, yet Escape must still end the modal loop with mrCancel.
TEST_F(MessageFormTest, ButtonsTakeTheirDefaultAndCancelRoles)
{
    using B = TMsgDlgBtn;
    struct Case {
        const char* What;
        TMsgDlgButtons Buttons;
        const char* Default;  // "" for none
        const char* Cancel;
        int EscapeResult;
    };
    // The OK/Cancel row names Cancel first but expects OK as the default, so the default does not
    // follow the order in which the buttons are written here. In Yes/No, No takes over the cancel
    // role, which is why Escape gives mrNo there and mrCancel once a real Cancel button joins.
    const Case cases[] = {
        {"Yes/No: Escape answers No", {B::mbYes, B::mbNo}, "Yes", "No", mrNo},
        {"OK/Cancel", {B::mbCancel, B::mbOK}, "OK", "Cancel", mrCancel},
        {"Retry/Cancel", {B::mbRetry, B::mbCancel}, "Retry", "Cancel", mrCancel},
        {"Yes/No/Cancel", {B::mbYes, B::mbNo, B::mbCancel}, "Yes", "Cancel", mrCancel},
        {"Abort alone: no default, Escape closes", {B::mbAbort}, "", "", mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TqxMessageForm> form(
            CreateMessageForm(nullptr, QStringLiteral("Save?"), TMsgDlgType::mtConfirmation, c.Buttons, false));
        // A missing button turns into a null QString, which compares equal to the empty string, so
        // "" in the table matches "no such button".
        EXPECT_EQ(form->DefaultButton() ? form->DefaultButton()->objectName() : QString(),
                  QString::fromLatin1(c.Default));
        EXPECT_EQ(form->CancelButton() ? form->CancelButton()->objectName() : QString(), QString::fromLatin1(c.Cancel));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("TarvinCalendar"));
        TestSupport::OnNextModal([](QWidget* w) { PressKey(w, Qt::Key_Escape); });
        EXPECT_EQ(form->ShowModal(), c.EscapeResult);
    }
}

TEST_F(MessageFormTest, TheCheckBoxSitsBetweenTextAndButtons)
{
    const QString twoLines = QStringLiteral("The file has changed.\nSave it now?");
    const TMsgDlgButtons buttons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
    std::unique_ptr<TqxMessageForm> plain(
        CreateMessageForm(nullptr, twoLines, TMsgDlgType::mtConfirmation, buttons, false));
    std::unique_ptr<TqxMessageForm> withBox(
        CreateMessageForm(nullptr, twoLines, TMsgDlgType::mtConfirmation, buttons, true));
    // ASSERT is used because the lines below dereference the check box pointer.
    ASSERT_EQ(plain->DontShowAgain, nullptr);
    ASSERT_NE(withBox->DontShowAgain, nullptr);
    EXPECT_EQ(withBox->DontShowAgain->text(), QStringLiteral("&Don't show this dialog again"));
    // geometry() is relative to the parent widget, so these comparisons mean something only while
    // the check box, the message and the buttons share one parent.
    const QRect box = withBox->DontShowAgain->geometry();
    const QRect yes = withBox->Button(TMsgDlgBtn::mbYes)->geometry();
    EXPECT_GE(box.top(), withBox->Message->geometry().bottom());
    EXPECT_LE(box.bottom(), yes.top());
    // Both forms have the same text and buttons, so the differences come from the check box alone.
    // The button row moves down by 29 pixels while the form grows by 33, which leaves 4 of the
    // added pixels below the top edge of that row.
    EXPECT_EQ(yes.top() - plain->Button(TMsgDlgBtn::mbYes)->geometry().top(), 29);
    EXPECT_EQ(withBox->height() - plain->height(), 33);

    std::unique_ptr<TqxMessageForm> shortOne(
        CreateMessageForm(nullptr, QStringLiteral("Done."), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, false));
    EXPECT_EQ(shortOne->width(), 300) << "a short message still gives a window 300 pixels wide";
}

TEST_F(MessageFormTest, TheProcedureRetriesAfterItsWaitAndThenCloses)
{
    // Waits of 0 and below count as one second; a form without buttons cannot be closed meanwhile.
    const int waits[] = {0, -2};
    // The procedure runs three times: call 0 asks for a retry after 0 seconds, call 1 after -2
    // seconds, and call 2 asks for none, which ends the form with mrOk.
    int calls = 0;
    QList<int> intervals;
    bool closedByUser = false;
    const int result = ShowMessageForm(nullptr, QStringLiteral("Reconnecting..."), TMsgDlgType::mtInformation, {},
                                       [&](TqxMessageForm* form, bool& retry, int& waitSeconds) {
                                           // The first call has no wait before it. Calls 1 and 2
                                           // each read the timer interval left by the request
                                           // before them, which gives the two values of 1000
                                           // milliseconds.
                                           if (calls > 0)
                                               intervals << form->AutoExecTimer()->interval();
                                           // Tries to close the form from inside the procedure. A
                                           // form that is hidden afterwards counts as closed, and
                                           // the "or" keeps that finding through the later calls.
                                           form->close();
                                           closedByUser = closedByUser || !form->isVisible();
                                           if (calls < 2) {
                                               retry = true;
                                               waitSeconds = waits[calls];
                                           }
                                           ++calls;
                                       });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(intervals, QList<int>({1000, 1000}));
    EXPECT_FALSE(closedByUser);
}

TEST_F(MessageFormTest, CtrlCCopiesCaptionMessageAndButtons)
{
    std::unique_ptr<TqxMessageForm> form(CreateMessageForm(nullptr, QStringLiteral("Delete the event?"),
                                                           TMsgDlgType::mtConfirmation,
                                                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, false));
    PressKey(form.get(), Qt::Key_C, Qt::ControlModifier);
    // The expected text has a line of 27 dashes before and after each part, and three spaces after
    // each button caption, the last one included.
    const QString divider = QString(27, QLatin1Char('-')) + QLatin1Char('\n');
    EXPECT_EQ(QApplication::clipboard()->text(),
              divider + "TarvinCalendar\n" + divider + "Delete the event?\n" + divider + "Yes   No   \n" + divider);
}

TEST_F(MessageFormTest, ScreenshotOfTheQuestionWithItsCheckBox)
{
    std::unique_ptr<TqxMessageForm> form(
        CreateMessageForm(nullptr, QStringLiteral("Do you want to move the selected events to the recycle bin?"),
                          TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, true));
    form->DontShowAgain->setChecked(true);
    form->show();
    // Lets pending layout and paint events run before the form is grabbed.
    QCoreApplication::processEvents();
    const QImage shot = form->grab().toImage();
    const QString path = TestSupport::ArtifactsDir() + QStringLiteral("/message-form-dont-show-again.png");
    ASSERT_TRUE(shot.save(path, "PNG"));
    const QImage saved(path);
    // The grabbed image is measured in device pixels: a form of 400 by 150 at a ratio of 2 is
    // saved as 800 by 300.
    EXPECT_EQ(saved.size(), form->size() * form->devicePixelRatio());
    // Something was drawn: the image is not one flat colour.
    bool varied = false;
    // Compares every third pixel in both directions with the top left one and stops at the first
    // difference. An empty image leaves varied false and fails too.
    for (int y = 0; y < saved.height() && !varied; y += 3)
        for (int x = 0; x < saved.width() && !varied; x += 3)
            varied = saved.pixel(x, y) != saved.pixel(0, 0);
    EXPECT_TRUE(varied);
}

}  // namespace
