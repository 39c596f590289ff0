#include "sound/encoding/noise_gate.h"

#include <algorithm>
#include <cmath>

namespace vocamire::noise_gate {
namespace {

float Level(std::span<const float> levels, std::ptrdiff_t frame) {
  if (frame < 0 || frame >= static_cast<std::ptrdiff_t>(levels.size())) return 0.0f;
  return levels[static_cast<size_t>(frame)];
}

}  // namespace

bool FrameOpen(std::span<const float> levels, std::ptrdiff_t frame, float threshold) {
  const float level = Level(levels, frame);
  if (level > threshold) return true;
  const float low = threshold * std::pow(10.0f, -kKneeDb / 20.0f);
  if (level <= low) return false;
  // Still sounding: open when a frame above the threshold lies close by, with nothing but
  // sound between.
  for (std::ptrdiff_t j = frame + 1; j <= frame + kOpenEarlyFrames && Level(levels, j) > low; ++j) {
    if (Level(levels, j) > threshold) return true;
  }
  for (std::ptrdiff_t j = frame - 1; j >= frame - kHoldFrames && Level(levels, j) > low; --j) {
    if (Level(levels, j) > threshold) return true;
  }
  return false;
}

void FrameOpenness(std::span<const float> levels, std::ptrdiff_t frame, float threshold,
                   std::span<float> out) {
  const size_t count = std::min(out.size(), static_cast<size_t>(kFrameSamples));
  constexpr std::ptrdiff_t kReach = kFadeSamples / kFrameSamples;
  bool open[2 * kReach + 1];
  for (std::ptrdiff_t j = -kReach; j <= kReach; ++j) {
    open[j + kReach] = FrameOpen(levels, frame + j, threshold);
  }
  const std::ptrdiff_t frames = static_cast<std::ptrdiff_t>(levels.size());
  for (size_t i = 0; i < count; ++i) {
    // The sample's place, counted from this frame's first sample, and its distance to the
    // nearest open frame.
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i);
    std::ptrdiff_t nearest = kFadeSamples;
    for (std::ptrdiff_t j = -kReach; j <= kReach; ++j) {
      if (!open[j + kReach]) continue;
      const std::ptrdiff_t first = j * kFrameSamples;
      const std::ptrdiff_t last = first + kFrameSamples - 1;
      nearest = std::min(nearest, std::max<std::ptrdiff_t>({0, first - at, at - last}));
    }
    // The line rests low outside the signal: the fades at its ends lie inside it.
    const std::ptrdiff_t sinceStart = frame * kFrameSamples + at + 1;
    const std::ptrdiff_t untilEnd = (frames - frame) * kFrameSamples - at;
    const std::ptrdiff_t openness = std::min({kFadeSamples - nearest, sinceStart, untilEnd});
    out[i] =
        static_cast<float>(std::clamp<std::ptrdiff_t>(openness, 0, kFadeSamples)) / kFadeSamples;
  }
}

}  // namespace vocamire::noise_gate
