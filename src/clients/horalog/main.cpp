// horalog: says the time of day once, on the PC speaker.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "clients/horalog/horalog_program.h"
#include "platform/console_machine.h"
#include "platform/devices/speaker.h"
#include "platform/host/terminal.h"
#include "platform/host_arguments.h"
#include "platform/sdl/sdl_audio_sink.h"

namespace {

constexpr const char* kUsage = "Usage: horalog [--audio=...] [--volume=PERCENT]\n";

void PrintHelp() {
  std::printf(
      "%s\n"
      "Says the time of day on the speaker: \"Time\", the hour, the minutes, and AM or\n"
      "PM. The words come from the library Horalog.slb, which must lie beside the\n"
      "program (or, for an installed copy, in its share folder).\n"
      "\n"
      "Options:\n"
      "%s"
      "  --help             show this text\n"
      "  --version          show the version\n",
      kUsage, vocamire::kHostArgumentsHelp);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vocamire;
  ProgramArguments arguments;
  const ProgramCommandLine commandLine{"horalog", kUsage, &PrintHelp, false, {}};
  if (const std::optional<int> exit = ReadProgramArguments(argc, argv, commandLine, arguments)) {
    return *exit;
  }
  std::string error;

  // Ctrl+C ends the speech at once but in order, so that a WAV output is finished.
  InterruptFlag::Enable();
  // Keys typed while the clock speaks are left for the shell: the terminal is not touched.
  std::unique_ptr<ConsoleMachine> machine =
      ConsoleMachine::Create(arguments.audio, false, &OpenSdlAudioDevice, error);
  if (!machine) {
    std::fprintf(stderr, "horalog: %s\n", error.c_str());
    return 1;
  }
  StandardOutput output;
  horalog::HoralogProgram program(*machine,
                                  [&output](std::string_view text) { output.Write(text); });
  int exitCode = program.Run(machine->files().ProgramPath());
  if (!program.failure().empty()) {
    // The clock's own message ends without a line end.
    std::fprintf(stderr, "\nhoralog: %s\n", program.failure().c_str());
  }
  if (std::string failure; !machine->speaker().Finish(failure)) {
    std::fprintf(stderr, "horalog: %s\n", failure.c_str());
    exitCode = 1;
  }
  return InterruptFlag::ExitCode(output.Finish("horalog", exitCode));
}
