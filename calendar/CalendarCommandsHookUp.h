#pragma once
// The main window's commands on the Calendar, Today and desktop-note list pages and the holiday import
// (ShellHooks().FillCommandContext and RunPageCommand), installed by RegisterCalendarLibrary over the list pages'.

void InstallCalendarCommandHooks();
void UninstallCalendarCommandHooks();
