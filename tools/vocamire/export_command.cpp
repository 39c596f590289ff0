#include <filesystem>
#include <string>
#include <vector>

#include "library/status_words.h"
#include "platform/audio_options.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/host/terminal.h"
#include "platform/host/wav_audio_sink.h"
#include "platform/offline_machine.h"
#include "sound/playback.h"
#include "vocamire/command.h"
#include "vocamire/options.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {
namespace {

constexpr std::string_view kName = "export";
constexpr std::string_view kUsage = "Usage: vocamire export FILE.VMR OUT.WAV [--volume=PERCENT]\n";
constexpr Option kOptions[] = {HostOption("--volume")};
constexpr CommandShape kShape{kOptions, 2, "name a sound file and a WAV file"};

// A failure of the WAV file in the words every command uses for its output ("cannot write
// NAME: why"); the sink's own words for one the host gave no error number for.
int WavFailure(ToolContext& context, const std::string& outName, int hostErrno,
               const std::string& reason) {
  if (hostErrno == 0) return Failure(context, kName, reason);
  const int dosError = DosErrorFromErrno(hostErrno, true);
  // A device is written into as it is: what failed is the write, not its being no file.
  std::error_code ignored;
  if (std::filesystem::exists(outName, ignored) &&
      !std::filesystem::is_regular_file(outName, ignored)) {
    return Failure(context, kName,
                   "cannot write " + outName + ": " + DescribeStatus(StatusFromDosError(dosError)));
  }
  OutputFailure(context, kName, FileArgument{outName, {}}, dosError);
  return 1;
}

std::string Help() {
  return std::string(kUsage) +
         "\n"
         "Renders a sound file through the speaker model, as it would be heard, into a\n"
         "16-bit mono WAV file at 48000 Hz. The WAV lasts exactly as long as the sound:\n"
         "2071.5 bytes of sound to the second. A sound file holds at most 65535 bytes; of\n"
         "a longer file the rest is left out, with a warning. Interrupted (Ctrl+C), it\n"
         "writes nothing: OUT.WAV stays as it was. OUT.WAV may not be a sound library.\n"
         "\n"
         "Options:\n" +
         HostOptionsHelp(kShape);
}

int Run(std::span<const std::string_view> args, ToolContext& context) {
  AudioOptions options;
  std::string error;
  ParsedArguments parsed;
  if (!ParseArguments(args, kShape, parsed, error, &options)) {
    return UsageError(context, kName, error, kUsage);
  }

  HostDosFileSystem files;
  FileArgument in;
  SoundArgument sound;
  if (!ReadSoundArgument(context, kName, files, parsed.operands[0], in, sound)) return 1;
  const std::string outName(parsed.operands[1]);
  if (!CheckWavOutput(context, kName, files, outName, &in)) return 1;
  if (std::error_code ignored; std::filesystem::is_directory(outName, ignored)) {
    return Failure(context, kName, "cannot write " + outName + ": it is a folder");
  }
  WarnIfSoundCut(context, kName, in, sound);

  int hostErrno = 0;
  std::unique_ptr<WavAudioSink> sink =
      WavAudioSink::Create(outName, kOutputRateHz, nullptr, error, &hostErrno);
  if (!sink) return WavFailure(context, outName, hostErrno, error);
  WavAudioSink& wav = *sink;

  OfflineMachine machine(std::move(sink), options.volume(), files);
  Playback playback(machine);
  playback.PlaySound(sound.area, static_cast<uint16_t>(sound.length - 1));
  if (InterruptFlag::signal() != 0) {
    // A cut render would pass for the whole sound: the old file stays, as after any failure.
    wav.Discard();
    return Failure(context, kName, "interrupted; nothing written");
  }
  if (std::string failure; !machine.speaker().Finish(failure)) {
    return WavFailure(context, outName, wav.errorNumber(), failure);
  }
  return 0;
}

}  // namespace

const Command kExportCommand = {kName, "render a sound file through the speaker to a WAV file",
                                Help, Run};

}  // namespace vocamire::cli
