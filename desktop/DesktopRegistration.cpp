#include "DesktopRegistration.h"

#include "CalendarCommandsHookUp.h"
#include "ExchangeCommandsHookUp.h"
#include "MainCommandsHookUp.h"

void RegisterDesktop()
{
    InstallMainCommandHooks();
    InstallCalendarCommandHooks();
    InstallExchangeCommandHooks();
}

void FinalizeDesktop()
{
    UninstallExchangeCommandHooks();
    UninstallCalendarCommandHooks();
    UninstallMainCommandHooks();
}
