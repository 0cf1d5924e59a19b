#pragma once
// Start-up registration of the calendar library: called once from the program's main() and from test fixtures,
// after RegisterRecords(). FinalizeCalendarLibrary undoes it at the end of the program.
void RegisterCalendarLibrary();
void FinalizeCalendarLibrary();
