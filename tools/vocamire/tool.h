#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio_capture.h"
#include "platform/audio_options.h"

namespace vocamire {
class Machine;
}

namespace vocamire::cli {

// Makes the machine `play` plays on: the console machine (terminal keys, the audio device) in
// the program, a headless one in tests. nullptr and a reason in error when the audio output
// cannot be set up.
using MachineFactory =
    std::function<std::unique_ptr<Machine>(const AudioOptions& options, std::string& error)>;

// The value of an environment variable of the process; nullopt when it is not set.
std::optional<std::string> ProcessEnvironment(const std::string& name);

// Where the commands write and what they run on: the program passes standard output and error
// and its console machine, a test string streams and a headless machine.
struct ToolContext {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;  // progress lines only then
  MachineFactory makeMachine;
  // The machine of the commands that draw on the text screen (show): one that presents the
  // display in the terminal. When not set, makeMachine's machine is used.
  MachineFactory makeScreenMachine = {};
  // The audio input devices `record` may use (the program's are SDL's; none when null).
  AudioCaptureOpener openCapture = nullptr;
  // The environment the commands read (VOCAMIRE_COM1 ...): the process's, unless a test
  // gives its own.
  std::function<std::optional<std::string>(const std::string&)> environment = ProcessEnvironment;
  // The first screen option (--window, --adapter=..., --screenshot=...) the program took from
  // the command line for makeScreenMachine; empty when none was given. Only the commands that
  // draw a screen take one: the others refuse it as an unknown option.
  std::string screenOption = {};
};

// The vocamire tool: args excludes the program's name. Returns the exit code: 0 done, 1 a
// failure (one line on err, naming the file), 2 a usage error (one line and the usage lines
// on err). Output that cannot be written (a full disk, a closed pipe) is a failure.
int RunVocamire(std::span<const std::string_view> args, ToolContext& context);

}  // namespace vocamire::cli
