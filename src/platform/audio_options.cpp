#include "platform/audio_options.h"

#include <cstdlib>

#include "platform/host/null_audio_sink.h"
#include "platform/host/wav_audio_sink.h"
#include "platform/terminal_text.h"

namespace vocamire {

namespace {
constexpr std::string_view kWavPrefix = "wav:";

// The notice of a device that could not be opened, in one line of an 80-column terminal (the
// last column left free). The audio library's reason is a chain of "what: why" parts, the
// first saying most: a long one is cut after its last whole part that fits, or else after its
// last whole word, and "..." shows the cut. Characters are counted, never bytes, and a cut
// never splits one.
std::string NoAudioDeviceNotice(std::string_view reason) {
  constexpr std::string_view kStart = "No audio device (";
  constexpr std::string_view kEnd = "): playing silently.";
  constexpr std::string_view kCut = "...";
  constexpr size_t kRoom = 79 - kStart.size() - kEnd.size();
  size_t columns = 0;
  size_t fits = 0;  // bytes of reason within kRoom - kCut.size() columns
  for (size_t i = 0; i < reason.size(); ++i) {
    if ((static_cast<unsigned char>(reason[i]) & 0xC0) == 0x80) continue;
    if (++columns == kRoom - kCut.size() + 1) fits = i;
  }
  if (columns <= kRoom) return std::string(kStart) + std::string(reason) + std::string(kEnd);
  size_t cut = reason.rfind(": ", fits);
  // A part so short it says little (the back end's name alone) gives way to more words.
  if (cut == std::string_view::npos || cut < fits / 2) cut = reason.rfind(' ', fits);
  if (cut == std::string_view::npos || cut == 0) cut = fits;
  std::string_view kept = reason.substr(0, cut);
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == ',' || kept.back() == ':')) {
    kept.remove_suffix(1);
  }
  return std::string(kStart) + std::string(kept) + std::string(kCut) + std::string(kEnd);
}

// The value of --audio or, when fromEnvironment, of VOCAMIRE_AUDIO. Its errors fit the line
// of every program and command that reads it (kCommandStartColumns).
bool ParseAudioValue(std::string_view value, bool fromEnvironment, AudioOptions& options,
                     std::string& error) {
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
      error = fromEnvironment ? "VOCAMIRE_AUDIO=wav: needs a file name, as in wav:out.wav"
                              : "--audio=wav: needs a file name, as in --audio=wav:out.wav";
      return false;
    }
    options.backend = AudioOptions::Backend::kWav;
    options.wavPath = std::string(path);
    return true;
  }
  error = fromEnvironment ? FitInput(kCommandStartColumns, "VOCAMIRE_AUDIO '", value,
                                     "' is not device, wav:FILE or none")
                          : FitInput(kCommandStartColumns, "no audio output '", value,
                                     "' (device, wav:FILE or none)");
  return false;
}
}  // namespace

bool ParseAudioBackend(std::string_view value, AudioOptions& options, std::string& error) {
  return ParseAudioValue(value, false, options, error);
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
    error =
        FitInput(kCommandStartColumns, "volume '", value, "' is not a whole number from 0 to 100");
    return false;
  }
  options.volumePercent = percent;
  return true;
}

bool AudioOptionsFromEnvironment(AudioOptions& options, std::string& error) {
  const char* value = std::getenv("VOCAMIRE_AUDIO");
  if (value == nullptr || *value == '\0') return true;
  return ParseAudioValue(value, true, options, error);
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
  notice = NoAudioDeviceNotice(reason);
  return std::make_unique<NullAudioSink>(kOutputRateHz, &clock);
}

}  // namespace vocamire
