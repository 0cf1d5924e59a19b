/*
 * Checks how language-dependent settings are found: in Local.ini of the chosen language's folder,
 * in the English folder when that one is missing, and in built-in defaults when a key is absent.
 * The tests write small ini files into the fixture's program folder and then ask the one TLocal
 * object. Keeping the same reference while files and language change shows that the answers follow
 * the disk and not a first reading. For the news and ad addresses, Links.ini takes precedence over
 * Local.ini.
 */
#include "AppSettingsTestSupport.h"

#include <functional>

namespace {

using AppSettingsTest::AppSettingsFixture;
using TestSupport::WriteFile;

class LocalTest : public AppSettingsFixture {};

struct TLocalCase {
    const char* Key;
    std::function<QString(const TLocal&)> Read;
    QString Default;
    // The section header goes along, as the web addresses are read from [URL] and the other keys
    // from [General].
    QByteArray Stored;  // the line written into Local.ini
    QString Read_;      // what it then reads as
};

QString Text(bool AValue) { return AValue ? "true" : "false"; }

TEST_F(LocalTest, ReadsLocalIniAtEachCallWithItsDefaults)
{
    // The stored values differ from the defaults, so a getter that ignored the file would fail.
    // SupportsMiddleName is on by default and is therefore tested with 0, AllowUseAllCalendars the
    // other way round.
    const std::vector<TLocalCase> cases = {
        {"DefaultFileName", [](const TLocal& l) { return l.DefaultFileName(); }, "MyCalendar",
         "[General]\r\nDefaultFileName=Agenda", "Agenda"},
        {"DefaultCountry", [](const TLocal& l) { return l.DefaultCountry(); }, "",
         "[General]\r\nDefaultCountry=Ireland", "Ireland"},
        {"DefaultEnterContactNameKind",
         [](const TLocal& l) { return QString::number(l.DefaultEnterContactNameKind()); }, "0",
         "[General]\r\nDefaultEnterContactNameKind=1", "1"},
        {"DefaultEnterPartialNameOrder",
         [](const TLocal& l) { return QString::number(l.DefaultEnterPartialNameOrder()); }, "0",
         "[General]\r\nDefaultEnterPartialNameOrder=1", "1"},
        {"DefaultFullNameOrder", [](const TLocal& l) { return QString::number(l.DefaultFullNameOrder()); }, "1",
         "[General]\r\nDefaultFullNameOrder=7", "7"},
        {"SupportsMiddleName", [](const TLocal& l) { return Text(l.SupportsMiddleName()); }, "true",
         "[General]\r\nSupportsMiddleName=0", "false"},
        {"DefaultIM1Title", [](const TLocal& l) { return l.DefaultIM1Title(); }, "ICQ",
         "[General]\r\nDefaultIM1Title=QQ", "QQ"},
        {"DefaultIM2Title", [](const TLocal& l) { return l.DefaultIM2Title(); }, "AOL Messenger",
         "[General]\r\nDefaultIM2Title=Jabber", "Jabber"},
        {"DefaultIM3Title", [](const TLocal& l) { return l.DefaultIM3Title(); }, "MSN Messenger",
         "[General]\r\nDefaultIM3Title=Matrix", "Matrix"},
        {"DefaultIM4Title", [](const TLocal& l) { return l.DefaultIM4Title(); }, "Custom Messenger",
         "[General]\r\nDefaultIM4Title=Signal", "Signal"},
        {"DefaultAbbrArithmetic", [](const TLocal& l) { return l.DefaultAbbrArithmeticGUIDString(); }, "",
         "[General]\r\nDefaultAbbrArithmetic={0A}", "{0A}"},
        {"DefaultSurnameManager", [](const TLocal& l) { return l.DefaultSurnameManagerGUIDString(); }, "",
         "[General]\r\nDefaultSurnameManager={0B}", "{0B}"},
        {"DefaultSpareCalendar", [](const TLocal& l) { return l.DefaultSpareCalendarGUIDString(); }, "",
         "[General]\r\nDefaultSpareCalendar={0C}", "{0C}"},
        {"AllowUseAllCalendars", [](const TLocal& l) { return Text(l.AllowUseAllCalendars()); }, "false",
         "[General]\r\nAllowUseAllCalendars=1", "true"},
        {"CompanyWebsiteURL", [](const TLocal& l) { return l.CompanyWebsiteURL(); },
         TLocalWebDefaults::CompanyWebsiteURL, "[URL]\r\nCompanyWebsiteURL=https://maker.example/",
         "https://maker.example/"},
        {"SupportEmail", [](const TLocal& l) { return l.SupportEmail(); }, TLocalWebDefaults::SupportEmail,
         "[URL]\r\nSupportEmail=help@maker.example", "help@maker.example"},
        {"LatestVerInfoFileURL", [](const TLocal& l) { return l.LatestVerInfoFileURL(); },
         QString(TLocalWebDefaults::ProductWebsiteURL) + "lvi.txt",
         "[URL]\r\nLatestVerInfoFileURL=https://maker.example/v.txt", "https://maker.example/v.txt"},
        {"AdInfoURL", [](const TLocal& l) { return l.AdInfoURL(); },
         QString(TLocalWebDefaults::ProductWebsiteURL) + "ad/ad.txt", "[URL]\r\nAdInfoURL=https://maker.example/a",
         "https://maker.example/a"},
    };
    const TLocal& local = TLocal::Sole();
    for (const TLocalCase& c : cases) {
        // Starts from a file without keys, which also removes the key written by the case before,
        // so the default is what gets read. The second write then changes the file under the same
        // object.
        WriteLocalIni("English", "");
        EXPECT_EQ(c.Read(local), c.Default) << c.Key;
        WriteLocalIni("English", c.Stored + "\r\n");
        EXPECT_EQ(c.Read(local), c.Read_) << c.Key;
    }
}

TEST_F(LocalTest, MissingLanguageFolderFallsBackToEnglish)
{
    // No German folder is written, so the chosen language has nowhere to read from and the paths
    // below must point to the English folder. The English help file has no language suffix in its
    // name.
    ChooseLanguage("German");
    WriteLocalIni("English", "[General]\r\nDefaultFileName=English file\r\n");
    EXPECT_EQ(TLocal::GetLocalPath(), EnglishFolder());
    const TLocal& local = TLocal::Sole();
    EXPECT_EQ(local.LocalIniFileName(), EnglishFolder() + "Local.ini");
    EXPECT_EQ(local.DefaultFileName(), "English file");
    EXPECT_EQ(local.GetHolidayPath(), EnglishFolder() + "Holiday/");
    EXPECT_EQ(local.GetRegionInfoFile(), EnglishFolder() + "RegionInfo.ini");
    EXPECT_EQ(local.GetDefaultImportRulePath(), EnglishFolder() + "DefaultImportRule/");
    EXPECT_EQ(local.GetHelpFile(), EnglishFolder() + TAppInfo::ExeName() + ".chm");
    EXPECT_EQ(local.GetHelpInfoFile(), EnglishFolder() + "HelpInfo.ini");
    EXPECT_FALSE(local.AllowImportAllHolidays());

    // This flag lives in Holiday.ini inside the holiday folder. It was false while the file was
    // absent and turns true without the object being renewed.
    WriteFile(EnglishFolder() + "Holiday/Holiday.ini", "[General]\r\nAllowImportAllHolidays=1\r\n");
    EXPECT_TRUE(local.AllowImportAllHolidays());
}

TEST_F(LocalTest, LanguageSwitchReopensLocalIniOfTheNewLanguage)
{
    WriteLocalIni("English", "[General]\r\nDefaultFileName=Calendar\r\n");
    WriteLocalIni("German", "[General]\r\nDefaultFileName=Kalender\r\n");
    WriteFile(FProgram + "Language/German.lng", "[General]\r\nLanguageName=Deutsch\r\n");
    // The page inside makes the .chm name a folder here, and its presence is enough for
    // GetHelpFile to choose the German help.
    WriteFile(FProgram + "Language/German/" + TAppInfo::ExeName() + "-German.chm/index.html", "<html/>");
    const TLocal& local = TLocal::Sole();
    EXPECT_EQ(local.DefaultFileName(), "Calendar");

    TqxMultiLang::Sole().Localize("German.lng");
    EXPECT_EQ(local.LocalIniFileName(), FProgram + "Language/German/Local.ini");
    EXPECT_EQ(local.DefaultFileName(), "Kalender");
    EXPECT_EQ(local.GetHelpFile(), FProgram + "Language/German/" + TAppInfo::ExeName() + "-German.chm");

    // Going back must give the English value again, so the German one may not linger.
    TqxMultiLang::Sole().Localize("English.lng");
    EXPECT_EQ(local.DefaultFileName(), "Calendar");
}

TEST_F(LocalTest, ALanguagesHelpIsItsFolderOfPagesElseTheEnglishHelp)
{
    WriteFile(FProgram + "Language/German.lng", "[General]\r\nLanguageName=Deutsch\r\n");
    // A Local.ini without keys makes the German folder exist. Only the help is missing then, and
    // it falls back to English on its own.
    WriteLocalIni("German", "[General]\r\n");
    TqxMultiLang::Sole().Localize("German.lng");
    const TLocal& local = TLocal::Sole();
    EXPECT_EQ(local.GetHelpFile(), EnglishFolder() + TAppInfo::ExeName() + ".chm") << "no German help";
    // The help of a language is the folder of its pages, named like the help file without the extension.
    WriteFile(FProgram + "Language/German/" + TAppInfo::ExeName() + "-German/index.html", "<html/>");
    // The answer keeps the .chm ending although only the folder without it was written, so the
    // path names the help and need not exist as a file.
    EXPECT_EQ(local.GetHelpFile(), FProgram + "Language/German/" + TAppInfo::ExeName() + "-German.chm");
}

TEST_F(LocalTest, LinksIniOverridesTheNewsAndAdAddressesWhenItNamesThem)
{
    // These values are the lower layer: an answer from local.example shows that Links.ini did not
    // decide it.
    WriteLocalIni("English",
                  "[URL]\r\nNewsInfoURL=https://local.example/news\r\nAdInfoURL=https://local.example/ad\r\n");
    const struct {
        const char* Name;
        QByteArray Links;  // empty: no Links.ini
        QString News, Ad;
    } cases[] = {
        {"no file", {}, "https://local.example/news", "https://local.example/ad"},
        {"both", "[General]\r\nNewsInfoURL=https://links.example/n\r\nAdInfoURL=https://links.example/a\r\n",
         "https://links.example/n", "https://links.example/a"},
        {"empty news", "[General]\r\nNewsInfoURL=\r\nAdInfoURL=https://links.example/a\r\n",
         "https://local.example/news", "https://links.example/a"},
        {"other section", "[URL]\r\nNewsInfoURL=https://links.example/n\r\n", "https://local.example/news",
         "https://local.example/ad"},
    };
    // The choice is made key by key. With an empty news entry the news address comes from
    // Local.ini, while the ad address of the same Links.ini still counts. Keys under [URL] are not
    // seen in Links.ini, unlike in Local.ini.
    const TLocal& local = TLocal::Sole();
    for (const auto& c : cases) {
        QFile::remove(FProgram + "Links.ini");
        if (!c.Links.isEmpty())
            WriteFile(FProgram + "Links.ini", c.Links);
        EXPECT_EQ(local.NewsInfoURL(), c.News) << c.Name;
        EXPECT_EQ(local.AdInfoURL(), c.Ad) << c.Name;
    }
}

TEST_F(LocalTest, DerivedWebAddresses)
{
    const TLocal& local = TLocal::Sole();
    EXPECT_EQ(local.OnlineHelpURL(), QString(TLocalWebDefaults::ProductWebsiteURL) + "help/index.htm");
    EXPECT_EQ(local.NewsInfoURL(), QString(TLocalWebDefaults::ProductWebsiteURL) + "news/news.txt");
    EXPECT_EQ(local.TarvinPIMWebsiteURL(), QString("https://") + TLocalWebDefaults::MobileProductHost + "/");

    // The product address is stored without a closing slash, and the help path is still joined to
    // it with one.
    WriteLocalIni("English", QByteArray("[URL]\r\nProductWebsiteURL=https://product.example\r\n") +
                                 "TarvinPIMWebsiteURL=http://WWW.TarvinPIM.com/a/www.tarvinpim.com\r\n");
    EXPECT_EQ(local.OnlineHelpURL(), "https://product.example/help/index.htm");
    // Both spellings of the host are replaced regardless of case, also the one inside the path,
    // while http and /a/ stay. One arg call fills both %1 markers.
    EXPECT_EQ(local.TarvinPIMWebsiteURL(), QString("http://%1/a/%1").arg(TLocalWebDefaults::MobileProductHost));
}

TEST_F(LocalTest, PhoneticSearchIsOnForChineseAndJapaneseUsers)
{
    // These are Windows language ids: 0x0804 and 0x0404 are Chinese, 0x0411 Japanese, 0x0409
    // English and 0x0412 Korean. Both Chinese variants count, while Korean does not.
    const struct {
        int LangID;
        bool Expected;
    } cases[] = {{0x0804, true}, {0x0404, true}, {0x0411, true}, {0x0409, false}, {0x0412, false}};
    for (const auto& c : cases) {
        FUserLangID = c.LangID;
        EXPECT_EQ(TLocal::Sole().DefaultSupportsPHS(), c.Expected) << c.LangID;
    }
}

}  // namespace
