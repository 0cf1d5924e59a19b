#include "FoundationRegistration.h"

#include "ModalFormMonitor.h"

void RegisterFoundation()
{
    // The monitor counts modal windows from the moment it exists: make it before any window can show.
    TModalFormMonitor::Sole();
}
