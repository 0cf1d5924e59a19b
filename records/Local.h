#pragma once
// TLocal: what depends on the user-interface language and on the distribution rather than on the user. Each
// language folder carries a "Local.ini" (sections "General" and "URL"): defaults of contact names and messenger
// titles, the name proposed for a new data file, the product and company names shown, the web addresses of the
// maker's services. A "Links.ini" beside the program overrides the news and advertisement addresses. Every
// property reads its file at each call; the object follows language switches as a primary listener of the
// language manager. One per process (Sole), freed by the records' end step.

#include "ContactTypes.h"
#include "qxClasses.h"
#include "qxMultiLang.h"

#include <QString>
#include <memory>

class TqxIniFile;

// The defaults of the "URL" section: the maker's sites and mail address.
namespace TLocalWebDefaults {
inline constexpr char CompanyWebsiteURL[] = "https://www.tarvinsoftware.com/";
inline constexpr char ProductWebsiteURL[] = "https://www.tarvincalendar.com/";
inline constexpr char TarvinPIMWebsiteURL[] = "https://www.tarvinpim.com/";
inline constexpr char SupportEmail[] = "support@tarvinsoftware.com";
// The product line's host that the product-line address names, and the host of the companion mobile product
// that replaces it.
inline constexpr char ProductLineHost[] = "www.tarvinpim.com";
inline constexpr char MobileProductHost[] = "www.velmora-mobile.com";
}  // namespace TLocalWebDefaults

class TLocal : public TNoRefInterfacedObject, public IAppLanguageChangedListener {
public:
    static TLocal& Sole();
    // With false, the object if it exists, else null.
    static TLocal* Sole(bool ACreate);
    static void FreeSole();

    TLocal();
    ~TLocal() override;
    TLocal(const TLocal&) = delete;
    TLocal& operator=(const TLocal&) = delete;

    // The folder of the chosen language (the "Language" of Language.ini, "English" by default), or the English
    // folder when that one does not exist. Installation data: never created, only read. Ends with "/".
    static QString GetLocalPath();
    // The "Local.ini" open now.
    QString LocalIniFileName() const;

    QString DefaultFileName() const;
    QString DefaultCountry() const;
    TEnterContactNameKind DefaultEnterContactNameKind() const;
    TEnterPartialNameOrder DefaultEnterPartialNameOrder() const;
    TFullNameOrder DefaultFullNameOrder() const;
    bool SupportsMiddleName() const;
    QString DefaultIM1Title() const;
    QString DefaultIM2Title() const;
    QString DefaultIM3Title() const;
    QString DefaultIM4Title() const;
    QString DefaultAbbrArithmeticGUIDString() const;
    QString DefaultSurnameManagerGUIDString() const;
    QString DefaultSpareCalendarGUIDString() const;
    bool AllowUseAllCalendars() const;
    // Empty means the version resource's.
    QString ProductName() const;
    QString CompanyName() const;
    // Not read from the file: the user's language is Chinese or Japanese.
    bool DefaultSupportsPHS() const;

    QString CompanyWebsiteURL() const;
    QString ProductWebsiteURL() const;
    // The stored address or its default, with the product line's host replaced by the mobile product's.
    QString TarvinPIMWebsiteURL() const;
    QString SupportEmail() const;
    QString LatestVerInfoFileURL() const;
    // "Links.ini" first when it names one, else "Local.ini".
    QString NewsInfoURL() const;
    QString AdInfoURL() const;
    QString OnlineHelpURL() const;

    QString GetHelpFile() const;
    QString GetHelpInfoFile() const;
    QString GetHolidayPath() const;
    bool AllowImportAllHolidays() const;
    QString GetRegionInfoFile() const;
    QString GetDefaultImportRulePath() const;

    // Reopens "Local.ini" when the new language resolves to another folder.
    void AppLanguageChanged() override;

private:
    QString General(const char* AKey, const QString& ADefault) const;
    QString URL(const char* AKey, const QString& ADefault) const;
    int GeneralInteger(const char* AKey, int ADefault) const;
    bool GeneralBool(const char* AKey, bool ADefault) const;
    // "Links.ini", section "General"; empty without the file or the key.
    static QString LinksValue(const char* AKey);
    static QString ChosenLanguage();

    std::unique_ptr<TqxIniFile> FIniFile;
};
