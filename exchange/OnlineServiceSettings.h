#pragma once
// What the install ping, the news and the ads take from the program's settings (program paths, regional settings,
// options). RegisterExchange() installs the program's (not owned) and FinalizeExchange() clears it; tests install
// their own. Without one there is no ping and no news or ad folder.

#include <QString>

class IOnlineServiceSettings {
public:
    virtual ~IOnlineServiceSettings() = default;

    // The product's per-user folder (in the portable installation the program's folder), ending with "/".
    virtual QString ProductDataPath() const = 0;
    // The application options file, and the portable- and network-edition marker files.
    virtual QString OptionsFile() const = 0;
    virtual QString PortableEditionFile() const = 0;
    virtual QString NetworkEditionFile() const = 0;
    // The address of the maker's news folder, ending with "/"; the ping's file lies there.
    virtual QString NewsFolderURL() const = 0;
    // Whether the ping for these edition flags succeeded before; the setter also saves the options file.
    virtual bool GetInstStatSuccess(const QString& AID) const = 0;
    virtual void SetInstStatSuccess(const QString& AID, bool AValue) = 0;
};

void SetOnlineServiceSettings(IOnlineServiceSettings* ASettings);
IOnlineServiceSettings* GetOnlineServiceSettings();
