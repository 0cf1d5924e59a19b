#pragma once
// The settings of the synchronisation's LAN layer, section "Synchronize" of the options file: where discovery goes
// and which ports are used ("BroadcastAddress", "DiscoveryPort", "ListenPort") and the group every peer's profile
// joins ("ProfileGroup"). Peers of one network must agree, so the defaults are the same in every copy; a missing or
// unreadable value reads as its default. Nothing here is ever written. Nothing here is secret either: computers
// pair by a code their users exchange (TKdSyncPairings keeps what pairing gave), never by a setting.

#include "qxAppTethering.h"

#include <QString>

namespace TqxTetheringSettings {

inline constexpr char DefaultProfileGroup[] = "{3B7E2A90-5C4D-4F1E-9A26-8D0C7B1E4F52}";

TTetheringNetworkSettings NetworkSettings();
QString ProfileGroup();
// The text of the local profile, which every paired device lists: the computer's name and its platform code,
// nothing that identifies or unlocks the data file.
QString DeviceProfileText();
// The platform code of the computer this runs on: "0" Windows, "1" Mac, "2" iOS, "3" Android, "4" Linux (the
// codes peers list, from QSysInfo), "5" any other system.
QString PlatformCode();
// The name of a platform code; empty for a code not known.
QString PlatformName(const QString& ACode);

}  // namespace TqxTetheringSettings
