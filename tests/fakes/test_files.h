#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vocamire::testing {

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Row (1-based) of a screen as the headless machine captures it (rows parted by '\n'); empty
// past the last row.
std::string ScreenRow(const std::string& screen, int row);

// A 16-bit PCM WAV as the tests need it: its rate and the samples of its data chunk.
struct WavPcm {
  uint32_t rateHz = 0;
  std::vector<int16_t> samples;
};
// Walks the chunks; a file that is not such a WAV gives rateHz 0 and no samples.
WavPcm ParseWav(const std::string& bytes);
// The bytes of such a WAV: one channel of 16-bit samples at rateHz.
std::string WriteWav(const WavPcm& wav);

}  // namespace vocamire::testing
