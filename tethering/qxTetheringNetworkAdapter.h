#pragma once
// The network side of a tethering manager. Every socket lives on the communication thread
// (TqxTetheringNetworkManagerCommunicationThread), which runs an event loop; other threads hand it work through a
// locked inbox and wait for the outcome on the adapter's one condition. Discovery and background pairing run on
// anonymous threads of a TqxThreadObjList that is made anew with each communication thread. Events for the
// program are queued for the main thread behind the manager's gate. Owned by its manager.

#include "qxAppTethering.h"
#include "qxThread.h"

#include <QList>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class TqxTetheringEndpoint;
class TqxTetheringNetworkManagerCommunicationThread;

class TqxTetheringNetworkAdapter {
public:
    static constexpr std::uint32_t PairTimeoutMs = 10000;
    static constexpr std::uint32_t SendTimeoutMs = 30000;
    // A connection whose greeting has not ended within this time is dropped.
    static constexpr int HandshakeTimeoutMs = 10000;
    // A pairing waits this long for its code to be typed.
    static constexpr int PairingTimeoutMs = 180000;
    static constexpr int MaxSessions = 32;
    static constexpr int MaxRemoteManagers = 256;

    explicit TqxTetheringNetworkAdapter(std::shared_ptr<TTetheringManager::TGate> AGate);
    ~TqxTetheringNetworkAdapter();

    QString Identifier() const { return FIdentifier; }
    QString Text() const;
    void SetText(const QString& AValue);
    QString DeviceIdentifier() const;
    QString DeviceName() const;
    void SetDevice(const QString& AIdentifier, const QString& AName);
    void SetPairingKeys(const std::map<QString, QByteArray>& AKeys);
    void RemovePairingKey(const QString& ADeviceIdentifier);
    bool IsPaired(const QString& ADeviceIdentifier) const;
    QString AllowedAdapters() const;
    void SetAllowedAdapters(const QString& AValue);
    TTetheringNetworkSettings Settings() const;
    void SetSettings(const TTetheringNetworkSettings& AValue);

    // Starts the communication thread when it does not run; false when the network cannot run (not allowed, or
    // the manager is going).
    bool EnsureStarted();
    bool Running() const;
    // Tells paired managers, ends the anonymous threads and the communication thread.
    void Stop();
    // Stop, for good: the manager is being freed.
    void Finish();
    // Discovery queries go unanswered from now on.
    void Withdraw();

    void Discover(std::uint32_t ATimeout, bool AAutoConnect);
    void PairInBackground(const TTetheringManagerInfo& AManager);
    void GivePairingCode(const QString& AManagerID, const QString& ACode);
    void UnPair(const TTetheringManagerInfo& AManager);

    QList<TTetheringManagerInfo> RemoteManagers() const;
    QList<TTetheringManagerInfo> PairedManagers() const;
    QList<TTetheringProfileInfo> RemoteProfiles() const;

    bool IsConnected(const QString& ALocalID, const TTetheringProfileInfo& ARemote) const;
    bool Connect(const QString& ALocalID, const TTetheringProfileInfo& ARemote);
    bool Disconnect(const QString& ALocalID, const TTetheringProfileInfo& ARemote);
    bool Send(const QString& ALocalID, const TTetheringProfileInfo& ARemote, const QString& ADescription,
              const QByteArray& AStream);

    void SetLocalProfile(const TTetheringProfileInfo& AInfo);
    void RemoveLocalProfile(const QString& AProfileID);

private:
    friend class TqxTetheringEndpoint;
    friend class TqxTetheringNetworkManagerCommunicationThread;

    enum class TOutcome { oPending, oDone, oRefused, oLost };

    struct TRemoteManager {
        TTetheringManagerInfo Info;
        quint64 Round = 0;  // the discovery round that heard it last
    };
    struct TSessionState {
        TTetheringManagerInfo Remote;
        bool Established = false;
        bool ProfilesKnown = false;
        QList<TTetheringProfileInfo> Profiles;
    };
    struct TSend {
        int Session = 0;
        TOutcome Outcome = TOutcome::oPending;
    };

    // Hands AWork to the communication thread; false when it does not run.
    bool Post(std::function<void(TqxTetheringEndpoint&)> AWork);
    // Runs AEvent on the main thread while the manager lives (the adapter lives as long).
    void QueueEvent(std::function<void(TTetheringManager&)> AEvent);
    // The program is asked on the main thread whether it shows the code; its answer goes back to the connection.
    void AskPairingRequest(int ASession, const TTetheringManagerInfo& ARemote, const QString& ACode);
    void Refused(const TTetheringManagerInfo& ARemote, TTetheringRefusal AReason, bool AByPeer, int APeerVersion = 0);
    void QueueDelivery(const QString& AProfileID, const TRemoteResource& AResource);
    void RunDiscovery(std::uint32_t ATimeout, bool AAutoConnect);
    // Connects to the manager with the pairing key of its computer (or pairs by a code) and waits until its
    // profiles are known; false when it did not work in time.
    bool Pair(const QString& AManagerID, std::uint32_t ATimeout, bool AByCode = false);
    void StartWorker(std::function<void()> AWork);
    void StopLocked();

    // Under FLock.
    int EstablishedSession(const QString& AManagerID) const;
    bool WaitUntil(std::unique_lock<std::mutex>& ALock, std::uint32_t ATimeout, const std::function<bool()>& ADone);

    std::shared_ptr<TTetheringManager::TGate> FGate;
    const QString FIdentifier;

    // Start and stop; the worker list and the communication thread.
    std::mutex FRunLock;
    bool FFinished = false;
    std::unique_ptr<TqxThreadObjList> FThreadObjList;
    std::vector<TqxThread*> FWorkers;
    std::unique_ptr<TqxTetheringNetworkManagerCommunicationThread> FCommThread;

    // The inbox of the communication thread and the endpoint's waker (set while the thread runs).
    std::mutex FInboxLock;
    std::deque<std::function<void(TqxTetheringEndpoint&)>> FInbox;
    TqxWakeUp* FInboxWake = nullptr;
    bool FWakePosted = false;

    // Everything the threads share; FChanged tells of every change.
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    QString FText;
    QString FDeviceID;
    QString FDeviceName;
    std::map<QString, QByteArray> FPairingKeys;  // by device identifier
    // The key a device was paired with; empty when it never was.
    QByteArray PairingKey(const QString& ADeviceIdentifier) const;
    QString FAllowedAdapters = QStringLiteral("Network");
    TTetheringNetworkSettings FSettings;
    bool FStopping = false;
    bool FListening = false;
    bool FStartFailed = false;
    bool FWithdrawn = false;
    quint16 FListenPort = 0;
    quint64 FRound = 0;
    int FNextAttempt = 0;
    quint64 FNextSequence = 0;
    std::map<QString, TRemoteManager> FManagers;
    std::map<int, TSessionState> FSessions;
    std::map<int, TOutcome> FAttempts;
    std::map<quint64, TSend> FSends;
    std::set<QString> FConnected;       // local profile, remote manager and remote profile, joined by line feeds
    std::set<QString> FOlderPeersTold;  // addresses of older peers the program heard of
    std::map<QString, TTetheringProfileInfo> FLocalProfiles;
};
