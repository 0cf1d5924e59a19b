/*
 * Checks where the application keeps its files and which names it reports, in the installed and in
 * the portable edition. The tests run on the fixture's temporary folders, and a marker file
 * written into the program folder switches the edition while a test is running. A second fixture
 * plants older user files beside the program, so that asking for the options file can be seen to
 * copy them into the data folder. The last tests change a regional settings file or the clock and
 * then ask for the names again.
 */
#include "AppSettingsTestSupport.h"

#include "qxDateTime.h"
#include "qxOSUtils.h"
#include "qxVersionInfo.h"

#include <functional>

namespace {

using AppSettingsTest::AppSettingsFixture;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

class AppInfoTest : public AppSettingsFixture {};

struct TPathCase {
    const char* Name;
    // Holds the getter and not its result, because each case is evaluated twice, before and after
    // the edition changes.
    std::function<QString()> Path;
    // Relative to the program folder in the portable edition, and to the data folder ("D:") or the documents
    // folder ("H:") otherwise.
    QString Portable;
    QString Installed;
    // True where the folder must exist once the getter has returned. False leaves the matter
    // unchecked; it does not claim that the folder is absent.
    bool Created;
};

TEST_F(AppInfoTest, PortableEditionKeepsTheUserFilesBesideTheProgram)
{
    const QString exe = TAppInfo::ExeName();
    const std::vector<TPathCase> cases = {
        {"AppDataPath", TAppInfo::AppDataPath, "", "D:", true},
        {"OptionsFile", TAppInfo::OptionsFile, exe + ".ini", "D:" + exe + ".ini", false},
        {"MRUItemsPath", TAppInfo::MRUItemsPath, "MRUItems/", "D:MRUItems/", true},
        {"CustomImportRulePath", TAppInfo::CustomImportRulePath, "CustomImportRule/", "D:CustomImportRule/", true},
        {"ReportFilesPath", TAppInfo::ReportFilesPath, "Report/Files/", "D:Report/Files/", true},
        {"DefaultExportPath", TAppInfo::DefaultExportPath, "Export/", "D:Export/", true},
        {"DocumentsPath", TAppInfo::DocumentsPath, "Documents/", "D:Documents/", true},
        {"DefaultBackupPath", TAppInfo::DefaultBackupPath, "Backup/", "H:Tarvin Organizer Backup/", true},
        {"DefaultAutoBackupPath", TAppInfo::DefaultAutoBackupPath, "AutoBackup/", "H:Tarvin Organizer AutoBackup/",
         false},
        {"DefaultAutoBackupInvalidFilesPath", TAppInfo::DefaultAutoBackupInvalidFilesPath, "AutoBackup/Invalid Files/",
         "H:Tarvin Organizer AutoBackup/Invalid Files/", false},
        {"LanguageIniFile", TAppInfo::LanguageIniFile, "Language/Language.ini", "D:Language/Language.ini", false},
    };
    // Turns an expected text into a full path. For "D:MRUItems/" the two marker characters are cut
    // off and the data folder goes in front. Text without a marker belongs to the program folder,
    // which is the case for all the portable values.
    auto resolve = [&](const QString& expected) {
        if (expected.startsWith("D:"))
            return DataFolder() + expected.mid(2);
        if (expected.startsWith("H:"))
            return DocumentsFolder() + expected.mid(2);
        return FProgram + expected;
    };
    // The installed pass has to come first: MakePortable leaves its marker file on disk, so after
    // the portable pass the installed paths could no longer be seen.
    for (bool portable : {false, true}) {
        if (portable)
            MakePortable();
        for (const TPathCase& c : cases) {
            const QString expected = resolve(portable ? c.Portable : c.Installed);
            EXPECT_EQ(c.Path(), expected) << c.Name << (portable ? " portable" : " installed");
            if (c.Created) {
                EXPECT_TRUE(QFileInfo(expected).isDir()) << c.Name;
            }
        }
    }
}

TEST_F(AppInfoTest, ProgramFilesStayInTheProgramFolder)
{
    MakePortable();
    EXPECT_EQ(TAppInfo::ExePath(), FProgram);
    EXPECT_EQ(TAppInfo::TemplateFile(), FProgram + "Template.dat");
    EXPECT_EQ(TAppInfo::DemoFile(), FProgram + "Demo.tcfw");
    EXPECT_EQ(TAppInfo::ReportTemplateFile(), FProgram + "Report/ReportTemplate.htm");
    EXPECT_EQ(TAppInfo::LogoFile(), FProgram + "Image/Logo.jpg");
    EXPECT_EQ(TAppInfo::InstallAppImageFile(), FProgram + "Image/install-velmora.png");
    // No language is chosen in this test, and the tips expected are the English ones.
    EXPECT_EQ(TAppInfo::TipsFile(), FProgram + "Language/English.tip");
}

TEST_F(AppInfoTest, NoApplicationDataFolderMeansTheProgramFolder)
{
    TqxLanguageEnvironment env;
    // Reports no data folder, upon which the program folder takes its place and subfolders are
    // still appended to it. Only this member is set, yet FProgram stays the expected folder.
    env.AppDataDir = [] { return QString(); };
    // Ends with the test body, before TearDown removes the fixture's own environment, so the two
    // scopes close in the reverse order of opening.
    TqxLanguageEnvironmentScope scope(env);
    EXPECT_EQ(TAppInfo::AppDataPath(), FProgram);
    EXPECT_EQ(TAppInfo::MRUItemsPath(), FProgram + "MRUItems/");
}

// Prepares a program folder full of user files and a data folder holding a single list. SetUp
// never asks for the options path, so the copy is still to come when a test body starts and the
// test decides which edition it runs in.
class FirstStartTest : public AppSettingsFixture {
protected:
    void SetUp() override
    {
        // Goes first because FProgram and the language environment, which the lines below depend
        // on, are set there.
        AppSettingsFixture::SetUp();
        // Part of two of the file names: for a user called ann, the files are ann_sp.adl and
        // Dictionaries/ann.adu.
        FUser = TOSUtils::GetUserName("default");
        FOptionsName = TAppInfo::ExeName() + ".ini";
        WriteFile(FProgram + FOptionsName, "[General]\r\nAutoBackup=0\r\n");
        WriteFile(FProgram + FUser + "_sp.adl", "words");
        WriteFile(FProgram + "CustomImportRule/mine.rule", "rule");
        WriteFile(FProgram + "MRUItems/Locations.txt", "older");
        WriteFile(FProgram + "MRUItems/Companies.txt", "companies");
        WriteFile(FProgram + "Dictionaries/" + FUser + ".adu", "dictionary");
        WriteFile(FProgram + "Language/Language.ini", "[General]\r\nLanguage=German\r\n");
        WriteFile(FProgram + "Skins/Skins.ini", "[General]\r\nSkin=Blue\r\n");
        // The data folder already has one list of its own, which the copy keeps.
        WriteFile(DataFolder() + "MRUItems/Locations.txt", "newer");
    }

    QString FUser;
    QString FOptionsName;
};

TEST_F(FirstStartTest, CopiesTheOlderUserFilesOnceAndLeavesThemInPlace)
{
    // This call is also the trigger: the files are copied as a side effect of asking for the
    // options path, so it has to precede the comparisons below.
    EXPECT_EQ(TAppInfo::OptionsFile(), DataFolder() + FOptionsName);
    const std::vector<std::pair<QString, QByteArray>> copied = {
        {FOptionsName, "[General]\r\nAutoBackup=0\r\n"},
        {FUser + "_sp.adl", "words"},
        {"CustomImportRule/mine.rule", "rule"},
        {"MRUItems/Locations.txt", "newer"},
        {"MRUItems/Companies.txt", "companies"},
        {"Dictionaries/" + FUser + ".adu", "dictionary"},
        {"Language/Language.ini", "[General]\r\nLanguage=German\r\n"},
        {"Skins/Skins.ini", "[General]\r\nSkin=Blue\r\n"},
    };
    for (const auto& [file, content] : copied) {
        EXPECT_EQ(ReadFile(DataFolder() + file), content) << file.toStdString();
        // The source must survive, since the files are copied and not moved.
        EXPECT_TRUE(QFileInfo::exists(FProgram + file)) << file.toStdString();
    }
    EXPECT_EQ(ReadFile(FProgram + "MRUItems/Locations.txt"), "older");

    // The options file now exists in the data folder: nothing is copied again.
    WriteFile(FProgram + "Skins/Skins.ini", "changed");
    // The result is dropped; the call only gives the copy a second chance to run.
    TAppInfo::OptionsFile();
    EXPECT_EQ(ReadFile(DataFolder() + "Skins/Skins.ini"), "[General]\r\nSkin=Blue\r\n");

    // The options read the copied file.
    EXPECT_FALSE(TOptions::Sole().AutoBackup());
}

TEST_F(FirstStartTest, PortableEditionCopiesNothing)
{
    // The marker must be there before the first request for the options path, or that request
    // would start the copy into the data folder.
    MakePortable();
    EXPECT_EQ(TAppInfo::OptionsFile(), FProgram + FOptionsName);
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + FOptionsName));
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + "Skins/Skins.ini"));
}

TEST_F(AppInfoTest, NamesComeFromTheRegionalSettingsBeforeTheVersionResource)
{
    EXPECT_EQ(TAppInfo::ProductName(), TqxVersionInfo().ProductName());
    EXPECT_EQ(TAppInfo::CompanyName(), TqxVersionInfo().CompanyName());
    EXPECT_EQ(TAppInfo::DefaultKdDBFileName(), "MyCalendar");

    // Written after the names have already been read once, with no singleton freed in between, so
    // the new values must show at once.
    WriteLocalIni("English", "[General]\r\nProductName=Tarvin Desk\r\nCompanyName=Tarvin Ltd\r\n"
                             "DefaultFileName=Planner\r\n");
    EXPECT_EQ(TAppInfo::ProductName(), "Tarvin Desk");
    EXPECT_EQ(TAppInfo::CompanyName(), "Tarvin Ltd");
    EXPECT_EQ(TAppInfo::DefaultKdDBFileName(), "Planner");
}

TEST_F(AppInfoTest, CopyrightNamesTheYearsUpToNow)
{
    WriteLocalIni("English", "[General]\r\nCompanyName=Tarvin Ltd\r\n");
    // A range appears only when the current year is later than the first one. The year before the
    // first and the first year itself both give "2005", while 2031 gives "2005 - 2031".
    const struct {
        int Year;
        QString Years;
    } cases[] = {{TAppInfo::ProductFirstYear - 1, "2005"}, {TAppInfo::ProductFirstYear, "2005"}, {2031, "2005 - 2031"}};
    for (const auto& c : cases) {
        SetNowProvider([&] { return EncodeDate(c.Year, 6, 1); });
        EXPECT_EQ(TAppInfo::Copyright(), QString("Copyright \u00A9 %1 Tarvin Ltd. All rights reserved.").arg(c.Years))
            << c.Year;
    }
    // The provider refers to the local cases, so it must not stay installed after this test.
    SetNowProvider({});
}

}  // namespace
