#pragma once
// The main routine of TarvinCalendar, after main() has registered the libraries: the single-instance guard, the
// language, the data schema, the runtime settings and the title, the server manager of the network installation,
// the windows in their order (the main window first), the hidden start's open, the message loop, and the one
// shut-down, reached from Exit, the end of the desktop session or SIGTERM. Answers the exit code: 0 only when the
// shut-down did all its steps.

#include "qxVersionInfo.h"

#include <QStringList>

namespace TTarvinCalendarProgram {

// First thing in main(), before any thread exists: SIGTERM is blocked in every thread, for Run to hear it.
void BlockTermSignal();
// The arguments after the program's name.
int Run(const QStringList& AArguments);
// The program's version resource.
TVersionResource VersionResource();

}  // namespace TTarvinCalendarProgram
