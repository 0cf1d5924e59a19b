#pragma once
// Start-up registration of the list pages' library: called once from each program's main() and from test
// fixtures, after RegisterDataFile(). FinalizeViews undoes it at the end of the program.
void RegisterViews();
void FinalizeViews();
