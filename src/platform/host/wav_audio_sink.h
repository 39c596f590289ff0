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
struct HostReplacement;

// Writes the speaker's output to a WAV file: 16-bit PCM, mono, at the sink's rate. Given a
// clock it keeps real time as a device would; without one it writes as fast as it is fed.
// The file is written as a new file beside the path (as every output is: see
// private/host_replacement.h) that takes the path's place, with its header complete, when the
// sink is closed; so two sinks writing one path at once never mix into one file, and an
// unfinished or failed WAV never replaces a good one. The header's sizes are brought up to
// date on every Drain too, so that the new file of a program killed between sounds stays
// readable. A device or a pipe is written into directly. Program thread only.
class WavAudioSink final : public AudioSink {
 public:
  // Starts the new file for path (a link's target: the link stays). Null, with a one-line
  // reason in error, when it cannot: a folder, a read-only file, another user's file, one with
  // other hard links. errorNumber, when given, gets the host's error number behind a failure
  // (0 for one without: an invalid rate), for a caller that words failures its own way.
  static std::unique_ptr<WavAudioSink> Create(const std::string& path, int rateHz, Clock* paceBy,
                                              std::string& error, int* errorNumber = nullptr);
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

  // Brings the header up to date, closes the file and puts it in the path's place (keeping the
  // old file's mode and owner). False, with the reason, when anything written since Create was
  // lost; the path then keeps what it held before. Idempotent: later calls, and the
  // destructor's, repeat the answer and touch nothing. For the program thread (an orderly
  // stop on a signal runs it there), not for a signal handler.
  bool Close(std::string& error);
  bool Finish(std::string& reason) override { return Close(reason); }
  // Closes the file without putting it in the path's place: the path keeps what it held (the
  // end of a render that was cut short, which would pass for a whole one). A device or a pipe
  // keeps what it was given. Later Close calls touch nothing.
  void Discard();
  // The first failure to write, empty while every frame has reached the file.
  std::string error() const override { return error_; }
  // The host's error number behind that failure: 0 while there is none, and for one the host
  // did not give (the format's size limit).
  int errorNumber() const { return errorNumber_; }
  // Frames taken so far (the newest few reach the file at the next Drain, Drop or Close).
  uint64_t framesWritten() const { return frames_ + tail_.size(); }

 private:
  WavAudioSink(std::FILE* file, std::string path, HostReplacement replacement, int rateHz,
               Clock* paceBy);
  void UpdateHeader();  // writes the tail first
  void WriteFrames(std::span<const float> frames);
  void FlushTail();
  // Records the first failure; lost when frames or the header did not reach the file.
  void Fail(const char* what, bool lost = true);
  void Fail(int hostErrno);  // a lost write, with the host's words for hostErrno

  std::FILE* file_;
  std::string path_;
  std::unique_ptr<HostReplacement> replacement_;  // no temporary: a device written directly
  int rateHz_;
  std::optional<RealTimePacer> pacer_;
  uint64_t frames_ = 0;
  std::vector<int16_t> buffer_;
  std::vector<float> tail_;  // written frames not yet in the file: at most one fade's worth
  std::string error_;
  int errorNumber_ = 0;
  bool lost_ = false;
};

}  // namespace vocamire
