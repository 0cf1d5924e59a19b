#pragma once
// The desktop program's libraries registered as its main() does, in a program folder, a per-user data folder and
// a home of the test's own, with the current data-file generation over the embedded engine.

#include "AppInfo.h"
#include "CalendarRegistration.h"
#include "DataFileRegistration.h"
#include "EditInfoFormRegistry.h"
#include "FoundationRegistration.h"
#include "KdDBFileBase.h"
#include "Options.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"
#include "ShellRegistration.h"
#include "TestSupport.h"
#include "ViewsRegistration.h"
#include "qxIniFile.h"
#include "qxLanguageEnvironment.h"
#include "qxMultiLang.h"
#include "qxTarvinSoftwareOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRoot = TestSupport::NewTempDir(FDir);
        FProgram = FRoot + QStringLiteral("/program/");
        FHome = FRoot + QStringLiteral("/home");
        QDir().mkpath(FProgram);
        QDir().mkpath(FHome + QStringLiteral("/Documents"));
        FEnvData = std::make_unique<TestSupport::TScopedEnv>("XDG_DATA_HOME", FRoot + QStringLiteral("/data"));
        FEnvConfig = std::make_unique<TestSupport::TScopedEnv>("XDG_CONFIG_HOME", FRoot + QStringLiteral("/config"));
        FEnvHome = std::make_unique<TestSupport::TScopedEnv>("HOME", FHome);
        QDir().mkpath(FRoot + QStringLiteral("/run"));
        QFile::setPermissions(FRoot + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FEnvRuntime = std::make_unique<TestSupport::TScopedEnv>("XDG_RUNTIME_DIR", FRoot + QStringLiteral("/run"));
        const QString program = FProgram;
        TqxLanguageEnvironment env;
        env.ProgramDir = [program] { return program.chopped(1); };
        env.IsPortableEdition = [] { return false; };
        env.ProductName = [] { return QStringLiteral("TarvinCalendar"); };
        FEnvironment = std::make_unique<TqxLanguageEnvironmentScope>(std::move(env));
        RegisterLibraries();
    }
    void TearDown() override
    {
        FinalizeLibraries();
        TTwOptions::FreeSole();
        TqxMultiLang::FreeSole();
        FEnvironment.reset();
    }
    // The layers up to the calendar, in their order (the shell's end step runs for the tests that register it);
    // the tests of the whole program register all of it.
    virtual void RegisterLibraries()
    {
        RegisterFoundation();
        RegisterPersistence();
        RegisterRecords();
        RegisterDataFile();
        RegisterViews();
        RegisterCalendarLibrary();
    }
    virtual void FinalizeLibraries()
    {
        // The editor classes a test registered.
        if (TEditInfoFormRegistry* pool = TEditInfoFormRegistry::Sole(false))
            pool->CloseAll();
        TEditInfoBaseForm::ClearEditInfoFormClasses();
        FinalizeCalendarLibrary();
        FinalizeViews();
        FinalizeShell();
        FinalizeDataFile();
        FinalizeRecords();
        FinalizePersistence();
    }
    // No online service of a started program reaches out: the installation is counted already, news and updates
    // are not due.
    static void NoOnlineServices(const QString& AOptionsFile)
    {
        TqxIniFile options(AOptionsFile, TIniMode::tiomWriteThrough);
        options.WriteBool(QStringLiteral("General"), QStringLiteral("6"), true);
        options.WriteBool(QStringLiteral("General"), QStringLiteral("CheckForUpdatesAtStartup"), false);
        options.WriteInteger(QStringLiteral("General"), QStringLiteral("CheckForNewsNextDate"), 200000);
    }
    QString Documents() const { return FHome + QStringLiteral("/Documents/"); }
    // The data file a first start makes: the default name in the documents folder.
    QString NewFile() const { return Documents() + QStringLiteral("MyCalendar.tcfw"); }

    QTemporaryDir FDir;
    QString FRoot;
    QString FProgram;
    QString FHome;
    std::unique_ptr<TestSupport::TScopedEnv> FEnvData, FEnvConfig, FEnvHome, FEnvRuntime;
    std::unique_ptr<TqxLanguageEnvironmentScope> FEnvironment;
};
