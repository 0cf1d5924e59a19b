#pragma once
// Start-up registration of the persistence library: the default mapper, the key generator, the change
// broadcaster and the product schema. Called once from each program's main() after RegisterFoundation(),
// and from test fixtures.
void RegisterPersistence();
