#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/speaker.h"
#include "platform/digitizer.h"
#include "platform/dos_file_system.h"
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
  // Time passes on clock up to the next event's instant, or the whole timeout.
  void WaitNs(Clock& clock, int64_t timeoutNs) override;
  size_t pending() const { return events_.size(); }

 private:
  Clock& clock_;
  std::deque<std::pair<int64_t, InputEvent>> events_;
};

// The machine of tests and scripted runs, a pure twin of the real ones: a virtual clock that
// moves as sound is produced, the speaker recorded as levels, tones and PCM (or written to a
// WAV file), scripted keys, idle digitizer ports (a test binds its own sources), and whatever
// file system it is given. Its defaults read nothing from the environment.
class HeadlessMachine final : public Machine {
 public:
  struct Options {
    int rateHz = kOutputRateHz;
    float volume = kDefaultVolumePercent / 100.0f;
    TimeOfDay startTime{12, 0, 0};
    std::unique_ptr<DosFileSystem> files;  // default: the host's files, drive C: only
    std::unique_ptr<AudioSink> sink;       // default: a MemoryAudioSink
  };

  HeadlessMachine();
  explicit HeadlessMachine(Options options);

  VirtualClock& clock() override { return clock_; }
  Speaker& speaker() override { return *speaker_; }
  Keyboard& keyboard() override { return keyboard_; }
  Digitizer& digitizer() override { return digitizer_; }
  DosFileSystem& files() override { return *files_; }
  Display& display() override { return display_; }
  Mouse& mouse() override { return mouse_; }
  void Notice(std::string_view text) override;

  ScriptedKeySource& keys() { return keys_; }
  // Presses a key at an instant (nanoseconds of the virtual clock).
  void PressKeyAt(int64_t atNs, uint8_t scanCode, uint8_t charCode = 0);

  const std::vector<uint8_t>& levels() const { return levels_; }
  const std::vector<Speaker::ToneSpan>& tones() const { return tones_; }
  // The PCM, when the sink is the default memory recorder (empty otherwise).
  const std::vector<float>& pcm() const;
  // Each notice shown, once, in order.
  const std::vector<std::string>& notices() const { return notices_; }

 private:
  VirtualClock clock_;
  ScriptedKeySource keys_;
  Keyboard keyboard_;
  Digitizer digitizer_;
  std::unique_ptr<DosFileSystem> files_;
  Display display_;
  Mouse mouse_{keyboard_, true};
  std::unique_ptr<AudioSink> sink_;
  MemoryAudioSink* memorySink_ = nullptr;
  std::unique_ptr<Speaker> speaker_;
  std::vector<uint8_t> levels_;
  std::vector<Speaker::ToneSpan> tones_;
  std::vector<std::string> notices_;
};

}  // namespace vocamire
