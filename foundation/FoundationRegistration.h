#pragma once
// Start-up registration of the foundation library: called once from each program's main() and from test fixtures.
void RegisterFoundation();
