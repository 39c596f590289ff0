#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio_sink.h"
#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/speaker.h"
#include "platform/digitizer.h"
#include "platform/host/terminal_key_source.h"
#include "platform/machine.h"

namespace vocamire {

class DosFileSystem;

// The machine behind an offline render (vocamire export): time is virtual and moves only as
// sound is produced, so the speaker's output reaches the sink as fast as it can be made and
// exactly as it would be heard; there are no keys (an orderly interruption of the process
// still arrives), nothing behind the serial ports, the files given, and notices on standard
// error (each once).
class OfflineMachine final : public Machine {
 public:
  OfflineMachine(std::unique_ptr<AudioSink> sink, float volume, DosFileSystem& files);

  VirtualClock& clock() override { return clock_; }
  Speaker& speaker() override { return speaker_; }
  Keyboard& keyboard() override { return keyboard_; }
  Digitizer& digitizer() override { return digitizer_; }
  Display& display() override { return display_; }
  Mouse& mouse() override { return mouse_; }
  DosFileSystem& files() override { return files_; }
  void Notice(std::string_view text) override;

 private:
  VirtualClock clock_;
  TerminalKeySource keys_{clock_, nullptr};  // no keys: only the process's interruption
  Keyboard keyboard_{keys_};
  Display display_;
  Mouse mouse_{keyboard_, false};
  Digitizer digitizer_;
  DosFileSystem& files_;
  std::unique_ptr<AudioSink> sink_;
  Speaker speaker_;
  std::set<std::string, std::less<>> noticed_;
};

}  // namespace vocamire
