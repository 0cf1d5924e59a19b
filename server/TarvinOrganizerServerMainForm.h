#pragma once
// TTarvinOrganizerServerMainForm: the server manager's window, living in the notification area. Every five minutes
// (and at start, and when remote access is switched) it runs one cycle: find the router, map or unmap the database
// server's two ports on it, learn the external address, publish what changed to the address service and show the
// status. The cycle advances by private messages and the router client's events, so the window stays responsive;
// every five seconds a watchdog keeps the database server running and publishes a changed database file at once.
// The shared options (TTwOptions) are the only state it keeps. The program owns it (no parent).

#include "qxBaseForm.h"

#include <QStringList>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class TAutoNAT;

// The steps of the cycle, posted to the main window.
constexpr int QXM_GET_CONTROL_URL = 3997;
constexpr int QXM_ADD_NAT_MAPPING = 3998;
constexpr int QXM_ADD_NAT_MAPPING2 = 3999;
constexpr int QXM_DELETE_NAT_MAPPING = 4000;
constexpr int QXM_DELETE_NAT_MAPPING2 = 4001;
constexpr int QXM_GET_EXTERNAL_IP = 4002;
constexpr int QXM_PUBLISH_SERVER_INFO = 4003;
constexpr int QXM_SHOW_STATUS = 4004;
constexpr int QXM_RESEARCH_ROUTER = 4005;

class TTarvinOrganizerServerMainForm : public TqxBaseForm {
    Q_OBJECT
public:
    static constexpr int CycleInterval = 300000;
    static constexpr int CheckInterval = 5000;
    static constexpr int UPnPTimeout = 5000;

    explicit TTarvinOrganizerServerMainForm(QWidget* AOwner = nullptr);
    ~TTarvinOrganizerServerMainForm() override;

    // The timers' handlers: a cycle, and the watchdog; each does nothing while a cycle runs.
    void tmrMainTimer();
    void tmrCheckTimer();
    // The backup button: copies the database file to a dated file in the backup folder.
    void btnBackupClick();
    // Hides the window in the notification area, or brings it back.
    void MinimizeToTray();
    void RestoreFromTray();
    // Ends the program (the tray menu's Exit); the close button only hides the window.
    void ExitProgram();

    bool Finished() const { return FFinished; }
    bool FirstRun() const { return FFirstRun; }
    QString StatusText() const;
    TAutoNAT* AutoNAT() const { return autonat; }
    QStringList InvalidRouterUSNs() const { return FInvalidRouterUSNs; }
    QCheckBox* AllowRemoteAccessBox() const { return cbAllowRemoteAccess; }
    QPushButton* BackupButton() const { return btnBackup; }
    // The backup of ADBFile made today: "<folder>/<name>-yyyymmdd<extension>".
    static QString BackupFileName(const QString& ADBFile);

protected:
    bool PrivateMessage(TqxMessageEvent& AMessage) override;
    void EndLocalize() override;
    void closeEvent(QCloseEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void RecreateAutoNAT();
    void ResetCycle();
    void SetFinished(bool AValue);
    void AutoNATTaskSuccess(TAutoNAT* ASender);
    void AutoNATTaskFail(TAutoNAT* ASender);
    // The step that follows a failed task (or one that could not start).
    void TaskFailed(int ATaskType);
    void DecideNatMapping();
    void PublishServerInfo();
    void ShowStatus();
    void RefreshStatus();
    void StartDatabaseServer();
    void cbAllowRemoteAccessClick();
    void UpdateTrayMenu();
    void Post(int AMessage);

    TAutoNAT* autonat = nullptr;
    QStringList FInvalidRouterUSNs;
    bool FFinished = true;
    bool FFirstRun = true;
    bool FExiting = false;

    bool FRouterChanged = false;
    bool FIPChanged = false;
    bool FLocalIPChanged = false;
    bool FHostNameChanged = false;
    bool FDBPortChanged = false;
    bool FDBFileChanged = false;
    bool FEmailChanged = false;
    bool FSearchRouterSuccess = false;
    bool FGetControlURLSuccess = false;
    bool FAddNatMappingSuccess = false;
    bool FAddNatMapping2Success = false;
    bool FGetExternalIpSuccess = false;
    bool FDeleteNatMappingSuccess = false;
    bool FDeleteNatMapping2Success = false;
    bool FAutoNATFail = false;
    bool FAddedNatMapping2 = false;
    bool FDeletedNatMapping2 = false;

    QString FIP;
    QString FLocalIP;
    QString FHostName;
    QString FDBFile;
    QString FEmail;
    int FDBPort = 3050;
    int FDBAuxPort = 3051;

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
    QSystemTrayIcon* FTrayIcon;
    QMenu* FTrayMenu;
    QAction* actShow;
    QAction* actHide;
    QAction* actExit;
    QTimer* tmrMain;
    QTimer* tmrCheck;
};
