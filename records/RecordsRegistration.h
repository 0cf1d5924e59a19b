#pragma once
// Start-up registration of the record layer: called once from each program's main() and from test fixtures,
// after RegisterFoundation(). FinalizeRecords undoes it at the end of the program, in reverse order.
void RegisterRecords();
void FinalizeRecords();
