/*
 * Connects the exchange code to the running program at start and takes it apart again at the end.
 * RegisterExchange installs the settings adapter, the news listener's factory and the import
 * helpers; FinalizeExchange frees the news center, the two forms and the threads and withdraws the
 * adapter. CountOnlineServicesRun stands apart and updates the usage record in the news and ad
 * files.
 */
#include "ExchangeRegistration.h"

#include "AppInfo.h"
#include "HasNewSoftVersionPromptForm.h"
#include "ImportInfoHelper.h"
#include "KdNewsListener.h"
#include "Local.h"
#include "NewsForm.h"
#include "OnlineServiceSettings.h"
#include "Options.h"
#include "SynchronizeForm.h"
#include "qxAdList.h"
#include "qxAppUsedInfo.h"
#include "qxInternetUtils.h"
#include "qxNewsCenter.h"
#include "qxNewsUtils.h"

namespace {

// The online services' settings over the program's paths, regional settings and options.
class TAppOnlineServiceSettings : public IOnlineServiceSettings {
public:
    // The adapter caches nothing: each getter asks its source again at every call.
    QString ProductDataPath() const override { return TAppInfo::AppDataPath(); }
    QString OptionsFile() const override { return TAppInfo::OptionsFile(); }
    QString PortableEditionFile() const override { return TAppInfo::PortableEditionFile(); }
    QString NetworkEditionFile() const override { return TAppInfo::NetworkEditionFile(); }
    // The folder of the news index: the ping's file lies beside it.
    QString NewsFolderURL() const override
    {
        return TInternetUtils::ExtractDomainNameFromURL(TLocal::Sole().NewsInfoURL());
    }
    bool GetInstStatSuccess(const QString& AID) const override { return TOptions::Sole().GetInstStatSuccess(AID); }
    void SetInstStatSuccess(const QString& AID, bool AValue) override
    {
        TOptions::Sole().SetInstStatSuccess(AID, AValue);
        // Saved at once, so the flag does not depend on a later save of the options.
        TOptions::Sole().Save();
    }
};

TAppOnlineServiceSettings& AppOnlineServiceSettings()
{
    // Being static, the object outlives RegisterExchange, which passes on only its address.
    static TAppOnlineServiceSettings settings;
    return settings;
}

constexpr int MaxCountedRuns = 3;

}  // namespace

void RegisterExchange()
{
    SetOnlineServiceSettings(&AppOnlineServiceSettings());
    TqxNewsCenter::Sole().Init([] { return std::make_unique<TKdNewsListener>(); });
    RegisterImportInfoHelpers();
}

void FinalizeExchange()
{
    TqxNewsCenter::FreeSole();
    // Deleting a null pointer does nothing, so a Current() that returns null needs no test.
    delete TNewsForm::Current();
    delete THasNewSoftVersionPromptForm::Current();
    SetOnlineServiceSettings(nullptr);
    TqxTetherManager::FreeThreads();
}

void CountOnlineServicesRun()
{
    for (const QString& file : {TqxNewsUtils::GetNewsIniFile(), TqxAdUtils::GetAdIniFile()})
        if (!file.isEmpty())
            TqxAppUsedInfo::UpdateAppUsedInfo(file, MaxCountedRuns);
}
