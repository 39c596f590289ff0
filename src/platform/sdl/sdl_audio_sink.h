#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/devices/frame_ring.h"

namespace vocamire {

// The host's default audio device through SDL2 (PipeWire, PulseAudio or ALSA behind it):
// mono float at the sink's rate, a device buffer of about 5 ms, fed from a ring of our own.
// Write keeps only a short lead queued, so a key-stop is heard within a few milliseconds.
//
// Threads: every member function runs on the program thread; SDL's audio thread runs the
// callback, which only pops from the ring. Drop rewrites the queue under SDL's device lock,
// which holds the callback off.
class SdlAudioSink final : public AudioSink {
 public:
  // Opens the default device. Null, with SDL's reason in error, when there is none; never
  // waits for a sound server that does not answer.
  static std::unique_ptr<SdlAudioSink> Open(int rateHz, std::string& error);
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  int rateHz() const override { return rateHz_; }
  void Write(std::span<const float> frames) override;
  void Drain() override;
  void Drop() override;
  int64_t QueuedNs() const override;

  int deviceBufferFrames() const { return deviceBufferFrames_; }

 private:
  explicit SdlAudioSink(int rateHz);
  static void Callback(void* self, uint8_t* stream, int bytes);
  // Sleeps until about untilQueuedNs of audio is left queued (at least a millisecond); false
  // when the callback has stopped coming (a dead server).
  bool WaitForDevice(int64_t untilQueuedNs, uint64_t& lastRead, int64_t& stalledSinceNs);

  bool audioInitialised_ = false;
  uint32_t device_ = 0;
  int rateHz_;
  int deviceBufferFrames_ = 0;
  uint64_t leadFrames_;
  FrameRing ring_;
};

// The programs' AudioDeviceOpener: the default device through SDL2.
std::unique_ptr<AudioSink> OpenSdlAudioDevice(int rateHz, std::string& error);

}  // namespace vocamire
