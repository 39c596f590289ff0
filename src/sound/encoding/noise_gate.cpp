#include "sound/encoding/noise_gate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>  // TUNE

namespace vocamire::noise_gate {

namespace {

float Level(std::span<const float> levels, std::ptrdiff_t frame) {
  if (frame < 0 || frame >= static_cast<std::ptrdiff_t>(levels.size())) return 0.0f;
  return levels[static_cast<size_t>(frame)];
}

}  // namespace

float FrameTarget(std::span<const float> levels, std::ptrdiff_t frame, float threshold) {
  static const float tuneKnee = getenv("VOCAMIRE_TUNE_KNEE") ? std::atof(getenv("VOCAMIRE_TUNE_KNEE")) : kKneeDb;  // TUNE
  const float level = Level(levels, frame);
  if (level > threshold) return 1.0f;
  const float low = threshold * std::pow(10.0f, -tuneKnee / 20.0f);
  if (level <= low) return 0.0f;
  // Still sounding: open when a frame above the threshold lies close by, with nothing but
  // sound between.
  for (std::ptrdiff_t j = frame + 1; j <= frame + kOpenEarlyFrames && Level(levels, j) > low; ++j) {
    if (Level(levels, j) > threshold) return 1.0f;
  }
  for (std::ptrdiff_t j = frame - 1; j >= frame - kHoldFrames && Level(levels, j) > low; --j) {
    if (Level(levels, j) > threshold) return 1.0f;
  }
  return 0.0f;
}

namespace {
int Tune(const char* name, int fallback) {  // TUNE
  const char* v = getenv(name);
  return v ? std::atoi(v) : fallback;
}
}  // namespace

void FrameOpenness(std::span<const float> levels, std::ptrdiff_t frame, float threshold,
                   std::span<float> out) {
  static const int rise = Tune("VOCAMIRE_TUNE_RISE", kRiseDelaySamples);
  static const int fall = Tune("VOCAMIRE_TUNE_FALL", kFallAdvanceSamples);
  const size_t count = std::min(out.size(), static_cast<size_t>(kFrameSamples));
  const std::ptrdiff_t frames = static_cast<std::ptrdiff_t>(levels.size());
  constexpr std::ptrdiff_t kReach = (kFadeSamples + kFallAdvanceSamples) / kFrameSamples + 1;
  float targets[2 * kReach + 1];
  for (std::ptrdiff_t j = -kReach; j <= kReach; ++j) {
    targets[j + kReach] = FrameTarget(levels, frame + j, threshold);
  }
  static const int fade = Tune("VOCAMIRE_TUNE_FADE", kFadeSamples);  // TUNE
  const float step = 1.0f / fade;
  // The openness that rises and falls over the fade around the frames that ask for it, at a
  // sample's place counted from this frame's first sample.
  auto around = [&](std::ptrdiff_t at) {
    float open = 0.0f;
    for (std::ptrdiff_t j = -kReach; j <= kReach; ++j) {
      const std::ptrdiff_t first = j * kFrameSamples;
      const std::ptrdiff_t last = first + kFrameSamples - 1;
      const std::ptrdiff_t distance = std::max<std::ptrdiff_t>({0, first - at, at - last});
      open = std::max(open, targets[j + kReach] - static_cast<float>(distance) * step);
    }
    return open;
  };
  for (size_t i = 0; i < count; ++i) {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i);
    float open = std::min(around(at - rise), around(at + fall));
    // The line rests low outside the signal: the fades lie inside it.
    const std::ptrdiff_t sinceStart = frame * kFrameSamples + at + 1;
    const std::ptrdiff_t untilEnd = (frames - frame) * kFrameSamples - at;
    open = std::min({open, static_cast<float>(sinceStart) * step,
                     static_cast<float>(untilEnd) * step});
    out[i] = std::clamp(open, 0.0f, 1.0f);
  }
}

}  // namespace vocamire::noise_gate
