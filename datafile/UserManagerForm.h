#pragma once
// TUserManagerForm: the users of a server data file with their state (full name, active, connected), the commands
// to add, edit, delete them and change their passwords, and the text a user needs to connect to the server
// (never the password). Shown modally through Execute from the main window's users command.

#include "UserManager.h"
#include "qxBaseForm.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TConnectToServerForm;

// Asks to change the administrator password of a fresh server (posted to itself once it shows).
constexpr int WM_CHANGESYSDBAPASSWORD = 4008;

class TUserManagerForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TUserManagerForm(QWidget* AOwner = nullptr);

    static void Execute(QWidget* AOwner);
    // The administrator is logged in to this computer's server with the server's factory password.
    static bool LoggedInWithFactoryPassword();

    // The selected user's key; the null identifier without a selection.
    int SelectedKey() const;
    QString InfoForConnectToServer() const;

    void actAddExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actChangePasswordExecute();
    void actCopyToClipboardExecute();

    QTableWidget* UsersList() const { return lvUsers; }
    QAction* AddAction() const { return actAdd; }
    QAction* EditAction() const { return actEdit; }
    QAction* DeleteAction() const { return actDelete; }
    QAction* ChangePasswordAction() const { return actChangePassword; }
    QAction* CopyToClipboardAction() const { return actCopyToClipboard; }

protected:
    bool PrivateMessage(TqxMessageEvent& AMessage) override;

private:
    void ShowUser(int ARow, const TKdUserInfo& AUser);
    int RowOfKey(int AKey) const;
    void UpdateActions();
    void FillInfoForConnectToServer();

    // Made hidden on first need, for its captions.
    TConnectToServerForm* FConnectDialog = nullptr;
    QLabel* lblUsers;
    QTableWidget* lvUsers;
    QPlainTextEdit* mmInfoForConnectToServer;
    QAction* actAdd;
    QAction* actEdit;
    QAction* actChangePassword;
    QAction* actDelete;
    QAction* actClose;
    QAction* actCopyToClipboard;
};
