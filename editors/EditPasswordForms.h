/*
 * Declares the windows as thin layers over one base: a constructor creates the widgets and leaves
 * them in the public pointers, and the overrides add what a record needs beyond the shared
 * behaviour. GetInfoClass names the record class a window edits, and GetInitialFocusControl picks
 * the box it starts in.
 */
#pragma once
// The edit windows of the credential records, each registered for its record class by RegisterEditors():
// TEditPasswordForm (TPassword), TEditSoftRegCodeForm (TSoftRegCode), TEditEmailAccountForm (TEmailAccount),
// TEditFTPAccountForm (TFTPAccount) and TEditFavoriteURLForm (TFavoriteURL). Their shared pages, password masking
// and link buttons are TEditPasswordObjectBaseForm's.

#include "EditPasswordObjectBaseForm.h"

// The other widget types named below are declared by the base's header.
class QGroupBox;
class TqxDBColorImageComboBox;

class TEditPasswordForm : public TEditPasswordObjectBaseForm {
    Q_OBJECT
public:
    explicit TEditPasswordForm(QWidget* AOwner);
    static TInfoClass GetInfoClass();

    // The constructor sets these pointers; the widgets belong to their Qt parents, so nothing here
    // deletes them.
    QLineEdit* edtTitle;
    QLineEdit* edtLocation;
    QToolButton* btnLocation;
    QLineEdit* edtUserName;
    QLineEdit* edtAccountID;
    TqxDBPasswordEdit* edtPassword;
    // Shows the user's stored choice, not a field of the record.
    QCheckBox* cbHidePassword;

protected:
    QWidget* GetInitialFocusControl() override;
};

class TEditSoftRegCodeForm : public TEditPasswordObjectBaseForm {
    Q_OBJECT
public:
    explicit TEditSoftRegCodeForm(QWidget* AOwner);
    static TInfoClass GetInfoClass();

    QLineEdit* edtSoftwareName;
    QLineEdit* edtSoftwareURL;
    QToolButton* btnSoftwareURL;
    QLineEdit* edtRegUserName;
    QLineEdit* edtSoftwareVersion;
    QLineEdit* edtRegCode;
    // Hidden and unchecked: the code shows in clear. Its state is not remembered.
    QCheckBox* cbHideRegCode;

protected:
    // Applies the first mask to the registration code, which the base's own masking does not
    // reach.
    void InitActions() override;
    QWidget* GetInitialFocusControl() override;
};

class TEditEmailAccountForm : public TEditPasswordObjectBaseForm {
    Q_OBJECT
public:
    explicit TEditEmailAccountForm(QWidget* AOwner);
    static TInfoClass GetInfoClass();

    QLineEdit* edtEmailAddress;
    QToolButton* btnEmailAddress;
    QLineEdit* edtWebmailURL;
    QToolButton* btnWebmailURL;
    QGroupBox* gbIncomingServer;
    QLineEdit* edtIncomingHost;
    QLineEdit* edtIncomingUserName;
    TqxDBPasswordEdit* edtIncomingPassword;
    QCheckBox* cbHideIncomingPassword;
    QGroupBox* gbOutgoingServer;
    QLineEdit* edtOutgoingHost;
    // Bound to the record at construction but filled later, by FillAuthenticationTypes.
    TqxDBColorImageComboBox* cbOutgoingAuthenticationType;
    QCheckBox* cbOutgoingSameAsIncoming;
    QLineEdit* edtOutgoingUserName;
    TqxDBPasswordEdit* edtOutgoingPassword;
    QCheckBox* cbHideOutgoingPassword;
    // The page for ports and secure logon, placed second in the tab row. The six pointers after it
    // are set through reference parameters while the page is built.
    QWidget* tsAdvanced;
    QLineEdit* edtIncomingPort;
    QCheckBox* cbIncomingUseSecurePasswordAuth;
    QCheckBox* cbIncomingRequireSSL;
    QLineEdit* edtOutgoingPort;
    QCheckBox* cbOutgoingUseSecurePasswordAuth;
    QCheckBox* cbOutgoingRequireSSL;

protected:
    // Fills the authentication list again so that its texts follow the new language.
    void AppLanguageChanged() override;
    void InitActions() override;
    QWidget* GetInitialFocusControl() override;

private:
    // Refills the list keeping the choice; a record unchanged before stays unchanged.
    void FillAuthenticationTypes();
};

class TEditFTPAccountForm : public TEditPasswordObjectBaseForm {
    Q_OBJECT
public:
    explicit TEditFTPAccountForm(QWidget* AOwner);
    static TInfoClass GetInfoClass();

    QLineEdit* edtName;
    QLineEdit* edtHost;
    QLineEdit* edtPort;
    QLineEdit* edtUserName;
    TqxDBPasswordEdit* edtPassword;
    QCheckBox* cbHidePassword;

protected:
    QWidget* GetInitialFocusControl() override;
};

class TEditFavoriteURLForm : public TEditPasswordObjectBaseForm {
    Q_OBJECT
public:
    explicit TEditFavoriteURLForm(QWidget* AOwner);
    static TInfoClass GetInfoClass();

    QLineEdit* edtTitle;
    QLineEdit* edtURL;
    QToolButton* btnURL;
    QLineEdit* edtUserName;
    TqxDBPasswordEdit* edtPassword;
    QCheckBox* cbHidePassword;

protected:
    QWidget* GetInitialFocusControl() override;
};
