#include <string>
#include <vector>

#include "platform/audio_options.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/host_arguments.h"
#include "platform/offline_machine.h"
#include "sound/playback.h"
#include "vocamire/command.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {

const std::string_view kExportHelp =
    "Usage: vocamire export FILE.VMR OUT.WAV [--volume=PERCENT]\n"
    "\n"
    "Renders a sound file through the speaker model, as it would be heard, into a 16-bit\n"
    "mono WAV file at 48000 Hz. The WAV lasts exactly as long as the sound: 2071.5 bytes of\n"
    "sound to the second.\n"
    "\n"
    "Options:\n"
    "  --volume=PERCENT   loudness of the speaker, 0 to 100 (default 30)\n";

int RunExport(std::span<const std::string_view> args) {
  AudioOptions options;
  std::string error;
  std::vector<std::string_view> names;
  for (std::string_view arg : args) {
    if (arg.starts_with("--volume")) {
      if (TakeHostArgument(arg, options, error) != HostArgument::kTaken) {
        return UsageError("export", error);
      }
      continue;
    }
    if (arg.starts_with("-")) return UsageError("export", "unknown option " + std::string(arg));
    names.push_back(arg);
  }
  if (names.size() != 2) return UsageError("export", "name a sound file and a WAV file");

  HostDosFileSystem files;
  std::vector<uint8_t> area;
  uint16_t length = 0;
  if (!ReadSoundArgument("export", files, names[0], area, length)) return 1;

  options.backend = AudioOptions::Backend::kWav;
  options.wavPath = std::string(names[1]);
  VirtualClock clock;
  std::string notice;
  std::unique_ptr<AudioSink> sink = OpenAudioSink(options, clock, false, nullptr, notice, error);
  if (!sink) return Failure("export", error);

  OfflineMachine machine(std::move(sink), options.volume(), files);
  Playback playback(machine);
  playback.PlaySound(area, static_cast<uint16_t>(length - 1));
  if (std::string failure = machine.sink().error(); !failure.empty()) {
    return Failure("export", failure);
  }
  return 0;
}

}  // namespace vocamire::cli
