#pragma once
// The shell library's registration, called by the program's main() after RegisterDataFile() and by test fixtures.

// The main window's hooks of the record editors (close-all, the warm-up, the tray menu's New items), the editors'
// pickers and the navigators of the record-type groups and the recycle bin.
void RegisterShell();
// The shell's end step, after the windows are gone: the empty page, the editor pool, the editor classes and the
// hooks.
void FinalizeShell();
