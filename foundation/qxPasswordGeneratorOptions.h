#pragma once
// The password generator's settings and the hooks through which it loads and saves them. The generator does not
// know where settings live: the application options install a loader and a saver at start-up and remove them at
// the end. Without them the generator starts from the defaults and keeps nothing.

#include <functional>

struct TqxPasswordGeneratorOptions {
    int PasswordLength = 8;
    bool IncludeLowercase = true;
    bool IncludeUppercase = true;
    bool IncludeDigits = true;
    int MinNumberOfDigits = 1;
    bool IncludeSpecialCharacters = false;
    bool ExcludeSimilarCharacters = true;

    bool operator==(const TqxPasswordGeneratorOptions&) const = default;
};

// Fills the options it is given.
using TPasswordGeneratorOptionsLoader = std::function<void(TqxPasswordGeneratorOptions&)>;
using TPasswordGeneratorOptionsSaver = std::function<void(const TqxPasswordGeneratorOptions&)>;

// An empty function removes the hook.
void SetPasswordGeneratorOptionsLoader(TPasswordGeneratorOptionsLoader ALoader);
void SetPasswordGeneratorOptionsSaver(TPasswordGeneratorOptionsSaver ASaver);

// The loader's options, else the defaults.
TqxPasswordGeneratorOptions LoadPasswordGeneratorOptions();
// Through the saver; nothing without one.
void SavePasswordGeneratorOptions(const TqxPasswordGeneratorOptions& AOptions);
