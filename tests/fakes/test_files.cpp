#include "fakes/test_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "fakes/run_command.h"

namespace vocamire::testing {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {
uint32_t Le(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}
}  // namespace

WavPcm ParseWav(const std::string& bytes) {
  WavPcm wav;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return wav;
  }
  uint32_t rate = 0;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size = Le(bytes, at + 4, 4);
    if (bytes.compare(at, 4, "fmt ") == 0 && at + 16 <= bytes.size()) rate = Le(bytes, at + 12, 4);
    if (bytes.compare(at, 4, "data") == 0) {
      size_t available = std::min<size_t>(size, bytes.size() - at - 8) / 2;
      wav.rateHz = rate;
      wav.samples.resize(available);
      for (size_t i = 0; i < available; ++i) {
        wav.samples[i] = static_cast<int16_t>(Le(bytes, at + 8 + 2 * i, 2));
      }
      return wav;
    }
    at += 8 + size + (size & 1);
  }
  return wav;
}

std::string WriteWav(const WavPcm& wav) {
  std::string bytes;
  auto put = [&](uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(value >> (8 * i));
  };
  const auto dataBytes = static_cast<uint32_t>(2 * wav.samples.size());
  bytes += "RIFF";
  put(36 + dataBytes, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // integer PCM
  put(1, 2);  // one channel
  put(wav.rateHz, 4);
  put(2 * wav.rateHz, 4);
  put(2, 2);
  put(16, 2);
  bytes += "data";
  put(dataBytes, 4);
  for (int16_t sample : wav.samples) put(static_cast<uint16_t>(sample), 2);
  return bytes;
}

std::string ScreenRow(const std::string& screen, int row) {
  size_t at = 0;
  for (int r = 1; r < row && at != std::string::npos; ++r) {
    at = screen.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos || at >= screen.size()) return {};
  return screen.substr(at, screen.find('\n', at) - at);
}

std::string OpeningDigitizerAssignment(const std::filesystem::path& dir) {
  const std::filesystem::path wav = dir / "silence.wav";
  std::ofstream(wav, std::ios::binary) << WriteWav({8000, std::vector<int16_t>(8000, 0)});
  return "VOCAMIRE_COM1=" + ShellQuote("wav:" + wav.string()) + " ";
}

}  // namespace vocamire::testing
