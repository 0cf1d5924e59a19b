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

    Set("BroadcastAddress", "192.168.5.255");
    Set("DiscoveryPort", "40000");
    Set("ListenPort", "0");
    Set("ProfileGroup", "{11111111-2222-3333-4444-555555555555}");
    settings = TqxTetheringSettings::NetworkSettings();
    EXPECT_EQ(settings.BroadcastAddress, "192.168.5.255");
    EXPECT_EQ(settings.DiscoveryPort, 40000);
    EXPECT_EQ(settings.ListenPort, 0) << "any free port";
    EXPECT_EQ(TqxTetheringSettings::ProfileGroup(), "{11111111-2222-3333-4444-555555555555}");

    Set("BroadcastAddress", "my-router");
    Set("DiscoveryPort", "0");
    Set("ListenPort", "70000");
    settings = TqxTetheringSettings::NetworkSettings();
    EXPECT_EQ(settings.BroadcastAddress, defaults.BroadcastAddress);
    EXPECT_EQ(settings.DiscoveryPort, defaults.DiscoveryPort);
    EXPECT_EQ(settings.ListenPort, defaults.ListenPort);
}

// What every paired device lists of this one: its name and platform, nothing more; the platform is the one this
// runs on, by the code peers list.
TEST_F(TetheringSettings, TheProfileTextHoldsNameAndPlatformOnly)
{
    const QJsonObject text = QJsonDocument::fromJson(TqxTetheringSettings::DeviceProfileText().toUtf8()).object();
    EXPECT_EQ(text.keys(), (QStringList{"Name", "Platform"}));
    EXPECT_EQ(text.value("Name").toString(), TqxUtils::GetHostName());
    EXPECT_EQ(text.value("Platform").toString(), TqxTetheringSettings::PlatformCode());
#ifdef Q_OS_LINUX
    EXPECT_EQ(TqxTetheringSettings::PlatformCode(), "4");
    EXPECT_EQ(TqxTetheringSettings::PlatformName("4"), "Linux");
#endif
    EXPECT_EQ(TqxTetheringSettings::PlatformName("0"), "Windows");
    EXPECT_EQ(TqxTetheringSettings::PlatformName("3"), "Android");
    EXPECT_EQ(TqxTetheringSettings::PlatformName("9"), "");
    EXPECT_EQ(TqxTetheringSettings::PlatformName("x"), "");
}

}  // namespace
