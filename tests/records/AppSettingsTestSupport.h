/*
 * Gives each test a file tree of its own and points the program's lookups at it. SetUp makes the
 * folders, sets the environment variables, installs the language environment and only then frees
 * the singletons, so that their next use starts from the new places. The helpers build their paths
 * from the same fields, which keeps the expectations of a test in step with what the program is
 * told.
 */
#pragma once
// Shared by the tests of the application settings: a program folder, a per-user data folder, a home with its
// documents and a config home of their own in one temporary folder, the language environment pointed at them,
// and the settings singletons made afresh for each test.

#include "AppInfo.h"
#include "KdDataFileEnvironment.h"
#include "Local.h"
#include "Options.h"
#include "TestSupport.h"
#include "qxIniFile.h"
#include "qxLanguageEnvironment.h"
#include "qxMultiLang.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace AppSettingsTest {

inline const QString ProductFolderName = QStringLiteral("TarvinCalendar");

class AppSettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = TestSupport::NewTempDir(FRoot);
        FProgram = root + QStringLiteral("/program/");
        FDataHome = root + QStringLiteral("/data");
        FHome = root + QStringLiteral("/home");
        // The program and home folders are created here but the data folder is not.
        QDir().mkpath(FProgram);
        QDir().mkpath(FHome);
        FEnvData = std::make_unique<TestSupport::TScopedEnv>("XDG_DATA_HOME", FDataHome);
        FEnvConfig = std::make_unique<TestSupport::TScopedEnv>("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
        FEnvHome = std::make_unique<TestSupport::TScopedEnv>("HOME", FHome);
        // A local copy, so that the lambdas own the path and do not depend on the fixture object.
        const QString program = FProgram;
        TqxLanguageEnvironment env;
        // Drops the trailing slash that FProgram carries for easy appending: "/x/program/" becomes
        // "/x/program".
        env.ProgramDir = [program] { return program.chopped(1); };
        // Looks at the disk on each call, which is why MakePortable takes effect in the middle of
        // a test.
        env.IsPortableEdition = [program] {
            return QFileInfo(program + QStringLiteral("PortableEdition.ini")).isFile();
        };
        env.ProductName = [] { return ProductFolderName; };
        // Reads the field through this, so a test may change FUserLangID after SetUp.
        env.UserDefaultLangID = [this] { return FUserLangID; };
        FEnvironment = std::make_unique<TqxLanguageEnvironmentScope>(std::move(env));
        FreeSingletons();
    }

    void TearDown() override
    {
        // Done while the environment is still installed, so the singletons go away before the
        // folders they were made for stop being the current ones.
        FreeSingletons();
        TKdDataFileEnvironment::Reset();
        FEnvironment.reset();
    }

    static void FreeSingletons()
    {
        TOptions::FreeSole();
        TLocal::FreeSole();
        TqxMultiLang::FreeSole();
    }

    // The per-user data folder of the installed (not portable) program.
    QString DataFolder() const { return FDataHome + '/' + ProductFolderName + '/'; }
    QString DocumentsFolder() const { return FHome + QStringLiteral("/Documents/"); }
    void MakePortable() const { TestSupport::WriteFile(FProgram + QStringLiteral("PortableEdition.ini"), {}); }
    QString EnglishFolder() const { return FProgram + QStringLiteral("Language/English/"); }
    void WriteLocalIni(const QString& ALanguage, const QByteArray& AText) const
    {
        TestSupport::WriteFile(FProgram + QStringLiteral("Language/") + ALanguage + QStringLiteral("/Local.ini"),
                               AText);
    }
    void ChooseLanguage(const QString& ALanguage) const
    {
        // The path comes from TAppInfo, so the choice lands in the program folder after
        // MakePortable and in the data folder otherwise.
        TqxIniFile(TAppInfo::LanguageIniFile(), TIniMode::tiomWriteThrough)
            .WriteString(QStringLiteral("General"), QStringLiteral("Language"), ALanguage);
    }

    QTemporaryDir FRoot;
    QString FProgram;
    QString FDataHome;
    QString FHome;
    int FUserLangID = 0x409;

private:
    // Declared after FRoot and therefore destroyed before it: the variables stop pointing at the
    // temporary folder before it is removed.
    std::unique_ptr<TestSupport::TScopedEnv> FEnvData, FEnvConfig, FEnvHome;
    std::unique_ptr<TqxLanguageEnvironmentScope> FEnvironment;
};

}  // namespace AppSettingsTest
