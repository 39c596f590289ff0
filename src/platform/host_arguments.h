#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio_options.h"
#include "platform/devices/display.h"

namespace vocamire {

// The options the host adds to every program with a speaker: --audio=device|wav:FILE|none and
// --volume=PERCENT. They are the same in every program.
enum class HostArgument {
  kNotHost,  // not one of these options: the program's own
  kTaken,    // parsed into the options
  kInvalid,  // one of these options with a bad value: error says why
};

HostArgument TakeHostArgument(std::string_view argument, AudioOptions& options, std::string& error);

// Lines for a program's --help describing the options above.
extern const char* const kHostArgumentsHelp;

// The options the host adds to every program with a screen: --window (an SDL window instead
// of the terminal), --adapter=mda|hercules|hercules-nodriver|cga|ega|vga (the display adapter
// the machine emulates; hercules-nodriver is the Hercules card without its resident graphics
// driver) and --screenshot=FILE.png (the screen written to FILE.png each time the program
// waits for input). A --screenshot whose file could not be written (its folder missing or not
// writable, a folder of that name) is refused here, at once.
struct ScreenArguments {
  bool window = false;
  EmulatedAdapter adapter = EmulatedAdapter::kVga;
  bool herculesDriver = true;
  std::string screenshotPath;
};
HostArgument TakeScreenArgument(std::string_view argument, ScreenArguments& screen,
                                std::string& error);
extern const char* const kScreenArgumentsHelp;

// What a program's command line is read with: every program answers --help and --version and
// takes the host's options (and the screen's, when it has a screen) the same way.
struct ProgramCommandLine {
  std::string_view name;   // as messages start: "pademo1"
  std::string_view usage;  // the usage lines, printed after a bad argument
  void (*printHelp)() = nullptr;
  bool screen = false;  // takes --window, --adapter and --screenshot
  // The program's own arguments: true when taken. Without it, anything else is refused.
  std::function<bool(std::string_view)> takeOwn;
};

struct ProgramArguments {
  AudioOptions audio;
  ScreenArguments screen;
};

// Reads VOCAMIRE_AUDIO, then the arguments. Nothing when the program is to run; otherwise its
// exit code: 0 after --help or --version (printed on stdout), 2 after a bad argument (said on
// stderr with the usage).
std::optional<int> ReadProgramArguments(int argc, char** argv, const ProgramCommandLine& program,
                                        ProgramArguments& arguments);

// A program's lines on standard output, each written and flushed as it comes. Output that
// could not be written whole (a full disk, a closed output) is the program's failure, never a
// success: Finish then says so on standard error and turns an exit code of 0 into 1.
class StandardOutput {
 public:
  void Write(std::string_view text);
  int Finish(std::string_view programName, int exitCode) const;

 private:
  bool lost_ = false;
};

}  // namespace vocamire
