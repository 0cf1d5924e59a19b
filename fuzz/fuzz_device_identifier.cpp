// A peer's device identifier as it arrives in "RequestSync" and "AgreeSync" (and, its name and platform, as the
// profile text every paired device lists): read by path as the Synchronize window reads it, and taken by a
// synchroniser over a real data file (the peer's GUID, its kind of program, its T_SyncInfo rows paired with this
// file's to find the last runs).
#include "FuzzSyncFile.h"
#include "qxTetheringSettings.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::MakeSyncFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QString text = QString::fromUtf8(FuzzSupport::Bytes(AData, ASize));
    for (const char* path : {"Identifier.Version", "Identifier.Name", "Identifier.GUID", "Identifier.ProgType",
                             "SyncInfo.HasData", "Name", "Platform", "Identifier"})
        (void)TKdDBSynchronizer::GetJSONValue(text, QLatin1String(path));
    (void)TqxTetheringSettings::PlatformName(TKdDBSynchronizer::GetJSONValue(text, QStringLiteral("Platform")));
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return 0;
    static const TTetheringProfileInfo peer{QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"),
                                            QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000002}"),
                                            QStringLiteral("{}"),
                                            QString(),
                                            QString(),
                                            1};
    try {
        const TKdDBSynchronizer run(nullptr, peer, TSynchronizeDirection::Bidirectional, document.object(), false,
                                    nullptr, nullptr, FuzzSupport::SyncFile());
        (void)run.LastSyncLocalToRemoteTime();
        (void)run.LastSyncRemoteToLocalTime();
    } catch (const ESyncPeerError&) {
    }
    return 0;
}
