#include "sound/encoding/noise_gate.h"

#include <algorithm>

namespace vocamire::noise_gate {
namespace {

bool FrameLoud(std::span<const float> levels, std::ptrdiff_t frame, float threshold) {
  if (frame < 0 || frame >= static_cast<std::ptrdiff_t>(levels.size())) return false;
  return levels[static_cast<size_t>(frame)] > threshold;
}

}  // namespace

bool FrameOpen(std::span<const float> levels, std::ptrdiff_t frame, float threshold) {
  // Before the start and after the end the line rests low, so a sound that starts or ends
  // loud still fades.
  if (frame < 0 || frame >= static_cast<std::ptrdiff_t>(levels.size())) return false;
  for (std::ptrdiff_t j = frame - kHoldFrames; j <= frame + kOpenEarlyFrames; ++j) {
    if (FrameLoud(levels, j, threshold)) return true;
  }
  return false;
}

void FrameOpenness(std::span<const float> levels, std::ptrdiff_t frame, float threshold,
                   std::span<float> out) {
  const size_t count = std::min(out.size(), static_cast<size_t>(kFrameSamples));
  if (!FrameOpen(levels, frame, threshold)) {
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count), 0.0f);
    return;
  }
  const std::ptrdiff_t reach = (kFadeSamples + kFrameSamples - 1) / kFrameSamples;
  // Distances, in samples, from this frame's first sample back to the end of the last closed
  // frame and on to the start of the next one.
  std::ptrdiff_t sinceClosed = kFadeSamples + kFrameSamples;
  for (std::ptrdiff_t j = frame - 1; j >= frame - reach; --j) {
    if (!FrameOpen(levels, j, threshold)) {
      sinceClosed = (frame - j - 1) * kFrameSamples;
      break;
    }
  }
  std::ptrdiff_t untilClosed = kFadeSamples + 2 * kFrameSamples;
  for (std::ptrdiff_t j = frame + 1; j <= frame + reach; ++j) {
    if (!FrameOpen(levels, j, threshold)) {
      untilClosed = (j - frame) * kFrameSamples;
      break;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i);
    std::ptrdiff_t distance = std::min(sinceClosed + at + 1, untilClosed - at);
    out[i] = std::min(1.0f, static_cast<float>(distance) / kFadeSamples);
  }
}

}  // namespace vocamire::noise_gate
