#pragma once
// The library's message window, TqxMessageForm, for what a system message box cannot do: a question with a check
// box that switches it off for the future, and a message that stays while a procedure runs behind it and retries
// it on a timer (the commit of a save behind a waiting text; the reconnect to a lost server every few seconds).
// Its texts come from the library string store; it is no base form and is not walked by the localizer. The same
// module holds the common dialogs that register with the modal-form monitor while they show (TqxOpenDialog...)
// and the folder chooser.

#include "qxCommonDialogs.h"
#include "qxForms.h"
#include "qxMsgDlg.h"

#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class TqxMessageForm;

// Called from the form's timer once it shows. ARetry comes in false and AWaitSeconds in 1: set ARetry to be called
// again after AWaitSeconds seconds; set the form's modal result to close it with that result. Returning without
// either closes the form with mrOk.
using TAutoExecProc = std::function<void(TqxMessageForm* ASender, bool& ARetry, int& AWaitSeconds)>;

class TqxMessageForm : public TForm {
    Q_OBJECT
public:
    explicit TqxMessageForm(QWidget* AOwner = nullptr);

    // Shows the form modally, on the modal-form monitor's stack while it shows; returns the modal result.
    int ShowModal() override;
    // Stores the procedure; a timer exists while one is set.
    void SetAutoExecProc(TAutoExecProc AProc);
    bool HasAutoExecProc() const { return bool(FAutoExecProc); }
    QTimer* AutoExecTimer() const { return FTimer; }
    void SetHelp(const QString& AHtmlHelpFile, const QString& AHtmlHelpTopic);

    // The components, named as in the language files: "Message", "Image", "DontShowAgain" (null unless asked
    // for) and one button per kind named by the kind ("Yes", "NoToAll").
    QLabel* Message = nullptr;
    QLabel* Image = nullptr;
    QCheckBox* DontShowAgain = nullptr;
    QPushButton* Button(TMsgDlgBtn AKind) const;
    QPushButton* DefaultButton() const { return FDefaultButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    // The text Ctrl+C puts on the clipboard.
    QString CopyText() const;

public slots:
    // Escape presses the cancel button; a form that may not be closed stays.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    friend TqxMessageForm* CreateMessageForm(QWidget*, const QString&, TMsgDlgType, const TMsgDlgButtons&, bool);
    void TimerStep();
    bool MayClose() const;

    QString FHtmlHelpFile;
    QString FHtmlHelpTopic;
    bool FActivated = false;
    TAutoExecProc FAutoExecProc;
    QTimer* FTimer = nullptr;
    bool FDoingTimer = false;
    QList<QPushButton*> FButtons;
    QPushButton* FDefaultButton = nullptr;
    QPushButton* FCancelButton = nullptr;
};

// Builds the form, unshown: icon, word-wrapped message, the buttons in kind order, the check box when asked for;
// the product name as caption.
TqxMessageForm* CreateMessageForm(QWidget* AOwner, const QString& AMsg, TMsgDlgType ADlgType,
                                  const TMsgDlgButtons& AButtons, bool AShowDontShowAgain);
// Makes, shows modally and frees the form; returns its modal result. The check box shows exactly when
// ADontShowAgain is given: it starts with the variable's value and the variable receives its final state. AX and
// AY (when not negative) place the form, else it is centred on its owner or the screen. With no buttons and a
// procedure the user cannot close the form.
int MessageFormDlg(QWidget* AOwner, const QString& AMsg, TMsgDlgType ADlgType, const TMsgDlgButtons& AButtons, int AX,
                   int AY, bool* ADontShowAgain, const QString& AHelpFile = {}, const QString& AHelpTopic = {},
                   TAutoExecProc AAutoExecProc = {});
int ShowMessageForm(QWidget* AOwner, const QString& AMsg, TMsgDlgType ADlgType, const TMsgDlgButtons& AButtons,
                    TAutoExecProc AAutoExecProc = {});
int ShowMessageFormWithDontShowAgain(QWidget* AOwner, const QString& AMsg, TMsgDlgType ADlgType,
                                     const TMsgDlgButtons& AButtons, bool& ADontShowAgain);

// Lets the user choose a folder; ADirectory is where it opens (cleared when it names no folder) and receives the
// choice. ARoot is where it opens when no directory is given. True when a folder was chosen.
bool BrowseForFolder(QWidget* AOwner, const QString& ACaption, const QString& ARoot, QString& ADirectory);

// The common dialogs of the program: owned by the form of their owner, else shown over the active form, and named
// by the modal-form monitor as the showing dialog while they show.
template <class TDialog>
class TqxTaskModalDialog : public TDialog {
public:
    using TDialog::TDialog;

protected:
    bool TaskModalDialog(QWidget* AParentWindow) override;
};

using TqxColorDialog = TqxTaskModalDialog<TColorDialog>;
using TqxFontDialog = TqxTaskModalDialog<TFontDialog>;
using TqxOpenDialog = TqxTaskModalDialog<TOpenDialog>;
using TqxOpenPictureDialog = TqxTaskModalDialog<TOpenPictureDialog>;
using TqxSaveDialog = TqxTaskModalDialog<TSaveDialog>;
using TqxSavePictureDialog = TqxTaskModalDialog<TSavePictureDialog>;

namespace qxMessageFormDetail {
// The window a task-modal dialog shows over; registers and unregisters it with the monitor.
QWidget* DialogOwnerWindow(TCommonDialog* ADialog);
void BeginShowingDialog(TCommonDialog* ADialog);
void EndShowingDialog(TCommonDialog* ADialog);
}  // namespace qxMessageFormDetail

template <class TDialog>
bool TqxTaskModalDialog<TDialog>::TaskModalDialog(QWidget* AParentWindow)
{
    Q_UNUSED(AParentWindow);
    QWidget* owner = qxMessageFormDetail::DialogOwnerWindow(this);
    qxMessageFormDetail::BeginShowingDialog(this);
    struct TEnd {
        TCommonDialog* Dialog;
        ~TEnd() { qxMessageFormDetail::EndShowingDialog(Dialog); }
    } end{this};
    return TDialog::TaskModalDialog(owner);
}
