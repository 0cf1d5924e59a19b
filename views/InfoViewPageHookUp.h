#pragma once
// Installs the list page's side of the shell's navigators and folder drops (InfoViewPageHooks, shell/), and takes
// it back.

void InstallInfoViewPageHooks();
void UninstallInfoViewPageHooks();
