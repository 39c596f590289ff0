// vocamire: the one-bit speech system's everyday tool. The commands live in vocamire_cli.
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "platform/console_machine.h"
#include "platform/host/terminal.h"
#include "platform/host/terminal_machine.h"
#include "platform/sdl/sdl_audio_capture.h"
#include "platform/sdl/sdl_audio_sink.h"
#include "vocamire/tool.h"

int main(int argc, char** argv) {
  using namespace vocamire;
  // Ctrl+C, SIGTERM and SIGHUP end a command in order: the terminal is put back, a WAV is
  // finished, a progress line ends; then the exit code says which signal it was.
  InterruptFlag::Enable();
  std::vector<std::string_view> args(argv + 1, argv + argc);
  cli::ToolContext context{std::cout,
                           std::cerr,
                           isatty(STDERR_FILENO) != 0,
                           [](const AudioOptions& options, std::string& error) {
                             return std::unique_ptr<Machine>(
                                 ConsoleMachine::Create(options, true, &OpenSdlAudioDevice, error));
                           },
                           [](const AudioOptions& options, std::string& error) {
                             return std::unique_ptr<Machine>(
                                 TerminalMachine::Create(options, {}, &OpenSdlAudioDevice, error));
                           },
                           &OpenSdlAudioCapture};
  return InterruptFlag::ExitCode(cli::RunVocamire(args, context));
}
