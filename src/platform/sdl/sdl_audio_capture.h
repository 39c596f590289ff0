#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_capture.h"
#include "platform/devices/frame_ring.h"

namespace vocamire {

// A capture device through SDL2 (PipeWire, PulseAudio or ALSA behind it): mono float at 48 kHz,
// device buffers of about 10 ms, queued in a ring of our own for the reader.
//
// Threads: SDL's audio thread runs the callback, which only pushes into the ring; Read runs on
// the one reader thread and only pops; the rest on the thread that opened it.
class SdlAudioCapture final : public AudioCapture {
 public:
  static constexpr int kRateHz = 48000;

  // Opens the named device (the default one when the name is empty) and starts capturing. Null,
  // with SDL's reason in error, when it cannot.
  static std::unique_ptr<SdlAudioCapture> Open(std::string_view deviceName, std::string& error);
  ~SdlAudioCapture() override;
  SdlAudioCapture(const SdlAudioCapture&) = delete;
  SdlAudioCapture& operator=(const SdlAudioCapture&) = delete;

  int rateHz() const override { return kRateHz; }
  bool Read(std::vector<float>& frames, int64_t timeoutNs) override;
  uint64_t lostFrames() const override { return lost_.load(std::memory_order_relaxed); }

 private:
  SdlAudioCapture();
  static void Callback(void* self, uint8_t* stream, int bytes);

  bool audioInitialised_ = false;
  uint32_t device_ = 0;
  FrameRing ring_;
  std::atomic<uint64_t> lost_{0};
  std::vector<float> chunk_;  // the reader's buffer, reused
};

// The programs' AudioCaptureOpener: a capture device through SDL2.
std::unique_ptr<AudioCapture> OpenSdlAudioCapture(std::string_view deviceName, std::string& error);

}  // namespace vocamire
