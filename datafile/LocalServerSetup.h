#pragma once
// TLocalServerSetup: the desktop program's side of the database server's set-up on this computer. It runs the
// server manager with "/firebirdsetup" (free ports into the server's settings file and the shared options) before
// a refused local login is tried again, and shows the user what the set-up printed when it failed, such as the
// lines to set by hand in a settings file that belongs to root. Installed as the Firebird file's SetUpLocalServer
// hook by RegisterDataFile().

#include <QString>

namespace TLocalServerSetup {

// The server manager program; a setting, "TarvinOrganizerServer" in the program folder by default.
QString ServerManagerProgram();
void SetServerManagerProgram(const QString& AProgram);

// True when the set-up ran and succeeded (the login is worth trying again); false without the program, or after
// its failure was shown.
bool Run();

}  // namespace TLocalServerSetup
