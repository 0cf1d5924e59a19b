#pragma once
// What the repair of a damaged data file answers: repaired, not repaired, or the user gave up at the password
// prompt. The enciphering of closed files and their repairer come with the module's other parts.

#include <cstdint>

enum class TFileRepairResult : std::uint8_t { frrSuccess, frrFailure, frrInvalidPassword };
