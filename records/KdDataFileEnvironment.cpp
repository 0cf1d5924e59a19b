/*
 * Keeps one process-wide set of hooks and gives guarded access to the open data file, its login
 * user and its general options. The option functions go through OpenFile() first, so they fall
 * back quietly while no file is open.
 */
#include "KdDataFileEnvironment.h"

#include "FileOptions.h"
#include "KdDBFileBase.h"
#include "User.h"

namespace {

TKdDataFileEnvironment& Active()
{
    // Built on first use, so Set works even during static initialisation.
    static TKdDataFileEnvironment env;
    return env;
}

TFileOptionsObject* GeneralFileOptions()
{
    if (!TKdDataFileEnvironment::OpenFile())
        return nullptr;
    TFileOptions* options = TFileOptions::Sole(false);
    return options ? options->GeneralFileOptionsObj() : nullptr;
}

}  // namespace

const TKdDataFileEnvironment& TKdDataFileEnvironment::Current() { return Active(); }

// Replaces all hooks together; to change one, start from a copy of Current().
void TKdDataFileEnvironment::Set(TKdDataFileEnvironment AEnvironment) { Active() = std::move(AEnvironment); }

void TKdDataFileEnvironment::Reset() { Active() = TKdDataFileEnvironment(); }

TKdDBFileBase* TKdDataFileEnvironment::OpenFile()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    // An existing file object is not enough: it must be active and have a path.
    return file && file->Active() && !file->FilePathName().isEmpty() ? file : nullptr;
}

TUser* TKdDataFileEnvironment::LoginUser()
{
    TKdDBFileBase* file = OpenFile();
    // The cast also gives null when the login user is of another class.
    return file ? dynamic_cast<TUser*>(file->LoginUser()) : nullptr;
}

QVariant TKdDataFileEnvironment::GeneralFileOption(const char* AName, const QVariant& ADefault)
{
    const TFileOptionsObject* options = GeneralFileOptions();
    // Asking Qt for an undeclared property would yield an invalid variant, which toInt() turns
    // into 0, hiding the caller's default.
    if (!options || options->metaObject()->indexOfProperty(AName) < 0)
        return ADefault;
    return options->property(AName);
}

void TKdDataFileEnvironment::SetGeneralFileOption(const char* AName, const QVariant& AValue)
{
    TFileOptionsObject* options = GeneralFileOptions();
    // Only a published property is saved with the options; no dynamic one is added.
    if (options && options->metaObject()->indexOfProperty(AName) >= 0)
        options->setProperty(AName, AValue);
}
