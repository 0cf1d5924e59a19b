/*
 * Passes the calls of a tethering manager on to its network adapter and keeps the table that leads
 * received resources back to local profiles. A profile's operation goes through its current
 * manager, which gives the adapter the profile's identifier instead of the object. On the way back
 * DeliverResource finds the profile by that identifier and fires its event. The gate, shared by
 * manager and adapter, guards the table and tells whether the manager still lives; a separate lock
 * in each profile guards its text and group.
 */
#include "qxAppTethering.h"

#include "qxTetheringNetworkAdapter.h"

#include <QUuid>

TTetheringManager::TTetheringManager()
    : FGate(std::make_shared<TGate>()), FAdapter(std::make_unique<TqxTetheringNetworkAdapter>(FGate))
{
    // Set last: until the adapter is built, the gate names no manager. FGate is declared before
    // FAdapter, so it exists when the adapter receives it.
    FGate->Manager = this;
}

TTetheringManager::~TTetheringManager()
{
    {
        // Waits for an event of this manager that runs on the main thread now; none runs afterwards.
        std::lock_guard<std::recursive_mutex> lock(FGate->Lock);
        FGate->Manager = nullptr;
    }
    // Called after the lock is released, so a thread that needs the gate is not held up while the
    // network ends.
    FAdapter->Finish();
}

QString TTetheringManager::Identifier() const { return FAdapter->Identifier(); }

QString TTetheringManager::Text() const { return FAdapter->Text(); }

void TTetheringManager::SetText(const QString& AValue) { FAdapter->SetText(AValue); }

QString TTetheringManager::DeviceIdentifier() const { return FAdapter->DeviceIdentifier(); }

QString TTetheringManager::DeviceName() const { return FAdapter->DeviceName(); }

void TTetheringManager::SetDevice(const QString& AIdentifier, const QString& AName)
{
    FAdapter->SetDevice(AIdentifier, AName);
}

void TTetheringManager::SetPairingKeys(const std::map<QString, QByteArray>& AKeys) { FAdapter->SetPairingKeys(AKeys); }

void TTetheringManager::RemovePairingKey(const QString& ADeviceIdentifier)
{
    FAdapter->RemovePairingKey(ADeviceIdentifier);
}

bool TTetheringManager::IsPaired(const QString& ADeviceIdentifier) const
{
    return FAdapter->IsPaired(ADeviceIdentifier);
}

QString TTetheringManager::AllowedAdapters() const { return FAdapter->AllowedAdapters(); }

void TTetheringManager::SetAllowedAdapters(const QString& AValue) { FAdapter->SetAllowedAdapters(AValue); }

TTetheringNetworkSettings TTetheringManager::NetworkSettings() const { return FAdapter->Settings(); }

void TTetheringManager::SetNetworkSettings(const TTetheringNetworkSettings& AValue) { FAdapter->SetSettings(AValue); }

bool TTetheringManager::Enabled() const { return FAdapter->Running(); }

void TTetheringManager::SetEnabled(bool AValue)
{
    if (AValue)
        FAdapter->EnsureStarted();
    else
        FAdapter->Stop();
}

void TTetheringManager::Withdraw() { FAdapter->Withdraw(); }

void TTetheringManager::DiscoverManagers(std::uint32_t ATimeout) { FAdapter->Discover(ATimeout, false); }

void TTetheringManager::AutoConnect(std::uint32_t ATimeout) { FAdapter->Discover(ATimeout, true); }

void TTetheringManager::PairManager(const TTetheringManagerInfo& AManager) { FAdapter->PairInBackground(AManager); }

void TTetheringManager::GivePairingCode(const QString& AManagerIdentifier, const QString& ACode)
{
    FAdapter->GivePairingCode(AManagerIdentifier, ACode);
}

void TTetheringManager::UnPairManager(const TTetheringManagerInfo& AManager) { FAdapter->UnPair(AManager); }

QList<TTetheringManagerInfo> TTetheringManager::RemoteManagers() const { return FAdapter->RemoteManagers(); }

QList<TTetheringManagerInfo> TTetheringManager::PairedManagers() const { return FAdapter->PairedManagers(); }

QList<TTetheringProfileInfo> TTetheringManager::RemoteProfiles() const { return FAdapter->RemoteProfiles(); }

bool TTetheringManager::IsConnected(const TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote)
{
    return FAdapter->IsConnected(ALocal.Identifier(), ARemote);
}

bool TTetheringManager::Connect(TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote)
{
    return FAdapter->Connect(ALocal.Identifier(), ARemote);
}

bool TTetheringManager::Disconnect(TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote)
{
    return FAdapter->Disconnect(ALocal.Identifier(), ARemote);
}

bool TTetheringManager::SendStream(TTetheringAppProfile& ALocal, const TTetheringProfileInfo& ARemote,
                                   const QString& ADescription, const QByteArray& AStream)
{
    return FAdapter->Send(ALocal.Identifier(), ARemote, ADescription, AStream);
}

// The table comes first, so the profile can be found by the time the adapter knows of it. The lock
// covers the table alone and is released before the adapter is called.
void TTetheringManager::AddProfile(TTetheringAppProfile* AProfile)
{
    {
        std::lock_guard<std::recursive_mutex> lock(FGate->Lock);
        FProfiles[AProfile->Identifier()] = AProfile;
    }
    FAdapter->SetLocalProfile(AProfile->Info());
}

void TTetheringManager::ProfileChanged(TTetheringAppProfile* AProfile) { FAdapter->SetLocalProfile(AProfile->Info()); }

void TTetheringManager::RemoveProfile(TTetheringAppProfile* AProfile)
{
    {
        // Waits for a resource being handed to this profile on the main thread.
        std::lock_guard<std::recursive_mutex> lock(FGate->Lock);
        FProfiles.erase(AProfile->Identifier());
    }
    FAdapter->RemoveLocalProfile(AProfile->Identifier());
}

// Takes no lock itself: FProfiles is guarded by FGate->Lock, so the caller must hold it. An
// identifier no longer in the table drops the resource silently; find, unlike operator[], adds no
// null entry for it.
void TTetheringManager::DeliverResource(const QString& AProfileID, TRemoteResource& AResource)
{
    const auto it = FProfiles.find(AProfileID);
    if (it != FProfiles.end())
        it->second->OnResourceReceived(AResource);
}

// FManager is set before AddProfile runs, because Info reads the manager's identifier through it.
// The text and group announced here are still empty; SetText and SetGroup announce them again.
TTetheringAppProfile::TTetheringAppProfile(TTetheringManager* AManager)
    : FIdentifier(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()), FManager(AManager)
{
    if (AManager)
        AManager->AddProfile(this);
}

// RemoveProfile locks the manager's gate, so the manager must still exist here.
TTetheringAppProfile::~TTetheringAppProfile()
{
    if (TTetheringManager* manager = FManager)
        manager->RemoveProfile(this);
}

void TTetheringAppProfile::SetManager(TTetheringManager* AManager)
{
    if (AManager == FManager)
        return;
    // FManager is still the old manager during this call, so an override can finish its work
    // through it. Setting the same manager again returns earlier and does not get here.
    ManagerChanging();
    if (TTetheringManager* old = FManager)
        old->RemoveProfile(this);
    // Must precede AddProfile: the Info it announces would otherwise carry the old manager's
    // identifier.
    FManager = AManager;
    if (AManager)
        AManager->AddProfile(this);
}

QString TTetheringAppProfile::Text() const
{
    std::lock_guard<std::mutex> lock(FInfoLock);
    return FText;
}

// The lock ends before ProfileChanged, which calls Info on this thread: Info locks FInfoLock
// again, and a std::mutex held twice by one thread deadlocks. SetGroup keeps the same order.
void TTetheringAppProfile::SetText(const QString& AValue)
{
    {
        std::lock_guard<std::mutex> lock(FInfoLock);
        FText = AValue;
    }
    if (TTetheringManager* manager = FManager)
        manager->ProfileChanged(this);
}

QString TTetheringAppProfile::Group() const
{
    std::lock_guard<std::mutex> lock(FInfoLock);
    return FGroup;
}

void TTetheringAppProfile::SetGroup(const QString& AValue)
{
    {
        std::lock_guard<std::mutex> lock(FInfoLock);
        FGroup = AValue;
    }
    if (TTetheringManager* manager = FManager)
        manager->ProfileChanged(this);
}

TTetheringProfileInfo TTetheringAppProfile::Info() const
{
    TTetheringProfileInfo info;
    // Asked before FInfoLock is taken, so no call into the manager runs under that lock.
    if (TTetheringManager* manager = FManager)
        info.ManagerIdentifier = manager->Identifier();
    info.ProfileIdentifier = FIdentifier;
    std::lock_guard<std::mutex> lock(FInfoLock);
    info.ProfileText = FText;
    info.ProfileGroup = FGroup;
    return info;
}

// The atomic FManager is loaded once, so the null test and the call use the same pointer even when
// SetManager changes it in between. Without a manager the answer is false; the three operations
// below work alike.
bool TTetheringAppProfile::IsConnected(const TTetheringProfileInfo& ARemote)
{
    TTetheringManager* manager = FManager;
    return manager && manager->IsConnected(*this, ARemote);
}

bool TTetheringAppProfile::Connect(const TTetheringProfileInfo& ARemote)
{
    TTetheringManager* manager = FManager;
    return manager && manager->Connect(*this, ARemote);
}

bool TTetheringAppProfile::Disconnect(const TTetheringProfileInfo& ARemote)
{
    TTetheringManager* manager = FManager;
    return manager && manager->Disconnect(*this, ARemote);
}

bool TTetheringAppProfile::SendStream(const TTetheringProfileInfo& ARemote, const QString& ADescription,
                                      const QByteArray& AStream)
{
    TTetheringManager* manager = FManager;
    return manager && manager->SendStream(*this, ARemote, ADescription, AStream);
}
