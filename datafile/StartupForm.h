#pragma once
// TStartupForm, the start-up chooser: shown whenever no data file is open and one must be, it offers to open a
// file (with the recent files in the Open button's menu), create one, connect to a server, or exit. It only
// chooses: OK means the result fields name what to open (a server connects, an existing file without
// CreateNewFile opens, anything else is created), Cancel means Exit. Made by the file manager, which it uses for
// the file dialogs.

#include "qxBaseForm.h"

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TKdDBFileMgr;

class TStartupForm : public TqxBaseForm {
    Q_OBJECT
public:
    // With AConnectToServer the connect dialog opens over the chooser as soon as it shows.
    TStartupForm(QWidget* AOwner, TKdDBFileMgr* ADBFileMgr, bool AConnectToServer);

    const QString& Server() const { return FServer; }
    const QString& FilePathName() const { return FFilePathName; }
    const QString& Username() const { return FUsername; }
    const QString& UserPassword() const { return FUserPassword; }
    bool CreateNewFile() const { return FCreateNewFile; }

    QToolButton* OpenFileButton() const { return btnOpenFile; }
    QPushButton* NewFileButton() const { return btnNewFile; }
    QPushButton* ConnectToServerButton() const { return btnConnectToServer; }
    QPushButton* ExitButton() const { return btnExit; }
    // The recent entries listed, null when none is.
    QMenu* RecentFilesPopupMenu() const { return FRecentFilesPopupMenu; }

    void btnOpenFileClick();
    void btnNewFileClick();
    void btnConnectToServerClick();
    void RecentFileClick(const QString& AEntry);

protected:
    void EndLocalize() override;
    void showEvent(QShowEvent* AEvent) override;
    bool PrivateMessage(TqxMessageEvent& AMessage) override;

private:
    void BuildRecentFilesMenu();

    TKdDBFileMgr* FDBFileMgr;
    bool FConnectToServer;
    bool FConnectPosted = false;
    QString FServer;
    QString FFilePathName;
    QString FUsername;
    QString FUserPassword;
    bool FCreateNewFile = false;
    QMenu* FRecentFilesPopupMenu = nullptr;

    QLabel* lblPrompt;
    QToolButton* btnOpenFile;
    QPushButton* btnNewFile;
    QPushButton* btnConnectToServer;
    QPushButton* btnExit;
};
