#pragma once
// Start-up registration of the exchange library: called once from the program's main() after RegisterRecords()
// (and from test fixtures). It installs the online services' settings over TAppInfo, TLocal and TOptions and gives
// the news centre the program's listener (TKdNewsListener), which the main window starts through its hooks.
// FinalizeExchange undoes it at the end of the program: it ends the news thread first (stopping a transfer under way)
// and closes the online services' windows.
void RegisterExchange();
void FinalizeExchange();
// Counts this run in "News.ini" and "Ad.ini" (at most 3 each): once per start of the desktop program, after
// RegisterExchange().
void CountOnlineServicesRun();
