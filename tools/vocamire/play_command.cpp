/*
 * Plays one sound file from start to end or until a key is pressed. Run settles the options, reads
 * and checks the file, and only then asks the context for a machine; Playback drives that
 * machine's speaker and calls back with its progress. The speaker is finished last, because an
 * output that fails there still has to fail the command.
 */
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/devices/keyboard.h"
#include "platform/devices/speaker.h"
#include "platform/machine.h"
#include "platform/terminal_text.h"
#include "sound/playback.h"
#include "sound/sample_clock.h"
#include "vocamire/command.h"
#include "vocamire/options.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {
namespace {

constexpr std::string_view kName = "play";
constexpr std::string_view kUsage =
    "Usage: vocamire play FILE.VMR [--audio=...] [--volume=PERCENT]\n";
constexpr Option kOptions[] = {HostOption("--audio"), HostOption("--volume")};
constexpr CommandShape kShape{kOptions, 1, "name one sound file"};

std::string Help() {
  return std::string(kUsage) +
         "\n"
         "Plays a sound file on the speaker. Any key stops it. While it plays, a line on\n"
         "the terminal shows the seconds played and the total. A sound file holds at most\n"
         "65535 bytes; of a longer file the rest is left out, with a warning.\n"
         "\n"
         "Options:\n" +
         HostOptionsHelp(kShape);
}

int Run(std::span<const std::string_view> args, ToolContext& context) {
  AudioOptions options;
  std::string error;
  if (!AudioOptionsFromEnvironment(options, error)) {
    return UsageError(context, kName, error, kUsage);
  }
  ParsedArguments parsed;
  if (!ParseArguments(args, kShape, parsed, error, &options)) {
    return UsageError(context, kName, error, kUsage);
  }

  // The file is read before the machine takes the terminal and the audio device.
  HostDosFileSystem files;
  FileArgument file;
  SoundArgument sound;
  if (!ReadSoundArgument(context, kName, files, parsed.operands[0], file, sound)) return 1;
  // The input file is passed along, so the check can set the WAV's path against the file being
  // played.
  if (options.backend == AudioOptions::Backend::kWav &&
      !CheckWavOutput(context, kName, files, options.wavPath, &file)) {
    return 1;
  }
  WarnIfSoundCut(context, kName, file, sound);

  std::unique_ptr<Machine> machine = context.makeMachine(options, error);
  if (!machine) return Failure(context, kName, error);
  Playback playback(*machine);
  // Has to come before PlaySound, which returns only when the playing is over.
  playback.EnableKeyStop();
  // The hint is given only where keys can be read at all.
  const char* keyHint = machine->keyboard().keysLive() ? "  (any key stops)" : "";
  if (context.errIsTerminal) {
    // The carriage return rewrites the same line each time, and %6.2f keeps the seconds in a fixed
    // width so the text does not jump. Without a terminal no observer is set, so a log gets no
    // progress lines.
    playback.SetProgressObserver([&](uint32_t played, uint32_t total) {
      char seconds[64];
      std::snprintf(seconds, sizeof seconds, "  %6.2f / %.2f s%s",
                    sample_clock::SecondsForSamples(played), sample_clock::SecondsForSamples(total),
                    keyHint);
      context.err << "\rPlaying " << TerminalText(file.hostName) << seconds << std::flush;
    });
  }
  // The file's bytes exactly: the engine plays length + 1 bytes.
  playback.PlaySound(sound.area, static_cast<uint16_t>(sound.length - 1));
  uint16_t stopped = 0;
  playback.PlaybackKeyPressed(stopped);
  // Ends the progress line, which has had no newline so far.
  if (context.errIsTerminal) context.err << (stopped ? "  stopped\n" : "\n");
  if (std::string failure; !machine->speaker().Finish(failure)) {
    return Failure(context, kName, failure);
  }
  return 0;
}

}  // namespace

const Command kPlayCommand = {kName, "play a sound file on the speaker", Help, Run};

}  // namespace vocamire::cli
