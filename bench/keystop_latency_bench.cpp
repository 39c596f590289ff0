// Key-stop latency through the real audio device: from Speaker::Cut (the key press) to the
// moment the device plays silence. The device's output is captured back (on PulseAudio: the
// default source set to the sink's monitor, e.g. a null sink), and the captured stream's sample
// positions tell when the sound stopped. Each iteration's manual time is that latency, an upper
// bound by the capture path's own latency (about one capture buffer). Skips without a device.
//
//   pulseaudio -n --exit-idle-time=-1 --load=module-native-protocol-unix
//       --load="module-null-sink sink_name=nul rate=48000" &      (one command line)
//   pactl set-default-sink nul && pactl set-default-source nul.monitor
//   SDL_AUDIODRIVER=pulseaudio keystop_latency_bench --benchmark_repetitions=20
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "platform/devices/speaker.h"
#include "platform/sdl/sdl_audio_sink.h"

namespace vocamire {
namespace {

constexpr int kRateHz = 48000;
constexpr float kSilence = 1e-3f;  // below the fade's last step at the volume used

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The captured stream: every sample, and for each capture buffer the time it arrived.
struct Capture {
  std::mutex mutex;
  std::vector<float> samples;
  std::vector<std::pair<int64_t, size_t>> arrivals;  // (time, samples so far)

  static void Callback(void* self, uint8_t* stream, int bytes) {
    auto* capture = static_cast<Capture*>(self);
    int64_t now = NowNs();
    const auto* in = reinterpret_cast<const float*>(stream);
    std::lock_guard<std::mutex> lock(capture->mutex);
    capture->samples.insert(capture->samples.end(), in,
                            in + bytes / static_cast<int>(sizeof(float)));
    capture->arrivals.emplace_back(now, capture->samples.size());
  }

  // The position of the sample that arrived at instant t.
  double PositionAt(int64_t t) {
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 1; i < arrivals.size(); ++i) {
      if (arrivals[i].first >= t) {
        auto [t0, n0] = arrivals[i - 1];
        return static_cast<double>(n0) + static_cast<double>(t - t0) * kRateHz / 1e9;
      }
    }
    return -1.0;
  }
};

void BM_KeyStopLatency(benchmark::State& state) {
  std::string error;
  auto sink = SdlAudioSink::Open(kRateHz, error);
  if (!sink) {
    state.SkipWithError(("no audio device: " + error).c_str());
    return;
  }
  Capture capture;
  SDL_AudioSpec want{};
  want.freq = kRateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 64;
  want.callback = &Capture::Callback;
  want.userdata = &capture;
  SDL_AudioSpec have{};
  SDL_AudioDeviceID input = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (input == 0) {
    state.SkipWithError((std::string("no capture device: ") + SDL_GetError()).c_str());
    return;
  }
  SDL_PauseAudioDevice(input, 0);
  Speaker speaker(*sink, 0.3f);
  std::vector<double> latenciesMs;
  for (auto _ : state) {
    speaker.PlayTone(512);
    for (int i = 0; i < 60; ++i) speaker.Wait(SpeakerModel::kTimerHz / 200);  // 300 ms
    const int64_t keyNs = NowNs();
    speaker.Cut();
    SDL_Delay(150);
    double keyPosition = capture.PositionAt(keyNs);
    size_t lastSound = 0;
    {
      std::lock_guard<std::mutex> lock(capture.mutex);
      for (size_t k = 0; k < capture.samples.size(); ++k)
        if (std::abs(capture.samples[k]) > kSilence) lastSound = k;
    }
    if (keyPosition < 0 || lastSound == 0) {
      state.SkipWithError("nothing captured: is the default source the sink's monitor?");
      break;
    }
    double latencyS = std::max(0.0, (static_cast<double>(lastSound) - keyPosition) / kRateHz);
    latenciesMs.push_back(latencyS * 1000);
    state.SetIterationTime(latencyS);
    SDL_Delay(50);
  }
  SDL_CloseAudioDevice(input);
  state.counters["device_buffer_frames"] = sink->deviceBufferFrames();
}
BENCHMARK(BM_KeyStopLatency)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vocamire

BENCHMARK_MAIN();
