#include "Options.h"
#include "qxHostUtils.h"
#include "qxTetheringSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class TetheringSettings : public ::testing::Test {
protected:
    void TearDown() override
    {
        TOptions::Sole().IniFile().EraseSection("Synchronize");
        TOptions::FreeSole();
    }
    static void Set(const char* AKey, const QString& AValue)
    {
        TOptions::Sole().IniFile().WriteString("Synchronize", AKey, AValue);
    }
};

// Unset values are the defaults every peer shares; a value that is not one of its kind reads as the default too.
TEST_F(TetheringSettings, OptionsOverrideTheSharedDefaults)
{
    const TTetheringNetworkSettings defaults;
    TTetheringNetworkSettings settings = TqxTetheringSettings::NetworkSettings();
    EXPECT_EQ(settings, defaults);
    EXPECT_EQ(TqxTetheringSettings::ProfileGroup(), TqxTetheringSettings::DefaultProfileGroup);
    EXPECT_EQ(TqxTetheringSettings::PairingPassword(), TqxTetheringSettings::DefaultPairingPassword);

    Set("BroadcastAddress", "192.168.5.255");
    Set("DiscoveryPort", "40000");
    Set("ListenPort", "0");
    Set("ProfileGroup", "{11111111-2222-3333-4444-555555555555}");
    Set("PairingPassword", "our own");
    settings = TqxTetheringSettings::NetworkSettings();
    EXPECT_EQ(settings.BroadcastAddress, "192.168.5.255");
    EXPECT_EQ(settings.DiscoveryPort, 40000);
    EXPECT_EQ(settings.ListenPort, 0) << "any free port";
    EXPECT_EQ(TqxTetheringSettings::ProfileGroup(), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(TqxTetheringSettings::PairingPassword(), "our own");

    Set("BroadcastAddress", "my-router");
    Set("DiscoveryPort", "0");
    Set("ListenPort", "70000");
    Set("PairingPassword", "  ");
    settings = TqxTetheringSettings::NetworkSettings();
    EXPECT_EQ(settings.BroadcastAddress, defaults.BroadcastAddress);
    EXPECT_EQ(settings.DiscoveryPort, defaults.DiscoveryPort);
    EXPECT_EQ(settings.ListenPort, defaults.ListenPort);
    EXPECT_EQ(TqxTetheringSettings::PairingPassword(), TqxTetheringSettings::DefaultPairingPassword);
}

// What every device on the network lists of this one: its name and platform, nothing more.
TEST_F(TetheringSettings, TheProfileTextHoldsNameAndPlatformOnly)
{
    const QJsonObject text = QJsonDocument::fromJson(TqxTetheringSettings::DeviceProfileText().toUtf8()).object();
    EXPECT_EQ(text.keys(), (QStringList{"Name", "Platform"}));
    EXPECT_EQ(text.value("Name").toString(), TqxUtils::GetHostName());
    EXPECT_EQ(text.value("Platform").toString(), "0");
}

}  // namespace
