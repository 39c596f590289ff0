// parlora: the one-bit speech workbench, in the terminal.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/shipped_library.h"
#include "library/sound_library.h"
#include "platform/host/config_location.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/host/terminal.h"
#include "platform/host_arguments.h"
#include "platform/machine.h"
#include "platform/path_split.h"
#include "platform/sdl/screen_machine.h"
#include "platform/sdl/sdl_audio_capture.h"
#include "shell/digitizer_sources.h"
#include "shell/workbench.h"

namespace {

constexpr const char* kUsage =
    "Usage: parlora [FILE] [--mono] [--window] [--adapter=NAME]\n"
    "               [--screenshot=FILE.png] [--audio=...] [--volume=PERCENT]\n";

void PrintHelp() {
  std::printf(
      "%s\n"
      "The one-bit speech workbench: records speech from a digitizer (or a\n"
      "microphone), plays it on the PC speaker, edits it, and keeps it in sound files\n"
      "and libraries. FILE, when given, is opened at once: a library when its name\n"
      "holds the library extension (.SLB), else a sound file in the sound directory.\n"
      "\n"
      "Options:\n"
      "  --mono             monochrome colours (also /MONO, as on the PC)\n"
      "%s"
      "%s"
      "  --help             show this text\n"
      "  --version          show the version\n"
      "\n"
      "The digitizer on serial port N (Configure, Port Number) is /dev/ttyS<N-1>; the\n"
      "environment variable VOCAMIRE_COM<N> rebinds it: a device path, audio (the\n"
      "default microphone), audio:NAME, or wav:FILE.\n"
      "\n"
      "Ended without File, eXit (Ctrl+C, a closed terminal or window), the workbench\n"
      "keeps a changed sound in the first free RESCUE00.VMR to RESCUE99.VMR of the\n"
      "sound directory (or, when it cannot be written there, of the current, the\n"
      "library or the configuration's directory), says so, and tells of it at each\n"
      "start while it is there.\n"
      "\n"
      "The settings (Configure, Save Config) are kept in PARLORA.CFG beside the\n"
      "program; an installed copy keeps them in $XDG_CONFIG_HOME/vocamire/\n"
      "(~/.config/vocamire/).\n",
      kUsage, vocamire::kScreenArgumentsHelp, vocamire::kHostArgumentsHelp);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vocamire;
  // The file named and --mono (as "/MONO", which may be typed there too) make the command tail
  // the workbench reads as the PC's program did.
  std::string tail;
  const auto takeTail = [&tail](std::string_view arg) {
    if (arg.starts_with("--") && arg != "--mono") return false;
    tail += arg == "--mono" ? std::string(" /MONO") : " " + std::string(arg);
    return true;
  };
  ProgramArguments arguments;
  const ProgramCommandLine commandLine{"parlora", kUsage, &PrintHelp, true, takeTail};
  if (const std::optional<int> exit = ReadProgramArguments(argc, argv, commandLine, arguments)) {
    return *exit;
  }
  std::string error;

  InterruptFlag::Enable();
  std::unique_ptr<Machine> machine =
      CreateScreenMachine(arguments.audio, arguments.screen, "Parlora", error);
  if (!machine) {
    std::fprintf(stderr, "parlora: %s\n", error.c_str());
    return 1;
  }
  // The digitizer's sources, as VOCAMIRE_COM1 to VOCAMIRE_COM4 name them.
  DigitizerSourceOptions sources;
  sources.openCapture = &OpenSdlAudioCapture;
  std::array<std::string, 4> warnings;
  for (const BoundDigitizerSource& bound : BindDigitizerSources(
           *machine,
           [](const std::string& name) -> std::optional<std::string> {
             const char* value = std::getenv(name.c_str());
             return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
           },
           sources)) {
    warnings[static_cast<size_t>(bound.port - 1)] = bound.warning;
  }
  std::string aborted;
  int exitCode = 0;
  {
    Workbench workbench(*machine, [&](std::string_view text) { aborted += text; });
    workbench.SetPortWarnings(warnings);
    // Beside the program when it may be kept there, else in the user's config folder: always
    // for an installed program, whose library lies in the share folder rather than beside it.
    const std::string programPath = machine->files().ProgramPath();
    std::string programFolder, programName;
    SplitPath(programPath, programFolder, programName);
    const std::vector<std::string> places =
        ShippedLibraryPlaces(programFolder, programFolder, "PARLORA.SLB");
    Status beside = kStatusOk;
    Status shared = kStatusOk;
    FileExists(machine->files(), places.front(), beside);
    FileExists(machine->files(), places.back(), shared);
    const bool installed = beside != kStatusOk && shared == kStatusOk;
    // Every real machine keeps its files on the host; only there is a user's folder to offer.
    const std::string configBeside = Workbench::ConfigPathBeside(programPath);
    auto* hostFiles = dynamic_cast<HostDosFileSystem*>(&machine->files());
    workbench.SetConfigPath(hostFiles != nullptr
                                ? ConfigFileLocation(*hostFiles, configBeside, installed)
                                : configBeside);
    exitCode = workbench.Run(tail);
  }
  machine.reset();  // the terminal is the user's again before anything is printed
  if (!aborted.empty()) std::fputs(aborted.c_str(), stdout);
  return InterruptFlag::ExitCode(exitCode);
}
