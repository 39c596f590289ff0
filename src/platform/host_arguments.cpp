#include "platform/host_arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/host_file_output.h"
#include "platform/terminal_text.h"
#include "version.h"

namespace vocamire {

const char* const kHostArgumentsHelp =
    "  --audio=device     play on the default audio device (the default)\n"
    "  --audio=wav:FILE   write what the speaker plays to a WAV file instead\n"
    "  --audio=none       play silently, keeping the timing\n"
    "  --volume=PERCENT   loudness, 0 to 100 (default 64; 100 never clips)\n"
    "The environment variable VOCAMIRE_AUDIO takes the same values as --audio.\n";

HostArgument TakeHostArgument(std::string_view argument, AudioOptions& options,
                              std::string& error) {
  constexpr std::string_view kAudio = "--audio=";
  constexpr std::string_view kVolume = "--volume=";
  if (argument.starts_with(kAudio)) {
    return ParseAudioBackend(argument.substr(kAudio.size()), options, error)
               ? HostArgument::kTaken
               : HostArgument::kInvalid;
  }
  if (argument.starts_with(kVolume)) {
    return ParseVolume(argument.substr(kVolume.size()), options, error) ? HostArgument::kTaken
                                                                        : HostArgument::kInvalid;
  }
  if (argument == "--audio" || argument == "--volume") {
    error = std::string(argument) + " needs a value, as in " + std::string(argument) + "=...";
    return HostArgument::kInvalid;
  }
  return HostArgument::kNotHost;
}

const char* const kScreenArgumentsHelp =
    "  --window           show the screen in a window of its own instead of the\n"
    "                     terminal\n"
    "  --adapter=NAME     the display adapter: vga (the default), ega, cga, mda,\n"
    "                     hercules, or hercules-nodriver (without its resident\n"
    "                     graphics driver)\n"
    "  --screenshot=FILE.png  write the screen to FILE.png each time input is\n"
    "                     awaited\n";

HostArgument TakeScreenArgument(std::string_view argument, ScreenArguments& screen,
                                std::string& error) {
  constexpr std::string_view kAdapter = "--adapter=";
  constexpr std::string_view kScreenshot = "--screenshot=";
  if (argument == "--window") {
    screen.window = true;
    return HostArgument::kTaken;
  }
  if (argument.starts_with(kAdapter)) {
    struct Name {
      std::string_view name;
      EmulatedAdapter adapter;
      bool herculesDriver;
    };
    constexpr Name kNames[] = {{"vga", EmulatedAdapter::kVga, true},
                               {"ega", EmulatedAdapter::kEga, true},
                               {"cga", EmulatedAdapter::kCga, true},
                               {"mda", EmulatedAdapter::kMda, true},
                               {"hercules", EmulatedAdapter::kHercules, true},
                               {"hercules-nodriver", EmulatedAdapter::kHercules, false}};
    const std::string_view value = argument.substr(kAdapter.size());
    for (const Name& name : kNames) {
      if (name.name != value) continue;
      screen.adapter = name.adapter;
      screen.herculesDriver = name.herculesDriver;
      return HostArgument::kTaken;
    }
    error = FitInput(kProgramStartColumns, "no adapter '", value,
                     "' (vga, ega, cga, mda, hercules[-nodriver])");
    return HostArgument::kInvalid;
  }
  if (argument.starts_with(kScreenshot)) {
    screen.screenshotPath = std::string(argument.substr(kScreenshot.size()));
    if (screen.screenshotPath.empty()) {
      error = "--screenshot needs a file name, as in --screenshot=screen.png";
      return HostArgument::kInvalid;
    }
    // A folder that cannot take the file is told now, not first at the shot, after the user
    // has worked for it.
    std::string folder;
    if (const int failure = CheckHostOutputPath(screen.screenshotPath, folder); failure != 0) {
      // The path is shown whole, as every message about a file shows its name.
      const std::string shown =
          folder == "." ? std::string("the current folder") : TerminalText(folder);
      switch (failure) {
        case EISDIR:
          error = "--screenshot: " + TerminalText(screen.screenshotPath) + " is a folder";
          break;
        case ENOENT:
          error = "--screenshot: no folder " + shown;
          break;
        case ENOTDIR:
          error = "--screenshot: " + shown + " is not a folder";
          break;
        case EACCES:
        case EPERM:
          error = "--screenshot: cannot write into " + shown;
          break;
        default:
          error = "--screenshot: cannot write into " + shown + ": " + std::strerror(failure);
      }
      return HostArgument::kInvalid;
    }
    return HostArgument::kTaken;
  }
  if (argument == "--adapter" || argument == "--screenshot") {
    error = std::string(argument) + " needs a value, as in " + std::string(argument) + "=...";
    return HostArgument::kInvalid;
  }
  return HostArgument::kNotHost;
}

std::optional<int> ReadProgramArguments(int argc, char** argv, const ProgramCommandLine& program,
                                        ProgramArguments& arguments) {
  const std::string name(program.name);
  const std::string usage(program.usage);
  std::string error;
  if (!AudioOptionsFromEnvironment(arguments.audio, error)) {
    std::fprintf(stderr, "%s: %s\n%s", name.c_str(), error.c_str(), usage.c_str());
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      program.printHelp();
      return 0;
    }
    if (arg == "--version") {
      std::printf("%s %s\n", name.c_str(), VOCAMIRE_VERSION);
      return 0;
    }
    HostArgument taken = HostArgument::kNotHost;
    if (program.screen) taken = TakeScreenArgument(arg, arguments.screen, error);
    if (taken == HostArgument::kNotHost) taken = TakeHostArgument(arg, arguments.audio, error);
    if (taken == HostArgument::kTaken) continue;
    if (taken == HostArgument::kNotHost) {
      if (program.takeOwn && program.takeOwn(arg)) continue;
      error = FitInput(name.size() + 2, "unknown argument ", arg, "");
    }
    std::fprintf(stderr, "%s: %s\n%s", name.c_str(), error.c_str(), usage.c_str());
    return 2;
  }
  return std::nullopt;
}

void StandardOutput::Write(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) lost_ = true;
  if (std::fflush(stdout) != 0) lost_ = true;
}

int StandardOutput::Finish(std::string_view programName, int exitCode) const {
  if (!lost_) return exitCode;
  std::fprintf(stderr, "%.*s: cannot write to standard output\n",
               static_cast<int>(programName.size()), programName.data());
  return exitCode == 0 ? 1 : exitCode;
}

}  // namespace vocamire
