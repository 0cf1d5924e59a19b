#pragma once
// A private program folder with a "Language" folder, a per-user data folder and a fixed user language, so the
// language manager reads and writes only inside the test's temporary folder. The manager starts and ends English.

#include "TestSupport.h"
#include "qxLanguageEnvironment.h"
#include "qxMultiLang.h"
#include "qxWinLangID.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class LanguageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FinalizeLocalization();
        TqxLanguageEnvironment env;
        const QString root = FDir.path();
        env.ProgramDir = [root] { return root + "/program"; };
        env.AppDataDir = [root] { return root + "/appdata"; };
        env.IsPortableEdition = [this] { return FPortable; };
        env.ProductName = [] { return QStringLiteral("TarvinCalendar"); };
        env.UserDefaultLangID = [this] { return FUserLangID; };
        env.SystemIsFarEastOrMiddleEast = [this] { return FFarEast; };
        env.MenuFont = [] {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPointSize(9);
            return f;
        };
        FEnv = std::make_unique<TqxLanguageEnvironmentScope>(std::move(env));
    }
    void TearDown() override
    {
        FinalizeLocalization();
        FEnv.reset();
    }

    QString LanguageDir() const { return FDir.path() + "/program/Language/"; }
    QString LanguageIni() const { return FDir.path() + "/appdata/TarvinCalendar/Language/Language.ini"; }
    // Writes a language file as UTF-8 with a byte-order mark.
    void WriteLanguage(const QString& name, const QString& text) const
    {
        TestSupport::WriteFile(LanguageDir() + name, "\xEF\xBB\xBF" + text.toUtf8());
    }
    static TqxMultiLang& Lang() { return TqxMultiLang::Sole(); }

    QTemporaryDir FDir;
    bool FPortable = false;
    bool FFarEast = false;
    int FUserLangID = TqxWinLangID::MakeLangID(TqxWinLangID::LANG_ENGLISH, 1);
    std::unique_ptr<TqxLanguageEnvironmentScope> FEnv;
};
