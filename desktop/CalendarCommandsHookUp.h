#pragma once
// The main window's commands on the Calendar, Today and desktop-note list pages and the holiday import
// (the "calendar" handler of ShellHooks().PageCommandHandlers), installed by RegisterCalendarLibrary after the list
// pages' handler, so it is asked first.

void InstallCalendarCommandHooks();
void UninstallCalendarCommandHooks();
