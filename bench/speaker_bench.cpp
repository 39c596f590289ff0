// Speaker rendering throughput: output frames per second on one core, through the speaker and
// through the model alone. Real-time playback needs 48000 frames per second; the goal is at
// least 200 times that (the realtime_x counter).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/devices/speaker.h"
#include "platform/devices/speaker_model.h"

namespace vocamire {
namespace {

constexpr int kRateHz = 48000;
constexpr size_t kImageBytes = 65536;
constexpr size_t kTicksPerCall = 4608;  // 576 bytes, about 0.28 s, the way a player hands over

// Counts frames and keeps none: the sink costs nothing next to the renderer.
class CountingSink final : public AudioSink {
 public:
  int rateHz() const override { return kRateHz; }
  void Write(std::span<const float> frames) override {
    frames_ += frames.size();
    benchmark::DoNotOptimize(frames.data());
  }
  void Drain() override {}
  void Drop() override {}
  uint64_t frames() const { return frames_; }

 private:
  uint64_t frames_ = 0;
};

std::vector<uint8_t> RandomLevels(size_t ticks) {
  std::mt19937 random(1);
  std::vector<uint8_t> levels(ticks);
  for (uint8_t& level : levels) level = static_cast<uint8_t>(random() & 1);
  return levels;
}

void SetRates(benchmark::State& state, uint64_t frames) {
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["realtime_x"] =
      benchmark::Counter(static_cast<double>(frames) / kRateHz, benchmark::Counter::kIsRate);
}

// A whole 65536-byte image of random levels (a change in every other tick on average, far
// denser than speech) through Speaker::PlayTicks.
void BM_SpeakerPlayTicksRandomImage(benchmark::State& state) {
  const std::vector<uint8_t> levels = RandomLevels(kImageBytes * 8);
  uint64_t frames = 0;
  for (auto _ : state) {
    CountingSink sink;
    Speaker speaker(sink, 0.3f);
    for (size_t at = 0; at < levels.size(); at += kTicksPerCall)
      speaker.PlayTicks(std::span<const uint8_t>(levels).subspan(at, kTicksPerCall));
    frames += sink.frames();
  }
  SetRates(state, frames);
}
BENCHMARK(BM_SpeakerPlayTicksRandomImage)->Unit(benchmark::kMillisecond);

// The model alone on the same train: SetLine for every change, one RenderUntil per call.
void BM_SpeakerModelRandomImage(benchmark::State& state) {
  const std::vector<uint8_t> levels = RandomLevels(kImageBytes * 8);
  std::vector<float> out;
  out.reserve(kRateHz);
  uint64_t frames = 0;
  for (auto _ : state) {
    SpeakerModel model(kRateHz, 0.3f);
    bool line = false;
    uint64_t at = 0;
    for (size_t start = 0; start < levels.size(); start += kTicksPerCall) {
      for (size_t i = start; i < start + kTicksPerCall; ++i, at += Speaker::kCountsPerTick) {
        bool high = levels[i] != 0;
        if (high != line) model.SetLine(at, high);
        line = high;
      }
      out.clear();
      model.RenderUntil(at, out);
      benchmark::DoNotOptimize(out.data());
    }
    frames += model.renderedFrames();
  }
  SetRates(state, frames);
}
BENCHMARK(BM_SpeakerModelRandomImage)->Unit(benchmark::kMillisecond);

// A tone (2330 Hz) for ten seconds: few steps, so mostly the filters' cost per frame.
void BM_SpeakerTone(benchmark::State& state) {
  uint64_t frames = 0;
  for (auto _ : state) {
    CountingSink sink;
    Speaker speaker(sink, 0.3f);
    speaker.PlayTone(512);
    for (int i = 0; i < 100; ++i) speaker.Wait(SpeakerModel::kTimerHz / 10);
    speaker.StopTone();
    frames += sink.frames();
  }
  SetRates(state, frames);
}
BENCHMARK(BM_SpeakerTone)->Unit(benchmark::kMillisecond);

// The output length of a full 65536-byte image at 48 kHz. Exactly
// ceil(65536 * 8 * 72 * 48000 / 1193182) = 1518578 frames (31.637 s); anything else is an error.
void BM_FullImageOutputFrames(benchmark::State& state) {
  const std::vector<uint8_t> levels = RandomLevels(kImageBytes * 8);
  uint64_t frames = 0;
  for (auto _ : state) {
    CountingSink sink;
    Speaker speaker(sink, 0.3f);
    speaker.PlayTicks(levels);
    frames = sink.frames();
  }
  constexpr uint64_t kExpected = 1518578;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["expected"] = static_cast<double>(kExpected);
  state.SetLabel(std::to_string(frames) + " frames, expected " + std::to_string(kExpected));
  if (frames != kExpected) state.SkipWithError("a full image's output length is wrong");
}
BENCHMARK(BM_FullImageOutputFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vocamire

BENCHMARK_MAIN();
