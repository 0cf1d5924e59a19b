#pragma once
// Start-up registration of the persistence library: the default mapper, the key generator, the change
// broadcaster, the sort description of grid view settings and the data-binding layer's
// pending-edit poster. Called once from each program's main() after RegisterFoundation(), and from test fixtures.
void RegisterPersistence();
