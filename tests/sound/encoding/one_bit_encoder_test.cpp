#include "sound/encoding/one_bit_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "sound/encoding/comparator_encoder.h"
#include "sound/encoding/encoded_bit_source.h"
#include "sound/encoding/lpc_weighting.h"
#include "sound/sample_clock.h"

namespace vocamire {
namespace {

const int kRate = 16000;

// A vowel-like sound: a 120 Hz pulse train's harmonics under two formants, with a syllable
// envelope, padded with silence before and after.
std::vector<float> Vowel(double seconds, double silenceSeconds = 0.1, float amplitude = 0.5f) {
  size_t pad = static_cast<size_t>(silenceSeconds * kRate);
  size_t n = static_cast<size_t>(seconds * kRate);
  std::vector<float> out(pad + n + pad, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int h = 1; h * 120 < 3800; ++h) {
      double f = h * 120.0;
      double formants = 1.0 / (1 + std::pow((f - 700) / 150, 2)) +
                        0.5 / (1 + std::pow((f - 1200) / 200, 2)) + 0.05;
      v += formants * std::sin(2 * std::numbers::pi * f * t);
    }
    double envelope = std::sin(std::numbers::pi * t / seconds);
    out[pad + i] = static_cast<float>(amplitude * 0.3 * envelope * v);
  }
  return out;
}

std::vector<float> Levels(const std::vector<uint8_t>& bits) {
  std::vector<float> out(bits.size());
  for (size_t i = 0; i < bits.size(); ++i) out[i] = bits[i] ? 1.0f : -1.0f;
  return out;
}

// Correlation of two signals after a gentle low-pass (what the speaker lets through) and with
// their means removed.
double LowPassCorrelation(const std::vector<float>& a, const std::vector<float>& b) {
  size_t n = std::min(a.size(), b.size());
  auto smooth = [n](const std::vector<float>& x) {
    std::vector<double> y(n);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
      s1 += 0.45 * (x[i] - s1);
      s2 += 0.45 * (s1 - s2);
      y[i] = s2;
    }
    double mean = 0;
    for (double v : y) mean += v;
    mean /= static_cast<double>(n);
    for (double& v : y) v -= mean;
    return y;
  };
  std::vector<double> x = smooth(a), y = smooth(b);
  double xy = 0, xx = 0, yy = 0;
  for (size_t i = 0; i < n; ++i) {
    xy += x[i] * y[i];
    xx += x[i] * x[i];
    yy += y[i] * y[i];
  }
  return xy / std::sqrt(xx * yy);
}

const EncoderMethod kMethods[] = {EncoderMethod::kTrellis, EncoderMethod::kSigmaDelta,
                                  EncoderMethod::kComparator};

TEST(OneBitEncoderTest, SilenceIsAConstantLowLine) {
  std::vector<float> silence(kRate / 5, 0.0f);
  for (EncoderMethod method : kMethods) {
    SCOPED_TRACE(std::string(EncoderMethodName(method)));
    EncoderOptions options;
    options.method = method;
    std::vector<uint8_t> bits = EncodeOneBit(silence, kRate, options);
    EXPECT_EQ(bits.size(), Resampler::OutputCount(silence.size(), kRate));
    EXPECT_EQ(std::count(bits.begin(), bits.end(), 1), 0);
  }
}

TEST(OneBitEncoderTest, TheGateSilencesTheQuietAroundASoundAndKeepsTheSound) {
  std::vector<float> sound = Vowel(0.2, 0.15);
  // A faint hiss, 50 dB below the vowel, over everything.
  std::mt19937 random(7);
  std::normal_distribution<float> hiss(0.0f, 0.0005f);
  for (float& x : sound) x += hiss(random);
  for (EncoderMethod method : {EncoderMethod::kTrellis, EncoderMethod::kSigmaDelta}) {
    SCOPED_TRACE(std::string(EncoderMethodName(method)));
    EncoderOptions options;
    options.method = method;
    std::vector<uint8_t> bits = EncodeOneBit(sound, kRate, options);
    // The vowel lies 150 ms from either end. The gate opens at most 20 ms early (while the
    // vowel's soft start lasts) and a 20 ms fade before that, and closes within 60 ms of the
    // vowel's end: the first 90 ms and the last 60 ms rest.
    size_t edge = static_cast<size_t>(0.09 * sample_clock::kSampleHz);
    size_t tail = static_cast<size_t>(0.06 * sample_clock::kSampleHz);
    EXPECT_EQ(std::count(bits.begin(), bits.begin() + edge, 1), 0);
    EXPECT_EQ(std::count(bits.end() - tail, bits.end(), 1), 0);
    size_t middle = bits.size() / 2;
    size_t ones = std::count(bits.begin() + middle - 500, bits.begin() + middle + 500, 1);
    EXPECT_GT(ones, 300u);
    EXPECT_LT(ones, 700u);
    options.gate = false;
    bits = EncodeOneBit(sound, kRate, options);
    EXPECT_GT(std::count(bits.begin(), bits.begin() + edge, 1), 0) << "no gate, the hiss stays";
  }
}

TEST(OneBitEncoderTest, TheLineRestsInTheSilenceBetweenTwoSounds) {
  // Two vowels 100 ms apart: beyond the gate's 20 ms fades the line carries nothing, and a line
  // that carries nothing must rest, or the speaker plays it as hiss.
  std::vector<float> first = Vowel(0.2, 0.05);
  std::vector<float> second = Vowel(0.2, 0.05);
  const double silence = 0.1;
  std::vector<float> sound = first;
  sound.resize(sound.size() - static_cast<size_t>(0.05 * kRate));
  sound.resize(sound.size() + static_cast<size_t>(silence * kRate), 0.0f);
  sound.insert(sound.end(), second.begin() + static_cast<std::ptrdiff_t>(0.05 * kRate),
               second.end());
  for (EncoderMethod method : {EncoderMethod::kTrellis, EncoderMethod::kSigmaDelta}) {
    SCOPED_TRACE(std::string(EncoderMethodName(method)));
    EncoderOptions options;
    options.method = method;
    std::vector<uint8_t> bits = EncodeOneBit(sound, kRate, options);
    const size_t gapStart = static_cast<size_t>(0.25 * sample_clock::kSampleHz);
    const size_t fade = static_cast<size_t>(0.02 * sample_clock::kSampleHz);
    const size_t gapEnd = gapStart + static_cast<size_t>(silence * sample_clock::kSampleHz);
    EXPECT_EQ(std::count(bits.begin() + gapStart + fade, bits.begin() + gapEnd - fade, 1), 0);
    // And both vowels are there.
    for (double at : {0.15, 0.45}) {
      size_t middle = static_cast<size_t>(at * sample_clock::kSampleHz);
      size_t ones = std::count(bits.begin() + middle - 500, bits.begin() + middle + 500, 1);
      EXPECT_GT(ones, 300u) << at;
      EXPECT_LT(ones, 700u) << at;
    }
  }
}

TEST(OneBitEncoderTest, LowPassedOutputFollowsTheInput) {
  std::vector<float> sound = Vowel(0.25, 0.0);
  std::vector<float> clocked = Resampler::Convert(sound, kRate);
  // The shaping front end lifts the highs; its output follows the input so lifted.
  std::vector<float> emphasised(clocked.size());
  for (size_t i = 0; i < clocked.size(); ++i) {
    emphasised[i] = clocked[i] - (i ? SpeechFrontEnd::kPreEmphasis * clocked[i - 1] : 0.0f);
  }
  struct Case {
    EncoderMethod method;
    double minimum;
  };
  // The shaping methods clip the vowel 6 dB above the limit on purpose; noise gives about 0.
  const Case cases[] = {{EncoderMethod::kTrellis, 0.55},
                        {EncoderMethod::kSigmaDelta, 0.55},
                        {EncoderMethod::kComparator, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EncoderMethodName(c.method)));
    EncoderOptions options;
    options.method = c.method;
    options.gate = false;
    std::vector<uint8_t> bits = EncodeOneBit(sound, kRate, options);
    const auto& reference = c.method == EncoderMethod::kComparator ? clocked : emphasised;
    EXPECT_GT(LowPassCorrelation(reference, Levels(bits)), c.minimum);
  }
}

TEST(OneBitEncoderTest, TrellisHasLessWeightedErrorThanTheCheaperMethods) {
  std::vector<float> clocked = Resampler::Convert(Vowel(0.2, 0.0), kRate);
  FrontEndOptions frontEndOptions;
  FrontEndLevels levels = MeasureFrontEndLevels(clocked);
  frontEndOptions.peak = levels.peak;
  frontEndOptions.loudestLevel = levels.loudestLevel;
  frontEndOptions.gate = false;
  SpeechFrontEnd frontEnd(frontEndOptions);
  std::vector<float> target, openness;
  frontEnd.Push(clocked, target, openness);
  frontEnd.Finish(target, openness);

  std::vector<uint8_t> trellisBits, sigmaDeltaBits, comparatorBits;
  TrellisEncoder trellis({});
  trellis.Push(target, openness, trellisBits);
  trellis.Finish(trellisBits);
  SigmaDeltaEncoder().Encode(target, openness, sigmaDeltaBits);
  EncodeByComparator(target, comparatorBits);

  double trellisError = lpc_weighting::WeightedErrorEnergy(target, target, trellisBits);
  EXPECT_NEAR(trellis.pathCost(), trellisError, 1e-3 * trellisError)
      << "the search's own figure is the measure's";
  // The sigma-delta's error lies high, where the measure counts it little, yet the search's
  // is still clearly less.
  EXPECT_LT(trellisError, 0.9 * lpc_weighting::WeightedErrorEnergy(target, target, sigmaDeltaBits));
  EXPECT_LT(trellisError, 0.5 * lpc_weighting::WeightedErrorEnergy(target, target, comparatorBits));
}

TEST(OneBitEncoderTest, TheCompressorLiftsAQuietSyllableByItsLawUpToItsBoost) {
  // A loud then a 20 dB quieter 1 kHz tone at the sample clock, 0.2 s each; no pre-emphasis,
  // no all-pass, no gate, and gain low enough that nothing clips.
  const int rate = sample_clock::kSampleHz;
  const size_t half = static_cast<size_t>(0.2 * rate);
  std::vector<float> tone(2 * half);
  for (size_t i = 0; i < tone.size(); ++i) {
    float amplitude = i < half ? 0.5f : 0.05f;
    tone[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * i / rate));
  }
  struct Case {
    float exponent, maxBoostDb, quietBelowLoudDb;
  };
  const Case cases[] = {{0.0f, 20.0f, 20.0f},
                        {0.5f, 20.0f, 10.0f},
                        {0.7f, 20.0f, 6.0f},
                        {1.0f, 20.0f, 0.0f},
                        {1.0f, 6.0f, 14.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exponent);
    SCOPED_TRACE(c.maxBoostDb);
    FrontEndOptions options;
    options.preEmphasis = 0.0f;
    FrontEndLevels levels = MeasureFrontEndLevels(tone, 0.0f);
    options.peak = levels.peak;
    options.loudestLevel = levels.loudestLevel;
    options.gate = false;
    options.gainDb = -30.0f;
    options.allpassSections = 0;
    options.compressExponent = c.exponent;
    options.maxBoostDb = c.maxBoostDb;
    SpeechFrontEnd frontEnd(options);
    std::vector<float> target, openness;
    frontEnd.Push(tone, target, openness);
    frontEnd.Finish(target, openness);
    ASSERT_EQ(target.size(), tone.size());
    // The middle 0.1 s of each tone, away from the envelope's smoothing.
    auto rms = [&](size_t from) {
      double sum = 0;
      for (size_t i = from + half / 4; i < from + 3 * half / 4; ++i) sum += target[i] * target[i];
      return std::sqrt(sum / static_cast<double>(half / 2));
    };
    EXPECT_NEAR(20 * std::log10(rms(0) / rms(half)), c.quietBelowLoudDb, 0.5);
  }
}

TEST(OneBitEncoderTest, DecisionDelayGivesOneSearchedSequenceThatLateAndClose) {
  std::vector<float> clocked = Resampler::Convert(Vowel(0.15, 0.0), kRate);
  std::vector<float> openness(clocked.size(), 1.0f);
  std::vector<float> target(clocked.size());
  for (size_t i = 0; i < clocked.size(); ++i) target[i] = std::clamp(3 * clocked[i], -1.f, 1.f);

  TrellisEncoder whole({});
  std::vector<uint8_t> wholeBits;
  whole.Push(target, openness, wholeBits);
  EXPECT_TRUE(wholeBits.empty()) << "a whole recording is traced back at the end";
  whole.Finish(wholeBits);

  for (int delay : {8, 32, TrellisEncoder::kMaxDecisionDelay}) {
    SCOPED_TRACE(delay);
    TrellisOptions options;
    options.decisionDelay = delay;
    TrellisEncoder live(options);
    std::vector<uint8_t> bits;
    // The search runs a hop at a time once the weighting's look-ahead is covered, and gives
    // out each bit `delay` samples after its own.
    size_t fed = 0;
    for (; fed < target.size() / 2; fed += 100) {
      live.Push(std::span<const float>(target).subspan(fed, 100),
                std::span<const float>(openness).subspan(fed, 100), bits);
    }
    size_t covered = fed - lpc_weighting::kLookahead;
    EXPECT_GE(bits.size() + delay, covered);
    EXPECT_LE(bits.size() + delay, covered + lpc_weighting::kHopSamples);
    live.Push(std::span<const float>(target).subspan(fed),
              std::span<const float>(openness).subspan(fed), bits);
    live.Finish(bits);
    ASSERT_EQ(bits.size(), target.size());
    // The decided bits are one searched sequence: the search's cost is exactly theirs.
    double error = lpc_weighting::WeightedErrorEnergy(target, target, bits);
    EXPECT_NEAR(live.pathCost(), error, 1e-3 * error);
    // Deciding early costs little against the full trace-back.
    EXPECT_LT(error, 1.25 * whole.pathCost());
  }
}

TEST(OneBitEncoderTest, LiveInputArrivesInPiecesAndKeepsSilenceLow) {
  // A microphone: nothing is known in advance, levels are tracked as they come.
  std::vector<float> sound = Vowel(0.2, 0.15);
  OneBitStreamEncoder encoder(kRate, EncoderOptions{});
  std::vector<uint8_t> bits;
  const size_t chunk = kRate / 100;
  size_t fed = 0;
  for (; fed < sound.size(); fed += chunk) {
    size_t n = std::min(chunk, sound.size() - fed);
    encoder.Push(std::span<const float>(sound).subspan(fed, n), bits);
    // It runs a bounded distance behind the input (the look-aheads and the decision delay).
    double behind = sample_clock::SecondsForSamples(Resampler::OutputCount(fed + n, kRate)) -
                    sample_clock::SecondsForSamples(bits.size());
    EXPECT_LT(behind, 0.1);
  }
  encoder.Finish(bits);
  ASSERT_EQ(bits.size(), Resampler::OutputCount(sound.size(), kRate));
  size_t edge = static_cast<size_t>(0.09 * sample_clock::kSampleHz);
  EXPECT_EQ(std::count(bits.begin(), bits.begin() + edge, 1), 0);
  EXPECT_EQ(std::count(bits.end() - edge, bits.end(), 1), 0);
  size_t middle = bits.size() / 2;
  size_t ones = std::count(bits.begin() + middle - 500, bits.begin() + middle + 500, 1);
  EXPECT_GT(ones, 300u);
  EXPECT_LT(ones, 700u);
}

TEST(OneBitEncoderTest, RecordedAudioHeardTickByTickIsTheLiveEncodingThenLow) {
  WavAudio audio;
  audio.rateHz = kRate;
  audio.channels = 1;
  audio.bitsPerSample = 16;
  audio.samples = Vowel(0.1, 0.05);
  // What the live encoder gives when a microphone hands it 10 ms at a time.
  std::vector<uint8_t> expected = EncodeOneBitLive(audio.samples, kRate, EncoderOptions{});
  ASSERT_GT(std::count(expected.begin(), expected.end(), 1), 300);

  EncodedBitSource source(audio, EncoderOptions{});
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(source.NextBit(), expected[i] != 0) << i;
  }
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(source.NextBit()) << "low after the end";
}

// Both whole-recording encoders report their progress up to the end and stop where it says
// so (an interrupted import), with what they made by then.
TEST(OneBitEncoderTest, ProgressReachesTheEndAndCanStopTheWork) {
  const std::vector<float> sound = Vowel(2.0);
  using Encode = std::vector<uint8_t> (*)(std::span<const float>, int, const EncoderOptions&,
                                          const std::function<bool(double)>&);
  const std::pair<const char*, Encode> encoders[] = {{"whole", EncodeOneBit},
                                                     {"live", EncodeOneBitLive}};
  for (const auto& [name, encode] : encoders) {
    SCOPED_TRACE(name);
    double last = 0.0;
    const std::vector<uint8_t> whole = encode(sound, kRate, EncoderOptions{}, [&](double f) {
      EXPECT_GE(f, last);
      last = f;
      return true;
    });
    EXPECT_EQ(last, 1.0);
    EXPECT_EQ(whole.size(), Resampler::OutputCount(sound.size(), kRate));
    int calls = 0;
    const std::vector<uint8_t> cut =
        encode(sound, kRate, EncoderOptions{}, [&](double f) { return ++calls < 3 && f < 1.0; });
    EXPECT_EQ(calls, 3);
    EXPECT_LT(cut.size(), whole.size() / 2);
  }
}

TEST(OneBitEncoderTest, PacksTheFirstSampleIntoTheTopBitAndPadsLow) {
  const std::vector<uint8_t> bits = {1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1};
  EXPECT_EQ(PackBits(bits), (std::vector<uint8_t>{0x81, 0x60}));
  EXPECT_TRUE(PackBits({}).empty());
}

TEST(OneBitEncoderTest, TrimmingCutsOnlyTheLowBytesOutside) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {{0, 0, 0x10, 0, 0x01, 0, 0}, {0x10, 0, 0x01}},
      {{0xFF}, {0xFF}},
      {{0, 0, 0}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::span<const uint8_t> trimmed = TrimLowBytes(c.bytes);
    EXPECT_EQ(std::vector<uint8_t>(trimmed.begin(), trimmed.end()), c.expected);
  }
}

TEST(OneBitEncoderTest, MethodNamesRoundTrip) {
  for (EncoderMethod method : kMethods) {
    EXPECT_EQ(ParseEncoderMethod(EncoderMethodName(method)), method);
  }
  EXPECT_EQ(ParseEncoderMethod("delta"), std::nullopt);
}

}  // namespace
}  // namespace vocamire
