#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_capture.h"
#include "sound/encoding/one_bit_encoder.h"

namespace vocamire {

class DigitizerPort;
class Machine;

// What stands behind a serial port's digitizer, as VOCAMIRE_COM<n> names it.
struct DigitizerSourceSpec {
  enum class Kind {
    kSerial,  // a serial device's CTS line: the value is its path; by default /dev/ttyS(n - 1)
    kAudio,   // `audio` or `audio:NAME`: a capture device (NAME, else the default one)
    kWav,     // `wav:FILE`: a WAV file heard as if played into a microphone
  };
  Kind kind = Kind::kSerial;
  std::string path;  // the device path, the capture device's name, or the WAV file

  bool operator==(const DigitizerSourceSpec&) const = default;
};

// The source of port (1 to 4) from its variable's value; no value (or an empty one) is the
// port's own serial device.
DigitizerSourceSpec ParseDigitizerSource(int port, std::optional<std::string_view> value);
// How a source reads in messages: "/dev/ttyS0", "audio", "audio:USB Mic", "wav:speech.wav".
std::string DescribeDigitizerSource(const DigitizerSourceSpec& spec);

struct DigitizerSourceOptions {
  AudioCaptureOpener openCapture = nullptr;  // the program's capture devices; none without
  EncoderOptions encoder;                    // the live encoder's method and settings
  std::string sysfsRoot = "/sys";            // where the kernel tells what a serial port is
};

// The source spec names, made for machine (its clock, and its files for a WAV file, which is
// a host path: relative to the working folder, or absolute). It is not powered yet. A source
// that cannot work is still made: it fails when powered or sampled, with its reason.
std::unique_ptr<DigitizerPort> MakeDigitizerSource(Machine& machine,
                                                   const DigitizerSourceSpec& spec,
                                                   const DigitizerSourceOptions& options);

// The warning a user should see when the source is chosen, empty when there is none: a serial
// port behind a USB adapter cannot sample speech, and says what to use instead.
std::string DigitizerSourceWarning(int port, const DigitizerSourceSpec& spec,
                                   const DigitizerSourceOptions& options);

// Reads the value of an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// One port as bound.
struct BoundDigitizerSource {
  int port = 0;
  DigitizerSourceSpec spec;
  std::string warning;  // DigitizerSourceWarning's, for the program to show when it is chosen
};

// Binds ports 1 to 4 of machine's digitizer to the sources VOCAMIRE_COM1 to VOCAMIRE_COM4 name
// (read through lookup), and tells what each one is.
std::vector<BoundDigitizerSource> BindDigitizerSources(Machine& machine,
                                                       const EnvironmentLookup& lookup,
                                                       const DigitizerSourceOptions& options);

}  // namespace vocamire
