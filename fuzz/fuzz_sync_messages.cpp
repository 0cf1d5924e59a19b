// The synchroniser's messages as a peer sends them (a peer sending anything): the first byte picks the message's
// name (one of the fourteen tables' packets, "SyncTime", "NextStep", "Done", "CancelSync" or a name it does not
// know), the rest is its text. Each input goes to a run of its own on the responder's side over a real data file,
// rolled back by the next one (a "Done" commits what the run applied, as a run does).
#include "FuzzSyncFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::MakeSyncFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const QStringList names = {
        QStringLiteral("T_Folder"),     QStringLiteral("T_Contact"),     QStringLiteral("T_Event"),
        QStringLiteral("T_EventItem"),  QStringLiteral("T_Task"),        QStringLiteral("T_Reminder"),
        QStringLiteral("T_Diary"),      QStringLiteral("T_StickyNote"),  QStringLiteral("T_Note"),
        QStringLiteral("T_Password"),   QStringLiteral("T_SoftRegCode"), QStringLiteral("T_EmailAccount"),
        QStringLiteral("T_FTPAccount"), QStringLiteral("T_FavoriteURL"), QStringLiteral("SyncTime"),
        QStringLiteral("NextStep"),     QStringLiteral("Done"),          QStringLiteral("CancelSync"),
        QStringLiteral("Ping")};
    static const TTetheringProfileInfo peer{QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"),
                                            QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000002}"),
                                            QStringLiteral("{}"),
                                            QString(),
                                            QString(),
                                            1};
    static TKdDBSynchronizer* run =
        new TKdDBSynchronizer(nullptr, peer, TSynchronizeDirection::Bidirectional, FuzzSupport::PeerDevice(), true,
                              nullptr, nullptr, FuzzSupport::SyncFile());
    if (ASize == 0)
        return 0;
    // The run of the input before rolls back; this one starts as the responder's does.
    run->Synchronize();
    TRemoteResource resource;
    resource.Hint = names[AData[0] % names.size()];
    resource.StringValue = QString::fromUtf8(FuzzSupport::Bytes(AData + 1, ASize - 1));
    resource.Profile = peer;
    run->ResourceReceived(resource);
    return 0;
}
