#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/devices/real_time_pacer.h"

namespace vocamire {

class Clock;

// Writes the speaker's output to a WAV file: 16-bit PCM, mono, at the sink's rate. Given a
// clock it keeps real time as a device would; without one it writes as fast as it is fed. The
// header's sizes are brought up to date on every Drain and when the sink goes, so a program
// that is killed between sounds still leaves a readable file. Program thread only.
class WavAudioSink final : public AudioSink {
 public:
  // Creates (or truncates) the file. Null, with a one-line reason in error, when it cannot.
  static std::unique_ptr<WavAudioSink> Create(const std::string& path, int rateHz, Clock* paceBy,
                                              std::string& error);
  ~WavAudioSink() override;
  WavAudioSink(const WavAudioSink&) = delete;
  WavAudioSink& operator=(const WavAudioSink&) = delete;

  int rateHz() const override { return rateHz_; }
  void Write(std::span<const float> frames) override;
  void Drain() override;
  // A file keeps everything written: the last fade's worth fades, only the pacing forgets the
  // queue.
  void Drop() override;
  int64_t QueuedNs() const override { return pacer_ ? pacer_->QueuedNs() : 0; }

  // Brings the header up to date and closes the file. False, with the reason, when anything
  // written since Create was lost; later calls repeat the answer.
  bool Close(std::string& error);
  // The first failure to write, empty while every frame has reached the file.
  std::string error() const override { return error_; }
  // Frames taken so far (the newest few reach the file at the next Drain, Drop or Close).
  uint64_t framesWritten() const { return frames_ + tail_.size(); }

 private:
  WavAudioSink(std::FILE* file, std::string path, int rateHz, Clock* paceBy);
  void UpdateHeader();  // writes the tail first
  void WriteFrames(std::span<const float> frames);
  void FlushTail();
  void Fail(const char* what);

  std::FILE* file_;
  std::string path_;
  int rateHz_;
  std::optional<RealTimePacer> pacer_;
  uint64_t frames_ = 0;
  std::vector<int16_t> buffer_;
  std::vector<float> tail_;  // written frames not yet in the file: at most one fade's worth
  std::string error_;
};

}  // namespace vocamire
