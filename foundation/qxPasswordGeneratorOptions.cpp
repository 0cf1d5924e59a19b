/*
 * Keeps one loader and one saver in function-local statics, made at first use. Loading hands a
 * fresh record of defaults to the loader.
 */
#include "qxPasswordGeneratorOptions.h"

namespace {

TPasswordGeneratorOptionsLoader& Loader()
{
    static TPasswordGeneratorOptionsLoader loader;
    return loader;
}

TPasswordGeneratorOptionsSaver& Saver()
{
    static TPasswordGeneratorOptionsSaver saver;
    return saver;
}

}  // namespace

void SetPasswordGeneratorOptionsLoader(TPasswordGeneratorOptionsLoader ALoader) { Loader() = std::move(ALoader); }

void SetPasswordGeneratorOptionsSaver(TPasswordGeneratorOptionsSaver ASaver) { Saver() = std::move(ASaver); }

TqxPasswordGeneratorOptions LoadPasswordGeneratorOptions()
{
    TqxPasswordGeneratorOptions options;
    // A loader that sets only some fields leaves the others at their defaults.
    if (Loader())
        Loader()(options);
    return options;
}

void SavePasswordGeneratorOptions(const TqxPasswordGeneratorOptions& AOptions)
{
    if (Saver())
        Saver()(AOptions);
}
