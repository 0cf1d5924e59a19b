/*
 * Puts a message or question before the user and turns the answer into a bool or a TMsgBoxResult.
 * The functions of TMsgBoxUtils all go through the local Show, which picks an owner, builds a
 * QMessageBox from a button list, tells the modal-form monitor about it and waits until it closes.
 * Those with a check box hand text and buttons to the library's message form instead. The
 * three-way questions of both groups end in ResultOf, which understands the answer codes of either
 * source.
 */
#include "MsgBoxUtils.h"

#include "ModalFormMonitor.h"
#include "UIUtils.h"
#include "qxAppTitle.h"
#include "qxForms.h"
#include "qxMessageForm.h"
#include "qxRSStore.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

// Pairs Qt's button code, which creates the button and identifies the answer, with the key its
// caption is looked up by.
struct TBoxButton {
    QMessageBox::StandardButton Button;
    TMsgDlgBtn Caption;
};

// The order of AButtons matters only for choosing the default button; on screen Qt arranges the
// buttons by role and platform.
QMessageBox::StandardButton Show(const QString& AMsg, QMessageBox::Icon AIcon, const QList<TBoxButton>& AButtons,
                                 TMsgBoxResult ADefaultButton, QWidget* AOwnerWnd, const TMsgBoxStyles& AStyles)
{
    const bool taskModal = AStyles.contains(mbsTaskModal);
    QWidget* owner = nullptr;
    if (!taskModal) {
        owner = AOwnerWnd;
        // No window of the program may be active, hence the second fallback; with no main form
        // either, the box simply has no parent.
        if (!owner)
            owner = TUIUtils::GetActualActiveForm();
        if (!owner)
            owner = Application::MainForm();
    }

    QMessageBox box(owner);
    box.setWindowTitle(TqxUtils::GetProductNameFromAppTitle());
    box.setText(AMsg);
    // Without this Qt guesses the format, and a message containing markup-like text would be
    // rendered instead of shown literally.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(AIcon);
    box.setWindowModality(Qt::ApplicationModal);
    // Set before the box is shown, because changing the flags of a visible window hides it.
    if (AStyles.contains(mbsTopMost))
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    QMessageBox::StandardButtons buttons;
    for (const TBoxButton& b : AButtons)
        buttons |= b.Button;
    // The buttons must exist before the captions are set: button() returns null for one that was
    // not added.
    box.setStandardButtons(buttons);
    for (const TBoxButton& b : AButtons)
        box.button(b.Button)->setText(TqxRSStore::Sole().GetMsgDlgBtnCaptions(b.Caption));
    // mbrNo makes the second button the default and mbrCancel the third; a box without that one takes the first.
    const int defaultIndex = ADefaultButton == mbrNo ? 1 : ADefaultButton == mbrCancel ? 2 : 0;
    // With {Yes, No}, mbrNo gives index 1 and so No; mbrCancel gives 2, which is not below the
    // size 2, so index 0 and Yes are used.
    box.setDefaultButton(AButtons.value(defaultIndex < AButtons.size() ? defaultIndex : 0).Button);

    TModalFormMonitor& monitor = TModalFormMonitor::Sole();
    // Registered before exec, which does not return until the box closes. A task-modal box has no
    // owner, so the window active now is reported in its place, if there is one.
    if (!taskModal)
        monitor.SetOwnerWndHandleOfShowingMessageBox(owner);
    else if (QWidget* active = TUIUtils::GetActualActiveForm())
        monitor.SetOwnerWndHandleOfShowingMessageBox(active);
    // The destructor clears the registration on every way out, also when exec throws. Being
    // declared after the box, it runs before the box is destroyed.
    struct TEnd {
        TModalFormMonitor& Monitor;
        ~TEnd() { Monitor.ClearShowingMessageBox(); }
    } end{monitor};
    box.exec();
    // Escape counts as a click on the button Qt picks as the escape button: the only button of an
    // Ok box, Cancel where there is one, No in a Yes/No box.
    return box.standardButton(box.clickedButton());
}

const TBoxButton Ok{QMessageBox::Ok, TMsgDlgBtn::mbOK};
const TBoxButton Yes{QMessageBox::Yes, TMsgDlgBtn::mbYes};
const TBoxButton No{QMessageBox::No, TMsgDlgBtn::mbNo};
const TBoxButton Cancel{QMessageBox::Cancel, TMsgDlgBtn::mbCancel};
const TBoxButton Retry{QMessageBox::Retry, TMsgDlgBtn::mbRetry};

// Takes an int because the answers come from two enumerations: Qt's button codes from Show and the
// mr codes from the message form. Both share one switch, so a value common to two labels would
// fail to compile. A code outside the list, such as QMessageBox::Ok, becomes mbrNone.
TMsgBoxResult ResultOf(int AAnswer)
{
    switch (AAnswer) {
    case QMessageBox::Yes:
    case mrYes: return mbrYes;
    case QMessageBox::No:
    case mrNo: return mbrNo;
    case QMessageBox::Cancel:
    case mrCancel: return mbrCancel;
    case QMessageBox::Retry:
    case mrRetry: return mbrRetry;
    default: return mbrNone;
    }
}

// Unlike Show, this does not fall back to the main form: with no owner given and no active window
// the result is null.
QWidget* OwnerOrActiveForm(QWidget* AOwner) { return TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm); }

}  // namespace

namespace TMsgBoxUtils {

void ShowInfo(const QString& AMsg, QWidget* AOwnerWnd, const TMsgBoxStyles& AStyles)
{
    Show(AMsg, QMessageBox::Information, {Ok}, mbrNone, AOwnerWnd, AStyles);
}

void ShowWarning(const QString& AMsg, QWidget* AOwnerWnd, const TMsgBoxStyles& AStyles)
{
    Show(AMsg, QMessageBox::Warning, {Ok}, mbrNone, AOwnerWnd, AStyles);
}

bool ShowYesNo(const QString& AMsg, TMsgBoxResult ADefaultButton, QWidget* AOwnerWnd, const TMsgBoxStyles& AStyles)
{
    // No and Escape both come back as false, so a caller that must tell them apart needs
    // ShowYesNoCancel.
    return Show(AMsg, QMessageBox::NoIcon, {Yes, No}, ADefaultButton, AOwnerWnd, AStyles) == QMessageBox::Yes;
}

TMsgBoxResult ShowYesNoCancel(const QString& AMsg, TMsgBoxResult ADefaultButton, QWidget* AOwnerWnd,
                              const TMsgBoxStyles& AStyles)
{
    // Escape and the close button give the Cancel button's answer.
    return ResultOf(Show(AMsg, QMessageBox::NoIcon, {Yes, No, Cancel}, ADefaultButton, AOwnerWnd, AStyles));
}

bool ShowRetryCancel(const QString& AMsg, TMsgBoxResult ADefaultButton, QWidget* AOwnerWnd,
                     const TMsgBoxStyles& AStyles)
{
    return Show(AMsg, QMessageBox::NoIcon, {Retry, Cancel}, ADefaultButton, AOwnerWnd, AStyles) == QMessageBox::Retry;
}

}  // namespace TMsgBoxUtils

namespace TMsgBoxWithDontShowAgainOptionUtils {

void ShowInfo(const QString& AMsg, bool& ADontShowAgain, QWidget* AOwner)
{
    // The flag is passed on by reference, so the form can write the user's choice straight into
    // the caller's variable.
    ShowMessageFormWithDontShowAgain(OwnerOrActiveForm(AOwner), AMsg, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                                     ADontShowAgain);
}

void ShowWarning(const QString& AMsg, bool& ADontShowAgain, QWidget* AOwner)
{
    ShowMessageFormWithDontShowAgain(OwnerOrActiveForm(AOwner), AMsg, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK},
                                     ADontShowAgain);
}

bool ShowYesNo(const QString& AMsg, bool& ADontShowAgain, TMsgBoxResult ADefaultButton, QWidget* AOwner)
{
    Q_UNUSED(ADefaultButton);
    // Any result other than mrYes counts as a no.
    return ShowMessageFormWithDontShowAgain(OwnerOrActiveForm(AOwner), AMsg, TMsgDlgType::mtConfirmation,
                                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, ADontShowAgain) == mrYes;
}

TMsgBoxResult ShowYesNoCancel(const QString& AMsg, bool& ADontShowAgain, TMsgBoxResult ADefaultButton, QWidget* AOwner)
{
    Q_UNUSED(ADefaultButton);
    return ResultOf(ShowMessageFormWithDontShowAgain(OwnerOrActiveForm(AOwner), AMsg, TMsgDlgType::mtConfirmation,
                                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
                                                     ADontShowAgain));
}

}  // namespace TMsgBoxWithDontShowAgainOptionUtils
