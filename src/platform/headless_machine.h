#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/speaker.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/machine.h"

namespace vocamire {

// Input events (keys, mouse actions, an interruption) that arrive at set instants of a clock:
// the headless machine's keyboard and mouse.
class ScriptedKeySource final : public KeySource {
 public:
  explicit ScriptedKeySource(Clock& clock) : clock_(clock) {}
  // The event arrives once the clock has reached atNs; events of one instant in the order
  // they were added.
  void Add(int64_t atNs, InputEvent event);
  bool Next(InputEvent& event) override;
  size_t pending() const { return events_.size(); }

 private:
  Clock& clock_;
  std::deque<std::pair<int64_t, InputEvent>> events_;
};

// The machine of tests and scripted runs: a virtual clock that moves as sound is produced, the
// speaker recorded as levels, tones and PCM (or written to a WAV file), scripted keys, and the
// host's files.
class HeadlessMachine final : public Machine {
 public:
  struct Options {
    int rateHz = kOutputRateHz;
    float volume = kDefaultVolumePercent / 100.0f;
    TimeOfDay startTime{12, 0, 0};
    DriveMap drives = DriveMapFromEnvironment();
    std::unique_ptr<AudioSink> sink;  // default: a MemoryAudioSink
  };

  HeadlessMachine();
  explicit HeadlessMachine(Options options);

  VirtualClock& clock() override { return clock_; }
  Speaker& speaker() override { return *speaker_; }
  Keyboard& keyboard() override { return keyboard_; }
  HostDosFileSystem& files() override { return files_; }
  void Notice(std::string_view text) override { notices_.emplace_back(text); }

  ScriptedKeySource& keys() { return keys_; }
  // Presses a key at an instant (nanoseconds of the virtual clock).
  void PressKeyAt(int64_t atNs, uint8_t scanCode, uint8_t charCode = 0);

  const std::vector<uint8_t>& levels() const { return levels_; }
  const std::vector<Speaker::ToneSpan>& tones() const { return tones_; }
  // The PCM, when the sink is the default memory recorder (empty otherwise).
  const std::vector<float>& pcm() const;
  const std::vector<std::string>& notices() const { return notices_; }

 private:
  VirtualClock clock_;
  ScriptedKeySource keys_;
  Keyboard keyboard_;
  HostDosFileSystem files_;
  std::unique_ptr<AudioSink> sink_;
  MemoryAudioSink* memorySink_ = nullptr;
  std::unique_ptr<Speaker> speaker_;
  std::vector<uint8_t> levels_;
  std::vector<Speaker::ToneSpan> tones_;
  std::vector<std::string> notices_;
};

}  // namespace vocamire
