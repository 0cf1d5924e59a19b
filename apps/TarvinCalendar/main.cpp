// TarvinCalendar: the desktop calendar.
#include "CalendarRegistration.h"
#include "DataFileRegistration.h"
#include "DesktopRegistration.h"
#include "DesktopStickyNoteForm.h"
#include "EditorsRegistration.h"
#include "ExchangeRegistration.h"
#include "FoundationRegistration.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"
#include "ShellRegistration.h"
#include "TarvinCalendarProgram.h"
#include "ViewsRegistration.h"
#include "qxMultiLang.h"
#include "qxVersionInfo.h"

#include <QApplication>

int main(int argc, char** argv)
{
    TTarvinCalendarProgram::BlockTermSignal();
    TqxVersionInfo::SetProgramResource(TTarvinCalendarProgram::VersionResource());
    QApplication app(argc, argv);
    RegisterFoundation();
    RegisterPersistence();
    RegisterRecords();
    RegisterDataFile();
    RegisterShell();
    RegisterViews();
    RegisterCalendarLibrary();
    RegisterEditors();
    RegisterExchange();
    RegisterDesktop();
    CountOnlineServicesRun();
    // Desktop notes appear once a data file opens.
    TDesktopStickyNoteManager::Sole();
    const int result = TTarvinCalendarProgram::Run(app.arguments().mid(1));
    FinalizeDesktop();
    FinalizeExchange();
    FinalizeShell();
    FinalizeCalendarLibrary();
    FinalizeViews();
    FinalizeDataFile();
    FinalizeRecords();
    FinalizePersistence();
    FinalizeLocalization();
    return result;
}
