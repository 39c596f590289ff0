#include "sound/encoding/encoded_bit_source.h"

#include <algorithm>
#include <span>
#include <utility>

namespace vocamire {

EncodedBitSource::EncodedBitSource(WavAudio audio, const EncoderOptions& options)
    : audio_(std::move(audio)), encoder_(std::max(audio_.rateHz, 1), options) {}

bool EncodedBitSource::NextBit() {
  while (next_ >= bits_.size() && !finished_) {
    bits_.clear();
    next_ = 0;
    const size_t chunk = static_cast<size_t>(std::max(audio_.rateHz, 100)) / 100;
    if (consumed_ < audio_.samples.size()) {
      size_t n = std::min(chunk, audio_.samples.size() - consumed_);
      encoder_.Push(std::span<const float>(audio_.samples).subspan(consumed_, n), bits_);
      consumed_ += n;
    } else {
      encoder_.Finish(bits_);
      finished_ = true;
    }
  }
  if (next_ >= bits_.size()) return false;
  return bits_[next_++] != 0;
}

}  // namespace vocamire
