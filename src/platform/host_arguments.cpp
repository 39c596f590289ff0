#include "platform/host_arguments.h"

namespace vocamire {

const char* const kHostArgumentsHelp =
    "  --audio=device     play on the default audio device (the default)\n"
    "  --audio=wav:FILE   write what the speaker plays to a WAV file instead\n"
    "  --audio=none       play silently, keeping the timing\n"
    "  --volume=PERCENT   loudness of the speaker, 0 to 100 (default 30)\n"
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

}  // namespace vocamire
