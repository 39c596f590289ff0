#include "platform/sdl/sdl_audio_capture.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "platform/sdl/private/quiet_stderr.h"

namespace vocamire {

namespace {
constexpr uint16_t kDeviceBufferFrames = 512;  // about 10 ms at 48 kHz
constexpr size_t kRingFrames = 1 << 16;        // over a second at 48 kHz
constexpr int64_t kPollNs = 1'000'000;
}  // namespace

SdlAudioCapture::SdlAudioCapture() : ring_(kRingFrames), chunk_(kRingFrames) {}

std::unique_ptr<SdlAudioCapture> SdlAudioCapture::Open(std::string_view deviceName,
                                                       std::string& error) {
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vocamire");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Digitizer");
  std::unique_ptr<SdlAudioCapture> capture(new SdlAudioCapture());
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  capture->audioInitialised_ = true;
  SDL_AudioSpec want{};
  want.freq = kRateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kDeviceBufferFrames;
  want.callback = &SdlAudioCapture::Callback;
  want.userdata = capture.get();
  SDL_AudioSpec have{};
  const std::string name(deviceName);
  // No changes allowed: SDL converts from whatever the device gives to our format and rate.
  capture->device_ = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &want, &have, 0);
  if (capture->device_ == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_PauseAudioDevice(capture->device_, 0);
  return capture;
}

std::unique_ptr<AudioCapture> OpenSdlAudioCapture(std::string_view deviceName, std::string& error) {
  return SdlAudioCapture::Open(deviceName, error);
}

SdlAudioCapture::~SdlAudioCapture() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioCapture::Callback(void* self, uint8_t* stream, int bytes) {
  auto* capture = static_cast<SdlAudioCapture*>(self);
  const auto frames = static_cast<size_t>(bytes) / sizeof(float);
  const size_t pushed = capture->ring_.Push(
      std::span<const float>(reinterpret_cast<const float*>(stream), frames), kRingFrames);
  if (pushed < frames) capture->lost_.fetch_add(frames - pushed, std::memory_order_relaxed);
}

bool SdlAudioCapture::Read(std::vector<float>& frames, int64_t timeoutNs) {
  // The callback must never wait on the reader, so the reader polls: a device buffer lasts
  // about 10 ms, a millisecond's poll costs nothing beside it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(timeoutNs);
  while (ring_.Queued() == 0) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::nanoseconds(kPollNs));
  }
  const size_t taken = ring_.Pop(std::span<float>(chunk_).first(ring_.Queued()));
  frames.insert(frames.end(), chunk_.begin(), chunk_.begin() + static_cast<ptrdiff_t>(taken));
  return true;
}

}  // namespace vocamire
