/*
 * Turns a WAV file into a packed one-bit sound file, from the parsed arguments to the one write at
 * the very end. Run reads and parses the input, checks that the output can be written, shortens
 * the samples to what a sound can hold, encodes them, packs the bits, optionally trims them, cuts
 * them to the entry limit and hands the image on. Each step works on the result of the one before,
 * so their order is fixed. The encoder calls back into Run, which draws the progress bar and polls
 * for Ctrl+C. An error or an interrupt before the final write ends the run with no sound written.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "library/library_edit.h"
#include "library/library_file.h"
#include "library/status_words.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/host/terminal.h"
#include "sound/encoding/one_bit_encoder.h"
#include "sound/encoding/wav_file.h"
#include "sound/sample_clock.h"
#include "sound/sound_image.h"
#include "vocamire/command.h"
#include "vocamire/options.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {
namespace {

constexpr std::string_view kName = "import";
constexpr std::string_view kUsage =
    "Usage: vocamire import IN.WAV OUT.VMR [--method=NAME] [--gain=DB]\n"
    "                      [--gate=DB|off] [--trim] [developer options]\n";
// The ranges are enforced while the arguments are parsed, so the code below takes the values as
// they come. Help repeats most of these bounds as plain text, so a changed bound has to be changed
// there too. An option with "off" as its last argument takes that word in place of a number.
constexpr Option kOptions[] = {
    Word("--method", "NAME", "method", "trellis|sigma-delta|comparator"),
    Number("--gain", "DB", "decibels", -60, 60),
    Number("--gate", "DB", "decibels", 1, 60, "off"),
    Flag("--trim"),
    Number("--preemphasis", "A", "a number", 0, 0.99),
    Number("--noise-shape", "HZ", "Hz", 1000, 8000, "off"),
    Number("--shape-floor", "DB", "decibels", 0, 60, "off"),
    WholeNumber("--survivors", "N", 1, TrellisEncoder::kMaxSurvivors),
    Number("--compress", "E", "a number", 0, 1),
    Number("--max-boost", "DB", "decibels", 0, 40),
    WholeNumber("--allpass", "N", 0, kMaxAllpassSections),
    Number("--allpass-coefficient", "A", "a number", 0, 0.95),
    Flag("--live"),
};
// Run indexes operands 0 and 1 without a check of its own; the count of 2 here is what allows it.
constexpr CommandShape kShape{kOptions, 2, "name a WAV file and a sound file"};

// Files above this are not speech for a sound of at most 31.6 s.
constexpr uint32_t kMaxWavBytes = uint32_t{1} << 30;
// An imported sound is never longer than a library entry always takes, so that every import
// can go into a library as it is.
constexpr uint64_t kMaxSamples = uint64_t{kMaxEntrySoundBytes} * 8;
// An input whose loudest sample lies 60 dB or more below full scale holds no speech.
constexpr float kNearlySilentPeak = 0.001f;
// The extra input kept so that trimming can still fill a whole sound.
constexpr double kTrimSlackSeconds = 5.0;

// Only the size limit is filled in from a constant. The 31.6 s beside it, and the defaults and
// ranges further down, are typed in and have to follow the code by hand.
std::string Help() {
  return std::string(kUsage) +
         "\n"
         "Turns a WAV file (PCM of 8, 16, 24 or 32 bits or 32-bit float, any number of\n"
         "channels, 1000 Hz to 1 MHz) into a one-bit sound file at the sample clock.\n"
         "Channels are mixed to mono. The sound holds at most " +
         std::to_string(kMaxEntrySoundBytes) +
         " bytes (31.6 s),\n"
         "what a library entry always takes, so vocamire lib add takes every import; a\n"
         "longer input is cut, with a warning. A WAV file that ends before its data\n"
         "chunk does is imported as far as it goes, with a warning.\n"
         "\n"
         "Options:\n"
         "  --method=trellis      a search for the bit sequence closest to the speech as\n"
         "                        heard (the default, and the most intelligible)\n"
         "  --method=sigma-delta  a first-order sigma-delta modulator: fast, less clear\n"
         "  --method=comparator   the plain sign of the signal, as the hardware digitizer\n"
         "                        does\n"
         "  --gain=DB             extra gain before the one-bit limit, -60 to 60 (default\n"
         "                        0; more gain means more clipping, less gain more hiss)\n"
         "  --gate=DB             quiet below the loudest part by more than DB, 1 to 60,\n"
         "                        becomes a silent constant line (default 35); --gate=off\n"
         "                        keeps everything\n"
         "  --trim                cut the silence before and after the sound\n"
         "\n"
         "Developer options, for comparing variants of the encoder (trellis and\n"
         "sigma-delta):\n"
         "  --preemphasis=A       the front end's pre-emphasis y = x[n] - A x[n-1], 0 to\n"
         "                        0.99 (default 0.95; 0 leaves the spectrum as it is)\n"
         "  --noise-shape=HZ|off  the trellis search counts error less above HZ,\n"
         "                        1000 to 8000 (default 1750); off counts it evenly at\n"
         "                        all frequencies\n"
         "  --shape-floor=DB|off  how much less, 0 to 60 dB (default 25); off: not at all\n"
         "  --survivors=N         bit sequences the trellis search keeps, 1 to 128\n"
         "                        (default 64)\n"
         "  --compress=E          the syllabic compressor's law,\n"
         "                        gain (loudest / level) ^ E, 0 to 1 (default 0.5; 0\n"
         "                        turns it off)\n"
         "  --max-boost=DB        the compressor's largest gain, 0 to 40 (default 25)\n"
         "  --allpass=N           all-pass sections that spread the phase, 0 to 16\n"
         "                        (default 8)\n"
         "  --allpass-coefficient=A  their coefficient, 0 to 0.95 (default 0.7)\n"
         "  --live                encode as a microphone is recorded: levels tracked as\n"
         "                        they come, each bit decided a short delay late\n";
}

// The encoder's settings from the checked options.
void ApplyOptions(const ParsedArguments& parsed, EncoderOptions& options) {
  // A method that was not given leaves the encoder's own default in place.
  options.method = ParseEncoderMethod(parsed.Value("--method")).value_or(options.method);
  // Copies one numeric option into its field. The field's present value is passed as the fallback,
  // so the defaults live in EncoderOptions alone, and the result is cast back to the field's own
  // type because whole-number and fractional settings share this path.
  auto number = [&](std::string_view name, auto& value) {
    using Value = std::remove_reference_t<decltype(value)>;
    value = static_cast<Value>(parsed.Number(name, static_cast<double>(value)));
  };
  number("--gain", options.gainDb);
  // The word "off" carries no number, so it is looked for separately and turns a switch instead of
  // setting a level. The other two options with an "off" have no switch: they store a special
  // value in the field itself.
  if (parsed.Value("--gate") == "off") options.gate = false;
  number("--gate", options.gateDb);
  number("--preemphasis", options.preEmphasis);
  if (parsed.Value("--noise-shape") == "off") options.noiseShapeHz = 0.0;
  number("--noise-shape", options.noiseShapeHz);
  // The floor is a depth in decibels where 0 is an ordinary setting, so "off" needs a marker of
  // its own rather than 0.
  if (parsed.Value("--shape-floor") == "off") options.noiseShapeFloorDb = lpc_weighting::kNoFloor;
  number("--shape-floor", options.noiseShapeFloorDb);
  number("--survivors", options.survivors);
  number("--compress", options.compressExponent);
  number("--max-boost", options.maxBoostDb);
  number("--allpass", options.allpassSections);
  number("--allpass-coefficient", options.allpassCoefficient);
}

// Reads a WAV file named on the command line through the file layer, as every input is read.
// False with the whole message, naming the file, in error.
bool ReadWavBytes(HostDosFileSystem& files, const FileArgument& in, std::vector<uint8_t>& bytes,
                  std::string& error) {
  // A device such as /dev/zero would never end.
  if (std::string problem = HostPathProblem(in.hostName); !problem.empty()) {
    error = "cannot read " + in.hostName + ": " + problem;
    return false;
  }
  // The size is looked up before the read, so that an oversized file is refused without being
  // loaded into memory. A file of exactly 1 GiB still passes. A failed lookup is not reported
  // here: the read that follows meets the same file and gives the reason.
  DosFindState search;
  DosFindData found;
  if (files.FindFirst(in.dosPath, 0, search, found) == dos_error::kNone &&
      found.sizeBytes > kMaxWavBytes) {
    error = in.hostName + ": too large to import (over 1 GiB)";
    return false;
  }
  Status status = kStatusOk;
  ReadWholeFile(files, in.dosPath, bytes, status);
  if (status != kStatusOk) {
    error = "cannot read " + in.hostName + ": " + FileProblem(in, status);
    return false;
  }
  return true;
}

// A one-line bar that is redrawn in place. Until something has been drawn last_ stays at -1, and
// End relies on that to print nothing for a bar that never appeared.
class ProgressBar {
 public:
  ProgressBar(std::ostream& out, bool shown) : out_(out), shown_(shown) {}
  // Takes a fraction from 0 to 1; a clearly negative one would turn into a huge string length. The
  // bar is rounded and the percentage is cut down, so 0.999 shows all 40 marks but 99%, and 100%
  // appears only at the true end.
  void Show(double fraction) {
    if (!shown_) return;
    const int filled = static_cast<int>(fraction * kWidth + 0.5);
    const int percent = static_cast<int>(fraction * 100);
    // The encoder may report far more often than the picture changes; only a new mark or a new
    // percentage is written to the terminal.
    if (filled == last_ && percent == lastPercent_) return;
    last_ = filled;
    lastPercent_ = percent;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '.');
    char shown[8];
    std::snprintf(shown, sizeof shown, "%3d%%", percent);
    // The carriage return goes back to the start of the same line. Bar and percentage have a fixed
    // width, so each drawing covers the last one completely.
    out_ << "\rEncoding [" << bar << "] " << shown << std::flush;
  }
  // An interrupted bar stays where it stopped and only gets its newline, so that the message after
  // it starts on a fresh line.
  void End(bool finished) {
    if (finished && last_ >= 0) Show(1.0);  // the encoder's last report comes a step early
    if (shown_ && last_ >= 0) out_ << "\n";
  }

 private:
  static constexpr int kWidth = 40;
  std::ostream& out_;
  bool shown_;
  int last_ = -1;
  int lastPercent_ = -1;
};

// Returns the exit code. Refusals that need no encoding come first, and the output file is written
// by the last statement alone.
int Run(std::span<const std::string_view> args, ToolContext& context) {
  ParsedArguments parsed;
  std::string error;
  EncoderOptions options;
  if (!ParseArguments(args, kShape, parsed, error)) {
    return UsageError(context, kName, error, kUsage);
  }
  ApplyOptions(parsed, options);
  const bool trim = parsed.Has("--trim");
  HostDosFileSystem files;
  FileArgument in;
  FileArgument out;
  if (!ResolveFile(context, kName, files, parsed.operands[0], in)) return 1;
  if (!ResolveFile(context, kName, files, parsed.operands[1], out)) return 1;
  const std::string& inName = in.hostName;
  // Writing the sound would replace the recording it was made from, so this is settled before
  // anything is read.
  if (SameFile(files, inName, out.hostName)) {
    return Failure(context, kName, out.hostName + " is the WAV file itself; name another file");
  }

  std::vector<uint8_t> bytes;
  if (!ReadWavBytes(files, in, bytes, error)) return Failure(context, kName, error);
  WavAudio audio;
  if (!ParseWav(bytes, audio, error)) return Failure(context, kName, inName + ": " + error);
  // Before the encoding, which can take a while: a name that cannot be written fails at once.
  if (!CheckSoundOutput(context, kName, files, out)) return 1;
  // The samples are held apart from the file's bytes by now. Dropping the bytes, up to 1 GiB of
  // them, keeps both from taking memory during the encoding.
  bytes.clear();
  bytes.shrink_to_fit();
  if (audio.samples.empty()) return Failure(context, kName, inName + ": no audio in the file");
  if (audio.missingDataBytes > 0) {
    Warning(context, kName,
            inName + " is cut short: it ends " + std::to_string(audio.missingDataBytes) +
                " bytes before the end its data chunk claims; what is there is imported");
  }

  // The front end raises every input to speech level: a recording of a quiet room comes out
  // as loud as speech, its noise with it. Worth a word when nothing in it is louder than that.
  float peak = 0.0f;
  // A sample that is not a number leaves the peak unchanged, because the comparison inside
  // std::max is false for it.
  for (const float sample : audio.samples) peak = std::max(peak, std::abs(sample));
  // Pure silence is left out, as its logarithm has no finite value. A peak of 0.0005 gives -20 *
  // log10(0.0005), shown as 66 dB below full scale.
  if (peak > 0.0f && peak < kNearlySilentPeak) {
    char level[48];
    std::snprintf(level, sizeof level, " %.0f dB below full scale", -20.0 * std::log10(peak));
    Warning(context, kName,
            inName + " is nearly silent (its loudest sample lies" + level +
                "): it is raised to speech level, and any noise in it with it");
  }

  const double seconds = static_cast<double>(audio.samples.size()) / audio.rateHz;
  const double maxSeconds = sample_clock::SecondsForSamples(kMaxSamples);
  // Encoding more than a sound can hold is wasted work; trimming may still drop some of the
  // start, so it keeps a few seconds more.
  const double keptSeconds = maxSeconds + (trim ? kTrimSlackSeconds : 0.0);
  bool cut = false;
  if (seconds > keptSeconds) {
    // The product is rounded down, so one sample is added to cover the full time. The length was
    // just found to be greater, so this shortens the samples and does not pad them.
    audio.samples.resize(static_cast<size_t>(keptSeconds * audio.rateHz) + 1);
    cut = true;
  }

  // The bar is for a person watching: it is left out when the error output goes to a file or pipe,
  // and for an input of 2 s or less.
  ProgressBar bar(context.err, context.errIsTerminal && seconds > 2.0);
  // Ctrl+C: stop, end the bar's line, write nothing.
  const auto progress = [&](double fraction) {
    bar.Show(fraction);
    return InterruptFlag::signal() == 0;
  };
  // Both encoders take the same arguments and give one bit per element; packing comes afterwards.
  std::vector<uint8_t> bits = parsed.Has("--live")
                                  ? EncodeOneBitLive(audio.samples, audio.rateHz, options, progress)
                                  : EncodeOneBit(audio.samples, audio.rateHz, options, progress);
  bar.End(InterruptFlag::signal() == 0);
  // The encoder may have stopped early and returned part of the sound. This test has to come
  // before the bits are used, or that part would be written as if it were the whole.
  if (InterruptFlag::signal() != 0) return Failure(context, kName, "interrupted; nothing written");
  std::vector<uint8_t> packed = PackBits(bits);
  // A view into packed, not a copy: trimming and cutting only move its ends, so packed has to live
  // until the write.
  std::span<const uint8_t> image = packed;
  if (trim) image = TrimLowBytes(image);
  // Needed even though the samples were shortened before: the extra sample and the trim slack can
  // both leave more than an entry takes.
  if (image.size() > kMaxEntrySoundBytes) {
    image = image.first(kMaxEntrySoundBytes);
    cut = true;
  }
  if (cut) {
    char durations[96];
    std::snprintf(durations, sizeof durations, " lasts %.1f s; an imported sound holds %.1f s",
                  seconds, maxSeconds);
    Warning(context, kName,
            inName + durations + " (" + std::to_string(kMaxEntrySoundBytes) +
                " bytes, what a library entry always takes), the rest is left out");
  }
  // Trimming an input that was silent throughout can leave nothing, and an empty sound is not
  // written.
  if (image.empty()) return Failure(context, kName, inName + ": nothing above the gate to keep");

  return WriteSoundArgument(context, kName, files, out, image) ? 0 : 1;
}

}  // namespace

// The rest of the command has internal linkage, so Help and Run are reached through this entry.
const Command kImportCommand = {kName, "turn a WAV file into a one-bit sound file", Help, Run};

}  // namespace vocamire::cli
