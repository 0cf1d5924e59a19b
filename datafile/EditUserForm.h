#pragma once
// TEditUserForm: adds a user of a server data file or edits one: login name, full name, password (when adding),
// department, job title, active, the kind of access and the rights. Every change of the server account and of the
// T_User row goes through TUserManager. Shown through Execute.

#include "qxBaseForm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class TEditUserForm : public TqxBaseForm {
    Q_OBJECT
public:
    // AUserID: the user's key, or the null identifier to add one.
    TEditUserForm(QWidget* AOwner, int AUserID, bool ACanSetActive);

    // On OK AUserID holds the user's key and the answer is true. ACanSetActive false keeps an inactive user so.
    static bool Execute(int& AUserID, QWidget* AOwner, bool ACanSetActive);

    // The rights value the list and the read-only box give: basic, the checked bits, and editing unless read only.
    quint32 RightsValue() const;
    bool EditMode() const { return FEditMode; }
    int UserID() const { return FUserID; }

    void btnOKClick();

    QLineEdit* UsernameEdit() const { return edtUsername; }
    QLineEdit* FullNameEdit() const { return edtFullName; }
    QLineEdit* PasswordEdit() const { return edtPassword; }
    QLineEdit* ConfirmEdit() const { return edtConfirm; }
    QLineEdit* DepartmentEdit() const { return edtDepartment; }
    QLineEdit* JobTitleEdit() const { return edtJobTitle; }
    QCheckBox* ActiveBox() const { return cbActive; }
    QCheckBox* ReadOnlyBox() const { return cbReadOnly; }
    QRadioButton* StandardAccessButton() const { return rbStandardAccess; }
    QRadioButton* SuperAccessButton() const { return rbSuperAccess; }
    QListWidget* RightsList() const { return lbUserRights; }
    QPushButton* AdvancedButton() const { return btnAdvanced; }
    QPushButton* OkButton() const { return btnOK; }

protected:
    void EndLocalize() override;

private:
    // The rights items for a value; the item of other users' data only for a super user.
    void FillRights(quint32 AValue, bool ASuper);
    void UsernameEdited(const QString& AText);
    void UpdateButtons();
    void btnAdvancedClick();
    QString Name() const;

    int FUserID;
    bool FEditMode = false;
    bool FSYSDBA = false;

    QLabel* lblUsername;
    QLineEdit* edtUsername;
    QLabel* lblFullName;
    QLineEdit* edtFullName;
    QLabel* lblPassword;
    QLineEdit* edtPassword;
    QLabel* lblConfirm;
    QLineEdit* edtConfirm;
    QLabel* lblDepartment;
    QLineEdit* edtDepartment;
    QLabel* lblJobTitle;
    QLineEdit* edtJobTitle;
    QCheckBox* cbActive;
    QGroupBox* gbAccessRights;
    QRadioButton* rbStandardAccess;
    QRadioButton* rbSuperAccess;
    QPushButton* btnAdvanced;
    QCheckBox* cbReadOnly;
    QLabel* lblUserRights;
    QListWidget* lbUserRights;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
