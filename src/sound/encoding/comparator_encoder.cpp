#include "sound/encoding/comparator_encoder.h"

namespace vocamire {

void EncodeByComparator(std::span<const float> signal, std::vector<uint8_t>& bits) {
  for (float x : signal) bits.push_back(x > 0.0f ? 1 : 0);
}

}  // namespace vocamire
