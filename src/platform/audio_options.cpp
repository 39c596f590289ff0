#include "platform/audio_options.h"

#include <cstdlib>

#include "platform/host/null_audio_sink.h"
#include "platform/host/wav_audio_sink.h"

namespace vocamire {

namespace {
constexpr std::string_view kWavPrefix = "wav:";
}  // namespace

bool ParseAudioBackend(std::string_view value, AudioOptions& options, std::string& error) {
  if (value == "device" || value == "sdl" || value == "default") {
    options.backend = AudioOptions::Backend::kDevice;
    options.wavPath.clear();
    return true;
  }
  if (value == "none") {
    options.backend = AudioOptions::Backend::kNone;
    options.wavPath.clear();
    return true;
  }
  if (value.starts_with(kWavPrefix)) {
    std::string_view path = value.substr(kWavPrefix.size());
    if (path.empty()) {
      error = "--audio=wav: needs a file name, as in --audio=wav:out.wav";
      return false;
    }
    options.backend = AudioOptions::Backend::kWav;
    options.wavPath = std::string(path);
    return true;
  }
  error = "unknown audio output '" + std::string(value) + "' (use device, wav:FILE or none)";
  return false;
}

bool ParseVolume(std::string_view value, AudioOptions& options, std::string& error) {
  std::string_view digits = value;
  if (digits.ends_with('%')) digits.remove_suffix(1);
  int percent = 0;
  bool valid = !digits.empty() && digits.size() <= 3;
  for (size_t i = 0; valid && i < digits.size(); ++i) {
    valid = digits[i] >= '0' && digits[i] <= '9';
    percent = percent * 10 + (digits[i] - '0');
  }
  if (!valid || percent > 100) {
    error = "volume '" + std::string(value) + "' is not a whole number from 0 to 100";
    return false;
  }
  options.volumePercent = percent;
  return true;
}

bool AudioOptionsFromEnvironment(AudioOptions& options, std::string& error) {
  const char* value = std::getenv("VOCAMIRE_AUDIO");
  if (value == nullptr || *value == '\0') return true;
  std::string reason;
  if (!ParseAudioBackend(value, options, reason)) {
    error = "VOCAMIRE_AUDIO: " + reason;
    return false;
  }
  return true;
}

std::unique_ptr<AudioSink> OpenAudioSink(const AudioOptions& options, Clock& clock, bool realTime,
                                         AudioDeviceOpener openDevice, std::string& notice,
                                         std::string& error) {
  notice.clear();
  switch (options.backend) {
    case AudioOptions::Backend::kWav: {
      auto sink =
          WavAudioSink::Create(options.wavPath, kOutputRateHz, realTime ? &clock : nullptr, error);
      if (!sink) return nullptr;
      return sink;
    }
    case AudioOptions::Backend::kNone:
      return std::make_unique<NullAudioSink>(kOutputRateHz, realTime ? &clock : nullptr);
    case AudioOptions::Backend::kDevice:
      break;
  }
  std::string reason;
  if (openDevice == nullptr) {
    reason = "this program has no audio device support";
  } else if (auto sink = openDevice(kOutputRateHz, reason)) {
    return sink;
  }
  if (reason.empty()) reason = "unknown reason";
  notice = "No audio device (" + reason + "): playing silently.";
  return std::make_unique<NullAudioSink>(kOutputRateHz, &clock);
}

}  // namespace vocamire
