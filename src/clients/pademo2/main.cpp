// pademo2: the launch countdown, in the terminal or a window.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "clients/pademo2/pademo2_program.h"
#include "platform/devices/speaker.h"
#include "platform/host/terminal.h"
#include "platform/host_arguments.h"
#include "platform/machine.h"
#include "platform/path_split.h"
#include "platform/sdl/screen_machine.h"

namespace {

constexpr const char* kUsage =
    "Usage: pademo2 [--window] [--adapter=NAME] [--screenshot=FILE.png]\n"
    "               [--audio=...] [--volume=PERCENT]\n";

void PrintHelp() {
  std::printf(
      "%s\n"
      "A rocket launch counted down on the speaker: the rocket on its pad, T minus\n"
      "five to one, lift-off, and the climb, drawn in the terminal (80 x 25) or a\n"
      "window. The screens and the speech come from the library PADEMO2.SLB in the\n"
      "current directory (or, for an installed copy, its share folder). A key while a\n"
      "number is said, or during the climb, ends it.\n"
      "\n"
      "Options:\n"
      "%s"
      "%s"
      "  --help             show this text\n"
      "  --version          show the version\n",
      kUsage, vocamire::kScreenArgumentsHelp, vocamire::kHostArgumentsHelp);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vocamire;
  ProgramArguments arguments;
  const ProgramCommandLine commandLine{"pademo2", kUsage, &PrintHelp, true, {}};
  if (const std::optional<int> exit = ReadProgramArguments(argc, argv, commandLine, arguments)) {
    return *exit;
  }
  std::string error;

  InterruptFlag::Enable();
  std::unique_ptr<Machine> machine =
      CreateScreenMachine(arguments.audio, arguments.screen, "Pademo2", error);
  if (!machine) {
    std::fprintf(stderr, "pademo2: %s\n", error.c_str());
    return 1;
  }
  std::string programFolder, programName;
  SplitPath(machine->files().ProgramPath(), programFolder, programName);
  std::string failure;
  int exitCode = 0;
  {
    pademo2::Pademo2Program program(*machine);
    exitCode = program.Run(programFolder);
    failure = program.failure();
  }
  std::string finished;
  const bool written = machine->speaker().Finish(finished);
  machine.reset();  // the terminal is the user's again before anything is printed
  if (!failure.empty()) std::fprintf(stderr, "pademo2: %s\n", failure.c_str());
  if (!written) {
    std::fprintf(stderr, "pademo2: %s\n", finished.c_str());
    exitCode = 1;
  }
  return InterruptFlag::ExitCode(exitCode);
}
