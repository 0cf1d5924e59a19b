#pragma once
// App tethering on the local network. A manager finds other managers by UDP broadcast, pairs with them over TCP
// and carries the messages of its app profiles: named resources whose values are UTF-8 texts. Two computers pair
// once, by a code one shows and the other's user types, and keep the pairing key that pairing gave them (the
// program stores it); later connections prove that key, and everything after the greeting travels authenticated
// and encrypted. Nothing secret is built in. The wire format is ours (qxTetheringWire.h). What a manager hears
// (discovery, pairing, resources) reaches the program on the main thread, through TqxThread::Queue, in the order
// it arrived; CheckSynchronize delivers what is waiting.

#include "qxException.h"
#include "qxMethod.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class ETetheringException : public Exception {
public:
    using Exception::Exception;
};

// What a peer's profile is known by: its manager and profile identifiers, the text and group it announces.
struct TTetheringProfileInfo {
    QString ManagerIdentifier;
    QString ProfileIdentifier;
    QString ProfileText;
    QString ProfileGroup;
    QString ProfileType;
    int ProfileVersion = 0;

    bool operator==(const TTetheringProfileInfo&) const = default;
};

// A remote manager as discovery or the greeting made it known: its identifier and text, where it listens, and
// the computer it runs on (the device identifier its pairings are kept under, and its name).
struct TTetheringManagerInfo {
    QString ManagerIdentifier;
    QString ManagerText;
    QString Address;
    quint16 Port = 0;
    QString DeviceIdentifier;
    QString DeviceName;

    bool operator==(const TTetheringManagerInfo&) const = default;
};

// Why a connection or a pairing was refused, by the peer or by this side.
enum class TTetheringRefusal {
    trUnknownDevice,  // the refusing side holds no pairing with the other computer
    trWrongKey,       // both hold a pairing, but not the same key
    trWrongCode,      // the code typed is not the one shown
    trNoPairing,      // the other side offers no pairing code now
    trFormat          // the other side speaks another format version (PeerVersion)
};
struct TTetheringRefused {
    TTetheringManagerInfo Remote;  // as far as it is known (an older peer: its address)
    TTetheringRefusal Reason = TTetheringRefusal::trUnknownDevice;
    bool ByPeer = false;  // the peer refused this side; else this side refused the peer
    int PeerVersion = 0;
};

// Where the LAN layer sends and listens; the same in every peer of one network.
struct TTetheringNetworkSettings {
    static constexpr quint16 DefaultDiscoveryPort = 47620;
    static constexpr quint16 DefaultListenPort = 47621;

    QString BroadcastAddress = QStringLiteral("255.255.255.255");
    // UDP: discovery queries go to this port, and the manager answers on it.
    quint16 DiscoveryPort = DefaultDiscoveryPort;
    // TCP: pairing and messages; another free port when this one is taken (discovery announces the one in use).
    quint16 ListenPort = DefaultListenPort;
    // The local address to listen on; empty: every address. With one set, discovery listens on the broadcast
    // address alone (a socket bound to a unicast address hears no broadcast).
    QString BindAddress;

    bool operator==(const TTetheringNetworkSettings&) const = default;
};

enum class TRemoteResourceType { rrtString, rrtStream };

// A resource received from a peer: a hint (the sender's description) and a text or a stream as its value, and
// the remote profile that sent it.
struct TRemoteResource {
    QString Hint;
    TRemoteResourceType ResType = TRemoteResourceType::rrtString;
    QString StringValue;
    QByteArray StreamValue;
    TTetheringProfileInfo Profile;
};

class TTetheringAppProfile;
class TqxTetheringNetworkAdapter;

// A manager and its network: made idle; the network starts at the first discovery, pairing or connect (or with
// SetEnabled) and stops when the manager is freed, telling paired managers. The connection operations may be
// called from any thread at the same time as the others; the events are the main thread's. A manager outlives the
// profiles that use it. Tests replace the four connection operations to stand in for a network.
class TTetheringManager {
public:
    static constexpr std::uint32_t DefaultDiscoveryTimeout = 1500;

    TTetheringManager();
    virtual ~TTetheringManager();
    TTetheringManager(const TTetheringManager&) = delete;
    TTetheringManager& operator=(const TTetheringManager&) = delete;

    // A GUID text made with the manager; peers know it by this.
    QString Identifier() const;
    QString Text() const;
    void SetText(const QString& AValue);
    // This computer as its peers know it: the identifier its pairings are kept under (a GUID text made with the
    // manager until the program sets the one it keeps) and its name (the host name until set).
    QString DeviceIdentifier() const;
    QString DeviceName() const;
    void SetDevice(const QString& AIdentifier, const QString& AName);
    // The pairing keys (32 bytes) of the computers this one is paired with, by device identifier: only these
    // connect, either way. Pairing adds one (OnPaired), unpairing takes it away.
    void SetPairingKeys(const std::map<QString, QByteArray>& AKeys);
    void RemovePairingKey(const QString& ADeviceIdentifier);
    bool IsPaired(const QString& ADeviceIdentifier) const;
    // "Network" (the only adapter) must be among them, else nothing is sent or heard.
    QString AllowedAdapters() const;
    void SetAllowedAdapters(const QString& AValue);
    TTetheringNetworkSettings NetworkSettings() const;
    // A running network starts again with the new settings; its pairings end.
    void SetNetworkSettings(const TTetheringNetworkSettings& AValue);
    bool Enabled() const;
    void SetEnabled(bool AValue);
    // From now on discovery queries go unanswered, while the network stays as it is: for a manager about to be
    // freed in the background, which a manager made next on this computer (a window opened again) must not find.
    void Withdraw();

    // Discovery in the background: queries are broadcast over ATimeout milliseconds; OnNewManager tells of each
    // manager not known before, OnEndManagersDiscovery of those that answered.
    void DiscoverManagers(std::uint32_t ATimeout = DefaultDiscoveryTimeout);
    // Discovery, then a connection to every manager that answered from a computer this one is paired with; ends
    // with OnEndManagersDiscovery, OnEndProfilesDiscovery and OnEndAutoConnect.
    void AutoConnect(std::uint32_t ATimeout = DefaultDiscoveryTimeout);
    // Pairs with the manager's computer by a code, in the background: the other side shows the code
    // (OnPairingRequest), OnRequestPairingCode asks this side's user for it, GivePairingCode answers. OnPaired and
    // OnEndProfilesDiscovery follow when it worked, OnConnectionRefused when it was refused.
    void PairManager(const TTetheringManagerInfo& AManager);
    // The code typed for the pairing with the manager that OnRequestPairingCode asked for; empty: cancelled.
    void GivePairingCode(const QString& AManagerIdentifier, const QString& ACode);
    // Ends the connection on both sides and forgets the pairing on both (each side's OnUnPairManager follows).
    void UnPairManager(const TTetheringManagerInfo& AManager);

    // The managers discovery found; the paired ones; the profiles of the paired ones.
    QList<TTetheringManagerInfo> RemoteManagers() const;
    QList<TTetheringManagerInfo> PairedManagers() const;
    QList<TTetheringProfileInfo> RemoteProfiles() const;

    // The remote profile is among the local profile's connected profiles and its connection is up.
    virtual bool IsConnected(const TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote);
    // Pairs with the remote profile's manager when needed and connects the two profiles; true when it worked.
    virtual bool Connect(TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote);
    virtual bool Disconnect(TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote);
    // Hands the stream to the remote profile as a resource named ADescription and waits until its manager took
    // it: true then, false when it has no such profile. Raises ETetheringException on a broken or silent
    // connection (which is then dropped) and for a stream larger than a frame carries.
    virtual bool SendStream(TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote,
                            const QString& ADescription, const QByteArray& AStream);

    // Events, on the main thread.
    TqxMethod<const TTetheringManagerInfo&> OnNewManager;
    TqxMethod<const QList<TTetheringManagerInfo>&> OnEndManagersDiscovery;
    TqxMethod<const QList<TTetheringProfileInfo>&> OnEndProfilesDiscovery;
    TqxProc OnEndAutoConnect;
    // A paired manager said it shuts down, or its connection broke.
    TqxMethod<const TTetheringManagerInfo&> OnRemoteManagerShutdown;
    // A connection with a paired manager was dropped for a fault: the peer broke the wire format (a frame too
    // large, malformed or out of turn), went silent, or the network failed. AReason says which. Whatever the
    // peer had sent on it after the last resource delivered is lost; a later connect pairs anew.
    TqxMethod<const TTetheringManagerInfo&, const QString&> OnConnectionDropped;
    // The pairing with the manager's computer ended (by either side): its key is forgotten here.
    TqxMethod<const TTetheringManagerInfo&> OnUnPairManager;
    // A computer asks to pair: show ACode to this side's user and leave AAccept true, or refuse (false).
    TqxMethod<const TTetheringManagerInfo&, const QString&, bool&> OnPairingRequest;
    // The other side shows a code: ask this side's user for it and answer with GivePairingCode.
    TqxMethod<const TTetheringManagerInfo&> OnRequestPairingCode;
    // A pairing succeeded: the program keeps AKey for the remote computer (the manager holds it already).
    TqxMethod<const TTetheringManagerInfo&, const QByteArray&> OnPaired;
    // A connection or pairing was refused, nothing of it used.
    TqxMethod<const TTetheringRefused&> OnConnectionRefused;

private:
    friend class TTetheringAppProfile;
    friend class TqxTetheringNetworkAdapter;

    void AddProfile(TTetheringAppProfile* AProfile);
    void ProfileChanged(TTetheringAppProfile* AProfile);
    void RemoveProfile(TTetheringAppProfile* AProfile);
    // Runs on the main thread: the profile's resource handler, unless the profile or the manager is gone.
    void DeliverResource(const QString& AProfileID, TRemoteResource& AResource);

    // Work queued for the main thread runs only while the manager lives; a manager freed on another thread
    // waits for work under way.
    struct TGate {
        std::recursive_mutex Lock;
        TTetheringManager* Manager = nullptr;
    };
    std::shared_ptr<TGate> FGate;
    std::unique_ptr<TqxTetheringNetworkAdapter> FAdapter;
    std::map<QString, TTetheringAppProfile*> FProfiles;  // under FGate->Lock
};

// A local app profile: its text and group are what peers list; resources sent to it arrive in
// OnResourceReceived on the main thread. Without a manager nothing connects and nothing is sent.
class TTetheringAppProfile {
public:
    explicit TTetheringAppProfile(TTetheringManager* AManager = nullptr);
    virtual ~TTetheringAppProfile();
    TTetheringAppProfile(const TTetheringAppProfile&) = delete;
    TTetheringAppProfile& operator=(const TTetheringAppProfile&) = delete;

    TTetheringManager* Manager() const { return FManager; }
    // Tells the profile first (ManagerChanging), then changes the manager.
    void SetManager(TTetheringManager* AManager);

    // A GUID text made with the profile.
    QString Identifier() const { return FIdentifier; }
    QString Text() const;
    void SetText(const QString& AValue);
    QString Group() const;
    void SetGroup(const QString& AValue);
    TTetheringProfileInfo Info() const;

    virtual bool IsConnected(const TTetheringProfileInfo& ARemote);
    virtual bool Connect(const TTetheringProfileInfo& ARemote);
    virtual bool Disconnect(const TTetheringProfileInfo& ARemote);
    virtual bool SendStream(const TTetheringProfileInfo& ARemote, const QString& ADescription,
                            const QByteArray& AStream);

    TqxMethod<TRemoteResource&> OnResourceReceived;

protected:
    // Work that runs through the current manager ends here, before another manager takes over.
    virtual void ManagerChanging() {}

private:
    const QString FIdentifier;
    mutable std::mutex FInfoLock;
    QString FText;
    QString FGroup;
    // Read by sending threads while the main thread may change it.
    std::atomic<TTetheringManager*> FManager;
};
