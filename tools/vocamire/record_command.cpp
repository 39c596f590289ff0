/*
 * Records from a digitizer port into memory, reports on the take and writes it to a sound file.
 * Run checks everything that can fail early (arguments, output name, source) before the recording
 * starts. The source is wrapped in a MeasuredPort, which passes the engine's calls through and
 * times the samples on the way, and is then bound to the machine's digitizer. A take that cannot
 * be written goes to KeepTake, so the bytes are tried elsewhere before the command fails.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "library/status_words.h"
#include "platform/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/digitizer.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/machine.h"
#include "platform/terminal_text.h"
#include "shell/digitizer_sources.h"
#include "sound/recording.h"
#include "sound/rescue_file.h"
#include "sound/sample_clock.h"
#include "sound/sound_image.h"
#include "vocamire/command.h"
#include "vocamire/options.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {
namespace {

constexpr std::string_view kName = "record";
constexpr std::string_view kUsage =
    "Usage: vocamire record OUT.VMR [--port=N] [--seconds=S] [--method=NAME]\n";
// A byte holds eight samples. The count is widened to 64 bits before it is multiplied, so it
// cannot wrap. This constant is worked out before kOptions uses it, as initialisation follows the
// order in the file; keep it above.
const double kMaxSeconds = sample_clock::SecondsForSamples(uint64_t{sample_clock::kAreaBytes} * 8);
const Option kOptions[] = {
    WholeNumber("--port", "N", 1, Digitizer::kPorts),
    Number("--seconds", "S", "seconds", 0.01, kMaxSeconds),
    Word("--method", "NAME", "method", "trellis|sigma-delta|comparator"),
};
const CommandShape kShape{kOptions, 1, "name one sound file to write"};

std::string Help() {
  return std::string(kUsage) +
         "\n"
         "Records from the digitizer on a serial port until a key is pressed (or for the\n"
         "seconds given, or until the sound is full: 31.6 s), then writes the sound file\n"
         "and says how long it is, the sample rate measured and the ticks the source\n"
         "missed. Ctrl+C stops it too (the only stop when no keys can be read): what was\n"
         "recorded is still written, and the command exits as interrupted. OUT.VMR is\n"
         "tried before the recording starts: a name that cannot be written (or a sound\n"
         "library) fails at once. Should it still fail at the end (a disk that filled),\n"
         "the take is kept as RESCUE00.VMR (or the next free number) in the current\n"
         "folder, or else in the temporary folder, and the command says where.\n"
         "\n"
         "What stands behind port N is set by the variable VOCAMIRE_COM<N>:\n"
         "  (unset)      the serial port /dev/ttyS<N-1>, its CTS line sampled 16572 times\n"
         "               a second (DTR and RTS power the digitizer)\n"
         "  DEVICE       another serial device, such as /dev/ttyS4 (a USB serial adapter\n"
         "               cannot sample speech; a warning says so)\n"
         "  audio        the default audio input (a microphone), turned into one bit\n"
         "  audio:NAME   the audio input of that name\n"
         "  wav:FILE     a WAV file, heard as if played into a microphone (its first\n"
         "               two minutes); silence after it\n"
         "\n"
         "Options:\n"
         "  --port=N         the serial port, 1 to 4 (default 1)\n"
         "  --seconds=S      stop after S seconds, 0.01 to 31.6\n"
         "  --method=NAME    how audio becomes one bit: trellis (the default, the\n"
         "                   clearest), sigma-delta, or comparator (the plain sign, as\n"
         "                   the hardware does)\n";
}

// The port as the engine sees it, timed: the rate is the slope of a line fitted through the
// instants at which the bytes arrived, so that neither a source's start (a capture device's
// latency) nor a late first byte (a busy machine) is taken for its pace.
class MeasuredPort final : public DigitizerPort {
 public:
  // Owns the port it wraps but only refers to the clock, which must live as long as samples are
  // taken.
  MeasuredPort(std::unique_ptr<DigitizerPort> port, Clock& clock)
      : port_(std::move(port)), clock_(clock) {}
  int PowerOn() override { return port_->PowerOn(); }
  void PowerOff() override { port_->PowerOff(); }
  bool ReadLevel() override { return port_->ReadLevel(); }
  int SampleTicks(std::span<uint8_t> levels) override {
    const int error = port_->SampleTicks(levels);
    // A failed read leaves the sums alone, so the rate rests on delivered samples only.
    if (error != 0) return error;
    const int64_t now = clock_.NowNs();
    // Time runs from the first arrival, which makes that point's seconds 0 and keeps the sums
    // small enough for a double to hold them finely.
    if (points_ == 0) firstNs_ = now;
    ticks_ += static_cast<double>(levels.size());
    const double seconds = static_cast<double>(now - firstNs_) / 1e9;
    ++points_;
    // Running sums do instead of a list of arrivals, so nothing is allocated while the recording
    // runs, however long it is.
    sumTicks_ += ticks_;
    sumSeconds_ += seconds;
    sumTicksSquared_ += ticks_ * ticks_;
    sumTicksSeconds_ += ticks_ * seconds;
    return error;
  }
  void StopSampleTick() override { port_->StopSampleTick(); }
  uint64_t missedTicks() const override { return port_->missedTicks(); }
  std::string problem() const override { return port_->problem(); }

  // Ticks a second, by least squares over the bytes' arrivals; 0 before two bytes.
  double rateHz() const {
    // The line fitted gives seconds over ticks, slope / spread, and the rate is its inverse. With
    // 8 ticks at 0 s and 16 at 0.5 s: spread = 2 * 320 - 24 * 24 = 64, slope = 2 * 8 - 24 * 0.5 =
    // 4, and 64 / 4 = 16 ticks a second. The test for slope > 0 avoids a division by zero when all
    // the bytes arrive at one instant.
    const double n = static_cast<double>(points_);
    const double spread = n * sumTicksSquared_ - sumTicks_ * sumTicks_;
    const double slope = n * sumTicksSeconds_ - sumTicks_ * sumSeconds_;
    return points_ >= 2 && slope > 0 ? spread / slope : 0.0;
  }

 private:
  std::unique_ptr<DigitizerPort> port_;
  Clock& clock_;
  int64_t firstNs_ = 0;
  uint64_t points_ = 0;
  // The total so far, which is the x value of the next point.
  double ticks_ = 0;
  double sumTicks_ = 0;
  double sumSeconds_ = 0;
  double sumTicksSquared_ = 0;
  double sumTicksSeconds_ = 0;
};

// "port 1 (wav:speech.wav): reason"
std::string PortProblem(int port, const DigitizerSourceSpec& spec, const DigitizerPort& source,
                        Status status) {
  // The source's own account comes first, as it can say more than the words for a status code.
  std::string reason = source.problem();
  if (reason.empty()) reason = DescribeStatus(status);
  return "port " + std::to_string(port) + " (" + DescribeDigitizerSource(spec) + "): " + reason;
}

// A take whose file could not be written (a disk that filled, a folder gone meanwhile) is
// not thrown away: it is kept as a rescue file in the current folder, or else in the temporary
// folder, and the command says where.
void KeepTake(ToolContext& context, HostDosFileSystem& files, std::span<const uint8_t> take) {
  // TMPDIR is a host path, and the file system here works with DOS paths.
  const std::string temporary = files.ToDosPath(context.environment("TMPDIR").value_or("/tmp"));
  for (const std::string& folder : {files.CurrentDirectory(), temporary}) {
    if (folder.empty()) continue;
    // The rescue name is added straight to the folder, so the folder must end in exactly one
    // backslash.
    const std::string within = folder.ends_with('\\') ? folder : folder + "\\";
    // The first folder that takes the file ends the search; an empty path means this one did not.
    if (const RescueAttempt kept = KeepAsRescueFile(files, within, take); !kept.path.empty()) {
      Warning(context, kName, "the take is kept in " + files.HostName(kept.path));
      return;
    }
  }
  Warning(context, kName, "the take could not be kept anywhere else either");
}

int Run(std::span<const std::string_view> args, ToolContext& context) {
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(args, kShape, parsed, error)) {
    return UsageError(context, kName, error, kUsage);
  }
  // The cast loses nothing: the option's table has already held the value to a whole number within
  // the ports.
  const int port = static_cast<int>(parsed.Number("--port", 1));
  DigitizerSourceOptions sources;
  sources.openCapture = context.openCapture;
  // Without a --method the encoder keeps the method it has by default.
  sources.encoder.method =
      ParseEncoderMethod(parsed.Value("--method")).value_or(sources.encoder.method);

  HostDosFileSystem files;
  FileArgument out;
  if (!ResolveFile(context, kName, files, parsed.operands[0], out)) return 1;
  const DigitizerSourceSpec spec =
      ParseDigitizerSource(port, context.environment("VOCAMIRE_COM" + std::to_string(port)));
  // Asked before the output is tried for writing, since a take written over its own source would
  // destroy it.
  if (spec.kind == DigitizerSourceSpec::Kind::kWav && SameFile(files, spec.path, out.hostName)) {
    return Failure(context, kName, out.hostName + " is the WAV file recorded from; name another");
  }
  // A take is never lost to a name that cannot be written.
  if (!CheckSoundOutput(context, kName, files, out)) return 1;
  if (std::string warning = DigitizerSourceWarning(port, spec, sources); !warning.empty()) {
    Warning(context, kName, warning);
  }

  // Recording plays nothing, yet it needs a machine for its keyboard, clock and digitizer, so one
  // is made with no audio output.
  AudioOptions silent;
  silent.backend = AudioOptions::Backend::kNone;
  std::unique_ptr<Machine> machine = context.makeMachine(silent, error);
  if (!machine) return Failure(context, kName, error);
  auto measured = std::make_unique<MeasuredPort>(MakeDigitizerSource(*machine, spec, sources),
                                                 machine->clock());
  // Bind takes the ownership, so this reference is taken first. It serves the power calls, the
  // rate and the missed ticks below, and holds as long as the machine keeps the port.
  MeasuredPort& source = *measured;
  machine->digitizer().Bind(port, std::move(measured));

  // Powered before the "Recording from" line is printed, so a port that does not open never claims
  // to be recording.
  if (int dosError = source.PowerOn(); dosError != 0) {
    return Failure(
        context, kName,
        "cannot record from " + PortProblem(port, spec, source, StatusFromDosError(dosError)));
  }
  SoundImage image;
  std::span<uint8_t> area(image.area);
  if (parsed.Has("--seconds")) {
    // Seconds become whole bytes: at some 2071 bytes a second, --seconds=0.01 gives 20.7, rounded
    // to 21. The clamp keeps at least one byte and never more than the image holds. Shortening the
    // span is what stops the recording in time.
    const double bytes = std::round(parsed.Number("--seconds", 0) * sample_clock::kBytesPerSecond);
    area = area.first(std::clamp<size_t>(static_cast<size_t>(bytes), 1, area.size()));
  }
  if (context.errIsTerminal) {
    context.err << "Recording from port " << port << " ("
                << TerminalText(DescribeDigitizerSource(spec)) << ")"
                << (machine->keyboard().keysLive() ? ": any key stops" : "") << "\n"
                << std::flush;
  }
  Status status = kStatusOk;
  // Comes back when a key or an interruption stops it, the area is full or the source fails. In
  // each case image.length tells how many bytes are good.
  RecordSound(*machine, image.length, port, area, status);
  source.PowerOff();
  // An interruption (Ctrl+C, the only stop when no keys can be read) ends the recording as a
  // key does: what was recorded is written, and the command reports it was cut short.
  const bool interrupted = machine->keyboard().interruptSignal() != 0;
  // A source that failed midway: what it gave is kept, and the command still fails.
  const bool stoppedEarly = status != kStatusOk || interrupted;
  if (status != kStatusOk) {
    const std::string problem = PortProblem(port, spec, source, status);
    // With no bytes there is nothing to keep, so the failure is final. With some, it becomes a
    // warning and the take goes on to be written.
    if (image.length == 0) return Failure(context, kName, "cannot record from " + problem);
    Warning(context, kName, "the recording stopped early, what came before is kept: " + problem);
  }
  // Reached with a good status, for instance when a key was pressed at once. No file is written
  // for an empty take.
  if (image.length == 0) {
    return Failure(context, kName, "nothing recorded (stopped before the first byte)");
  }
  if (interrupted) Warning(context, kName, "interrupted; what was recorded is kept");

  char report[160];
  std::snprintf(report, sizeof report,
                "Recorded %.2f s (%u bytes): %.2f samples a second, %llu ticks missed\n",
                sample_clock::SecondsForSamples(uint64_t{image.length} * 8),
                static_cast<unsigned>(image.length), source.rateHz(),
                static_cast<unsigned long long>(source.missedTicks()));
  context.out << report;

  // Only the recorded part of the area is written, not the unused rest.
  const std::span<const uint8_t> take = std::span<const uint8_t>(image.area).first(image.length);
  if (!WriteSoundArgument(context, kName, files, out, take)) {
    KeepTake(context, files, take);
    // Still a failure when the rescue worked, because the file asked for was not written.
    return 1;
  }
  // A take cut short is on disk by now, but the exit code tells a script that it is not the full
  // recording.
  return stoppedEarly ? 1 : 0;
}

}  // namespace

const Command kRecordCommand = {kName, "record a sound file from the digitizer", Help, Run};

}  // namespace vocamire::cli
