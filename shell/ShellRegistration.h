#pragma once
// The shell library's registration, called by the program's main() after RegisterDataFile() and by test fixtures.

// The navigators of the record-type groups and of the recycle bin, and the help of the connect-to-server dialog.
void RegisterShell();
// The shell's end step, after the windows are gone and the editors are finalized: the navigators' makers, the
// editor pool and the empty page.
void FinalizeShell();
