#pragma once
// The main window's commands on the list pages: the page's answers for the command state and the commands that
// act on the list, its selection and its view (the "views" handler of ShellHooks().PageCommandHandlers), installed by
// RegisterViews before the calendar layer adds its own pages' commands.

void InstallMainCommandHooks();
void UninstallMainCommandHooks();
