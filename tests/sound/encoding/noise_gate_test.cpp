#include "sound/encoding/noise_gate.h"

#include <gtest/gtest.h>

#include <vector>

namespace vocamire {
namespace {

using noise_gate::kFrameSamples;

// Openness of every sample for the given frame levels, threshold 0.5.
std::vector<float> Openness(const std::vector<float>& levels) {
  std::vector<float> out(levels.size() * kFrameSamples);
  for (size_t f = 0; f < levels.size(); ++f) {
    noise_gate::FrameOpenness(levels, static_cast<std::ptrdiff_t>(f), 0.5f,
                              std::span<float>(out).subspan(f * kFrameSamples, kFrameSamples));
  }
  return out;
}

TEST(NoiseGateTest, OpensTwoFramesEarlyAndHoldsSixFrames) {
  // One loud frame at 10 of 30.
  std::vector<float> levels(30, 0.0f);
  levels[10] = 1.0f;
  for (std::ptrdiff_t f = 0; f < 30; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(noise_gate::FrameOpen(levels, f, 0.5f), f >= 8 && f <= 16);
  }
}

TEST(NoiseGateTest, FadesInsideTheOpenRegionWithNoStep) {
  std::vector<float> levels(40, 0.0f);
  for (int f = 15; f < 25; ++f) levels[f] = 1.0f;
  std::vector<float> g = Openness(levels);
  // Closed before frame 13 and from frame 31 on, fully open on the loud frames.
  for (size_t i = 0; i < 13 * kFrameSamples; ++i) ASSERT_EQ(g[i], 0.0f) << i;
  for (size_t i = 31 * kFrameSamples; i < g.size(); ++i) ASSERT_EQ(g[i], 0.0f) << i;
  for (size_t i = 15 * kFrameSamples; i < 25 * kFrameSamples; ++i) ASSERT_EQ(g[i], 1.0f) << i;
  // The fades are gradual: no sample moves by more than one fade step.
  for (size_t i = 1; i < g.size(); ++i) {
    ASSERT_LE(std::abs(g[i] - g[i - 1]), 1.0f / noise_gate::kFadeSamples + 1e-6f) << i;
  }
}

TEST(NoiseGateTest, SignalBeforeTheStartAndAfterTheEndIsSilence) {
  // Loud from the first frame to the last: it still fades in and out.
  std::vector<float> levels(12, 1.0f);
  std::vector<float> g = Openness(levels);
  EXPECT_LT(g.front(), 0.01f);
  EXPECT_LT(g.back(), 0.01f);
  EXPECT_EQ(g[g.size() / 2], 1.0f);
}

}  // namespace
}  // namespace vocamire
