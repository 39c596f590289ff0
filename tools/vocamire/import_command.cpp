#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/host_dos_file_system.h"
#include "sound/encoding/one_bit_encoder.h"
#include "sound/encoding/wav_file.h"
#include "sound/sample_clock.h"
#include "sound/sound_image.h"
#include "vocamire/command.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {
namespace {

// Files above this are not speech for a sound file of at most 31.6 s.
constexpr std::streamoff kMaxWavBytes = std::streamoff{1} << 30;
// Samples of a full sound file, and the extra input kept so that trimming can still fill it.
constexpr uint64_t kMaxSamples = uint64_t{sample_clock::kMaxLength} * 8;
constexpr double kTrimSlackSeconds = 5.0;

bool ParseDecibels(std::string_view text, float& value) {
  std::string copy(text);
  char* end = nullptr;
  double parsed = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(parsed) || parsed < -60 ||
      parsed > 60) {
    return false;
  }
  value = static_cast<float>(parsed);
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open";
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) {
    error = "cannot read";
    return false;
  }
  if (size > kMaxWavBytes) {
    error = "too large for a sound file (over 1 GiB)";
    return false;
  }
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read";
    return false;
  }
  return true;
}

// A number from low to high, all of the text.
bool ParseNumber(std::string_view text, double low, double high, double& value) {
  std::string copy(text);
  char* end = nullptr;
  double parsed = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(parsed) || parsed < low ||
      parsed > high) {
    return false;
  }
  value = parsed;
  return true;
}

class ProgressBar {
 public:
  explicit ProgressBar(bool shown) : shown_(shown) {}
  void Show(double fraction) {
    if (!shown_) return;
    int filled = static_cast<int>(fraction * kWidth + 0.5);
    if (filled == last_) return;
    last_ = filled;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\rEncoding [%s] %3d%%", bar.c_str(), static_cast<int>(fraction * 100));
  }
  void End() {
    if (shown_ && last_ >= 0) std::fprintf(stderr, "\n");
  }

 private:
  static constexpr int kWidth = 40;
  bool shown_;
  int last_ = -1;
};

}  // namespace

const std::string_view kImportHelp =
    "Usage: vocamire import IN.WAV OUT.VMR [--method=NAME] [--gain=DB] [--gate=DB|off]\n"
    "                      [--trim] [developer options]\n"
    "\n"
    "Turns a WAV file (PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo, any\n"
    "rate) into a one-bit sound file at the sample clock. Stereo is mixed to mono. A sound\n"
    "file holds at most 31.6 s; a longer input is cut, with a warning.\n"
    "\n"
    "Options:\n"
    "  --method=trellis      a search for the bit sequence closest to the speech as heard\n"
    "                        (the default, and the most intelligible)\n"
    "  --method=sigma-delta  a first-order sigma-delta modulator: fast, less clear\n"
    "  --method=comparator   the plain sign of the signal, as the hardware digitizer does\n"
    "  --gain=DB             extra gain before the one-bit limit (default 0; more gain\n"
    "                        means more clipping, less gain more hiss)\n"
    "  --gate=DB             quiet below the loudest part by more than DB becomes a silent\n"
    "                        constant line (default 35); --gate=off keeps everything\n"
    "  --trim                cut the silence before and after the sound\n"
    "\n"
    "Developer options, for comparing variants of the encoder (trellis and sigma-delta):\n"
    "  --preemphasis=A       the front end's pre-emphasis y = x[n] - A x[n-1], 0 to 0.99\n"
    "                        (default 0.95; 0 leaves the spectrum as it is)\n"
    "  --noise-shape=HZ|off  the trellis search counts error only below HZ, 1000 to 8000\n"
    "                        (default 3000); off counts it at all frequencies\n"
    "  --survivors=N         bit sequences the trellis search keeps, 1 to 128 (default 64)\n"
    "  --compress=E          the syllabic compressor's law, gain (loudest / level) ^ E,\n"
    "                        0 to 1 (default 0.7; 0 turns it off)\n"
    "  --max-boost=DB        the compressor's largest gain, 0 to 40 (default 25)\n"
    "  --allpass=N           all-pass sections that spread the phase, 0 to 16 (default 8)\n"
    "  --allpass-coefficient=A  their coefficient, 0 to 0.95 (default 0.7)\n";

int RunImport(std::span<const std::string_view> args) {
  EncoderOptions options;
  bool trim = false;
  std::vector<std::string_view> names;
  for (std::string_view arg : args) {
    if (arg.starts_with("--method=")) {
      std::optional<EncoderMethod> method = ParseEncoderMethod(arg.substr(9));
      if (!method) return UsageError("import", "unknown method " + std::string(arg.substr(9)));
      options.method = *method;
    } else if (arg.starts_with("--gain=")) {
      if (!ParseDecibels(arg.substr(7), options.gainDb)) {
        return UsageError("import", "--gain wants decibels from -60 to 60");
      }
    } else if (arg.starts_with("--gate=")) {
      if (arg.substr(7) == "off") {
        options.gate = false;
      } else if (!ParseDecibels(arg.substr(7), options.gateDb) || options.gateDb <= 0) {
        return UsageError("import", "--gate wants decibels from 1 to 60, or off");
      }
    } else if (arg.starts_with("--preemphasis=")) {
      double value = 0.0;
      if (!ParseNumber(arg.substr(14), 0.0, 0.99, value)) {
        return UsageError("import", "--preemphasis wants a number from 0 to 0.99");
      }
      options.preEmphasis = static_cast<float>(value);
    } else if (arg.starts_with("--noise-shape=")) {
      if (arg.substr(14) == "off") {
        options.noiseShapeHz = 0.0;
      } else if (!ParseNumber(arg.substr(14), 1000.0, 8000.0, options.noiseShapeHz)) {
        return UsageError("import", "--noise-shape wants Hz from 1000 to 8000, or off");
      }
    } else if (arg.starts_with("--survivors=")) {
      double value = 0.0;
      if (!ParseNumber(arg.substr(12), 1, TrellisEncoder::kMaxSurvivors, value) ||
          value != std::floor(value)) {
        return UsageError("import", "--survivors wants a whole number from 1 to 128");
      }
      options.survivors = static_cast<int>(value);
    } else if (arg.starts_with("--compress=")) {
      double value = 0.0;
      if (!ParseNumber(arg.substr(11), 0.0, 1.0, value)) {
        return UsageError("import", "--compress wants a number from 0 to 1");
      }
      options.compressExponent = static_cast<float>(value);
    } else if (arg.starts_with("--max-boost=")) {
      double value = 0.0;
      if (!ParseNumber(arg.substr(12), 0.0, 40.0, value)) {
        return UsageError("import", "--max-boost wants decibels from 0 to 40");
      }
      options.maxBoostDb = static_cast<float>(value);
    } else if (arg.starts_with("--allpass=")) {
      double value = 0.0;
      if (!ParseNumber(arg.substr(10), 0, kMaxAllpassSections, value) ||
          value != std::floor(value)) {
        return UsageError("import", "--allpass wants a whole number from 0 to 16");
      }
      options.allpassSections = static_cast<int>(value);
    } else if (arg.starts_with("--allpass-coefficient=")) {
      double value = 0.0;
      if (!ParseNumber(arg.substr(22), 0.0, 0.95, value)) {
        return UsageError("import", "--allpass-coefficient wants a number from 0 to 0.95");
      }
      options.allpassCoefficient = static_cast<float>(value);
    } else if (arg == "--trim") {
      trim = true;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return UsageError("import", "unknown option " + std::string(arg));
    } else {
      names.push_back(arg);
    }
  }
  if (names.size() != 2) return UsageError("import", "name a WAV file and a sound file");
  const std::string inName(names[0]);
  const std::string outName(names[1]);

  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(inName, bytes, error)) return Failure("import", inName + ": " + error);
  WavAudio audio;
  if (!ParseWav(bytes, audio, error)) return Failure("import", inName + ": " + error);
  bytes.clear();
  bytes.shrink_to_fit();
  if (audio.samples.empty()) return Failure("import", inName + ": no audio in the file");

  const double seconds = static_cast<double>(audio.samples.size()) / audio.rateHz;
  const double maxSeconds = sample_clock::SecondsForSamples(kMaxSamples);
  // Encoding more than a sound file can hold is wasted work; trimming may still drop some of
  // the start, so it keeps a few seconds more.
  const double keptSeconds = maxSeconds + (trim ? kTrimSlackSeconds : 0.0);
  bool cut = false;
  if (seconds > keptSeconds) {
    audio.samples.resize(static_cast<size_t>(keptSeconds * audio.rateHz) + 1);
    cut = true;
  }

  ProgressBar bar(isatty(STDERR_FILENO) != 0 && seconds > 2.0);
  std::vector<uint8_t> bits =
      EncodeOneBit(audio.samples, audio.rateHz, options, [&](double f) { bar.Show(f); });
  bar.End();
  std::vector<uint8_t> packed = PackBits(bits);
  std::span<const uint8_t> image = packed;
  if (trim) image = TrimLowBytes(image);
  if (image.size() > sample_clock::kMaxLength) {
    image = image.first(sample_clock::kMaxLength);
    cut = true;
  }
  if (cut) {
    std::fprintf(stderr,
                 "vocamire import: warning: %s lasts %.1f s; a sound file holds %.1f s, the "
                 "rest is left out\n",
                 inName.c_str(), seconds, maxSeconds);
  }
  if (image.empty()) return Failure("import", inName + ": nothing above the gate to keep");

  HostDosFileSystem files;
  std::string dosPath = DosPathOf(files, outName);
  if (dosPath.empty()) return Failure("import", outName + ": not on any drive");
  uint16_t length = static_cast<uint16_t>(image.size());
  const uint16_t wanted = length;
  Status status = kStatusOk;
  SaveSoundFile(files, dosPath, length, image, status);
  if (status != kStatusOk) return Failure("import", outName + ": " + DescribeStatus(status));
  if (length != wanted) return Failure("import", outName + ": disk full");
  return 0;
}

}  // namespace vocamire::cli
