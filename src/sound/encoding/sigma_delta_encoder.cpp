#include "sound/encoding/sigma_delta_encoder.h"

#include <algorithm>

namespace vocamire {

void SigmaDeltaEncoder::Encode(std::span<const float> target, std::span<const float> openness,
                               std::vector<uint8_t>& bits) {
  size_t n = std::min(target.size(), openness.size());
  for (size_t i = 0; i < n; ++i) {
    if (openness[i] <= 0.0f) {
      sum_ = 0.0f;
      bits.push_back(0);
      continue;
    }
    sum_ += target[i];
    bool high = sum_ >= 0.0f;
    sum_ -= high ? 1.0f : -1.0f;
    bits.push_back(high ? 1 : 0);
  }
}

}  // namespace vocamire
