#include "platform/devices/speaker_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/audio_options.h"
#include "platform/devices/band_limited_step.h"

namespace vocamire {
namespace {

constexpr uint64_t kTimerHz = SpeakerModel::kTimerHz;
constexpr uint64_t kCountsPerTick = 72;

struct LineChange {
  uint64_t atCounts;
  bool high;
};

// A dense train: a random level in every sample tick, as speech gives.
std::vector<LineChange> RandomTickTrain(int ticks, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<LineChange> changes;
  bool line = false;
  for (int i = 0; i < ticks; ++i) {
    bool high = (random() & 1) != 0;
    if (high != line) changes.push_back({static_cast<uint64_t>(i) * kCountsPerTick, high});
    line = high;
  }
  return changes;
}

std::vector<float> Render(SpeakerModel& model, const std::vector<LineChange>& changes,
                          uint64_t untilCounts) {
  std::vector<float> out;
  for (const LineChange& change : changes) model.SetLine(change.atCounts, change.high);
  model.RenderUntil(untilCounts, out);
  return out;
}

// The line as the sum of exact steps seen through the anti-alias filter, in double precision:
// the line oversampled BandLimitedStep::kPhases times and decimated through that filter, with
// no table rounding and every instant exact. Levels +-volume, starting low.
std::vector<double> IdealRender(const std::vector<LineChange>& changes, int rateHz, double volume,
                                size_t frames) {
  std::vector<double> out(frames, -volume);
  const BandLimitedStep& step = BandLimitedStep::Get();
  bool line = false;
  for (const LineChange& change : changes) {
    if (change.high == line) continue;
    line = change.high;
    double delta = (line ? 2.0 : -2.0) * volume;
    double instant = static_cast<double>(change.atCounts) * rateHz / kTimerHz;
    for (size_t k = static_cast<size_t>(std::floor(instant)); k < frames; ++k) {
      double x = static_cast<double>(k) - instant;
      if (x >= BandLimitedStep::kTaps) {
        for (size_t rest = k; rest < frames; ++rest) out[rest] += delta;
        break;
      }
      out[k] += delta * step.Response(x);
    }
  }
  return out;
}

// What a plain renderer would give: the level at each frame's instant.
std::vector<double> PointSampled(const std::vector<LineChange>& changes, int rateHz, double volume,
                                 size_t frames) {
  std::vector<double> out(frames);
  size_t next = 0;
  bool line = false;
  for (size_t k = 0; k < frames; ++k) {
    while (next < changes.size() && changes[next].atCounts * rateHz <= k * kTimerHz)
      line = changes[next++].high;
    out[k] = line ? volume : -volume;
  }
  return out;
}

double ErrorDb(const std::vector<float>& actual, const std::vector<double>& reference,
               size_t from) {
  double error = 0.0, power = 0.0;
  for (size_t k = from; k < reference.size(); ++k) {
    double d = static_cast<double>(actual[k]) - reference[k];
    error += d * d;
    power += reference[k] * reference[k];
  }
  return 10.0 * std::log10(error / power);
}

TEST(SpeakerModelTest, RendersExactlyTheFramesBeforeTheInstant) {
  struct Case {
    int rateHz;
    uint64_t untilCounts;
    uint64_t expectedFrames;
  };
  const Case cases[] = {
      {48000, 0, 0},
      {48000, 1, 1},
      {48000, 576, 24},            // one byte of image
      {48000, 37748736, 1518578},  // 65536 bytes: 31.637 s
      {44100, 37748736, 1395194},
      {8000, 37748736, 253097},
      {96000, 37748736, 3037155},
      {22050, 72, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rateHz) + " Hz until " + std::to_string(c.untilCounts));
    SpeakerModel model(c.rateHz, 0.3f);
    std::vector<float> out;
    model.RenderUntil(c.untilCounts, out);
    EXPECT_EQ(model.renderedFrames(), c.expectedFrames);
    EXPECT_EQ(out.size(), c.expectedFrames);
  }
}

TEST(SpeakerModelTest, RenderingInPiecesGivesTheSameSamplesWithoutDrift) {
  const std::vector<LineChange> changes = RandomTickTrain(20000, 7);
  const uint64_t end = 20000 * kCountsPerTick;
  SpeakerModel whole(48000, 0.5f);
  std::vector<float> expected = Render(whole, changes, end);

  SpeakerModel pieces(48000, 0.5f);
  std::vector<float> out;
  std::mt19937 random(3);
  size_t next = 0;
  for (uint64_t at = 0; at < end;) {
    at = std::min(end, at + random() % 700);
    // Changes are told up to a little beyond the rendered instant, as the speaker does.
    while (next < changes.size() && changes[next].atCounts < at + 300) {
      pieces.SetLine(changes[next].atCounts, changes[next].high);
      ++next;
    }
    pieces.RenderUntil(at, out);
    ASSERT_EQ(pieces.renderedFrames(), (at * 48000 + kTimerHz - 1) / kTimerHz);
  }
  EXPECT_EQ(out, expected);
}

TEST(SpeakerModelTest, MatchesTheExactRenderAtEveryRate) {
  // Catches misplaced steps (a frame or a phase off) and table faults: the reference places
  // each step at its exact instant in double precision.
  struct Case {
    int rateHz;
    uint32_t seed;
  };
  const Case cases[] = {{48000, 1}, {44100, 2}, {96000, 3}, {22050, 4}, {8000, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rateHz) + " Hz");
    const int ticks = 4000;
    const std::vector<LineChange> changes = RandomTickTrain(ticks, c.seed);
    SpeakerModel model(c.rateHz, 0.5f);
    model.SetSpeakerFilters(false);
    std::vector<float> out = Render(model, changes, ticks * kCountsPerTick);
    std::vector<double> ideal = IdealRender(changes, c.rateHz, 0.5, out.size());
    EXPECT_LT(ErrorDb(out, ideal, 0), -100.0);
  }
}

// Least-squares fit of the harmonics of f0 below Nyquist; returns the rest's energy relative to
// the whole: what aliasing put between the harmonics, in dB.
double InharmonicDb(const std::vector<float>& whole, size_t from, double f0, int rateHz) {
  // A tenth of a second resolves harmonics 600 Hz apart and keeps the fit quick.
  const std::vector<float> signal(
      whole.begin(),
      whole.begin() + static_cast<std::ptrdiff_t>(std::min(whole.size(), from + 6000)));
  std::vector<double> basis;
  std::vector<std::vector<double>> columns;
  for (int h = 1; h * f0 < rateHz * 0.5; ++h) {
    std::vector<double> c(signal.size() - from), s(signal.size() - from);
    for (size_t k = from; k < signal.size(); ++k) {
      double phase = 2.0 * std::numbers::pi * h * f0 * static_cast<double>(k) / rateHz;
      c[k - from] = std::cos(phase);
      s[k - from] = std::sin(phase);
    }
    columns.push_back(std::move(c));
    columns.push_back(std::move(s));
  }
  columns.emplace_back(signal.size() - from, 1.0);  // DC
  const size_t n = columns.size();
  std::vector<double> gram(n * n), rhs(n);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i; j < n; ++j) {
      double sum = 0.0;
      for (size_t k = 0; k < columns[i].size(); ++k) sum += columns[i][k] * columns[j][k];
      gram[i * n + j] = gram[j * n + i] = sum;
    }
    double sum = 0.0;
    for (size_t k = 0; k < columns[i].size(); ++k) sum += columns[i][k] * signal[from + k];
    rhs[i] = sum;
  }
  for (size_t i = 0; i < n; ++i) {  // Gauss-Jordan; the Gram matrix is well conditioned
    for (size_t r = 0; r < n; ++r) {
      if (r == i) continue;
      double f = gram[r * n + i] / gram[i * n + i];
      for (size_t j = i; j < n; ++j) gram[r * n + j] -= f * gram[i * n + j];
      rhs[r] -= f * rhs[i];
    }
  }
  double rest = 0.0, total = 0.0;
  for (size_t k = 0; k < columns[0].size(); ++k) {
    double fit = 0.0;
    for (size_t i = 0; i < n; ++i) fit += rhs[i] / gram[i * n + i] * columns[i][k];
    double v = signal[from + k];
    rest += (v - fit) * (v - fit);
    total += v * v;
  }
  return 10.0 * std::log10(rest / total);
}

TEST(SpeakerModelTest, PeriodicLinesHaveNoAliasesBetweenTheirHarmonics) {
  // A periodic line sampled without aliasing has energy only at its harmonics, whatever filter
  // it went through; what lies between them is aliasing. Dense random ticks repeating every 25
  // ticks stand for speech; an 896 Hz square wave for a tone.
  struct Case {
    const char* name;
    uint64_t periodCounts;
    std::vector<LineChange> changes;
  };
  std::vector<Case> cases;
  {
    std::mt19937 random(21);
    std::vector<bool> pattern(25);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = (random() & 1) != 0;
    std::vector<LineChange> changes;
    for (uint64_t i = 0; i < 25 * 250; ++i)
      changes.push_back({i * kCountsPerTick, pattern[i % 25]});
    cases.push_back({"random ticks", 25 * kCountsPerTick, changes});
  }
  {
    std::vector<LineChange> changes;
    for (uint64_t i = 0; i < 600; ++i) changes.push_back({i * 665, i % 2 == 0});
    cases.push_back({"square wave", 2 * 665, changes});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double f0 = static_cast<double>(kTimerHz) / static_cast<double>(c.periodCounts);
    const uint64_t end = c.changes.back().atCounts;
    SpeakerModel model(48000, 0.5f);
    std::vector<float> out = Render(model, c.changes, end);
    const size_t from = 4800;  // once the DC blocker has forgotten the start
    double modelDb = InharmonicDb(out, from, f0, 48000);
    std::vector<double> point = PointSampled(c.changes, 48000, 0.5, out.size());
    double pointDb = InharmonicDb(std::vector<float>(point.begin(), point.end()), from, f0, 48000);
    std::cout << "  aliases of " << c.name << ": model " << modelDb << " dB, point sampling "
              << pointDb << " dB\n";
    EXPECT_LT(modelDb, -60.0);
    EXPECT_GT(pointDb, -25.0);
  }
}

TEST(SpeakerModelTest, SteadyLineIsSilentOnceTheDcBlockerHasSettled) {
  for (bool high : {false, true}) {
    SCOPED_TRACE(high ? "held high" : "held low");
    SpeakerModel model(48000, 1.0f);
    std::vector<float> out = Render(model, RandomTickTrain(2000, 9), 2000 * kCountsPerTick);
    model.SetLine(2000 * kCountsPerTick, high);
    out.clear();
    model.RenderUntil(2000 * kCountsPerTick + kTimerHz, out);  // one more second
    float tail = 0.0f;
    for (size_t k = out.size() - 4800; k < out.size(); ++k) tail = std::max(tail, std::abs(out[k]));
    EXPECT_LT(tail, 1e-4f);
  }
}

TEST(SpeakerModelTest, ToneIsCentredOnZero) {
  SpeakerModel model(48000, 0.5f);
  std::vector<LineChange> changes;
  for (uint64_t i = 0; i < 2 * 2330; ++i) changes.push_back({i * 256, i % 2 == 0});
  std::vector<float> out = Render(model, changes, 2 * 2330 * 256);
  double sum = 0.0, peak = 0.0;
  for (size_t k = 24000; k < out.size(); ++k) {
    sum += out[k];
    peak = std::max(peak, static_cast<double>(std::abs(out[k])));
  }
  EXPECT_LT(std::abs(sum / static_cast<double>(out.size() - 24000)), 1e-3);
  EXPECT_GT(peak, 0.2);
}

TEST(SpeakerModelTest, SettleLeavesNoThump) {
  for (bool high : {false, true}) {
    SCOPED_TRACE(high ? "settled high" : "settled low");
    SpeakerModel model(48000, 1.0f);
    Render(model, RandomTickTrain(1000, 5), 1000 * kCountsPerTick);
    model.Settle(high);
    // The line stays where it was settled; told again, nothing changes either.
    model.SetLine(1000 * kCountsPerTick + 100, high);
    std::vector<float> out;
    model.RenderUntil(1000 * kCountsPerTick + kTimerHz / 10, out);
    ASSERT_FALSE(out.empty());
    for (float v : out) ASSERT_EQ(v, 0.0f);
  }
}

TEST(SpeakerModelTest, VolumeScalesTheOutput) {
  SpeakerModel loud(48000, 1.0f), quiet(48000, 0.25f);
  std::vector<LineChange> changes = RandomTickTrain(3000, 11);
  std::vector<float> a = Render(loud, changes, 3000 * kCountsPerTick);
  std::vector<float> b = Render(quiet, changes, 3000 * kCountsPerTick);
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) ASSERT_NEAR(b[k], a[k] * 0.25f, 1e-6f);
}

// --volume=100 is the loudest that never clips: the lines that swing the model furthest (a step
// after a long rest, slow squares whose edges ring, speech-like trains, a tone) stay within
// full scale at the sinks' rate (48 kHz; 44.1 kHz beside it), and the loudest comes near it, so
// 100 is not needlessly quiet. (At 22.05 kHz the edges ring more, up to 2.6 times the swing.)
TEST(SpeakerModelTest, TheLoudestVolumeNeverClipsAndComesNearFullScale) {
  AudioOptions loudest;
  loudest.volumePercent = 100;
  const uint64_t second = kTimerHz;
  struct Line {
    std::string name;
    std::vector<LineChange> changes;
    uint64_t until;
  };
  std::vector<Line> lines;
  lines.push_back({"a step after a rest", {{second, true}}, 2 * second});
  for (const uint64_t halfPeriodTicks : {1, 2, 5, 50, 400, 8000}) {
    Line square{"a square of half period " + std::to_string(halfPeriodTicks) + " ticks", {}, 0};
    bool high = true;
    for (uint64_t at = second / 2; at < 3 * second; at += halfPeriodTicks * kCountsPerTick) {
      square.changes.push_back({at, high});
      high = !high;
    }
    square.until = 3 * second;
    lines.push_back(square);
  }
  lines.push_back({"random ticks", RandomTickTrain(40000, 21), 40000 * kCountsPerTick});
  Line tone{"a 997 Hz tone", {}, second};
  for (int edge = 0; edge < 2 * 997; ++edge) {
    tone.changes.push_back({static_cast<uint64_t>(edge) * second / (2 * 997), edge % 2 == 0});
  }
  lines.push_back(tone);
  for (const int rateHz : {kOutputRateHz, 44100}) {
    float loudestPeak = 0.0f;
    for (const Line& line : lines) {
      SCOPED_TRACE(line.name + " at " + std::to_string(rateHz) + " Hz");
      SpeakerModel model(rateHz, loudest.volume());
      const std::vector<float> out = Render(model, line.changes, line.until);
      float peak = 0.0f;
      for (float v : out) peak = std::max(peak, std::abs(v));
      EXPECT_LE(peak, 1.0f);
      loudestPeak = std::max(loudestPeak, peak);
    }
    EXPECT_GE(loudestPeak, 0.95f) << rateHz << " Hz";
  }
}

}  // namespace
}  // namespace vocamire
