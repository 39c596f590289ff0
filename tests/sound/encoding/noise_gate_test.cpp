#include "sound/encoding/noise_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vocamire {
namespace {

using noise_gate::kFadeSamples;
using noise_gate::kFrameSamples;

constexpr float kThreshold = 0.5f;
// Levels relative to the threshold: loud, still sounding (within the knee), silent.
constexpr float kLoud = 1.0f;
constexpr float kFaint = 0.3f;  // 4.4 dB below the threshold
constexpr float kSilent = 0.0f;

// Openness of every sample for the given frame levels.
std::vector<float> Openness(const std::vector<float>& levels) {
  std::vector<float> out(levels.size() * kFrameSamples);
  for (size_t f = 0; f < levels.size(); ++f) {
    noise_gate::FrameOpenness(levels, static_cast<std::ptrdiff_t>(f), kThreshold,
                              std::span<float>(out).subspan(f * kFrameSamples, kFrameSamples));
  }
  return out;
}

std::vector<float> Frames(size_t count, std::initializer_list<std::pair<size_t, float>> set) {
  std::vector<float> levels(count, kSilent);
  for (auto [frame, level] : set) levels[frame] = level;
  return levels;
}

TEST(NoiseGateTest, AFrameIsOpenAboveTheThresholdAndNearItWhileTheSoundLasts) {
  struct Case {
    const char* name;
    std::vector<float> levels;
    std::ptrdiff_t frame;
    bool open;
  };
  const Case cases[] = {
      {"loud", Frames(10, {{4, kLoud}}), 4, true},
      {"silent", Frames(10, {{4, kLoud}}), 5, false},
      {"faint, two frames before a loud one", Frames(10, {{2, kFaint}, {3, kFaint}, {4, kLoud}}), 2,
       true},
      {"faint, three frames before",
       Frames(10, {{1, kFaint}, {2, kFaint}, {3, kFaint}, {4, kLoud}}), 1, false},
      {"faint, six frames after a loud one",
       Frames(12, {{1, kLoud},
                   {2, kFaint},
                   {3, kFaint},
                   {4, kFaint},
                   {5, kFaint},
                   {6, kFaint},
                   {7, kFaint}}),
       7, true},
      {"faint, seven frames after",
       Frames(12, {{1, kLoud},
                   {2, kFaint},
                   {3, kFaint},
                   {4, kFaint},
                   {5, kFaint},
                   {6, kFaint},
                   {7, kFaint},
                   {8, kFaint}}),
       8, false},
      {"faint after silence after a loud frame", Frames(10, {{1, kLoud}, {3, kFaint}}), 3, false},
      {"faint alone", Frames(10, {{4, kFaint}}), 4, false},
      {"before the start", Frames(4, {{0, kLoud}}), -1, false},
      {"past the end", Frames(4, {{3, kLoud}}), 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(noise_gate::FrameOpen(c.levels, c.frame, kThreshold), c.open);
  }
}

TEST(NoiseGateTest, OpensOverTheFadeBeforeASoundAndClosesOverTheFadeAtItsEnd) {
  // Loud frames 15 to 24 of 40, silence around them.
  std::vector<float> levels(40, kSilent);
  for (int f = 15; f < 25; ++f) levels[f] = kLoud;
  std::vector<float> g = Openness(levels);
  const size_t start = 15 * kFrameSamples;
  const size_t end = 25 * kFrameSamples;
  // The onset is whole: the gate has opened by the first loud sample.
  EXPECT_EQ(g[start], 1.0f);
  EXPECT_EQ(g[start - kFadeSamples / 2], 0.5f);
  for (size_t i = 0; i + kFadeSamples <= start; ++i) ASSERT_EQ(g[i], 0.0f) << i;
  // It closes over the fade after the sound: no hold keeps the quiet after a word hissing.
  EXPECT_EQ(g[end - 1], 1.0f);
  EXPECT_EQ(g[end + kFadeSamples / 2 - 1], 0.5f);
  for (size_t i = end + kFadeSamples - 1; i < g.size(); ++i) ASSERT_EQ(g[i], 0.0f) << i;
}

TEST(NoiseGateTest, NeverSteps) {
  const std::vector<float> patterns[] = {
      Frames(20, {{8, kLoud}}),                                      // a lone loud frame
      Frames(20, {{5, kLoud}, {6, kLoud}, {8, kLoud}, {9, kLoud}}),  // a one-frame gap
      std::vector<float>(12, kLoud),                                 // loud from start to end
      Frames(20, {{5, kLoud}, {6, kFaint}, {7, kLoud}, {12, kFaint}}),
  };
  for (const auto& levels : patterns) {
    std::vector<float> g = Openness(levels);
    EXPECT_LE(g.front(), 1.0f / kFadeSamples);
    EXPECT_LE(g.back(), 1.0f / kFadeSamples);
    for (size_t i = 1; i < g.size(); ++i) {
      ASSERT_LE(std::abs(g[i] - g[i - 1]), 1.0f / kFadeSamples + 1e-6f) << i;
    }
  }
}

TEST(NoiseGateTest, AGapLongerThanTheFadesRestsAndAShortOneDoesNot) {
  for (size_t gapFrames = 1; gapFrames <= 6; ++gapFrames) {
    SCOPED_TRACE(gapFrames);
    std::vector<float> levels(30, kSilent);
    for (size_t f = 5; f < 12; ++f) levels[f] = kLoud;
    for (size_t f = 12 + gapFrames; f < 20 + gapFrames; ++f) levels[f] = kLoud;
    std::vector<float> g = Openness(levels);
    const auto gap = g.begin() + 12 * kFrameSamples;
    float least =
        *std::min_element(gap, gap + static_cast<std::ptrdiff_t>(gapFrames * kFrameSamples));
    if (gapFrames * kFrameSamples >= static_cast<size_t>(2 * kFadeSamples)) {
      EXPECT_EQ(least, 0.0f);
    } else {
      EXPECT_GT(least, 0.0f);
    }
  }
}

}  // namespace
}  // namespace vocamire
