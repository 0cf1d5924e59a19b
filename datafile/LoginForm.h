#pragma once
// The dialogs that ask for a password before something opens: TLoginForm the password of a data file (also the
// re-login that unlocks the program after a locked minimize), TLoginModuleForm the password of a protected module,
// TLoginServerForm the data file's own password when the file lies on a database server. Each checks the typed
// password itself before it closes with OK: a wrong one is reported and the dialog stays open, so callers never
// see a wrong password. Shown through Execute, which makes, shows and frees the form.

#include "KdTypes.h"
#include "qxBaseForm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKdDBFileBase;

// A caller's veto of a typed password before the dialog closes: true when the password is right.
using TCheckPasswordFunc = std::function<bool(const QString& APassword)>;

class TLoginForm : public TqxBaseForm {
    Q_OBJECT
public:
    // AFilePathName empty: the re-login of the open file. ADBFile null: the sole data file checks the password.
    // ADisplayFilePathName names the file in the prompt (AFilePathName when empty).
    TLoginForm(QWidget* AOwner, const QString& AFilePathName, TKdDBFileBase* ADBFile,
               const QString& ADisplayFilePathName, TCheckPasswordFunc ACheckPasswordFunc, bool AAllowRememberPassword);

    // APassword is cleared first and set on OK. With AAllowRememberPassword the remember box shows; on OK its
    // state is kept in the options and the password remembered for the file, or forgotten when it is clear.
    static bool Execute(const QString& AFilePathName, QString& APassword, TKdDBFileBase* ADBFile,
                        const QString& ADisplayFilePathName, TCheckPasswordFunc ACheckPasswordFunc, QWidget* AOwner,
                        bool AAllowRememberPassword);
    // The open file's password, to unlock the program.
    static bool ExecuteForReLogin(QWidget* AOwner);

    QLineEdit* PasswordEdit() const { return edtPassword; }
    QCheckBox* RememberPasswordBox() const { return cbRememberPassword; }
    QPushButton* OkButton() const { return btnOK; }

protected:
    void EndLocalize() override;
    // Throws EqxDBInvalidPassword when the typed password is wrong.
    virtual void CheckPassword();
    virtual QString Prompt() const;
    // OK: the check, the remembering, then the modal result.
    virtual void Accept();
    QString TypedPassword() const;
    // No length limit (module and server passwords are not the data file's).
    void SetUnlimitedLength();

    QString FFilePathName;
    TKdDBFileBase* FDBFile;
    QString FDisplayFilePathName;
    TCheckPasswordFunc FCheckPasswordFunc;
    bool FReLogin;

    QLabel* lblPrompt;
    QLabel* lblPassword;
    QLineEdit* edtPassword;
    QCheckBox* cbRememberPassword;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void btnOKClick();
};

class TLoginModuleForm : public TLoginForm {
    Q_OBJECT
public:
    TLoginModuleForm(QWidget* AOwner, TKdModuleKind AModule);
    // Asks only when the module has a password not yet entered in this run; on OK that login is recorded.
    // True without a dialog when nothing needs asking.
    static bool Execute(TKdModuleKind AModule, QWidget* AOwner);

    QString LocalizeSectionName() const override { return QStringLiteral("TLoginForm"); }

protected:
    void CheckPassword() override;
    QString Prompt() const override;

private:
    TKdModuleKind FModule;
};

class TLoginServerForm : public TLoginForm {
    Q_OBJECT
public:
    TLoginServerForm(QWidget* AOwner, const QString& AServer, const QString& AFilePathName, const QString& AUsername,
                     const QString& AUserPassword);
    // AFilePassword is cleared first and set on OK.
    static bool Execute(const QString& AServer, const QString& AFilePathName, const QString& AUsername,
                        const QString& AUserPassword, QString& AFilePassword, QWidget* AOwner);

    QString LocalizeSectionName() const override { return QStringLiteral("TLoginForm"); }

protected:
    // A connection with the typed file password; any failure counts as a wrong password.
    void CheckPassword() override;
    QString Prompt() const override;

private:
    QString FServer;
    QString FServerFile;
    QString FUsername;
    QString FUserPassword;
};
