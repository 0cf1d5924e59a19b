#pragma once
// TModalFormMonitor: which modal window of the program is showing, so the base forms can bring it back to the
// front and the day-change timer and the news wait while one shows. One per process (Sole), owned by the
// application object. Three sources feed it:
//  - the count follows every modal window the application shows (TqxApplicationEvents);
//  - the stack holds the library's own modal forms (TqxBaseForm::ShowModal, TqxMessageForm::ShowModal);
//  - the message-box owner and the showing common dialog are set by TMsgBoxUtils, the folder chooser and the qx
//    common dialogs for the time they show.

#include "qxApplicationEvents.h"

#include <QPointer>
#include <QWidget>

class TCommonDialog;

class TModalFormMonitor : public TqxApplicationEvents {
    Q_OBJECT
public:
    // Made on first use; needs the application object.
    static TModalFormMonitor& Sole();

    void AddShowingModalForm(QWidget* AForm);
    // Pops the top entry (the argument is not compared: entries nest strictly).
    void RemoveShowingModalForm(QWidget* AForm);

    bool HasShowingModalForm() const { return FShowingModalFormCount > 0; }
    int ShowingModalFormCount() const { return FShowingModalFormCount; }
    // The top of the stack; null when it is empty.
    QWidget* ShowingModalForm() const;
    int ShowingModalFormStackSize() const { return int(FShowingModalForms.size()); }

    bool HasShowingMessageBox() const { return FHasShowingMessageBox; }
    QWidget* OwnerWndHandleOfShowingMessageBox() const { return FOwnerWndHandleOfShowingMessageBox; }
    // Registers the owner window of a message box that is about to show (null: a box without owner window);
    // ClearShowingMessageBox takes the registration back.
    void SetOwnerWndHandleOfShowingMessageBox(QWidget* AOwnerWnd);
    void ClearShowingMessageBox();

    bool HasShowingDialog() const { return FShowingDialog != nullptr; }
    TCommonDialog* ShowingDialog() const { return FShowingDialog; }
    void SetShowingDialog(TCommonDialog* ADialog) { FShowingDialog = ADialog; }

    // A message box, a common dialog or a modal form is showing (tested in that order).
    bool HasCurrDialogWindow() const;
    // True when ATestingHandle is the current dialog window or one of its parent windows.
    bool IsAncestorOfCurrDialogWindow(const QWidget* ATestingHandle) const;
    void BringCurrDialogWindowToFront();
    bool InBringCurrDialogWindowToFront() const { return FInBringCurrDialogWindowToFront; }

    // A library form on the stack for the lifetime of the object (its ShowModal), popped also when it throws.
    class TShowingModalForm {
    public:
        explicit TShowingModalForm(QWidget* AForm) : FForm(AForm) { Sole().AddShowingModalForm(AForm); }
        ~TShowingModalForm() { Sole().RemoveShowingModalForm(FForm); }
        TShowingModalForm(const TShowingModalForm&) = delete;
        TShowingModalForm& operator=(const TShowingModalForm&) = delete;

    private:
        QWidget* FForm;
    };

protected:
    void ModalBegin(QWidget* AWindow) override;
    void ModalEnd(QWidget* AWindow) override;

private:
    explicit TModalFormMonitor(QObject* AOwner);
    // The window that stands for what shows now: message-box owner, dialog window or top modal form.
    QWidget* CurrDialogWindow() const;

    int FShowingModalFormCount = 0;
    QList<QPointer<QWidget>> FShowingModalForms;
    TCommonDialog* FShowingDialog = nullptr;
    QPointer<QWidget> FOwnerWndHandleOfShowingMessageBox;
    bool FHasShowingMessageBox = false;
    bool FInBringCurrDialogWindowToFront = false;
};
