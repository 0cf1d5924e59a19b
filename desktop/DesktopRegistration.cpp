/*
 * Starts and ends the program's libraries by calling their registration steps one after the other,
 * and their end steps in mirrored order.
 */
#include "DesktopRegistration.h"

#include "CalendarRegistration.h"
#include "DataFileRegistration.h"
#include "EditorsRegistration.h"
#include "ExchangeRegistration.h"
#include "FoundationRegistration.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"
#include "ShellRegistration.h"
#include "ViewsRegistration.h"

void RegisterDesktopProgram()
{
    RegisterFoundation();
    RegisterPersistence();
    RegisterRecords();
    RegisterDataFile();
    RegisterShell();
    RegisterViews();
    // This place in the order counts: the calendar handler is asked before the list pages' handler
    // because it is installed later.
    RegisterCalendarLibrary();
    RegisterEditors();
    RegisterExchange();
}

void FinalizeDesktopProgram()
{
    FinalizeExchange();
    FinalizeEditors();
    FinalizeCalendarLibrary();
    FinalizeViews();
    FinalizeShell();
    FinalizeDataFile();
    FinalizeRecords();
    FinalizePersistence();
    FinalizeFoundation();
}
