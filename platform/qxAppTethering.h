#pragma once
// The app-tethering stand-in as far as the sending of string messages needs it: the description of a remote
// profile, a manager that carries the connections, the local app profile that sends through its manager, and a
// received resource. The network layer itself (discovery, pairing, framed messages) implements TTetheringManager.

#include <QByteArray>
#include <QString>
#include <atomic>

// What a peer is known by: its manager and profile identifiers, the text and group it announces.
struct TTetheringProfileInfo {
    QString ManagerIdentifier;
    QString ProfileIdentifier;
    QString ProfileText;
    QString ProfileGroup;
    QString ProfileType;
    int ProfileVersion = 0;

    bool operator==(const TTetheringProfileInfo&) const = default;
};

class TTetheringAppProfile;

// The connections of a manager's local profiles to remote ones. Every operation may be called from any thread at
// the same time as the others; a manager outlives the profiles that use it.
class TTetheringManager {
public:
    virtual ~TTetheringManager() = default;

    // The remote profile is among the local profile's connected profiles and its connection is up.
    virtual bool IsConnected(const TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote) = 0;
    // Connects with the default protocol and adapter; true when it worked.
    virtual bool Connect(TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote) = 0;
    virtual bool Disconnect(TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote) = 0;
    // Hands the stream to the remote profile as a resource named ADescription; true once it was delivered.
    // May raise on a broken connection.
    virtual bool SendStream(TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote,
                            const QString& ADescription, const QByteArray& AStream) = 0;
};

// A local app profile. Without a manager nothing connects and nothing is sent.
class TTetheringAppProfile {
public:
    explicit TTetheringAppProfile(TTetheringManager* AManager = nullptr) : FManager(AManager) {}
    virtual ~TTetheringAppProfile() = default;
    TTetheringAppProfile(const TTetheringAppProfile&) = delete;
    TTetheringAppProfile& operator=(const TTetheringAppProfile&) = delete;

    TTetheringManager* Manager() const { return FManager; }
    // Tells the profile first (ManagerChanging), then changes the manager.
    void SetManager(TTetheringManager* AManager);

    virtual bool IsConnected(const TTetheringProfileInfo& ARemote);
    virtual bool Connect(const TTetheringProfileInfo& ARemote);
    virtual bool Disconnect(const TTetheringProfileInfo& ARemote);
    virtual bool SendStream(const TTetheringProfileInfo& ARemote, const QString& ADescription,
                            const QByteArray& AStream);

protected:
    // Work that runs through the current manager ends here, before another manager takes over.
    virtual void ManagerChanging() {}

private:
    // Read by sending threads while the main thread may change it.
    std::atomic<TTetheringManager*> FManager;
};

enum class TRemoteResourceType { rrtString, rrtStream };

// A resource received from a peer: a hint (the sender's description) and a text or a stream as its value.
struct TRemoteResource {
    QString Hint;
    TRemoteResourceType ResType = TRemoteResourceType::rrtString;
    QString StringValue;
    QByteArray StreamValue;
};
