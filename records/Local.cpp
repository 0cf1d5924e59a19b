/*
 * Works out where language-dependent files lie and which defaults and web addresses apply. Paths
 * start from the language name kept in the language ini and drop back to the English folder where
 * something is absent, at a point that differs from method to method. The static path helpers work
 * this out afresh on each call, whereas values of "Local.ini" come through FIniFile, which is
 * replaced only in AppLanguageChanged. A changed choice therefore reaches the paths at once, but
 * the values only after that notification.
 */
#include "Local.h"

#include "AppInfo.h"
#include "qxIniFile.h"
#include "qxLanguageEnvironment.h"
#include "qxSoleSlot.h"

#include <QFileInfo>

namespace {

const QString SectionGeneral = QStringLiteral("General");
const QString SectionURL = QStringLiteral("URL");
const QString English = QStringLiteral("English");

QString EnglishPath() { return TAppInfo::LanguagePath() + English + '/'; }

QString LocalIniOf(const QString& ALocalPath) { return ALocalPath + QStringLiteral("Local.ini"); }

QString WithTrailingSlash(const QString& AUrl) { return AUrl.endsWith('/') ? AUrl : AUrl + '/'; }

}  // namespace

TLocal& TLocal::Sole() { return *Sole(true); }

TLocal* TLocal::Sole(bool ACreate)
{
    return TqxSoleSlot<TLocal>::Get(ACreate, [] { return new TLocal; });
}

void TLocal::FreeSole() { TqxSoleSlot<TLocal>::Free(); }

// The file is opened in the initializer, before the registration in the body, so a language
// notification finds FIniFile set; AppLanguageChanged dereferences it without a test.
TLocal::TLocal() : FIniFile(std::make_unique<TqxIniFile>(LocalIniOf(GetLocalPath()), TIniMode::tiomWriteThrough))
{
    TqxMultiLang::Sole().RegisterPrimaryListener(this);
}

TLocal::~TLocal()
{
    // Asks for the manager with false, so that destroying this object late in shutdown does not
    // create a new one merely to unregister from it.
    if (TqxMultiLang* languages = TqxMultiLang::Sole(false))
        languages->UnRegisterPrimaryListener(this);
}

QString TLocal::ChosenLanguage()
{
    const TqxIniFile choice(TAppInfo::LanguageIniFile(), TIniMode::tiomWriteThrough);
    return choice.ReadString(SectionGeneral, QStringLiteral("Language"), English);
}

QString TLocal::GetLocalPath()
{
    QString path = TAppInfo::LanguagePath() + ChosenLanguage() + '/';
    // Only the folder is tested, not the files in it: a language folder that lacks "Local.ini" is
    // still chosen, and the callers' defaults then apply.
    if (!QFileInfo(path).isDir())
        path = EnglishPath();
    return path;
}

QString TLocal::LocalIniFileName() const { return FIniFile->FileName(); }

void TLocal::AppLanguageChanged()
{
    // The path is worked out again from the stored choice, as the notification carries no
    // language. Switching between two languages that both lack a folder gives the English file
    // each time, so the open one is kept.
    const QString fileName = LocalIniOf(GetLocalPath());
    if (fileName.compare(FIniFile->FileName(), Qt::CaseInsensitive) != 0)
        FIniFile = std::make_unique<TqxIniFile>(fileName, TIniMode::tiomWriteThrough);
}

QString TLocal::General(const char* AKey, const QString& ADefault) const
{
    return FIniFile->ReadString(SectionGeneral, QLatin1String(AKey), ADefault);
}

QString TLocal::URL(const char* AKey, const QString& ADefault) const
{
    return FIniFile->ReadString(SectionURL, QLatin1String(AKey), ADefault);
}

int TLocal::GeneralInteger(const char* AKey, int ADefault) const
{
    return FIniFile->ReadInteger(SectionGeneral, QLatin1String(AKey), ADefault);
}

bool TLocal::GeneralBool(const char* AKey, bool ADefault) const
{
    return FIniFile->ReadBool(SectionGeneral, QLatin1String(AKey), ADefault);
}

QString TLocal::LinksValue(const char* AKey)
{
    // Lies beside the program, not in a language folder, so its addresses hold for every language.
    const QString file = TAppInfo::ExePath() + QStringLiteral("Links.ini");
    if (!QFileInfo(file).isFile())
        return {};
    return TqxIniFile(file).ReadString(SectionGeneral, QLatin1String(AKey));
}

QString TLocal::DefaultFileName() const { return General("DefaultFileName", QStringLiteral("MyCalendar")); }
QString TLocal::DefaultCountry() const { return General("DefaultCountry", {}); }

TEnterContactNameKind TLocal::DefaultEnterContactNameKind() const
{
    return TEnterContactNameKind(GeneralInteger("DefaultEnterContactNameKind", ecnkEnterPartialName));
}

TEnterPartialNameOrder TLocal::DefaultEnterPartialNameOrder() const
{
    return TEnterPartialNameOrder(GeneralInteger("DefaultEnterPartialNameOrder", epnoFirstNameLastName));
}

TFullNameOrder TLocal::DefaultFullNameOrder() const
{
    return TFullNameOrder(GeneralInteger("DefaultFullNameOrder", fnoFML));
}

bool TLocal::SupportsMiddleName() const { return GeneralBool("SupportsMiddleName", true); }
QString TLocal::DefaultIM1Title() const { return General("DefaultIM1Title", QStringLiteral("ICQ")); }
QString TLocal::DefaultIM2Title() const { return General("DefaultIM2Title", QStringLiteral("AOL Messenger")); }
QString TLocal::DefaultIM3Title() const { return General("DefaultIM3Title", QStringLiteral("MSN Messenger")); }
QString TLocal::DefaultIM4Title() const { return General("DefaultIM4Title", QStringLiteral("Custom Messenger")); }
QString TLocal::DefaultAbbrArithmeticGUIDString() const { return General("DefaultAbbrArithmetic", {}); }
QString TLocal::DefaultSurnameManagerGUIDString() const { return General("DefaultSurnameManager", {}); }
QString TLocal::DefaultSpareCalendarGUIDString() const { return General("DefaultSpareCalendar", {}); }
bool TLocal::AllowUseAllCalendars() const { return GeneralBool("AllowUseAllCalendars", false); }
QString TLocal::ProductName() const { return General("ProductName", {}); }
QString TLocal::CompanyName() const { return General("CompanyName", {}); }

bool TLocal::DefaultSupportsPHS() const
{
    // The low ten bits of a Windows language identifier are the primary language, the bits above
    // them the regional variant. 0x0804 and 0x0C04 both give 0x04, and 0x0411 gives 0x11, so each
    // region of the two languages matches.
    const int primaryLanguage = TqxLanguageEnvironment::Current().UserDefaultLangID() & 0x3FF;
    return primaryLanguage == 0x04 || primaryLanguage == 0x11;
}

QString TLocal::CompanyWebsiteURL() const
{
    return URL("CompanyWebsiteURL", QLatin1String(TLocalWebDefaults::CompanyWebsiteURL));
}

QString TLocal::ProductWebsiteURL() const
{
    return URL("ProductWebsiteURL", QLatin1String(TLocalWebDefaults::ProductWebsiteURL));
}

QString TLocal::TarvinPIMWebsiteURL() const
{
    // The replacement runs on a stored address as well as on the default; only the host text
    // changes, scheme and path stay, and an address with another host passes through unchanged.
    return URL("TarvinPIMWebsiteURL", QLatin1String(TLocalWebDefaults::TarvinPIMWebsiteURL))
        .replace(QLatin1String(TLocalWebDefaults::ProductLineHost), QLatin1String(TLocalWebDefaults::MobileProductHost),
                 Qt::CaseInsensitive);
}

QString TLocal::SupportEmail() const { return URL("SupportEmail", QLatin1String(TLocalWebDefaults::SupportEmail)); }

QString TLocal::LatestVerInfoFileURL() const
{
    // The default is built on the constant, not on ProductWebsiteURL(): a product site set in
    // "Local.ini" does not move this address, which needs its own key.
    return URL("LatestVerInfoFileURL", QLatin1String(TLocalWebDefaults::ProductWebsiteURL) + QStringLiteral("lvi.txt"));
}

QString TLocal::NewsInfoURL() const
{
    const QString link = LinksValue("NewsInfoURL");
    // An empty value counts as no override, so a blank key in "Links.ini" cannot switch the
    // address off.
    if (!link.isEmpty())
        return link;
    return URL("NewsInfoURL", QLatin1String(TLocalWebDefaults::ProductWebsiteURL) + QStringLiteral("news/news.txt"));
}

QString TLocal::AdInfoURL() const
{
    const QString link = LinksValue("AdInfoURL");
    if (!link.isEmpty())
        return link;
    return URL("AdInfoURL", QLatin1String(TLocalWebDefaults::ProductWebsiteURL) + QStringLiteral("ad/ad.txt"));
}

QString TLocal::OnlineHelpURL() const
{
    // Unlike the news and version addresses, this one follows a product site set in "Local.ini".
    // Such an address may lack the final slash, hence the helper.
    return WithTrailingSlash(ProductWebsiteURL()) + QStringLiteral("help/index.htm");
}

QString TLocal::GetHelpFile() const
{
    const QString localPath = GetLocalPath();
    const QString helpName = TAppInfo::ExeName() + QStringLiteral(".chm");
    if (TqxMultiLang::Sole().CurrIsEnglishLanguage())
        return localPath + helpName;
    // The final slash must go first, since QFileInfo gives an empty file name for a path that ends
    // in one. A path ending in "German/" yields "German", and the help name becomes the program's
    // name followed by "-German.chm".
    const QString languageFolder = QFileInfo(localPath.chopped(1)).fileName();
    const QString file = localPath + TAppInfo::ExeName() + '-' + languageFolder + QStringLiteral(".chm");
    // The help is the folder of pages named like the file without its extension (THelpManager::HelpFolder).
    if (QFileInfo::exists(file) || QFileInfo(file.chopped(4)).isDir())
        return file;
    // The English help carries no language suffix, and its path is returned without testing that
    // it exists.
    return EnglishPath() + helpName;
}

QString TLocal::GetHelpInfoFile() const
{
    // Starts from the folder GetHelpFile settled on, so when the help itself fell back to English,
    // the information file comes from there too.
    const QString file = QFileInfo(GetHelpFile()).path() + QStringLiteral("/HelpInfo.ini");
    if (QFileInfo::exists(file))
        return file;
    return EnglishPath() + QStringLiteral("HelpInfo.ini");
}

QString TLocal::GetHolidayPath() const
{
    // Does not use GetLocalPath, which tests only the language folder: a language that has its
    // folder but no "Holiday" in it must still get the English holidays.
    const QString path = TAppInfo::LanguagePath() + ChosenLanguage() + QStringLiteral("/Holiday/");
    if (QFileInfo(path).isDir())
        return path;
    return EnglishPath() + QStringLiteral("Holiday/");
}

bool TLocal::AllowImportAllHolidays() const
{
    // Read from the folder that GetHolidayPath chose, so the setting belongs to the same language
    // as the holiday files it governs.
    const QString file = GetHolidayPath() + QStringLiteral("Holiday.ini");
    if (!QFileInfo(file).isFile())
        return false;
    return TqxIniFile(file).ReadBool(SectionGeneral, QStringLiteral("AllowImportAllHolidays"), false);
}

// Falls back to English only with the whole language folder; the file itself is not tested, so the
// caller may receive the path of one that does not exist.
QString TLocal::GetRegionInfoFile() const { return GetLocalPath() + QStringLiteral("RegionInfo.ini"); }

QString TLocal::GetDefaultImportRulePath() const { return GetLocalPath() + QStringLiteral("DefaultImportRule/"); }
