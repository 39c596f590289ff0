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

// For a workbench run in a terminal: the environment assignment (with a trailing blank, to go
// before the program) that puts a source behind port 1 that opens wherever the tests run, a
// second of silence written into dir. The host's own /dev/ttyS0 may be missing or not the
// user's, and the workbench then says so before its title.
std::string OpeningDigitizerAssignment(const std::filesystem::path& dir);

}  // namespace vocamire::testing
