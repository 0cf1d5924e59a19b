// The desktop program's libraries linked together and registered as its main() does: the settings one library
// installs are read through the interface another library declares, so both must agree on one type.

#include "CalendarRegistration.h"
#include "CheckForSoftUpdates.h"
#include "DataFileRegistration.h"
#include "ExchangeRegistration.h"
#include "FileOptions.h"
#include "GridViewSetting.h"
#include "KdDBFileBase.h"
#include "FoundationRegistration.h"
#include "HasNewSoftVersionPromptForm.h"
#include "Options.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"
#include "TestSupport.h"
#include "ViewsRegistration.h"
#include "AppInfo.h"
#include "qxCheckForUpdatesOptions.h"
#include "qxIniFile.h"
#include "qxLanguageEnvironment.h"
#include "qxMultiLang.h"

#include <QCheckBox>
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs each test on the fully registered set of libraries inside a throwaway directory tree. SetUp
// redirects the environment and installs the language environment first, then registers the
// libraries; the tests drive the process-wide Sole() objects, and TearDown unwinds the
// registrations before the fixture's members go.
class LinkEverything : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = TestSupport::NewTempDir(FRoot);
        const QString program = root + QStringLiteral("/program");
        QDir().mkpath(program);
        // These three are set before the first Register call, so a path worked out from them
        // during registration or later falls under the temporary root and not in the user's own
        // profile.
        FEnvData = std::make_unique<TestSupport::TScopedEnv>("XDG_DATA_HOME", root + QStringLiteral("/data"));
        FEnvConfig = std::make_unique<TestSupport::TScopedEnv>("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
        FEnvHome = std::make_unique<TestSupport::TScopedEnv>("HOME", root + QStringLiteral("/home"));
        TqxLanguageEnvironment env;
        // Captured by value, because the callback lives on in FEnvironment after SetUp's local
        // string is gone.
        env.ProgramDir = [program] { return program; };
        env.IsPortableEdition = [] { return false; };
        env.ProductName = [] { return QStringLiteral("TarvinCalendar"); };
        FEnvironment = std::make_unique<TqxLanguageEnvironmentScope>(std::move(env));
        RegisterFoundation();
        RegisterPersistence();
        RegisterRecords();
        RegisterDataFile();
        RegisterViews();
        RegisterCalendarLibrary();
        RegisterExchange();
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp, so each library is finalized while those registered
        // before it are still in place.
        FinalizeExchange();
        FinalizeCalendarLibrary();
        FinalizeViews();
        FinalizeDataFile();
        FinalizeRecords();
        FinalizePersistence();
        // Freed while the language environment is still installed; resetting the scope first would
        // take the callbacks away beneath it.
        TqxMultiLang::FreeSole();
        FEnvironment.reset();
    }
    // The options file as another process sees it.
    QString StoredCheckAtStartup() const
    {
        // A new reader on each call takes the value from the file rather than from TOptions, and
        // the default tells an absent key from a stored "0".
        return TqxIniFile(TAppInfo::OptionsFile())
            .ReadString(QStringLiteral("General"), QStringLiteral("CheckForUpdatesAtStartup"), "<missing>");
    }

    // Declared first and so destroyed last: the directory outlasts the environment scopes that
    // point into it.
    QTemporaryDir FRoot;
    std::unique_ptr<TestSupport::TScopedEnv> FEnvData, FEnvConfig, FEnvHome;
    std::unique_ptr<TqxLanguageEnvironmentScope> FEnvironment;
};

TEST_F(LinkEverything, TheNewVersionWindowsCheckBoxReadsAndWritesTheOptionsFile)
{
    // The cast gives the address of the interface part of the sole TOptions, so equality means the
    // getter hands out that very object.
    ASSERT_EQ(GetCheckForUpdatesOptions(), static_cast<ICheckForUpdatesOptions*>(&TOptions::Sole()));
    // Written past TOptions and before the window opens, so the unchecked box below has to reflect
    // the stored value.
    TqxIniFile(TAppInfo::OptionsFile(), TIniMode::tiomWriteThrough)
        .WriteBool(QStringLiteral("General"), QStringLiteral("CheckForUpdatesAtStartup"), false);

    THasNewSoftVersionPromptForm::Execute(TCheckForSoftUpdates::ParseLatestSoftVerInfo(
        QStringLiteral("MajorVer=9\r\nBuildVer=900\r\nReleaseDate=20240401\r\n")));
    THasNewSoftVersionPromptForm* prompt = THasNewSoftVersionPromptForm::Current();
    ASSERT_NE(prompt, nullptr);
    QCheckBox* box = prompt->cbCheckForUpdatesAtStartup;
    EXPECT_FALSE(box->isChecked()) << "the window shows what the file holds";

    // From unchecked, the first click must give "1" and true, the second "0" and false, in the
    // file and in TOptions alike.
    box->click();
    EXPECT_EQ(StoredCheckAtStartup(), "1");
    EXPECT_TRUE(TOptions::Sole().GetCheckForUpdatesAtStartup());
    box->click();
    EXPECT_EQ(StoredCheckAtStartup(), "0");
    EXPECT_FALSE(TOptions::Sole().GetCheckForUpdatesAtStartup());
}

TEST_F(LinkEverything, ANewDataFileHoldsTheDesignedLayoutsOfTheSearchPageAndTheTaskPane)
{
    TKdDBFileBase& file = TKdDBFileBase::Sole();
    file.New(FRoot.path() + QStringLiteral("/layouts.tcfw"), QString());
    // Folds name, order, count and visibility into one list, so a single comparison covers them
    // all.
    const auto columns = [](const TGridViewSetting& ASetting) {
        QStringList names;
        for (int i = 0; i < ASetting.ColumnCount(); ++i)
            names << ASetting.Columns(i).ColumnName() + (ASetting.Columns(i).Visible() ? "" : " (hidden)");
        return names;
    };
    TFileOptions& options = TFileOptions::Sole();
    const TGridViewSetting& search = *options.GlobalSearchResultGridViewSettingObj();
    EXPECT_EQ(columns(search), QStringList({"grdListMainViewIcon", "grdListMainViewType", "grdListMainViewTitle",
                                            "grdListMainViewC_CreationTime", "grdListMainViewC_LastModificationTime",
                                            "grdListMainViewID (hidden)"}));
    const auto& sort = *qobject_cast<TDataSetSortInfo*>(search.SortInfo());
    // Stops the test here on another count, since the next lines read entry 0.
    ASSERT_EQ(sort.FieldCount(), 1);
    EXPECT_EQ(sort.GetFieldName(0), "grdListMainViewTitle");
    EXPECT_EQ(sort.GetSortDirection(0), sdAscending);
    // Index 2 is the title column in the list above, and index 5 the hidden ID column.
    EXPECT_EQ(search.Columns(2).Width(), 280);
    EXPECT_TRUE(search.Columns(5).Fixed()) << "the key is not offered in the column chooser";
    EXPECT_EQ(
        columns(*options.CalendarTaskPaneGridViewSettingObj()),
        QStringList({"grdListMainViewC_CompletedFlag", "grdListMainViewC_Content", "grdListMainViewC_EndTime (hidden)",
                     "grdListMainViewC_State (hidden)", "grdListMainViewC_LabelID (hidden)",
                     "grdListMainViewC_WholeDayFlag (hidden)", "grdListMainViewC_Order (hidden)"}));
    // Closes the data file before TearDown finalizes the libraries and the temporary directory is
    // removed.
    file.TempClose();
}

}  // namespace
