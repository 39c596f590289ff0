#include "platform/sdl/sdl_audio_sink.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/sdl/private/quiet_stderr.h"

namespace vocamire {

namespace {
constexpr int kDeviceBufferMs = 5;
constexpr size_t kRingFrames = 1 << 15;  // far more than the lead at any usual rate
// A device whose callback stops for this long is taken for gone: the queue is thrown away
// rather than have the program wait for ever.
constexpr int64_t kStallNs = 500'000'000;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int64_t kMinimumSleepNs = 1'000'000;

// SDL wants a power of two; the smallest one that lasts about the device buffer's time.
uint16_t DeviceBufferFrames(int rateHz) {
  int wanted = std::max(64, rateHz * kDeviceBufferMs / 1000);
  int frames = 64;
  while (frames < wanted && frames < 8192) frames *= 2;
  // Round to the nearer power of two: 240 wanted at 48 kHz gives 256.
  if (frames / 2 >= 64 && wanted - frames / 2 < frames - wanted) frames /= 2;
  return static_cast<uint16_t>(frames);
}
}  // namespace

std::unique_ptr<SdlAudioSink> SdlAudioSink::Open(int rateHz, std::string& error) {
  if (rateHz <= 0) {
    error = "invalid rate";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vocamire");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Speaker");
  std::unique_ptr<SdlAudioSink> sink(new SdlAudioSink(rateHz));
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  sink->audioInitialised_ = true;
  SDL_AudioSpec want{};
  want.freq = rateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = DeviceBufferFrames(rateHz);
  want.callback = &SdlAudioSink::Callback;
  want.userdata = sink.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes, and we keep our rate.
  sink->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (sink->device_ == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  sink->deviceBufferFrames_ = have.samples;
  SDL_PauseAudioDevice(sink->device_, 0);
  return sink;
}

std::unique_ptr<AudioSink> OpenSdlAudioDevice(int rateHz, std::string& error) {
  return SdlAudioSink::Open(rateHz, error);
}

SdlAudioSink::SdlAudioSink(int rateHz)
    : rateHz_(rateHz),
      leadFrames_(static_cast<uint64_t>(rateHz) * kRealTimeLeadNs / 1'000'000'000),
      ring_(kRingFrames) {}

SdlAudioSink::~SdlAudioSink() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Callback(void* self, uint8_t* stream, int bytes) {
  auto* out = reinterpret_cast<float*>(stream);
  const auto frames = static_cast<size_t>(bytes) / sizeof(float);
  // An empty ring is silence: the line at rest is silent after the DC blocker anyway.
  static_cast<SdlAudioSink*>(self)->ring_.Pop(std::span<float>(out, frames));
}

int64_t SdlAudioSink::QueuedNs() const {
  return static_cast<int64_t>(ring_.Queued() * 1'000'000'000 / static_cast<uint64_t>(rateHz_));
}

bool SdlAudioSink::WaitForDevice(int64_t untilQueuedNs, uint64_t& lastRead,
                                 int64_t& stalledSinceNs) {
  std::this_thread::sleep_for(
      std::chrono::nanoseconds(std::max(kMinimumSleepNs, QueuedNs() - untilQueuedNs)));
  uint64_t read = ring_.taken();
  int64_t now = NowNs();
  if (read != lastRead || stalledSinceNs == 0) {
    lastRead = read;
    stalledSinceNs = now;
    return true;
  }
  if (now - stalledSinceNs < kStallNs) return true;
  // The callback has stopped: forget the queue so that time goes on.
  SDL_LockAudioDevice(device_);
  ring_.Clear();
  SDL_UnlockAudioDevice(device_);
  stalledSinceNs = 0;
  return false;
}

void SdlAudioSink::Write(std::span<const float> frames) {
  uint64_t lastRead = 0;
  int64_t stalledSinceNs = 0;
  size_t done = 0;
  while (done < frames.size()) {
    const size_t pushed = ring_.Push(frames.subspan(done), leadFrames_);
    if (pushed == 0) WaitForDevice(kRealTimeLowWaterNs, lastRead, stalledSinceNs);
    done += pushed;
  }
}

void SdlAudioSink::Drain() {
  uint64_t lastRead = 0;
  int64_t stalledSinceNs = 0;
  while (ring_.Queued() > 0) {
    if (!WaitForDevice(0, lastRead, stalledSinceNs)) return;
  }
  // The last frame has gone to the device; it is heard once the device buffer has played.
  std::this_thread::sleep_for(
      std::chrono::microseconds(static_cast<int64_t>(deviceBufferFrames_) * 1'000'000 / rateHz_));
}

void SdlAudioSink::Drop() {
  SDL_LockAudioDevice(device_);
  ring_.Drop(static_cast<size_t>(KeyStopFadeFrames(rateHz_)));
  SDL_UnlockAudioDevice(device_);
}

}  // namespace vocamire
