#pragma once
// TConnectToServerForm: where and as whom to connect to a data file on a database server. The server's addresses
// and file can be looked up by the server id the server manager publishes to the address service; the lookup only
// fills the boxes (its reply is not authenticated), and nothing connects before OK. OK tries the login once, so the
// file manager gets values that reach the server; the dialog stays open on a failure. Shown through Execute.

#include "qxBaseForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TConnectToServerForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TConnectToServerForm(QWidget* AOwner = nullptr);
    // Saves the four recent lists (merged into their files) and a typed server id; a failure is logged.
    ~TConnectToServerForm() override;

    // The boxes start with the server, file and user name (the password box empty); on OK the entered values come
    // back and the login is remembered for server and file (the password only with the remember box checked).
    static bool Execute(QString& AServer, QString& AFilePathName, QString& AUsername, QString& AUserPassword,
                        QWidget* AOwner);

    // The texts as the dialog uses them: trimmed of blanks and control characters (the password as typed).
    QString Server() const;
    QString DatabaseFile() const;
    QString ServerID() const;
    QString Username() const;
    QString Password() const;

    void btnGetServerInfoClick();
    void btnOKClick();

    QComboBox* ServerBox() const { return edtServer; }
    QComboBox* DatabaseFileBox() const { return edtDatabaseFile; }
    QComboBox* ServerIDBox() const { return edtServerID; }
    QComboBox* UsernameBox() const { return edtUsername; }
    QLineEdit* PasswordEdit() const { return edtPassword; }
    QCheckBox* RemoteAccessBox() const { return cbRemoteAccess; }
    QCheckBox* RememberPasswordBox() const { return cbRememberPassword; }
    QPushButton* GetServerInfoButton() const { return btnGetServerInfo; }
    QPushButton* OkButton() const { return btnOK; }
    QPushButton* CancelButton() const { return btnCancel; }
    // The captions of the rows, which the user manager's connection text repeats.
    QString ServerCaption() const;
    QString DatabaseFileCaption() const;
    QString ServerIDCaption() const;
    QString UsernameCaption() const;
    QString PasswordCaption() const;

private:
    void UpdateButtons();
    void UsernameChanged();
    void btnServerClick();
    void btnDatabaseFileClick();
    void SaveMRULists();

    QLabel* lblServer;
    QComboBox* edtServer;
    QToolButton* btnServer;
    QLabel* lblDatabaseFile;
    QComboBox* edtDatabaseFile;
    QToolButton* btnDatabaseFile;
    QLabel* lblServerID;
    QComboBox* edtServerID;
    QCheckBox* cbRemoteAccess;
    QPushButton* btnGetServerInfo;
    QGroupBox* gbAuthentication;
    QLabel* lblUsername;
    QComboBox* edtUsername;
    QLabel* lblPassword;
    QLineEdit* edtPassword;
    QCheckBox* cbRememberPassword;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
};
