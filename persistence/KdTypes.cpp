#include "KdTypes.h"

bool IsValidPriority(std::uint8_t value)
{
    return value <= static_cast<std::uint8_t>(TKdPriority::kdpHighest);
}
