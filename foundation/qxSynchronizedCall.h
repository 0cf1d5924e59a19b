#pragma once
// One process-wide lock for creating shared objects that several threads may ask for (the Gregorian calendar's
// Sole). Re-entrant, and released when the procedure throws.

#include <functional>

void SynchronizedCall(const std::function<void()>& AProc);
