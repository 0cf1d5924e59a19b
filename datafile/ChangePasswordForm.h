#pragma once
// TChangePasswordForm sets or clears the password of the open data file; TChangeModulePasswordForm that of a
// protected module. Both ask for the old password (greyed when there is none), the new one and its confirmation,
// and refuse OK with a message while either is wrong. The file's dialog also offers the file-wide option that the
// file may be used by several users at once, which takes effect at the click.

#include "KdTypes.h"
#include "qxBaseForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TChangePasswordForm : public TqxBaseForm {
    Q_OBJECT
public:
    TChangePasswordForm(QWidget* AOwner, const QString& AOldPassword) : TChangePasswordForm(AOwner, AOldPassword, true)
    {
    }
    // ANewPassword: empty for no password.
    static bool Execute(const QString& AOldPassword, QString& ANewPassword, QWidget* AOwner);

    QLineEdit* OldPasswordEdit() const { return edtOldPassword; }
    QLineEdit* NewPasswordEdit() const { return edtNewPassword; }
    QLineEdit* ConfirmEdit() const { return edtConfireNewPassword; }
    QCheckBox* IsPureFirebirdFileBox() const { return cbIsPureFirebirdFile; }
    QWidget* IsPureFirebirdFilePanel() const { return pnlIsPureFirebirdFile; }
    QPushButton* OkButton() const { return btnOK; }

protected:
    // AFileOptions: the form offers the file-wide multiple-users option.
    TChangePasswordForm(QWidget* AOwner, const QString& AOldPassword, bool AFileOptions);
    void EndLocalize() override;
    virtual QString Title() const;
    virtual bool IsValidOldPassword();
    QString NewPassword() const;

    QString FOldPassword;
    QLabel* lblTitle;
    QLineEdit* edtOldPassword;
    QLineEdit* edtNewPassword;
    QLineEdit* edtConfireNewPassword;
    QWidget* pnlIsPureFirebirdFile;
    QCheckBox* cbIsPureFirebirdFile;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void btnOKClick();
    void SetIsPureFirebirdFile(bool AValue);
};

class TChangeModulePasswordForm : public TChangePasswordForm {
    Q_OBJECT
public:
    TChangeModulePasswordForm(QWidget* AOwner, TKdModuleKind AModule);
    // On OK the module's new password is stored and saved with the file.
    static bool Execute(TKdModuleKind AModule, QWidget* AOwner);

    QString LocalizeSectionName() const override { return QStringLiteral("TChangePasswordForm"); }

protected:
    QString Title() const override;
    bool IsValidOldPassword() override;

private:
    TKdModuleKind FModule;
};
