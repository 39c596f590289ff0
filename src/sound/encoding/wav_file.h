#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vocamire {

// A WAV file's audio, mixed to one channel: samples in -1..1 at rateHz.
struct WavAudio {
  int rateHz = 0;
  int channels = 0;       // as stored in the file, before mixing
  int bitsPerSample = 0;  // as stored in the file
  std::vector<float> samples;
  // How many bytes the data chunk claims beyond the end of the file (0 for a whole file).
  size_t missingDataBytes = 0;
};

// Parses a RIFF/WAVE file held in memory: integer PCM of 8, 16, 24 or 32 bits and 32-bit float,
// any number of channels (averaged to one), any rate. Chunks are walked with bounds checks and
// their odd-length padding; a data chunk whose size runs past the end of the file is cut to
// what is there (recorders that were stopped early write such files), and missingDataBytes
// says by how much, so that the caller can warn; a size of 0xFFFFFFFF, which a writer into a
// pipe leaves for "to the end", misses nothing. Returns false with a one-line reason in error
// for anything else; never reads outside bytes.
bool ParseWav(std::span<const uint8_t> bytes, WavAudio& audio, std::string& error);

}  // namespace vocamire
