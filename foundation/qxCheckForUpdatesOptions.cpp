#include "qxCheckForUpdatesOptions.h"

namespace {

ICheckForUpdatesOptions*& Current()
{
    static ICheckForUpdatesOptions* options = nullptr;
    return options;
}

}  // namespace

void SetCheckForUpdatesOptions(ICheckForUpdatesOptions* AOptions)
{
    Current() = AOptions;
}

ICheckForUpdatesOptions* GetCheckForUpdatesOptions()
{
    return Current();
}
