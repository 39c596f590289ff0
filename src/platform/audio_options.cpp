// Placeholder until the device and file sinks exist.
#include "platform/audio_options.h"

namespace vocamire {

bool AudioOptionsFromEnvironment(AudioOptions&, std::string&) { return true; }
bool ParseAudioBackend(std::string_view, AudioOptions&, std::string&) { return true; }
bool ParseVolume(std::string_view, AudioOptions&, std::string&) { return true; }
std::unique_ptr<AudioSink> OpenAudioSink(const AudioOptions&, Clock&, bool, std::string&,
                                         std::string&) {
  return std::make_unique<MemoryAudioSink>();
}

}  // namespace vocamire
