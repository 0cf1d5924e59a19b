#pragma once
// TTarvinOrganizerServerMainForm: the server manager's window, living in the notification area. It owns the
// cycle (TServerManagerCycle), which does the work, and shows its state: the status memo after every cycle, the
// remote-access switch once a router answered, the backup button while no cycle runs. The program owns the
// window (no parent).

#include "qxBaseForm.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TqxTrayIcon;
class TServerManagerCycle;

class TTarvinOrganizerServerMainForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TTarvinOrganizerServerMainForm(QWidget* AOwner = nullptr);

    // The backup button: copies the database file to a dated file in the backup folder.
    void btnBackupClick();
    // Hides the window in the notification area, or brings it back.
    void MinimizeToTray();
    void RestoreFromTray();
    // Ends the program (the tray menu's Exit); the close button only hides the window.
    void ExitProgram();

    TServerManagerCycle* Cycle() const { return FCycle; }
    QString StatusText() const;
    QCheckBox* AllowRemoteAccessBox() const { return cbAllowRemoteAccess; }
    QPushButton* BackupButton() const { return btnBackup; }
    // The backup of ADBFile made today: "<folder>/<name>-yyyymmdd<extension>".
    static QString BackupFileName(const QString& ADBFile);

protected:
    void EndLocalize() override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void RefreshStatus();
    void cbAllowRemoteAccessClick();
    void UpdateTrayMenu();

    TServerManagerCycle* FCycle;
    // The error of the cycle's last failed step, shown under the status until the next cycle begins.
    QString FStepError;
    bool FExiting = false;

    QPlainTextEdit* mmMain;
    QLabel* lblTip;
    QCheckBox* cbAllowRemoteAccess;
    QPushButton* btnBackup;
    QLabel* lblServerID;
    QLabel* lblExternalIP;
    QLabel* lblLocalIP;
    QLabel* lblHostName;
    QLabel* lblDBPort;
    QLabel* lblDBFile;
    QLabel* lblNatMapping;
    QLabel* lblSuccess;
    QLabel* lblPrivateIPTip;
    TqxTrayIcon* FTrayIcon;
    QMenu* FTrayMenu;
    QAction* actShow;
    QAction* actHide;
    QAction* actExit;
};
