#pragma once
// Start-up registration of the persistence library: the default mapper, the key generator, the change
// broadcaster, the sort description of grid view settings, the data-binding layer's pending-edit poster, the
// product schema, the calling thread's connection from the open data file, the per-file options as the first
// data-file observers, the options-change broadcaster, and the wait with Abort for a lost server connection. Called
// once from each program's main() after RegisterFoundation(), and from test fixtures.
void RegisterPersistence();
// End of the program, before FinalizeLocalization(): frees the options-change broadcaster, closes and frees the
// open data file, then the per-file options and the schema.
void FinalizePersistence();
