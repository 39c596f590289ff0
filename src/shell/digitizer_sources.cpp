#include "shell/digitizer_sources.h"

#include <algorithm>
#include <new>
#include <span>
#include <utility>

#include "library/library_file.h"
#include "library/status_words.h"
#include "platform/digitizer.h"
#include "platform/dos_file_system.h"
#include "platform/host/serial_digitizer_port.h"
#include "platform/machine.h"
#include "sound/encoding/encoded_digitizer_port.h"
#include "sound/encoding/wav_file.h"

namespace vocamire {

namespace {

constexpr std::string_view kAudio = "audio";
constexpr std::string_view kAudioNamed = "audio:";
constexpr std::string_view kWav = "wav:";
// DOS has a word for a file whose contents make no sense to the reader: "invalid data".
constexpr int kInvalidData = 13;

// A source that can never work, with its reason: it fails every use, at once.
class UnavailableDigitizerPort final : public DigitizerPort {
 public:
  UnavailableDigitizerPort(int error, std::string problem)
      : error_(error), problem_(std::move(problem)) {}
  int PowerOn() override { return error_; }
  void PowerOff() override {}
  bool ReadLevel() override { return false; }
  int SampleTicks(std::span<uint8_t>) override { return error_; }
  std::string problem() const override { return problem_; }

 private:
  int error_;
  std::string problem_;
};

// The DOS path of a host path: drive C: is the host's "/", and a relative path stays relative
// to the working folder, which is the current DOS directory. Empty for a name the DOS file
// layer would read otherwise (\ separates its folders, * and ? are its wildcards).
std::string DosPathOfHostPath(const std::string& hostPath) {
  if (hostPath.find_first_of("\\*?") != std::string::npos) return {};
  std::string dosPath = hostPath.starts_with('/') ? "C:" + hostPath : hostPath;
  for (char& c : dosPath) {
    if (c == '/') c = '\\';
  }
  return dosPath;
}

// How much of a wav: file a source reads: a recording holds 31.6 s and the adjustment shows a
// level, so the file's first minutes serve, and a file of hours (or a sparse one of gigabytes)
// never has to fit into memory whole.
constexpr double kWavSourceSeconds = 120.0;
constexpr size_t kWavHeaderBytes = size_t{1} << 20;  // room for the chunks before the audio
constexpr size_t kWavSourceMaxBytes = size_t{1} << 30;

// Appends up to count bytes read from handle to bytes; a DOS error or 0.
int ReadMore(DosFileSystem& files, DosHandle handle, size_t count, std::vector<uint8_t>& bytes) {
  while (count > 0) {
    const size_t start = bytes.size();
    const size_t chunk = std::min<size_t>(count, size_t{1} << 20);
    bytes.resize(start + chunk);
    size_t got = 0;
    if (const int error = files.Read(handle, std::span(bytes).subspan(start), got);
        error != dos_error::kNone) {
      bytes.resize(start);
      return error;
    }
    bytes.resize(start + got);
    if (got < chunk) break;  // the end of the file
    count -= got;
  }
  return dos_error::kNone;
}

// The file's chunks and as much of its audio as the source plays, read through the file layer.
int ReadWavForSource(DosFileSystem& files, const std::string& dosPath,
                     std::vector<uint8_t>& bytes) {
  DosHandle handle = 0;
  if (const int error = files.Open(dosPath, DosOpenMode::kRead, handle);
      error != dos_error::kNone) {
    return error;
  }
  int error = ReadMore(files, handle, kWavHeaderBytes, bytes);
  WavAudio format;
  std::string reason;
  if (error == dos_error::kNone && bytes.size() == kWavHeaderBytes) {
    // Chunks that fill the first megabyte: read on, up to the limit, to find the audio.
    double wanted = static_cast<double>(kWavSourceMaxBytes - kWavHeaderBytes);
    if (ParseWav(bytes, format, reason)) {
      const double frameBytes =
          static_cast<double>(format.channels) * ((format.bitsPerSample + 7) / 8);
      wanted = std::min(wanted, kWavSourceSeconds * format.rateHz * frameBytes);
    }
    error = ReadMore(files, handle, static_cast<size_t>(wanted), bytes);
  }
  files.Close(handle);
  return error;
}

// Why a wav: file could not be read. The file layer's "access denied" covers a folder and what
// has no end to read to (a device, a pipe) as well as a file the user may not read.
std::string WavReadProblem(DosFileSystem& files, const std::string& dosPath, int error) {
  if (error == dos_error::kAccessDenied) {
    return files.IsFolder(dosPath) ? "it is a folder"
                                   : "not an ordinary file, or not readable (status 261)";
  }
  return DescribeStatus(StatusFromDosError(error));
}

WavLoader LoadWavThrough(DosFileSystem& files, std::string hostPath, std::string dosPath) {
  return [&files, hostPath = std::move(hostPath), dosPath = std::move(dosPath)](
             WavAudio& audio, std::string& problem) {
    try {
      std::vector<uint8_t> bytes;
      if (const int error = ReadWavForSource(files, dosPath, bytes); error != dos_error::kNone) {
        problem = hostPath + ": " + WavReadProblem(files, dosPath, error);
        return error;
      }
      std::string reason;
      if (!ParseWav(bytes, audio, reason)) {
        problem = hostPath + ": " + reason;
        return kInvalidData;
      }
    } catch (const std::bad_alloc&) {
      // The source is loaded on the recording's own thread: an exception there would end the
      // program, and with it a take not yet kept.
      audio = {};
      problem = hostPath + ": not enough memory to read it";
      return dos_error::kInsufficientMemory;
    }
    if (audio.samples.empty() || audio.rateHz <= 0) {
      problem = hostPath + ": no audio in the file";
      return kInvalidData;
    }
    return dos_error::kNone;
  };
}

}  // namespace

DigitizerSourceSpec ParseDigitizerSource(int port, std::optional<std::string_view> value) {
  if (!value || value->empty()) {
    return {DigitizerSourceSpec::Kind::kSerial, "/dev/ttyS" + std::to_string(port - 1)};
  }
  if (*value == kAudio) return {DigitizerSourceSpec::Kind::kAudio, {}};
  if (value->starts_with(kAudioNamed)) {
    return {DigitizerSourceSpec::Kind::kAudio, std::string(value->substr(kAudioNamed.size()))};
  }
  if (value->starts_with(kWav)) {
    return {DigitizerSourceSpec::Kind::kWav, std::string(value->substr(kWav.size()))};
  }
  return {DigitizerSourceSpec::Kind::kSerial, std::string(*value)};
}

std::string DescribeDigitizerSource(const DigitizerSourceSpec& spec) {
  switch (spec.kind) {
    case DigitizerSourceSpec::Kind::kSerial:
      return spec.path;
    case DigitizerSourceSpec::Kind::kAudio:
      return spec.path.empty() ? std::string(kAudio) : std::string(kAudioNamed) + spec.path;
    case DigitizerSourceSpec::Kind::kWav:
      return std::string(kWav) + spec.path;
  }
  return spec.path;
}

std::unique_ptr<DigitizerPort> MakeDigitizerSource(Machine& machine,
                                                   const DigitizerSourceSpec& spec,
                                                   const DigitizerSourceOptions& options) {
  switch (spec.kind) {
    case DigitizerSourceSpec::Kind::kSerial:
      return std::make_unique<SerialDigitizerPort>(spec.path);
    case DigitizerSourceSpec::Kind::kAudio:
      return std::make_unique<EncodedDigitizerPort>(
          machine.clock(), MakeCaptureSource(options.openCapture, spec.path, options.encoder));
    case DigitizerSourceSpec::Kind::kWav:
      break;
  }
  if (spec.path.empty()) {
    return std::make_unique<UnavailableDigitizerPort>(dos_error::kFileNotFound,
                                                      "wav: names no file (wav:FILE)");
  }
  std::string dosPath = DosPathOfHostPath(spec.path);
  if (dosPath.empty()) {
    return std::make_unique<UnavailableDigitizerPort>(
        dos_error::kFileNotFound,
        spec.path + ": a name with \\, * or ? cannot be read (the DOS file layer reads \\ as a " +
            "folder separator and * and ? as wildcards)");
  }
  return std::make_unique<EncodedDigitizerPort>(
      machine.clock(), MakeWavSource(LoadWavThrough(machine.files(), spec.path, std::move(dosPath)),
                                     options.encoder));
}

std::string DigitizerSourceWarning(int port, const DigitizerSourceSpec& spec,
                                   const DigitizerSourceOptions& options) {
  if (spec.kind != DigitizerSourceSpec::Kind::kSerial) return {};
  const std::string driver = UsbSerialDriver(spec.path, options.sysfsRoot);
  if (driver.empty()) return {};
  return spec.path + " is a USB serial adapter (" + driver +
         "): it reports its modem lines only every 1 to 16 ms, far too seldom to sample speech "
         "at 16572 Hz; VOCAMIRE_COM" +
         std::to_string(port) + "=audio records from a microphone instead";
}

std::vector<BoundDigitizerSource> BindDigitizerSources(Machine& machine,
                                                       const EnvironmentLookup& lookup,
                                                       const DigitizerSourceOptions& options) {
  std::vector<BoundDigitizerSource> bound;
  for (int port = 1; port <= Digitizer::kPorts; ++port) {
    const std::optional<std::string> value = lookup("VOCAMIRE_COM" + std::to_string(port));
    BoundDigitizerSource source;
    source.port = port;
    source.spec =
        ParseDigitizerSource(port, value ? std::optional<std::string_view>(*value) : std::nullopt);
    source.warning = DigitizerSourceWarning(port, source.spec, options);
    machine.digitizer().Bind(port, MakeDigitizerSource(machine, source.spec, options));
    bound.push_back(std::move(source));
  }
  return bound;
}

}  // namespace vocamire
