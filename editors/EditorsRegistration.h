#pragma once
// The record editors of this library in the editor registry, under their record class's name. Called from the
// program's main() after RegisterCalendarLibrary(); the shell's FinalizeShell() forgets them again.

void RegisterEditors();
