#pragma once
// "Synchronize": the modal window that lists the devices on the local network, asks or answers the start of a
// synchronisation and shows its status and progress. Either side may start; the other side's user is asked.
// The local profile's text (every device sees it) holds the computer's name and platform only; the identifier
// with the file's enciphered password goes to the paired device alone, in "RequestSync" and "AgreeSync".

#include "KdDBSynchronizer.h"
#include "qxBaseForm.h"

#include <QJsonObject>
#include <QList>
#include <QTimer>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The tethering of one window: a manager on the network settings of section "Synchronize" and the local app
// profile over it.
class TqxTetherManager {
public:
    TqxTetherManager();
    // The profile first, then the manager (which must outlive it).
    ~TqxTetherManager();
    TqxTetherManager(const TqxTetherManager&) = delete;
    TqxTetherManager& operator=(const TqxTetherManager&) = delete;

    TTetheringManager* TetheringManager() const { return FTetheringManager.get(); }
    TqxTetheringAppProfile* TetheringProfile() const { return FTetheringProfile.get(); }

    // Empties the variable at once and frees the object on a background thread, so that a window never waits
    // for the network to shut down.
    static void FreeTetherManager(std::unique_ptr<TqxTetherManager>& ATetherManager);
    // The end of the program: waits for the objects still being freed.
    static void FreeThreads();

private:
    std::unique_ptr<TTetheringManager> FTetheringManager;
    std::unique_ptr<TqxTetheringAppProfile> FTetheringProfile;
};

class TSynchronizeForm : public TqxBaseForm {
    Q_OBJECT
public:
    // The private message that starts the first discovery once the window shows.
    static constexpr int WM_START_CONNECTING = 4009;
    static constexpr int AutoConnectInterval = 5000;

    // Shows the window modally over AOwner (else the active form); true when a synchronisation completed.
    static bool Execute(QWidget* AOwner = nullptr, TKdDBSyncFile& AFile = TKdDBSyncFile::OpenFile());

    explicit TSynchronizeForm(QWidget* AOwner, TKdDBSyncFile& AFile = TKdDBSyncFile::OpenFile());
    ~TSynchronizeForm() override;

    // The close command (title-bar button, Escape) runs the action of btn2 while it shows one.
    void reject() override;
    // The tethering goes with the window: a closed window is no device for others to list.
    void done(int AResult) override;

    int SyncStatus() const { return FSyncStatus; }
    const QList<TTetheringProfileInfo>& RemoteProfiles() const { return FRemoteProfiles; }
    TKdDBSynchronizer* Synchronizer() const { return FKdDBSynchronizer.get(); }
    TqxTetheringAppProfile* SynchronizeApp() const { return FSynchronizeApp; }

    QLabel* lblStatus;
    QLabel* lblHelp;
    QTableWidget* lvManagers;
    QGroupBox* rgDirection;
    QPushButton* btn1;
    QPushButton* btn2;
    QProgressBar* pb;
    QAction* actStart;
    QAction* actCancel;
    QAction* actAgree;
    QAction* actReject;
    QAction* actClose;
    QTimer* tmrMain;

protected:
    void EndLocalize() override;
    bool PrivateMessage(TqxMessageEvent& AMessage) override;
    bool event(QEvent* AEvent) override;

private:
    void RefreshList();
    void ResourceReceived(TRemoteResource& AResource);
    void UpdateWindow();
    void SetStatus(int AStatus);
    void StartSynchronizer(bool AParticipant);
    void DisposeSynchronizer();
    void TearDown();
    void Send(const QString& AName, const QString& AText, bool ACancelUnfinished);
    // The listed device of the profile identifier; null when it is not listed.
    const TTetheringProfileInfo* Listed(const QString& AProfileID) const;
    void TellUpdateNeeded(const QJsonObject& ADevice);
    TSynchronizeDirection Direction() const;

    void StartClicked();
    void AgreeClicked();
    void RejectClicked();
    void CancelClicked();
    void CloseClicked();

    std::unique_ptr<TqxTetherManager> FqxTetherManager;
    TTetheringManager* FNetTarvinSoftwareVelmora = nullptr;
    TqxTetheringAppProfile* FSynchronizeApp = nullptr;
    TKdDBSyncFile& FKdDBFileMgr;
    QList<TTetheringProfileInfo> FRemoteProfiles;
    // The device of the current exchange; kept whole, since a reply may go out before the list shows it.
    TTetheringProfileInfo FPairedRemoteProfile;
    QJsonObject FRemoteDeviceInfoJSON;
    int FSyncStatus = 0;
    std::unique_ptr<TKdDBSynchronizer> FKdDBSynchronizer;
    bool FConnecting = false;
    bool FFinalized = false;
    bool FActivated = false;
    bool FClosing = false;
    // How the last run ended when it did not complete; shown until the next one starts.
    QString FLastRunText;
};
