#include "platform/audio_sink.h"

#include <algorithm>

namespace vocamire {

void ApplyKeyStopFade(std::span<float> frames) {
  const auto count = static_cast<float>(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i] *= (count - 1.0f - static_cast<float>(i)) / count;
  }
}

void MemoryAudioSink::Drop() {
  const size_t fade = std::min(frames_.size(), static_cast<size_t>(KeyStopFadeFrames(rateHz_)));
  ApplyKeyStopFade(std::span<float>(frames_).last(fade));
}

}  // namespace vocamire
