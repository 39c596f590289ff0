#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vocamire {

class Clock;

// The rate every sink runs at unless told otherwise: the usual device rate, high enough that
// the speaker model's band-limited steps keep the one-bit sound's top octave.
constexpr int kOutputRateHz = 48000;
// How far ahead of what is heard a real-time sink lets the speaker run: enough to ride out the
// program thread's hiccups, short enough that a key-stop is heard at once.
constexpr int64_t kRealTimeLeadNs = 15'000'000;
// A real-time sink is refilled from this much queued audio up to the lead, so the program
// wakes about every 10 ms to render rather than every millisecond: well above one device
// buffer (about 5 ms), so the device never runs dry between two wake-ups.
constexpr int64_t kRealTimeLowWaterNs = 5'000'000;
// The speaker model's gain at --volume=100: the loudest that never clips. The line's swing
// through the model's DC removal peaks at about twice the swing (a step after a long rest, a
// slow square, each edge's ringing on top: 2.06 measured); 15/32 leaves 3% to spare.
constexpr float kLoudestUnclippedVolume = 0.46875f;
// The speaker's loudness unless the user sets one: one-bit audio at full scale is painfully
// loud in headphones. 64% is a gain of exactly 0.30, so the default sounds as it always has.
constexpr int kDefaultVolumePercent = 64;

// The key-stop fade, done in one place: in each sink's Drop, on the frames that would be heard
// next, because only the sink knows what is being heard (a device plays from well behind what
// was written). Linear to silence over 2 ms: short enough to feel instant, long enough that the
// cut never clicks.
constexpr int kKeyStopFadeMs = 2;
constexpr int KeyStopFadeFrames(int rateHz) { return rateHz * kKeyStopFadeMs / 1000; }
// Scales frames by the fade's ramp, frame i of n by (n - 1 - i) / n: the last one is silent.
void ApplyKeyStopFade(std::span<float> frames);

// Where the speaker's PCM goes: mono float frames in -1..1 at rateHz().
// Called from the program thread only; an implementation that runs a device callback keeps its
// own locking inside.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual int rateHz() const = 0;
  // Queues frames. A real-time sink blocks so that only a short lead (a few milliseconds) is
  // queued ahead of what is being heard; an offline sink returns at once.
  virtual void Write(std::span<const float> frames) = 0;
  // Returns when every frame written so far has been heard.
  virtual void Drain() = 0;
  // Written and not yet heard, in nanoseconds: 0 for an offline sink, which hears each frame as
  // it is written. A driver runs ahead while this is under kRealTimeLeadNs and may wait (for a
  // key, say) until it has fallen to kRealTimeLowWaterNs.
  virtual int64_t QueuedNs() const { return 0; }
  // Key-stop: the frames to be heard next fade to silence over kKeyStopFadeMs
  // (ApplyKeyStopFade) and everything queued after them is dropped, as fast as the device
  // allows. An offline sink hears each frame as it is written: its "next" frames are the last
  // fade's worth written, which it fades and keeps.
  virtual void Drop() = 0;
  // The first failure to hand audio on (a WAV file that could not be written), empty when
  // there was none. A real-time device never fails this way: it falls silent instead.
  virtual std::string error() const { return {}; }
  // Ends the output: a file is completed and put in its path's place. False, with the reason,
  // when what was written did not all arrive; later calls repeat the answer.
  virtual bool Finish(std::string& reason) {
    reason = error();
    return reason.empty();
  }
};

// Opens the host's audio device at a rate: null, with a one-line reason in error, when there is
// none. The programs pass the real device's opener (platform/sdl); what links no device passes
// nullptr and plays silently.
using AudioDeviceOpener = std::unique_ptr<AudioSink> (*)(int rateHz, std::string& error);

// Every output frame kept in memory: the headless machine's recorder.
class MemoryAudioSink final : public AudioSink {
 public:
  explicit MemoryAudioSink(int rateHz = kOutputRateHz) : rateHz_(rateHz) {}
  int rateHz() const override { return rateHz_; }
  void Write(std::span<const float> frames) override {
    frames_.insert(frames_.end(), frames.begin(), frames.end());
  }
  void Drain() override {}
  void Drop() override;
  const std::vector<float>& frames() const { return frames_; }
  void Clear() { frames_.clear(); }

 private:
  int rateHz_;
  std::vector<float> frames_;
};

}  // namespace vocamire
