// TarvinOrganizerServer: the tray program of the network installation.
#include "FoundationRegistration.h"
#include "ServerManagerProgram.h"
#include "qxVersionInfo.h"

#include <QApplication>

// Sets the version resource, creates the application object, registers the foundation and then the
// server, and returns the run's result as exit code.
int main(int argc, char** argv)
{
    TqxVersionInfo::SetProgramResource(TServerManagerProgram::VersionResource());
    QApplication app(argc, argv);
    RegisterFoundation();
    RegisterServer();
    return TServerManagerProgram::Run(app.arguments().mid(1));
}
