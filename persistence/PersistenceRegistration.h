#pragma once
// Start-up registration of the persistence library: the default mapper, the key generator and the change
// broadcaster. Called once from each program's main() after RegisterFoundation(), and from test fixtures.
void RegisterPersistence();
