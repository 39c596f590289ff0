#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vocamire {

// What the hardware digitizer does: the line is high while the signal is above zero.
// Appends one byte per sample, 0 or 1.
void EncodeByComparator(std::span<const float> signal, std::vector<uint8_t>& bits);

}  // namespace vocamire
