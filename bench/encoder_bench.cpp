// The one-bit encoders' speed, in seconds of audio encoded per second of one core. The
// default (trellis) encoder must keep up with a live microphone several times over: at
// least 5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "sound/encoding/one_bit_encoder.h"

namespace vocamire {
namespace {

constexpr int kRateHz = 22050;
constexpr double kSeconds = 2.0;

// Speech-like input: harmonics of a gliding pitch under a syllable envelope, and some noise.
std::vector<float> SpeechLike() {
  std::vector<float> out(static_cast<size_t>(kSeconds * kRateHz));
  std::mt19937 random(1);
  std::normal_distribution<float> noise(0.0f, 0.01f);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRateHz;
    double pitch = 110 + 30 * std::sin(2 * std::numbers::pi * 0.7 * t);
    phase += 2 * std::numbers::pi * pitch / kRateHz;
    double v = 0;
    for (int h = 1; h < 25; ++h) v += std::sin(h * phase) / h;
    double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t);
    out[i] = static_cast<float>(0.2 * envelope * v) + noise(random);
  }
  return out;
}

void EncodeWith(benchmark::State& state, EncoderMethod method) {
  const std::vector<float> input = SpeechLike();
  EncoderOptions options;
  options.method = method;
  for (auto _ : state) {
    std::vector<uint8_t> bits = EncodeOneBit(input, kRateHz, options);
    benchmark::DoNotOptimize(bits.data());
  }
  state.counters["audio_s_per_s"] = benchmark::Counter(
      kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TrellisWholeRecording(benchmark::State& state) {
  EncodeWith(state, EncoderMethod::kTrellis);
}
BENCHMARK(BM_TrellisWholeRecording)->Unit(benchmark::kMillisecond);

void BM_SigmaDelta(benchmark::State& state) { EncodeWith(state, EncoderMethod::kSigmaDelta); }
BENCHMARK(BM_SigmaDelta)->Unit(benchmark::kMillisecond);

void BM_Comparator(benchmark::State& state) { EncodeWith(state, EncoderMethod::kComparator); }
BENCHMARK(BM_Comparator)->Unit(benchmark::kMillisecond);

// Live input: fed 10 ms at a time, decided 32 samples late.
void BM_TrellisLive(benchmark::State& state) {
  const std::vector<float> input = SpeechLike();
  const size_t chunk = kRateHz / 100;
  for (auto _ : state) {
    OneBitStreamEncoder encoder(kRateHz, EncoderOptions{});
    std::vector<uint8_t> bits;
    for (size_t at = 0; at < input.size(); at += chunk) {
      size_t n = std::min(chunk, input.size() - at);
      encoder.Push(std::span<const float>(input).subspan(at, n), bits);
    }
    encoder.Finish(bits);
    benchmark::DoNotOptimize(bits.data());
  }
  state.counters["audio_s_per_s"] = benchmark::Counter(
      kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrellisLive)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vocamire

BENCHMARK_MAIN();
