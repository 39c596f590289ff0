#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/audio_options.h"
#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/speaker.h"
#include "platform/digitizer.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/host/terminal.h"
#include "platform/host/terminal_key_source.h"
#include "platform/machine.h"

namespace vocamire {

// The machine of the command-line programs that have no screen of their own (the talking
// clock, the vocamire tool): real time, the audio back end the options name, keys from the
// terminal, the host's files, notices on standard error. Its keyboard delivers the process's
// orderly interruption (InterruptFlag) in either case.
class ConsoleMachine final : public Machine {
 public:
  // nullptr and error when the audio back end cannot be set up at all (a WAV file that cannot
  // be created). A missing audio device is not an error: a notice, then silence.
  // terminalKeys: read keys from the terminal (which then goes into raw mode while the machine
  // lives, when the program runs in the terminal's foreground); without it the machine sees no
  // keys and leaves the terminal alone, so what is typed stays for the shell.
  // openDevice: the host's audio device (see OpenAudioSink).
  static std::unique_ptr<ConsoleMachine> Create(const AudioOptions& options, bool terminalKeys,
                                                AudioDeviceOpener openDevice, std::string& error);

  SystemClock& clock() override { return clock_; }
  Speaker& speaker() override { return *speaker_; }
  Keyboard& keyboard() override { return *keyboard_; }
  Digitizer& digitizer() override { return digitizer_; }
  Display& display() override { return display_; }  // nobody sees it: no screen here
  Mouse& mouse() override { return *mouse_; }
  HostDosFileSystem& files() override { return files_; }
  void Notice(std::string_view text) override;

 private:
  ConsoleMachine() = default;

  SystemClock clock_;
  std::unique_ptr<Terminal> terminal_;  // before the keys that read it
  std::unique_ptr<KeySource> keys_;
  std::unique_ptr<Keyboard> keyboard_;
  Digitizer digitizer_;  // nothing bound: these programs do not record
  Display display_;
  std::unique_ptr<Mouse> mouse_;
  HostDosFileSystem files_;
  std::unique_ptr<AudioSink> sink_;
  std::unique_ptr<Speaker> speaker_;
  std::set<std::string> noticed_;
};

}  // namespace vocamire
