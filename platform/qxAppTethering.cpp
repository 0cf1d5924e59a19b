/*
 * Passes a profile's calls on to its current manager, with the profile itself as the local end,
 * and answers false when there is none.
 */
#include "qxAppTethering.h"

void TTetheringAppProfile::SetManager(TTetheringManager* AManager)
{
    // Setting the same manager again must not end the work running through it.
    if (AManager == FManager)
        return;
    ManagerChanging();
    FManager = AManager;
}

bool TTetheringAppProfile::IsConnected(const TTetheringProfileInfo& ARemote)
{
    // One read into a local keeps the null test and the call on the same manager.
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
