#pragma once
// What the language manager asks of the platform: the program's folder, the per-user data folder, the portable
// edition, the product name, the user's language as a Windows language identifier, the system locale's script
// family and the menu font. Each member has a default; tests and the server program replace single members.

#include <QFont>
#include <QString>
#include <functional>

class TqxLanguageEnvironment {
public:
    std::function<QString()> ProgramDir;  // folder of the running program, without trailing separator
    std::function<QString()> AppDataDir;  // the user's roaming application-data folder
    std::function<bool()> IsPortableEdition;
    // Names the product's per-user folder: the running program's version information. The server manager
    // installs the product name of the desktop program installed beside it, so both share one language choice.
    std::function<QString()> ProductName;
    std::function<int()> UserDefaultLangID;  // primary language in bits 0-9, sub-language from bit 10
    std::function<bool()> SystemIsFarEastOrMiddleEast;
    std::function<QFont()> MenuFont;

    static const TqxLanguageEnvironment& Current();
    // Members left empty in `AEnvironment` keep their defaults.
    static void Set(TqxLanguageEnvironment AEnvironment);
    static void Reset();
    static TqxLanguageEnvironment Defaults();
};

// Replaces the environment for the lifetime of the object (tests), restoring the previous one after.
class TqxLanguageEnvironmentScope {
public:
    explicit TqxLanguageEnvironmentScope(TqxLanguageEnvironment AEnvironment);
    ~TqxLanguageEnvironmentScope();
    TqxLanguageEnvironmentScope(const TqxLanguageEnvironmentScope&) = delete;
    TqxLanguageEnvironmentScope& operator=(const TqxLanguageEnvironmentScope&) = delete;

private:
    TqxLanguageEnvironment FPrevious;
};
