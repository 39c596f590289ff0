#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/devices/pc_timer.h"
#include "platform/devices/speaker_model.h"

namespace vocamire {

class Clock;

// The PC speaker: one line driven by the data bit of port 61h (bit 1) and, when bit 0 opens its
// gate, by the square wave of timer channel 2. Time is counted in timer-input counts (1193182
// per second) and moves only as sound is played or waited through; the model turns the line
// into PCM for the sink. Single-threaded: the program thread owns it.
class Speaker {
 public:
  static constexpr uint32_t kCountsPerTick = pc_timer::kSampleDivisor;  // one sample tick

  // followClock, when given, is moved forward with the speaker's time (the headless machine's
  // virtual clock, so that time passes as sound is produced).
  Speaker(AudioSink& sink, float volume, Clock* followClock = nullptr);

  // Port 61h as far as the speaker sees it.
  uint8_t ReadPort() const { return port_; }
  void WritePort(uint8_t value);
  // The data line takes the level at once: (level << 1) OR 48h to port 61h.
  void SetSpeakerLevel(int level) { WritePort(static_cast<uint8_t>(((level & 1) << 1) | 0x48)); }

  // One sample tick per entry: the data line takes the entry's level (0 or 1) at the start of
  // its tick and holds it for the tick.
  void PlayTicks(std::span<const uint8_t> levels);

  // Tone channel: a square wave of 1193182 / divisor Hz until told otherwise. PlayTone
  // remembers the port and opens the gate and the data line; StopTone writes the remembered
  // port back.
  void PlayTone(uint16_t divisor);
  void ChangeTone(uint16_t divisor);
  void StopTone();

  // Time passes with the line as it is.
  void Wait(uint64_t counts);
  void WaitNs(int64_t durationNs);

  // Returns when everything played so far has been heard.
  void Drain();
  // Ends the sink's output (AudioSink::Finish): false, with the reason, when not all of what
  // was played reached it.
  bool Finish(std::string& reason) { return sink_.Finish(reason); }
  // Played and not yet heard (the sink's queue), in nanoseconds; 0 offline.
  int64_t QueuedNs() const { return sink_.QueuedNs(); }
  // Silences at once (key-stop): the sink fades what it would play next and drops the rest, and
  // the line rests low.
  void Cut();

  uint64_t timeCounts() const { return timeCounts_; }
  bool line() const { return line_; }
  int rateHz() const { return model_.rateHz(); }

  // Recorders for the headless machine and the tests. Null turns one off.
  struct ToneSpan {
    uint16_t divisor;
    uint64_t startCounts;
    uint64_t endCounts;
  };
  void RecordLevels(std::vector<uint8_t>* levels) { levelRecord_ = levels; }
  void RecordTones(std::vector<ToneSpan>* tones) { toneRecord_ = tones; }

 private:
  bool LineFromPort() const;
  void AdvanceTo(uint64_t untilCounts);  // tone edges, render, write, follow the clock
  void SetLine(uint64_t atCounts, bool high);
  void EndToneSpan();

  AudioSink& sink_;
  SpeakerModel model_;
  Clock* followClock_;
  uint8_t port_ = 0x48;
  uint8_t portBeforeTone_ = 0x48;
  bool line_ = false;
  uint64_t timeCounts_ = 0;
  int64_t followedNs_ = 0;

  // Channel 2 square wave (mode 3): high for the first half period, low for the second.
  uint16_t toneDivisor_ = 0;
  bool toneHigh_ = true;
  uint64_t nextToneEdge_ = 0;

  std::vector<float> frames_;
  std::vector<uint8_t>* levelRecord_ = nullptr;
  std::vector<ToneSpan>* toneRecord_ = nullptr;
};

}  // namespace vocamire
