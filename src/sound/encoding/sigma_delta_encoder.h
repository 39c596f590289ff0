#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vocamire {

// A first-order sigma-delta modulator: the line follows the running sum of the error, so the
// error's spectrum rises with frequency. Cheap; the trellis search does better. Openness 0
// forces the line low and clears the sum. Appends one byte per sample, 0 or 1.
class SigmaDeltaEncoder {
 public:
  void Encode(std::span<const float> target, std::span<const float> openness,
              std::vector<uint8_t>& bits);

 private:
  float sum_ = 0.0f;
};

}  // namespace vocamire
