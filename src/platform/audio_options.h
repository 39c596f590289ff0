#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio_sink.h"

namespace vocamire {

class Clock;

// How a program's speaker reaches the host: --audio=device|wav:FILE|none (or the environment
// variable VOCAMIRE_AUDIO) and --volume=PERCENT.
struct AudioOptions {
  enum class Backend { kDevice, kWav, kNone };
  Backend backend = Backend::kDevice;
  std::string wavPath;
  int volumePercent = kDefaultVolumePercent;

  // The speaker model's gain: 100 is the loudest output that never clips.
  float volume() const {
    return static_cast<float>(volumePercent) / 100.0f * kLoudestUnclippedVolume;
  }
};

// Reads VOCAMIRE_AUDIO into options, if set. False (with a reason) when its value is not valid.
bool AudioOptionsFromEnvironment(AudioOptions& options, std::string& error);
// Parses the value of --audio. False (with a reason) when it is not valid.
bool ParseAudioBackend(std::string_view value, AudioOptions& options, std::string& error);
// Parses the value of --volume: 0 to 100. False (with a reason) when it is not valid.
bool ParseVolume(std::string_view value, AudioOptions& options, std::string& error);

// Opens the sink the options name. realTime: a WAV or silent sink paces itself by the clock,
// so that the program keeps real time (false for the headless machine and offline renders).
// openDevice opens the audio device (nullptr: this program has none). When it cannot be opened,
// the result is a silent sink that keeps real time and notice says so in one line of at most
// 79 characters (a long reason cut short); otherwise notice is left empty. A WAV file that
// cannot be created gives nullptr and error.
std::unique_ptr<AudioSink> OpenAudioSink(const AudioOptions& options, Clock& clock, bool realTime,
                                         AudioDeviceOpener openDevice, std::string& notice,
                                         std::string& error);

}  // namespace vocamire
