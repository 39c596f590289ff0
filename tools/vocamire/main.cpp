// vocamire: the one-bit speech system's everyday tool. The commands live in vocamire_cli.
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "platform/console_machine.h"
#include "platform/host/terminal.h"
#include "platform/host_arguments.h"
#include "platform/sdl/screen_machine.h"
#include "platform/sdl/sdl_audio_capture.h"
#include "platform/sdl/sdl_audio_sink.h"
#include "vocamire/tool.h"

int main(int argc, char** argv) {
  using namespace vocamire;
  // Ctrl+C, SIGTERM and SIGHUP end a command in order: the terminal is put back, a WAV is
  // finished, a progress line ends; then the exit code says which signal it was.
  InterruptFlag::Enable();
  // The screen options (--window, --adapter, --screenshot) go to the machine of the commands
  // that draw a screen, wherever they stand before a "--".
  ScreenArguments screen;
  std::string screenOption;  // the first one given, for the commands that draw no screen
  std::vector<std::string_view> args;
  bool optionsEnded = false;
  for (std::string_view arg : std::vector<std::string_view>(argv + 1, argv + argc)) {
    optionsEnded = optionsEnded || arg == "--";
    std::string error;
    const HostArgument taken =
        optionsEnded ? HostArgument::kNotHost : TakeScreenArgument(arg, screen, error);
    if (taken == HostArgument::kInvalid) {
      std::cerr << "vocamire: " << error << "\n"
                << "Usage: vocamire COMMAND [ARGS...] [--window] [--adapter=NAME]\n"
                   "                [--screenshot=FILE.png]\n";
      return 2;
    }
    if (taken == HostArgument::kNotHost) args.push_back(arg);
    if (taken == HostArgument::kTaken && screenOption.empty()) screenOption = arg;
  }
  cli::ToolContext context{std::cout,
                           std::cerr,
                           isatty(STDERR_FILENO) != 0,
                           [](const AudioOptions& options, std::string& error) {
                             return std::unique_ptr<Machine>(
                                 ConsoleMachine::Create(options, true, &OpenSdlAudioDevice, error));
                           },
                           [&screen](const AudioOptions& options, std::string& error) {
                             return CreateScreenMachine(options, screen, "Vocamire", error);
                           },
                           &OpenSdlAudioCapture};
  context.screenOption = screenOption;
  return InterruptFlag::ExitCode(cli::RunVocamire(args, context));
}
