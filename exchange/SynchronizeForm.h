#pragma once
// "Synchronize": the modal window that lists the devices on the local network, pairs this computer with one by a
// code, asks or answers the start of a synchronisation and shows its status and progress. Either side may start;
// the other side's user is asked. A computer synchronises only with one it was paired with: the one that is asked
// to pair shows a code, the other's user types it, and both keep the pairing (TKdSyncPairings) until one unpairs.
// Refused connections and pairings (a wrong or missing key, a wrong code, another program version) are told in
// the status line. The local profile's text (paired devices see it) holds the computer's name and platform only.

#include "KdDBSynchronizer.h"
#include "KdSyncPairings.h"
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

// The tethering of one window: a manager on the network settings of section "Synchronize", on this computer's
// device identifier and pairing keys, and the local app profile over it.
class TqxTetherManager {
public:
    explicit TqxTetherManager(const TKdSyncPairings& APairings);
    // The profile first, then the manager (which must outlive it).
    ~TqxTetherManager();
    TqxTetherManager(const TqxTetherManager&) = delete;
    TqxTetherManager& operator=(const TqxTetherManager&) = delete;

    TTetheringManager* TetheringManager() const { return FTetheringManager.get(); }
    TqxTetheringAppProfile* TetheringProfile() const { return FTetheringProfile.get(); }

    // Empties the variable at once and frees the object on a background thread, so that a window never waits
    // for the network to shut down. The manager answers no discovery from then on.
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
    // After this many wrong codes typed on other computers the window shows no more codes until it is opened again.
    static constexpr int MaxFailedPairings = 3;

    // Shows the window modally over AOwner (else the active form); true when a synchronisation completed.
    static bool Execute(QWidget* AOwner = nullptr, TKdDBSyncFile& AFile = TKdDBSyncFile::OpenFile());

    // APairingsFile empty: this user's own pairings.
    explicit TSynchronizeForm(QWidget* AOwner, TKdDBSyncFile& AFile = TKdDBSyncFile::OpenFile(),
                              const QString& APairingsFile = {});
    ~TSynchronizeForm() override;

    // The close command (title-bar button, Escape) runs the action of btn2 while it shows one.
    void reject() override;
    // The tethering goes with the window: a closed window is no device for others to list.
    void done(int AResult) override;

    int SyncStatus() const { return FSyncStatus; }
    // The listed devices: the paired ones that are connected, then the ones found that are not (to pair).
    const QList<TTetheringProfileInfo>& RemoteProfiles() const { return FRemoteProfiles; }
    const QList<TTetheringManagerInfo>& UnpairedDevices() const { return FUnpairedDevices; }
    // The pairing code the status line shows now (four digits, a space, four digits); empty when none.
    QString ShownPairingCode() const { return FShownCode; }
    const TKdSyncPairings& Pairings() const { return FPairings; }
    TKdDBSynchronizer* Synchronizer() const { return FKdDBSynchronizer.get(); }
    TqxTetheringAppProfile* SynchronizeApp() const { return FSynchronizeApp; }

    QLabel* lblStatus;
    QLabel* lblHelp;
    QTableWidget* lvManagers;
    QGroupBox* rgDirection;
    QPushButton* btn1;
    QPushButton* btn2;
    QPushButton* btnUnpair;
    QProgressBar* pb;
    QAction* actStart;
    QAction* actCancel;
    QAction* actAgree;
    QAction* actReject;
    QAction* actClose;
    QAction* actPair;
    QAction* actUnpair;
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
    // The selected row: a connected profile, or a device to pair (the other null).
    const TTetheringProfileInfo* SelectedProfile() const;
    const TTetheringManagerInfo* SelectedUnpaired() const;

    // The pairing, as the manager tells of it.
    void PairingRequested(const TTetheringManagerInfo& ARemote, const QString& ACode, bool& AAccept);
    void AskPairingCode(const TTetheringManagerInfo& ARemote);
    void Paired(const TTetheringManagerInfo& ARemote, const QByteArray& AKey);
    void Unpaired(const TTetheringManagerInfo& ARemote);
    void ConnectionRefused(const TTetheringRefused& ARefused);
    void SetMessage(const QString& AText);

    void StartClicked();
    void AgreeClicked();
    void RejectClicked();
    void CancelClicked();
    void CloseClicked();
    void PairClicked();
    void UnpairClicked();

    TKdSyncPairings FPairings;
    std::unique_ptr<TqxTetherManager> FqxTetherManager;
    TTetheringManager* FNetTarvinSoftwareVelmora = nullptr;
    TqxTetheringAppProfile* FSynchronizeApp = nullptr;
    TKdDBSyncFile& FKdDBFileMgr;
    QList<TTetheringProfileInfo> FRemoteProfiles;
    QList<TTetheringManagerInfo> FUnpairedDevices;
    // The managers of this program that the last discovery found.
    QList<TTetheringManagerInfo> FDiscovered;
    QString FShownCode;
    int FFailedPairings = 0;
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
