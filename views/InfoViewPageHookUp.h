#pragma once
// Installs the list page's side of the shell's navigators and folder drops (InfoViewPageHooks, shell/) and of the
// Search navigator, and takes it back.

void InstallInfoViewPageHooks();
void UninstallInfoViewPageHooks();
