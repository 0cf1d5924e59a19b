/*
 * Keeps track of the message box, common dialog or modal form now showing, and brings it to the
 * front on request. Queries test the three in that order, so a message box over a form wins. Modal
 * forms are tracked twice: ModalBegin and ModalEnd keep a count, while the library's forms also
 * push themselves on a stack that tells which window is on top.
 */
#include "ModalFormMonitor.h"

#include "UIUtils.h"
#include "qxCommonDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

TModalFormMonitor& TModalFormMonitor::Sole()
{
    static QPointer<TModalFormMonitor> instance;
    if (!instance)
        instance = new TModalFormMonitor(QCoreApplication::instance());
    return *instance;
}

TModalFormMonitor::TModalFormMonitor(QObject* AOwner) : TqxApplicationEvents(AOwner) {}

void TModalFormMonitor::AddShowingModalForm(QWidget* AForm) { FShowingModalForms << AForm; }

void TModalFormMonitor::RemoveShowingModalForm(QWidget* AForm)
{
    Q_UNUSED(AForm);
    if (!FShowingModalForms.isEmpty())
        FShowingModalForms.removeLast();
}

QWidget* TModalFormMonitor::ShowingModalForm() const
{
    // An entry whose form has been destroyed reads as null but keeps its place until it is popped.
    return FShowingModalForms.isEmpty() ? nullptr : FShowingModalForms.last().data();
}

void TModalFormMonitor::SetOwnerWndHandleOfShowingMessageBox(QWidget* AOwnerWnd)
{
    FOwnerWndHandleOfShowingMessageBox = AOwnerWnd;
    // A flag of its own is needed, because the owner may be null from the start or be destroyed
    // while the box shows.
    FHasShowingMessageBox = true;
}

void TModalFormMonitor::ClearShowingMessageBox()
{
    FOwnerWndHandleOfShowingMessageBox = nullptr;
    FHasShowingMessageBox = false;
}

bool TModalFormMonitor::HasCurrDialogWindow() const
{
    return HasShowingMessageBox() || HasShowingDialog() || HasShowingModalForm();
}

// May be null although HasCurrDialogWindow is true: for a message box without owner, or when the
// count is above 0 but the stack is empty.
QWidget* TModalFormMonitor::CurrDialogWindow() const
{
    if (HasShowingMessageBox())
        return FOwnerWndHandleOfShowingMessageBox;
    if (HasShowingDialog())
        return FShowingDialog->Handle();
    if (HasShowingModalForm())
        return ShowingModalForm();
    return nullptr;
}

bool TModalFormMonitor::IsAncestorOfCurrDialogWindow(const QWidget* ATestingHandle) const
{
    if (!ATestingHandle)
        return false;
    for (const QWidget* w = CurrDialogWindow(); w; w = w->parentWidget())
        if (w == ATestingHandle)
            return true;
    return false;
}

void TModalFormMonitor::BringCurrDialogWindowToFront()
{
    // Raising and activating windows can set off events that lead back here; the nested call
    // returns at once.
    if (FInBringCurrDialogWindowToFront)
        return;
    FInBringCurrDialogWindowToFront = true;
    // Resets the flag on every way out, exceptions included; otherwise later calls would do
    // nothing.
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FInBringCurrDialogWindowToFront};

    // The window that takes the input: the top modal window Qt knows, else the one we were told of.
    auto activate = [](QWidget* AFallback) {
        QWidget* target = QApplication::activeModalWidget();
        if (!target)
            target = AFallback;
        if (target) {
            target->raise();
            target->activateWindow();
        }
    };
    // The owner's form is raised first and the modal window after it, so that the box or dialog
    // ends up above its form.
    if (HasShowingMessageBox()) {
        if (QWidget* owner = FOwnerWndHandleOfShowingMessageBox)
            TUIUtils::BringToFront(TUIUtils::GetFormOfControlAt(owner));
        activate(FOwnerWndHandleOfShowingMessageBox);
    } else if (HasShowingDialog()) {
        if (QWidget* form = TUIUtils::GetFormOfComponentAt(FShowingDialog->Owner()))
            TUIUtils::BringToFront(form);
        activate(FShowingDialog->Handle());
    } else if (HasShowingModalForm()) {
        if (QWidget* top = ShowingModalForm())
            TUIUtils::BringToFront(top);
    }
}

void TModalFormMonitor::ModalBegin(QWidget* AWindow)
{
    Q_UNUSED(AWindow);
    // Counts windows that never enter the stack as well, so HasShowingModalForm can be true while
    // ShowingModalForm gives null. Each begin needs its matching ModalEnd, or the count stays
    // above 0.
    ++FShowingModalFormCount;
}

void TModalFormMonitor::ModalEnd(QWidget* AWindow)
{
    Q_UNUSED(AWindow);
    --FShowingModalFormCount;
}
