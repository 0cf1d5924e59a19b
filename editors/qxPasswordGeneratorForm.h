#pragma once
// TqxPasswordGeneratorForm ("Password Generator"): the generator's options and one generated password. As a tool
// dialog it only edits the options ("Close"); asked for a password it offers "OK" and "Cancel". The password edit
// embeds it, without border, as its drop-down. Owned by its Qt parent.

#include "qxBaseForm.h"
#include "qxPasswordGeneratorOptions.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TqxPasswordGeneratorForm : public TqxBaseForm {
    Q_OBJECT
public:
    TqxPasswordGeneratorForm(QWidget* AOwner, const TqxPasswordGeneratorOptions& AOptions, bool AReturnPassword);

    // The options dialog; AOptions holds the options as the dialog left them. The owner is the given window,
    // else the active form.
    static void Execute(TqxPasswordGeneratorOptions& AOptions, QWidget* AOwner = nullptr);
    // The dialog with "OK" and "Cancel"; AOptions is updated in any case, APassword only on OK (true).
    static bool Execute(TqxPasswordGeneratorOptions& AOptions, QString& APassword, QWidget* AOwner = nullptr);

    // Reads the controls into the working copy and returns it.
    TqxPasswordGeneratorOptions GetOptions();
    QString GetPassword() const;
    // Shows a password of the caller's (the password edit's current text), masked when AMasked; a password
    // generated afterwards shows in clear.
    void SetPassword(const QString& APassword, bool AMasked = false);

    // "Copy" leaves the password on the clipboard this long (30 s), then clears it unless the clipboard holds
    // something else by then. Tests shorten it.
    static int ClipboardClearDelay();
    static void SetClipboardClearDelay(int AMilliseconds);

    QGroupBox* gbOptions;
    QLabel* lblPasswordLength;
    QSpinBox* edtPasswordLength;
    QCheckBox* cbUppercase;
    QCheckBox* cbLowercase;
    QCheckBox* cbDigits;
    QLabel* lblMinNumberOfDigits;
    QSpinBox* edtMinNumberOfDigits;
    QCheckBox* cbSpecialCharacters;
    QCheckBox* cbExcludeSimilarCharacters;
    QGroupBox* gbPassword;
    QLineEdit* edtPassword;
    QPushButton* btnRegenerate;
    QPushButton* btnCopy;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void OptionsToControls();
    void UpdateDigitControls();
    void Regenerate();
    void CopyPassword();

    TqxPasswordGeneratorOptions FOptions;
    bool FReturnPassword;
};
