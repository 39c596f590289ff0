#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console_machine.h"
#include "platform/host_arguments.h"
#include "platform/sdl/sdl_audio_sink.h"
#include "sound/playback.h"
#include "sound/sample_clock.h"
#include "vocamire/command.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {

const std::string_view kPlayHelp =
    "Usage: vocamire play FILE.VMR [--audio=...] [--volume=PERCENT]\n"
    "\n"
    "Plays a sound file on the speaker. Any key stops it. While it plays, a line on the\n"
    "terminal shows the seconds played and the total.\n"
    "\n"
    "Options:\n"
    "  --audio=device     play on the default audio device (the default)\n"
    "  --audio=wav:FILE   write what the speaker plays to a WAV file instead\n"
    "  --audio=none       play silently, keeping the timing\n"
    "  --volume=PERCENT   loudness of the speaker, 0 to 100 (default 30)\n"
    "The environment variable VOCAMIRE_AUDIO takes the same values as --audio.\n";

int RunPlay(std::span<const std::string_view> args) {
  AudioOptions options;
  std::string error;
  if (!AudioOptionsFromEnvironment(options, error)) return UsageError("play", error);
  std::vector<std::string_view> files;
  for (std::string_view arg : args) {
    switch (TakeHostArgument(arg, options, error)) {
      case HostArgument::kTaken:
        continue;
      case HostArgument::kInvalid:
        return UsageError("play", error);
      case HostArgument::kNotHost:
        break;
    }
    if (arg.starts_with("-")) return UsageError("play", "unknown option " + std::string(arg));
    files.push_back(arg);
  }
  if (files.size() != 1) return UsageError("play", "name one sound file");

  std::unique_ptr<ConsoleMachine> machine =
      ConsoleMachine::Create(options, true, &OpenSdlAudioDevice, error);
  if (!machine) return Failure("play", error);

  std::vector<uint8_t> area;
  uint16_t length = 0;
  if (!ReadSoundArgument("play", machine->files(), files[0], area, length)) return 1;

  Playback playback(*machine);
  playback.EnableKeyStop();
  const bool showProgress = isatty(STDERR_FILENO) != 0;
  if (showProgress) {
    playback.SetProgressObserver([&](uint32_t played, uint32_t total) {
      std::fprintf(stderr, "\rPlaying %.*s  %6.2f / %.2f s  (any key stops)",
                   static_cast<int>(files[0].size()), files[0].data(),
                   sample_clock::SecondsForSamples(played), sample_clock::SecondsForSamples(total));
    });
  }
  // The file's bytes exactly: the engine plays length + 1 bytes.
  playback.PlaySound(area, static_cast<uint16_t>(length - 1));
  uint16_t stopped = 0;
  playback.PlaybackKeyPressed(stopped);
  if (showProgress) std::fprintf(stderr, stopped ? "  stopped\n" : "\n");
  return 0;
}

}  // namespace vocamire::cli
