#pragma once
// The settings of the synchronisation's LAN layer, section "Synchronize" of the options file: where discovery goes
// and which ports are used ("BroadcastAddress", "DiscoveryPort", "ListenPort"), the group every peer's profile
// joins ("ProfileGroup") and the pairing password every peer's manager asks for ("PairingPassword"). Peers of one
// network must agree, so the defaults are the same in every copy; a missing or unreadable value reads as its
// default. Nothing here is ever written.

#include "qxAppTethering.h"

#include <QString>

namespace TqxTetheringSettings {

inline constexpr char DefaultProfileGroup[] = "{3B7E2A90-5C4D-4F1E-9A26-8D0C7B1E4F52}";
inline constexpr char DefaultPairingPassword[] = "{A64F1C3E-2B8D-4E07-91F5-6C3D0E8B7A19}";

TTetheringNetworkSettings NetworkSettings();
QString ProfileGroup();
QString PairingPassword();
// The text of the local profile, which every device on the network lists: the computer's name and the platform
// code ("0", this program's), nothing that identifies or unlocks the data file.
QString DeviceProfileText();

}  // namespace TqxTetheringSettings
