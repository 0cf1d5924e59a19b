#pragma once
// Start-up registration of the record layer: called once from each program's main() and from test fixtures,
// after RegisterFoundation().
void RegisterRecords();
