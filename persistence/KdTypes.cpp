#include "KdTypes.h"

bool IsValidPriority(std::uint8_t AValue) { return AValue <= static_cast<std::uint8_t>(TKdPriority::kdpHighest); }
