#pragma once
// Start-up registration of the foundation library: called once from each program's main() and from test fixtures.
void RegisterFoundation();
// The reverse, at the end of the program after every other library's end step: the hooks it installed, the language
// manager and the two string catalogues.
void FinalizeFoundation();
