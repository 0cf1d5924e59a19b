#pragma once
// Start-up registration of the data-file layer: called once from each program's main() and from test fixtures,
// after RegisterRecords(). FinalizeDataFile undoes it at the end of the program, before FinalizeRecords().
void RegisterDataFile();
void FinalizeDataFile();
