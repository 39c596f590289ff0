#include "shell/digitizer_sources.h"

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

WavLoader LoadWavThrough(DosFileSystem& files, std::string hostPath, std::string dosPath) {
  return [&files, hostPath = std::move(hostPath), dosPath = std::move(dosPath)](
             WavAudio& audio, std::string& problem) {
    std::vector<uint8_t> bytes;
    Status status = kStatusOk;
    ReadWholeFile(files, dosPath, bytes, status);
    if (status != kStatusOk) {
      problem = hostPath + ": " + DescribeStatus(status);
      // The file layer's statuses are 256 + the DOS error.
      return status > 256 ? status - 256 : dos_error::kFailedAfterDeviceError;
    }
    std::string reason;
    if (!ParseWav(bytes, audio, reason)) {
      problem = hostPath + ": " + reason;
      return kInvalidData;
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
