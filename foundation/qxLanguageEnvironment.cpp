/*
 * Holds one process-wide set of callbacks through which the language code asks about its platform.
 * Set overlays the callbacks that are filled in, and a scope object copies the whole set first and
 * puts it back when it ends, so nested scopes must end in reverse order of creation. Current
 * returns a reference to the live set, so later changes show through it.
 */
#include "qxLanguageEnvironment.h"

#include "qxFileUtils.h"
#include "qxPortableEdition.h"
#include "qxVersionInfo.h"
#include "qxWinLangID.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>

namespace {

TqxLanguageEnvironment& Active()
{
    static TqxLanguageEnvironment env = TqxLanguageEnvironment::Defaults();
    return env;
}

template <typename T>
void Keep(T& ATarget, T& ASource)
{
    // An empty std::function tests false and is skipped; the target then keeps what was installed
    // last, be it a default or an earlier replacement.
    if (ASource)
        ATarget = std::move(ASource);
}

}  // namespace

TqxLanguageEnvironment TqxLanguageEnvironment::Defaults()
{
    TqxLanguageEnvironment env;
    // The defaults are evaluated when called, not here, so the environment can be built before the
    // application object.
    env.ProgramDir = [] { return QCoreApplication::applicationDirPath(); };
    env.AppDataDir = [] { return TFileUtils::GetApplicationDataPath(); };
    env.IsPortableEdition = [] { return TqxUtils::AppIsPortableEdition(); };
    env.ProductName = [] { return TqxVersionInfo::GetProductName(); };
    env.UserDefaultLangID = [] { return TqxWinLangID::FromLocale(QLocale::system()); };
    env.SystemIsFarEastOrMiddleEast = [] { return TqxWinLangID::IsFarEastOrMiddleEast(QLocale::system()); };
    env.MenuFont = [] {
        // Class-specific fonts belong to the widget application; under another application object
        // the general system font stands in.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            return QApplication::font("QMenu");
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    };
    return env;
}

const TqxLanguageEnvironment& TqxLanguageEnvironment::Current() { return Active(); }

void TqxLanguageEnvironment::Set(TqxLanguageEnvironment AEnvironment)
{
    TqxLanguageEnvironment& env = Active();
    Keep(env.ProgramDir, AEnvironment.ProgramDir);
    Keep(env.AppDataDir, AEnvironment.AppDataDir);
    Keep(env.IsPortableEdition, AEnvironment.IsPortableEdition);
    Keep(env.ProductName, AEnvironment.ProductName);
    Keep(env.UserDefaultLangID, AEnvironment.UserDefaultLangID);
    Keep(env.SystemIsFarEastOrMiddleEast, AEnvironment.SystemIsFarEastOrMiddleEast);
    Keep(env.MenuFont, AEnvironment.MenuFont);
}

void TqxLanguageEnvironment::Reset() { Active() = Defaults(); }

TqxLanguageEnvironmentScope::TqxLanguageEnvironmentScope(TqxLanguageEnvironment AEnvironment)
    : FPrevious(TqxLanguageEnvironment::Current())
{
    // The member initializer has already copied the live set, which this call now alters.
    TqxLanguageEnvironment::Set(std::move(AEnvironment));
}

TqxLanguageEnvironmentScope::~TqxLanguageEnvironmentScope() { Active() = std::move(FPrevious); }
