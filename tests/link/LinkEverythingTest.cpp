// The desktop program's libraries linked together and registered as its main() does: the settings one library
// installs are read through the interface another library declares, so both must agree on one type.

#include "CalendarRegistration.h"
#include "CheckForSoftUpdates.h"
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

class LinkEverything : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = TestSupport::NewTempDir(FRoot);
        const QString program = root + QStringLiteral("/program");
        QDir().mkpath(program);
        FEnvData = std::make_unique<TestSupport::TScopedEnv>("XDG_DATA_HOME", root + QStringLiteral("/data"));
        FEnvConfig = std::make_unique<TestSupport::TScopedEnv>("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
        FEnvHome = std::make_unique<TestSupport::TScopedEnv>("HOME", root + QStringLiteral("/home"));
        TqxLanguageEnvironment env;
        env.ProgramDir = [program] { return program; };
        env.IsPortableEdition = [] { return false; };
        env.ProductName = [] { return QStringLiteral("TarvinCalendar"); };
        FEnvironment = std::make_unique<TqxLanguageEnvironmentScope>(std::move(env));
        RegisterFoundation();
        RegisterPersistence();
        RegisterRecords();
        RegisterViews();
        RegisterCalendarLibrary();
    }
    void TearDown() override
    {
        delete THasNewSoftVersionPromptForm::Current();
        FinalizeCalendarLibrary();
        FinalizeViews();
        FinalizeRecords();
        FinalizePersistence();
        TqxMultiLang::FreeSole();
        FEnvironment.reset();
    }
    // The options file as another process sees it.
    QString StoredCheckAtStartup() const
    {
        return TqxIniFile(TAppInfo::OptionsFile()).ReadString(QStringLiteral("General"),
                                                             QStringLiteral("CheckForUpdatesAtStartup"), "<missing>");
    }

    QTemporaryDir FRoot;
    std::unique_ptr<TestSupport::TScopedEnv> FEnvData, FEnvConfig, FEnvHome;
    std::unique_ptr<TqxLanguageEnvironmentScope> FEnvironment;
};

TEST_F(LinkEverything, TheNewVersionWindowsCheckBoxReadsAndWritesTheOptionsFile)
{
    ASSERT_EQ(GetCheckForUpdatesOptions(), static_cast<ICheckForUpdatesOptions*>(&TOptions::Sole()));
    TqxIniFile(TAppInfo::OptionsFile(), TIniMode::tiomWriteThrough)
        .WriteBool(QStringLiteral("General"), QStringLiteral("CheckForUpdatesAtStartup"), false);

    THasNewSoftVersionPromptForm::Execute(TCheckForSoftUpdates::ParseLatestSoftVerInfo(
        QStringLiteral("MajorVer=9\r\nBuildVer=900\r\nReleaseDate=20240401\r\n")));
    THasNewSoftVersionPromptForm* prompt = THasNewSoftVersionPromptForm::Current();
    ASSERT_NE(prompt, nullptr);
    QCheckBox* box = prompt->cbCheckForUpdatesAtStartup;
    EXPECT_FALSE(box->isChecked()) << "the window shows what the file holds";

    box->click();
    EXPECT_EQ(StoredCheckAtStartup(), "1");
    EXPECT_TRUE(TOptions::Sole().GetCheckForUpdatesAtStartup());
    box->click();
    EXPECT_EQ(StoredCheckAtStartup(), "0");
    EXPECT_FALSE(TOptions::Sole().GetCheckForUpdatesAtStartup());
}

}  // namespace
