// pademo1: the guided tour, spoken paragraph by paragraph.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "clients/pademo1/pademo1_program.h"
#include "platform/console_machine.h"
#include "platform/host/terminal.h"
#include "platform/host_arguments.h"
#include "platform/path_split.h"
#include "platform/sdl/sdl_audio_sink.h"

namespace {

constexpr const char* kUsage = "Usage: pademo1 [--audio=...] [--volume=PERCENT]\n";

void PrintHelp() {
  std::printf(
      "%s\n"
      "A spoken guided tour of Vocamire: prints short paragraphs and reads each one\n"
      "aloud on the speaker, then offers a demonstration of the workbench's editor. A\n"
      "key during a recording silences the rest of the tour; Esc at the last prompt\n"
      "skips the demonstration. The recordings come from the library PADEMO1.SLB in\n"
      "the current directory (or, for an installed copy, its share folder).\n"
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
  const ProgramCommandLine commandLine{"pademo1", kUsage, &PrintHelp, false, {}};
  if (const std::optional<int> exit = ReadProgramArguments(argc, argv, commandLine, arguments)) {
    return *exit;
  }
  std::string error;

  InterruptFlag::Enable();
  // Keys stop the recordings and answer the last prompt: the terminal's keys are read.
  std::unique_ptr<ConsoleMachine> machine =
      ConsoleMachine::Create(arguments.audio, true, &OpenSdlAudioDevice, error);
  if (!machine) {
    std::fprintf(stderr, "pademo1: %s\n", error.c_str());
    return 1;
  }
  std::string programFolder, programName;
  SplitPath(machine->files().ProgramPath(), programFolder, programName);
  StandardOutput output;
  pademo1::Pademo1Program program(*machine,
                                  [&output](std::string_view text) { output.Write(text); });
  int exitCode = program.Run(programFolder);
  if (!program.failure().empty()) {
    std::fprintf(stderr, "pademo1: %s\n", program.failure().c_str());
  }
  if (std::string failure; !machine->speaker().Finish(failure)) {
    std::fprintf(stderr, "pademo1: %s\n", failure.c_str());
    exitCode = 1;
  }
  return InterruptFlag::ExitCode(output.Finish("pademo1", exitCode));
}
