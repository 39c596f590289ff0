// The speaker's PCM as the model renders it: lengths to the frame, tone pitch, key-stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/devices/speaker.h"

namespace vocamire {
namespace {

constexpr uint64_t kTimerHz = SpeakerModel::kTimerHz;

uint64_t FramesFor(uint64_t counts, uint64_t rateHz) {
  return (counts * rateHz + kTimerHz - 1) / kTimerHz;
}

std::vector<uint8_t> RandomLevels(size_t ticks, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> levels(ticks);
  for (uint8_t& level : levels) level = static_cast<uint8_t>(random() & 1);
  return levels;
}

// Rising zero crossings per second, from `from` on, counted between the first and the last.
double CrossingHz(const std::vector<float>& pcm, size_t from, size_t to, int rateHz) {
  std::vector<double> crossings;
  for (size_t k = from + 1; k < to; ++k) {
    if (pcm[k - 1] < 0.0f && pcm[k] >= 0.0f) {
      // Interpolated to the fraction of a frame.
      crossings.push_back(static_cast<double>(k) - pcm[k] / (pcm[k] - pcm[k - 1]));
    }
  }
  if (crossings.size() < 2) return 0.0;
  return static_cast<double>(crossings.size() - 1) * rateHz /
         (crossings.back() - crossings.front());
}

TEST(SpeakerOutputTest, ImagesLastExactlyTheirTicks) {
  struct Case {
    size_t imageBytes;
    size_t ticksPerCall;  // how the player hands levels over
    int rateHz;
  };
  const Case cases[] = {
      {1, 8, 48000},         // a length-0 image: 8 ticks, 24 frames
      {1, 1, 48000},         // the same tick by tick
      {65536, 4608, 48000},  // a full image: 31.637 s, 1518578 frames
      {65536, 65536 * 8, 48000},
      {4000, 333, 44100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.imageBytes) + " bytes at " + std::to_string(c.rateHz) + " Hz, " +
                 std::to_string(c.ticksPerCall) + " ticks per call");
    MemoryAudioSink sink(c.rateHz);
    Speaker speaker(sink, 0.3f);
    std::vector<uint8_t> levels = RandomLevels(c.imageBytes * 8, 17);
    for (size_t at = 0; at < levels.size(); at += c.ticksPerCall) {
      size_t count = std::min(c.ticksPerCall, levels.size() - at);
      speaker.PlayTicks(std::span<const uint8_t>(levels).subspan(at, count));
    }
    const uint64_t counts = c.imageBytes * 8 * Speaker::kCountsPerTick;
    EXPECT_EQ(speaker.timeCounts(), counts);
    EXPECT_EQ(sink.frames().size(), FramesFor(counts, static_cast<uint64_t>(c.rateHz)));
  }
  MemoryAudioSink sink;
  Speaker speaker(sink, 0.3f);
  const std::vector<uint8_t> eight(8, 1);
  speaker.PlayTicks(eight);
  EXPECT_EQ(sink.frames().size(), 24u);
}

TEST(SpeakerOutputTest, FullImageIsThirtyOnePointSixThreeSevenSeconds) {
  EXPECT_EQ(FramesFor(65536ull * 8 * Speaker::kCountsPerTick, 48000), 1518578u);
  EXPECT_NEAR(1518578.0 / 48000, 31.637, 0.0005);
}

TEST(SpeakerOutputTest, TonesSoundAtTheirPitch) {
  struct Case {
    uint16_t divisor;
  };
  const Case cases[] = {{512}, {1331}, {1587}, {1193}};
  for (const Case& c : cases) {
    SCOPED_TRACE("divisor " + std::to_string(c.divisor));
    MemoryAudioSink sink;
    Speaker speaker(sink, 0.3f);
    speaker.PlayTone(c.divisor);
    speaker.Wait(kTimerHz);  // one second
    speaker.StopTone();
    const double expected = static_cast<double>(kTimerHz) / c.divisor;
    EXPECT_NEAR(CrossingHz(sink.frames(), 4800, 48000, 48000), expected, 0.05);
  }
}

TEST(SpeakerOutputTest, CutFadesOverTwoMillisecondsThenIsSilent) {
  MemoryAudioSink sink;
  Speaker speaker(sink, 1.0f);
  speaker.PlayTone(512);  // 2330 Hz: about 20 frames a period, so every 2 ms holds peaks
  speaker.Wait(kTimerHz / 10);
  const size_t beforeCut = sink.frames().size();
  speaker.Cut();
  speaker.Wait(kTimerHz / 10);
  const std::vector<float>& pcm = sink.frames();
  ASSERT_GT(pcm.size(), beforeCut + 96);
  // Each quarter of the fade is louder than the next: the tone dies away, it is not cut off.
  float peak[4] = {};
  for (size_t k = 0; k < 96; ++k) {
    peak[k / 24] = std::max(peak[k / 24], std::abs(pcm[beforeCut + k]));
  }
  EXPECT_GT(peak[0], 0.3f);
  for (int q = 1; q < 4; ++q) EXPECT_LT(peak[q], peak[q - 1]) << "quarter " << q;
  // No step at the start of the fade: the first frame follows on from the one before it.
  EXPECT_LT(std::abs(pcm[beforeCut] - pcm[beforeCut - 1]), 0.5f);
  for (size_t k = beforeCut + 95; k < pcm.size(); ++k) ASSERT_EQ(pcm[k], 0.0f) << "frame " << k;
  EXPECT_FALSE(speaker.line());
}

}  // namespace
}  // namespace vocamire
