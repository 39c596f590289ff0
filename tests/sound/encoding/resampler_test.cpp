#include "sound/encoding/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "sound/sample_clock.h"

namespace vocamire {
namespace {

std::vector<float> Tone(double hz, int rateHz, double seconds, float amplitude = 0.5f) {
  std::vector<float> out(static_cast<size_t>(seconds * rateHz));
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rateHz));
  }
  return out;
}

// Amplitude of the component at hz (a single-bin DFT over the middle of the signal).
double AmplitudeAt(const std::vector<float>& x, double hz, double rateHz) {
  size_t from = x.size() / 4, to = x.size() * 3 / 4;
  double re = 0, im = 0;
  for (size_t i = from; i < to; ++i) {
    double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / rateHz;
    re += x[i] * std::cos(phase);
    im += x[i] * std::sin(phase);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(to - from);
}

TEST(ResamplerTest, PassesToneAtTheSameFrequencyAndLevel) {
  const int rates[] = {8000, 11025, 22050, 44100, 48000, 96000};
  for (int rate : rates) {
    SCOPED_TRACE(rate);
    std::vector<float> out = Resampler::Convert(Tone(1000, rate, 0.5), rate);
    EXPECT_NEAR(AmplitudeAt(out, 1000, sample_clock::kSampleHz), 0.5, 0.01);
    // Nothing lands at another frequency.
    EXPECT_LT(AmplitudeAt(out, 1250, sample_clock::kSampleHz), 0.01);
  }
}

TEST(ResamplerTest, RemovesWhatWouldAliasAboveTheSampleClocksNyquist) {
  // 10 kHz cannot be represented at 16572 Hz; it would fold to 6572 Hz.
  for (int rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    std::vector<float> out = Resampler::Convert(Tone(10000, rate, 0.5), rate);
    EXPECT_LT(AmplitudeAt(out, sample_clock::kSampleHz - 10000, sample_clock::kSampleHz),
              0.5 * 1e-3);  // below -60 dB
  }
}

TEST(ResamplerTest, GivesOneOutputPerOutputInstantAndNoDrift) {
  struct Case {
    int rate;
    uint64_t inputs;
  };
  const Case cases[] = {{48000, 48000}, {22050, 22050 * 3}, {8000, 1}, {44100, 12345}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    std::vector<float> in(c.inputs, 0.0f);
    std::vector<float> out = Resampler::Convert(in, c.rate);
    uint64_t expected = (c.inputs * sample_clock::kTimerHz + 72ull * c.rate - 1) / (72ull * c.rate);
    EXPECT_EQ(out.size(), expected);
  }
}

TEST(ResamplerTest, StreamingInPiecesEqualsConvertingAtOnce) {
  std::vector<float> in = Tone(440, 22050, 0.3);
  std::vector<float> whole = Resampler::Convert(in, 22050);
  Resampler resampler(22050);
  std::vector<float> pieces;
  for (size_t at = 0; at < in.size(); at += 777) {
    size_t n = std::min<size_t>(777, in.size() - at);
    resampler.Push(std::span<const float>(in).subspan(at, n), pieces);
  }
  resampler.Finish(pieces);
  ASSERT_EQ(pieces.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_FLOAT_EQ(pieces[i], whole[i]) << i;
}

}  // namespace
}  // namespace vocamire
