#pragma once
// TChangeUserPasswordForm: a new password for a user of a server data file, typed twice; OK sets it through
// TUserManager (server account and T_User row). Shown through Execute.

#include "qxBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TChangeUserPasswordForm : public TqxBaseForm {
    Q_OBJECT
public:
    TChangeUserPasswordForm(QWidget* AOwner, const QString& AUsername);

    // An error of the change reaches the application's error display; the dialog then stays open.
    static bool Execute(const QString& AUsername, QWidget* AOwner);

    void btnOKClick();

    QLineEdit* PasswordEdit() const { return edtPassword; }
    QLineEdit* ConfirmEdit() const { return edtConfirm; }
    QPushButton* OkButton() const { return btnOK; }

private:
    void UpdateButtons();

    QString FUsername;
    QLabel* lblPassword;
    QLineEdit* edtPassword;
    QLabel* lblConfirm;
    QLineEdit* edtConfirm;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
