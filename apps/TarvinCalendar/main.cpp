// TarvinCalendar: the desktop calendar.
#include "DesktopRegistration.h"
#include "TarvinCalendarProgram.h"
#include "qxVersionInfo.h"

#include <QApplication>

// Blocks the termination signal and sets the version resource before the application object
// exists, then brackets the run, given the arguments after the program name, with registration and
// finalization.
int main(int argc, char** argv)
{
    TTarvinCalendarProgram::BlockTermSignal();
    TqxVersionInfo::SetProgramResource(TTarvinCalendarProgram::VersionResource());
    QApplication app(argc, argv);
    RegisterDesktopProgram();
    const int result = TTarvinCalendarProgram::Run(app.arguments().mid(1));
    FinalizeDesktopProgram();
    return result;
}
