// Feeds arbitrary bytes to the WAV reader: it must never read outside them, and whatever it
// accepts must be audio it can describe.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "sound/encoding/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vocamire::WavAudio audio;
  std::string error;
  if (vocamire::ParseWav(std::span<const uint8_t>(data, size), audio, error)) {
    if (audio.rateHz <= 0 || audio.channels <= 0) std::abort();
    if (audio.samples.size() > size) std::abort();
    for (float x : audio.samples) {
      if (!(x >= -1.0f && x <= 1.0f)) std::abort();
    }
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
