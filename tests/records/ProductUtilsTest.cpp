/*
 * Checks the expected results of several small product helpers: priority texts, data file
 * extensions, font sizes, edition scope, password encryption, data source parsing, backup
 * extensions and date or time separators. Most tests walk a table of inputs and expected values
 * and stream the input into the failure message, so a broken row can be identified. Much of the
 * tested behaviour depends on state outside the test, such as the registered font options, the
 * callbacks in TKdDataFileEnvironment and the global format settings. Those tests therefore check
 * the default first or install their own state, and the order of their steps matters.
 */
#include "AppSettingsTestSupport.h"

#include "AppSplitUtils.h"
#include "KdDataMapperBase.h"
#include "KdUtils.h"
#include "qxDateTime.h"
#include "qxException.h"
#include "qxFIBDB.h"
#include "qxFontOptions.h"
#include "qxForms.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

using AppSettingsTest::AppSettingsFixture;
using TestSupport::WriteFile;

class ProductUtilsTest : public AppSettingsFixture {
protected:
    // The title shower and connection getter are set through calls that outlive the fixture
    // object, so they are emptied here, before the base class takes down its own part.
    void TearDown() override
    {
        TKdUtils::SetAppTitleShower({});
        SetKdConnectionGetter({});
        AppSettingsFixture::TearDown();
    }
};

TEST(PriorityUtils, TextsFromImportsBecomePriorities)
{
    // Letter case matters for some texts only: "highest" still gives the highest priority, but
    // "very high" falls back to normal while "Very High" gives high. Empty text also gives normal.
    const struct {
        const char* Text;
        TKdPriority Priority;
    } cases[] = {
        {"Highest", TKdPriority::kdpHighest},     {"High", TKdPriority::kdpHigh},
        {"Lowest", TKdPriority::kdpLowest},       {"Low", TKdPriority::kdpLow},
        {"Medium", TKdPriority::kdpNormal},       {"highest", TKdPriority::kdpHighest},
        {"Very High", TKdPriority::kdpHigh},      {"very high", TKdPriority::kdpNormal},
        {"Lowest first", TKdPriority::kdpLowest}, {"", TKdPriority::kdpNormal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPriorityUtils::StrToPriority(c.Text), c.Priority) << c.Text;
    // Names run upwards from 0 for the lowest to 4 for the highest; an index just outside either
    // end gives an empty text.
    EXPECT_EQ(TPriorityUtils::GetPriorityName(0), "Lowest");
    EXPECT_EQ(TPriorityUtils::GetPriorityName(4), "Highest");
    EXPECT_EQ(TPriorityUtils::GetPriorityName(5), "");
    EXPECT_EQ(TPriorityUtils::GetPriorityName(-1), "");
}

TEST(KdUtils, DataFileExtensionsOfTheProductLine)
{
    // Only the complete last extension counts, in either case. Thus ".tcfw" is not taken for
    // ".tcf", and a ".tcf" in a folder name or before ".bak" does not match.
    const struct {
        const char* Name;
        bool Matches;
    } cases[] = {{"/data/Work.tcf", true},    {"/data/Work.TCF", true}, {"/data/Work.tcfw", false},
                 {"old.kdf", true},           {"vault.tpm", true},      {"/data/Work", false},
                 {"/data/x.tcf/Work", false}, {"Work.tcf.bak", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TKdUtils::KdDBFileExtMatches(c.Name), c.Matches) << c.Name;
}

TEST(FontOptions, SizesFollowTheLevel)
{
    // The level shifts the standard size by a fixed amount: -2, 0, +2, +4 and +6 from small to
    // largest, so fslLarger turns 9 into 13.
    const struct {
        TFontSizeLevel Level;
        float Standard, Size;
    } cases[] = {{fslSmall, 8, 6}, {fslStandard, 8, 8}, {fslLarge, 8, 10}, {fslLarger, 9, 13}, {fslLargest, 8, 14}};
    for (const auto& c : cases)
        EXPECT_EQ(TqxFontOptions::GetFontSize(c.Level, c.Standard), c.Size) << c.Level;
}

// In-memory options that count their writes, which lets a test tell a skipped write from one that
// stores the same value again.
class TStoredFontOptions : public IFontOptions {
public:
    TFontSizeLevel FontSizeLevel() const override { return Level; }
    void SetFontSizeLevel(TFontSizeLevel AValue) override
    {
        Level = AValue;
        ++Writes;
    }
    TFontSizeLevel Level = fslSmall;
    int Writes = 0;
};

TEST(FontOptions, LevelIsCachedFromTheRegisteredOptions)
{
    // With no options registered the level is fslLarge, and the size of 10 is a standard of 8 plus
    // 2.
    EXPECT_EQ(TqxFontOptions::GetFontSizeLevel(), fslLarge);
    EXPECT_EQ(TqxFontOptions::GetFontSize(), 10);
    TqxFontOptions::SetFontSizeLevel(fslLargest);  // nothing registered: ignored
    EXPECT_EQ(TqxFontOptions::GetFontSizeLevel(), fslLarge);

    TStoredFontOptions stored;
    // Registering takes over the stored level at once: fslSmall gives 8 - 2 = 6.
    TqxFontOptions::RegisterFontOptions(&stored);
    EXPECT_EQ(TqxFontOptions::GetFontSize(), 6);
    // Setting the level already in force must not reach the stored options, hence zero writes.
    TqxFontOptions::SetFontSizeLevel(fslSmall);
    EXPECT_EQ(stored.Writes, 0);
    TqxFontOptions::SetFontSizeLevel(fslLarger);
    EXPECT_EQ(stored.Level, fslLarger);
    EXPECT_EQ(TqxFontOptions::GetFontSize(12), 16);
    // Unregistering brings back the default level and must come before the local object goes out
    // of scope.
    TqxFontOptions::RegisterFontOptions(nullptr);
    EXPECT_EQ(TqxFontOptions::GetFontSizeLevel(), fslLarge);
}

// Supplies only a name and a parent to the scope check; the factory methods exist to make the
// class concrete and create nothing.
class TFakeMeta : public TDomainMeta {
public:
    using TDomainMeta::TDomainMeta;
    TDomainObjectPtr Create(int, bool) const override { return nullptr; }
    TDomainObjectPtr CreateOver(std::shared_ptr<IDataSetSource>, bool, bool, bool, bool) const override
    {
        return nullptr;
    }
    TDomainObjectPtr CreateCopy(TDomainObject&, bool) const override { return nullptr; }
};

TEST(EditionScope, EventsAndTasksOnly)
{
    const TFakeMeta info("TInfoObject", nullptr);
    for (const char* name : {"TEvent", "TTask"}) {
        const TFakeMeta meta(name, &info);
        EXPECT_TRUE(TAppSplitUtils::SupportsInfoType(&meta)) << name;
    }
    for (const char* name : {"TContact", "TDiary", "TNote", "TStickyNote", "TPassword", "TFavoriteURL"}) {
        const TFakeMeta meta(name, &info);
        EXPECT_FALSE(TAppSplitUtils::SupportsInfoType(&meta)) << name;
    }
    EXPECT_FALSE(TAppSplitUtils::SupportsInfoType(nullptr));

    // Indexed by the enum value, so it needs an entry for each page up to ostNetworkEdition; pages
    // 4 to 6 are the unsupported ones.
    const std::vector<bool> pages = {true, true, true, true, false, false, false, true, true, true, true};
    for (int page = ostGeneral; page <= ostNetworkEdition; ++page)
        EXPECT_EQ(TAppSplitUtils::SupportsOptionsSubType(TOptionsSubType(page)), pages[page]) << page;

    // Here the list sets the range of the loop, so a panel kind added at the end is checked only
    // once it has an entry.
    const std::vector<bool> panels = {true, true, false, true, true, false, false, false, false, false, true, true};
    for (int panel = 0; panel < int(panels.size()); ++panel)
        EXPECT_EQ(TKdUtils::GetNavBarPanelActive(TNavBarPanelKind(panel)), panels[panel]) << panel;
}

TEST_F(ProductUtilsTest, UserPasswordCipherNeedsTheDataFileKey)
{
    // Must run before the key callback is installed, since both directions throw only while there
    // is no key.
    EXPECT_THROW(TKdUtils::EncryptPassword("secret"), Exception);
    EXPECT_THROW(TKdUtils::DecryptPassword("00"), Exception);

    TKdDataFileEnvironment env;
    env.UserPasswordCipherKey = [] { return QStringLiteral("{2B8E7A9C-1D4F-4E6A-9C3B-5F7D8E9A0B1C}"); };
    TKdDataFileEnvironment::Set(env);
    const QString stored = TKdUtils::EncryptPassword("pässword");
    EXPECT_EQ(stored.size(), 32);  // one block, hexadecimal
    EXPECT_NE(stored, "pässword");
    EXPECT_EQ(TKdUtils::DecryptPassword(stored), "pässword");
    // With a key present, malformed input yields an empty text instead of an exception.
    EXPECT_EQ(TKdUtils::DecryptPassword("not hex"), "");
}

TEST_F(ProductUtilsTest, DataSourceOfAServerBringsItsRememberedLogin)
{
    TKdDataFileEnvironment env;
    // Knows a single server and file pair; for others it returns false and leaves both output
    // arguments untouched.
    env.RememberedServerLogin = [](const QString& AServer, const QString& AFile, QString& AUser, QString& APassword) {
        if (AServer != "office" || AFile != "/srv/Team.tcfw")
            return false;
        AUser = "ANNA";
        APassword = "pw";
        return true;
    };
    TKdDataFileEnvironment::Set(env);
    const struct {
        QString Source, Server, File, User, Password;
    } cases[] = {
        {"office:/srv/Team.tcfw", "office", "/srv/Team.tcfw", "ANNA", "pw"},
        {"office:/srv/Other.tcfw", "office", "/srv/Other.tcfw", "", ""},
        {"/home/me/Work.tcfw", "", "/home/me/Work.tcfw", "", ""},
    };
    for (const auto& c : cases) {
        // User and password start as "x", so the rows expecting empty values prove that old
        // contents are cleared when no login is found.
        QString server, file, user = "x", password = "x";
        TKdUtils::ExtractDataSource(c.Source, server, file, user, password);
        EXPECT_EQ(QStringList({server, file, user, password}), QStringList({c.Server, c.File, c.User, c.Password}))
            << c.Source.toStdString();
    }
}

TEST_F(ProductUtilsTest, BackupExtensionFollowsTheDataFileClass)
{
    // The backup extension is the data file extension with "bak" appended, so the callback's
    // ".tcfx" below leads to ".tcfxbak" and also changes the demo file name.
    EXPECT_EQ(TKdUtils::GetDefaultBackupFileExt(), ".tcfwbak");
    EXPECT_EQ(TKdUtils::GetDefaultBackupFileExtWithoutDot(), "tcfwbak");
    TKdDataFileEnvironment env;
    env.DefaultFileExt = [] { return QStringLiteral(".tcfx"); };
    TKdDataFileEnvironment::Set(env);
    EXPECT_EQ(TKdUtils::GetDefaultBackupFileExt(), ".tcfxbak");
    EXPECT_EQ(TAppInfo::DemoFile(), FProgram + "Demo.tcfx");
}

TEST_F(ProductUtilsTest, RuntimeSettingsTakeTheSeparatorsTheFormatsUse)
{
    // The loop overwrites global settings, so a copy is put back at the end; the EXPECT checks do
    // not abort the test, so a mismatch still reaches that line.
    const TFormatSettings saved = FormatSettings();
    // A separator found in the format replaces the configured one, as "hh.nn" turns ':' into '.'.
    // Formats without one, such as "ddmmyyyy" or "hhnn", keep the configured character, and a
    // space or no-break space counts as a separator too.
    const struct {
        QString DateFormat;
        QChar DateSeparator, ExpectedDate;
        QString TimeFormat;
        QChar TimeSeparator, ExpectedTime;
    } cases[] = {
        {"dd.mm.yyyy", '/', '.', "hh:nn", ':', ':'},
        {"yyyy/mm/dd", '/', '/', "hh.nn", ':', '.'},
        {"d mmmm yyyy", '-', ' ', "hhnn", '.', '.'},
        {"ddmmyyyy", '-', '-', "h\u00A0nn", ':', QChar(0x00A0)},
    };
    TOptions::Sole().SetFirstDayOfWeek(1);
    for (const auto& c : cases) {
        FormatSettings().ShortDateFormat = c.DateFormat;
        FormatSettings().DateSeparator = c.DateSeparator;
        FormatSettings().ShortTimeFormat = c.TimeFormat;
        FormatSettings().TimeSeparator = c.TimeSeparator;
        // Reset to 7 in each round, because the previous call left 1 here and the check below
        // would otherwise pass without the option being applied again.
        FormatSettings().FirstDayOfWeek = 7;
        TKdUtils::InitRuntimeSettings();
        EXPECT_EQ(FormatSettings().DateSeparator, c.ExpectedDate) << c.DateFormat.toStdString();
        EXPECT_EQ(FormatSettings().TimeSeparator, c.ExpectedTime) << c.TimeFormat.toStdString();
        EXPECT_EQ(FormatSettings().FirstDayOfWeek, 1);
    }
    FormatSettings() = saved;
}

}  // namespace
